// The SCPI command set: conversion of parser codes, the custom handlers
// against recording handlers on the real bus, and the SCPI error query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/cmd-scpi.h"
#include "language/language.h"
#include "support/language-hook.h"
#include "support/log-queue.h"
#include "support/recording-bus.h"
#include "utility/units.h"

namespace {

// Converts parser codes and runs the custom handlers, with a recording bus that answers from a
// table of default texts. A test replaces just the answers that matter to it and then checks the
// reply, the messages as the bus received them and the message the handler leaves behind. Convert
// also stores the active unit of the message's channel in m_set. Custom goes straight to Execute,
// so a test that depends on the current unit has to call Convert first. Errors, log and units are
// shared by the process and are reset before each test.
class ScpiCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        cError::ClearAll();
        cLog::QueueClear();
        cLanguageTestHook::PutBuiltTables();
        InitUnitsDefaults();
        // Flagged commands and queries keep the values the handlers give.
        cCommand::SetUnitServices({[](int, int, int, double value) { return value; }, [](int, int) { return 0; }});
        // These answers describe one consistent instrument: a psi absolute module with a range of
        // -1 to 100, calibration enabled and head correction on with a liquid. Setting commands
        // answer an empty text. The replies expected in the tests are worked out from these
        // values.
        const struct {
            int id;
            const char* text;
        } answers[] = {
            {QRY_ID, "ZENTAR,KTR4700,1,1.29.0"},
            {QRY_SPECIFIC_READING, "1.5"},
            {QRY_RATE_SEC, "0.25"},
            {QRY_ZERO, "0.001"},
            {QRY_MSRNGMAX, " 100"},
            {QRY_MSRNGMIN, " -1"},
            {CMD_HEADHEIGHT, ""},
            {QRY_HEADHEIGHT, "12.5"},
            {CMD_MEDIADENSITY, ""},
            {QRY_MEDIADENSITY, "1000"},
            {QRY_XDID, "PX-100 V1"},
            {CMD_DEFAULT, ""},
            {CMD_SAVE, ""},
            {CMD_LANGUAGE, ""},
            {QRY_LANGUAGE, "ENGLISH"},
            {QRY_SEQNAME, ""},
            {QRY_BARO, "NO BAROMETER"},
            {QRY_MSDOC, "051775"},
            {CMD_DOC, ""},
            {QRY_CALDISABLE, "NO"},
            {CMD_CALDISABLE, ""},
            {CMD_ZERO_ONE, ""},
            {CMD_AZERO, ""},
            {QRY_MSACC, " 0.01"},
            {QRY_MSUNITS, "psi"},
            {QRY_MSPTYPE, "A"},
            {QRY_MTYPE, "GAUGE"},
            {CMD_MTYPE, ""},
            {QRY_HEADEN, "YES"},
            {QRY_HEADPRESSUREMED, "LIQUID"},
            {CMD_HEADEN, ""},
            {CMD_HEADPRESSUREMED, ""},
            {CMD_UNITS, ""},
            {QRY_CHAN, "B"},
            {QRY_DECPT, "3"},
            {QRY_PRESSURE, "12.345"},
            {QRY_CMDSET, "SCPI TOVO"},
        };
        for (const auto& answer : answers)
            m_bus.Answer(answer.id, answer.text);
    }
    void TearDown() override
    {
        // The answers, unit services, errors and log lines of one test must not be there when the
        // next one starts.
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
        cError::ClearAll();
        cLog::QueueClear();
    }

    // Runs the custom handler of a code with a message on channel A.
    cResponse Custom(int code, const std::string& param = "", int source = SOURCE_ETHERNET)
    {
        cMessage message;
        message.SetSource(source);
        message.SetParam(param);
        message.SetParserCode(code);
        // The handler gets the stored copy, so the units it leaves in the message can be read from
        // m_last later.
        m_last = message;
        return *m_set.Execute(m_last);
    }

    // Puts a record on the pending list, where the error query of code 116 will find it. Records
    // stay in the order in which they were pushed.
    static void Push(int code, const std::string& message)
    {
        cError error;
        error.SetCode(code);
        error.SetMessage(message);
        error.Push();
    }

    cScpiCommand m_set;
    cRecordingBus m_bus;
    cMessage m_last;  // the message as the handler left it
};

} // namespace

