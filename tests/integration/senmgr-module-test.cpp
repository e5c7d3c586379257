// Channel state, linearity and module-maintenance commands through the bus
// on sensor managers with simulated modules: channel A an addressed module
// without module linearity, B a keyword module (temperature, linearity),
// C a keyword module on the hot-plug line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "communications/comm.h"
#include "communications/protocol.h"
#include "hosted-board/serial-line.h"
#include "language/language.h"
#include "support/language-hook.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "support/wait.h"
#include "utility/channels.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

using namespace SensorCommands;

namespace {

// Googletest builds a new fixture object for each test, so a test starts with its own bench and
// may overwrite module parameters freely. Within one test the state does carry over: commands sent
// earlier decide what later queries answer.
class SensorMgrModules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty description gives the bench's default module. The tests below rely on what it
        // brings: model "DPM100", 24 coefficients, no temperature and no module linearity.
        ASSERT_TRUE(m_bench.AddModule(kChannelA, {}));
        ASSERT_TRUE(m_bench.AddModule(kChannelB, {"keyword", 57600, {"PRESS=14.50377,0.00000,0.00100,20.00,0"}}));
        // At the line's first speed: found by the first try of the scan.
        ASSERT_TRUE(m_bench.AddModule(kChannelC, {"keyword", 9600, {}}));
        // The modules must be on their lines before the managers start, because the start is what
        // searches for them. A failed ASSERT here ends SetUp, and googletest then skips the test
        // body.
        ASSERT_TRUE(m_bench.Start());
        BuildTexts();
    }

    // Asks the manager anew at each call and dereferences the result unchecked, so the channel
    // must have a current sensor.
    cPSensor& Sensor(int channel) { return *m_bench.Manager(channel).GetCurrentSensor(); }

    // Sends a command whose message index picks a table entry. The plain Send with a channel and a
    // parameter has no place for that index, so the message is built here, with the full number
    // format for exact comparisons.
    static cResponse RunAt(int id, int channel, int index, const std::string& param = "")
    {
        cMessage message = Message(channel, param);
        message.SetIndex(index);
        message.SetNumericFormat(FORMAT_FULL);
        return SensorCommands::Send(id, message);
    }

    cSensorBench m_bench;
};

} // namespace

// Head height 2 is set first so that the replayed defaults have something to undo: the height must
// be back at 0.0 afterwards.
TEST_F(SensorMgrModules, ChannelStateAndTemperature)
{
    // The defaults replayed with the module present: a lone line end.
    ASSERT_TRUE(Send(CMD_HEADHEIGHT, kChannelA, "2").IsOk());
    const cResponse defaults = Send(CMD_XDEFAULT, kChannelA);
    EXPECT_TRUE(defaults.IsOk());
    EXPECT_EQ(defaults.GetDCode(), 2);
    EXPECT_EQ(defaults.GetRawText(), "\r\n");
    EXPECT_EQ(Sensor(kChannelA).GetHeadCorrection().GetHeight(), 0.0);
    for (int id : {CMD_ACTIVE, CMD_RANGE, CMD_PEAKRESET})
        EXPECT_TRUE(Send(id, kChannelA).IsOk()) << cCommand::GetName(id);

    // The fixture gives the computed and barometric channels no module of their own, and they
    // answer "NO" just as A does.
    const std::pair<int, const char*> hasTemperature[] = {
        {kChannelA, "NO\r\n"}, {kChannelB, "YES\r\n"}, {kChannelComputed, "NO\r\n"}, {kChannelBarometric, "NO\r\n"}};
    for (const auto& [channel, reply] : hasTemperature)
        EXPECT_EQ(Send(QRY_HAS_TEMPERATURE, channel).GetRawText(), reply) << channel;

    // The keyword module reports 20 °C with its readings.
    ASSERT_TRUE(WaitUntil([&] {
        // The predicate drives the manager itself: the temperature reaches the sensor through
        // these updates, so waiting without them would not be enough.
        m_bench.Manager(kChannelB).Update();
        return Sensor(kChannelB).GetTemperature() == 20.0;
    }));
    // The temperature query answers in the unit of display 0. 20 °C becomes 20 * 1.8 + 32 = 68.0
    // °F, and switching back gives 20.0 again.
    ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_FAHRENHEIT));
    EXPECT_EQ(Send(QRY_TEMPERATURE, kChannelB).GetRawText(), "68.0\r\n");
    ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_CELSIUS));
    EXPECT_EQ(Send(QRY_TEMPERATURE, kChannelB).GetRawText(), "20.0\r\n");
}

