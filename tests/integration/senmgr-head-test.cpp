// Head-correction commands through the bus on sensor managers with
// simulated modules: texts, units of local and remote hosts, limits, the
// settings they store, and the fan-out to linked channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "utility/channels.h"
#include "utility/head-correction.h"
#include "utility/poweron.h"

using namespace SensorCommands;

namespace {

// Addressed modules on the channels named.
void Start(cSensorBench& bench, std::initializer_list<int> channels)
{
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, which stops them too.
    for (int channel : channels)
        ASSERT_TRUE(bench.AddModule(channel, {}));
    ASSERT_TRUE(bench.Start());
}

// Dereferences the manager's current sensor unchecked, so use it only after Start and for a
// channel that was given a module.
cPSensor& Sensor(cSensorBench& bench, int channel) { return *bench.Manager(channel).GetCurrentSensor(); }

// A command as a remote host sends it: its values are in the unit system chosen by
// CMD_HEADUNITSCATEGORY. The full number format is asked for so that replies can be compared
// closely.
cMessage Remote(int channel, const std::string& param)
{
    cMessage message = Message(channel, param, kRemoteSource);
    message.SetNumericFormat(FORMAT_FULL);
    return message;
}

// The same without a remote source, so values are in base units. Queries leave the parameter
// empty.
cMessage Local(int channel, const std::string& param = "")
{
    cMessage message = Message(channel, param);
    message.SetNumericFormat(FORMAT_FULL);
    return message;
}

// Does not look at IsOk: a refused query shows up only as a wrong number in the caller's
// comparison.
double HeadValue(int id, const cMessage& message) { return Send(id, message).GetDouble(); }

} // namespace

