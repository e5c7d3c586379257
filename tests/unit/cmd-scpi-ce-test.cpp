// The PACE-emulation command set: conversion of parser codes, the custom
// handlers against recording handlers on the real bus, the error answers
// and the error query's mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/cmd-scpi-ce.h"
#include "language/language.h"
#include "support/language-hook.h"
#include "support/log-queue.h"
#include "support/recording-bus.h"
#include "utility/clock.h"
#include "utility/units.h"

namespace {

// Runs the custom handlers by their parser codes and compares reply, bus traffic and pending
// errors. Replies are computed from texts the recording bus was told to answer. Code 121 is the
// error query, and tests use it to read back what a failing handler pushed on the process-wide
// error list, which also removes the record. Errors, log queue, language tables and units are
// shared state, so SetUp resets them before each test.
class ScpiCeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        cError::ClearAll();
        cLog::QueueClear();
        cLanguageTestHook::PutBuiltTables();
        InitUnitsDefaults();
        // The first service returns the value unchanged, so the numbers seen on the bus are those
        // the handler sent and not converted ones.
        cCommand::SetUnitServices({[](int, int, int, double value) { return value; }, [](int, int) { return 0; }});
    }
    void TearDown() override
    {
        // The instance, the unit services, the error list and the log queue are reset here so that
        // nothing set by one test reaches the next.
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
        cError::ClearAll();
        cLog::QueueClear();
    }

    // Runs the custom handler of a code; the message as the handler left it
    // stays in m_last.
    cResponse Custom(int code, const std::string& param = "", int index = 1)
    {
        cMessage message;
        message.SetSource(SOURCE_ETHERNET);
        message.SetParam(param);
        message.SetIndex(index);
        message.SetParserCode(code);
        // The handler works on the stored copy, so a test can check afterwards whether the request
        // was left as it came.
        m_last = message;
        return *m_set.Execute(m_last);
    }

    cScpiCeCommand m_set;
    cRecordingBus m_bus;
    cMessage m_last;
};

} // namespace

// A code with a simple row becomes its bus command at once, while a custom row is queued as
// CMD_PARSER_SPECIFIC with its code. Codes 6 and 13 have no row to convert.
TEST_F(ScpiCeCommand, ConvertQueuesSimpleAndCustomRowsOnly)
{
    // Bar is selected on channel B alone, so the current unit checked below has to come from the
    // channel of the message.
    ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_BAR));
    cMessage message;
    message.SetChannel(kChannelB);
    message.SetParam("1");
    EXPECT_TRUE(m_set.Convert(17, message));
    EXPECT_EQ(m_set.CurrentUnit(), static_cast<int>(UNIT_BAR));
    EXPECT_TRUE(m_set.Convert(75, message));
    for (int unmapped : {6, 13})
        EXPECT_FALSE(m_set.Convert(unmapped, message)) << unmapped;

    // Messages leave the queue in the order of conversion, and the refused codes in between have
    // added none.
    const cMessage simple = m_set.NextMessage();
    EXPECT_EQ(simple.GetCommand(), CMD_KLOCK);
    EXPECT_EQ(simple.GetParserCode(), 17);
    EXPECT_EQ(simple.GetNumericFormat(), 13);
    EXPECT_EQ(simple.GetParam(), "1");
    EXPECT_EQ(simple.GetUnitsTo(), 93);
    const cMessage custom = m_set.NextMessage();
    EXPECT_EQ(custom.GetCommand(), CMD_PARSER_SPECIFIC);
    EXPECT_EQ(custom.GetParserCode(), 75);
    EXPECT_FALSE(m_set.HasMessage());
    // The queue may hold other lines too, so all of them are searched and the flag stays set once
    // the text is found.
    bool logged = false;
    for (const std::string& line : DrainLogQueue())
        logged = logged || line.find("Command not mapped:13") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ScpiCeCommand, FixedAndComputedReplies)
{
    m_bus.Answer(QRY_MSDOC, "051719");
    m_bus.Answer(QRY_MSRNGMAX, "100");
    m_bus.Answer(QRY_MSRNGMIN, "-1");
    m_bus.Answer(QRY_MSUNITS, "PSI");
    m_bus.Answer(QRY_MSPTYPE, "G");
    m_bus.Answer(QRY_RANGEMAX, "100.0");
    m_bus.Answer(QRY_RANGEMIN, "0.0");
    m_bus.Answer(QRY_MACADDRESS, " 00:1a:2b:3c:4d:5e ");
    m_bus.Answer(QRY_PRESENT, "NO");
    m_bus.Answer(QRY_AZERO, "complete");
    m_bus.Answer(QRY_UNITS, "kg/cm\xb2 abs");
    m_bus.Answer(QRY_TARE_EN, "YES");
    // Most replies show a rewriting of the bus answer. The date 051719 is month, day and two-digit
    // year and gives 2019, 05, 17. The range names join limit, lower-case unit and type letter, as
    // in 100psig. Range limits are written with eight digits, so 100.0 becomes 100.00000 and 0.0
    // becomes 0.0000000. The MAC address is trimmed, put in capitals and quoted. The unit text
    // loses its abs ending and its superscript two becomes a plain 2, giving KG/CM2. For code 115
    // the index chooses the version, and an index with nothing to report answers an empty quoted
    // string.
    const struct {
        int code;
        int index;
        const char* reply;
    } cases[] = {
        {72, 1, "256"},
        {71, 1, "0"},
        {124, 1, "VENT, 0.0"},
        {113, 1, "BAS"},
        {3, 1, "*ESR 0"},
        {82, 1, "0"},
        {109, 1, "2019, 05, 17"},
        {87, 1, "\"100psig\""},
        {154, 1, "\"-1psig\""},
        {110, 1, "100.00000, 0.0000000"},
        {106, 1, "\"00:1A:2B:3C:4D:5E\""},
        {107, 7, "0"},
        {114, 1, "PSI"},
        {115, 1, "\"v1.29.0\""},
        {115, 8, "\"\""},
        {115, 4, "\"\""},
        {105, 1, "\"NO INSTALLED SENSORS\""},
        {83, 1, "0"},
        {133, 1, "KG/CM2"},
        {95, 1, "1"},
        {10, 1, ""},
    };
    for (const auto& c : cases) {
        const cResponse reply = Custom(c.code, "", c.index);
        EXPECT_TRUE(reply.IsOk()) << c.code << "/" << c.index;
        EXPECT_EQ(reply.GetText(), c.reply) << c.code << "/" << c.index;
    }
    // A date of another length fails.
    m_bus.Answer(QRY_MSDOC, "05179");
    EXPECT_FALSE(Custom(109).IsOk());
    // The handler only reports failure through its response here and leaves no record for the
    // error query.
    EXPECT_FALSE(cError::HasErrors());
}