// The accepted limits follow from the table's shape: 11 breakpoints (indexes 0 to 10) enclose 10
// segments, each with one slope and one intercept (indexes 0 to 9).
TEST_F(SensorMgrModules, LinearityTablesTakeTheirIndexesAndCounts)
{
    struct sCase {
        int id;
        int index;
        const char* param;
        bool ok;
    };
    // The rows run in order on one channel, and the queries below read what the accepted ones
    // left: a count of 11, slope 1.25 at index 9 and breakpoint 0.5 at index 10. Counts 2 and 12
    // lie just outside the accepted 3 to 11, and index 10 is too high for a slope but is the last
    // breakpoint.
    const sCase cases[] = {
        {CMD_LINEARITY_POINTS, 0, "2", false},      {CMD_LINEARITY_POINTS, 0, "12", false},
        {CMD_LINEARITY_POINTS, 0, "3", true},       {CMD_LINEARITY_POINTS, 0, "11", true},
        {CMD_LINEARITY_SLOPE, 10, "1.0", false},    {CMD_LINEARITY_SLOPE, 9, "1.25", true},
        {CMD_LINEARITY_SEGMENT, 10, "0.5", true},   {CMD_LINEARITY_SEGMENT, 11, "0.5", false},
        {CMD_LINEARITY_INTERCEPT, 9, "0.01", true}, {CMD_FACTORY_LINEARITY_SLOPE, 10, "1.0", false},
        {CMD_FACTORY_LINEARITY_SEGMENT, 10, "0.5", true},
    };
    for (const sCase& c : cases) {
        const cResponse response = RunAt(c.id, kChannelB, c.index, c.param);
        EXPECT_EQ(response.IsOk(), c.ok) << cCommand::GetName(c.id) << " " << c.index << " " << c.param;
        // The display code is 24 for refused rows as well as for accepted ones.
        EXPECT_EQ(response.GetDCode(), 24) << cCommand::GetName(c.id);
    }
    EXPECT_EQ(RunAt(QRY_LINEARITY_POINTS, kChannelB, 0).GetRawText(), "11\r\n");
    EXPECT_DOUBLE_EQ(RunAt(QRY_LINEARITY_SEGMENT, kChannelB, 10).GetDouble(), 0.5);
    // One past the last breakpoint: the query fails and its text is empty, without even a line
    // end.
    const cResponse beyond = RunAt(QRY_LINEARITY_SEGMENT, kChannelB, 11);
    EXPECT_FALSE(beyond.IsOk());
    EXPECT_EQ(beyond.GetRawText(), "");

    // In psi the breakpoint converts, the slope does not.
    cMessage psi = Message(kChannelB);
    psi.SetNumericFormat(FORMAT_FULL);
    // The unit pair asks for the stored base value in psi. The same message serves both queries,
    // and only the index changes in between.
    psi.SetUnitsFrom(UNIT_BASE);
    psi.SetUnitsTo(UNIT_PSI);
    psi.SetIndex(9);
    EXPECT_DOUBLE_EQ(Send(QRY_LINEARITY_SLOPE, psi).GetDouble(), 1.25);
    psi.SetIndex(10);
    // 0.5 * 14.503774 = 7.251887. The tolerance allows for the conversion factor being written
    // here with only six decimals.
    EXPECT_NEAR(Send(QRY_LINEARITY_SEGMENT, psi).GetDouble(), 0.5 * 14.503774, 1e-5);
}