// Each Convert call takes over the active unit of the message's channel, whether or not the code
// has a row. The two channels are given different units so that this can be seen.
TEST_F(ScpiCommand, ConvertStoresTheCurrentUnitAndQueues)
{
    ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_BAR));
    cMessage message;
    message.SetChannel(kChannelB);
    message.SetParam("ON");
    EXPECT_TRUE(m_set.Convert(66, message));
    EXPECT_EQ(m_set.CurrentUnit(), static_cast<int>(UNIT_BAR));
    message.SetChannel(kChannelA);
    message.SetNumericFormat(FORMAT_FIXED_3);
    EXPECT_TRUE(m_set.Convert(87, message));
    EXPECT_EQ(m_set.CurrentUnit(), static_cast<int>(GetActiveUnit(kChannelA, 0)));
    EXPECT_TRUE(m_set.Convert(147, message));
    // A code of no row stores the unit too, queues nothing and is logged.
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PASCAL));
    // Code 45 has no row, yet the unit has changed to pascal afterwards, so storing the unit comes
    // before the lookup can fail.
    EXPECT_FALSE(m_set.Convert(45, message));
    EXPECT_EQ(m_set.CurrentUnit(), static_cast<int>(UNIT_PASCAL));

    const cMessage klock = m_set.NextMessage();
    EXPECT_EQ(klock.GetCommand(), CMD_KLOCK);
    EXPECT_EQ(klock.GetParam(), "ON");
    // The simple row brings its own numeric format, while the custom reading below keeps the one
    // that was set in the message.
    EXPECT_EQ(klock.GetNumericFormat(), FORMAT_EXP_7);
    EXPECT_EQ(klock.GetUnitsTo(), 93);
    const cMessage reading = m_set.NextMessage();
    EXPECT_EQ(reading.GetCommand(), CMD_PARSER_SPECIFIC);
    EXPECT_EQ(reading.GetParserCode(), 87);
    EXPECT_EQ(reading.GetNumericFormat(), FORMAT_FIXED_3);
    const cMessage tare = m_set.NextMessage();
    EXPECT_EQ(tare.GetCommand(), QRY_TARE);
    EXPECT_EQ(tare.GetUnitsFrom(), 91);
    EXPECT_EQ(tare.GetUnitsTo(), 88);
    EXPECT_FALSE(m_set.HasMessage());
    // Reading past the end is allowed and gives CMD_NONE.
    EXPECT_EQ(m_set.NextMessage().GetCommand(), CMD_NONE);
    // The whole log is compared, so the three successful conversions must not have written a line.
    EXPECT_EQ(DrainLogQueue(), (std::vector<std::string>{"Command not mapped:45"}));
}

TEST_F(ScpiCommand, ExecuteWithoutAHandlerFails)
{
    // The error stays on the set's own object and names the code and its parameter. It does not
    // reach the pending list, so the error query would not report it.
    EXPECT_FALSE(Custom(31, "X").IsOk());
    EXPECT_EQ(m_set.GetError().GetCode(), ERR_UNASSIGNED);
    EXPECT_EQ(m_set.GetError().Current().message, "Custom command not found:31 X");
    EXPECT_FALSE(cError::HasErrors());
    // The log is on from the start.
    const std::vector<std::string> logged = DrainLogQueue();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "Execute");
}

