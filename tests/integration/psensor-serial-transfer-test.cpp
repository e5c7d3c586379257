// The parameter transfer from the module, saving to it and the keyword
// module's check, against the simulated module: the wire bytes from its
// transcript, the values from the sensor model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "communications/unlock-sequence.h"
#include "support/serial-sensor-line.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

using tFrames = std::vector<std::string>;

// A series-4 module (linearity, certificate) of version 5.02 in psi.
const std::vector<std::string> kPsiModule = {"ID=ZENTAR, TESTMOD, 620123, V5.02", "U=1", "ZC=1.0", "ZI=2.0",
                                             "SC=1.001", "SI=0.999"};
// The expected pressures use this factor, and EXPECT_DOUBLE_EQ tolerates only four units in the
// last place, so it must carry the same digits as the conversion being tested. With it 100 psi is
// 6.894757 bar.
constexpr double kBarPerPsi = 0.06894757;

// Sets only the family and the starting values; the other fields keep their defaults, and a test
// that needs more, such as a channel or extra arguments, changes the returned config before it
// builds the line.
cSerialSensorLine::sConfig TransferModule(const std::string& family, std::vector<std::string> values = {})
{
    cSerialSensorLine::sConfig config;
    config.family = family;
    config.values = std::move(values);
    return config;
}

// Frames each command separately and keeps the order, so that a test lists bare commands and
// compares them with the transcript frame by frame. KeywordTransfer() does the same with the
// keyword framing.
tFrames AddressedTransfer(std::initializer_list<std::string> commands)
{
    tFrames frames;
    for (const std::string& command : commands)
        frames.push_back(AddressedFrame(command));
    return frames;
}

tFrames KeywordTransfer(std::initializer_list<std::string> commands)
{
    tFrames frames;
    for (const std::string& command : commands)
        frames.push_back(KeywordFrame(command));
    return frames;
}

// The two lists must be different objects: inserting a vector's own range into itself is
// undefined.
void Append(tFrames& to, const tFrames& more) { to.insert(to.end(), more.begin(), more.end()); }

// The frames from the first one equal to first, to the end.
tFrames From(const tFrames& frames, const std::string& first)
{
    // If no frame equals first, the result is empty, so a comparison with expected frames fails by
    // itself; code that indexes into the result must check its size beforehand.
    return tFrames(std::find(frames.begin(), frames.end(), first), frames.end());
}