TEST_F(SensorMgrModules, LinearityWithoutModuleSupportAnswersByItsSource)
{
    EXPECT_EQ(Send(QRY_LINEARITY_PRESENT, kChannelA).GetRawText(), "NO\r\n");
    EXPECT_EQ(Send(QRY_LINEARITY_PRESENT, kChannelB).GetRawText(), "YES\r\n");
    // Kept to show further down that the remote request, although answered as OK, changed nothing.
    const int points = Sensor(kChannelA).GetLinearityPoints();

    // A local sender learns of the refusal from the failed response alone, and no error record is
    // written.
    const cResponse local = Send(CMD_LINEARITY_POINTS, kChannelA, "5");
    EXPECT_FALSE(local.IsOk());
    EXPECT_TRUE(TakeErrors().empty());

    // For a remote sender it is the other way round: the response is OK and the refusal appears
    // only as an error record. A caller must therefore not take IsOk() as proof that the value was
    // stored.
    const cResponse remote = Send(CMD_LINEARITY_POINTS, kChannelA, "5", kRemoteSource);
    EXPECT_TRUE(remote.IsOk());
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"15 0 Linearity correction not supported"});
    EXPECT_EQ(Sensor(kChannelA).GetLinearityPoints(), points);

    // The module saves say why from every source: its record alone.
    for (int id : {CMD_SAVE_LINEARITY, CMD_LINEARITY_SET_DEFAULT, CMD_LINEARITY_RESTORE_FACTORY}) {
        EXPECT_FALSE(Send(id, kChannelA).IsOk()) << id;
        // TakeErrors also empties the list, so each comparison covers just the command before it
        // and would fail on a doubled record.
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"15 0 Linearity correction not supported"}) << id;
        EXPECT_TRUE(Send(id, kChannelA, "", kRemoteSource).IsOk()) << id;
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"15 0 Linearity correction not supported"}) << id;
    }

    // The instrument's own correction needs no module support.
    EXPECT_TRUE(Send(CMD_LINEARITYEN, kChannelA, "ON").IsOk());
    EXPECT_EQ(Send(QRY_LINEARITYEN, kChannelA).GetRawText(), "YES\r\n");
}

TEST_F(SensorMgrModules, LinearityPointsAreEnteredAndMarked)
{
    cPSensor& sensor = Sensor(kChannelB);
    // The range minimum is a pressure the channel accepts. It travels as text with the six
    // decimals of std::to_string, so the exact comparison below needs a minimum that survives this
    // rounding, such as 0.0.
    const double low = sensor.GetRangeMin();
    const cResponse truePoint = RunAt(CMD_NEWTRUEPRESS, kChannelB, 0, std::to_string(low));
    EXPECT_TRUE(truePoint.IsOk());
    EXPECT_EQ(truePoint.GetDCode(), 51);
    EXPECT_TRUE(sensor.IsNewTruePressureEntered(0));
    // Index 11 is one past the last of the 11 points.
    EXPECT_FALSE(RunAt(CMD_NEWTRUEPRESS, kChannelB, 11, std::to_string(low)).IsOk());

    // The true pressure at index 0 has to be entered first, since the actual pressure is checked
    // against it: the same value is taken, one that is 1.0 higher is refused.
    const cResponse actual = RunAt(CMD_REQUESTNEWACTUALPRESS, kChannelB, 0, std::to_string(low));
    EXPECT_TRUE(actual.IsOk());
    EXPECT_EQ(actual.GetDCode(), 0);
    EXPECT_TRUE(sensor.IsNewActualPressureEntered(0));
    EXPECT_DOUBLE_EQ(RunAt(QRY_NEWACTUALPRESS, kChannelB, 0).GetDouble(), low);
    // Far from the true pressure: refused, the flag stays.
    EXPECT_FALSE(RunAt(CMD_REQUESTNEWACTUALPRESS, kChannelB, 0, std::to_string(low + 1.0)).IsOk());
    // Past the table this query reads as 0.0, so the number alone does not tell a missing point
    // from a zero one.
    EXPECT_EQ(RunAt(QRY_NEWACTUALPRESS, kChannelB, 12).GetDouble(), 0.0);
}

