/*
 * Checks elapsed-time readings against a clock the tests move by hand. A cManualClock in scope
 * supplies the time, so it is declared before the timer or stopwatch, which takes its start when
 * constructed. Each test then sets or advances the clock and compares exact readings. The real
 * clock is read where no manual one is in scope, and there only bounds and order are checked.
 */
#include <gtest/gtest.h>

#include "utility/timer.h"

TEST(Timer, ReadsTheClockSeamWithoutRestarting)
{
    cManualClock clock(1000, 900000);  // 1000.9 s
    cTimer timer;
    EXPECT_EQ(timer.ElapsedSeconds(), 0u);
    EXPECT_EQ(timer.ElapsedMicroseconds(), 0u);

    // 10.9 s to 11.1 s reads one whole second: a difference of the seconds.
    clock.AdvanceMicroseconds(200000);
    // The clock went from 1000.9 s to 1001.1 s, so the whole seconds differ by 1001 - 1000 = 1
    // though only 200000 us passed.
    EXPECT_EQ(timer.ElapsedSeconds(), 1u);
    EXPECT_EQ(timer.ElapsedMicroseconds(), 200000u);

    clock.Set(1000, 901999);  // 1999 us after the start
    EXPECT_EQ(timer.ElapsedMilliseconds(), 1u);
    // Reading never restarts it.
    EXPECT_EQ(timer.ElapsedMicroseconds(), 1999u);
}

TEST(Timer, MicrosecondsStopAt2100Seconds)
{
    cManualClock clock(5000, 0);
    cTimer timer;
    const struct {
        int64_t elapsed;
        uint32_t micros;
    } cases[] = {
        {2099500000, 2099500000u},
        {2099999999, 2099999999u},
        {2100000000, 2100000000u},
        {5000000000, 2100000000u},
    };
    for (const auto& c : cases) {
        // Back to the timer's start, so that each case's elapsed time counts from there and does
        // not add to the previous one.
        clock.Set(5000, 0);
        clock.AdvanceMicroseconds(c.elapsed);
        EXPECT_EQ(timer.ElapsedMicroseconds(), c.micros) << c.elapsed;
    }
    // The clock still stands 5000 s on from the last case; milliseconds come from the capped
    // value, 2100000000 / 1000.
    EXPECT_EQ(timer.ElapsedMilliseconds(), 2100000u);
}

TEST(Timer, ClockSetBackReadsAsCapped)
{
    cManualClock clock(5000, 0);
    cTimer timer;
    clock.Set(4990, 0);
    EXPECT_EQ(timer.ElapsedMicroseconds(), cTimer::kMaxMicroseconds);
    // Seconds are not capped: 4990 - 5000 wraps to 4294967286 as unsigned.
    EXPECT_EQ(timer.ElapsedSeconds(), static_cast<uint32_t>(-10));
    // Start takes the clock again.
    timer.Start();
    EXPECT_EQ(timer.ElapsedMicroseconds(), 0u);
}

TEST(Timer, TimeValueDifferenceIsSignedAndShared)
{
    cManualClock clock(123456, 999999);
    // The 999999 us are dropped, not rounded up.
    EXPECT_EQ(cTimeValue::Now().Count(), 123456);
    const cTimeValue& first = cTimeValue::Difference(cTimeValue(100), cTimeValue(250));
    EXPECT_EQ(first.Count(), -150);
    const cTimeValue& second = cTimeValue::Difference(cTimeValue(7), cTimeValue(2));
    // Both calls return the same object, so the second overwrites what first refers to: -150
    // becomes 7 - 2 = 5. Copy a result that must outlast the next call.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.Count(), 5);
}

TEST(Timer, StopWatchGrowsFromItsStart)
{
    cManualClock clock(100, 0);
    cStopWatch watch;
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 0.0);
    clock.AdvanceMicroseconds(1500000);
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.5);
    clock.AdvanceMicroseconds(250);
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.50025);
    watch.Start();
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 0.0);
}

TEST(Timer, RealClockWithoutASource)
{
    cStopWatch watch;
    const double first = watch.Elapsed();
    EXPECT_GE(first, 0.0);
    // Assumes that the two calls run within a second of each other.
    EXPECT_LT(first, 1.0);
    EXPECT_GE(watch.Elapsed(), first);
}

TEST(Timer, MonotonicClockFollowsAnInstalledSource)
{
    // Without a source: the system's monotonic clock, never stepping back.
    const int64_t first = Clock::MonotonicMicroseconds();
    EXPECT_GE(Clock::MonotonicMicroseconds(), first);
    {
        // The inner scope ends this source before the last check, which compares system clock
        // readings again.
        cManualClock clock(7, 250);
        EXPECT_EQ(Clock::MonotonicMicroseconds(), 7000250);
        clock.AdvanceMicroseconds(1000000);
        EXPECT_EQ(Clock::MonotonicMicroseconds(), 8000250);
    }
    EXPECT_GE(Clock::MonotonicMicroseconds(), first);
}