TEST_F(ScpiCommand, CustomHandlers)
{
    // Computed numbers are answered with seven decimals and a three-digit exponent, so 1.5 becomes
    // +1.5000000E+000, while the range limits pass through as text. Values sent to flagged
    // commands reach their handler in full precision: 10 arrives as 1.0000000000000000e+01. A
    // calibration date is sent as month/day/year without leading zeros, so 2019,05,17 becomes
    // 5/17/2019, for years from 1975 to 2074. The module name joins accuracy, range, unit and
    // type, and an accuracy of 0.01 percent is answered as 1E-4. A unit keyword ends at a
    // semicolon, and a unit index must be a whole number within the table.
    const struct {
        int code;
        const char* param;
        bool ok;
        const char* reply;
        int id;                 // the command the handler ran last (0: none)
        const char* sentParam;  // its parameter, as its handler got it
    } cases[] = {
        {48, "", true, "ZENTAR,KTR4700,1,1.29.0", QRY_ID, ""},
        {87, "X", true, "+1.5000000E+000", QRY_SPECIFIC_READING, ""},
        {89, "", true, "+2.5000000E-001", QRY_RATE_SEC, ""},
        {96, "", true, "+1.0000000E-003", QRY_ZERO, ""},
        {104, "", true, " 100", QRY_MSRNGMAX, ""},
        {105, "", true, " -1", QRY_MSRNGMIN, ""},
        {59, "10", true, "", CMD_HEADHEIGHT, "1.0000000000000000e+01"},
        {108, "", true, "+1.2500000E+001", QRY_HEADHEIGHT, ""},
        {61, "1000", true, "", CMD_MEDIADENSITY, "1.0000000000000000e+03"},
        {110, "", true, "+1.0000000E+003", QRY_MEDIADENSITY, ""},
        {113, "", true, "PX-100 V1", QRY_XDID, ""},
        {67, "", true, "", CMD_DEFAULT, ""},
        {68, "", true, "", CMD_SAVE, ""},
        {69, "GERMAN", true, "", CMD_LANGUAGE, "GERMAN"},
        {119, "", true, "ENGLISH", QRY_LANGUAGE, "TRUE"},
        {88, "", true, "+0.0000000E+000", 0, ""},
        {94, "", true, "1", 0, ""},
        {97, "", true, "\"0,0,0,0\"", 0, ""},
        {118, "", true, "1994.0", 0, ""},
        {54, "", true, "", 0, ""},
        {64, "2019,1,1", true, "", 0, ""},
        {65, "12:00", true, "", 0, ""},
        {86, "", true, "18", QRY_SEQNAME, ""},
        {90, "", true, "\"Not available\"", QRY_BARO, ""},
        {95, "", true, "\"1975,05,17\"", QRY_MSDOC, ""},
        {51, "2019,05,17", true, "", CMD_DOC, "5/17/2019"},
        {51, " 2019,5,17 ", true, "", CMD_DOC, "5/17/2019"},
        {51, "1975,12,31", true, "", CMD_DOC, "12/31/1975"},
        {51, "2074,01,01", true, "", CMD_DOC, "1/1/2074"},
        {51, "19,05,17", false, "", 0, ""},
        {51, "2019,05,1", false, "", 0, ""},
        // Each field a whole number in its range: the year one the query
        // reads back.
        {51, "2019,13,17", false, "", 0, ""},
        {51, "2019,05,32", false, "", 0, ""},
        {51, "1974,12,31", false, "", 0, ""},
        {51, "2075,01,01", false, "", 0, ""},
        {51, "2019,1e309,17", false, "", 0, ""},
        {51, "2019,0x5,17", false, "", 0, ""},
        {51, "2019,05,17x", false, "", 0, ""},
        {51, "2019,05,17,1", false, "", 0, ""},
        {51, "2019,-0,17", false, "", 0, ""},
        {51, "2019 05 17", false, "", 0, ""},
        {52, "1.5", true, "", CMD_ZERO_ONE, "1.5000000000000000e+00"},
        {53, "", true, "", CMD_AZERO, ""},
        {100, "", true, "\"0.01% -1/100 psi abs\"", QRY_MSPTYPE, ""},
        {101, "", true, "\"GAUGE\"", QRY_MTYPE, ""},
        {57, "GAUGE", true, "", CMD_MTYPE, "GAUGE"},
        {57, "XYZ", false, "", 0, ""},
        {102, "", true, "1", QRY_MSPTYPE, ""},
        {103, "", true, "+1.0000000E-004", QRY_MSACC, ""},
        {106, "", true, "\"psi\"", QRY_MSUNITS, ""},
        {107, "", true, "+6.8947569E-002", QRY_MSUNITS, ""},
        {109, "", true, "\"LIQUID\"", QRY_HEADPRESSUREMED, ""},
        {60, "LIQ", true, "", CMD_HEADEN, "ON"},
        {60, "GAS", true, "", CMD_HEADEN, "ON"},
        {60, "OFF", true, "", CMD_HEADEN, "OFF"},
        {60, "WATER", false, "", 0, ""},
        {126, "0", true, "\"bar\"", 0, ""},
        {126, "43", true, "\"?\"", 0, ""},
        {126, "44", true, "\"?\"", 0, ""},
        {126, "45", false, "", 0, ""},
        {126, "-1", false, "", 0, ""},
        {126, "1e309", false, "", 0, ""},
        {126, "nan", false, "", 0, ""},
        {126, "0x10", false, "", 0, ""},
        {126, "3x", false, "", 0, ""},
        {127, "4", true, "+1.0132500E+000", 0, ""},
        {127, "42", false, "", 0, ""},
        {74, "BAR", true, "", CMD_UNITS, "BAR"},
        {74, "PSI;:MEAS?", true, "", CMD_UNITS, "PSI"},
        {75, "3", true, "", CMD_UNITS, "PSI"},
        {75, "21", true, "", CMD_UNITS, "?"},
        {75, "43", false, "", 0, ""},
        {75, "1e309", false, "", 0, ""},
        {75, "inf", false, "", 0, ""},
        {75, "-0", false, "", 0, ""},
        {75, "0x10", false, "", 0, ""},
        {75, "3.0", true, "", CMD_UNITS, "PSI"},
        {75, "3.9", false, "", 0, ""},  // an index is a whole number
        {75, ".5", false, "", 0, ""},
        {132, "", true, "B", QRY_CHAN, ""},
        {148, "", true, ":READ:PRES:CHAN 12.345", QRY_PRESSURE, ""},
    };
    for (const auto& c : cases) {
        // The calls of the previous row have to go, since the checks look at the last call and at
        // whether there was one.
        m_bus.Clear();
        const cResponse response = Custom(c.code, c.param);
        EXPECT_EQ(response.IsOk(), c.ok) << c.code << " " << c.param;
        EXPECT_EQ(response.GetText(), c.reply) << c.code << " " << c.param;
        // An id of 0 stands for a handler that sends nothing. For the refused rows this means the
        // parameter is checked before the bus is used.
        if (c.id == 0) {
            EXPECT_TRUE(m_bus.Calls().empty()) << c.code << " " << c.param;
            continue;
        }
        ASSERT_FALSE(m_bus.Calls().empty()) << c.code << " " << c.param;
        // Some handlers ask several things before they answer, and the row names only the last of
        // them. Code 100, for example, ends with the module's pressure type.
        const cMessage& sent = m_bus.Calls().back();
        EXPECT_EQ(sent.GetCommand(), c.id) << c.code << " " << c.param;
        EXPECT_EQ(sent.GetParam(), c.sentParam) << c.code << " " << c.param;
    }
}