TEST_F(SensorMgrModules, ModuleParametersKeepWhatTheirFieldsHold)
{
    // One row sets a parameter and then reads it back. The reply is checked after a refusal too,
    // where it must still be the value from before.
    struct sCase {
        int id;
        int channel;
        const char* param;
        bool ok;
        int query;
        const char* queryParam;
        const char* reply;
    };
    // The order of the rows matters: a refused row expects what an earlier accepted row stored.
    // Overlong texts are cut, not refused: the maker to 8 characters, the serial number to 11.
    // Words go up to 4294967295 (2^32 - 1), so 4294967296 and -1 are refused. "+1.5E+03" counts as
    // a whole number, 1500, but "2.5" does not.
    const sCase cases[] = {
        {CMD_MSMANUF, kChannelA, "ABCDEFGHIJKL", true, QRY_MSMANUF, "", "ABCDEFGH\r\n"},
        {CMD_MSMANUF, kChannelA, "NEW#MAKER", false, QRY_MSMANUF, "", "ABCDEFGH\r\n"},
        {CMD_MSMODEL, kChannelA, "M\x01", false, QRY_MSMODEL, "", "DPM100\r\n"},
        {CMD_MSSN, kChannelA, "123456789012", true, QRY_MSSN, "", "12345678901\r\n"},
        {CMD_MSSN, kChannelA, "#12", false, QRY_MSSN, "", "12345678901\r\n"},
        {CMD_MSCOEFF, kChannelB, "29,1.5", true, QRY_MSCOEFF, "29", "  +1.500000E+00\r\n"},
        {CMD_MSCOEFF, kChannelB, "30,2.5", false, QRY_MSCOEFF, "29", "  +1.500000E+00\r\n"},
        {CMD_MSCOEFF, kChannelB, "5", false, QRY_MSCOEFF, "29", "  +1.500000E+00\r\n"},
        {CMD_MSCM, kChannelA, "9,-2.5", true, QRY_MSCM, "9", "  -2.500000E+00\r\n"},
        {CMD_MSCM, kChannelA, "10,2.5", false, QRY_MSCM, "9", "  -2.500000E+00\r\n"},
        {CMD_MSCOEFF, kChannelA, "24,2.5", false, QRY_MSCOEFF, "23", "  +0.000000E+00\r\n"},
        {CMD_MSACC, kChannelA, "0.1234", true, QRY_MSACC, "", "+1.23000003E-01\r\n"},
        {CMD_MSACC, kChannelA, "-1", false, QRY_MSACC, "", "+1.23000003E-01\r\n"},
        {CMD_MSACCSTR, kChannelA, " 0.01%fs ", true, QRY_MSACCSTR, "", "0.01%FS\r\n"},
        {CMD_MSACCSTR, kChannelA, "0.02%\tFS", false, QRY_MSACCSTR, "", "0.01%FS\r\n"},
        {CMD_MSUNITS, kChannelA, "inH2O4C", true, QRY_MSUNITS, "", "in H2O 4 C\r\n"},
        {CMD_MSUNITS, kChannelA, "FURLONG", false, QRY_MSUNITS, "", "in H2O 4 C\r\n"},
        // The module's words: 32 bits unsigned, nothing else taken.
        {CMD_MSPGAIN, kChannelA, "4096", true, QRY_MSPGAIN, "", "4096\r\n"},
        {CMD_MSPGAIN, kChannelA, "4000000000", true, QRY_MSPGAIN, "", "4000000000\r\n"},
        {CMD_MSPGAIN, kChannelA, "4294967296", false, QRY_MSPGAIN, "", "4000000000\r\n"},
        {CMD_MSPGAIN, kChannelA, "-1", false, QRY_MSPGAIN, "", "4000000000\r\n"},
        {CMD_MSTGAIN, kChannelA, " 4294967295 ", true, QRY_MSTGAIN, "", "4294967295\r\n"},
        {CMD_MSTOFFS, kChannelA, "3000000000", true, QRY_MSTOFFS, "", "3000000000\r\n"},
        {CMD_MSPOFFS, kChannelA, "2147483648", true, QRY_MSPOFFS, "", "2147483648\r\n"},
        {CMD_MSPROFFS, kChannelA, "77", true, QRY_MSPROFFS, "", "77\r\n"},
        {CMD_MSPROFFS, kChannelA, "4000000000", true, QRY_MSPROFFS, "", "4000000000\r\n"},
        {CMD_MSCKSUM, kChannelA, "51966", true, QRY_MSCKSUM, "", "51966\r\n"},
        {CMD_MSCKSUM, kChannelA, "4000000000", true, QRY_MSCKSUM, "", "4000000000\r\n"},
        {CMD_MSCKSUM, kChannelA, "12ab", false, QRY_MSCKSUM, "", "4000000000\r\n"},
        {CMD_MSCKSUM, kChannelA, "2.5", false, QRY_MSCKSUM, "", "4000000000\r\n"},
        {CMD_MSCKSUM, kChannelA, "+1.5E+03", true, QRY_MSCKSUM, "", "1500\r\n"},
        {CMD_MSCKSUM, kChannelA, "", false, QRY_MSCKSUM, "", "1500\r\n"},
        {CMD_MSSPEED, kChannelA, "4", true, QRY_MSSPEED, "", "4\r\n"},
        {CMD_MSDOC, kChannelA, "123124", true, QRY_DOC, "", "12/31/2024\r\n"},
        {CMD_MSDOC, kChannelA, "030490", true, QRY_DOC, "", "03/04/1990\r\n"},
        {CMD_MSDOC, kChannelA, "0704", true, QRY_DOC, "", "07/04/2000\r\n"},
        {CMD_MSDOC, kChannelA, "07\r\n04", false, QRY_MSDOC, "", "0704\r\n"},
    };
    for (const sCase& c : cases) {
        const std::string label = cCommand::GetName(c.id) + " " + c.param;
        const cResponse set = Send(c.id, c.channel, c.param);
        EXPECT_EQ(set.IsOk(), c.ok) << label;
        EXPECT_EQ(set.GetDCode(), 0) << label;
        cMessage query = Message(c.channel, c.queryParam);
        query.SetNumericFormat(FORMAT_FULL);
        EXPECT_EQ(Send(c.query, query).GetRawText(), c.reply) << label;
    }
    // The accuracy is held as whole thousandths: "0.1234" became 123. Read back that is 0.123,
    // which in single precision prints as 1.23000003E-01.
    EXPECT_EQ(Sensor(kChannelA).GetAccuracy(), 123u);
    EXPECT_EQ(Send(QRY_MSUNITS, kChannelA).GetNumber(), 7);

    // The pressure type, by its letter.
    EXPECT_TRUE(Send(CMD_MSPTYPE, kChannelA, "B").IsOk());
    EXPECT_EQ(Sensor(kChannelA).GetSensorTypeChar(), 'B');
    EXPECT_FALSE(Send(CMD_MSPTYPE, kChannelA, "X").IsOk());
    EXPECT_EQ(Sensor(kChannelA).GetSensorTypeChar(), 'B');

    // An addressed module holds 24 coefficients, a keyword module 30.
    EXPECT_FALSE(Send(QRY_MSCOEFF, kChannelA, "24").IsOk());
    EXPECT_TRUE(Send(QRY_MSCOEFF, kChannelB, "24").IsOk());

    // With the air-data option the serial numbers of A and B say which they are.
    cOption::GetInstance()->Set(OPTION_ADTS);
    EXPECT_EQ(Send(QRY_MSSN, kChannelA).GetRawText(), "12345678901A\r\n");
    EXPECT_EQ(Send(QRY_MSSN, kChannelB).GetRawText(), std::string(Sensor(kChannelB).GetSerialNumber()) + "B\r\n");
    EXPECT_EQ(Send(QRY_MSSN, kChannelC).GetRawText(), std::string(Sensor(kChannelC).GetSerialNumber()) + "\r\n");
}

