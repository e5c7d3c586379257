// The sensor managers start up on simulated modules: the speed scans of
// channels A and C, the hot plug of C, "VIRTUAL QC" from B's module, the
// computed channel's range and mode, and the options of the barometric
// modules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "communications/comm.h"
#include "managers/commgr.h"
#include "support/sensor-bench.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

using tTexts = std::vector<std::string>;

// The speeds of the identity requests the module did not answer (sent at
// another speed than its own), and whether it answered one.
tTexts UnansweredIdentityRequests(const cModuleSim& sim)
{
    tTexts speeds;
    for (const std::string& skipped : sim.Records("SKIP"))
        if (skipped.find("ID?") != std::string::npos)
            speeds.push_back(skipped.substr(0, skipped.find(' ', skipped.find(' ') + 1)));
    return speeds;
}

bool AnsweredIdentity(const cModuleSim& sim)
{
    for (const std::string& frame : sim.Records("RX"))
        if (frame.find("ID?") != std::string::npos)
            return true;
    return false;
}

cComm* PortOf(int channel) { return cCommunicationsMgr::GetPort(cSensorBench::kPorts[channel]); }

} // namespace

TEST(SensorMgrInit, ChannelAScansTheSpeedsAtStartUpAndKeepsTheOneThatAnswered)
{
    cSensorBench bench;
    cSensorBench::sModule module = cSensorBench::BarModule(2.0);
    module.baud = 38400;  // speed index 2
    ASSERT_TRUE(bench.AddModule(kChannelA, module));
    ASSERT_TRUE(bench.Start());
    // The port's own speed at construction, then the scan from index 0: the
    // third step answers.
    EXPECT_EQ(UnansweredIdentityRequests(bench.Sim(kChannelA)), (tTexts{"speed 57600", "speed 9600", "speed 19200"}));
    EXPECT_EQ(PortOf(kChannelA)->GetBaudIndex(), 2);
}

TEST(SensorMgrInit, ChannelCWithBaratronZeroTriesOnlyTheTwoFastestSpeeds)
{
    cSensorBench bench;
    cSensorBench::sModule module = cSensorBench::BarModule(2.0);
    module.baud = 9600;
    ASSERT_TRUE(bench.AddModule(kChannelC, module));
    bench.SetOption(OPTION_BARATRON_ZERO);
    EXPECT_FALSE(bench.Start());
    EXPECT_EQ(UnansweredIdentityRequests(bench.Sim(kChannelC)),
              (tTexts{"speed 57600", "speed 57600", "speed 115200"}));
}

TEST(SensorMgrInit, AHotPluggedChannelCTriesOnlyThePortsPresentSpeedWithTheSameObjects)
{
    cSensorBench bench;
    cSensorBench::sModule module = cSensorBench::BarModule(2.0);
    module.baud = 38400;
    ASSERT_TRUE(bench.AddModule(kChannelC, module));
    ASSERT_TRUE(bench.Sim(kChannelC).Control("unplug"));
    EXPECT_FALSE(bench.Start());
    bench.SetOption(OPTION_BAROMETER);
    cSensorMgr& manager = bench.Manager(kChannelC);
    cPSensor* sensor = manager.GetCurrentSensor();
    ASSERT_TRUE(bench.Sim(kChannelC).Control("plug"));

    // The hand-off: the port at a speed, the flag, Init again.
    manager.SetHotPlugged(true);
    ASSERT_TRUE(PortOf(kChannelC)->SetBaudIndex(1));
    manager.Init(cSensorBench::kPorts[kChannelC]);
    EXPECT_FALSE(sensor->IsFound());
    EXPECT_EQ(UnansweredIdentityRequests(bench.Sim(kChannelC)), (tTexts{"speed 19200"}));

    ASSERT_TRUE(PortOf(kChannelC)->SetBaudIndex(2));
    manager.Init(cSensorBench::kPorts[kChannelC]);
    EXPECT_EQ(manager.GetCurrentSensor(), sensor);
    EXPECT_TRUE(sensor->IsFound());
    EXPECT_EQ(UnansweredIdentityRequests(bench.Sim(kChannelC)), (tTexts{"speed 19200"}));
    EXPECT_TRUE(AnsweredIdentity(bench.Sim(kChannelC)));
    // Only the barometric channel's Init sets or clears "BAROMETER".
    EXPECT_TRUE(cOption::GetInstance()->IsSet(OPTION_BAROMETER));
}

