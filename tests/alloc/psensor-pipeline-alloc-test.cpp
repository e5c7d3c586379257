// The reading pipeline runs for every module reply: it must not allocate.
#include <gtest/gtest.h>

#include <cstdint>

#include "alloc/allocation-count.h"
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

class cFedSensor : public cPSensor {
public:
    using cPSensor::cPSensor;
    void Reply(double rawBar, uint32_t interval, bool ratePresent)
    {
        m_reply.rawReading = rawBar;
        m_reply.interval = interval;
        m_reply.ratePresent = ratePresent;
        m_reply.rate = 0.01;
        SetNewReadingFlag(GetChannel(), 0, true);
        MarkNewReadingForAveraging(GetChannel(), 0);
        ProcessReading();
    }
};

class PSensorPipelineAllocation : public ::testing::Test {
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

    cBoardRoot board;
};

TEST_F(PSensorPipelineAllocation, EveryStepOnAndMinutesOfRepliesAllocateNothing)
{
    cOption::GetInstance()->Set(OPTION_AVGFILTER);
    cOption::GetInstance()->Set(OPTION_RATE_MIN15S);
    cFedSensor sensor;
    sensor.SetModuleSeries(1);
    sensor.SetRangeMin(-1.0);
    sensor.SetRangeMax(9.0);
    sensor.SetAccuracyString("0.02% QV 50");
    sensor.SetLinearityEnabled(true);
    sensor.SetSensorType(1);
    sensor.GetHeadCorrection().SetHeight(0.5);
    sensor.SetTareValue(0.1);
    sensor.EnableOnePoint(true);
    sensor.SetMeasureTypeMode(3);
    sensor.SetAveragingWindow(1.0);  // an empty ring of ten, filled on the way
    sensor.SetAltitudeEnabled(true);
    sensor.StartLeakTest15s();

    cFedSensor airspeed(kChannelB, 'B');
    airspeed.SetAirspeedEnabled(true);
    cFedSensor computed(kChannelComputed, 'X');
    computed.SetComputedMode(1);

    // The hosted beeper records its pulses in a list: give it room first,
    // the board's pin allocates nothing.
    SetBeepEnabled(true);
    Beep(1);
    ClearRecordedBeeperPulses();

    // Three minutes of replies at 32 ms, with and without a module rate.
    const long allocations = AllocationsDuring([&] {
        for (int reply = 0; reply < 3 * 1832; ++reply) {
            const double bar = 2.0 + 0.01 * (reply % 400);
            sensor.Reply(bar, 32768, reply % 2 == 0);
            airspeed.Reply(0.02 + 0.0001 * (reply % 50), 32768, false);
            computed.ComputeChannel(true, true, false, bar, 1.0, 0.0, bar, 1.0, 0.0, 0.1, 0.0, 0.0);
        }
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(sensor.IsLeakTest15sComplete());  // the window and its beep were on the road
    EXPECT_EQ(RecordedBeeperPulses().size(), 1u);
}

} // namespace