TEST_F(SensorMgrModules, ModuleRangeFollowsIntoTheSensorAndAnswersWithTheDisplayDecimals)
{
    // The unit comes first because the limits that follow are given in it. The sensor holds them
    // converted: -14.5 / 14.503774 = -0.99974 and 145.0377 / 14.503774 = 10.0.
    ASSERT_TRUE(Send(CMD_MSUNITS, kChannelA, "PSI").IsOk());
    EXPECT_TRUE(Send(CMD_MSRNGMIN, kChannelA, "-14.5").IsOk());
    EXPECT_TRUE(Send(CMD_MSRNGMAX, kChannelA, "145.0377").IsOk());
    cPSensor& sensor = Sensor(kChannelA);
    EXPECT_NEAR(sensor.GetRangeMin(), -0.99974, 1e-5);
    EXPECT_NEAR(sensor.GetRangeMax(), 10.0, 1e-5);

    cMessage query = Message(kChannelA);
    query.SetIndex(UNIT_KIND_PRESSURE);
    cMessage decimals = query;
    decimals.SetParam(145.0377);
    // The number of decimals is asked from the instrument for this very value instead of being
    // fixed here, so the expected text follows the display rules.
    const int places = Send(QRY_SPECIFIC_DECPT, decimals).GetInt();
    const std::string maximum = cResponse::FormatNumber(SOURCE_LOCAL, places, 145.0377) + "\r\n";
    EXPECT_EQ(Send(QRY_MSRNGMAX, query).GetRawText(), maximum);
    // The span is 145.0377 - (-14.5) = 159.5377, written with the decimals found for the maximum.
    EXPECT_EQ(Send(QRY_MSRNGSPAN, query).GetRawText(),
              cResponse::FormatNumber(SOURCE_LOCAL, places, 159.5377) + "\r\n");
}