TEST_F(ScpiCommand, HandlersPrepareTheirMessages)
{
    // Commands and their queries convert in opposite directions: the head height goes from 69 to
    // 65 when set and from 65 to 69 when read, and the density does the same with 80 and 78. The
    // last unit column differs from the sent one where the caller's message does not keep the
    // units used on the bus. The rate is sent to unit 16 but leaves 93 in the message, whereas the
    // density and auto zero commands leave their own target unit there.
    const struct {
        int code;
        int id;
        int unitsFrom;
        int unitsTo;  // as the handler got the message
        int unitsKind;
        int format;  // -1: a flagged query, which the bus asks at full precision
        bool selected;
        int unitsToAfter;  // as the handler left the message
        const char* param = "";
    } cases[] = {
        {87, QRY_SPECIFIC_READING, 16, 93, 0, -1, true, 93},
        {89, QRY_RATE_SEC, 91, 16, 0, -1, true, 93},
        {59, CMD_HEADHEIGHT, 69, 65, 6, FORMAT_DEFAULT, true, 93, "1.5"},
        {108, QRY_HEADHEIGHT, 65, 69, 6, -1, true, 93},
        {61, CMD_MEDIADENSITY, 80, 78, 9, FORMAT_DEFAULT, true, 78},
        {110, QRY_MEDIADENSITY, 78, 80, 9, -1, false, 93},
        {53, CMD_AZERO, 88, 16, 0, FORMAT_DEFAULT, false, 16},
        {104, QRY_MSRNGMAX, 93, 93, 0, FORMAT_EXP_7, true, 93},
        {100, QRY_MSRNGMIN, 93, 93, 0, FORMAT_FIXED_3, true, 93},
    };
    for (const auto& c : cases) {
        m_bus.Clear();
        Custom(c.code, c.param);
        const std::vector<cMessage> calls = m_bus.CallsOf(c.id);
        // Exactly one message is expected per row, and calls[0] may be read only after that is
        // certain.
        ASSERT_EQ(calls.size(), 1u) << c.code;
        const cMessage& sent = calls[0];
        EXPECT_EQ(sent.GetUnitsFrom(), c.unitsFrom) << c.code;
        EXPECT_EQ(sent.GetUnitsTo(), c.unitsTo) << c.code;
        EXPECT_EQ(sent.GetUnitsKind(), c.unitsKind) << c.code;
        // The recorded format of a flagged query is the one the bus asks with and not the
        // handler's, so those rows do not check it.
        if (c.format >= 0) {
            EXPECT_EQ(sent.GetNumericFormat(), c.format) << c.code;
        }
        EXPECT_EQ(sent.IsSensorSelected(), c.selected) << c.code;
        EXPECT_EQ(m_last.GetUnitsTo(), c.unitsToAfter) << c.code;
    }
    // The reading takes sensor 0 of the message's channel, in the current
    // unit of its line.
    cMessage message;
    message.SetChannel(kChannelB);
    // Sensor 2 is set on purpose, so that the handler has to replace it with sensor 0 for the
    // check below to pass.
    message.SetSensor(2);
    ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_MBAR));
    // This call makes mbar the current unit of m_set. The handler has to use it as the target unit
    // of the reading.
    m_set.Convert(87, message);
    m_bus.Clear();
    // A copy that can be changed is needed, because Execute lets the handler write into its
    // message.
    cMessage queued = m_set.NextMessage();
    m_set.Execute(queued);
    const cMessage reading = m_bus.CallsOf(QRY_SPECIFIC_READING).at(0);
    EXPECT_EQ(reading.GetSensor(), 0);
    EXPECT_EQ(reading.GetChannel(), kChannelB);
    EXPECT_EQ(reading.GetUnitsTo(), static_cast<int>(UNIT_MBAR));
}

