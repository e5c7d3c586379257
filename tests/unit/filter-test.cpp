// cFilter step sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "utility/filter.h"

namespace {

TEST(Filter, ResetValues)
{
    cFilter filter;
    EXPECT_EQ(filter.GetType(), cFilter::EXPONENTIAL);
    EXPECT_EQ(filter.GetBand(), 0.0010000000474974513);
    EXPECT_EQ(filter.GetPercent(), 90.0);
    EXPECT_EQ(filter.GetCutoff(), 8.0);
    EXPECT_EQ(filter.GetSamplePeriod(), 0.029999999329447746);
    EXPECT_FALSE(filter.IsBypassed());
    EXPECT_EQ(filter.GetLength(), 1);
    EXPECT_FALSE(filter.GetAverage().valid);
    EXPECT_EQ(filter.GetAverage().mean, 0.0);
}

TEST(Filter, ExponentialSmoothsSmallChangesAndFollowsSteps)
{
    cFilter filter;
    EXPECT_DOUBLE_EQ(filter.Apply(5.0), 5.0);  // 5 away from the start value 0
    // 5 x 0.9 + 10 x 5.0005 x 0.01 = 5.00005
    EXPECT_DOUBLE_EQ(filter.Apply(5.0005), 5.00005);
    EXPECT_DOUBLE_EQ(filter.Apply(6.0), 6.0);  // a step beyond the band
    EXPECT_DOUBLE_EQ(filter.GetLastOutput(), 6.0);

    // Percent 150 is stored, clamped to 100 at the next step and kept:
    // the output freezes while the input stays within the band.
    EXPECT_TRUE(filter.SetPercent(150.0));
    EXPECT_EQ(filter.GetPercent(), 150.0);
    EXPECT_DOUBLE_EQ(filter.Apply(6.0009), 6.0);
    EXPECT_EQ(filter.GetPercent(), 100.0);
    EXPECT_DOUBLE_EQ(filter.Apply(5.9995), 6.0);
    EXPECT_DOUBLE_EQ(filter.Apply(7.0), 7.0);

    // A negative percent becomes 0: the input passes.
    filter.SetPercent(-5.0);
    EXPECT_DOUBLE_EQ(filter.Apply(7.0005), 7.0005);
    EXPECT_EQ(filter.GetPercent(), 0.0);
}

TEST(Filter, ButterworthSettlesAndBypasses)
{
    for (double cutoff : {0.05, 1.0, 8.0, 16.0}) {
        cFilter filter;
        filter.SetCutoff(cutoff);
        EXPECT_EQ(filter.GetType(), cFilter::BUTTERWORTH);
        EXPECT_FALSE(filter.IsBypassed()) << cutoff;
        double y = 0.0;
        for (int i = 0; i < 4000; ++i)
            y = filter.Apply(3.0);
        EXPECT_NEAR(y, 3.0, 1e-6) << cutoff;
    }

    cFilter filter;
    filter.SetCutoff(20.0);  // above 1 / (2 x 0.03) = 16.7 Hz
    EXPECT_TRUE(filter.IsBypassed());
    EXPECT_EQ(filter.GetCutoff(), 20.0);
    EXPECT_EQ(filter.Apply(1.5), 1.5);
    EXPECT_EQ(filter.Apply(-2.5), -2.5);

    filter.SetCutoff(1e-5);
    EXPECT_TRUE(filter.IsBypassed());
    EXPECT_EQ(filter.GetCutoff(), 1e-4);
    EXPECT_EQ(filter.Apply(4.25), 4.25);
}

TEST(Filter, ButterworthLagsAStep)
{
    cFilter filter;
    filter.SetCutoff(1.0);
    // Unit step at 1 Hz and T = 0.03 s. gain = T^3 / g = 6.935389e-4, tiny;
    // the outputs that follow go through the feedback terms a3, a2 and a1
    // (worked out apart from the code from the bilinear third-order
    // low-pass).
    const double expected[] = {0.0006935388560526945, 0.004594457337211563, 0.015307061155002978,
                               0.035556987695538333};
    for (double y : expected)
        EXPECT_NEAR(filter.Apply(1.0), y, 1e-12 + 1e-9 * y);
}

TEST(Filter, SamplePeriodTakesEffectAtTheNextCutoff)
{
    cFilter filter;
    EXPECT_FALSE(filter.SetSamplePeriod(0.0));
    EXPECT_FALSE(filter.SetSamplePeriod(5.0));
    EXPECT_FALSE(filter.SetSamplePeriod(-1.0));
    EXPECT_EQ(filter.GetSamplePeriod(), 0.029999999329447746);

    filter.SetCutoff(8.0);
    ASSERT_TRUE(filter.SetSamplePeriod(0.1));  // Nyquist now 5 Hz
    EXPECT_FALSE(filter.IsBypassed());
    filter.SetCutoff(8.0);
    EXPECT_TRUE(filter.IsBypassed());
}

TEST(Filter, BoxcarRing)
{
    cFilter filter;
    ASSERT_TRUE(filter.SetLength(3));
    EXPECT_EQ(filter.GetType(), cFilter::BOXCAR);
    const std::vector<double> in = {1, 2, 3, 4};
    const std::vector<double> out = {1, 1.5, 2, 3};
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_DOUBLE_EQ(filter.Apply(in[i]), out[i]) << i;

    ASSERT_TRUE(filter.SetLength(5));
    EXPECT_FALSE(filter.GetAverage().valid);  // the ring was emptied
    filter.Prime(2.0);
    EXPECT_DOUBLE_EQ(filter.GetAverage().mean, 2.0);
    EXPECT_TRUE(filter.GetAverage().valid);
    EXPECT_DOUBLE_EQ(filter.Apply(7.0), 3.0);  // (7 + 2 x 4) / 5: the first slot
    EXPECT_DOUBLE_EQ(filter.Apply(7.0), 4.0);

    EXPECT_FALSE(filter.SetLength(1024));
    EXPECT_FALSE(filter.SetLength(0));
    EXPECT_EQ(filter.GetLength(), 5);
    EXPECT_TRUE(filter.SetLength(1023));
}

TEST(Filter, WindowSetsTheLength)
{
    cFilter filter;
    EXPECT_TRUE(filter.SetWindow(0.0));
    EXPECT_EQ(filter.GetLength(), 1);
    EXPECT_TRUE(filter.SetWindow(90.0));
    EXPECT_EQ(filter.GetLength(), 900);
    EXPECT_EQ(filter.GetWindow(), 90.0);
    EXPECT_TRUE(filter.SetWindow(0.25));
    EXPECT_EQ(filter.GetLength(), 3);
    EXPECT_FALSE(filter.SetWindow(90.05));
    EXPECT_FALSE(filter.SetWindow(-0.1));
    EXPECT_EQ(filter.GetWindow(), 0.25);
    EXPECT_EQ(filter.GetLength(), 3);
    // A whole number of steps, also as a float holds it, is that many values
    // (1.1 / 0.1 is 11.000000000000002).
    for (double seconds : {1.1, 0.7, static_cast<double>(1.1f), static_cast<double>(12.3f), 89.9}) {
        EXPECT_TRUE(filter.SetWindow(seconds)) << seconds;
        EXPECT_EQ(filter.GetLength(), static_cast<int>(std::lround(seconds * 10))) << seconds;
    }
}

// The window its boxcar covers: rounded up to a tenth, a float's tenth kept;
// outside 0 to 90 s as it was (the setter refuses it).
TEST(Filter, StepWindowIsTheWindowOfWholeSteps)
{
    const struct {
        double seconds;
        double covered;
    } cases[] = {{0.0, 0.0},   {0.04, 0.1},  {0.1, 0.1},   {1.55, 1.6}, {1.51, 1.6},
                 {1.1, 1.1},   {static_cast<double>(12.3f), 12.3}, {89.99, 90.0}, {90.0, 90.0},
                 {90.04, 90.04}, {-0.05, -0.05}, {1e300, 1e300}};
    for (const auto& c : cases)
        EXPECT_NEAR(cFilter::StepWindow(c.seconds), c.covered, 1e-12) << c.seconds;
}

TEST(Filter, StateSurvivesTypeChanges)
{
    cFilter filter;
    filter.Apply(5.0);  // exponential: last output 5
    filter.SetCutoff(1.0);
    const double y1 = filter.Apply(2.0);
    filter.SetType(cFilter::EXPONENTIAL);
    EXPECT_EQ(filter.GetLastOutput(), 5.0);
    filter.SetType(cFilter::BUTTERWORTH);
    // The histories went on: a fresh filter would give y1 again.
    EXPECT_NE(filter.Apply(2.0), y1);

    filter.SetType(7);  // unknown types pass values through
    EXPECT_EQ(filter.Apply(3.25), 3.25);
    EXPECT_EQ(filter.GetLastOutput(), 5.0);
}

}  // namespace

