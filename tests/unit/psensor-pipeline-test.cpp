// The reading pipeline and the rate side of the sensor, fed the way the
// serial module feeds them: a parsed reply (raw reading, module rate, reply
// interval) is stored, the channel's flags are set and the chain runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "hosted-board/beeper-pin.h"
#include "modules/psensor.h"
#include "support/board-root.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/system-call.h"
#include "utility/units.h"

namespace {

constexpr uint32_t kReplyInterval = 32768;  // µs, the reading period after initialisation
constexpr uint32_t kOneSecond = 1000000;
constexpr double kAtmosphere = 1.01325;

class cFedSensor : public cPSensor {
public:
    using cPSensor::cPSensor;

    // What the serial module does with a parsed reply.
    void Store(double rawBar, uint32_t interval = kReplyInterval, bool ratePresent = false, double rate = 0.0)
    {
        m_reply.rawReading = rawBar;
        m_reply.interval = interval;
        m_reply.ratePresent = ratePresent;
        m_reply.rate = rate;
    }
    void Run()
    {
        SetNewReadingFlag(GetChannel(), 0, true);
        MarkNewReadingForAveraging(GetChannel(), 0);
        ProcessReading();
    }
    void Reply(double rawBar, uint32_t interval = kReplyInterval)
    {
        Store(rawBar, interval);
        Run();
    }
    void ReplyWithRate(double rawBar, double rate, uint32_t interval = kReplyInterval)
    {
        Store(rawBar, interval, true, rate);
        Run();
    }
    // Replies of one reading until the minute ring stores a mean; the count.
    int ReplyForAMinute(double rawBar, uint32_t interval, double otherBar)
    {
        const unsigned index = m_history.pressureRing.index;
        int count = 0;
        while (m_history.pressureRing.index == index && count < 100000)
            Reply(count++ % 2 ? otherBar : rawBar, interval);
        return count;
    }

    // What no public getter shows.
    double RateOfRate() const { return m_rates.rateOfRate; }
    double HourChange() const { return m_rates.pressure.hourChange; }
    double ThreeHourChange() const { return m_rates.pressure.threeHourChange; }
    unsigned RingIndex() const { return m_history.pressureRing.index; }
    double RingAt(unsigned index) const { return m_history.pressureRing.values[index]; }
    double AirdataRingAt(unsigned index) const { return m_history.airdataRing.values[index]; }
    double AveragingMean() const { return m_filters.averaging.GetAverage().mean; }
    void PlaceChanges(unsigned category, double perSecond, double perMinute, double window, double hour, double threeHours)
    {
        sChanges& changes = category == UNIT_KIND_ALTITUDE ? m_rates.altitude
                            : category == UNIT_KIND_SPEED  ? m_rates.airspeed
                                                           : m_rates.pressure;
        changes = {perSecond, perMinute, window, hour, threeHours};
    }
};

class PSensorPipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cOption::GetInstance();
        cError::ClearAll();
        InitUnitsDefaults();
    }
    void TearDown() override
    {
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }

    static void Install(int option) { cOption::GetInstance()->Set(option); }

    cBoardRoot board;
};

// ---------------------------------------------------------------------------
// The order of the chain