TEST_F(ScpiCommand, ZeroEnablesCalibrationAroundItWhenDisabled)
{
    m_bus.Answer(QRY_CALDISABLE, "YES");
    cResponse failed(false);
    failed.SetText("CAL DISABLED");
    // The zero itself is made to fail, to show that calibration is disabled again even then.
    m_bus.Answer(CMD_ZERO_ONE, failed);
    const cResponse response = Custom(52, "0.5");
    // The result is that of the zero command. The successful switch that follows must not hide the
    // failure.
    EXPECT_FALSE(response.IsOk());
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{QRY_CALDISABLE, CMD_CALDISABLE, CMD_ZERO_ONE, CMD_CALDISABLE}));
    const std::vector<cMessage> switches = m_bus.CallsOf(CMD_CALDISABLE);
    // OFF lifts the disabling before the zero and ON puts it back afterwards. The second switch is
    // sent with the local source and not with that of the request.
    EXPECT_EQ(switches[0].GetParam(), "OFF");
    EXPECT_EQ(switches[1].GetParam(), "ON");
    EXPECT_EQ(switches[1].GetSource(), SOURCE_LOCAL);
}

TEST_F(ScpiCommand, CalibrationDateCenturies)
{
    // The module gives month, day and a two-digit year. Years 75 to 99 belong to the 1900s and 00
    // to 74 to the 2000s, so 051775 is 1975 while 051774 is 2074. This matches the range of years
    // the setting command accepts.
    const struct {
        const char* date;
        const char* reply;
    } cases[] = {
        {"051775", "\"1975,05,17\""},
        {"051774", "\"2074,05,17\""},
        {"123199", "\"1999,12,31\""},
        {"010100", "\"2000,01,01\""},
        {"0517", "0517"},  // too short for a date: the module's text
    };
    for (const auto& c : cases) {
        m_bus.Answer(QRY_MSDOC, c.date);
        EXPECT_EQ(Custom(95).GetText(), c.reply) << c.date;
    }
    // A short date also records the handler's own error.
    EXPECT_FALSE(cError::HasErrors());
    Custom(51, "19,05,17");
    // The list was seen empty just before, so the one record must come from this date, whose year
    // has two digits.
    ASSERT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekMessage(), "Parameter error: Date format wrong");
}

