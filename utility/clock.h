// The wall-clock seam under cTimer, cTimeValue and cStopWatch.
//
// The program reads the time of day; tests install their own source so that
// time-outs and periods are tested without sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

struct sTimeOfDay {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

namespace Clock {

// The current time of day (the installed source, else gettimeofday).
sTimeOfDay Now();

// Microseconds since the epoch, from the same source.
int64_t NowMicroseconds();

// Microseconds on a clock that never steps back (CLOCK_MONOTONIC), for
// intervals that must survive a change of the time of day; with a source
// installed, the source's microseconds.
int64_t MonotonicMicroseconds();

// Installs a time source; an empty function restores the system clock.
void SetSource(std::function<sTimeOfDay()> source);

// Whether the time is the system's (no source installed): time passes by
// itself, so a wait for it may sleep.
bool IsSystemTime();

} // namespace Clock

// A hand-driven clock for tests: installs itself as the source while alive.
class cManualClock {
public:
    explicit cManualClock(int32_t seconds = 1000000, int32_t microseconds = 0);
    ~cManualClock();
    cManualClock(const cManualClock&) = delete;
    cManualClock& operator=(const cManualClock&) = delete;

    void Set(int32_t seconds, int32_t microseconds);
    void AdvanceMicroseconds(int64_t microseconds);
    // Advances by the step on every reading (for waits that spin on the clock).
    void SetAutoStep(int64_t microsecondsPerReading) { m_autoStep = microsecondsPerReading; }
    // Called with each reading's microseconds before it is given (to act at
    // set times while the code under test spins); empty: none.
    void SetReadingObserver(std::function<void(int64_t)> observer) { m_observer = std::move(observer); }
    sTimeOfDay Peek() const;

private:
    sTimeOfDay Read();
    int64_t m_now;
    int64_t m_autoStep = 0;
    std::function<void(int64_t)> m_observer;
};