// Channel B's module type decides "VIRTUAL QC" under "ADTS".
struct sVirtualQc {
    const char* label;
    char type;
    bool before;
    bool after;
};

std::ostream& operator<<(std::ostream& out, const sVirtualQc& c) { return out << c.label; }

class SensorMgrVirtualQc : public ::testing::TestWithParam<sVirtualQc> {};

TEST_P(SensorMgrVirtualQc, FollowsChannelBsModuleType)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0, GetParam().type)));
    bench.SetOption(OPTION_ADTS);
    if (GetParam().before)
        bench.SetOption(OPTION_VIRTUAL_QC);
    ASSERT_TRUE(bench.Start());
    EXPECT_EQ(cOption::GetInstance()->IsSet(OPTION_VIRTUAL_QC), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Modules, SensorMgrVirtualQc,
                         ::testing::Values(sVirtualQc{"absolute_turns_it_on", 'A', false, true},
                                           sVirtualQc{"gauge_turns_it_off", 'G', true, false},
                                           sVirtualQc{"differential_turns_it_off", 'D', true, false}),
                         [](const ::testing::TestParamInfo<sVirtualQc>& info) { return info.param.label; });

TEST(SensorMgrInit, TheComputedRangeFollowsTheStoredModeAndThePublishedRanges)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.AddModule(kChannelC, cSensorBench::BarModule(20.0)));
    ASSERT_TRUE(cPowerOn::GetInstance()->SetByte(SETTING_DELTA_FUNCTION, 9));  // B + C
    ASSERT_TRUE(bench.Start());
    cPSensor* computed = bench.Manager(kChannelComputed).GetCurrentSensor();
    EXPECT_EQ(computed->GetComputedMode(), 9);
    EXPECT_DOUBLE_EQ(computed->GetRangeMin(), 0.0);
    EXPECT_DOUBLE_EQ(computed->GetRangeMax(), 22.0);
    EXPECT_EQ(computed->GetMeasureTypeMode(), 2);
}

TEST(SensorMgrInit, WithAdtsAndVirtualQcTheComputedChannelIsBMinusA)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(3.0)));
    ASSERT_TRUE(cPowerOn::GetInstance()->SetByte(SETTING_DELTA_FUNCTION, 9));
    bench.SetOption(OPTION_ADTS);  // B's absolute module sets "VIRTUAL QC"
    ASSERT_TRUE(bench.Start());
    cPSensor* computed = bench.Manager(kChannelComputed).GetCurrentSensor();
    EXPECT_EQ(computed->GetComputedMode(), 3);
    EXPECT_DOUBLE_EQ(computed->GetRangeMin(), -2.0);
    EXPECT_DOUBLE_EQ(computed->GetRangeMax(), 3.0);
}

TEST(SensorMgrInit, BarometricModulesAndReadingTextsSetTheChannelsBaroOptions)
{
    cSensorBench bench;
    // A reads relative to the reading ("R"), B is of the barometric series,
    // C neither.
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A', "ZENTAR, TESTMOD, 620123, V5.02",
                                                                   {"ACC=0.01%RD"})));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0, 'A', "ZENTAR, BPM100, 700001, V1.10")));
    ASSERT_TRUE(bench.AddModule(kChannelC, cSensorBench::BarModule(2.0)));
    bench.SetOption(OPTION_BAROC);
    ASSERT_TRUE(bench.Start());
    cOption* options = cOption::GetInstance();
    EXPECT_TRUE(options->IsSet(OPTION_BAROA));
    EXPECT_TRUE(options->IsSet(OPTION_BAROB));
    EXPECT_FALSE(options->IsSet(OPTION_BAROC));
    EXPECT_FALSE(options->IsSet(OPTION_BAROMETER));
    EXPECT_DOUBLE_EQ(cSensorMgr::Published().rangeMax[kChannelA], 2.0);
}
