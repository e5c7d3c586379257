// Information, range, uncertainty, filter and unit queries, the computed
// channel's mode and the 15-second leak test, through the bus on sensor
// managers with simulated modules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/command.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

using namespace SensorCommands;

namespace {

// Modules of 0.5..10 bar reading 1 bar, 0.2 % of full scale, on the
// channels named; a module without linearity or certificate.
void StartChannels(cSensorBench& bench, std::initializer_list<int> channels)
{
    // The lower limit comes from "R-=5.0000000e-01" and the upper one from the 10.0, so the span
    // is 9.5 bar, not 10. Tests further down divide by that span and expect 0.2 % of the 10 bar
    // full scale, 0.02 bar, as uncertainty, so changing a figure here changes their expected
    // values.
    const cSensorBench::sModule module =
        cSensorBench::BarModule(10.0, 'A', "ZENTAR, DPM100, 600123, V3.10", {"R-=5.0000000e-01", "ACC=0.2%FS"});
    // An ASSERT in a helper leaves the helper but not the test that called it. Callers therefore
    // wrap this function in ASSERT_NO_FATAL_FAILURE, without which a test would go on with a bench
    // that never started.
    for (int channel : channels)
        ASSERT_TRUE(bench.AddModule(channel, module));
    // The modules have to be on the bench by now, since the managers take up their sensors during
    // the start.
    ASSERT_TRUE(bench.Start());
    BuildTexts();
}

// Dereferences the manager's current sensor unchecked, so it is for channels that have one. The
// computed channel has one too, although no module is added for it.
cPSensor& QuerySensor(cSensorBench& bench, int channel) { return *bench.Manager(channel).GetCurrentSensor(); }

double QueryValue(int id, const cMessage& message) { return Send(id, message).GetDouble(); }
double QueryValue(int id, int channel) { return QueryValue(id, Query(channel)); }
// The raw text keeps the line end of the reply, which is why the expected strings end in "\r\n".
std::string Text(int id, int channel, const std::string& param = "") { return Send(id, channel, param).GetRawText(); }

} // namespace

// Sends the function command through several channels and expects the result in one place, the
// computed channel's sensor and its stored byte. The cases share one bench and run in order, so a
// refused command is judged by what the case before it left behind.
TEST(SensorMgrQueries, ComputedModeLivesInTheComputedChannel)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelB, kChannelC}));
    // Mode, reply and text id describe the state after the command, also when the command itself
    // is refused.
    struct sCase {
        int channel;
        const char* param;
        bool ok;
        int mode;  // afterwards
        const char* reply;
        int textId;
    };
    // "C+B" is answered in the fixed order "B+C". The two refusals differ: "AB" is no function and
    // leaves mode 6 of the row before, while "A-B" names a channel without a module and takes the
    // mode from 9 to 0. Mode 0 has no name, so the query answers "?" with text id 150.
    const sCase cases[] = {
        {kChannelComputed, "C+B", true, 9, "B+C\r\n", 108},
        {kChannelComputed, "a-b", true, 0, "?\r\n", 150},
        {kChannelC, "C-B", true, 6, "C-B\r\n", 105},
        {kChannelComputed, "AB", false, 6, "C-B\r\n", 105},
        {kChannelA, "B+C", true, 9, "B+C\r\n", 108},
        {kChannelComputed, "A-B", false, 0, "?\r\n", 150},  // A absent: switched off
    };
    for (const sCase& c : cases) {
        const cResponse set = Send(CMD_DELTAF, c.channel, c.param);
        EXPECT_EQ(set.IsOk(), c.ok) << c.param;
        // The code 27 belongs to an accepted command, so a refused one is not held to it.
        if (c.ok) {
            EXPECT_EQ(set.GetDCode(), 27) << c.param;
        }
        EXPECT_EQ(QuerySensor(bench, kChannelComputed).GetComputedMode(), c.mode) << c.param;
        // The byte is looked up under the computed channel even when the command came in on A or
        // C, so a restart finds the mode where the computed channel reads it.
        EXPECT_EQ(StoredByte(SETTING_DELTA_FUNCTION, kChannelComputed), static_cast<unsigned>(c.mode))
            << c.param;
        // The query may arrive on any of these channels too and has to report the computed
        // channel's function, not something kept by B.
        for (int asked : {kChannelComputed, kChannelB}) {
            const cResponse query = Send(QRY_DELTAF, asked);
            EXPECT_EQ(query.GetRawText(), c.reply) << c.param;
            EXPECT_EQ(query.GetTextId(), c.textId) << c.param;
        }
    }
    // B and C keep their own sensors' modes.
    EXPECT_EQ(QuerySensor(bench, kChannelB).GetComputedMode(), 0);
}

