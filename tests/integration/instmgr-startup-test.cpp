// The instrument's start-up in a sandbox with simulated modules: the
// registration of the instrument's ids, option 17, the replay of settings
// images written before start-up, changed modules, and the reports of a
// failed upgrade and a rewritten serial driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "command/command.h"
#include "managers/senmgr.h"
#include "screens/app/app-measure.h"
#include "support/instrument-bench.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/installer.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

using tEntries = std::vector<std::string>;

constexpr const char* kDriver = "/lib/modules/3.2.0/kernel/drivers/usb/serial/cp210x.ko";

// The instrument's registration list.
constexpr int kInstrumentIds[] = {
#define KTR_INSTMGR_CMD(id, handler, family) id,
#include "managers/instmgr-commands.def"
#undef KTR_INSTMGR_CMD
};

uint8_t StoredByte(int setting, int a = 0)
{
    uint8_t value = 0xEE;
    EXPECT_TRUE(cPowerOn::GetInstance()->GetByte(setting, value, a));
    return value;
}

// The pending errors as "code message".
tEntries PendingErrors()
{
    tEntries errors;
    cError reader;
    while (reader.Peek()) {
        errors.push_back(std::to_string(reader.Current().code) + " " + reader.Current().message);
        reader.Pop();
    }
    return errors;
}

} // namespace

TEST(InstrumentStartUp, TheInstrumentsIdsAreRegisteredOnEveryChannel)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(2.0)));
    // Stored head-pressure selections: the remote one names a channel
    // without a module.
    ASSERT_TRUE(cPowerOn::GetInstance()->SetString(SETTING_HEAD_PRESSURE_CHANNEL_LOCAL, "A", 16));
    ASSERT_TRUE(cPowerOn::GetInstance()->SetString(SETTING_HEAD_PRESSURE_CHANNEL_REMOTE, "B", 16));
    bench.Build();
    static_assert(sizeof kInstrumentIds / sizeof kInstrumentIds[0] == cInstMgr::kCommandCount, "the whole list");
    cMessage remote;
    remote.SetSource(SOURCE_ETHERNET);
    EXPECT_EQ(cCommand::Instance()->Execute(QRY_HEADPRESS_CHAN, remote)->GetText(), "ALL");
    EXPECT_EQ(cInstrumentBench::Execute(QRY_HEADPRESS_CHAN, kChannelA).GetText(), "A");
    for (int channel = 0; channel < kChannelCount; ++channel) {
        for (int id : kInstrumentIds)
            EXPECT_TRUE(cCommand::IsRegistered(channel, id)) << channel << " " << cCommand::GetName(id);
        // The identity of the instrument; each channel's own leak test.
        EXPECT_EQ(cInstrumentBench::Execute(QRY_ID, channel).GetText().rfind("ZENTAR,KTR4700,", 0), 0u) << channel;
        EXPECT_EQ(cInstrumentBench::Execute(QRY_LEAK_STATE, channel).GetText(), "IDLE") << channel;
    }
    EXPECT_FALSE(cAppMeasure::IsStartup());
}

// Option 17 follows the channels A, B, C with modules, unless an option
// excludes it; the option file keeps its bytes.
struct sDeltaCase {
    const char* name;
    std::vector<int> channels;
    std::vector<int> options;
    bool delta;
};
void PrintTo(const sDeltaCase& c, std::ostream* out) { *out << c.name; }

class DeltaOption : public ::testing::TestWithParam<sDeltaCase> {};

TEST_P(DeltaOption, FollowsThePresentChannels)
{
    const sDeltaCase& c = GetParam();
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    for (int channel : c.channels)
        ASSERT_TRUE(bench.AddModule(channel, cInstrumentBench::BarModule(2.0)));
    std::vector<int> options = c.options;
    options.push_back(OPTION_DELTA);  // as left by an earlier run
    ASSERT_TRUE(bench.WriteOptions(options));
    const std::string file = cSandbox::ReadFile(cOption::FilePath());
    bench.Build();
    EXPECT_EQ(cOption::IsInstalled(OPTION_DELTA), c.delta);
    EXPECT_EQ(cSandbox::ReadFile(cOption::FilePath()), file);
}

