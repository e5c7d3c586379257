// The module's calibration record through the sensor manager on a
// simulated module: factory zero and span, certificate, calibration date
// and interval, each written to the module and saved there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "support/language-hook.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "support/serial-sensor-line.h"
#include "utility/channels.h"

using namespace SensorCommands;

namespace {

using tFrames = std::vector<std::string>;

// A module of series 4 that keeps a certificate (from version 5), and one
// that does not.
const char* const kWithCertificate = "ZENTAR, TESTMOD, 620123, V5.02";
// Same type and serial field as the one above, so the version alone decides whether a certificate
// is kept.
const char* const kWithoutCertificate = "ZENTAR, TESTMOD, 620123, V4.00";

// Wraps each command with AddressedFrame, keeping the order. Since() is compared with the whole
// list, so an extra, missing or swapped frame fails the test.
tFrames AddressedRecord(std::initializer_list<std::string> commands)
{
    tFrames frames;
    for (const std::string& command : commands)
        frames.push_back(AddressedFrame(command));
    return frames;
}

} // namespace

// A date command: the text, the date the sensor keeps (empty: refused).
struct sDate {
    // Becomes the end of the gtest name, so it must be unique in the suite and hold just letters,
    // digits and underscores.
    const char* label;
    int id;
    const char* text;
    // Month, day and year in two digits each, whatever order the text came in: "24.12.2025" and
    // "2025-24-12" both give 122425.
    const char* kept;
    // Field order put into the language record: 0 month first, 1 day first, 2 year-month-day, 3
    // year-day-month.
    int order;
    char separator;
};

// gtest prints a failing parameter through this operator; without it the struct would show as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const sDate& c) { return out << c.label; }

class SensorMgrCalibrationDate : public ::testing::TestWithParam<sDate> {};

TEST_P(SensorMgrCalibrationDate, IsWrittenToTheModuleAndSaved)
{
    const sDate& c = GetParam();
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(10.0, 'A', kWithCertificate)));
    ASSERT_TRUE(bench.Start());
    // A changed copy of the language record is put back before the command is sent. Each case sets
    // both order and separator, so none relies on what an earlier case left there.
    cLanguageInfo record = cLanguage::GetLanguageInfo(LANGUAGE_ENGLISH_US);
    record.dateOrder = c.order;
    record.dateSeparator = static_cast<uint16_t>(c.separator);
    cLanguageTestHook::PutRecord(LANGUAGE_ENGLISH_US, record);
    const cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    // Kept as a string of its own, to compare with after a refused text.
    const std::string before = sensor->GetDateOfCalibration();
    // Created after the start, so the start's own traffic stays out of the expected frames.
    cModuleFrames frames(bench, kChannelA);

    const cResponse response = Send(c.id, kChannelA, c.text);
    // An empty kept date marks a refusal, and this one flag picks the expected answer, date,
    // frames and code below.
    const bool taken = c.kept[0] != '\0';
    EXPECT_EQ(response.IsOk(), taken);
    EXPECT_EQ(sensor->GetDateOfCalibration(), taken ? std::string(c.kept) : before);
    // A date taken is two frames, the write and then its SAVE: "12/31/2024" gives "DC 123124",
    // "SAVE". A refused one must send nothing at all.
    EXPECT_EQ(frames.Since(), taken ? AddressedRecord({std::string("DC ") + c.kept, "SAVE"}) : tFrames{});
    EXPECT_EQ(response.GetDCode(), taken ? 24 : 0);
}