TEST(SensorMgrHead, TextsChooseByTheirFirstMatchingLetters)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(Start(bench, {kChannelA}));
    struct sCase {
        int id;
        const char* param;
        bool ok;
        int query;
        const char* reply;  // of the query afterwards
        int number;
    };
    // The rows build on each other, and a refused one must leave the state of the row before. The
    // medium AIR is refused and stays LIQUID. The gas type AIR is accepted and also makes the
    // medium a gas, which is why the refused WATER after it reads GAS. CMD_MEDIADENSITY takes
    // either a gas name, which selects gas, or a number such as 850, which selects liquid; 5000 is
    // beyond its limit.
    const sCase cases[] = {
        {CMD_HEADPRESSUREMED, "OIL", true, QRY_HEADPRESSUREMED, "LIQUID\r\n", 1},
        {CMD_HEADPRESSUREMED, "nitrogen", true, QRY_HEADPRESSUREMED, "GAS\r\n", 0},
        {CMD_HEADPRESSUREMED, "HYDRAULIC", true, QRY_HEADPRESSUREMED, "LIQUID\r\n", 1},
        {CMD_HEADPRESSUREMED, "AIR", false, QRY_HEADPRESSUREMED, "LIQUID\r\n", 1},
        {CMD_HEADPRESSUREGASTYPE, "AIR", true, QRY_HEADPRESSUREGASTYPE, "DRY AIR\r\n", 1},
        {CMD_HEADPRESSUREMED, "WATER", false, QRY_HEADPRESSUREMED, "GAS\r\n", 0},
        {CMD_HEADPRESSUREGASTYPE, "N2", true, QRY_HEADPRESSUREGASTYPE, "NITROGEN\r\n", 0},
        {CMD_HEADPRESSUREGASTYPE, "XE", false, QRY_HEADPRESSUREGASTYPE, "NITROGEN\r\n", 0},
        {CMD_MEDIADENSITY, "DRY AIR", true, QRY_HEADPRESSUREGASTYPE, "DRY AIR\r\n", 1},
        {CMD_MEDIADENSITY, "850", true, QRY_HEADPRESSUREMED, "LIQUID\r\n", 1},
        {CMD_MEDIADENSITY, "DRY AIR", true, QRY_HEADPRESSUREMED, "GAS\r\n", 0},
        {CMD_MEDIADENSITY, "NITROGEN", true, QRY_HEADPRESSUREGASTYPE, "NITROGEN\r\n", 0},
        {CMD_MEDIADENSITY, "WATER", false, QRY_HEADPRESSUREMED, "GAS\r\n", 0},
        {CMD_MEDIADENSITY, "5000", false, QRY_HEADPRESSUREMED, "GAS\r\n", 0},
        {CMD_HEADUNITSCATEGORY, "metric", true, QRY_HEADUNITSCATEGORY, "METRIC\r\n", 1},
        {CMD_MEDIADENSITY_UNITS, " LBS/CUFT ", true, QRY_MEDIADENSITY_UNITS, "LBS/CUFT\r\n", 78},
        {CMD_MEDIADENSITY_UNITS, "KG/M3", true, QRY_MEDIADENSITY_UNITS, "KG/M3\r\n", 80},
        {CMD_HEADUNITSCATEGORY, "ENGLISH", true, QRY_HEADUNITSCATEGORY, "IMPERIAL\r\n", 0},
        {CMD_HEADUNITSCATEGORY, "SI", false, QRY_HEADUNITSCATEGORY, "IMPERIAL\r\n", 0},
        {CMD_MEDIADENSITY_UNITS, "G/L", false, QRY_HEADUNITSCATEGORY, "IMPERIAL\r\n", 0},
    };
    for (const sCase& c : cases) {
        const cResponse set = Send(c.id, kChannelA, c.param);
        EXPECT_EQ(set.IsOk(), c.ok) << cCommand::GetName(c.id) << " " << c.param;
        // Asked after refused commands too, since the reply then shows that nothing was changed.
        const cResponse query = Send(c.query, kChannelA);
        EXPECT_TRUE(query.IsOk());
        EXPECT_EQ(query.GetRawText(), c.reply) << cCommand::GetName(c.id) << " " << c.param;
        EXPECT_EQ(query.GetNumber(), c.number) << cCommand::GetName(c.id) << " " << c.param;
    }
    // The medium's command tells the screens with its own display code.
    EXPECT_EQ(Send(CMD_HEADPRESSUREMED, kChannelA, "GAS").GetDCode(), 46);
    // The line above had just set the medium to gas. The number turns it back to liquid, hence the
    // stored 1 below, while the gas type keeps the 0 of the last accepted NITROGEN.
    EXPECT_EQ(Send(CMD_MEDIADENSITY, kChannelA, "850").GetDCode(), 24);
    EXPECT_EQ(StoredByte(SETTING_HEAD_MEDIUM), 1u);
    EXPECT_EQ(StoredFloat(SETTING_MEDIUM_DENSITY), 850.0);
    EXPECT_EQ(StoredByte(SETTING_HEAD_GAS_TYPE), 0u);
    EXPECT_EQ(StoredByte(SETTING_HEAD_UNITS_CATEGORY), 0u);
    // The refused rows report through their replies alone and leave no entry in the error list.
    EXPECT_TRUE(TakeErrors().empty());
}