INSTANTIATE_TEST_SUITE_P(
    InstrumentStartUp, DeltaOption,
    ::testing::Values(sDeltaCase{"AAndC", {kChannelA, kChannelC}, {}, true},
                      sDeltaCase{"AAlone", {kChannelA}, {}, false},
                      sDeltaCase{"PsOnly", {kChannelA, kChannelC}, {OPTION_PSONLY}, false},
                      sDeltaCase{"PtQcOnly", {kChannelA, kChannelC}, {OPTION_PTQCONLY}, false},
                      sDeltaCase{"BaratronZero", {kChannelA, kChannelC}, {OPTION_BARATRON_ZERO}, false}),
    [](const ::testing::TestParamInfo<sDeltaCase>& info) { return std::string(info.param.name); });

// The stored instrument mode at start-up.
struct sModeCase {
    const char* name;
    std::vector<int> options;
    uint8_t stored;
    uint8_t after;              // setting 48 afterwards
    tEntries screen;            // the modes given to the screens
    std::vector<int> categories;  // display 0's unit category, channels 0 to 4
    bool gaugeB = false;          // a gauge module on channel B ("VIRTUAL QC" off)
};
void PrintTo(const sModeCase& c, std::ostream* out) { *out << c.name; }

class StoredMode : public ::testing::TestWithParam<sModeCase> {};

TEST_P(StoredMode, IsAppliedAsTheOptionsAllow)
{
    const sModeCase& c = GetParam();
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    if (c.gaugeB) {
        ASSERT_TRUE(bench.AddModule(kChannelB, cInstrumentBench::BarModule(2.0, "620789", 'G')));
    }
    ASSERT_TRUE(bench.WriteOptions(c.options));
    ASSERT_TRUE(cPowerOn::GetInstance()->SetByte(SETTING_INSTRUMENT_MODE, c.stored));
    bench.Build();
    EXPECT_EQ(StoredByte(SETTING_INSTRUMENT_MODE), c.after);
    EXPECT_EQ(bench.Instrument().GetInstrumentMode(), c.after);
    EXPECT_EQ(cInstrumentBench::Calls("cScreenMgr::ApplyInstrumentMode "), c.screen);
    // Air-data modes switch channels 0, 1 and 4 to their air-data
    // categories (altitude on A; airspeed on B, or on the computed channel
    // with "VIRTUAL QC"), the others to pressure; 2 and 3 stay as they are.
    std::vector<int> categories;
    for (int channel = 0; channel < kChannelCount; ++channel)
        categories.push_back(static_cast<int>(GetUnitCategory(channel, 0)));
    EXPECT_EQ(categories, c.categories);
}