TEST(PSensorSerialTransfer, ConnectReadsTheAddressedModuleInOrder)
{
    cSerialSensorLine line(TransferModule("addressed", kPsiModule));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    // Marked before Connect(), so the frames compared below include the search for the module as
    // well as the transfer.
    const cSerialSensorLine::sMark mark = line.Mark();
    ASSERT_TRUE(sensor.Connect());

    // Up to "^|" the instrument finds and unlocks the module; the third "ID?" begins the transfer
    // proper, which does not happen when the unlock gets no answer. "U?" comes ahead of the range
    // and zero queries, whose psi values need the unit to become bar. With the 62 linearity
    // queries and the nine frames at the end, a connect is 91 frames.
    tFrames expected = AddressedTransfer({"ID?", "CMD_SET?", "ID?", "^|", "ID?", "U?", "FS?", "SPD?", "ACC?", "QV?", "T?",
                                  "R-?", "R+?", "DKD?", "DC?", "CI?", "ZI?", "SI?", "ZC?", "SC?"});
    for (int i = 0; i <= 30; ++i)
        expected.push_back(AddressedFrame("LCC% " + std::to_string(i) + "?"));
    for (int i = 0; i <= 30; ++i)
        expected.push_back(AddressedFrame("LCM% " + std::to_string(i) + "?"));
    // Not all of these are queries: "FL 0" and "M 3" set something in the module, so connecting is
    // not a purely reading operation.
    Append(expected, AddressedTransfer({"C?", "GP?", "GT?", "OP?", "DT?", "W?", "FL 0", "OC?", "M 3"}));
    EXPECT_EQ(line.FramesSince(mark), expected);

    EXPECT_TRUE(sensor.IsFound());
    EXPECT_TRUE(sensor.IsUnlocked());
    EXPECT_TRUE(sensor.GetModuleFlagA());
    EXPECT_FALSE(sensor.GetModuleFlagB());
    EXPECT_EQ(sensor.GetModuleSeries(), 4);
    EXPECT_STREQ(sensor.GetIdentityText(), "ZENTAR, TESTMOD, 620123, V5.02");
    // Pressures from psi, spans as read.
    EXPECT_EQ(sensor.GetModuleUnits(), static_cast<int>(UNIT_PSI));
    // The module's own range stays in its unit, 100 psi, while GetRangeMax() gives the same limit
    // converted, 6.894757 bar.
    EXPECT_DOUBLE_EQ(sensor.GetModuleRangeMax(), 100.0);
    EXPECT_DOUBLE_EQ(sensor.GetRangeMax(), 100.0 * kBarPerPsi);
    EXPECT_DOUBLE_EQ(sensor.GetZero(), kBarPerPsi);
    EXPECT_DOUBLE_EQ(sensor.GetFactoryZero(), 2.0 * kBarPerPsi);
    EXPECT_DOUBLE_EQ(sensor.GetSpan(), 1.001);
    EXPECT_DOUBLE_EQ(sensor.GetFactorySpan(), 0.999);
    // The factor is worked out from the converted range: 100 / 6.894757, about 14.504 percent per
    // bar, not the 1.0 that the 100 psi range would give.
    EXPECT_DOUBLE_EQ(GetPercentRangeFactor(0), 100.0 / (100.0 * kBarPerPsi));
    // Texts, words and the module's own settings.
    EXPECT_EQ(sensor.GetAccuracy(), 20u);
    EXPECT_STREQ(sensor.GetAccuracyString(), "0.02%FS");
    EXPECT_STREQ(sensor.GetCertificate(), "DKD 12345");
    EXPECT_STREQ(sensor.GetDateOfCalibration(), "071524");
    // The value 365 alone does not prove that the module answered, because it is also there when
    // "CI?" stays unanswered; the support flag on the next line tells the two cases apart.
    EXPECT_EQ(sensor.GetCalibrationInterval(), 365);
    EXPECT_TRUE(sensor.SupportsCalibrationInterval());
    EXPECT_EQ(sensor.GetPGain(), 32768);
    EXPECT_EQ(sensor.GetOutputCode(), 128u);
    EXPECT_EQ(sensor.GetModuleSpeed(), 3u);
    EXPECT_EQ(sensor.GetSensorTypeChar(), 'A');
    // The module's linearity is read and the instrument's own switched off.
    EXPECT_EQ(sensor.GetLinearityPoints(), 11);
    EXPECT_FALSE(sensor.IsLinearityEnabled());
    // The short coefficient block: 20 values of 1.0.
    EXPECT_FALSE(sensor.HasLongCoefficientBlock());
    // Index 19 is the last of the twenty values; an index past the short block yields 0.0 instead
    // of an error.
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(19), 1.0);
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(20), 0.0);
    EXPECT_TRUE(cSerialSensorLine::TakeErrors().empty());
}

// The simulated modules as the instrument reads them: in bar, the unit
// their readings are in, each with its own identity; the barometer a
// barometric module ranging about the ambient pressure.
TEST(PSensorSerialTransfer, TheSimulatedModulesAreInBarAndTheBarometerIsBarometric)
{
    // Each row starts its own simulated module; extra holds further arguments for it, which is how
    // the third row turns an addressed module into a barometer with a lower limit of 0.6 rather
    // than 0.
    const struct {
        const char* family;
        std::vector<std::string> extra;
        const char* model;
        const char* serial;
        int series;
        char type;
        double rangeMin;
        double rangeMax;
    } cases[] = {
        {"addressed", {}, "DPM100", "600123", 2, 'A', 0.0, 100.0},
        {"keyword", {}, "PTX100", "950123", 18, 'A', 0.0, 100.0},
        {"addressed", {"--model", "barometer"}, "BPM100", "610245", 10, 'B', 0.6, 1.15},
    };
    for (const auto& c : cases) {
        cSerialSensorLine::sConfig config = TransferModule(c.family);
        config.extra = c.extra;
        cSerialSensorLine line(config);
        ASSERT_TRUE(line.Ok()) << c.model;
        cPSensorSerial& sensor = line.Sensor();
        ASSERT_TRUE(sensor.Connect()) << c.model;
        EXPECT_EQ(sensor.GetModuleUnits(), static_cast<int>(UNIT_BAR)) << c.model;
        EXPECT_STREQ(sensor.GetModel(), c.model);
        EXPECT_STREQ(sensor.GetSerialNumber(), c.serial) << c.model;
        EXPECT_EQ(sensor.GetModuleSeries(), c.series) << c.model;
        EXPECT_EQ(sensor.GetSensorTypeChar(), c.type) << c.model;
        EXPECT_DOUBLE_EQ(sensor.GetRangeMin(), c.rangeMin) << c.model;
        EXPECT_DOUBLE_EQ(sensor.GetRangeMax(), c.rangeMax) << c.model;
        EXPECT_TRUE(cSerialSensorLine::TakeErrors().empty()) << c.model;
    }
}