// The system's and the GPIB board's version texts begin with their own V:
// the reply carries one.
TEST_F(ScpiCeCommand, VersionsCarryOneV)
{
    constexpr int kVersionQuery = 115;
    constexpr int kSystem = 2;
    constexpr int kGpibBoard = 13;
    // The system reply always starts with a small v, whether or not the text had a V. The GPIB
    // reply keeps the text's own V, trimmed and in capitals, so " v2.10 " gives V2.10, and puts a
    // small v in front only when the text has none.
    const struct {
        int id;
        const char* text;
        int index;
        const char* reply;
    } cases[] = {
        {QRY_OS_VERSION, "V2.4", kSystem, "\"v2.4\""},
        {QRY_OS_VERSION, "2.4", kSystem, "\"v2.4\""},
        {QRY_GPIB_VERSION, "V2.05", kGpibBoard, "\"V2.05\""},
        {QRY_GPIB_VERSION, " v2.10 ", kGpibBoard, "\"V2.10\""},
        {QRY_GPIB_VERSION, "2.10", kGpibBoard, "\"v2.10\""},
    };
    for (const auto& c : cases) {
        m_bus.Answer(c.id, c.text);
        const cResponse reply = Custom(kVersionQuery, "", c.index);
        EXPECT_TRUE(reply.IsOk()) << c.text;
        EXPECT_EQ(reply.GetText(), c.reply) << c.text;
    }
}

TEST_F(ScpiCeCommand, DateAndTimeOfTheLocalClock)
{
    // std::tm counts years from 1900 and months from 0, so these fields mean 4 March 2007,
    // 05:06:07.
    std::tm moment{};
    moment.tm_year = 2007 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 4;
    moment.tm_hour = 5;
    moment.tm_min = 6;
    moment.tm_sec = 7;
    // A negative value lets mktime find out itself whether daylight saving time applies at that
    // moment.
    moment.tm_isdst = -1;
    // mktime reads the fields as local time and the handlers turn the clock back into local time,
    // so the expected texts hold in any time zone.
    cManualClock clock(static_cast<int32_t>(mktime(&moment)));
    // The year is given without its century and no field is padded, so 2007 reads as 7.
    EXPECT_EQ(Custom(119).GetText(), "7, 3, 4");
    EXPECT_EQ(Custom(120).GetText(), "5, 6, 7");
}

