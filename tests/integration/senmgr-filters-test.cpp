// Filter commands on simulated modules: the presets on all twelve filters
// by the module's span, single filter values of the category shown, and
// the averaging window.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "command/command.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "utility/channels.h"
#include "utility/filter.h"
#include "utility/option.h"
#include "utility/poweron.h"

using namespace SensorCommands;

namespace {

cPowerOn* Store() { return cPowerOn::GetInstance(); }

} // namespace

// One preset on one module: the reading filters' percent (pressure, the
// other categories), the band of every filter, the rate filters' cutoff
// (pressure, others) and boxcar length.
struct sPreset {
    const char* label;
    int channel;
    const char* name;
    double percentPressure;
    double percentOthers;
    double band;
    double cutoffPressure;
    double cutoffOthers;
    int length;
    unsigned stored;
};

std::ostream& operator<<(std::ostream& out, const sPreset& c) { return out << c.label; }

class SensorMgrFilterPresets : public ::testing::TestWithParam<sPreset> {};

TEST_P(SensorMgrFilterPresets, SetEveryFilterFromTheTableOfTheSpan)
{
    const sPreset& c = GetParam();
    cSensorBench bench;
    // Spans of 20, 0.2 and exactly 0.35 bar.
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(20.0)));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(0.2)));
    ASSERT_TRUE(bench.AddModule(kChannelC, cSensorBench::BarModule(0.35)));
    ASSERT_TRUE(bench.Start());
    bench.TakeDisplayCodes(c.channel);

    ASSERT_TRUE(Send(CMD_FIXFILT, c.channel, c.name).IsOk());
    EXPECT_EQ(bench.TakeDisplayCodes(c.channel), std::vector<int>{11});
    const cPSensor* sensor = bench.Manager(c.channel).GetCurrentSensor();
    for (unsigned category = 0; category < 4; ++category) {
        const bool pressure = category == 0;
        EXPECT_EQ(sensor->GetFilterType(0, category), cFilter::EXPONENTIAL);
        EXPECT_DOUBLE_EQ(sensor->GetFilterPercent(0, category), pressure ? c.percentPressure : c.percentOthers);
        for (unsigned group = 0; group < 3; ++group)
            EXPECT_DOUBLE_EQ(sensor->GetFilterBand(group, category), c.band) << group << category;
        for (unsigned group = 1; group < 3; ++group) {
            // The length is set last: the rate filters are boxcars.
            EXPECT_EQ(sensor->GetFilterType(group, category), cFilter::BOXCAR);
            EXPECT_EQ(sensor->GetFilterLength(group, category), c.length);
            EXPECT_DOUBLE_EQ(sensor->GetFilterCutoff(group, category), pressure ? c.cutoffPressure : c.cutoffOthers);
        }
    }
    EXPECT_EQ(StoredFloat(SETTING_FILTER_BAND, c.channel), static_cast<float>(c.band));
    EXPECT_EQ(StoredByte(SETTING_FILTER_PRESET, c.channel), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, SensorMgrFilterPresets,
    ::testing::Values(sPreset{"high_20_bar", kChannelA, "high", 99, 95, 0.005, 0.5, 1, 256, 3},
                      sPreset{"low_20_bar", kChannelA, "LOW", 90, 80, 0.005, 2, 4, 64, 1},
                      sPreset{"off_20_bar", kChannelA, "OFF", 0, 0, 0.005, 8, 16, 1, 0},
                      // A cutoff of 0 is taken as the filter's least, 1e-4 Hz.
                      sPreset{"high_0_2_bar", kChannelB, "HIGH", 99.5, 0, 0.0002, 0.25, 1e-4, 256, 3},
                      // At exactly 0.35 bar: the wide band, but the table of large spans.
                      sPreset{"normal_0_35_bar", kChannelC, "Normal", 95, 90, 0.00035, 1, 2, 128, 2}),
    [](const ::testing::TestParamInfo<sPreset>& info) { return info.param.label; });