// The module's year has two digits, so the years at the edges are 1975 (75) and 2074 (74); 2075
// would come back as 1975 and is refused. A month or day out of range is not refused but becomes
// 1: 13/45/2024 is kept as 010124.
INSTANTIATE_TEST_SUITE_P(
    Texts, SensorMgrCalibrationDate,
    ::testing::Values(sDate{"us", CMD_DOC, "12/31/2024", "123124", 0, '/'},
                      sDate{"out_of_range_fields", CMD_DOC, "13/45/2024", "010124", 0, '/'},
                      sDate{"two_digit_year", CMD_DOC, "7/4/99", "070499", 0, '/'},
                      sDate{"year_of_the_1900s", CMD_DOC, "7/4/1999", "070499", 0, '/'},
                      sDate{"first_year", CMD_DOC, "7/4/1975", "070475", 0, '/'},
                      sDate{"last_year", CMD_DOC, "7/4/2074", "070474", 0, '/'},
                      // A year two digits would read back as another.
                      sDate{"year_after_the_last", CMD_DOC, "7/4/2075", "", 0, '/'},
                      sDate{"year_before_the_first", CMD_DOC, "7/4/1950", "", 0, '/'},
                      sDate{"year_beyond_9999", CMD_DOC, "1/2/12345", "", 0, '/'},
                      sDate{"locale_year_before_the_first", CMD_LOCALE_DOC, "24.12.1900", "", 1, '.'},
                      sDate{"locale_negative_year", CMD_LOCALE_DOC, "24.12.-5", "", 1, '.'},
                      sDate{"slash_first", CMD_DOC, "/5/2024", "", 0, '/'},
                      sDate{"one_slash", CMD_DOC, "5/2024", "", 0, '/'},
                      sDate{"dashes", CMD_DOC, "7-4-1999", "", 0, '/'},
                      sDate{"day_month_year", CMD_LOCALE_DOC, "24.12.2025", "122425", 1, '.'},
                      sDate{"year_month_day", CMD_LOCALE_DOC, "2025-12-24", "122425", 2, '-'},
                      sDate{"year_day_month", CMD_LOCALE_DOC, "2025-24-12", "122425", 3, '-'},
                      // Three whole numbers and nothing else, as on the host's line.
                      sDate{"missing_fields", CMD_LOCALE_DOC, "2025", "", 2, '-'},
                      sDate{"one_field_missing", CMD_LOCALE_DOC, "24.12", "", 1, '.'},
                      sDate{"letters_after_the_year", CMD_LOCALE_DOC, "24.12.2025x", "", 1, '.'},
                      sDate{"letters_after_the_day", CMD_LOCALE_DOC, "24x.12.2025", "", 1, '.'},
                      sDate{"a_fourth_field", CMD_LOCALE_DOC, "2025-12-24-1", "", 2, '-'},
                      sDate{"a_fraction", CMD_LOCALE_DOC, "24.5.12.2025", "", 1, '.'},
                      sDate{"the_host_separator_in_a_locale_date", CMD_LOCALE_DOC, "12/24/2025", "", 1, '.'}),
    [](const ::testing::TestParamInfo<sDate>& info) { return info.param.label; });

TEST(SensorMgrCalibrationRecord, FactorySpanAndZero)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(10.0, 'A', kWithCertificate)));
    ASSERT_TRUE(bench.Start());
    const cPSensor* sensor = bench.Manager(kChannelA).GetCurrentSensor();
    cModuleFrames frames(bench, kChannelA);

    // A span needs a reading: at 1e-6 bar nothing changes and nothing goes out.
    ASSERT_TRUE(SetReading(bench, kChannelA, 0.000001));
    // Setting the reading can itself cause module traffic; the mark leaves that out of the check.
    frames.Mark();
    EXPECT_FALSE(Send(CMD_MSPAN, kChannelA, "5").IsOk());
    EXPECT_TRUE(frames.Since().empty());
    EXPECT_DOUBLE_EQ(sensor->GetFactorySpan(), 1.0);

    ASSERT_TRUE(SetReading(bench, kChannelA, 5.0));
    frames.Mark();
    // The new span is target over reading, 5.025 / 5.0 = 1.005. The "?" below puts it back to 1.
    ASSERT_TRUE(Send(CMD_MSPAN, kChannelA, "5.025").IsOk());
    EXPECT_DOUBLE_EQ(sensor->GetFactorySpan(), 1.005);
    ASSERT_TRUE(Send(CMD_MSPAN, kChannelA, "?").IsOk());
    // Each of the two commands saves on its own, so SAVE follows each SI rather than closing the
    // pair.
    EXPECT_EQ(frames.Since(), AddressedRecord({"SI 1.0050000e+00", "SAVE", "SI 1.0000000e+00", "SAVE"}));

    frames.Mark();
    ASSERT_TRUE(Send(CMD_MZERO, kChannelA, "5.01").IsOk());
    // The zero is target less reading, 5.01 - 5.0 = 0.01, with a tolerance because that difference
    // is not exact in binary.
    EXPECT_NEAR(sensor->GetFactoryZero(), 0.01, 1e-12);
    // The commands ending in A take the value itself, not a target: 0.002 replaces the zero of
    // 0.01 whatever the reading is.
    ASSERT_TRUE(Send(CMD_MZEROA, kChannelA, "0.002").IsOk());
    ASSERT_TRUE(Send(CMD_MSPANA, kChannelA, "0.998").IsOk());
    EXPECT_EQ(frames.Since(),
              AddressedRecord({"ZI 1.0000000e-02", "SAVE", "ZI 2.0000000e-03", "SAVE", "SI 9.9800000e-01", "SAVE"}));
}

