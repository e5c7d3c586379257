// Stored channel settings on simulated modules: the start-up replay from a
// prepared settings image (the defaults for a channel without a module),
// setups saved and recalled, the primary module's serial number and the
// head-correction settings of linked channels.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "command/command.h"
#include "support/sensor-bench.h"
#include "utility/channels.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

using tTexts = std::vector<std::string>;

cPowerOn* SettingsStore() { return cPowerOn::GetInstance(); }

std::string UnitKeyword(unsigned code) { return GetUnitKeyword(code); }

// "%.16e" of a value, as the replay puts a number into its message.
std::string Scientific(double value)
{
    // Room enough for any finite value: sign, 17 digits, point and an exponent of up to three
    // digits come to 24 characters plus the terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "%.16e", value);
    return text;
}

} // namespace

// A stored sensor index together with the label that names the test made from it.
struct sStoredIndex {
    const char* label;
    uint8_t stored;
};

// Lets the test framework print the label for a failed parameter in place of the raw bytes of the
// struct. It has to sit in the same namespace as the type to be found.
std::ostream& operator<<(std::ostream& out, const sStoredIndex& c) { return out << c.label; }

class SensorMgrReplay : public ::testing::TestWithParam<sStoredIndex> {};

// Writes the settings image before the start, with usable values next to ones that must be
// refused, and then checks three results: the commands replayed, what the store holds afterwards,
// and the head-correction record that is filled without commands.
TEST_P(SensorMgrReplay, StoredSettingsGoThroughTheHandlersAndAnEmptyChannelGetsTheDefaults)
{
    cSensorBench bench;
    // A is the one channel with a module. B stays empty and shows the default replay at the end.
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    bench.SetOption(OPTION_AVGFILTER);
    // Some rows are meant to be overruled: measure type 4 falls back to the module's own type,
    // preset 9 becomes NORMAL, and the airspeed display gives way to bar. The others, such as
    // resolution 5, must come through unchanged.
    const struct {
        int id;
        uint8_t value;
        int slot;
    } bytes[] = {
        {SETTING_SELECTED_SENSOR, GetParam().stored, 0},
        {SETTING_MEASURE_TYPE, 4, 0},
        {SETTING_HEAD_ENABLE, 1, 0},
        {SETTING_HEAD_UNITS_CATEGORY, 1, 0},
        {SETTING_HEAD_MEDIUM, 1, 0},
        {SETTING_HEAD_GAS_TYPE, 1, 0},
        {SETTING_FILTER_PRESET, 9, 0},
        {SETTING_RESOLUTION, 5, 0},
        {SETTING_UNITS, 2, 0},  // airspeed on display 0
        {SETTING_SUB_UNITS, 0, 0},
        {SETTING_CATEGORY_UNITS, UNIT_KNOTS, 0},
        {SETTING_RATE_UNITS, UNIT_HOUR, 0},
        {SETTING_CATEGORY_SUB_UNITS, UNIT_MBAR, 0},
        {SETTING_TEMPERATURE_UNITS, UNIT_FAHRENHEIT, 0},
        {SETTING_CATEGORY_SUB_UNITS_AUX_TWO, UNIT_PSI, 0},
        {SETTING_REMOTE_SENSOR_BAUD, 2, 0},
    };
    for (const auto& b : bytes) {
        // The baud rate is not a setting of channel A: it is stored under channel 0, and under A
        // the start would not find it.
        const int channel = b.id == SETTING_REMOTE_SENSOR_BAUD ? 0 : kChannelA;
        ASSERT_TRUE(SettingsStore()->SetByte(b.id, b.value, channel, b.slot)) << b.id;
    }
    // Just half a unit past the limit. It is not cut down to 90 but replaced by 0, both in the
    // replay and in the store.
    ASSERT_TRUE(SettingsStore()->SetFloat(SETTING_AVERAGING_WINDOW, 90.5f, kChannelA));  // beyond 0..90
    ASSERT_TRUE(SettingsStore()->SetFloat(SETTING_HEAD_HEIGHT, 0.5f, kChannelA));
    ASSERT_TRUE(SettingsStore()->SetFloat(SETTING_MEDIUM_DENSITY, 5000.0f, kChannelA));  // beyond the record's limits
    // A NaN is neither below nor above a limit, so a check written as two plain comparisons would
    // let it through. The record must end up with its default temperature of 20.
    ASSERT_TRUE(SettingsStore()->SetFloat(SETTING_MEDIUM_TEMPERATURE, NAN, kChannelA));

    // The image is complete at this point; the managers read it while they start.
    ASSERT_TRUE(bench.Start());
    cSensorMgr& a = bench.Manager(kChannelA);
    // Holds for both stored indices, 5 and 1, since neither names an existing slot.
    EXPECT_EQ(a.GetCurrentSensorIndex(), 0);
    // The lists are compared entry by entry, so the order of the commands counts as well as their
    // content. The high point of 2 is the full scale of this module; the image holds no
    // calibration points.
    EXPECT_EQ(bench.TakeReplays(kChannelA),
              (tTexts{
                  "CMD_MTYPE A",  // no barometric reference: the module's own type
                  "CMD_HEADEN TRUE",
                  "CMD_LOW_POINT_REFERENCE " + Scientific(0.0),
                  "CMD_LOW_POINT_READING " + Scientific(0.0),
                  "CMD_HIGH_POINT_REFERENCE " + Scientific(2.0),
                  "CMD_HIGH_POINT_READING " + Scientific(2.0),
                  "CMD_FIXFILT NORMAL",
                  "CMD_AVGFILT " + Scientific(0.0),
                  "CMD_RES 5",
                  "CMD_UNITS BAR",  // an airspeed unit without "AVIONIC_UNITS"
                  "CMD_UNITS " + UnitKeyword(UNIT_HOUR),
                  "CMD_SUB_UNITS " + UnitKeyword(UNIT_MBAR),
                  "CMD_TEMPERATURE_UNITS " + UnitKeyword(UNIT_FAHRENHEIT),
                  "CMD_SUB_UNITS_AUX_TWO " + UnitKeyword(UNIT_PSI),
                  "CMD_UNITS " + std::string(GetUnitKeywordOfKind(kChannelA, 0, UNIT_KIND_SPEED)),
                  "CMD_SUB_UNITS " + std::string(GetUnitKeywordOfKind(kChannelA, 1, UNIT_KIND_PRESSURE)),
              }));
    // Starts at a value that is neither the stored 90.5 nor the expected 0, so a read that left it
    // alone could not pass.
    float window = -1.0f;
    ASSERT_TRUE(SettingsStore()->GetFloat(SETTING_AVERAGING_WINDOW, window, kChannelA));
    EXPECT_EQ(window, 0.0f);
    // Category 2 was stored, but the unit replayed for it was BAR, so display 0 ends on pressure.
    EXPECT_EQ(a.GetCurrentSensor()->GetDisplayCategory(), 0);
    EXPECT_EQ(cSensorMgr::Published().remoteSensorSpeed, 2);

    // The head record straight from the image; refused values give its defaults.
    const cHeadCorrection& head = a.GetCurrentSensor()->GetHeadCorrection();
    // The head record has no entry among the replayed commands apart from the enabling, so these
    // values are read from the sensor itself.
    EXPECT_TRUE(head.IsMetric());
    EXPECT_EQ(head.GetMedia(), 1u);
    EXPECT_EQ(head.GetGasType(), 1u);
    EXPECT_DOUBLE_EQ(head.GetHeight(), 0.5);
    // 5000 was refused, and the default takes its place; the stored value is not clipped to the
    // nearest limit.
    EXPECT_DOUBLE_EQ(head.GetDensity(), 1000.0);
    EXPECT_DOUBLE_EQ(head.GetTemperature(), 20.0);

    // No module on B: the defaults.
    EXPECT_EQ(bench.TakeReplays(kChannelB), (tTexts{
                                                "CMD_FIXFILT NORMAL",
                                                "CMD_AVGFILT 0",
                                                "CMD_RES 6",
                                                "CMD_MTYPE A",
                                                "CMD_UNITS SECONDS",
                                                "CMD_HEADHEIGHT 0",
                                                "CMD_HIGH_POINT_REFERENCE " + Scientific(1.0),
                                                "CMD_HIGH_POINT_READING " + Scientific(1.0),
                                                "CMD_LOW_POINT_REFERENCE " + Scientific(0.0),
                                                "CMD_LOW_POINT_READING " + Scientific(0.0),
                                            }));
}

