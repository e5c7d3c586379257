/*
 * Supplies the time of day and a monotonic time, both taken from one replaceable source. While a
 * cManualClock lives, its readings stand in for both system clocks.
 */
#include "utility/clock.h"

#include <sys/time.h>
#include <time.h>

namespace {

std::function<sTimeOfDay()>& Source()
{
    // Built on first use, so it is ready even for calls made during static initialisation. Access
    // is not locked.
    static std::function<sTimeOfDay()> source;
    return source;
}

} // namespace

namespace Clock {

sTimeOfDay Now()
{
    if (Source())
        return Source()();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int32_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec)};
}

int64_t NowMicroseconds()
{
    sTimeOfDay now = Now();
    return static_cast<int64_t>(now.seconds) * 1000000 + now.microseconds;
}

int64_t MonotonicMicroseconds()
{
    if (Source())
        return NowMicroseconds();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SetSource(std::function<sTimeOfDay()> source) { Source() = std::move(source); }

bool IsSystemTime() { return !Source(); }

} // namespace Clock

cManualClock::cManualClock(int32_t seconds, int32_t microseconds)
    : m_now(static_cast<int64_t>(seconds) * 1000000 + microseconds)
{
    Clock::SetSource([this] { return Read(); });
}

// Brings back the system clock, not a source that was installed before this one.
cManualClock::~cManualClock() { Clock::SetSource(nullptr); }

void cManualClock::Set(int32_t seconds, int32_t microseconds)
{
    m_now = static_cast<int64_t>(seconds) * 1000000 + microseconds;
}

void cManualClock::AdvanceMicroseconds(int64_t microseconds) { m_now += microseconds; }

sTimeOfDay cManualClock::Peek() const
{
    return {static_cast<int32_t>(m_now / 1000000), static_cast<int32_t>(m_now % 1000000)};
}

sTimeOfDay cManualClock::Read()
{
    // The observer runs before the time is taken, so a Set or advance made in it already shows in
    // this reading. The automatic step comes afterwards and shows only in the next one.
    if (m_observer)
        m_observer(m_now);
    sTimeOfDay now = Peek();
    m_now += m_autoStep;
    return now;
}