TEST(PSensorSerialTransfer, AModuleWithoutReadyPromptIsNotReadAndUnlockedAgainLater)
{
    cSerialSensorLine line(TransferModule("addressed"));
    ASSERT_TRUE(line.Ok());
    // Has to be set before Connect(), since the unlock is sent during the connect.
    ASSERT_TRUE(line.Sim().Control("keyword-reply ^| silent"));
    cPSensorSerial& sensor = line.Sensor();
    cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_TRUE(sensor.Connect());  // found, though nothing was read
    // The list ends at the unlock: without the ready prompt none of the parameter queries goes
    // out.
    EXPECT_EQ(line.FramesSince(mark), AddressedTransfer({"ID?", "CMD_SET?", "ID?", "^|"}));
    EXPECT_FALSE(sensor.IsUnlocked());
    // Nothing read is known: every value is in doubt.
    EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_ZERO));
    EXPECT_FALSE(sensor.AreModuleValuesKnown(MODULE_VALUE_RANGE_MAX));
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), tFrames{"4 0 Module not answering: parameter transfer"});

    mark = line.Mark();
    // A locked module makes the transfer try the unlock first, so the only frame is "^|" and the
    // call fails, where Connect() still reported success for the found module.
    EXPECT_FALSE(sensor.TransferData());
    EXPECT_EQ(line.FramesSince(mark), AddressedTransfer({"^|"}));
    // Taking the records also empties the list. The one left by TransferData() is dropped here so
    // that the next comparison sees only what WriteZero() reports.
    cSerialSensorLine::TakeErrors();

    // A single write answers true anyway, and tries the unlock again.
    mark = line.Mark();
    // The return value says nothing about success here; the error record and the missing "ZC"
    // frame are what show that no zero was written.
    EXPECT_TRUE(sensor.WriteZero());
    EXPECT_EQ(line.FramesSince(mark), AddressedTransfer({"^|"}));
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), tFrames{"4 0 Module not answering: zero"});

    // Unlocked, it reads the zero in doubt (in the unit) before it writes.
    ASSERT_TRUE(line.Sim().Control("keyword-reply ^| off"));
    mark = line.Mark();
    EXPECT_TRUE(sensor.WriteZero());
    // The unit is asked before the zero because the zero travels in the module's unit. A single
    // write ends without "SAVE", unlike the calibration and full save calls.
    EXPECT_EQ(line.FramesSince(mark), AddressedTransfer({"^|", "U?", "ZC?", "ZC 0.0000000e+00"}));
    EXPECT_TRUE(sensor.IsUnlocked());
    EXPECT_TRUE(cSerialSensorLine::TakeErrors().empty());
}

TEST(PSensorSerialTransfer, SaveToModuleWritesEveryValueInOrder)
{
    cSerialSensorLine line(TransferModule("addressed", kPsiModule));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    // Blanks in the certificate go out as stars, so this text must appear as "CAL*7*X" in the
    // frames.
    sensor.SetCertificate("CAL 7 X");
    cSerialSensorLine::sMark mark = line.Mark();
    // The save undoes the conversion made at the connect: 6.894757 bar goes out as 1.0000000e+02
    // psi, and "U 1" precedes the pressures given in that unit. "SAVE" is the last of the 19
    // frames.
    EXPECT_TRUE(sensor.SaveToModule());
    // Range, zero and factory zero back in psi; spans as kept.
    EXPECT_EQ(line.FramesSince(mark),
              AddressedTransfer({"DC 071524", "CI 365", "DKD CAL*7*X", "ACC 0.02%FS", "FS 20", "GP 32768", "GT 32768",
                         "OP 0", "U 1", "R- 0.0000000e+00", "R+ 1.0000000e+02", "ZC 1.0000000e+00",
                         "SC 1.0010000e+00", "ZI 2.0000000e+00", "SI 9.9900000e-01", "SN 620123", "T A", "W 0",
                         "SAVE"}));
    EXPECT_TRUE(cSerialSensorLine::TakeErrors().empty());

    // A value the module does not acknowledge fails the save, with one
    // record, and nothing goes out after it: a module that stopped
    // answering holds the instrument one time-out.
    line.Addressed().SetReadyTimeout(200000);
    // Both GP and GT get a reply that is no acknowledgement, but only GP is reached: the save
    // stops after six frames, so neither "GT 32768" nor the closing "SAVE" appears, and there is
    // one record, not two.
    ASSERT_TRUE(line.Sim().Control("keyword-reply GP X"));
    ASSERT_TRUE(line.Sim().Control("keyword-reply GT X"));
    mark = line.Mark();
    EXPECT_FALSE(sensor.SaveToModule());
    EXPECT_EQ(line.FramesSince(mark),
              AddressedTransfer({"DC 071524", "CI 365", "DKD CAL*7*X", "ACC 0.02%FS", "FS 20", "GP 32768"}));
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), tFrames{"4 0 Module write failed: save to module"});
}