// The manager has one sensor slot: any other stored index selects it.
INSTANTIATE_TEST_SUITE_P(StoredIndex, SensorMgrReplay,
                         ::testing::Values(sStoredIndex{"five", 5}, sStoredIndex{"one", 1}),
                         [](const ::testing::TestParamInfo<sStoredIndex>& info) { return info.param.label; });

namespace {

// The offsets of the non-zero bytes of a configuration's image.
std::set<int> WrittenOffsets(const cSensorBench& bench, int configuration)
{
    // Reads the image file directly, so the result does not depend on the store's own reading
    // functions. A byte written as zero looks like one never written, so settings checked this way
    // need non-zero values.
    const std::string image =
        bench.Root().ReadFile(bench.Root().Path("nvmem/.poweron-" + std::to_string(configuration)));
    std::set<int> offsets;
    for (size_t i = 0; i < image.size(); ++i)
        if (image[i] != 0)
            offsets.insert(static_cast<int>(i));
    return offsets;
}

} // namespace

class SensorMgrSetups : public ::testing::TestWithParam<bool> {};

// Fills the live configuration, saves it as setup 3 and compares the bytes of that file with the
// addresses expected. The recall then has to replay these settings and leave configuration 0
// selected. The parameter adds the altitude and airspeed slots that belong to a setup with "ADTS".
TEST_P(SensorMgrSetups, SaveCopiesTheSetupAndRecallReplaysIt)
{
    const bool adts = GetParam();
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    if (adts)
        bench.SetOption(OPTION_ADTS);
    ASSERT_TRUE(bench.Start());
    // Drops the commands of the start, so that the later lists contain what saving and recalling
    // cause and nothing else.
    bench.TakeReplays(kChannelA);

    // The setup in the live configuration, and settings that are not part of it.
    struct sByte {
        int id;
        int slot;
        uint8_t value;
    };
    // None of these values is zero, otherwise the byte would not show up among the written
    // offsets.
    std::vector<sByte> setup = {
        {SETTING_MEASURE_TYPE, 0, 1},          {SETTING_FILTER_PRESET, 0, 3},
        {SETTING_RESOLUTION, 0, 7},            {SETTING_UNITS, 0, 1},
        {SETTING_SUB_UNITS, 0, 1},             {SETTING_RATE_UNITS, 0, UNIT_MIN},
        {SETTING_CATEGORY_UNITS, 0, UNIT_MBAR}, {SETTING_CATEGORY_SUB_UNITS, 0, UNIT_BAR},
    };
    // Slots 3 and 4 hold the altitude and airspeed units. Without the option they are not filled
    // here and not expected in the saved file.
    if (adts)
        setup.insert(setup.end(), {{SETTING_CATEGORY_UNITS, 3, UNIT_METERS},
                                   {SETTING_CATEGORY_UNITS, 4, UNIT_KNOTS},
                                   {SETTING_CATEGORY_SUB_UNITS, 3, UNIT_FEET},
                                   {SETTING_CATEGORY_SUB_UNITS, 4, UNIT_MACH}});
    std::set<int> expected;
    for (const sByte& b : setup) {
        // Goes straight to the store, past the command handlers, so the sensor does not know these
        // values until the recall replays them.
        ASSERT_TRUE(SettingsStore()->SetByte(b.id, b.value, kChannelA, b.slot));
        // Collecting addresses in a set makes the later comparison work in both directions: a
        // setting not copied and a byte copied too many both fail it.
        expected.insert(cPowerOn::GetAddress(b.id, kChannelA, b.slot));
    }
    // The four settings from here on are non-zero as well, so copying one by mistake would add an
    // offset to the saved image. The last shows that slot 5 of the category units stays out even
    // though slot 0 goes in.
    ASSERT_TRUE(SettingsStore()->SetFloat(SETTING_AVERAGING_WINDOW, 5.0f, kChannelA));
    ASSERT_TRUE(SettingsStore()->SetByte(SETTING_UNIT_TABLE_1, 7, kChannelA));
    ASSERT_TRUE(SettingsStore()->SetByte(SETTING_HEAD_ENABLE, 1, kChannelA));
    ASSERT_TRUE(SettingsStore()->SetByte(SETTING_CATEGORY_UNITS, UNIT_FEET, kChannelA, 5));

    cSensorMgr& a = bench.Manager(kChannelA);
    ASSERT_TRUE(a.SaveSetup(3));
    // Saving writes to another configuration, but the live one must be selected again afterwards,
    // or later settings would land in the saved setup.
    EXPECT_EQ(SettingsStore()->GetConfiguration(), 0);
    EXPECT_EQ(WrittenOffsets(bench, 3), expected);
    // Saving just copies bytes; it must not send commands to the sensor.
    EXPECT_TRUE(bench.TakeReplays(kChannelA).empty());

    ASSERT_TRUE(a.RecallSetup(3));
    EXPECT_EQ(SettingsStore()->GetConfiguration(), 0);
    // Preset 3 is replayed as HIGH and the measure type as a letter, so stored bytes are turned
    // back into the words the commands take.
    tTexts replays = {
        "CMD_MTYPE A",
        "CMD_FIXFILT HIGH",
        "CMD_RES 7",
        "CMD_UNITS " + UnitKeyword(UNIT_MBAR),
        "CMD_UNITS " + UnitKeyword(UNIT_MIN),
        "CMD_SUB_UNITS BAR",
    };
    // The rate unit is replayed again after each altitude or airspeed unit, so MIN appears twice
    // more here.
    if (adts)
        replays.insert(replays.end(), {"CMD_UNITS " + UnitKeyword(UNIT_METERS), "CMD_UNITS " + UnitKeyword(UNIT_MIN),
                                       "CMD_UNITS " + UnitKeyword(UNIT_KNOTS), "CMD_UNITS " + UnitKeyword(UNIT_MIN),
                                       "CMD_SUB_UNITS " + UnitKeyword(UNIT_FEET), "CMD_SUB_UNITS " + UnitKeyword(UNIT_MACH)});
    // These two keywords are looked up now, after the recall, so they describe the units in force
    // and not the stored bytes.
    replays.insert(replays.end(), {"CMD_UNITS " + std::string(GetUnitKeywordOfKind(kChannelA, 0, 1)),
                                   "CMD_SUB_UNITS " + std::string(GetUnitKeywordOfKind(kChannelA, 1, 1))});
    EXPECT_EQ(bench.TakeReplays(kChannelA), replays);
    // Altitude on display 0 only with "ADTS".
    EXPECT_EQ(a.GetCurrentSensor()->GetDisplayCategory(), adts ? 1 : 0);

    // A setup number out of range is refused, and the refusal too must leave configuration 0
    // selected.
    EXPECT_FALSE(a.SaveSetup(5));
    EXPECT_EQ(SettingsStore()->GetConfiguration(), 0);
}

