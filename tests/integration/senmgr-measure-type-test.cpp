// Measure type and emulation on simulated modules: the type a module
// measures natively, emulation with the barometric reference, the limits
// on remote requests, and display 0 between pressure and air data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "support/recording-bus.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

using namespace SensorCommands;

namespace {

using tTexts = std::vector<std::string>;

int Mode(cSensorBench& bench, int channel) { return bench.Manager(channel).GetCurrentSensor()->GetMeasureTypeMode(); }

// A run of measure-type commands on one channel: the answer and the mode after.
struct sStep {
    int id;
    const char* param;
    bool ok;
    int mode;
};

void RunSteps(cSensorBench& bench, int channel, const std::vector<sStep>& steps, int source = SOURCE_LOCAL)
{
    for (const sStep& step : steps) {
        const cResponse response = Send(step.id, channel, step.param, source);
        EXPECT_EQ(response.IsOk(), step.ok) << cCommand::GetName(step.id) << " " << step.param;
        EXPECT_EQ(Mode(bench, channel), step.mode) << cCommand::GetName(step.id) << " " << step.param;
    }
}

} // namespace

TEST(SensorMgrMeasureType, WithoutAReferenceOnlyTheModulesOwnTypeIsTaken)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0, 'G')));
    ASSERT_TRUE(bench.Start());
    bench.TakeDisplayCodes(kChannelA);

    RunSteps(bench, kChannelA, {{CMD_GAUGE, "", false, 0}, {CMD_MTYPE, "G", false, 0}, {CMD_ABSOLUTE, "", true, 0}});
    // Only the accepted request reached the screens, with the measure-type code.
    EXPECT_EQ(bench.TakeDisplayCodes(kChannelA), std::vector<int>{10});
    RunSteps(bench, kChannelB, {{CMD_ABSOLUTE, "", false, 1}, {CMD_GAUGE, "", true, 1}});
    EXPECT_EQ(StoredByte(SETTING_MEASURE_TYPE, kChannelB), 1u);
}

TEST(SensorMgrMeasureType, WithAReferenceTheOtherTypeIsEmulated)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0, 'G')));
    ASSERT_TRUE(bench.Start());
    bench.Manager(kChannelBarometric).SetBarometerValid(true);
    ASSERT_TRUE(SetReading(bench, kChannelB, 0.5));
    cSensorMgr& b = bench.Manager(kChannelB);
    cPSensor* gauge = b.GetCurrentSensor();
    ASSERT_FALSE(gauge->IsOnePointEnabled());

    // Absolute on a gauge module: emulated, with the one-point offset on and
    // the peaks taken afresh.
    ASSERT_TRUE(SetReading(bench, kChannelB, 0.7));
    ASSERT_TRUE(Send(CMD_ABSOLUTE, kChannelB).IsOk());
    EXPECT_EQ(Mode(bench, kChannelB), 3);
    EXPECT_TRUE(gauge->IsOnePointEnabled());
    EXPECT_DOUBLE_EQ(b.GetPeakMax(), gauge->GetBaseReading());
    EXPECT_DOUBLE_EQ(b.GetPeakMin(), gauge->GetBaseReading());
    EXPECT_EQ(StoredByte(SETTING_MEASURE_TYPE, kChannelB), 3u);

    // Letters in the order G, A, D: "DIFFERENTIAL" holds an A; a parameter
    // without a letter reads as absolute.
    RunSteps(bench, kChannelB, {{CMD_MTYPE, "DIFFERENTIAL", true, 3}, {CMD_MTYPE, "D", true, 2},
                                {CMD_GAUGE, "", true, 1}});
    EXPECT_FALSE(gauge->IsOnePointEnabled());
    RunSteps(bench, kChannelB, {{CMD_MTYPE, "X", true, 3}});
    RunSteps(bench, kChannelA, {{CMD_GAUGE, "", true, 4}, {CMD_TOGGLE_MTYPE, "", true, 0},
                                {CMD_TOGGLE_MTYPE, "", true, 4}, {CMD_MEASURE_TYPE_NATIVE, "", true, 0},
                                {CMD_MEASURE_TYPE_EMULATED, "", true, 4}});
    EXPECT_EQ(Send(QRY_EMULATION, kChannelA).GetRawText(), "YES\r\n");
    EXPECT_EQ(Send(QRY_MSPTYPE, kChannelA).GetRawText(), "A\r\n");

    // The barometric channel always measures barometric pressure.
    RunSteps(bench, kChannelBarometric, {{CMD_GAUGE, "", true, 5}, {CMD_TOGGLE_MTYPE, "", false, 5}});
    EXPECT_EQ(Send(QRY_EMULATION, kChannelBarometric).GetRawText(), "");
}