// What a filter holds of the values before, rescaled: its output goes on as
// that of a filter fed the rescaled values all along (linear filters of
// unit gain: Butterworth, boxcar; the exponential smoother within its
// band); a gain of 0 starts it afresh at the offset.
TEST(Filter, RescaledStateGoesOnAsTheRescaledInputWould)
{
    const double gain = 1.002;
    const double offset = -0.05;
    const std::vector<double> before = {5.0, 5.01, 4.995, 5.02, 5.0, 4.99, 5.005};
    const std::vector<double> after = {5.01, 5.0, 4.998, 5.003};
    const auto makeAll = [](cFilter& filter, int type) {
        if (type == cFilter::BUTTERWORTH)
            filter.SetCutoff(2.0);
        else if (type == cFilter::BOXCAR)
            filter.SetLength(4);
        else
            filter.SetBand(1.0);
    };
    for (int type : {cFilter::EXPONENTIAL, cFilter::BUTTERWORTH, cFilter::BOXCAR}) {
        cFilter rescaled;
        cFilter reference;
        makeAll(rescaled, type);
        makeAll(reference, type);
        // Settled first, each on its own values: no start value of 0 left.
        for (int i = 0; i < 4000; ++i) {
            rescaled.Apply(before[0]);
            reference.Apply(gain * before[0] + offset);
        }
        for (double x : before) {
            rescaled.Apply(x);
            reference.Apply(gain * x + offset);
        }
        rescaled.Rescale(gain, offset);
        for (double x : after)
            EXPECT_NEAR(rescaled.Apply(gain * x + offset), reference.Apply(gain * x + offset), 1e-9) << type;
    }
    cFilter fresh;
    fresh.SetCutoff(2.0);
    for (double x : before)
        fresh.Apply(x);
    fresh.Rescale(0.0, 7.0);
    EXPECT_NEAR(fresh.Apply(7.0), 7.0, 1e-12);
}