TEST_F(PSensorPipelineTest, StepsRunInTheirOrder)
{
    cFedSensor sensor;
    sensor.SetModuleSeries(1);
    sensor.SetRangeMax(10.0);

    // Linearity: a line of slope 2 and intercept 0.01 in every segment.
    for (unsigned segment = 0; segment < cPSensor::kLinearitySegments; ++segment) {
        sensor.SetLinearitySlope(segment, 2.0);
        sensor.SetLinearityIntercept(segment, 0.01);
    }
    sensor.SetLinearityEnabled(true);
    sensor.Reply(1.0);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 2.01);
    EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), 2.01);
    sensor.SetLinearityEnabled(false);

    // The filter smooths the reading only; the unfiltered reading skips it.
    sensor.SetFilterBand(0, 0, 10.0);
    sensor.SetFilterPercent(0, 0, 90.0);
    sensor.SetFilterLastOutput(0, 0, 2.0);
    sensor.Reply(3.0);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 0.9 * 2.0 + 0.1 * 3.0);
    EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), 3.0);
    sensor.SetFilterPercent(0, 0, 0.0);

    // Tare, then the one-point offset, on both readings; the rate sees
    // neither: 3.0 -> 3.001 over 32 768 µs.
    sensor.Reply(3.0);
    ASSERT_TRUE(sensor.OnePoint(3.02));  // an offset of 0.02
    sensor.EnableOnePoint(true);
    sensor.SetTareValue(0.5);
    sensor.Reply(3.001);
    EXPECT_NEAR(sensor.GetReading(), 3.001 + 0.5 + 0.02, 1e-12);
    EXPECT_NEAR(sensor.GetUnfilteredReading(), 3.001 + 0.5 + 0.02, 1e-12);
    EXPECT_NEAR(sensor.GetRate(), 0.001 / 0.032768, 1e-9);
    EXPECT_NEAR(sensor.GetNativeReading(), 3.521, 1e-12);
    sensor.EnableOnePoint(false);
    sensor.SetTareEnabled(false);

    // The emulation adds or subtracts the reference after the native values are kept.
    sensor.SetBarometricReference(0.98);
    struct sCase {
        int mode;
        double reading;
    } const cases[] = {{3, 2.0 + 0.98}, {4, 2.0 - 0.98}, {0, 2.0}};
    for (const sCase& c : cases) {
        sensor.SetMeasureTypeMode(c.mode);
        sensor.Reply(2.0);
        EXPECT_DOUBLE_EQ(sensor.GetReading(), c.reading) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), c.reading) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(sensor.GetNativeReading(), 2.0) << "mode " << c.mode;
    }
}

TEST_F(PSensorPipelineTest, AveragingNeedsItsOptionAndALengthOfTwoOrMore)
{
    struct sCase {
        bool option;
        int length;
        bool averages;
    } const cases[] = {{false, 4, false}, {true, 1, false}, {true, 4, true}};
    for (const sCase& c : cases) {
        if (c.option)
            Install(OPTION_AVGFILTER);
        cFedSensor sensor;
        sensor.SetAveragingLength(c.length);  // primed with the standard atmosphere
        sensor.Reply(2.0);
        const double mean = (3 * kAtmosphere + 2.0) / 4;
        EXPECT_DOUBLE_EQ(sensor.GetReading(), c.averages ? mean : 2.0) << c.option << " " << c.length;
        EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), 2.0);

        // A pass without a new module reply takes the mean without adding to it.
        sensor.Store(3.0);
        sensor.ProcessReading();
        EXPECT_DOUBLE_EQ(sensor.GetReading(), c.averages ? mean : 3.0) << c.option << " " << c.length;
        cOption::GetInstance()->Clear(OPTION_AVGFILTER);
    }
}

TEST_F(PSensorPipelineTest, TurndownSwitchesTheLowRangeOncePerCrossing)
{
    cFedSensor sensor;
    sensor.SetRangeMin(-1.0);
    sensor.SetRangeMax(9.0);
    sensor.SetAccuracyString("0.02% QV 50");  // low range below 4 bar, with 4.02 and 4.1 as bounds
    ASSERT_TRUE(sensor.IsTurndownEnabled());
    struct sStep {
        double reading;
        bool low;
        bool changed;
    } const steps[] = {
        {5.0, false, false}, {4.05, false, false}, {4.019, true, true},  {4.0, true, false},
        {4.05, true, false}, {4.099, true, false}, {4.101, false, true}, {4.05, false, false},
    };
    for (const sStep& step : steps) {
        sensor.Reply(step.reading);
        EXPECT_EQ(sensor.IsLowRangeActive(), step.low) << step.reading;
        EXPECT_EQ(sensor.TakeRangeChanged(), step.changed) << step.reading;
        EXPECT_FALSE(sensor.TakeRangeChanged());
    }
}

// ---------------------------------------------------------------------------
// Head correction

