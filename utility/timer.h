// Elapsed-time counters on the time of day: cTimer (microsecond timer of
// the loop's periodic work and the time-outs), cTimeValue (whole seconds)
// and cStopWatch (elapsed seconds as a double). Reading never restarts.
#pragma once

#include <cstdint>

#include "utility/clock.h"

class cTimer {
public:
    // Readings stop here: 2100 s in microseconds.
    static constexpr uint32_t kMaxMicroseconds = 2100000000u;

    cTimer() { Start(); }

    bool Start()
    {
        m_start = Clock::Now();
        m_last = m_start;
        return true;
    }

    // Difference of the seconds fields, not rounded from microseconds.
    uint32_t ElapsedSeconds()
    {
        m_last = Clock::Now();
        return static_cast<uint32_t>(m_last.seconds) - static_cast<uint32_t>(m_start.seconds);
    }

    uint32_t ElapsedMicroseconds()
    {
        m_last = Clock::Now();
        uint32_t seconds = static_cast<uint32_t>(m_last.seconds) - static_cast<uint32_t>(m_start.seconds);
        if (seconds > 2099)
            return kMaxMicroseconds;
        return seconds * 1000000u + static_cast<uint32_t>(m_last.microseconds) -
               static_cast<uint32_t>(m_start.microseconds);
    }

    uint32_t ElapsedMilliseconds() { return ElapsedMicroseconds() / 1000u; }

private:
    sTimeOfDay m_start;
    sTimeOfDay m_last;
};

class cTimeValue {
public:
    cTimeValue() = default;
    explicit cTimeValue(int32_t seconds) : m_seconds(seconds) {}

    static cTimeValue Now() { return cTimeValue(Clock::Now().seconds); }

    // a - b; the result is one value shared by all calls: copy it at once.
    static cTimeValue& Difference(const cTimeValue& a, const cTimeValue& b)
    {
        static cTimeValue result;
        result.m_seconds = a.m_seconds - b.m_seconds;
        return result;
    }

    int32_t Count() const { return m_seconds; }

private:
    int32_t m_seconds = 0;
};

class cStopWatch {
public:
    cStopWatch() { Start(); }

    bool Start()
    {
        m_start = Clock::NowMicroseconds();
        m_stop = m_start;
        return true;
    }

    double Elapsed()
    {
        m_stop = Clock::NowMicroseconds();
        return static_cast<double>(m_stop - m_start) / 1000000.0;
    }

private:
    int64_t m_start = 0;
    int64_t m_stop = 0;
};