// Runs the same start command before and after the option is set, on one started bench, so the
// option is the single difference between the refusal and the success.
TEST(SensorMgrQueries, LeakTestNeedsItsOption)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelA}));
    EXPECT_FALSE(Send(CMD_LEAK_TEST_MIN15S_START, kChannelA).IsOk());
    // A refused start must not leave the test marked as running.
    EXPECT_EQ(Text(QRY_LEAK_TEST_MIN15S_IN_PROCESS, kChannelA), "NO\r\n");
    // Set while the managers are already running: the command has to look the option up when it
    // arrives, not remember it from the start.
    cOption::GetInstance()->Set(OPTION_RATE_MIN15S);
    EXPECT_TRUE(Send(CMD_LEAK_TEST_MIN15S_START, kChannelA).IsOk());
    EXPECT_EQ(Text(QRY_LEAK_TEST_MIN15S_IN_PROCESS, kChannelA), "YES\r\n");
    // No further reading is fed between the start and this query, so the test is in process but
    // cannot be complete.
    EXPECT_EQ(Text(QRY_LEAK_TEST_MIN15S_COMPLETE, kChannelA), "NO\r\n");
}

// Asks for the plain facts of a freshly started absolute module first, then switches the sensor to
// gauge emulation, and last sets an option that takes channels away. The order matters, because
// the table of replies holds for the untouched module.
TEST(SensorMgrQueries, SensorInformation)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelA}));
    // The serial number is the third field of the identification text. The two "present" answers
    // are "NO" because the bench module brings neither a certificate nor a barometric reference.
    const std::pair<int, const char*> rows[] = {
        {QRY_XDID, "ZENTAR, DPM100, 600123, V3.10\r\n"},
        {QRY_SPECIFIC_XDID, "ZENTAR, DPM100, 600123, V3.10\r\n"},
        {QRY_XDSN, "600123\r\n"},
        {QRY_RANGE, "RANGE HOLD...\r\n"},
        {QRY_RANGE_CHANGE, "NO\r\n"},
        {QRY_RANGE_COUNT, "1\r\n"},
        {QRY_ACTIVE, "1\r\n"},
        {QRY_ABSOLUTE, "YES\r\n"},
        {QRY_GAUGE, "NO\r\n"},
        {QRY_MTYPE, "ABSOLUTE\r\n"},
        {QRY_BARO_PRESENT, "NO\r\n"},
        {QRY_CERTIFICATE_PRESENT, "NO\r\n"},
        {QRY_CAL_INTERVAL, "365\r\n"},
        {QRY_DOC, "07/15/2024\r\n"},
    };
    for (const auto& [id, reply] : rows)
        EXPECT_EQ(Text(id, kChannelA), reply) << cCommand::GetName(id);
    // C got no module in this test, and its manager still answers, with a count of zero instead of
    // a refusal.
    EXPECT_EQ(Text(QRY_RANGE_COUNT, kChannelC), "0\r\n");
    // There is a usable pressure even though QRY_BARO_PRESENT just said "NO": the standard
    // atmosphere in bar.
    EXPECT_DOUBLE_EQ(QueryValue(QRY_BARO_PRESS, kChannelA), 1.01325);

    // Gauge emulation: "GAUGE EMULATION", and the peaks follow the reading.
    cPSensor& sensor = QuerySensor(bench, kChannelA);
    // Set on the sensor itself, not by a command, so the queries below must read the type from the
    // sensor each time.
    ASSERT_TRUE(sensor.SetMeasureTypeMode(4));
    EXPECT_EQ(Text(QRY_MTYPE, kChannelA), "GAUGE EMULATION\r\n");
    EXPECT_EQ(Text(QRY_GAUGE, kChannelA), "YES\r\n");
    // Both peaks restart from the present reading. Without the reset they could still hold values
    // from before the change of measure type.
    ASSERT_TRUE(Send(CMD_PEAKRESET, kChannelA).IsOk());
    // Maximum and minimum are compared with the same number, since no new reading has come in
    // since the reset.
    EXPECT_NEAR(QueryValue(QRY_PEAKMAX, kChannelA), sensor.GetBaseReading(), 1e-8);
    EXPECT_NEAR(QueryValue(QRY_PEAKMIN, kChannelA), sensor.GetBaseReading(), 1e-8);

    // With "PSONLY" B and the computed channel are absent.
    cOption::GetInstance()->Set(OPTION_PSONLY);
    // The option was set after the start, so presence is worked out when asked. A stays present as
    // the counterpart to the two absent channels.
    EXPECT_EQ(Text(QRY_PRESENT, kChannelA), "YES\r\n");
    EXPECT_EQ(Text(QRY_PRESENT, kChannelB), "NO\r\n");
    EXPECT_EQ(Text(QRY_PRESENT, kChannelComputed), "NO\r\n");
}

