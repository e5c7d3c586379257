// The native command set: conversion of parser codes, the custom handlers
// against recording handlers on the real bus, and the error query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/cmd-zentar.h"
#include "command/zentar-codes.h"
#include "support/recording-bus.h"

namespace {

// Parser codes of the rows these tests use.
constexpr int kCodeUnits = 176;
constexpr int kCodeLinearitySegment = 143;
constexpr int kCodeChannelA = 42;
constexpr int kCodeErrorQuery = 527;

class ZentarCommand : public ::testing::Test {
protected:
    // The error list is static and outlives a fixture, so it is emptied before and after each
    // test. An error left over from one test would otherwise be the oldest one, and the next
    // test's error query would answer it first.
    void SetUp() override { cError::ClearAll(); }
    void TearDown() override
    {
        // gtest runs TearDown before it destroys the fixture's members, so the shared instance
        // goes while m_set and m_bus still exist.
        cCommand::DeleteInstance();
        cError::ClearAll();
    }

    // Runs the custom handler of a code with a message on channel 0.
    cResponse Custom(int code, const std::string& param = "", int channel = 0)
    {
        cMessage message;
        message.SetChannel(channel);
        message.SetParam(param);
        message.SetParserCode(code);
        // Execute hands back a pointer; returning by value copies the response, so a test can hold
        // it while it runs further commands.
        return *m_set.Execute(message);
    }

    // Puts one record on the shared list that the error query reads. With calibrationLocked the
    // record itself carries the mark that a lock refused the request, which ErrorQuery needs to
    // tell a refusal from a plain bad value.
    static void Push(int code, const std::string& message, bool calibrationLocked = false)
    {
        cError error;
        error.SetCode(code);
        error.SetMessage(message);
        if (calibrationLocked)
            error.PushCalibrationLocked();
        else
            error.Push();
    }

    cZentarCommand m_set;
    cRecordingBus m_bus;
};

} // namespace

TEST_F(ZentarCommand, ConvertQueuesSimpleAndCustomRows)
{
    // One message object serves all four conversions. The queue must therefore hold its own
    // values: "psi" still has to come out first although the parameter is overwritten three times
    // after it was queued.
    cMessage message;
    message.SetParam("psi");
    EXPECT_TRUE(m_set.Convert(kCodeUnits, message));
    message.SetParam("ignored");
    EXPECT_TRUE(m_set.Convert(kCodeChannelA, message));  // fixed parameter
    // The split row takes the number before the comma as the index and the rest as the parameter:
    // "2,psi" becomes index 2 and "psi".
    message.SetParam("2,psi");
    EXPECT_TRUE(m_set.Convert(kCodeLinearitySegment, message));
    // Code 0 becomes CMD_PARSER_SPECIFIC. Its "x" names no index, yet index 2 is expected below:
    // the value brought by the split row before it stays.
    message.SetParam("x");
    EXPECT_TRUE(m_set.Convert(0, message));

    const struct {
        int id;
        const char* param;
        int index;
        int parserCode;
    } expected[] = {
        {CMD_UNITS, "psi", 0, 0},
        {CMD_CHAN, "A", 0, 0},
        {CMD_LINEARITY_SEGMENT, "psi", 2, 0},
        {CMD_PARSER_SPECIFIC, "x", 2, 0},
    };
    for (const auto& e : expected) {
        // NextMessage also returns a message when the queue is empty, so this check is what shows
        // that an entry was really waiting. Entries come out in the order of the Convert calls.
        ASSERT_TRUE(m_set.HasMessage());
        const cMessage& next = m_set.NextMessage();
        EXPECT_EQ(next.GetCommand(), e.id);
        EXPECT_EQ(next.GetParam(), e.param);
        EXPECT_EQ(next.GetIndex(), e.index);
        EXPECT_EQ(next.GetParserCode(), e.parserCode);
    }
    // Empty queue: command 0 and an empty parameter, the rest kept.
    const cMessage& none = m_set.NextMessage();
    EXPECT_EQ(none.GetCommand(), CMD_NONE);
    EXPECT_EQ(none.GetParam(), "");
    EXPECT_EQ(none.GetIndex(), 2);
    EXPECT_FALSE(m_set.NextResponse().IsOk());
}