TEST(SensorMgrFilters, APresetNameMustBeThere)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(20.0)));
    ASSERT_TRUE(bench.Start());
    const cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    ASSERT_TRUE(Send(CMD_FIXFILT, kChannelA, "normal").IsOk());
    ASSERT_EQ(StoredByte(SETTING_FILTER_PRESET, kChannelA), 2u);
    const double percent = sensor->GetFilterPercent(0, 0);

    EXPECT_FALSE(Send(CMD_FIXFILT, kChannelA, "MEDIUM").IsOk());
    EXPECT_EQ(StoredByte(SETTING_FILTER_PRESET, kChannelA), 2u);
    EXPECT_DOUBLE_EQ(sensor->GetFilterPercent(0, 0), percent);
}

// The settings of a preset hold one value for all twelve filters: each is
// written to the card once, not once per filter (each write a trip to the
// medium, on every start's replay of the stored preset).
TEST(SensorMgrFilters, APresetWritesEachOfItsSettingsOnce)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(20.0)));
    ASSERT_TRUE(bench.Start());
    ASSERT_TRUE(Send(CMD_FIXFILT, kChannelA, "NORMAL").IsOk());

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes between the writes keep the kernel from merging their events.
    ASSERT_GE(inotify_add_watch(watch, bench.Root().Path("nvmem/.poweron").c_str(), IN_MODIFY | IN_CLOSE_WRITE), 0);
    ASSERT_TRUE(Send(CMD_FIXFILT, kChannelA, "HIGH").IsOk());
    int writes = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            writes += (event->mask & IN_MODIFY) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    close(watch);

    // Each setting keeps the last filter's value: the cutoff and the preset
    // change; the band (of the span) and the percent (of a rate filter,
    // which no preset sets) do not.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(StoredByte(SETTING_FILTER_PRESET, kChannelA), 3u);
    const cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    EXPECT_EQ(StoredFloat(SETTING_FILTER_PERCENT, kChannelA), static_cast<float>(sensor->GetFilterPercent(2, 3)));
    EXPECT_EQ(StoredFloat(SETTING_RATE_FILTER_CUTOFF, kChannelA), static_cast<float>(sensor->GetFilterCutoff(2, 3)));
}

TEST(SensorMgrFilters, SingleValuesGoToTheFiltersOfTheCategoryShown)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.Start());
    cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    ASSERT_TRUE(Send(CMD_WINDOW, kChannelA, "0.01").IsOk());

    // A pressure band beyond the span, or below 0, is refused and not recorded.
    EXPECT_FALSE(Send(CMD_WINDOW, kChannelA, "2.5").IsOk());
    EXPECT_FALSE(Send(CMD_RWINDOW, kChannelA, "-1").IsOk());
    EXPECT_DOUBLE_EQ(sensor->GetFilterBand(0, 0), 0.01);
    EXPECT_EQ(StoredFloat(SETTING_FILTER_BAND, kChannelA), 0.01f);

    ASSERT_TRUE(Send(CMD_RFILTERLEN, kChannelA, "64").IsOk());
    ASSERT_TRUE(Send(CMD_FILTER, kChannelA, "97.5").IsOk());
    EXPECT_FALSE(Send(CMD_FILTERLEN, kChannelA, "0").IsOk());
    for (unsigned group : {1u, 2u})
        EXPECT_EQ(sensor->GetFilterLength(group, 0), 64);
    EXPECT_DOUBLE_EQ(sensor->GetFilterPercent(0, 0), 97.5);
    int length = 0;
    ASSERT_TRUE(Store()->GetUShort(SETTING_RATE_BOXCAR_LENGTH, length, kChannelA));
    EXPECT_EQ(length, 64);
    EXPECT_EQ(StoredFloat(SETTING_FILTER_PERCENT, kChannelA), 97.5f);

    // An altitude display: its own filters, without the span limit.
    ASSERT_TRUE(sensor->SetDisplayCategory(1));
    ASSERT_TRUE(Send(CMD_WINDOW, kChannelA, "50").IsOk());
    ASSERT_TRUE(Send(CMD_RFILTERFREQ, kChannelA, "3").IsOk());
    EXPECT_DOUBLE_EQ(sensor->GetFilterBand(0, 1), 50.0);
    EXPECT_DOUBLE_EQ(sensor->GetFilterBand(0, 0), 0.01);
    for (unsigned group : {1u, 2u}) {
        EXPECT_EQ(sensor->GetFilterType(group, 1), cFilter::BUTTERWORTH);
        EXPECT_DOUBLE_EQ(sensor->GetFilterCutoff(group, 1), 3.0);
    }
    EXPECT_EQ(StoredFloat(SETTING_RATE_FILTER_CUTOFF, kChannelA), 3.0f);
}