// Compares the native range queries, which keep the module's own measure type, with the plain
// ones, which follow the emulated type, each in several units. The sensor is set up once and the
// cases change nothing, so their order is free.
TEST(SensorMgrQueries, RangesInTheUnitsAndMeasureTypeAsked)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelA}));
    cPSensor& sensor = QuerySensor(bench, kChannelA);
    // The expected values below are built from 0.5 and 10, so a module with another range should
    // stop the test here and not show up as a row of wrong conversions.
    ASSERT_DOUBLE_EQ(sensor.GetRangeMin(), 0.5);
    ASSERT_DOUBLE_EQ(sensor.GetRangeMax(), 10.0);
    // Makes UNIT_DISPLAY0 mean psi: the case asking for it expects 10 bar as 10 x 14.503774 =
    // 145.03774.
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));
    // Altitude falls as pressure rises, so the value at 0.5 bar is the larger of the two. Hence
    // the maximum query in feet is compared with feetAtMin.
    const double feetAtMin = ConvertUnits(kChannelA, UNIT_BAR, UNIT_FEET, 0.5);
    const double feetAtMax = ConvertUnits(kChannelA, UNIT_BAR, UNIT_FEET, 10.0);
    const double atmosphere = sensor.GetStandardAtmosphere();
    // From here on the plain and the native queries disagree for pressures. The conversions above
    // are taken beforehand, as the reference for the altitude cases.
    ASSERT_TRUE(sensor.SetMeasureTypeMode(4));
    struct sCase {
        int id;
        int from;
        int to;
        double reply;
    };
    // The span is unaffected by the emulation, because the atmosphere is taken from both ends and
    // cancels: 10 - 0.5 = 9.5. The altitude of QRY_RANGEMAX equals the native one for the reason
    // given inside the table.
    const sCase cases[] = {
        // The highest altitude belongs to the lowest pressure.
        {QRY_RANGEMAX_NATIVE_PTYPE, UNIT_BASE, UNIT_FEET, feetAtMin},
        {QRY_RANGEMIN_NATIVE_PTYPE, UNIT_BASE, UNIT_FEET, feetAtMax},
        {QRY_RANGEMAX_NATIVE_PTYPE, UNIT_BASE, UNIT_DISPLAY0, 10.0 * 14.503774},
        {QRY_RANGEMAX_NATIVE_PTYPE, kUnitsNoConversion, kUnitsNoConversion, 10.0},
        // Gauge emulation subtracts the standard atmosphere from pressures only.
        {QRY_RANGEMAX, kUnitsNoConversion, kUnitsNoConversion, 10.0 - atmosphere},
        {QRY_RANGEMIN, UNIT_BASE, UNIT_BAR, 0.5 - atmosphere},
        {QRY_RANGEMAX, UNIT_BASE, UNIT_FEET, feetAtMin},
        {QRY_RANGESPAN, kUnitsNoConversion, kUnitsNoConversion, 9.5},
    };
    // The tolerance is relative, since the replies run from below one to many thousands. It needs
    // the absolute value: the lower limit under gauge emulation is about 0.5 - 1.01 bar, and a
    // negative tolerance would make the comparison fail whatever the reply.
    for (const sCase& c : cases)
        EXPECT_NEAR(QueryValue(c.id, Query(kChannelA, c.from, c.to)), c.reply, 1e-6 * std::abs(c.reply))
            << cCommand::GetName(c.id) << " " << c.to;
}