TEST(SensorMgrHead, RemoteHostsUseTheUnitSystemLocalOnesTheBaseUnits)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(Start(bench, {kChannelA}));
    struct sCase {
        const char* system;  // CMD_HEADUNITSCATEGORY before
        int id;
        cMessage message;
        bool ok;
        int query;
        cMessage asked;
        double reply;
    };
    // Under METRIC a remote height is in cm (50 gives 0.5 m), under IMPERIAL in inches (50 x
    // 0.0254 = 1.27 m). CMD_HHEIGHT, CMD_GASTEMP and CMD_GASDENSITY ignore the system and keep
    // inches, °F and lb/ft³ even for local hosts: 100 inches are 2.54 m, and 212 °F are 100 °C. A
    // height of 31 is refused because the range ends at 30.48 m.
    const std::vector<sCase> cases = {
        {"METRIC", CMD_HEADHEIGHT, Remote(kChannelA, "50"), true, QRY_HEADHEIGHT, Local(kChannelA), 0.5},
        {"METRIC", CMD_HEADHEIGHT, Remote(kChannelA, "20"), true, QRY_HEADHEIGHT, Remote(kChannelA, ""), 20.0},
        {"IMPERIAL", CMD_HEADHEIGHT, Remote(kChannelA, "50"), true, QRY_HEADHEIGHT, Local(kChannelA), 1.27},
        {"IMPERIAL", CMD_HEADHEIGHT, Local(kChannelA, "2"), true, QRY_HEADHEIGHT, Remote(kChannelA, ""), 2 / 0.0254},
        {"METRIC", CMD_HHEIGHT, Remote(kChannelA, "100"), true, QRY_HHEIGHT, Local(kChannelA), 100.0},
        {"METRIC", CMD_HHEIGHT, Local(kChannelA, "100"), true, QRY_HEADHEIGHT, Local(kChannelA), 2.54},
        {"METRIC", CMD_HEADHEIGHT, Local(kChannelA, "31"), false, QRY_HEADHEIGHT, Local(kChannelA), 2.54},
        {"METRIC", CMD_HEADHEIGHT, Local(kChannelA, "ABC"), false, QRY_HEADHEIGHT, Local(kChannelA), 2.54},
        {"METRIC", CMD_HEADHEIGHT, Local(kChannelComputed, "1"), false, QRY_HEADHEIGHT, Local(kChannelA), 2.54},
        {"IMPERIAL", CMD_MEDIATEMP, Remote(kChannelA, "68"), true, QRY_MEDIATEMP, Local(kChannelA), 20.0},
        {"METRIC", CMD_MEDIATEMP, Remote(kChannelA, "40"), true, QRY_GASTEMP, Remote(kChannelA, ""), 104.0},
        {"METRIC", CMD_GASTEMP, Local(kChannelA, "212"), true, QRY_MEDIATEMP, Local(kChannelA), 100.0},
        {"METRIC", CMD_MEDIATEMP, Local(kChannelA, "101"), false, QRY_MEDIATEMP, Local(kChannelA), 100.0},
        {"IMPERIAL", CMD_MEDIADENSITY, Remote(kChannelA, "62.42796"), true, QRY_MEDIADENSITY, Local(kChannelA),
         1000.0},
        {"METRIC", CMD_MEDIADENSITY, Remote(kChannelA, "1200"), true, QRY_GASDENSITY, Local(kChannelA), 74.913},
        {"METRIC", CMD_GASDENSITY, Local(kChannelA, "50"), true, QRY_MEDIADENSITY, Remote(kChannelA, ""), 800.90},
        // Limits answer the record's base units whatever the system.
        {"IMPERIAL", CMD_HEADHEIGHT, Local(kChannelA, "0"), true, QRY_HEADHEIGHT_LOWERLIMIT, Remote(kChannelA, ""),
         -30.48},
        {"IMPERIAL", CMD_HEADHEIGHT, Local(kChannelA, "0"), true, QRY_MEDIADENSITY_UPPERLIMIT, Remote(kChannelA, ""),
         1750.0},
        {"IMPERIAL", CMD_HEADHEIGHT, Local(kChannelA, "0"), true, QRY_LGRAVITY_LOWERLIMIT, Remote(kChannelA, ""),
         9.7536},
    };
    for (const sCase& c : cases) {
        const std::string label = std::string(c.system) + " " + cCommand::GetName(c.id) + " " + c.message.GetParam();
        // Set anew for each row, so no row depends on the system of the one before. The values do
        // carry over: the three refused heights still read the 2.54 m set before them.
        ASSERT_TRUE(Send(CMD_HEADUNITSCATEGORY, kChannelA, c.system).IsOk());
        EXPECT_EQ(Send(c.id, c.message).IsOk(), c.ok) << label;
        // Allows 0.1 % of the expected value, about 0.075 for 74.913, because the conversion
        // factors are rounded. The added 1e-9 keeps the margin above zero for an expected 0.
        EXPECT_NEAR(HeadValue(c.query, c.asked), c.reply, 1e-3 * std::abs(c.reply) + 1e-9) << label;
    }
    // Stored as the record keeps them: metres, g/l, °C.
    EXPECT_FLOAT_EQ(StoredFloat(SETTING_HEAD_HEIGHT), 0.0f);
    // Left by CMD_GASDENSITY 50, the last row that sets a density: the lb/ft³ were converted
    // before storing.
    EXPECT_NEAR(StoredFloat(SETTING_MEDIUM_DENSITY), 800.90, 0.01);
    // (212 - 32) x 5 / 9 = 100 is still accepted as the hottest medium; the refused 101 after it
    // changed nothing.
    EXPECT_FLOAT_EQ(StoredFloat(SETTING_MEDIUM_TEMPERATURE), 100.0f);
}