TEST_F(ScpiCommand, UnitsFollowTheCurrentUnit)
{
    cMessage message;
    // Selecting the unit alone is not enough. The Convert call after it carries the selection over
    // into m_set, where codes 128 and 129 read it.
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));
    m_set.Convert(128, message);
    EXPECT_EQ(Custom(128).GetText(), "\"psi\"");
    // The number is the unit's index in the SCPI table, the same one code 75 takes: 3 for psi, 0
    // for bar and 7 for kPa.
    EXPECT_EQ(Custom(129).GetText(), "3");
    // A unit handler changes it for the rest of its line.
    Custom(74, "BAR");
    // The recording bus changes no unit selection on CMD_UNITS, so the new name can come only from
    // the current unit that the handler of code 74 stored.
    EXPECT_EQ(Custom(128).GetText(), "\"bar\"");
    EXPECT_EQ(Custom(129).GetText(), "0");
    Custom(75, "7");
    EXPECT_EQ(Custom(128).GetText(), "\"kPa\"");
    // A unit without an SCPI row.
    Custom(74, "FEET");
    EXPECT_EQ(Custom(128).GetText(), "\"?\"");
    // A unit the table does not know gives index 44, whose name is the question mark, so both
    // queries agree.
    EXPECT_EQ(Custom(129).GetText(), "44");
}

TEST_F(ScpiCommand, HandlersThatReadTheirCommandsReply)
{
    // This name contains ZERO-INTERNAL as well. The longer one has to be recognised first, or it
    // would be answered as 18 and not as 19.
    m_bus.Answer(QRY_SEQNAME, "AUTOZERO-INTERNAL");
    EXPECT_EQ(Custom(86).GetText(), "19");
    m_bus.Answer(QRY_SEQNAME, "ZERO-INTERNAL");
    EXPECT_EQ(Custom(86).GetText(), "18");

    // The barometer from the base unit into the current unit.
    cMessage message;
    ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));
    // Convert makes psi the current unit before the handler runs.
    m_set.Convert(90, message);
    m_bus.Answer(QRY_BARO, "1.01325");
    // The answer of 1.01325 bar divided by 0.068947569 bar per psi gives 14.695949. The unit
    // service of the fixture returns values unchanged, so the handler must do this conversion
    // itself.
    EXPECT_EQ(Custom(90).GetText(), "+1.4695949E+001");

    // Known words are rewritten and quoted, others are passed on as they came: GAUGE EMULATION
    // becomes a quoted GAUGE, while DIFFERENTIAL stays bare. The type letters G and A are answered
    // as 0 and 1, and D is passed through. The degree texts are split into two literals because a
    // hexadecimal escape takes in all the hex digits that follow, and C is one of them.
    const struct {
        int code;
        int id;
        const char* answer;
        const char* reply;
    } cases[] = {
        {101, QRY_MTYPE, "absolute", "\"ABSOLUTE\""},
        {101, QRY_MTYPE, "GAUGE EMULATION", "\"GAUGE\""},
        {101, QRY_MTYPE, "DIFFERENTIAL", "DIFFERENTIAL"},
        {102, QRY_MSPTYPE, "G", "0"},
        {102, QRY_MSPTYPE, "D", "D"},
        {106, QRY_MSUNITS, "inHg 0\xB0" "C", "\"inHg(0\xB0" "C)\""},
        {109, QRY_HEADPRESSUREMED, "gas", "\"GAS\""},
        {132, QRY_CHAN, "BAROMETER", "Barometer"},
        {132, QRY_CHAN, "DELTA", "Delta"},
    };
    for (const auto& c : cases) {
        m_bus.Answer(c.id, c.answer);
        EXPECT_EQ(Custom(c.code).GetText(), c.reply) << c.code << " " << c.answer;
    }
    // With the correction switched off the medium is not reported, although the bus would still
    // answer LIQUID.
    m_bus.Answer(QRY_HEADEN, "NO");
    EXPECT_EQ(Custom(109).GetText(), "\"OFF\"");
    m_bus.Answer(QRY_MSPTYPE, "G");
    m_bus.Answer(QRY_MSUNITS, "psi");
    // A gauge module gets no ending after the unit, where the absolute one of the default answers
    // reads abs.
    EXPECT_EQ(Custom(100).GetText(), "\"0.01% -1/100 psi\"");
}