TEST_F(ScpiCeCommand, ErrorAnswersPushTheirTextOnce)
{
    // The code depends on what is wrong with the parameter, and the text names its position. For
    // code 19 a number as first parameter gives 207, an unknown word -200 and a known but
    // unsupported word -105. Numbers in hexadecimal, nan and values beyond the range of a double
    // count as a wrong type. A name has to be quoted and may not contain a further quote. An index
    // outside the allowed range gives -114.
    const struct {
        int code;
        const char* param;
        int index;
        const char* reply;
    } cases[] = {
        {159, "", 1, "-200,\"Execution error;Query or command violation\""},
        {160, "", 1, "-102,\"Syntax error\""},
        {162, "", 1, "-109,\"Missing parameter\""},
        {164, "", 1, "201,\"Query only\""},
        {165, "", 1, "-240,\"Hardware error\""},
        {19, "3,0", 1, "207,\"Enumeric value not in union\""},
        {19, "VENT", 1, "-200,\"Execution error;Type mismatched, parameter 1\""},
        {19, "MEAS,1", 1, "-105,\"Parameter not supported, parameter 1\""},
        {19, "VENT,1", 1, "-105,\"Parameter not supported, parameter 2\""},
        {19, "VENT,ABC", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {19, "VENT,0x0", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {19, "VENT,nan", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {31, "AIR,1e309", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {31, "AIR,0x10", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {21, "MASS", 1, "-105,\"Parameter not supported, parameter 1\""},
        {21, "2", 1, "207,\"Enumeric value not in union\""},
        {40, "ADV", 1, "-200,\"Execution error;Type mismatched, parameter 1\""},
        {31, "WATER,10", 1, "-200,\"Execution error;Type mismatched, parameter 1\""},
        {31, "AIR,x", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {45, "NAME,1.5", 1, "-102,\"Syntax error;Unbalanced string.\""},
        {45, "\"N\",1.5", 1, "-102,\"Syntax error\""},
        {45, "\"a\"b\",1.5", 1, "-102,\"Syntax error\""},
        {45, "\"NAME\",x", 1, "-200,\"Execution error;Type mismatched, parameter 2\""},
        {134, "", 3, "-114,\"Header suffix out of range\""},
        {46, "PSI", 4, "-114,\"Header suffix out of range\""},
        {101, "", 0, "-114,\"Header suffix out of range\""},
    };
    for (const auto& c : cases) {
        const cResponse reply = Custom(c.code, c.param, c.index);
        EXPECT_FALSE(reply.IsOk()) << c.code << " " << c.param;
        EXPECT_EQ(reply.GetText(), "") << c.code << " " << c.param;
        // Exactly one record must be pending, since a second one would come out at the next query
        // in place of the no-error text. Reading it leaves the list empty for the following row.
        ASSERT_EQ(cError::Count(), 1u) << c.code << " " << c.param;
        EXPECT_EQ(Custom(121).GetText(), c.reply) << c.code << " " << c.param;
        EXPECT_EQ(Custom(121).GetText(), "0, No Error") << c.code << " " << c.param;
    }
}

TEST_F(ScpiCeCommand, ErrorQueryMapsEveryRecord)
{
    m_bus.Answer(QRY_CMDSET, "SCPI TOVO");
    // A record is mapped by its code, and some mappings keep the record's own text, as for the
    // pneumatic error and the time-out. A record with an empty text, or one that contains "no
    // error", is answered as no error although its code is set. The syntax error depends on the
    // command set of the asking port, which is why QRY_CMDSET is answered above.
    const struct {
        int code;
        const char* message;
        const char* reply;
    } cases[] = {
        {ERR_OVERFLOW, "x", "-1,\"Overflow\""},
        {ERR_SYNTAX, "Syntax error:X", "-113,\"Command Unknown\""},  // the asking port speaks kind 0
        {ERR_PARAMETER, "x", "-114,\"Parameter Out Of Range\""},
        {ERR_PNEUMATIC, "valve", "-500,\"valve\""},
        {24, "x", "-108,\"Parameter not allowed\""},
        {30, "x", "601,\"Module not available\""},
        {34, "x", "-131,\"Invalid suffix;Unit suffix not defined.\""},
        {ERR_TIMEOUT, "Time out", "999,\"Time out\""},
        {ERR_TIMEOUT, "", "0, No Error"},
        {ERR_TIMEOUT, "no error here", "0, No Error"},
    };
    for (const auto& c : cases) {
        cError error;
        error.SetCode(c.code);
        error.SetMessage(c.message);
        error.Push();
        const cResponse reply = Custom(121);
        EXPECT_TRUE(reply.IsOk());
        EXPECT_EQ(reply.GetText(), c.reply) << c.code << " " << c.message;
        // The reply carries 19 whenever a record was taken from the list, even if its text reads
        // "0, No Error". An empty list gives 0, as checked after the loop.
        EXPECT_EQ(reply.GetDCode(), 19);
        EXPECT_FALSE(cError::HasErrors());
    }
    const cResponse none = Custom(121);
    EXPECT_EQ(none.GetText(), "0, No Error");
    EXPECT_EQ(none.GetDCode(), 0);
}

TEST_F(ScpiCeCommand, HandlersDriveTheInstrument)
{
    // Head correction: height in the length unit, then gas.
    m_bus.Answer(CMD_HEADHEIGHT, "");
    m_bus.Answer(CMD_HEADPRESSUREMED, "");
    m_bus.Answer(CMD_HEADPRESSUREGASTYPE, "");
    // Blanks and letter case do not matter in the gas name. The height is sent first, then the
    // medium and last the kind of gas.
    EXPECT_TRUE(Custom(31, "nitrogen, 10").IsOk());
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_HEADHEIGHT, CMD_HEADPRESSUREMED, CMD_HEADPRESSUREGASTYPE}));
    const cMessage height = m_bus.CallsOf(CMD_HEADHEIGHT).at(0);
    // The height is taken in the length unit of the set, which depends on whether it is metric, so
    // the expected unit is chosen the same way.
    EXPECT_EQ(height.GetUnitsFrom(), static_cast<int>(m_set.IsMetric() ? 67 : UNIT_INCH));
    EXPECT_EQ(height.GetUnitsKind(), static_cast<int>(UNIT_KIND_LENGTH));
    EXPECT_DOUBLE_EQ(height.GetFieldDouble(0), 10.0);
    EXPECT_EQ(m_bus.CallsOf(CMD_HEADPRESSUREGASTYPE).at(0).GetParam(), "NITROGEN");
    m_bus.Clear();
    EXPECT_TRUE(Custom(31, "AIR,10").IsOk());
    // The gas name is translated for the instrument, where AIR is called DRY AIR.
    EXPECT_EQ(m_bus.CallsOf(CMD_HEADPRESSUREGASTYPE).at(0).GetParam(), "DRY AIR");
    // Helium is refused before anything changes.
    m_bus.Clear();
    EXPECT_FALSE(Custom(31, "HELIUM,10").IsOk());
    // The gas has to be checked before the height is sent. Otherwise a refused line would leave a
    // new height with the old gas.
    EXPECT_TRUE(m_bus.Calls().empty());

    // A user unit: base pascal, factor, name.
    m_bus.Clear();
    m_bus.Answer(CMD_USER2B, "");
    m_bus.Answer(CMD_USER2S, "");
    m_bus.Answer(CMD_USER2N, "");
    // The index picks the user unit, so 2 leads to the USER2 commands. The name is sent without
    // its quotes and keeps its small letters.
    EXPECT_TRUE(Custom(45, "\"mine\",1.5", 2).IsOk());
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_USER2B, CMD_USER2S, CMD_USER2N}));
    EXPECT_EQ(m_bus.CallsOf(CMD_USER2B).at(0).GetParam(), "PASCAL");
    EXPECT_DOUBLE_EQ(m_bus.CallsOf(CMD_USER2S).at(0).GetFieldDouble(0), 1.5);
    EXPECT_EQ(m_bus.CallsOf(CMD_USER2N).at(0).GetParam(), "mine");

    // Auto zero with calibration locked: unlocked around it.
    m_bus.Clear();
    m_bus.Answer(QRY_CALDISABLE, "YES");
    m_bus.Answer(CMD_CALDISABLE, "");
    m_bus.Answer(CMD_AZERO, "");
    EXPECT_TRUE(Custom(42, "1").IsOk());
    // The lock is asked first and put back last, so calibration is open only while the auto zero
    // command runs.
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{QRY_CALDISABLE, CMD_CALDISABLE, CMD_AZERO, CMD_CALDISABLE}));
    EXPECT_EQ(m_bus.CallsOf(CMD_CALDISABLE).at(0).GetParam(), "FALSE");
    EXPECT_EQ(m_bus.CallsOf(CMD_CALDISABLE).at(1).GetParam(), "TRUE");

    // The channel: a refused one is reported once, as -108.
    m_bus.Answer(CMD_CHAN, "", false);
    // The handler answers OK although the bus refused the channel. The refusal is visible only
    // through the error query.
    EXPECT_TRUE(Custom(41, "X").IsOk());
    EXPECT_EQ(Custom(121).GetText(), "-108,\"Parameter not allowed\"");

    // The GPIB address is asked of the GPIB port.
    m_bus.Answer(QRY_ADDR, "7");
    EXPECT_EQ(Custom(132).GetText(), "7");
    EXPECT_EQ(m_bus.CallsOf(QRY_ADDR).at(0).GetSource(), SOURCE_GPIB);
    EXPECT_EQ(m_bus.CallsOf(QRY_ADDR).at(0).GetIndex(), 2);
    // The query goes out with the GPIB port as its source, but the caller's message must still
    // name Ethernet once the handler is done.
    EXPECT_EQ(m_last.GetSource(), SOURCE_ETHERNET);
}