// Starts from the accuracy of a single module and adds one influence after another: the second
// channel, the unit, the measure type and the barometric reference. Later steps rely on the unit
// and type set by earlier ones.
TEST(SensorMgrQueries, UncertaintyOfTheReadingAndOfTheComputedChannel)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelA, kChannelB}));
    cPSensor& sensor = QuerySensor(bench, kChannelA);
    // Both values are read before any unit or type is changed, and serve as the reference in bar
    // for everything below.
    const double uA = QueryValue(QRY_UNCERTAINTY, kChannelA);
    const double uB = QueryValue(QRY_UNCERTAINTY, kChannelB);
    EXPECT_NEAR(uA, 0.02, 1e-12);  // 0.2 % of the 10 bar full scale

    // The computed channel adds A and B, whatever it computes; asked in psi
    // the sum is converted once.
    for (int mode : {0, 2, 7}) {
        // The modes 0, 2 and 7 include the switched-off one, and the sum stays 0.02 + 0.02 = 0.04
        // bar. In psi that is 0.04 x 14.503774 = 0.58015; a second conversion would multiply by
        // the factor again.
        QuerySensor(bench, kChannelComputed).SetComputedMode(mode);
        EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, kChannelComputed), uA + uB, 1e-12) << mode;
        EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, Query(kChannelComputed, UNIT_BASE, UNIT_PSI)), (uA + uB) * 14.503774,
                    1e-6)
            << mode;
    }

    // In percent of range it is the share of the span.
    EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, Query(kChannelA, UNIT_BASE, UNIT_PERCENT_RANGE)), 100.0 * uA / 9.5, 1e-9);
    // With percent of range as the display unit, UNIT_DISPLAY0 must lead to the same figure as
    // naming the unit: 100 x 0.02 / 9.5 = 0.2105.
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PERCENT_RANGE));
    EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, Query(kChannelA, UNIT_BASE, UNIT_DISPLAY0)), 100.0 * uA / 9.5, 1e-9);

    // Emulated measure types add the barometric reference's part, once it is valid.
    ASSERT_TRUE(sensor.SetMeasureTypeMode(3));
    // The emulated type alone changes nothing, because the barometer has not been declared valid
    // yet.
    EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, kChannelA), uA, 1e-12);
    bench.Manager(kChannelA).SetBarometerValid(true);
    // One ten-thousandth of the standard atmosphere in bar, the reference's part in this mode.
    const double b = 1.01325e-4;
    // Independent parts add as the root of the sum of squares. Here that raises 0.02 by about
    // 2.6e-7, well above the tolerance of 1e-9, so a forgotten reference would be noticed.
    EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, kChannelA), std::sqrt(uA * uA + b * b), 1e-9);
    ASSERT_TRUE(sensor.SetMeasureTypeMode(4));
    EXPECT_NEAR(QueryValue(QRY_UNCERTAINTY, kChannelA),
                std::sqrt(uA * uA + 5.773502691896259e-06 * 5.773502691896259e-06 + (b / 365) * (b / 365)), 1e-9);

    // The record, the accuracy word in single precision, the tolerance.
    EXPECT_EQ(Text(QRY_UNCERTAINTY_INFO_FSERROR, kChannelA), "0.2\r\n");
    EXPECT_EQ(Text(QRY_ACCURACYST, kChannelA), "0.2%FS\r\n");
    // Replaces the accuracy from the module's record for the next query.
    ASSERT_TRUE(Send(CMD_MSACC, kChannelA, "0.05").IsOk());
    // 0.05 has no exact binary form. The nearest single-precision value prints as 0.0500000007, so
    // the trailing 7 shows that the number went through a float.
    EXPECT_EQ(Send(QRY_ACCURACY, Query(kChannelA)).GetRawText(), "+5.00000007E-02\r\n");
    // std::to_string rounds to six decimals, so the text can differ from the reading by up to
    // 5e-7. The tolerance has to cover that.
    const std::string reading = std::to_string(sensor.GetReading());
    EXPECT_EQ(Text(QRY_IN_TOLERANCE, kChannelA, reading), "YES\r\n");
    EXPECT_EQ(Text(QRY_IN_TOLERANCE, kChannelA, std::to_string(sensor.GetReading() + 1.0)), "NO\r\n");
}