TEST_F(ZentarCommand, ConvertRefusesWithoutQueuing)
{
    // The index of a split row is a whole number read to the comma.
    for (const char* param : {"X", "", "-1", "1e309,5", "1x,5", "0x1,5", "3 4,5", "1e10,5", "nan"}) {
        // A new message for each parameter keeps one refusal from influencing the next. The texts
        // fail for different reasons: "X", "" and "nan" have no comma, "1x,5" and "3 4,5" have
        // something between number and comma, 1e309 is beyond a double and 1e10 beyond a 32-bit
        // int.
        cMessage message;
        message.SetParam(param);
        EXPECT_FALSE(m_set.Convert(kCodeLinearitySegment, message)) << param;
    }
    cMessage message;
    EXPECT_FALSE(m_set.Convert(kEmulationLastCode + 1, message));  // no row of either kind
    EXPECT_FALSE(m_set.Convert(531, message));  // emulation code without a row
    EXPECT_FALSE(m_set.HasMessage());
}

TEST_F(ZentarCommand, ExecuteWithoutAHandlerFailsAndRecordsItsOwnError)
{
    // Code 176 has a row that Convert accepts, as the first test shows, but no custom handler, so
    // executing it directly fails. Code 253 gets the other message, whose trailing blank is the
    // separator before an empty parameter.
    EXPECT_FALSE(Custom(kCodeUnits, "PSI").IsOk());
    EXPECT_EQ(m_set.GetError().GetCode(), ERR_UNASSIGNED);
    EXPECT_EQ(m_set.GetError().Current().message, "Custom command not found:176 PSI");
    EXPECT_FALSE(Custom(253).IsOk());
    EXPECT_EQ(m_set.GetError().Current().message, "Command not assigned:253 ");
    // The failure is kept in the set's own error only. The shared list stays empty, so an error
    // query would not report it.
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(ZentarCommand, CodeOfCommand)
{
    // Several codes can lead to one command: 42 also converts to CMD_CHAN, with the fixed
    // parameter A. The way back gives 40, so converting a code and looking it up again need not
    // return the same code.
    EXPECT_EQ(m_set.CodeOfCommand(CMD_CHAN), 40);
    EXPECT_EQ(m_set.CodeOfCommand(QRY_SPECIFIC_READING), 261);
    EXPECT_EQ(m_set.CodeOfCommand(CMD_PARSER_SPECIFIC), 0);
}

TEST_F(ZentarCommand, CustomHandlers)
{
    // These answers stay in force for the whole table. Several differ from the expected reply on
    // purpose, to show the handler's translation: UNITS is reported as PRESS, address 5 as 05, and
    // filter 12.7 as 12, cut and not rounded.
    m_bus.Answer(CMD_AUXDISP, "");
    m_bus.Answer(QRY_AUXDISP, "UNITS");
    m_bus.Answer(QRY_ACTIVE, "2");
    m_bus.Answer(QRY_ADDR, "5");
    m_bus.Answer(CMD_ADDR, "");
    m_bus.Answer(CMD_RATE_UNITS, "");
    m_bus.Answer(QRY_RATE_UNITS, "/MIN");
    m_bus.Answer(QRY_ID, "ZENTAR,KTR4700,41KTR470,1.29.0");
    m_bus.Answer(QRY_MTYPE, "GAUGE EMULATION");
    m_bus.Answer(QRY_FILTER, "12.7");
    m_bus.Answer(QRY_GUI_AUXILIARY_DISPLAY, "peak");
    m_bus.Answer(CMD_GUI_AUXILIARY_DISPLAY, "");
    m_bus.Answer(CMD_ACTIVE, "");

    const struct {
        int code;
        const char* param;
        bool ok;
        const char* reply;
        int id;                // the command the handler ran last (0: none)
        const char* sentParam; // its parameter
        // Display numbers count from 1 in the parameter and from 0 in the index: "3,PRESS" goes
        // out with index 2. The active sensor is shifted too: code 524 turns "1" into "2", and
        // codes 375 and 540 report an active "2" as 1.
        int sentIndex;
    } cases[] = {
        {0, "anything", true, "", 0, "", 0},
        {41, "1,PEAK", true, "", CMD_AUXDISP, "PEAK", 0},
        {41, " 1 peak ", true, "", CMD_AUXDISP, "PEAK", 0},
        {41, "3,PRESS", true, "", CMD_AUXDISP, "UNITS", 2},
        {41, "4,PEAK", false, "", 0, "", 0},
        {41, "PEAK", false, "", 0, "", 0},
        {259, "2", true, "PRESS", QRY_AUXDISP, "2", 1},
        {259, "0", false, "", 0, "", 0},
        {259, "1A", false, "", 0, "", 0},
        {375, "", true, "SECONDARY,1", QRY_ACTIVE, "", 0},
        {332, "", true, "05", QRY_ADDR, "", 0},
        {517, "0", true, "", CMD_GUI_AUXILIARY_DISPLAY, "NONE", 0},
        {517, "2", true, "", CMD_GUI_AUXILIARY_DISPLAY, "PEAK", 0},
        {517, "X", true, "", CMD_GUI_AUXILIARY_DISPLAY, "X", 0},
        {518, "", true, "1,PEAK+", QRY_GUI_AUXILIARY_DISPLAY, "", 0},
        {520, "2", true, "", CMD_RATE_UNITS, "SEC", 0},
        {520, "9", false, "", 0, "", 0},
        {521, "", true, "1,/MIN", QRY_RATE_UNITS, "", 0},
        {524, "1", true, "", CMD_ACTIVE, "2", 0},
        {524, "1e309", false, "", 0, "", 0},
        {524, "nan", false, "", 0, "", 0},
        {524, "-0", false, "", 0, "", 0},
        {524, "", false, "", 0, "", 0},
        {525, "", true, "ZENTAR,TMQ-700,41KTR470,1.29.0", QRY_ID, "", 0},
        {526, "", true, "1", QRY_MTYPE, "", 0},
        {529, "", true, "12", QRY_FILTER, "", 0},
        {540, "", true, "1", QRY_ACTIVE, "", 0},
    };
    for (const auto& c : cases) {
        // Drops the calls recorded for the previous case; the scripted answers must survive this,
        // as later rows depend on them.
        m_bus.Clear();
        const cResponse response = Custom(c.code, c.param);
        EXPECT_EQ(response.IsOk(), c.ok) << c.code << " " << c.param;
        EXPECT_EQ(response.GetText(), c.reply) << c.code << " " << c.param;
        if (c.id == 0) {
            // A refused parameter must be caught before anything is sent, so the bus has to be
            // untouched, not merely the response failed.
            EXPECT_TRUE(m_bus.Calls().empty()) << c.code << " " << c.param;
            continue;
        }
        ASSERT_FALSE(m_bus.Calls().empty()) << c.code << " " << c.param;
        // Only the last call is compared. A handler may run other commands before it without
        // failing the case.
        const cMessage& sent = m_bus.Calls().back();
        EXPECT_EQ(sent.GetCommand(), c.id) << c.code << " " << c.param;
        EXPECT_EQ(sent.GetParam(), c.sentParam) << c.code << " " << c.param;
        EXPECT_EQ(sent.GetIndex(), c.sentIndex) << c.code << " " << c.param;
    }
}

TEST_F(ZentarCommand, AddressHandlersAskAsTheGpibPortAndRestoreTheSource)
{
    m_bus.Answer(QRY_ADDR, "12");
    cMessage message;
    message.SetSource(SOURCE_ETHERNET);
    message.SetParserCode(332);
    // Execute is called directly, not through Custom, because the test has to look at the
    // message's source afterwards. The recorded call shows GPIB while the message is back at
    // Ethernet, so a handler that forgets to restore it fails here.
    EXPECT_EQ(m_set.Execute(message)->GetText(), "12");
    EXPECT_EQ(m_bus.Calls().back().GetSource(), SOURCE_GPIB);
    EXPECT_EQ(message.GetSource(), SOURCE_ETHERNET);
}

TEST_F(ZentarCommand, LeakChannelFollowsTheNamedChannel)
{
    m_bus.Answer(CMD_CHAN, "");
    // The bus answers "shown", but the handler's reply must be empty: the text of the inner
    // command is not passed on.
    m_bus.Answer(CMD_APP_LEAKTEST_CHAN, "shown");
    m_bus.Answer(QRY_APP_LEAKTEST_CHAN, "B");
    const cResponse set = Custom(89, "b\r\n");
    EXPECT_TRUE(set.IsOk());
    EXPECT_EQ(set.GetText(), "");
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_CHAN, CMD_APP_LEAKTEST_CHAN}));
    // The letter b selects channel 1 for the second command, and the line end is cut from its
    // parameter.
    EXPECT_EQ(m_bus.CallsOf(CMD_APP_LEAKTEST_CHAN)[0].GetChannel(), 1);
    EXPECT_EQ(m_bus.CallsOf(CMD_APP_LEAKTEST_CHAN)[0].GetParam(), "b");

    // The query moves the port's channel to the leak-test channel and
    // answers with that channel.
    m_bus.Clear();
    EXPECT_EQ(Custom(363).GetText(), "B");
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{QRY_APP_LEAKTEST_CHAN, CMD_CHAN}));
    // In this direction a line end is added: the answer "B" is sent to CMD_CHAN as "B\r\n", while
    // the reply stays "B".
    EXPECT_EQ(m_bus.CallsOf(CMD_CHAN)[0].GetParam(), "B\r\n");
}