TEST_F(SensorMgrModules, CalibrationDatesInTheLanguagesDateFormat)
{
    struct sCase {
        const char* date;  // as the module keeps it
        uint16_t separator;
        int order;
        const char* reply;
    };
    // Orders 0 to 3 are month-day-year, day-month-year, year-month-day and year-day-month; order 4
    // yields a bare line end. "994085" shows the limits: month 99 becomes 12, day 40 becomes 31
    // and year 85 is 1985. Year 74 falls below 75 and is 2074. Numbers are not padded with zeros.
    const sCase cases[] = {
        {"123124", '/', 0, "12/31/2024\r\n"}, {"123124", '.', 1, "31.12.2024\r\n"},
        {"123124", '-', 2, "2024-12-31\r\n"}, {"123124", '-', 3, "2024-31-12\r\n"},
        {"123124", '/', 4, "\r\n"},
        // Month at most 12, day at most 31; a year from 75 is of the 1900s;
        // missing fields are 0.
        {"994085", '-', 2, "1985-12-31\r\n"}, {"010274", '/', 0, "1/2/2074\r\n"}, {"07", '/', 0, "7/0/2000\r\n"},
    };
    for (const sCase& c : cases) {
        ASSERT_TRUE(Send(CMD_MSDOC, kChannelA, c.date).IsOk());
        // A copy of the current language's record is changed and then put back through the hook,
        // so separator and order apply to the query that follows.
        cLanguageInfo record = cLanguage::GetLanguageInfo(cLanguage::GetLanguage());
        record.dateSeparator = c.separator;
        record.dateOrder = c.order;
        cLanguageTestHook::PutRecord(cLanguage::GetLanguage(), record);
        EXPECT_EQ(Send(QRY_LOCALE_DOC, kChannelA).GetRawText(), c.reply) << c.date << " " << c.order;
    }
}