TEST(SensorMgrQueries, FilterAndUnitQueries)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelA}));
    cPSensor& sensor = QuerySensor(bench, kChannelA);

    // The preset the pressure reading filter matches (a 9.5 bar span: the L table).
    struct sPreset {
        // Given to the sensor directly, so the query must find the preset that belongs to it.
        double percent;
        const char* reply;
        // The id of the reply's text, 150 for "?".
        int number;
    };
    // 99.98 still counts as "High" although the preset itself is 99, so the match is not exact.
    // 99.995 is too far off for any preset and gets "?".
    const sPreset presets[] = {
        {0.0, "Off\r\n", 220},   {90.0, "Low\r\n", 442},   {95.0, "Normal\r\n", 443},
        {99.0, "High\r\n", 444}, {99.98, "High\r\n", 444}, {99.995, "?\r\n", 150},
    };
    for (const sPreset& p : presets) {
        ASSERT_TRUE(sensor.SetFilterPercent(0, 0, p.percent));
        const cResponse preset = Send(QRY_FIXFILT, kChannelA);
        EXPECT_EQ(preset.GetRawText(), p.reply) << p.percent;
        EXPECT_EQ(preset.GetNumber(), p.number) << p.percent;
    }

    // Types of the present category's filters.
    ASSERT_TRUE(sensor.SetFilterLength(1, 0, 64));
    // The length was set for filter group 1, which the QRY_RFILTER queries report. QRY_FILTERTYPE
    // reports group 0, still exponential from the percentages above, so the two must not be mixed
    // up.
    EXPECT_EQ(Text(QRY_RFILTERTYPE, kChannelA), "BOXCAR\r\n");
    EXPECT_EQ(Text(QRY_RFILTERLEN, kChannelA), "64\r\n");
    EXPECT_EQ(Text(QRY_FILTERTYPE, kChannelA), "EXPONENTIAL\r\n");
    // Giving a cutoff frequency, where a percentage was given before, is what turns this filter
    // into a Butterworth one.
    ASSERT_TRUE(sensor.SetFilterCutoff(0, 0, 2.0));
    EXPECT_EQ(Text(QRY_FILTERTYPE, kChannelA), "BUTTERWORTH\r\n");
    EXPECT_DOUBLE_EQ(QueryValue(QRY_FILTERFREQ, kChannelA), 2.0);

    // True airspeed, with the text id of "On" or "Off".
    for (bool on : {true, false}) {
        ASSERT_TRUE(SetTrueAirspeedMode(on));
        const cResponse tas = Send(QRY_TAS_EN, kChannelA);
        EXPECT_EQ(tas.GetRawText(), on ? "YES\r\n" : "NO\r\n");
        // The reply carries two different answers: "YES" or "NO" as raw text, but the id of "On"
        // or "Off" as its number.
        EXPECT_EQ(tas.GetNumber(), on ? 219 : 220);
    }
    // The temperature is handed over in kelvin and reported in Celsius: 253.15 - 273.15 = -20.
    ASSERT_TRUE(SetTasTemperature(253.15));
    EXPECT_NEAR(QueryValue(QRY_TAS_TEMP, kChannelA), -20.0, 1e-4);

    // User units: the scale always with six decimals.
    ASSERT_TRUE(SetUserUnitScale(1, 2.5));
    cMessage scale = Query(kChannelA);
    // Two decimals are requested on purpose; the reply must ignore this and still give six.
    scale.SetNumericFormat(FORMAT_FIXED_2);
    EXPECT_EQ(Send(QRY_USER1S, scale).GetRawText(), "2.500000\r\n");
    // Neither name nor base of a user unit was set in this test, so these are the values they
    // start with.
    EXPECT_EQ(Text(QRY_USER2N, kChannelA), "UserUnit2\r\n");
    EXPECT_EQ(Text(QRY_USER1B, kChannelA), std::string(GetUnitName(UNIT_PSI)) + "\r\n");

    // Unit names as the tables give them; the unit table queries say nothing.
    ASSERT_TRUE(SetUnit(kChannelA, 0, 7));
    EXPECT_EQ(Text(QRY_UNITS, kChannelA), std::string(GetUnitName(7)) + "\r\n");
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_FAHRENHEIT));
    // The number of the reply is the unit code itself, not the id of a text.
    EXPECT_EQ(Send(QRY_TEMPERATURE_UNITS, kChannelA).GetNumber(), static_cast<int>(UNIT_FAHRENHEIT));
    for (int id : {QRY_UTABLE, QRY_WUTABLE}) {
        const cResponse table = Send(id, kChannelA);
        // The query succeeds with an empty line, so a caller can tell it from a refused command.
        EXPECT_TRUE(table.IsOk());
        EXPECT_EQ(table.GetRawText(), "\r\n");
    }

    // Rate decimals of an altitude display: one more with "HRRATE".
    ASSERT_TRUE(SetUnitCategory(kChannelA, 0, 1));
    // Read before the option is set, as the base for the comparison below.
    const std::string altitude = Text(QRY_ALT_RDECPT, kChannelA);
    EXPECT_EQ(Text(QRY_RDECPT, kChannelA), altitude);
    cOption::GetInstance()->Set(OPTION_HRRATE);
    // Compared as numbers, because the expectation is a difference of one decimal and not a fixed
    // count.
    EXPECT_EQ(std::stoi(Text(QRY_RDECPT, kChannelA)), std::stoi(altitude) + 1);
}