TEST_F(PSensorPipelineTest, HeadCorrectionByChannelAndSensorType)
{
    cHeadCorrection reference;
    reference.SetHeight(0.5);
    const double baro = 0.97;
    struct sCase {
        unsigned channel;
        int type;
        double pressure;  // where the record is asked
        double ambient;
        bool corrected;
    } const cases[] = {
        {0, 0, 3.0, 0.0, true},         {1, 1, 3.0 + baro, baro, true}, {2, 2, 3.0 + baro, baro, true},
        {kChannelBarometric, 0, 3.0, 0.0, false},
    };
    for (const sCase& c : cases) {
        cFedSensor sensor;
        sensor.SetChannel(c.channel);
        sensor.SetSensorType(c.type);
        sensor.SetBarometricReference(baro);
        cHeadCorrection& record = sensor.GetHeadCorrection();
        record.SetHeight(0.5);
        record.SetEnabled(false);  // the pipeline goes by the height alone
        sensor.Reply(3.0);
        const double correction = c.corrected ? reference.Compute(c.pressure, c.ambient).value : 0.0;
        if (c.corrected) {
            EXPECT_NE(correction, 0.0);
        }
        EXPECT_DOUBLE_EQ(sensor.GetReading(), 3.0 + correction) << c.channel;
        EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), 3.0 + correction) << c.channel;
        // A channel without a record of its own wrote the one they all share.
        record.SetHeight(0.0);
    }

    cFedSensor flat;
    flat.GetHeadCorrection().SetHeight(0.0);
    flat.Reply(3.0);
    EXPECT_EQ(flat.GetReading(), 3.0);
}

TEST_F(PSensorPipelineTest, FailingHeadCorrectionReportsOncePerEpisodeAndKeepsTheLastGood)
{
    cHeadCorrection reference;
    reference.SetHeight(0.5);
    const double lastGood = reference.Compute(10.0, 0.0).value;
    const char* message = "Gas media head correction cannot be calculated above 2000 bar";

    cFedSensor sensor;
    sensor.GetHeadCorrection().SetHeight(0.5);
    sensor.Reply(10.0);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 10.0 + lastGood);

    sensor.Reply(2500.0);
    sensor.Reply(2600.0);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 2600.0 + lastGood);
    EXPECT_DOUBLE_EQ(sensor.GetUnfilteredReading(), 2600.0 + lastGood);
    ASSERT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), 5);
    EXPECT_EQ(cError::PeekMessage(), message);
    cError reader;
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().channel, 0);

    // A good result ends the episode: the next failure is reported again.
    sensor.Reply(20.0);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 20.0 + reference.Compute(20.0, 0.0).value);
    sensor.Reply(2500.0);
    EXPECT_EQ(cError::Count(), 2u);

    // Without a last good pair nothing is added.
    sensor.ResetBarometricReference();
    sensor.Reply(2500.0);
    EXPECT_EQ(sensor.GetReading(), 2500.0);
    EXPECT_EQ(cError::Count(), 2u);
}

// ---------------------------------------------------------------------------
// Measure-type mode and the dirty flag

TEST_F(PSensorPipelineTest, NewMeasureTypePrimesTheAveragingAndProcessesOnTheNextDisplayRead)
{
    cFedSensor sensor;
    sensor.SetAveragingLength(4);
    sensor.SetBarometricReference(1.0);
    sensor.Reply(2.0);

    sensor.SetMeasureTypeMode(4);
    EXPECT_DOUBLE_EQ(sensor.AveragingMean(), 2.0 - 1.0);
    sensor.SetMeasureTypeMode(3);
    EXPECT_DOUBLE_EQ(sensor.AveragingMean(), 2.0 + 1.0);

    // The display read runs the chain once on the stored reply, then not again.
    sensor.Store(5.0);
    EXPECT_DOUBLE_EQ(sensor.GetDisplayReading(), 6.0);
    sensor.Store(7.0);
    EXPECT_DOUBLE_EQ(sensor.GetDisplayReading(), 6.0);

    // The same mode again primes nothing.
    sensor.SetAveragingLength(4);
    sensor.SetMeasureTypeMode(3);
    EXPECT_DOUBLE_EQ(sensor.AveragingMean(), 6.0);
}

// ---------------------------------------------------------------------------
// The computed channel