TEST_F(SensorMgrModules, DataSaveWritesEveryParameterBeforeTheNextReading)
{
    cModuleSim& sim = m_bench.Sim(kChannelA);
    ASSERT_TRUE(Send(CMD_MSDATASAVE, kChannelA).IsOk());
    // Counts the frames received so far, so that the readings polled before the save are left out
    // of the checks.
    const size_t mark = sim.Records("RX").size();
    std::vector<std::string> frames;
    ASSERT_TRUE(WaitUntil([&] {
        m_bench.Manager(kChannelA).Update();
        const std::vector<std::string> all = sim.Records("RX");
        frames.assign(all.begin() + static_cast<long>(mark), all.end());
        // The records spell the carriage return as a backslash and an r, hence the doubled
        // backslash. The wait ends once the newest frame is a reading request, which means normal
        // polling has resumed.
        return !frames.empty() && frames.back() == "#*?\\r";
    }));
    // Fatal on purpose: the next line indexes from the end and would run out of bounds on a
    // shorter list.
    ASSERT_GE(frames.size(), 3u);
    // SAVE stands directly before the reading request, so no parameter is written after it.
    EXPECT_EQ(frames[frames.size() - 2], "#*SAVE\\r");
    EXPECT_GT(frames.size(), 10u);  // the parameters, then SAVE, then the reading request
}

TEST_F(SensorMgrModules, RemoteSensorSpeedNeedsItsOptionAndReopensTheLine)
{
    EXPECT_FALSE(Send(CMD_REMOTE_SENSOR_BAUD, kChannelC, "38400").IsOk());
    const cResponse refused = Send(QRY_REMOTE_SENSOR_BAUD, kChannelC);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.GetRawText(), "");

    cOption::GetInstance()->Set(OPTION_BARATRON_ZERO);
    // Checked here so that the lost sensor further down can be put down to the change of speed.
    ASSERT_TRUE(Sensor(kChannelC).IsFound());
    // The port is fetched while the sensor is still found, and the same object is examined after
    // the line has been reopened.
    cComm* line = Sensor(kChannelC).GetProtocol()->GetComm();
    EXPECT_FALSE(Send(CMD_REMOTE_SENSOR_BAUD, kChannelC, "9601").IsOk());
    EXPECT_TRUE(Send(CMD_REMOTE_SENSOR_BAUD, kChannelC, "38400").IsOk());
    EXPECT_EQ(line->GetBaudIndex(), 2);
    EXPECT_TRUE(line->IsConnected());
    struct termios attributes {};
    // Looks at the speed recorded for the serial device itself, not just at the index the port
    // object reports.
    ASSERT_TRUE(ReadSerialAttributesRecord("/dev/ttyUSB2", attributes));
    EXPECT_EQ(cfgetospeed(&attributes), static_cast<speed_t>(B38400));
    // The simulated module still runs at 9600 while the line is now at 38400, and the sensor no
    // longer counts as found.
    EXPECT_FALSE(Sensor(kChannelC).IsFound());
    // The setting holds the speed's index, 2, not the speed itself.
    EXPECT_EQ(StoredByte(SETTING_REMOTE_SENSOR_BAUD), 2u);
    // Asked on channel A although it was set on C: the setting is not kept per channel. The text
    // gives the speed, the number its index.
    const cResponse speed = Send(QRY_REMOTE_SENSOR_BAUD, kChannelA);
    EXPECT_TRUE(speed.IsOk());
    EXPECT_EQ(speed.GetRawText(), "38400\r\n");
    EXPECT_EQ(speed.GetNumber(), 2);
}