// Asks the same question for the three display categories twice, with one reading in between. The
// type changes when that reading is processed and not when the filter length is set, so a query
// sent too early gives the old answer.
TEST(SensorMgrQueries, RateFiltersAnswerBoxcarUntilTheNextReadingMakesPressureAndAltitudeOnesButterworth)
{
    cSensorBench bench;
    ASSERT_NO_FATAL_FAILURE(StartChannels(bench, {kChannelA}));
    cPSensor& sensor = QuerySensor(bench, kChannelA);
    sensor.SetAltitudeEnabled(true);
    sensor.SetAirspeedEnabled(true);
    // What a preset leaves: every rate filter a boxcar.
    for (unsigned group : {1u, 2u})
        for (unsigned category = 0; category < 3; ++category)
            ASSERT_TRUE(sensor.SetFilterLength(group, category, 16));
    // By display category: pressure, altitude, airspeed.
    const char* const afterReading[] = {"BUTTERWORTH\r\n", "BUTTERWORTH\r\n", "BOXCAR\r\n"};
    // First pass: the sensor has seen no reading since the lengths were set, so the boxcar is
    // still what it reports everywhere.
    for (int category = 0; category < 3; ++category) {
        // The query has no category of its own and answers for the one on display, so the category
        // is switched before each question.
        ASSERT_TRUE(sensor.SetDisplayCategory(category));
        EXPECT_EQ(Text(QRY_RFILTERTYPE, kChannelA), "BOXCAR\r\n") << category;
    }
    // The step under test. Without it the second pass would repeat the answers of the first.
    ASSERT_TRUE(bench.NextReading(kChannelA));
    for (int category = 0; category < 3; ++category) {
        ASSERT_TRUE(sensor.SetDisplayCategory(category));
        // Airspeed stays a boxcar, so the change is tied to the category and not applied to every
        // rate filter.
        EXPECT_EQ(Text(QRY_RFILTERTYPE, kChannelA), afterReading[category]) << category;
    }
}