TEST_F(PSensorPipelineTest, ComputedChannelCombinesThePublishedValues)
{
    cFedSensor sensor(kChannelComputed, 'X');
    // No filter, tare or emulation step on this road.
    sensor.SetFilterPercent(0, 0, 90.0);
    sensor.SetTareValue(0.5);
    sensor.SetMeasureTypeMode(3);
    sensor.Reply(1.0);  // a dirty sensor's one pass; the rest goes by ComputeChannel

    struct sCase {
        int mode;
        bool c;
        double reading, unfiltered, rate;
    } const cases[] = {
        {8, false, 1.0, 1.1, 0.1},    // C absent gives A
        {8, true, 4.0, 4.2, 0.4},     // A + C
        {1, true, -1.0, -1.0, -0.1},  // A - B
        {6, true, 1.0, 1.0, 0.1},     // C - B
        {0, true, 1.0, 1.0, 0.1},     // off: the values stay as the row before left them
    };
    for (const sCase& c : cases) {
        sensor.SetComputedMode(c.mode);
        cPSensor::SetNewReadingFlag(kChannelComputed, 0, false);
        sensor.ComputeChannel(true, true, c.c, 1.0, 2.0, 3.0, 1.1, 2.1, 3.1, 0.1, 0.2, 0.3);
        EXPECT_NEAR(sensor.GetReading(), c.reading, 1e-12) << "mode " << c.mode;
        EXPECT_NEAR(sensor.GetUnfilteredReading(), c.unfiltered, 1e-12) << "mode " << c.mode;
        EXPECT_NEAR(sensor.GetRate(), c.rate, 1e-12) << "mode " << c.mode;
        EXPECT_TRUE(cPSensor::GetNewReadingFlag(kChannelComputed, 0)) << "mode " << c.mode;
    }

    // The zero, and the computed one-point offset while it is enabled.
    sensor.SetComputedMode(7);
    ASSERT_TRUE(sensor.SetZero(0.005));
    sensor.ComputeChannel(true, true, true, 1.0, 2.0, 3.0, 1.1, 2.1, 3.1, 0.1, 0.2, 0.3);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 3.005);
    sensor.ComputedOnePoint(3.105);
    sensor.ComputeChannel(true, true, true, 1.0, 2.0, 3.0, 1.1, 2.1, 3.1, 0.1, 0.2, 0.3);
    EXPECT_DOUBLE_EQ(sensor.GetReading(), 3.005);
    sensor.SetComputedOnePointEnabled(true);
    sensor.ComputeChannel(true, true, true, 1.0, 2.0, 3.0, 1.1, 2.1, 3.1, 0.1, 0.2, 0.3);
    EXPECT_NEAR(sensor.GetReading(), 3.105, 1e-12);
}