TEST_F(ZentarCommand, IdentityWithFewerThanTwoCommasFails)
{
    // Code 525 replaces the text between the first two commas. With one comma that field has no
    // end, so the handler fails.
    m_bus.Answer(QRY_ID, "ZENTAR,KTR4700");
    EXPECT_FALSE(Custom(525).IsOk());
}

TEST_F(ZentarCommand, UnitLineAndTransducerIdentity)
{
    m_bus.Answer(QRY_CHAN, "C");
    m_bus.Answer(QRY_UNITS, "PSI");
    m_bus.Answer(QRY_MTYPE, "ABSOLUTE");
    EXPECT_EQ(Custom(537).GetText(), "C,PSI,A");

    m_bus.Answer(QRY_ACTIVE, "2");
    m_bus.Answer(QRY_DECPT, "3");
    m_bus.Answer(QRY_MSRNGMIN, "0.000");
    m_bus.Answer(QRY_MSRNGMAX, "100.000");
    const struct {
        const char* identity;
        const char* line;
    } cases[] = {
        // From the M, cut before the character ahead of the V; the sensor
        // number after the second comma.
        {"ZENTAR,MODEL 1,SN 7,X V1.2", "MODEL 1,SN 7,1,X0.000,100.000"},
        {"NO MODEL HERE", "MODEL HERE0.000,100.000"},
        // The M lies in the part cut off: no fixed result, no failure.
        {"AV1,M2", "0.000,100.000"},
    };
    // In the first identity the cut leaves "MODEL 1,SN 7,X"; active "2" then goes in as sensor 1
    // after the second comma. The range follows without a separator. The second identity has no V
    // and no commas, so nothing is cut or inserted.
    for (const auto& c : cases) {
        m_bus.Answer(QRY_XDID, c.identity);
        EXPECT_EQ(Custom(541).GetText(), c.line) << c.identity;
    }
}