TEST(PSensorSerialTransfer, AnUnansweredIntervalIsNeitherSavedNorWritten)
{
    tFrames values = kPsiModule;
    cSerialSensorLine line(TransferModule("addressed", values));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sim().Control("keyword-reply CI? silent"));
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    // An unanswered query leaves 365 in place; only the support flag shows that it did not come
    // from the module, and that flag keeps it out of the save below.
    EXPECT_EQ(sensor.GetCalibrationInterval(), 365);
    EXPECT_FALSE(sensor.SupportsCalibrationInterval());

    cSerialSensorLine::sMark mark = line.Mark();
    sensor.SaveToModule();
    const tFrames saved = line.FramesSince(mark);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), AddressedFrame("CI 365")), 0);
    // The full save is 19 frames, so 18 means that only the interval was left out and the rest
    // still went out.
    EXPECT_EQ(saved.size(), 18u);

    // The user calibration stars the certificate's blanks, the factory one keeps them.
    mark = line.Mark();
    // The first DKD in the expected frame is the command, the second belongs to the certificate
    // text. Both calibration writes also leave the interval out, and they send date and
    // certificate in opposite orders.
    EXPECT_TRUE(sensor.WriteUserCalibration());
    EXPECT_EQ(line.FramesSince(mark),
              AddressedTransfer({"ZC 1.0000000e+00", "SC 1.0010000e+00", "DKD DKD*12345", "DC 071524", "SAVE"}));
    mark = line.Mark();
    EXPECT_TRUE(sensor.WriteFactoryCalibration());
    EXPECT_EQ(line.FramesSince(mark),
              AddressedTransfer({"ZI 2.0000000e+00", "SI 9.9900000e-01", "DC 071524", "DKD DKD 12345", "SAVE"}));
}

// The query is the frame from which the test looks on, and after must hold exactly two frames,
// because the test compares just the two that follow the query.
struct sSpeedRow {
    const char* family;
    std::vector<std::string> values;
    std::string query;
    tFrames after;
    uint32_t speed;
};

TEST(PSensorSerialTransfer, KeywordAndBarometricModulesGetTheirSpeed)
{
    // The keyword module answers 3 and is set to 5; the barometric one is set to 12. In both cases
    // "SAVE" follows at once, and the sensor must then report the new speed rather than the one it
    // read.
    const sSpeedRow rows[] = {
        {"keyword", {"ZEN_SPD=3"}, KeywordFrame("ZEN_SPD?"), KeywordTransfer({"ZEN_SPD 5", "SAVE"}), 5},
        {"addressed", {"ID=ZENTAR, BPM100, 700000, V1.10"}, AddressedFrame("SPD?"), AddressedTransfer({"SPD 12", "SAVE"}), 12},
    };
    for (const sSpeedRow& row : rows) {
        cSerialSensorLine line(TransferModule(row.family, row.values));
        ASSERT_TRUE(line.Ok());
        const cSerialSensorLine::sMark mark = line.Mark();
        ASSERT_TRUE(line.Sensor().Connect()) << row.family;
        const tFrames frames = From(line.FramesSince(mark), row.query);
        // Three frames are the query and the two after it. This must be an ASSERT: with fewer, the
        // iterators below would run past the end, and with the query missing the list is empty.
        ASSERT_GE(frames.size(), 3u) << row.family;
        EXPECT_EQ(tFrames(frames.begin() + 1, frames.begin() + 3), row.after) << row.family;
        EXPECT_EQ(line.Sensor().GetModuleSpeed(), row.speed) << row.family;
    }
}