TEST_F(PSensorPipelineTest, ComputedChannelHasNoElapsedTimeSoItsHistoryStays)
{
    cFedSensor module;
    module.SetModuleSeries(1);
    module.Reply(1.0, kOneSecond);  // the shared interval is now 1 s

    cFedSensor sensor(kChannelComputed, 'X');
    sensor.SetComputedMode(1);
    for (int pass = 0; pass < 200; ++pass)
        sensor.ComputeChannel(true, true, true, 2.0 + pass, 1.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(sensor.RingIndex(), 0u);
    EXPECT_EQ(sensor.RingAt(0), kAtmosphere);
    EXPECT_EQ(sensor.HourChange(), 0.0);
    EXPECT_EQ(sensor.GetWindowRate(), 0.0);
}

// ---------------------------------------------------------------------------
// Rates

TEST_F(PSensorPipelineTest, RateFromTheModuleOrFromTheReplyInterval)
{
    // A module rate, and the rate of change of the rate over 0.03 s.
    cFedSensor sending;
    sending.SetModuleSeries(1);
    sending.ReplyWithRate(1.0, 0.2);
    sending.ReplyWithRate(1.0, 0.5);
    EXPECT_EQ(sending.GetRate(), 0.5);
    EXPECT_NEAR(sending.RateOfRate(), 0.3 / 0.03, 1e-9);

    // Measured: 1 mbar over 32 768 µs.
    struct sCase {
        uint32_t interval;
        double rate;
    } const cases[] = {{kReplyInterval, 0.0305176}, {0, 0.0}};
    for (const sCase& c : cases) {
        cFedSensor sensor;
        sensor.SetModuleSeries(1);
        sensor.Reply(1.000, c.interval);
        sensor.Reply(1.001, c.interval);
        EXPECT_NEAR(sensor.GetRate(), c.rate, 1e-7) << c.interval;
    }

    // A sensor without a module takes the interval the last module measured.
    cFedSensor module;
    module.SetModuleSeries(1);
    module.Reply(1.0, 2 * kReplyInterval);
    cFedSensor virtualSensor;
    virtualSensor.Reply(1.000, 0);
    virtualSensor.Reply(1.001, 0);
    EXPECT_NEAR(virtualSensor.GetRate(), 0.0305176 / 2, 1e-7);
}

TEST_F(PSensorPipelineTest, MinuteRingKeepsTheMeanOfTheRawReadings)
{
    cFedSensor sensor;
    sensor.SetModuleSeries(1);
    // The reading is filtered and tared; the ring still gets the raw reading.
    sensor.SetFilterBand(0, 0, 1.0);
    sensor.SetFilterPercent(0, 0, 90.0);
    sensor.SetTareValue(0.5);
    EXPECT_EQ(sensor.ReplyForAMinute(1.0, kReplyInterval, 3.0), 1832);  // 60 s of 32 768 µs replies
    EXPECT_EQ(sensor.RingIndex(), 1u);
    EXPECT_DOUBLE_EQ(sensor.RingAt(0), 2.0);
}

TEST_F(PSensorPipelineTest, HourChangesLookBackSixtyAndOneHundredEightyMinutes)
{
    cFedSensor sensor(kChannelC, 'C');
    sensor.SetModuleSeries(1);
    sensor.PrimeHistoryWith(0.5);
    sensor.SetUnitCode(0, UNIT_HOUR);
    for (int minute = 1; minute <= 201; ++minute) {
        for (int second = 0; second < 60; ++second)
            sensor.Reply(minute, kOneSecond);
        if (minute == 1) {
            EXPECT_DOUBLE_EQ(sensor.HourChange(), 1.0 - 0.5);  // against the primed ring
            EXPECT_DOUBLE_EQ(sensor.ThreeHourChange(), 1.0 - 0.5);
        }
        if (minute == 61) {
            EXPECT_DOUBLE_EQ(sensor.HourChange(), 60.0);
            EXPECT_DOUBLE_EQ(sensor.ThreeHourChange(), 61.0 - 0.5);
            EXPECT_DOUBLE_EQ(sensor.GetBaseRate(), 60.0 / 3600);
        }
        if (minute == 181) {
            EXPECT_DOUBLE_EQ(sensor.ThreeHourChange(), 180.0);
        }
        if (minute == 200) {
            EXPECT_EQ(sensor.RingIndex(), 200u);
        }
    }
    // The 201st minute wraps to the first entry.
    EXPECT_EQ(sensor.RingIndex(), 1u);
    EXPECT_EQ(sensor.RingAt(0), 201.0);
    EXPECT_EQ(sensor.RingAt(199), 200.0);
    EXPECT_DOUBLE_EQ(sensor.HourChange(), 60.0);
    EXPECT_DOUBLE_EQ(sensor.ThreeHourChange(), 180.0);
}

TEST_F(PSensorPipelineTest, FifteenSecondRateIsTheChangePerMinuteOverTheWindow)
{
    cFedSensor sensor;
    sensor.SetModuleSeries(1);
    sensor.SetTareValue(0.5);  // the window sees the reading before tare
    const uint32_t interval = 700000;  // 22 replies fill a window of 15.4 s
    double reading = 1.0;
    for (int reply = 0; reply < 22; ++reply)
        sensor.Reply(reading += 0.01, interval);
    const double firstWindow = (reading - kAtmosphere) * 60 / 15.4;
    EXPECT_NEAR(sensor.GetWindowRate(), firstWindow, 1e-9);
    const double windowStart = reading;
    for (int reply = 0; reply < 21; ++reply)
        sensor.Reply(reading += 0.01, interval);
    EXPECT_NEAR(sensor.GetWindowRate(), firstWindow, 1e-9);  // not over yet
    sensor.Reply(reading += 0.01, interval);
    EXPECT_NEAR(sensor.GetWindowRate(), (reading - windowStart) * 60 / 15.4, 1e-9);
}

TEST_F(PSensorPipelineTest, LeakTestBeepsOnceWhenTheNextWindowEnds)
{
    {
        cFedSensor sensor;
        EXPECT_FALSE(sensor.StartLeakTest15s());
        EXPECT_FALSE(sensor.IsLeakTest15sInProcess());
    }

    Install(OPTION_RATE_MIN15S);
    cFedSensor sensor;
    sensor.SetModuleSeries(1);
    for (int reply = 0; reply < 7; ++reply)
        sensor.Reply(1.0, kOneSecond);  // a window already under way
    SetBeepEnabled(false);
    ClearRecordedBeeperPulses();

    ASSERT_TRUE(sensor.StartLeakTest15s());
    EXPECT_TRUE(sensor.IsLeakTest15sInProcess());
    EXPECT_FALSE(sensor.IsLeakTest15sComplete());
    for (int reply = 1; reply <= 14; ++reply)
        sensor.Reply(1.0 - 0.01 * reply, kOneSecond);
    EXPECT_TRUE(RecordedBeeperPulses().empty());
    EXPECT_TRUE(sensor.IsLeakTest15sInProcess());

    sensor.Reply(1.0 - 0.15, kOneSecond);
    ASSERT_EQ(RecordedBeeperPulses().size(), 1u);
    EXPECT_EQ(RecordedBeeperPulses()[0].halfPeriodMicroseconds, 183u);  // the click
    EXPECT_FALSE(IsBeepEnabled());
    EXPECT_FALSE(sensor.IsLeakTest15sInProcess());
    EXPECT_TRUE(sensor.IsLeakTest15sComplete());
    EXPECT_NEAR(sensor.GetWindowRate(), -0.15 * 60 / 15, 1e-9);

    for (int reply = 0; reply < 30; ++reply)
        sensor.Reply(1.0, kOneSecond);
    EXPECT_EQ(RecordedBeeperPulses().size(), 1u);
}

// ---------------------------------------------------------------------------
// Rate getters

TEST_F(PSensorPipelineTest, BaseRateByCategoryAndTimeUnit)
{
    struct sCase {
        unsigned unit;      // display 0's pressure, altitude or airspeed unit
        unsigned timeUnit;
        bool instantRate;
        double rate;
    } const cases[] = {
        {UNIT_BAR, UNIT_SEC, false, 1.0},          {UNIT_BAR, UNIT_MIN, false, 1.0},
        {UNIT_BAR, UNIT_HOUR, false, 36.0 / 3600}, {UNIT_BAR, UNIT_THREE_HOURS, false, 108.0 / 10800},
        {UNIT_BAR, UNIT_HOUR, true, 120.0 / 60},   {UNIT_BAR, UNIT_THREE_HOURS, true, 120.0 / 60},
        {UNIT_BAR, UNIT_SEC, true, 1.0},           {UNIT_FEET, UNIT_SEC, true, 2.0},
        {UNIT_FEET, UNIT_HOUR, true, 72.0 / 3600}, {UNIT_KNOTS, UNIT_MIN, false, 3.0},
        {UNIT_KNOTS, UNIT_THREE_HOURS, false, 324.0 / 10800},
    };
    for (const sCase& c : cases) {
        if (c.instantRate)
            Install(OPTION_INSTRATE);
        cFedSensor sensor;
        sensor.Reply(1.0);
        sensor.SetUnitCode(0, c.unit);
        sensor.SetUnitCode(0, c.timeUnit);
        sensor.PlaceChanges(UNIT_KIND_PRESSURE, 1.0, 120.0, 6.0, 36.0, 108.0);
        sensor.PlaceChanges(UNIT_KIND_ALTITUDE, 2.0, 240.0, 12.0, 72.0, 216.0);
        sensor.PlaceChanges(UNIT_KIND_SPEED, 3.0, 360.0, 18.0, 108.0, 324.0);
        EXPECT_DOUBLE_EQ(sensor.GetBaseRate(), c.rate) << c.unit << " " << c.timeUnit << " " << c.instantRate;
        cOption::GetInstance()->Clear(OPTION_INSTRATE);
    }
}

// A rate that moves the reading by less than one step of its resolution
// over the rate's time unit is 0 (a filter's tail decays without end), in
// both getters and without a minus sign; a rate of a step or more is kept,
// judged in its own time unit.
TEST_F(PSensorPipelineTest, ARateBelowTheReadingsResolutionIsZero)
{
    struct sCase {
        unsigned timeUnit;
        double stepsPerSecond;  // the filtered rate, in steps of the reading per second
        bool kept;
    } const cases[] = {
        {UNIT_SEC, -8.01678e-24, false}, {UNIT_SEC, 0.4, false},  {UNIT_SEC, -0.99, false},
        {UNIT_SEC, 1.5, true},           {UNIT_SEC, -2.0, true},  {UNIT_MIN, 0.4, true},
        {UNIT_MIN, 0.01, false},         {UNIT_MIN, -0.02, true},
    };
    for (const sCase& c : cases) {
        cFedSensor sensor;
        sensor.Reply(1.0);
        sensor.SetUnitCode(0, UNIT_MBAR);
        sensor.SetUnitCode(0, c.timeUnit);
        const double step = std::pow(10.0, -sensor.GetDecimalPlaces(0)) / 1000.0;  // bar
        const double rate = c.stepsPerSecond * step;
        sensor.PlaceChanges(UNIT_KIND_PRESSURE, rate, rate * 60.0, 0.0, 0.0, 0.0);
        const std::string label = std::to_string(c.timeUnit) + " " + std::to_string(c.stepsPerSecond);
        const double perTimeUnit = c.timeUnit == UNIT_MIN ? 60.0 : 1.0;
        EXPECT_DOUBLE_EQ(sensor.GetBaseRate(), c.kept ? rate : 0.0) << label;
        EXPECT_NEAR(sensor.GetDisplayRate(), c.kept ? rate * 1000.0 * perTimeUnit : 0.0, 1e-9) << label;
        EXPECT_FALSE(std::signbit(sensor.GetDisplayRate()) && !c.kept) << label;
        EXPECT_FALSE(std::signbit(sensor.GetBaseRate()) && !c.kept) << label;
    }
}

TEST_F(PSensorPipelineTest, DisplayRateInTheDisplayUnits)
{
    struct sCase {
        unsigned timeUnit;
        bool instantRate;
        double rate;  // mbar per time unit
    } const cases[] = {
        {UNIT_SEC, false, 1000.0},           {UNIT_MIN, false, 60000.0},         {UNIT_HOUR, false, 36000.0},
        {UNIT_THREE_HOURS, false, 108000.0}, {UNIT_HOUR, true, 120000.0 * 60}, {UNIT_THREE_HOURS, true, 120000.0 * 180},
    };
    for (const sCase& c : cases) {
        if (c.instantRate)
            Install(OPTION_INSTRATE);
        cFedSensor sensor;
        sensor.Reply(1.0);
        sensor.SetUnitCode(0, UNIT_MBAR);
        sensor.SetUnitCode(0, c.timeUnit);
        sensor.PlaceChanges(UNIT_KIND_PRESSURE, 1.0, 120.0, 6.0, 36.0, 108.0);
        EXPECT_NEAR(sensor.GetDisplayRate(), c.rate, 1e-6) << c.timeUnit << " " << c.instantRate;
        cOption::GetInstance()->Clear(OPTION_INSTRATE);
    }

    // Altitude in metres: the vertical speed is already in the display's
    // unit; the changes are converted from feet, or with "INSTRATE" are the
    // vertical speed per hour.
    const sCase altitudeCases[] = {
        {UNIT_MIN, false, 240.0},
        {UNIT_HOUR, false, 72.0 * 0.30480061},
        {UNIT_HOUR, true, 240.0 * 60},
        {UNIT_THREE_HOURS, true, 240.0 * 180},
    };
    for (const sCase& c : altitudeCases) {
        if (c.instantRate)
            Install(OPTION_INSTRATE);
        cFedSensor sensor;
        sensor.SetAltitudeEnabled(true);
        sensor.Reply(1.0);
        sensor.SetUnitCode(0, UNIT_METERS);
        sensor.SetUnitCode(0, c.timeUnit);
        sensor.PlaceChanges(UNIT_KIND_ALTITUDE, 2.0, 240.0, 12.0, 72.0, 216.0);
        EXPECT_NEAR(sensor.GetDisplayRate(), c.rate, 1e-6) << c.timeUnit << " " << c.instantRate;
        cOption::GetInstance()->Clear(OPTION_INSTRATE);
    }
}

// ---------------------------------------------------------------------------
// Air data

TEST_F(PSensorPipelineTest, AltitudeInEachDisplaysUnitWithButterworthRateFilters)
{
    cFedSensor sensor;
    sensor.SetAltitudeEnabled(true);
    sensor.SetUnitCode(0, UNIT_METERS);
    sensor.SetUnitCode(1, UNIT_FEET);
    sensor.SetFilterType(1, 1, cFilter::EXPONENTIAL);
    sensor.SetFilterType(2, 1, cFilter::BOXCAR);
    sensor.Reply(0.9);

    const double feet = sensor.GetAltitude();
    EXPECT_NEAR(feet, 3243.0, 1.0);  // 900 hPa in the standard atmosphere
    EXPECT_DOUBLE_EQ(sensor.GetSecondaryDisplayReading(), feet);
    EXPECT_NEAR(sensor.GetDisplayReading(), feet * 0.3048, 0.01);
    EXPECT_NEAR(sensor.GetReadingInDisplayUnits(1), feet, 1e-6);
    EXPECT_DOUBLE_EQ(sensor.GetBaseReading(), feet);
    EXPECT_EQ(sensor.GetFilterType(1, 1), cFilter::BUTTERWORTH);
    EXPECT_EQ(sensor.GetFilterType(2, 1), cFilter::BUTTERWORTH);

    // With the altitude tare the displays move; the base altitude does not.
    sensor.SetAltitudeTareEnabled(true);
    sensor.SetAltitudeTareTarget(1000.0);
    EXPECT_NEAR(sensor.GetSecondaryDisplayReading(), feet - 1000.0, 1e-6);
    EXPECT_DOUBLE_EQ(sensor.GetBaseReading(), feet);
}

TEST_F(PSensorPipelineTest, AirspeedRateFiltersKeepTheirType)
{
    cFedSensor sensor;
    sensor.SetAirspeedEnabled(true);
    sensor.SetUnitCode(0, UNIT_KNOTS);
    sensor.SetFilterType(1, 2, cFilter::EXPONENTIAL);
    sensor.SetFilterType(2, 2, cFilter::BOXCAR);
    sensor.Reply(0.02);
    sensor.Reply(0.021);
    EXPECT_EQ(sensor.GetFilterType(1, 2), cFilter::EXPONENTIAL);
    EXPECT_EQ(sensor.GetFilterType(2, 2), cFilter::BOXCAR);
    EXPECT_EQ(sensor.GetFilterType(1, 0), cFilter::BUTTERWORTH);  // the pressure rate's are switched
    EXPECT_DOUBLE_EQ(sensor.GetDisplayReading(), sensor.GetAirspeed());
    EXPECT_DOUBLE_EQ(sensor.GetAirspeed(), ConvertUnits(kChannelA, UNIT_BAR, UNIT_KNOTS, sensor.GetReading()));
}

TEST_F(PSensorPipelineTest, PrimingFillsTheRingsByTheOptionRules)
{
    struct sCase {
        unsigned channel;
        bool adts;
        bool virtualQc;
        unsigned airdataUnit;  // UNIT_NONE: the ring holds 0
    } const cases[] = {
        {kChannelA, true, false, UNIT_FEET},  {kChannelB, true, false, UNIT_KNOTS},
        {kChannelB, true, true, UNIT_NONE},   {kChannelA, false, false, UNIT_NONE},
        {kChannelC, true, false, UNIT_NONE},
    };
    const double reading = 0.8;
    for (const sCase& c : cases) {
        if (c.adts)
            Install(OPTION_ADTS);
        if (c.virtualQc)
            Install(OPTION_VIRTUAL_QC);
        cFedSensor sensor(c.channel, 'A');
        sensor.Reply(reading);
        sensor.PrimeHistory();
        const double airdata = c.airdataUnit == UNIT_NONE ? 0.0 : ConvertUnits(c.channel, UNIT_BAR, c.airdataUnit, reading);
        EXPECT_EQ(sensor.RingAt(0), reading);
        EXPECT_EQ(sensor.RingAt(199), reading);
        EXPECT_EQ(sensor.AirdataRingAt(0), airdata) << c.channel << c.adts << c.virtualQc;
        EXPECT_EQ(sensor.AirdataRingAt(199), airdata);
        EXPECT_FALSE(cPSensor::GetNewReadingFlag(c.channel, 0));
        cOption::GetInstance()->Clear(OPTION_ADTS);
        cOption::GetInstance()->Clear(OPTION_VIRTUAL_QC);
    }

    // With a given pressure: by channel alone.
    cFedSensor sensor(kChannelB, 'B');
    cPSensor::SetNewReadingFlag(kChannelB, 0, true);
    sensor.PrimeHistoryWith(0.05);
    EXPECT_EQ(sensor.RingAt(17), 0.05);
    EXPECT_EQ(sensor.AirdataRingAt(17), ConvertUnits(kChannelB, UNIT_BAR, UNIT_KNOTS, 0.05));
    EXPECT_FALSE(cPSensor::GetNewReadingFlag(kChannelB, 0));
}

} // namespace