TEST(SensorMgrHead, GravityIsSharedAndStoredAsADouble)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(Start(bench, {kChannelA}));
    struct sCase {
        const char* system;
        int id;
        cMessage message;
        bool ok;
        double gravity;  // m/s² afterwards
    };
    // Refused rows must leave the gravity of the row before. 9.7 lies under the lower limit of
    // 9.7536, which is 32 ft/s², and 9.9 is too high. STD stands for 9.80665. A remote IMPERIAL
    // host sends ft/s² (32.2 x 0.3048 = 9.81456), and CMD_LOCALGRAVITY takes ft/s² even under
    // METRIC: 32.1 x 0.3048 = 9.78408.
    const std::vector<sCase> cases = {
        {"METRIC", CMD_LGRAVITY, Local(kChannelA, "9.81"), true, 9.81},
        {"METRIC", CMD_LGRAVITY, Local(kChannelA, "9.9"), false, 9.81},
        {"METRIC", CMD_LGRAVITY, Local(kChannelA, "9.7"), false, 9.81},
        {"METRIC", CMD_LGRAVITY, Local(kChannelA, "STD"), true, 9.80665},
        {"METRIC", CMD_LGRAVITY, Remote(kChannelA, "9.79"), true, 9.79},
        {"IMPERIAL", CMD_LGRAVITY, Remote(kChannelA, "32.2"), true, 9.81456},
        {"METRIC", CMD_LOCALGRAVITY, Remote(kChannelA, "32.1"), true, 9.78408},
        {"METRIC", CMD_LGRAVITY, Local(kChannelA, "HIGH"), false, 9.78408},
    };
    for (const sCase& c : cases) {
        const std::string label = std::string(c.system) + " " + cCommand::GetName(c.id) + " " + c.message.GetParam();
        ASSERT_TRUE(Send(CMD_HEADUNITSCATEGORY, kChannelA, c.system).IsOk());
        EXPECT_EQ(Send(c.id, c.message).IsOk(), c.ok) << label;
        // Any channel answers the one gravity.
        EXPECT_NEAR(HeadValue(QRY_LGRAVITY, Local(kChannelComputed)), c.gravity, 1e-5) << label;
        // Read without a channel, and checked after refused rows as well: the stored value must
        // follow the one in use.
        EXPECT_NEAR(StoredDouble(SETTING_LOCAL_GRAVITY), c.gravity, 1e-5) << label;
    }
    // B has no module here and still answers. This query replies in ft/s², so the last accepted
    // 9.78408 comes back as 32.1.
    EXPECT_NEAR(HeadValue(QRY_LOCALGRAVITY, Local(kChannelB)), 32.1, 1e-6);
}