TEST(PSensorSerialTransfer, ANarrowRangeSetsThePercentOfRangeFromTheSmallestSpan)
{
    cSerialSensorLine line(TransferModule("addressed", {"U=14", "R+=5.0e-03"}));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    EXPECT_NEAR(line.Sensor().GetRangeSpan(), 0.005, 1e-12);
    // The span of 0.005 is replaced by 0.01 for the percentage, giving a factor of 10000 instead
    // of 20000. A reading at the top of this range therefore shows as 50 percent.
    EXPECT_DOUBLE_EQ(GetPercentRangeFactor(0), 100.0 / 0.01);
    EXPECT_DOUBLE_EQ(GetPercentRangeOffset(0), 0.0);
}

TEST(PSensorSerialTransfer, CoefficientBlocksOfTheAddressedModule)
{
    cSerialSensorLine line(TransferModule("addressed"));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());

    // Joins the groups with single blanks and none at the ends, since the length of the answer
    // decides how it is read. 24 groups make 24 * 8 + 23 = 215 characters, and address, CR and LF
    // bring them to 218.
    auto block = [](const std::vector<std::string>& groups) {
        std::string text;
        for (const std::string& group : groups)
            text += (text.empty() ? "" : " ") + group;
        return text;
    };
    // 24 groups and the address, CR and LF: 218 characters.
    std::vector<std::string> groups(24, "00000040");  // 2.0
    // A group is the hex text of a 32-bit float with the lowest byte first: 0000803F stands for
    // 0x3F800000, which is 1.0.
    groups[0] = "0000803F";                           // 1.0
    // As a float this bit pattern is not a number; the reader turns it into 0 so that no NaN gets
    // among the coefficients.
    groups[1] = "FFFFFFFF";                           // no value: 0
    groups[23] = "0000C03F";                          // 1.5
    ASSERT_TRUE(line.Sim().Control("value C " + block(groups)));
    EXPECT_TRUE(sensor.ReadModuleCoefficients());
    EXPECT_TRUE(sensor.HasLongCoefficientBlock());
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(0), 1.0);
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(1), 0.0);
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(2), 2.0);
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(23), 1.5);

    // 20 groups: 182 characters, twenty values.
    groups.resize(20);
    ASSERT_TRUE(line.Sim().Control("value C " + block(groups)));
    EXPECT_TRUE(sensor.ReadModuleCoefficients());
    EXPECT_FALSE(sensor.HasLongCoefficientBlock());
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(19), 2.0);
    // Index 20 held 2.0 from the long block, so the 0.0 shows that a shorter block clears what the
    // longer one left behind.
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(20), 0.0);

    // One character fewer: no values at all.
    groups[19] = "0000004";
    ASSERT_TRUE(line.Sim().Control("value C " + block(groups)));
    // The seven-character group makes the answer 181 characters instead of 182. The length fits
    // neither block, so the whole answer is refused, not just its last group.
    EXPECT_FALSE(sensor.ReadModuleCoefficients());
    // It was 1.0 after the previous read: a failed read clears the old coefficients rather than
    // keeping them.
    EXPECT_DOUBLE_EQ(sensor.GetModuleCoefficient(0), 0.0);
}

TEST(PSensorSerialTransfer, AnalogOutputOfSeriesNine)
{
    // "BPM3" with an empty "FT?" answer: series 9, analog output from version 4.
    cSerialSensorLine line(TransferModule("addressed", {"ID=ZENTAR, BPM3, 610000, V4.00", "VC[2]=2.5", "V+=2.0e+01"}));
    ASSERT_TRUE(line.Ok());
    const cSerialSensorLine::sMark mark = line.Mark();
    ASSERT_TRUE(line.Sensor().Connect());
    // The analog queries sit between "OC?" and "M 3", which follow each other directly on a module
    // without analog output. One "VC?" fetches all the coefficients, and those not set in the
    // module read as 0.0.
    EXPECT_EQ(From(line.FramesSince(mark), AddressedFrame("OC?")),
              AddressedTransfer({"OC?", "ZDC?", "SDC?", "V-?", "V+?", "VZC?", "VZI?", "VSC?", "VSI?", "VC?", "M 3"}));
    EXPECT_DOUBLE_EQ(line.Sensor().GetAnalogRangeMax(), 20.0);
    EXPECT_DOUBLE_EQ(line.Sensor().GetAnalogCoefficient(2), 2.5);
    EXPECT_DOUBLE_EQ(line.Sensor().GetAnalogCoefficient(4), 0.0);
}