INSTANTIATE_TEST_SUITE_P(Options, SensorMgrSetups, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "adts" : "plain"; });

// CheckPrimarySerialNumber returns true when the sensor's number differs from the stored one, and
// then stores it. The test walks through a new number, the same number again, the same number
// written with other leading digits, and one that is too long.
TEST(SensorMgrSettings, APrimaryModuleIsKnownByItsSerialNumberWithoutThe41Prefix)
{
    cSensorBench bench;
    ASSERT_TRUE(
        bench.AddModule(kChannelA, cSensorBench::BarModule(2.0, 'A', "ZENTAR, TESTMOD, 41000123, V5.02")));
    ASSERT_TRUE(bench.Start());
    cSensorMgr& a = bench.Manager(kChannelA);
    // Reads the store afresh at each call. EXPECT is used because ASSERT cannot leave a function
    // that returns a value.
    const auto stored = [] {
        std::string text;
        EXPECT_TRUE(SettingsStore()->GetString(SETTING_SENSOR_SERIAL_NUMBER, text, 6, kChannelA));
        return text;
    };
    EXPECT_TRUE(a.CheckPrimarySerialNumber());
    // "41000123" loses its prefix, its leading zeros turn into blanks, and the text keeps a width
    // of six.
    EXPECT_EQ(stored(), "   123");
    // The call before stored the number, so nothing is new the second time.
    EXPECT_FALSE(a.CheckPrimarySerialNumber());

    cPSensor* sensor = a.GetCurrentSensor();
    // Without "41" in front the number still comes to 123, so it counts as the same module.
    ASSERT_TRUE(sensor->SetSerialNumber("00000123"));
    EXPECT_FALSE(a.CheckPrimarySerialNumber());
    ASSERT_TRUE(sensor->SetSerialNumber("1234567"));
    EXPECT_TRUE(a.CheckPrimarySerialNumber());
    // Seven digits do not fit the six places of the setting: the first six are kept.
    EXPECT_EQ(stored(), "123456");
}