TEST_F(ZentarCommand, ErrorQuery)
{
    // The calibration lock's alternative follows the record, never the lock
    // as it stands when the error is read: off, on, or it refused the
    // request and was lifted since.
    enum eLock { LOCK_OFF, LOCK_ON, LOCK_REFUSED };
    const struct {
        int code;
        const char* message;
        eLock lock;
        // The channel matters for CTRL alone in this table: channel 3 gives E38, channel 0 gives
        // E14.
        int channel;
        const char* reply;
    } cases[] = {
        {7, "Syntax error:FOO", LOCK_OFF, 0, "E45-TMQ500 COMMAND FORMAT ERROR"},
        {7, "Syntax error:_TMQ7 FUNC F9", LOCK_OFF, 0, "E04-EXPECTED A VALID FUNC COMMAND"},
        {7, "Syntax error:_TMQ7 XYZ", LOCK_OFF, 0, "E03-EXPECTED A VALID _TMQ7 COMMAND"},
        {8, "Parameter error: UNITS FOO", LOCK_OFF, 0, "E13-INVALID PRESSURE UNITS SELECTION"},
        {8, "Parameter error: RATEUNIT 9", LOCK_OFF, 0, "E19-INVALID RATE UNITS SELECTION"},
        {8, "Parameter error: CALZERO X", LOCK_OFF, 0, "E17-INVALID ZERO OFFSET VALUE SELECTION"},
        {8, "Parameter error: CALZERO X", LOCK_ON, 0, "E17-INVALID ZERO OFFSET VALUE SELECTION"},
        {8, "Parameter error: CALZERO X", LOCK_REFUSED, 0, "E63-CAL FUNCTIONS DISABLED"},
        {8, "Parameter error: SPAN X", LOCK_OFF, 0, "E18-INVALID SPAN OFFSET VALUE SELECTION"},
        {8, "Parameter error: SPAN X", LOCK_ON, 0, "E18-INVALID SPAN OFFSET VALUE SELECTION"},
        {8, "Parameter error: SPAN X", LOCK_REFUSED, 0, "E63-CAL FUNCTIONS DISABLED"},
        {8, "Parameter error: SETCALSPAN 1e309", LOCK_ON, 0, "E18-INVALID SPAN OFFSET VALUE SELECTION"},
        {8, "Parameter error: CAL:ZERO 213.146", LOCK_ON, 0, "E17-INVALID ZERO OFFSET VALUE SELECTION"},
        {8, "Parameter error: CAL_INTERVAL X", LOCK_OFF, 0, "E63-CAL FUNCTIONS DISABLED"},
        {15, "COMMAND ERROR: ZERO. SEE CALDISABLE", LOCK_REFUSED, 0, "COMMAND ERROR: ZERO. SEE CALDISABLE"},
        {8, "CTRL", LOCK_OFF, 3, "E38-CANNOT CHANGE TRANSDUCER, CURRENT PRESSURE OUT OF RANGE "},
        {8, "CTRL", LOCK_OFF, 0, "E14-INVALID CONTROL PRESSURE VALUE SELECTION"},
        {8, "XDUCER +", LOCK_OFF, 0, "E38-CANNOT CHANGE TRANSDUCER, CURRENT PRESSURE OUT OF RANGE "},
        {8, "XDUCER 9", LOCK_OFF, 0, "E32-INVALID TRANSDUCER SELECTION"},
        {8, "OUTFORM 9", LOCK_OFF, 0, "E35-NOT A VALID OUPUT FORM SELECTION"},
        {8, "Parameter error:LINEARITY_SEGX", LOCK_OFF, 0, "Parameter error:LINEARITY_SEGX"},
        {8, "units", LOCK_OFF, 0, "units"},  // case-sensitive
        {6, "Custom command not found:5", LOCK_OFF, 0, "Custom command not found:5"},
    };
    for (const auto& c : cases) {
        // The bus reports the lock as it stands now. For LOCK_REFUSED it says NO while the record
        // is marked, so E63 can come only from the record; for LOCK_ON it says YES and the plain
        // E17 or E18 must still come.
        m_bus.Answer(QRY_CALDISABLE, c.lock == LOCK_ON ? "YES" : "NO");
        Push(c.code, c.message, c.lock == LOCK_REFUSED);
        const cResponse response = Custom(kCodeErrorQuery, "", c.channel);
        EXPECT_TRUE(response.IsOk()) << c.message;
        EXPECT_EQ(response.GetText(), c.reply) << c.message << " lock " << c.lock;
        EXPECT_EQ(response.GetDCode(), 19) << c.message;
        // Reading an error removes it. Each round pushes one, so the list must be empty again, or
        // the next round would get this round's text.
        EXPECT_FALSE(cError::HasErrors()) << c.message;
    }
    // With nothing left the query still answers, with detail code 0 in place of 19 and a text that
    // starts with a blank.
    const cResponse none = Custom(kCodeErrorQuery);
    EXPECT_EQ(none.GetText(), " NO ERROR OCCURRED");
    EXPECT_EQ(none.GetDCode(), 0);
}

TEST_F(ZentarCommand, ErrorsAreAnsweredOldestFirst)
{
    // The code 7 record is pushed first and answered first; each query takes one record, so the
    // third finds none.
    Push(7, "Syntax error:FOO");
    Push(8, "Parameter error: UNITS X");
    m_bus.Answer(QRY_CALDISABLE, "NO");
    EXPECT_EQ(Custom(kCodeErrorQuery).GetText(), "E45-TMQ500 COMMAND FORMAT ERROR");
    EXPECT_EQ(Custom(kCodeErrorQuery).GetText(), "E13-INVALID PRESSURE UNITS SELECTION");
    EXPECT_EQ(Custom(kCodeErrorQuery).GetText(), " NO ERROR OCCURRED");
}