TEST(SensorMgrCalibrationRecord, ACertificateNeedsAModuleThatKeepsOne)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(10.0, 'A', kWithCertificate)));
    ASSERT_TRUE(bench.AddModule(kChannelB, cSensorBench::BarModule(10.0, 'A', kWithoutCertificate)));
    ASSERT_TRUE(bench.Start());
    // Empties the records left by the start, so the list at the end holds just what this test
    // caused.
    TakeErrors();
    cModuleFrames frames(bench, kChannelA);

    const cResponse written = Send(CMD_CERTIFICATE, kChannelA, "CAL-2024-0001-ABCDEF");
    EXPECT_TRUE(written.IsOk());
    EXPECT_EQ(written.GetDCode(), 24);
    // The 20 characters sent are cut to the first 16, and the cut text is also what goes out in
    // the DKD frame.
    EXPECT_STREQ(bench.Manager(kChannelA).GetCurrentSensor()->GetCertificate(), "CAL-2024-0001-AB");
    // A text a module frame cannot carry is refused and never sent.
    for (const char* text : {"CERT\r1", "CERT\n", "A#B", "TAB\tX"})
        EXPECT_FALSE(Send(CMD_CERTIFICATE, kChannelA, text).IsOk());
    // No mark was set since the first write, so this one pair also proves that the four refused
    // texts sent nothing.
    EXPECT_EQ(frames.Since(), AddressedRecord({"DKD CAL-2024-0001-AB", "SAVE"}));
    EXPECT_STREQ(bench.Manager(kChannelA).GetCurrentSensor()->GetCertificate(), "CAL-2024-0001-AB");

    // The command is answered ok even though this module keeps no certificate; the error record is
    // what tells of it.
    EXPECT_TRUE(Send(CMD_CERTIFICATE, kChannelB, "CAL-1").IsOk());
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"15 1 Sensor does not supply certificate"}));
}

TEST(SensorMgrCalibrationRecord, TheIntervalGoesOutWithTheUserCalibration)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(10.0, 'A', kWithCertificate)));
    ASSERT_TRUE(bench.Start());
    cModuleFrames frames(bench, kChannelA);
    ASSERT_TRUE(Send(CMD_CAL_INTERVAL, kChannelA, "180").IsOk());
    EXPECT_EQ(bench.Manager(kChannelA).GetCurrentSensor()->GetCalibrationInterval(), 180);
    const tFrames sent = frames.Since();
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(sent.empty());
    // Just the last frame is pinned: whatever calibration values go out, the save has to come
    // after them.
    EXPECT_EQ(sent.back(), AddressedFrame("SAVE"));
}

TEST(SensorMgrCalibrationRecord, TheComputedOnePointOffsetIsCleared)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.Start());
    cPSensor* computed = bench.Manager(kChannelComputed).GetCurrentSensor();
    ASSERT_TRUE(Send(CMD_ONEPT, kChannelComputed, "0.5").IsOk());
    // Shows the offset was really set; otherwise the zero expected after the clear would prove
    // nothing.
    ASSERT_NE(computed->GetComputedOnePoint(), 0.0);
    ASSERT_TRUE(Send(CMD_ONEPTCLR, kChannelComputed).IsOk());
    EXPECT_EQ(computed->GetComputedOnePoint(), 0.0);
}