TEST_F(ScpiCommand, AReferenceModeThatTheMediumRefusesEndsThere)
{
    cResponse refused(false);
    m_bus.Answer(CMD_HEADPRESSUREMED, refused);
    EXPECT_FALSE(Custom(60, "LIQUID").IsOk());
    // The medium is sent before the correction is enabled. When it is refused, CMD_HEADEN must not
    // follow, or the correction would be switched on with the old medium.
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_HEADPRESSUREMED}));
    EXPECT_EQ(m_bus.Calls()[0].GetParam(), "LIQUID");
}

TEST_F(ScpiCommand, ErrorQuery)
{
    // The command set of the asking port decides how a syntax error is reported: kinds 2 and 12
    // get -102 and kind 0 gets -113. A parameter error that carries a number of its own, such as
    // 602, is answered with that number and its text without quotes. Without one it becomes -114.
    // A code that has no mapping is answered as 999 with the text of the record.
    const struct {
        int code;
        const char* message;
        int kind;  // the asking port's command set
        const char* reply;
    } cases[] = {
        {0, "none", 2, "0,\"No Error\""},
        {5, "Buffer Overflow", 2, "-1,\"Overflow\""},
        {7, "Syntax error:FOO", 2, "-102,\"Syntax Error\""},
        {7, "Syntax error:FOO", 12, "-102,\"Syntax Error\""},
        {7, "Syntax error:FOO", 0, "-113,\"Command Unknown\""},
        {8, "Parameter error:MEAS2:PRES?: 602 Sensor not available", 2, "602, Sensor not available"},
        {8, "Parameter error: CAL:PRES:DATE 19,05,17", 2, "-114,\"Parameter Out Of Range\""},
        {13, "Low supply", 2, "-500,\"Low supply\""},
        {15, "Command error: X : no", 2, "999,\"Command error: X : no\""},
    };
    for (const auto& c : cases) {
        cResponse kind(true);
        // The kind is read from the number of the response and not from its text, so the answer is
        // built as a response object.
        kind.SetNumber(c.kind);
        m_bus.Answer(QRY_CMDSET, kind);
        Push(c.code, c.message);
        const cResponse response = Custom(116);
        EXPECT_TRUE(response.IsOk()) << c.message;
        EXPECT_EQ(response.GetText(), c.reply) << c.message;
        // The value 19 marks that a record was taken, even for the row whose code is 0. When
        // nothing was pending the reply has the same text but 0 here, as the query after the loop
        // shows.
        EXPECT_EQ(response.GetDCode(), 19) << c.message;
        EXPECT_FALSE(cError::HasErrors()) << c.message;
    }
    const cResponse none = Custom(116);
    EXPECT_TRUE(none.IsOk());
    EXPECT_EQ(none.GetText(), "0,\"No Error\"");
    EXPECT_EQ(none.GetDCode(), 0);

    // Oldest first, one per query.
    Push(7, "Syntax error:A");
    Push(8, "Parameter error: B");
    // The port still answers kind 2 from the last row of the table, which is why the syntax error
    // reads -102 here.
    EXPECT_EQ(Custom(116).GetText(), "-102,\"Syntax Error\"");
    EXPECT_EQ(Custom(116).GetText(), "-114,\"Parameter Out Of Range\"");
    EXPECT_EQ(Custom(116).GetText(), "0,\"No Error\"");
}