TEST(SensorMgrHead, LinkedChannelsTakeAndStoreTheValueOfAnyHeadChannel)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(Start(bench, {kChannelA, kChannelB, kChannelC}));
    // From here a value sent to any one of A, B and C goes to all three. The height is sent to A
    // and the medium to C to show that no channel is the master.
    LinkHeadChannels(true);
    EXPECT_TRUE(Send(CMD_HEADHEIGHT, kChannelA, "1.5").IsOk());
    EXPECT_TRUE(Send(CMD_HEADPRESSUREMED, kChannelC, "LIQUID").IsOk());
    for (int channel = kChannelA; channel <= kChannelC; ++channel) {
        // Checks the sensor in use as well as the stored setting, since a value must reach both to
        // hold now and after a restart.
        EXPECT_DOUBLE_EQ(Sensor(bench, channel).GetHeadCorrection().GetHeight(), 1.5) << channel;
        EXPECT_FLOAT_EQ(StoredFloat(SETTING_HEAD_HEIGHT, channel), 1.5f) << channel;
        EXPECT_EQ(StoredByte(SETTING_HEAD_MEDIUM, channel), 1u) << channel;
    }
    // A height switches the correction on; the switch is each channel's own.
    EXPECT_TRUE(Send(CMD_HEADEN, kChannelB, "OFF").IsOk());
    // The channels are still linked, yet OFF sent to B leaves C on.
    EXPECT_EQ(Send(QRY_HEADEN, kChannelB).GetRawText(), "NO\r\n");
    EXPECT_EQ(Send(QRY_HEADEN, kChannelC).GetRawText(), "YES\r\n");
    EXPECT_EQ(StoredByte(SETTING_HEAD_ENABLE, kChannelB), 0u);

    // Unlinked, a value stays on its channel.
    LinkHeadChannels(false);
    // Heights may be negative, down to -30.48 m. B takes the new one while A keeps the 1.5 from
    // the linked part.
    EXPECT_TRUE(Send(CMD_HEADHEIGHT, kChannelB, "-2").IsOk());
    EXPECT_DOUBLE_EQ(Sensor(bench, kChannelA).GetHeadCorrection().GetHeight(), 1.5);
    EXPECT_FLOAT_EQ(StoredFloat(SETTING_HEAD_HEIGHT, kChannelB), -2.0f);
}

TEST(SensorMgrHead, AnAbsentChannelIsSkippedAndAloneStoresNothing)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(Start(bench, {kChannelA, kChannelC}));
    LinkHeadChannels(true);
    // Each step of this test sends another height (3, 5, 4), so a value left by an earlier step
    // cannot pass for the one just sent.
    EXPECT_TRUE(Send(CMD_HEADHEIGHT, kChannelA, "3").IsOk());
    EXPECT_FLOAT_EQ(StoredFloat(SETTING_HEAD_HEIGHT, kChannelC), 3.0f);
    // Only present channels store the value, so B's setting must not change even though the
    // channels are linked.
    EXPECT_NE(StoredFloat(SETTING_HEAD_HEIGHT, kChannelB), 3.0f);
    // Sent to the absent channel itself, it reaches the present ones.
    EXPECT_TRUE(Send(CMD_HEADHEIGHT, kChannelB, "5").IsOk());
    EXPECT_FLOAT_EQ(StoredFloat(SETTING_HEAD_HEIGHT, kChannelA), 5.0f);
    EXPECT_FLOAT_EQ(StoredFloat(SETTING_HEAD_HEIGHT, kChannelC), 5.0f);
    EXPECT_NE(StoredFloat(SETTING_HEAD_HEIGHT, kChannelB), 5.0f);

    // B alone: no target, nothing stored, and still ok.
    LinkHeadChannels(false);
    // Having no channel to set is not an error, so the sender cannot tell from the reply that
    // nothing was stored.
    EXPECT_TRUE(Send(CMD_HEADHEIGHT, kChannelB, "4").IsOk());
    EXPECT_NE(StoredFloat(SETTING_HEAD_HEIGHT, kChannelB), 4.0f);
    // The switch is set and stored all the same.
    const cResponse enabled = Send(CMD_HEADEN, kChannelB, "TRUE");
    EXPECT_TRUE(enabled.IsOk());
    EXPECT_EQ(enabled.GetDCode(), 24);
    // Unlike the height, the switch needs no sensor: it is stored for B although no module is
    // fitted there.
    EXPECT_EQ(StoredByte(SETTING_HEAD_ENABLE, kChannelB), 1u);
    // The computed channel has no head correction, so it refuses the switch, whereas a measuring
    // channel without a module accepts it.
    EXPECT_FALSE(Send(CMD_HEADEN, kChannelComputed, "TRUE").IsOk());
}