TEST(SensorMgrMeasureType, RemoteRequestsKeepTheAirdataChannelsAndTheCalibrationScreens)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.AddModule(kChannelC, cSensorBench::BarModule(2.0, 'A')));
    bench.SetOption(OPTION_ADTS);
    ASSERT_TRUE(bench.Start());
    bench.Manager(kChannelBarometric).SetBarometerValid(true);
    cRecordingBus screens;
    screens.Answer(QRY_CURRENT_MENU, "0");

    // "ADTS": A keeps its type, C follows the request.
    RunSteps(bench, kChannelA, {{CMD_GAUGE, "", true, 0}}, kRemoteSource);
    RunSteps(bench, kChannelC, {{CMD_GAUGE, "", true, 4}}, kRemoteSource);

    // On a calibration screen only the module's own type, and the refusal
    // is an error record, not a failed command.
    TakeErrors();
    screens.Answer(QRY_CURRENT_MENU, "14");
    RunSteps(bench, kChannelC, {{CMD_MTYPE, "G", true, 4}, {CMD_ABSOLUTE, "", true, 0}, {CMD_GAUGE, "", true, 0}},
             kRemoteSource);
    EXPECT_EQ(TakeErrors(), (tTexts{"15 2 COMMAND NOT ALLOWED DURING CAL",
                                                       "15 2 COMMAND NOT ALLOWED DURING CAL"}));
    // The screen itself may choose.
    RunSteps(bench, kChannelC, {{CMD_GAUGE, "", true, 4}});
}

TEST(SensorMgrMeasureType, APercentOfRangeDisplayTakesOnlyTheModulesOwnType)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.Start());
    bench.Manager(kChannelBarometric).SetBarometerValid(true);
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PERCENT_RANGE));
    RunSteps(bench, kChannelA, {{CMD_GAUGE, "", true, 0}});
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));
    RunSteps(bench, kChannelA, {{CMD_GAUGE, "", true, 4}});
}

TEST(SensorMgrMeasureType, TheInstrumentModeMovesDisplayZeroBetweenAirdataAndPressure)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A')));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0, 'G')));
    bench.SetOption(OPTION_ADTS);
    ASSERT_TRUE(bench.Start());
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_METERS));
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));

    for (int channel : {kChannelA, kChannelB})
        ASSERT_TRUE(bench.Manager(channel).SelectAirdataUnits());
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_METERS);
    EXPECT_EQ(bench.Manager(kChannelA).GetCurrentSensor()->GetDisplayCategory(), 1);
    EXPECT_EQ(StoredByte(SETTING_UNITS, kChannelA), 1u);
    EXPECT_EQ(GetUnitCategory(kChannelB, 0), 2u);
    EXPECT_EQ(Mode(bench, kChannelB), 1);

    ASSERT_TRUE(bench.Manager(kChannelA).SelectPressureUnits());
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_PSI);
    EXPECT_EQ(StoredByte(SETTING_UNITS, kChannelA), 0u);
    ASSERT_TRUE(Send(CMD_FORCE_TO_PRESSURE, kChannelB).IsOk());
    EXPECT_EQ(GetUnitCategory(kChannelB, 0), 0u);
}