namespace {

// QRY_HEADPRESS_CHAN_ALL as the instrument manager answers it.
class cLinkedHeadChannels {
public:
    // Registers on every channel, so it does not matter which manager asks. The bus receives the
    // address of this object, which therefore must stay in place as long as the query can be sent.
    explicit cLinkedHeadChannels(bool linked) : m_linked(linked)
    {
        for (int channel = 0; channel < kChannelCount; ++channel)
            cCommand::Instance()->RegisterCmd(channel, QRY_HEADPRESS_CHAN_ALL, this, &cLinkedHeadChannels::Answer);
    }
    // The next query sees the new value; nothing has to be registered again.
    void Set(bool linked) { m_linked = linked; }

private:
    // Hands out a pointer to a member, which stays valid after the return. A later answer
    // overwrites it, so it is cleared before being filled.
    const cResponse* Answer(cMessage&)
    {
        m_response.Clear();
        m_response.SetText(m_linked);
        m_response.SetOk(true);
        return &m_response;
    }
    bool m_linked;
    cResponse m_response;
};

// A byte setting as stored; -1 when it was never stored.
int StoredChannelByte(int id, int channel)
{
    uint8_t value = 0;
    // A stored byte lies between 0 and 255, so -1 cannot be mistaken for one. This keeps a stored
    // zero apart from a setting never written.
    return SettingsStore()->GetByte(id, value, channel) ? value : -1;
}

// A failed read is recorded as a test failure, and the -1 is returned so that the test can go on.
float StoredSingle(int id, int channel)
{
    float value = -1.0f;
    EXPECT_TRUE(SettingsStore()->GetFloat(id, value, channel));
    return value;
}

} // namespace