TEST(PSensorSerialTransfer, CmValuesOfAnAirDataModuleOnChannelB)
{
    cSerialSensorLine::sConfig config = TransferModule("addressed", {"ID=ZENTAR, TESTMOD, 880123, V5.00", "CM[3]=-2.5"});
    // Channel numbers start at 0, so 1 is channel B.
    config.channel = 1;
    cSerialSensorLine line(config);
    ASSERT_TRUE(line.Ok());
    // The option is already in place when Connect() runs, and the CM capability and values are
    // expected straight after it.
    cOption::GetInstance()->Set(OPTION_ADTS);
    ASSERT_TRUE(line.Sensor().Connect());
    EXPECT_TRUE(line.Sensor().GetCapabilities().cmValues);
    EXPECT_DOUBLE_EQ(line.Sensor().GetCmValue(3), -2.5);
    EXPECT_DOUBLE_EQ(line.Sensor().GetCmValue(4), 0.0);

    const cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_TRUE(line.Sensor().SaveToModule());
    tFrames expected;
    // A save writes all ten values, CM 0 to CM 9, including the zeros, and "SAVE" comes directly
    // after the last one. Only index 3 differs, with -2.5000000e+00.
    for (int i = 0; i < 10; ++i)
        expected.push_back(AddressedFrame("CM " + std::to_string(i) + (i == 3 ? " -2.5000000e+00" : " 0.0000000e+00")));
    expected.push_back(AddressedFrame("SAVE"));
    // From() compares whole frames, so the starting frame has to include the value of CM 0, not
    // just its name.
    EXPECT_EQ(From(line.FramesSince(mark), AddressedFrame("CM 0 0.0000000e+00")), expected);
}

// ---------------------------------------------------------------------------
// The keyword module's check

// A linearity over 0..100 (no unit named: values as read) with every
// coefficient within its limits, and the values a row changes.
std::vector<std::string> KeywordLinearity(std::vector<std::string> changes)
{
    // Indexes 0 to 10 are the segment limits 0, 10 ... 100, and 11 to 20 the slopes of 1.0. The
    // intercepts 21 to 30 are left to the module, which has them at 0. The changes are appended
    // last and rely on a later entry replacing an earlier one of the same name, as with
    // LIN_COEFF[10]=105 after =100.
    std::vector<std::string> values;
    for (int i = 0; i <= 10; ++i)
        values.push_back("LIN_COEFF[" + std::to_string(i) + "]=" + std::to_string(i * 10));
    for (int i = 11; i <= 20; ++i)
        values.push_back("LIN_COEFF[" + std::to_string(i) + "]=1.0");
    values.insert(values.end(), changes.begin(), changes.end());
    return values;
}

// Holds only what differs between the cases; the frames that every case shares are in the test
// body.
struct sCheckRow {
    const char* label;
    std::vector<std::string> values;
    tFrames afterUncertainty;  // from the linearity-mode query on
    tFrames errors;
};

class PSensorSerialKeywordCheck : public ::testing::TestWithParam<sCheckRow> {};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of sCheckRow. Without
// it a failing case would be printed as raw bytes instead of its label.
void PrintTo(const sCheckRow& row, std::ostream* out) { *out << row.label; }

TEST_P(PSensorSerialKeywordCheck, ProgramsTheReadingOutputLast)
{
    const sCheckRow& row = GetParam();
    cSerialSensorLine line(TransferModule("keyword", row.values));
    ASSERT_TRUE(line.Ok());
    const cSerialSensorLine::sMark mark = line.Mark();
    ASSERT_TRUE(line.Sensor().Connect());
    // The uncertainty queries come first, then the row's own frames, then the rate and output
    // setup with one "SAVE". That ending must be the same whether the linearity was left alone,
    // switched on or replaced.
    tFrames expected = KeywordTransfer({"TARE 0", "ZEN_UNC_ADD?", "ZEN_PCNTFS?", "ZEN_PCNTR?"});
    Append(expected, row.afterUncertainty);
    Append(expected, KeywordTransfer({"RATE_ON 1", "RATE_MODE 0", "RATE_BASE S", "OUTPUT_MASK 46", "SAVE"}));
    EXPECT_EQ(From(line.FramesSince(mark), KeywordFrame("TARE 0")), expected);
    // The records are compared as a whole list, so an additional record fails the case just as a
    // missing one does.
    EXPECT_EQ(cSerialSensorLine::TakeErrors(), row.errors);
}