TEST(SensorMgrFilters, TheAveragingWindowNeedsItsOption)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.Start());
    const cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();

    const cResponse without = Send(CMD_AVGFILT, kChannelA, "5");
    EXPECT_TRUE(without.IsOk());
    EXPECT_EQ(without.GetDCode(), 11);
    EXPECT_DOUBLE_EQ(sensor->GetAveragingWindow(), 0.0);
    EXPECT_EQ(StoredFloat(SETTING_AVERAGING_WINDOW, kChannelA), 0.0f);

    cOption::GetInstance()->Set(OPTION_AVGFILTER);
    ASSERT_TRUE(Send(CMD_AVGFILT, kChannelA, "5").IsOk());
    EXPECT_FALSE(Send(CMD_AVGFILT, kChannelA, "95").IsOk());
    EXPECT_DOUBLE_EQ(sensor->GetAveragingWindow(), 5.0);
    EXPECT_EQ(sensor->GetAveragingLength(), 50);
    EXPECT_EQ(StoredFloat(SETTING_AVERAGING_WINDOW, kChannelA), 5.0f);
}

// One range, 0 to 90 s, for what the screen's keypad and a host set and
// what a start restores (the restore kept only 0 to 10: 12.3 s read 0 after
// a restart); a window is taken in the boxcar's tenths, as it averages, so
// that the screen's row shows what is kept (1.55 s read "1.6 Sec").
TEST(SensorMgrFilters, TheAveragingWindowIsKeptInTenthsAndSurvivesARestart)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    bench.SetOption(OPTION_AVGFILTER);
    ASSERT_TRUE(bench.Start());
    cSensorMgr& manager = bench.Manager(kChannelA);
    const struct {
        const char* set;     // by the setting command, or stored straight
        bool accepted;
        double window;       // kept, and after a restart
        int length;
    } cases[] = {
        {"12.3", true, 12.3, 123}, {"1.55", true, 1.6, 16}, {"1.1", true, 1.1, 11}, {"90", true, 90.0, 900},
        {"0.04", true, 0.1, 1},    {"0", true, 0.0, 1},     {"90.01", false, 0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(Send(CMD_AVGFILT, kChannelA, "0").IsOk());
        EXPECT_EQ(Send(CMD_AVGFILT, kChannelA, c.set).IsOk(), c.accepted);
        for (const char* when : {"set", "restarted"}) {
            SCOPED_TRACE(when);
            EXPECT_NEAR(Send(QRY_AVGFILT, kChannelA).GetDouble(), c.window, 1e-9);
            EXPECT_EQ(manager.GetCurrentSensor()->GetAveragingLength(), c.length);
            EXPECT_NEAR(StoredFloat(SETTING_AVERAGING_WINDOW, kChannelA), c.window, 1e-6);
            ASSERT_TRUE(manager.ApplyStoredSettings());
        }
    }
    // A stored window beyond the range starts as 0, and 0 is stored.
    ASSERT_TRUE(Store()->SetFloat(SETTING_AVERAGING_WINDOW, 90.5f, kChannelA));
    ASSERT_TRUE(manager.ApplyStoredSettings());
    EXPECT_EQ(Send(QRY_AVGFILT, kChannelA).GetDouble(), 0.0);
    EXPECT_EQ(StoredFloat(SETTING_AVERAGING_WINDOW, kChannelA), 0.0);
}