// Brings the channels up one at a time instead of with a common start, to catch the moment when B
// is ready and A is not. After that it sets values from either side and checks both the records
// and the store.
TEST(SensorMgrSettings, LinkedHeadSettingsReachThePresentChannelsOnceStartUpIsOver)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(2.0)));
    cLinkedHeadChannels linked(true);
    const auto media = [&bench](int channel) {
        return bench.Manager(channel).GetCurrentSensor()->GetHeadCorrection().GetMedia();
    };
    // Calls the manager directly, with the setter and getter of the head record to use. The same
    // function thus serves the medium here and the height further down.
    const auto setMedia = [&bench](int channel, unsigned value) {
        return bench.Manager(channel).ApplyToLinkedChannels(cMessage(), value, SETTING_HEAD_MEDIUM,
                                                            &cHeadCorrection::SetMedia,
                                                            &cHeadCorrection::GetMedia);
    };

    // A still starting: nothing reaches B.
    bench.InitChannel(kChannelB);
    // The result is not checked; what counts is that B stays untouched.
    setMedia(kChannelA, 1);
    EXPECT_EQ(media(kChannelB), 0u);
    // Not even a zero has been stored for B, so the call did not get as far as its settings.
    EXPECT_EQ(StoredChannelByte(SETTING_HEAD_MEDIUM, kChannelB), -1);

    // With the remaining channels initialised start-up is over, and the same call as before now
    // has an effect.
    for (int channel : {kChannelA, kChannelC, kChannelComputed, kChannelBarometric})
        bench.InitChannel(channel);
    // C has no module: skipped, and the result stays true.
    EXPECT_TRUE(setMedia(kChannelA, 1));
    EXPECT_EQ(media(kChannelA), 1u);
    EXPECT_EQ(media(kChannelB), 1u);
    EXPECT_EQ(StoredChannelByte(SETTING_HEAD_MEDIUM, kChannelA), 1);
    EXPECT_EQ(StoredChannelByte(SETTING_HEAD_MEDIUM, kChannelB), 1);
    // Skipping C also means that nothing is stored for it, so a module plugged in later would not
    // meet a value it never accepted.
    EXPECT_EQ(StoredChannelByte(SETTING_HEAD_MEDIUM, kChannelC), -1);

    const auto setHeight = [&bench](int channel, double value) {
        return bench.Manager(channel).ApplyToLinkedChannels(cMessage(), value, SETTING_HEAD_HEIGHT,
                                                            &cHeadCorrection::SetHeight,
                                                            &cHeadCorrection::GetHeight);
    };
    // Set through B this time: the link works in both directions.
    EXPECT_TRUE(setHeight(kChannelB, 0.25));
    // 0.25 is exact in single precision, so comparing with == is sound.
    EXPECT_EQ(StoredSingle(SETTING_HEAD_HEIGHT, kChannelA), 0.25f);
    EXPECT_EQ(StoredSingle(SETTING_HEAD_HEIGHT, kChannelB), 0.25f);
    // Beyond the record's limits: refused everywhere, nothing stored.
    EXPECT_FALSE(setHeight(kChannelA, 100.0));
    // B is checked in its record and A in the store, so a refusal that had already changed one of
    // the two would be seen.
    EXPECT_EQ(StoredSingle(SETTING_HEAD_HEIGHT, kChannelA), 0.25f);
    EXPECT_DOUBLE_EQ(bench.Manager(kChannelB).GetCurrentSensor()->GetHeadCorrection().GetHeight(), 0.25);

    // Not linked: the channel alone.
    linked.Set(false);
    // The link is asked for at each call, so switching it off takes effect without a new start. A
    // goes to 0 while B keeps the 1 from before.
    EXPECT_TRUE(setMedia(kChannelA, 0));
    EXPECT_EQ(media(kChannelA), 0u);
    EXPECT_EQ(media(kChannelB), 1u);

    // Only the head-pressure channels take part.
    EXPECT_FALSE(setMedia(kChannelBarometric, 1));
    EXPECT_FALSE(setMedia(kChannelComputed, 1));
}