// The 35 frames of a default linearity for the range 0 to 100: the segment count, 31 coefficients,
// then zero, span and "SAVE".
tFrames DefaultLinearityWrite()
{
    tFrames frames = KeywordTransfer({"CAL_LIN_SEGS 9"});
    for (int i = 0; i <= 10; ++i) {
        char value[32];
        // The wire format has seven decimals and an exponent, so 30 becomes 3.0000000e+01;
        // std::to_string() would give 30.000000 and never match. The text is 13 characters long
        // and fits the buffer.
        snprintf(value, sizeof value, "%.7e", i * 10.0);
        frames.push_back(KeywordFrame("CAL_LIN_COEFF " + std::to_string(i) + " " + value));
    }
    for (int i = 11; i <= 20; ++i)
        frames.push_back(KeywordFrame("CAL_LIN_COEFF " + std::to_string(i) + " 1.0000000e+00"));
    for (int i = 21; i <= 30; ++i)
        frames.push_back(KeywordFrame("CAL_LIN_COEFF " + std::to_string(i) + " 0.0000000e+00"));
    Append(frames, KeywordTransfer({"CAL_ZERO 0.0000000e+00", "CAL_SPAN 1.0000000e+00", "SAVE"}));
    return frames;
}

// The first and last rows do not set ZEN_LINF to 0, so nothing follows the mode query. In the
// second row 105, 1.1, -5 and 5 lie exactly on their limits and pass: the coefficients stay, the
// seven segments become nine and the mode becomes 2. In the third row 1.1000001 exceeds 1.1, so
// the default is written first.
INSTANTIATE_TEST_SUITE_P(
    Modules, PSensorSerialKeywordCheck,
    ::testing::Values(
        sCheckRow{"module linearity mode: no linearity check", KeywordLinearity({}), KeywordTransfer({"ZEN_LINF?"}), {}},
        sCheckRow{"limits met exactly, seven segments",
                  KeywordLinearity({"ZEN_LINF=0", "LIN_SEGS=7", "LIN_COEFF[10]=105", "LIN_COEFF[11]=1.1",
                                    "LIN_COEFF[21]=-5", "LIN_COEFF[22]=5"}),
                  KeywordTransfer({"ZEN_LINF?", "LIN_SEGS?", "CAL_LIN_SEGS 9", "ZEN_LINF 2"}),
                  {"17 0 Linearity correction enabled"}},
        sCheckRow{"a slope above its limit",
                  KeywordLinearity({"ZEN_LINF=0", "LIN_COEFF[11]=1.1000001"}),
                  [] {
                      // The default linearity already sets nine segments, so the later "LIN_SEGS?"
                      // is followed directly by the mode and not by another "CAL_LIN_SEGS 9". Only
                      // the record for the default appears, not the one for the enabling.
                      tFrames frames = KeywordTransfer({"ZEN_LINF?"});
                      Append(frames, DefaultLinearityWrite());
                      Append(frames, KeywordTransfer({"LIN_SEGS?", "ZEN_LINF 2"}));
                      return frames;
                  }(),
                  {"17 0 Linearity correction set to default"}},
        sCheckRow{"additive flag differs from the accuracy text", KeywordLinearity({"ZEN_UNC_ADD=0"}),
                  KeywordTransfer({"ZEN_LINF?"}), {"17 0 Internal uncertainty does not match STRING1"}}));

TEST(PSensorSerialTransfer, TheLinearityCheckReportsEveryCoefficient)
{
    // Just under the lower slope limit of 0.9. The report prints six decimals, so value and limit
    // both read 0.900000 and only "Ok:0" shows the failure.
    cSerialSensorLine line(TransferModule("keyword", KeywordLinearity({"ZEN_LINF=0", "LIN_COEFF[12]=0.8999999"})));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    const std::vector<std::string> diagnostics = line.TakeDiagnostics();
    std::vector<std::string> reports;
    // rfind() with position 0 can match only at the start of the text, which makes it a prefix
    // test.
    for (const std::string& text : diagnostics)
        if (text.rfind("REASONABLE", 0) == 0)
            reports.push_back(text);
    // One report for each coefficient from 0 to 30: the check goes on after the failure at 12. It
    // is an ASSERT because the lines below index into the list.
    ASSERT_EQ(reports.size(), 31u);
    EXPECT_EQ(reports[10], "REASONABLE ch:0 Seg10 val:100.000000 min:-5.000000 max:105.000000 Ok:1");
    EXPECT_EQ(reports[12], "REASONABLE ch:0 Slp12 val:0.900000 min:0.900000 max:1.100000 Ok:0");
    EXPECT_EQ(reports[30], "REASONABLE ch:0 Icp30 val:0.000000 min:-5.000000 max:5.000000 Ok:1");
    // The default linearity replaced it, in the model too.
    EXPECT_DOUBLE_EQ(line.Sensor().GetLinearitySlope(1), 1.0);
    EXPECT_FALSE(line.Sensor().IsLinearityEnabled());
}