INSTANTIATE_TEST_SUITE_P(
    InstrumentStartUp, StoredMode,
    ::testing::Values(
        // Without "ADTS" mode 0 with the screen flag, whatever was stored.
        sModeCase{"NoAdts", {}, 7, 0, {"0"}, {0, 0, 0, 0, 0}},
        // "PSONLY" refuses 3: altitude, with the screen flag.
        sModeCase{"PsOnlyRefuses3", {OPTION_ADTS, OPTION_PSONLY}, 3, 7, {"7"}, {1, 2, 0, 0, 0}},
        // "PTQCONLY" refuses 7: Pt with "VIRTUAL QC" (an absolute module on B,
        // or none), else Qc.
        sModeCase{"PtQcOnlyRefuses7", {OPTION_ADTS, OPTION_PTQCONLY}, 7, 5, {"5"}, {0, 0, 0, 0, 0}},
        sModeCase{"PtQcOnlyGaugeB", {OPTION_ADTS, OPTION_PTQCONLY}, 7, 6, {"6"}, {0, 0, 0, 0, 0}, true},
        // Taken as stored, without the screen flag; 200 changes no units.
        sModeCase{"AdtsStored8", {OPTION_ADTS}, 8, 8, {}, {1, 0, 0, 0, 2}},
        sModeCase{"Adts200", {OPTION_ADTS}, 200, 200, {}, {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<sModeCase>& info) { return std::string(info.param.name); });

// A module that is not the one the settings were stored with gets its
// channel's defaults; the screens get their default layout once.
class ChangedModule : public ::testing::TestWithParam<bool> {};

TEST_P(ChangedModule, GetsItsChannelsDefaultsUnlessKW)
{
    const bool keep = GetParam();
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(2.0, "620123")));
    ASSERT_TRUE(bench.AddModule(kChannelC, cInstrumentBench::BarModule(2.0, "620456")));
    ASSERT_TRUE(bench.WriteOptions(keep ? std::vector<int>{OPTION_K_W} : std::vector<int>{}));
    cPowerOn* store = cPowerOn::GetInstance();
    // Channels without a module were stored without one; A and C had others.
    for (int channel = 0; channel < kChannelCount; ++channel)
        ASSERT_TRUE(store->SetString(SETTING_SENSOR_SERIAL_NUMBER, cSensorMgr::PrimarySerialText(""), 6, channel));
    for (int channel : {kChannelA, kChannelC}) {
        ASSERT_TRUE(store->SetString(SETTING_SENSOR_SERIAL_NUMBER, "111111", 6, channel));
        ASSERT_TRUE(store->SetByte(SETTING_FILTER_PRESET, 3, channel));  // "HIGH"
    }
    bench.TakeDiagnostics();
    bench.Build();

    EXPECT_EQ(cInstrumentBench::Calls("cScreenMgr::DefaultLayout"), (tEntries{""}));
    int changed = 0;
    tEntries presets[kChannelCount];
    for (const std::string& line : bench.TakeDiagnostics()) {
        changed += line == "SENSOR MODULE CHANGED!";
        int channel = -1;
        char preset[16] = {};
        if (std::sscanf(line.c_str(), "senmgr replay ch:%d id:1014 param:%15s", &channel, preset) == 2 &&
            channel >= 0 && channel < kChannelCount)
            presets[channel].push_back(preset);
    }
    EXPECT_EQ(changed, 2);
    // The stored preset first (the module was found), then the defaults'.
    for (int channel : {kChannelA, kChannelC})
        EXPECT_EQ(presets[channel], keep ? tEntries{"HIGH"} : (tEntries{"HIGH", "NORMAL"})) << channel;
    std::string stored;
    ASSERT_TRUE(store->GetString(SETTING_SENSOR_SERIAL_NUMBER, stored, 6, kChannelA));
    EXPECT_EQ(stored, cSensorMgr::PrimarySerialText("620123"));
}

INSTANTIATE_TEST_SUITE_P(InstrumentStartUp, ChangedModule, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "KW" : "Defaults");
                         });

TEST(InstrumentStartUp, AFailedUpgradeAndARewrittenDriverAreReportedOnce)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    cSandbox& sandbox = bench.Sandbox();
    ASSERT_TRUE(cSandbox::WriteFile(sandbox.WorkDir() + "/" + cInstaller::kMarkerFile, ""));
    std::filesystem::remove(sandbox.Path(kDriver));
    ASSERT_TRUE(cSandbox::WriteFile(sandbox.Path(std::string("/flash") + kDriver), "old module"));
    cError::ClearAll();
    bench.Build();
    EXPECT_EQ(PendingErrors(),
              (tEntries{"0  Failed software upgrade, backup restored!", "16 Serial driver updated, please reboot"}));
    EXPECT_FALSE(cSandbox::Exists(sandbox.WorkDir() + "/" + cInstaller::kMarkerFile));
}