TEST(PSensorSerialTransfer, TheUncertaintyMismatchIsReportedOncePerItem)
{
    cSerialSensorLine line(TransferModule("keyword", {"ZEN_UNC_ADD=0"}));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    int mismatches = 0;
    // The comparison is a bool, so every matching text adds 1 to the count.
    for (const std::string& text : line.TakeDiagnostics())
        mismatches += text.rfind("Unc info doesn't match.", 0) == 0;
    EXPECT_EQ(mismatches, 1);
}

TEST(PSensorSerialTransfer, NoNumberPassesTheLinearityCheck)
{
    // ZEN_LINF is not set to 0 here, so the connect runs no linearity check of its own; the test
    // calls it directly.
    cSerialSensorLine line(TransferModule("keyword", KeywordLinearity({})));
    ASSERT_TRUE(line.Ok());
    cPSensorSerial& sensor = line.Sensor();
    ASSERT_TRUE(sensor.Connect());
    const cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_TRUE(sensor.CheckLinearityReasonable().withinLimits);
    // A slope's field holds no such number: the table refuses it, and the
    // check still finds the table within its limits.
    for (double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        // The refused value must leave the slope at its old 1.0. A NaN compares false with either
        // limit, so keeping it out of the table means the check never depends on such a
        // comparison.
        EXPECT_FALSE(sensor.SetLinearitySlope(4, odd)) << odd;
        EXPECT_FALSE(sensor.SetFactoryLinearitySlope(4, odd)) << odd;
        const cPSensorSerial::sLinearityCheck check = sensor.CheckLinearityReasonable();
        // The two results are separate: performed shows that a check took place at all, without
        // which withinLimits would prove little.
        EXPECT_TRUE(check.performed);
        EXPECT_TRUE(check.withinLimits) << odd;
    }
    // The linearity was read at the connect: the check asks nothing.
    EXPECT_EQ(line.WrittenSince(mark), 0u);
}

TEST(PSensorSerialTransfer, TheUnlockIsTheConfiguredSequence)
{
    cSerialSensorLine line(TransferModule("addressed"));
    ASSERT_TRUE(line.Ok());
    // The sequence is set through a free function and does not belong to this line, so the default
    // is put back further down.
    ASSERT_TRUE(SetUnlockSequence("@!"));
    // The module knows only its own sequence and stays silent: found, its
    // parameters are not read, and it stays locked.
    ASSERT_TRUE(line.Sensor().Connect());
    // Marked after the connect, so the single "@!" below comes from UnlockForSave() and not from
    // the attempt made while connecting.
    const cSerialSensorLine::sMark mark = line.Mark();
    EXPECT_FALSE(line.Sensor().UnlockForSave());
    EXPECT_EQ(line.FramesSince(mark), AddressedTransfer({"@!"}));
    ASSERT_TRUE(SetUnlockSequence(kDefaultUnlockSequence));
    // The same module unlocks without a new connect, so the earlier refusal was due to the
    // sequence alone.
    EXPECT_TRUE(line.Sensor().UnlockForSave());
}

TEST(PSensorSerialTransfer, AnAddressedModuleGetsNoKeywordCheck)
{
    cSerialSensorLine line(TransferModule("addressed"));
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(line.Sensor().Connect());
    const cSerialSensorLine::sMark mark = line.Mark();
    // The false answer comes without any traffic: the instrument decides from what it already
    // knows about the module and does not send keyword queries to one that speaks the addressed
    // protocol.
    EXPECT_FALSE(line.Sensor().CheckUncertaintyInfo());
    EXPECT_EQ(line.WrittenSince(mark), 0u);
}

} // namespace
