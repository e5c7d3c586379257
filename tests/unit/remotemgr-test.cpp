// The remote road, line by line: remote ports standing in for the real
// ones, recording handlers on the real bus, the real parser manager with
// the native parser, and a test parser for the rules of the other kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-zentar.h"
#include "language/language.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "support/board-root.h"
#include "support/language-hook.h"
#include "support/log-queue.h"
#include "support/pending-errors.h"
#include "support/recording-bus.h"
#include "support/remote-port.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

// A parser of another command set: records its lines, queues the messages
// it is given and marks what FormatResponse saw.
class cTestParser : public cParser {
public:
    // The queue is filled before the verdict is given, so a line can be refused while its messages
    // are already waiting. ARefusedLineRunsNothingItsParserQueued depends on that order.
    bool Parse(const std::string& line, cMessage& message, int /*portValue*/) override
    {
        lines.push_back(line);
        for (const auto& [id, param] : toQueue) {
            // Each queued message starts as a copy of the one passed in, so whatever the caller
            // filled in, such as the source, stays; only the command and the parameter are
            // replaced.
            cMessage queued = message;
            queued.SetCommand(id);
            queued.SetParam(param);
            m_queue.push_back(queued);
        }
        return accept;
    }
    const cResponse* Execute(cMessage& /*message*/) override { return &RESPONSE_OK; }
    std::string ResponseText(int /*id*/) override { return ""; }
    bool HasMessage() override { return !m_queue.empty(); }
    // The front message moves into m_next before it is erased, because a reference into the vector
    // would dangle. The returned reference holds until the next call. HasMessage must be true
    // first: front() on an empty vector is undefined.
    const cMessage& NextMessage() override
    {
        m_next = m_queue.front();
        m_queue.erase(m_queue.begin());
        return m_next;
    }
    bool HasResponse() override { return false; }
    const cResponse& NextResponse() override { return RESPONSE_FAIL; }
    const cResponse* DefaultReading(cMessage& /*message*/) override { return &RESPONSE_FAIL; }
    // Works on a copy, so the other fields of the response survive and only the text changes: "1"
    // becomes "<1>". The brackets in a reply prove that the road called this formatter, and they
    // show the text it was given. The pointer stays valid until the next call.
    const cResponse* FormatResponse(const cResponse& response, const cMessage& /*message*/) override
    {
        m_formatted = response;
        m_formatted.SetText("<" + response.GetText() + ">");
        return &m_formatted;
    }

    // The verdict Parse returns for every line until a test changes it.
    bool accept = true;
    // Pairs of command id and parameter. Parse does not use them up: each further line queues the
    // whole list again.
    std::vector<std::pair<int, std::string>> toQueue;
    std::vector<std::string> lines;

private:
    std::vector<cMessage> m_queue;
    cMessage m_next;
    cResponse m_formatted;
};

using sPending = sPendingError;

// Builds the road afresh for every test. Ports and test parser are members of the fixture but are
// registered through static calls, so SetUp and TearDown must stay mirror images of each other.
class RemoteRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        cLanguageTestHook::PutBuiltTables();
        cError::ClearAll();
        // Flagged queries keep their values (formatted as the road asks).
        cCommand::SetUnitServices({[](int, int, int, double value) { return value; }, [](int, int) { return 0; }});
        // Runs ahead of the parser manager's Reset and the creation of cRemoteMgr, so the options
        // of a derived fixture are already set when those two run.
        InstallOptions();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, &m_ports[port]);
        // One object serves all three kinds, so its lines and queue are shared between them.
        // KIND_ZENTAR is left out and keeps the native parser.
        for (int kind : {KIND_SCPI, KIND_DQUARTZ, KIND_SCPI_GE})
            cParserMgr::UseParser(kind, &m_testParser);
        // The parser manager lives for the program: back to its start.
        GetParserMgr()->Reset();
        m_remote = std::make_unique<cRemoteMgr>();
        // Selecting a command set can run CMD_DCODE, so it needs an answer here even for tests
        // that never look at it.
        m_bus.Answer(CMD_DCODE, "");
        m_bus.Answer(QRY_ID, "ZENTAR,KTR4700,1,1.29.0");
        m_bus.Answer(QRY_OPTION, "METRIC,ADTS");
        m_bus.Answer(QRY_CALDISABLE, "NO");
    }
    void TearDown() override
    {
        // The manager goes first, while the ports it works with are still registered. The null
        // registrations that follow matter because ports and parser die with the fixture, and the
        // static tables would otherwise keep pointers to them into the next test.
        m_remote.reset();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, nullptr);
        for (int kind : {KIND_SCPI, KIND_DQUARTZ, KIND_SCPI_GE})
            cParserMgr::UseParser(kind, nullptr);
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
        cError::ClearAll();
    }
    // Called from SetUp and not from a constructor, so the override of a derived fixture is the
    // one that runs.
    virtual void InstallOptions() {}

    // One line on a port, one poll; what the port was sent.
    std::string Send(int port, const std::string& line)
    {
        // An empty result means the port was sent nothing. The poll serves all the ports, so input
        // still waiting on another one is handled in the same call.
        m_ports[port].Send(line);
        m_remote->Poll();
        return m_ports[port].TakeWritten();
    }

    // Sets every row by name. ASSERT_TRUE needs a function returning void, and on failure it
    // leaves only this helper: the calling test goes on.
    void SelectKind(const char* name)
    {
        for (int row = 0; row < cParserMgr::kPortRows; ++row)
            ASSERT_TRUE(GetParserMgr()->SetParser(name, row)) << name;
    }

    // Stands for an error left over from earlier work. The fixed text "earlier" lets a test tell
    // it from the messages the road writes itself.
    static void PushError(int code)
    {
        cError error;
        error.SetCode(code);
        error.SetMessage("earlier");
        error.Push();
    }

    // Taking also empties the list, so a second call in the same test sees only what was pushed
    // since the first.
    static std::vector<sPending> TakePending() { return TakePendingErrors(); }

    static int StoredCommandSet()
    {
        // 99 remains if the read fails, so the caller's comparison has a defined value to work on.
        // The check is EXPECT_TRUE because the ASSERT macros cannot be used in a function that
        // returns a value.
        uint8_t kind = 99;
        EXPECT_TRUE(cPowerOn::GetInstance()->GetByte(SETTING_COMMAND_SET, kind));
        return kind;
    }

    cBoardRoot m_board;
    // Indexed by the port number itself, the same number the messages carry as their source.
    cRemotePort m_ports[cRemoteMgr::kRows];
    cTestParser m_testParser;
    cRecordingBus m_bus;
    std::unique_ptr<cRemoteMgr> m_remote;
};

// The kinds that options enable.
class RemoteRoadAllKinds : public RemoteRoad {
protected:
    // Without these options a name such as PACE is refused by CMDSET, as
    // CmdsetSelectsOneSetForEveryPortAndStoresIt shows. ZENTAR and SCPI need neither of them.
    void InstallOptions() override
    {
        cOption::GetInstance()->Set(OPTION_DQUARTZ);
        cOption::GetInstance()->Set(OPTION_SCPI_GE);
    }
};

} // namespace

TEST_F(RemoteRoad, FastPathsAnswerOnEveryPortAndLeaveThePendingListAlone)
{
    // The first character of a native reply is a marker: a blank when no error is pending, "E"
    // when one is. Keywords match in either case, and in "*IDN?;*CLS" only the identification is
    // answered.
    const struct {
        const char* line;
        bool errorPending;
        const char* reply;
    } cases[] = {
        {"*idn?\r\n", false, " ZENTAR,KTR4700,1,1.29.0\r\n"},
        {"*IDN?;*CLS\r\n", false, " ZENTAR,KTR4700,1,1.29.0\r\n"},
        {"*IDN?\r\n", true, "EZENTAR,KTR4700,1,1.29.0\r\n"},
        {"options?\r\n", false, " METRIC,ADTS\r\n"},
        {"OPTIONS?\r\n", true, "EMETRIC,ADTS\r\n"},
        {"CMDSET?\r\n", false, " ZENTAR\r\n"},
    };
    for (const auto& c : cases) {
        cError::ClearAll();
        if (c.errorPending)
            PushError(ERR_SYNTAX);
        for (int port : cRemoteMgr::kPollOrder) {
            EXPECT_EQ(Send(port, c.line), c.reply) << c.line << " port " << port;
            EXPECT_EQ(m_remote->LastOutput(port), c.reply);
        }
        // The error pushed before the port loop must still be there after every port has answered:
        // the "E" reports it without taking it off the list.
        EXPECT_EQ(cError::Count(), c.errorPending ? 1u : 0u) << c.line;
    }
    // No request reached a parser: only the fast-path queries ran.
    for (int id : m_bus.Ids())
        EXPECT_TRUE(id == QRY_ID || id == QRY_OPTION) << id;
}

TEST_F(RemoteRoadAllKinds, FastPathMarkersOfTheOtherKinds)
{
    // Stays pending for the whole test, so the replies below also show that neither SCPI GE nor
    // SCPI puts an "E" in front. SCPI GE leads with the query's own keyword, SCPI with a blank.
    PushError(ERR_SYNTAX);
    SelectKind("SCPI GE");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*IDN?\r\n"), "*IDN ZENTAR,KTR4700,1,1.29.0\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "OPTIONS?\r\n"), "OPTIONS METRIC,ADTS\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CMDSET?\r\n"), "CMDSET SCPI GE\r\n");
    SelectKind("SCPI");
    EXPECT_EQ(Send(REMOTE_GPIB, "*IDN?\r\n"), " ZENTAR,KTR4700,1,1.29.0\r\n");
    // The name that selects a set need not be the name it reports: "SCPI" goes in, "SCPI TOVO"
    // comes out.
    EXPECT_EQ(Send(REMOTE_GPIB, "CMDSET?\r\n"), " SCPI TOVO\r\n");
    EXPECT_TRUE(m_testParser.lines.empty());
}

TEST_F(RemoteRoad, CmdsetSelectsOneSetForEveryPortAndStoresIt)
{
    // The command arrives on USB alone, yet every row of the parser manager must change and the
    // choice must reach the stored setting.
    EXPECT_EQ(Send(REMOTE_USB, "CMDSET SCPI\r\n"), "");
    for (int row = 0; row < cParserMgr::kPortRows; ++row)
        EXPECT_EQ(GetParserMgr()->GetKind(row), KIND_SCPI);
    EXPECT_EQ(StoredCommandSet(), KIND_SCPI);

    // Drops what the first switch recorded, so the single CMD_DCODE counted below belongs to the
    // switch back to the native set.
    m_bus.Clear();
    // A set can be chosen by number as well as by name; 1 selects KIND_ZENTAR.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CMDSET 1\r\n"), "");
    for (int row = 0; row < cParserMgr::kPortRows; ++row)
        EXPECT_EQ(GetParserMgr()->GetKind(row), KIND_ZENTAR);
    EXPECT_EQ(StoredCommandSet(), KIND_ZENTAR);
    ASSERT_EQ(m_bus.CallsOf(CMD_DCODE).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_DCODE)[0].GetIndex(), 17);
    EXPECT_TRUE(TakePending().empty());

    // A name of no enabled kind: nothing changes, a parameter error.
    m_bus.Clear();
    EXPECT_EQ(Send(REMOTE_RS232, "CMDSET PACE\r\n"), "");
    EXPECT_EQ(GetParserMgr()->GetKind(REMOTE_RS232), KIND_ZENTAR);
    EXPECT_TRUE(m_bus.CallsOf(CMD_DCODE).empty());
    const std::vector<sPending> pending = TakePending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, ERR_PARAMETER);
    // The record's type is the number of the port the line came in on, which ties an error to its
    // sender although the pending list is common to all ports.
    EXPECT_EQ(pending[0].type, REMOTE_RS232);
    EXPECT_EQ(pending[0].message, "Parameter error: CMDSET PACE");
}

TEST_F(RemoteRoad, CommandSetQueryAnswersTheKindOfTheSource)
{
    cMessage message;
    // The source decides which row's kind is reported. The test switches the GPIB row alone, then
    // asks again with the same message.
    message.SetSource(REMOTE_GPIB);
    const cResponse* native = cCommand::Instance()->Execute(QRY_CMDSET, message);
    EXPECT_EQ(native->GetNumber(), KIND_ZENTAR);
    // The query's own text keeps its mixed case; a port that sends CMDSET? gets it in capitals, as
    // " ZENTAR".
    EXPECT_EQ(native->GetText(), "Zentar");
    ASSERT_TRUE(GetParserMgr()->SetParser("SCPI", REMOTE_GPIB));
    const cResponse* scpi = cCommand::Instance()->Execute(QRY_CMDSET, message);
    EXPECT_EQ(scpi->GetNumber(), KIND_SCPI);
    EXPECT_EQ(scpi->GetText(), "SCPI TOVO");
}

TEST_F(RemoteRoad, NativeLinesRunTheirCommands)
{
    m_bus.Answer(CMD_SEQNOTES, "");
    m_bus.Answer(CMD_FACTORY_LINEARITY_SLOPE, "");
    m_bus.Answer(QRY_SPECIFIC_READING, "1.5");
    m_bus.Answer(CMD_CHAN, "");
    m_bus.Answer(QRY_STD, "2.5");
    m_bus.Answer(QRY_PEAK, "3.5");
    // "4,1.0002" splits into index 4 and parameter 1.0002, while a lone "7" serves as both. The
    // comma in the seqnotes line stays in the parameter. From the third row on the expected index
    // is 7 even for lines that give none, and for "PS? 9", so the rows are not independent: keep
    // their order. A backspace removes the character before it ("PEAKK\b?" runs as PEAK?) and does
    // nothing at the start of a line. The answers to QRY_SPECIFIC_READING and QRY_PEAK go out in
    // exponent form, that of QRY_STD as the handler gave it.
    const struct {
        const char* line;
        int id;
        const char* param;
        int index;
        const char* reply;
    } cases[] = {
        {"seqnotes = leak test, 2 bar\r\n", CMD_SEQNOTES, "LEAK TEST, 2 BAR", 0, ""},
        {"FACTORY_LINEARITY_SLP 4,1.0002\r\n", CMD_FACTORY_LINEARITY_SLOPE, "1.0002", 4, ""},
        {"FACTORY_LINEARITY_SLP 7\r\n", CMD_FACTORY_LINEARITY_SLOPE, "7", 7, ""},
        {"PS? 9\r\n", QRY_SPECIFIC_READING, "PS", 7, " +1.50000E+00\r\n"},
        {"D\r\n", CMD_CHAN, "DELTA", 7, ""},
        {"?\r\n", QRY_STD, "", 7, " 2.5\r\n"},
        {"\b?\r\n", QRY_STD, "", 7, " 2.5\r\n"},
        {"PEAKK\b?\r\n", QRY_PEAK, "", 7, " +3.50000E+00\r\n"},
        {"\r\n?\r\n", QRY_STD, "", 7, " 2.5\r\n"},
    };
    for (const auto& c : cases) {
        m_bus.Clear();
        EXPECT_EQ(Send(REMOTE_ETHERNET, c.line), c.reply) << c.line;
        // Exactly one call, also for the row with an empty line in front; an assertion, because
        // the next line reads element 0.
        ASSERT_EQ(m_bus.Calls().size(), 1u) << c.line;
        const cMessage& sent = m_bus.Calls()[0];
        EXPECT_EQ(sent.GetCommand(), c.id) << c.line;
        EXPECT_EQ(sent.GetParam(), c.param) << c.line;
        EXPECT_EQ(sent.GetIndex(), c.index) << c.line;
        EXPECT_EQ(sent.GetSource(), REMOTE_ETHERNET) << c.line;
        if (c.id == QRY_STD) {
            // The format travels in the message: the handler is asked for exponent form, and its
            // text is then passed on without further number formatting.
            EXPECT_EQ(sent.GetNumericFormat(), FORMAT_EXP_5) << c.line;
        }
    }
    EXPECT_TRUE(TakePending().empty());
    // A line beginning with a line end keeps the last input of the line before.
    EXPECT_EQ(m_remote->LastInput(REMOTE_ETHERNET), "PEAK?");
}

TEST_F(RemoteRoad, RefusedLinesAreSyntaxErrorsOfThePort)
{
    // Leaves the bus empty, so that any call found after the three lines came from them.
    m_bus.Clear();
    for (const char* line : {"A1 5\r\n", "AX\r\n", "A?X\r\n"})
        EXPECT_EQ(Send(REMOTE_USB, line), "") << line;
    EXPECT_TRUE(m_bus.Calls().empty());
    const std::vector<sPending> pending = TakePending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].code, ERR_SYNTAX);
    EXPECT_EQ(pending[0].type, REMOTE_USB);
    // A syntax error follows its colon directly, a parameter error has a blank after it. Tests
    // compare the whole text, so the difference counts.
    EXPECT_EQ(pending[0].message, "Syntax error:A1 5");
    EXPECT_EQ(pending[2].message, "Syntax error:A?X");

    // Unknown keyword: the parser's record, the keyword alone; blanks only:
    // nothing pushed.
    EXPECT_EQ(Send(REMOTE_USB, "FOO 1\r\n"), "");
    EXPECT_EQ(Send(REMOTE_USB, " \t \r\n"), "");
    const std::vector<sPending> parsed = TakePending();
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].code, ERR_SYNTAX);
    EXPECT_EQ(parsed[0].message, "Syntax error:FOO");
}

TEST_F(RemoteRoad, AParameterErrorIsAnsweredByTheErrorQuery)
{
    m_bus.Answer(CMD_LINEARITY_SEGMENT, "");
    // X is no number, so the line is refused before the handler runs and leaves one parameter
    // error for the queries below.
    EXPECT_EQ(Send(REMOTE_RS232, "LINEARITY_SEG X\r\n"), "");
    EXPECT_TRUE(m_bus.CallsOf(CMD_LINEARITY_SEGMENT).empty());
    // The pending error is the query's own subject, so its reply carries
    // no "E" of its own.
    EXPECT_EQ(Send(REMOTE_RS232, "ERRORNO?\r\n"), " PARAMETER ERROR:LINEARITY_SEGX\r\n");
    // Reading an error removes it: the same query now finds nothing. *IDN? further down only marks
    // the pending error, and ERRORNO? can still read it afterwards.
    EXPECT_EQ(Send(REMOTE_RS232, "ERRORNO?\r\n"), " NO ERROR OCCURRED\r\n");
    EXPECT_EQ(Send(REMOTE_RS232, "FOO\r\n"), "");
    EXPECT_EQ(Send(REMOTE_RS232, "*IDN?\r\n"), "EZENTAR,KTR4700,1,1.29.0\r\n");
    EXPECT_EQ(Send(REMOTE_RS232, "ERRORNO?\r\n"), " E45-TMQ500 COMMAND FORMAT ERROR\r\n");
}

TEST_F(RemoteRoad, FailedCommands)
{
    const struct {
        const char* name;
        cResponse response;
        // 17 is the border. A handler that pushed 18 has explained its failure and the road adds
        // nothing; after 17 the road still adds its own parameter error behind it.
        int ownCode;  // pushed by the handler itself (0: none)
        const char* reply;
        std::vector<std::pair<int, std::string>> pending;
    } cases[] = {
        {"failed query with text", [] { cResponse r(false); r.SetText("Not Implemented"); return r; }(), 0,
         "ENOT IMPLEMENTED\r\n", {{ERR_PARAMETER, "Parameter error: peak? 1"}}},
        {"failed query without text", cResponse(false), 0, "", {{ERR_PARAMETER, "Parameter error: peak? 1"}}},
        {"own error above 17", cResponse(false), 18, "", {{18, "earlier"}}},
        {"own error 17", cResponse(false), 17, "", {{17, "earlier"}, {ERR_PARAMETER, "Parameter error: peak? 1"}}},
        {"command error", [] { cResponse r(false); r.SetErrorCode(15); r.SetText("no sensor"); return r; }(), 0,
         "", {{15, "Command error: peak? 1 : no sensor"}}},
    };
    for (const auto& c : cases) {
        cError::ClearAll();
        const int ownCode = c.ownCode;
        // The handler keeps its own copy of the code, since the bus holds on to the function after
        // this block has set it up.
        m_bus.Answer(QRY_PEAK, c.response, [ownCode](cMessage&) {
            if (ownCode != 0)
                PushError(ownCode);
        });
        // Sent in lower case on purpose: the error texts quote the line as typed, while the reply
        // is put in capitals.
        EXPECT_EQ(Send(REMOTE_ETHERNET, "peak? 1\r\n"), c.reply) << c.name;
        std::vector<std::pair<int, std::string>> pending;
        for (const sPending& error : TakePending())
            pending.emplace_back(error.code, error.message);
        EXPECT_EQ(pending, c.pending) << c.name;
    }
}

TEST_F(RemoteRoad, CommandsAnswerNothing)
{
    cResponse answered(true);
    // The handler does return a text, but UNITS is a command and not a query, so "DONE" must not
    // reach the port.
    answered.SetText("DONE");
    m_bus.Answer(CMD_UNITS, answered);
    m_bus.Answer(QRY_DECPT, "3");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "UNITS PSI\r\n"), "");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "DECPT?\r\n"), " 3\r\n");
    // A no-action command right after a query does not repeat its reply.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*CLS\r\n"), "");
    EXPECT_TRUE(TakePending().empty());
}

// A query whose value is empty (a sequence without a label, no asset tag)
// is answered by one empty line in its set's form, on every port; a host
// waiting for the reply gets it, and the next reply is the next query's.
TEST_F(RemoteRoadAllKinds, AQueryWithAnEmptyValueIsAnsweredByOneLineInEverySetOnEveryPort)
{
    m_bus.Answer(QRY_ASSET_TAG, "");
    m_bus.Answer(QRY_DECPT, "3");
    // Needed for the kinds served by the test parser, which does not read the line: whatever
    // arrives, it queues this query. The ZENTAR rows go through the native parser and find the
    // query by its keyword.
    m_testParser.toQueue = {{QRY_ASSET_TAG, ""}};
    const struct {
        const char* kind;
        bool errorPending;
        const char* reply;
        const char* gpibReply;  // where the port changes it
    } cases[] = {
        {"ZENTAR", false, " \r\n", nullptr},
        {"ZENTAR", true, "E\r\n", nullptr},
        {"SCPI", false, "\r\n", "\n"},
        {"RWS", false, "*0001\r\n", nullptr},
        {"PACE", false, "<>\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SelectKind(c.kind);
        for (int port : cRemoteMgr::kPollOrder) {
            cError::ClearAll();
            if (c.errorPending)
                PushError(ERR_SYNTAX);
            // Only the SCPI row differs on GPIB, where a reply ends with a line feed alone. A null
            // gpibReply means the same bytes on every port.
            const char* reply = port == REMOTE_GPIB && c.gpibReply ? c.gpibReply : c.reply;
            EXPECT_EQ(Send(port, "ASSET_TAG?\r\n"), reply) << c.kind << " port " << port;
            EXPECT_EQ(m_remote->LastOutput(port), reply) << c.kind << " port " << port;
        }
    }
    // Nothing queued, nothing recorded; the next query is answered in step.
    EXPECT_TRUE(TakePending().empty());
    SelectKind("ZENTAR");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "DECPT?\r\n"), " 3\r\n");
}

TEST_F(RemoteRoad, CustomHandlersOnTheRoad)
{
    // The handlers' answers are rewritten on the way out: active "2" becomes "SECONDARY,1", and
    // address "5" is padded to "05".
    m_bus.Answer(QRY_ACTIVE, "2");
    m_bus.Answer(QRY_ADDR, "5");
    m_bus.Answer(CMD_AUXDISP, "");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "SENSOR?\r\n"), " SECONDARY,1\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "ADDRESS?\r\n"), " 05\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "AUXDISP 1 PEAK\r\n"), "");
    ASSERT_EQ(m_bus.CallsOf(CMD_AUXDISP).size(), 1u);
    // The host counts displays from 1, the command from 0, so "AUXDISP 1" arrives with index 0.
    EXPECT_EQ(m_bus.CallsOf(CMD_AUXDISP)[0].GetIndex(), 0);
    EXPECT_EQ(m_bus.CallsOf(CMD_AUXDISP)[0].GetParam(), "PEAK");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "AUXDISP 4,PEAK\r\n"), "");
    // Still the one call from the line before: this line was refused ahead of the handler and left
    // only the parameter error checked below.
    EXPECT_EQ(m_bus.CallsOf(CMD_AUXDISP).size(), 1u);
    const std::vector<sPending> pending = TakePending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].message, "Parameter error: AUXDISP 4,PEAK");
}

TEST_F(RemoteRoad, RepliesAreFormattedPerCommandSet)
{
    // Unit queries lose their blanks and special characters: "in H\xB2O" becomes INH2O, and \x91
    // also turns into 2. Other native replies keep inner blanks, and a leading blank is replaced
    // by the marker, not added to it: " 1.5" gives " 1.5" or "E1.5". SCPI keeps the case and has
    // no marker, even with an error pending. The split literal "\xB0" "C" is needed because C is a
    // hex digit and would join the escape.
    const struct {
        const char* kind;  // selected by name
        int source;
        int id;
        // A std::string and not a plain pointer, because one row holds a zero byte: its explicit
        // length of 20 is 13 characters, the zero and 6 more.
        std::string text;
        bool errorPending;
        const char* reply;
    } cases[] = {
        {"ZENTAR", REMOTE_ETHERNET, QRY_UNITS, "psi", false, " PSI\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_TEMPERATURE_UNITS, "\xB0"
                                                           "C",
         false, " C\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_UNITS, "in H\xB2O", false, " INH2O\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_SUB_UNITS, "m\x91", false, " M2\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_PEAK, "1.5 psi", false, " 1.5 PSI\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_PEAK, " 1.5", false, " 1.5\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_PEAK, " 1.5", true, "E1.5\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_PEAK, "1.5", true, "E1.5\r\n"},
        {"SCPI", REMOTE_ETHERNET, QRY_PEAK, "Psi x", true, "Psi x\r\n"},
        {"SCPI", REMOTE_GPIB, QRY_PEAK, "Psi x", false, "Psi x\n"},
        {"SCPI", REMOTE_GPIB, QRY_UNITS, "in H\xB2O", false, "inH2O\n"},
        // A host's control bytes quoted in a text show as blanks.
        {"ZENTAR", REMOTE_ETHERNET, QRY_ERROR, std::string("SYNTAX ERROR:\0INSTPW", 20), false,
         " SYNTAX ERROR: INSTPW\r\n"},
        {"ZENTAR", REMOTE_ETHERNET, QRY_ERROR, "SYNTAX ERROR:INSTPW\t****\x1b\x7f", false,
         " SYNTAX ERROR:INSTPW ****  \r\n"},
        {"SCPI", REMOTE_GPIB, QRY_PEAK, "a\tb\x01", false, "a b \n"},
    };
    for (const auto& c : cases) {
        cError::ClearAll();
        if (c.errorPending)
            PushError(ERR_SYNTAX);
        cMessage message;
        message.SetSource(c.source);
        message.SetCommand(c.id);
        cResponse response(true);
        response.SetText(c.text);
        // Set before FormatReply, which takes the kind from the message's source.
        ASSERT_TRUE(GetParserMgr()->SetParser(c.kind, c.source));
        EXPECT_EQ(m_remote->FormatReply(message, response), c.reply) << c.kind << " " << c.text;
    }
}

TEST_F(RemoteRoadAllKinds, RepliesOfKinds10And12)
{
    // RWS drops every blank and tab, so " 1 .5 psi\t" becomes 1.5PSI, and it ends with CR LF on
    // GPIB too. No address stands in front here; replies sent through Poll do carry one. The error
    // pushed below must leave no "E" in either row.
    const struct {
        const char* kind;
        int source;
        const char* text;
        const char* reply;
    } cases[] = {
        {"RWS", REMOTE_GPIB, " 1 .5 psi\t", "1.5PSI\r\n"},
        {"SCPI GE", REMOTE_RS232, " yes", " YES\r\n"},
    };
    PushError(ERR_SYNTAX);
    for (const auto& c : cases) {
        ASSERT_TRUE(GetParserMgr()->SetParser(c.kind, c.source));
        cMessage message;
        message.SetSource(c.source);
        message.SetCommand(QRY_PEAK);
        cResponse response(true);
        response.SetText(c.text);
        EXPECT_EQ(m_remote->FormatReply(message, response), c.reply) << c.kind;
    }
}

TEST_F(RemoteRoadAllKinds, DQuartzLinesLoseTheWriteEnableAndRepliesGetTheAddress)
{
    SelectKind("RWS");
    m_testParser.toQueue = {{QRY_DECPT, ""}};
    m_bus.Answer(QRY_DECPT, " 1 .5");
    // The leading "*0100EW" is cut before the parser sees the line. The reply is "*0001" followed
    // by "1.5", the answer " 1 .5" without its blanks.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*0100EW*0100P3\r\n"), "*00011.5\r\n");
    EXPECT_EQ(m_testParser.lines.back(), "*0100P3\r\n");
    // A line without the write enable reaches the parser unchanged, and with 99 as its address the
    // reply begins "*9900" instead of "*0001".
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*9900P3\r\n"), "*99001.5\r\n");
    EXPECT_EQ(m_testParser.lines.back(), "*9900P3\r\n");
}

TEST_F(RemoteRoadAllKinds, PaceEmulationRepliesAreNumbersAndPassTheParsersFormatter)
{
    SelectKind("PACE");
    m_testParser.toQueue = {{QRY_CALDISABLE, ""}};
    m_bus.Answer(QRY_CALDISABLE, "YES");
    // YES becomes 1 before the parser's formatter runs; in the other order the brackets would
    // enclose the word.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CAL:DIS?\r\n"), "<1>\r\n");
    m_bus.Answer(QRY_CALDISABLE, "NO");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CAL:DIS?\r\n"), "<0>\r\n");
}

TEST_F(RemoteRoad, ARefusedLineRunsNothingItsParserQueued)
{
    SelectKind("SCPI");
    // Parse still queues QRY_DECPT for the refused line, so the road has to get rid of that
    // message itself.
    m_testParser.accept = false;
    m_testParser.toQueue = {{QRY_DECPT, ""}};
    m_bus.Answer(QRY_DECPT, "1");
    EXPECT_EQ(Send(REMOTE_GPIB, "MEAS:PRES?\r\n"), "");
    EXPECT_TRUE(m_bus.CallsOf(QRY_DECPT).empty());
    // The next accepted line runs only its own command.
    m_testParser.accept = true;
    EXPECT_EQ(Send(REMOTE_GPIB, "MEAS:PRES?\r\n"), "1\n");
    // Had the refused line's message stayed in the queue, it would have run along with this line's
    // own and the count would be 2.
    EXPECT_EQ(m_bus.CallsOf(QRY_DECPT).size(), 1u);
    const std::vector<sPending> pending = TakePending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, ERR_SYNTAX);
    EXPECT_EQ(pending[0].type, REMOTE_GPIB);
    EXPECT_EQ(pending[0].message, "Syntax error:MEAS:PRES?");
}

TEST_F(RemoteRoad, AGpibTalkRequestGetsTheStandardReading)
{
    m_bus.Answer(QRY_STD, "1.2345E+01");
    // No line is sent on the port. The road makes up the QRY_STD message itself, which is why
    // source, units and numeric format are all checked below.
    m_ports[REMOTE_GPIB].RequestOutput();
    m_remote->Poll();
    EXPECT_EQ(m_ports[REMOTE_GPIB].TakeWritten(), " 1.2345E+01\r\n");
    EXPECT_EQ(m_remote->LastOutput(REMOTE_GPIB), " 1.2345E+01\r\n");
    ASSERT_EQ(m_bus.CallsOf(QRY_STD).size(), 1u);
    const cMessage reading = m_bus.CallsOf(QRY_STD)[0];
    EXPECT_EQ(reading.GetSource(), REMOTE_GPIB);
    EXPECT_EQ(reading.GetUnitsFrom(), 16);
    EXPECT_EQ(reading.GetUnitsTo(), 93);
    EXPECT_EQ(reading.GetNumericFormat(), FORMAT_EXP_5);

    // Other ports are never asked to talk; without a reading nothing goes out.
    m_bus.Answer(QRY_STD, "");
    m_ports[REMOTE_GPIB].RequestOutput();
    m_remote->Poll();
    // Unlike a query with an empty value, which is answered by an empty line, a talk request
    // without a reading sends no bytes at all.
    EXPECT_EQ(m_ports[REMOTE_GPIB].TakeWritten(), "");
}

TEST_F(RemoteRoad, EveryPortIsAskedWhetherItsRemoteStateChanged)
{
    m_ports[REMOTE_RS232].SetRemote(true, true);
    m_remote->Poll();
    EXPECT_TRUE(m_remote->IsRemoteChanged());
    EXPECT_TRUE(m_remote->IsRemoteState());
    for (int port : cRemoteMgr::kPollOrder)
        EXPECT_EQ(m_ports[port].ChangedQuestions(), 1) << port;
    // Both answers follow the latest pass and are not held: once the port reports nothing, the
    // next poll clears them.
    m_ports[REMOTE_RS232].SetRemote(false, false);
    m_remote->Poll();
    EXPECT_FALSE(m_remote->IsRemoteChanged());
    EXPECT_FALSE(m_remote->IsRemoteState());
}

TEST_F(RemoteRoad, APortThatNeverStopsSendingDoesNotHoldThePass)
{
    m_bus.Answer(QRY_PEAK, "1");
    int lines = 0;
    // Each update hands the port another complete line, so it never runs dry and only a limit
    // inside Poll can end the turn. More than one line shows that a turn is not cut after the
    // first; 10000 is just a generous ceiling.
    m_ports[REMOTE_USB].OnUpdate([&] {
        ++lines;
        m_ports[REMOTE_USB].Send("PEAK?\r\n");
    });
    m_remote->Poll();
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 10000);

    // A line that never ends: an update that took bytes and ended no line
    // ends the port's turn, the rest comes in later passes.
    int updates = 0;
    m_ports[REMOTE_USB].OnUpdate([&] {
        ++updates;
        m_ports[REMOTE_USB].SendUnended(std::string(cComm::kReceivePerUpdate, 'x'));
    });
    for (int pass = 1; pass <= 3; ++pass) {
        m_remote->Poll();
        EXPECT_EQ(updates, pass);
    }
}

// While a module's reading request is due, a port's turn ends once it has
// answered a request: a host that sends its next line as soon as it has
// the reply, faster than a pass, has one request a pass until the module
// has been served, and every port its own. A line end alone (the LF of a
// CR LF host) is no request.
TEST_F(RemoteRoad, WhileAModuleRequestIsDueAPortAnswersOneRequestAPass)
{
    m_bus.Answer(QRY_PEAK, "1");
    bool due = true;
    // The function reads the local variable by reference, so the test can switch the condition
    // between passes. It is taken out again at the end, before that variable goes out of scope.
    m_remote->SetLoopWorkDue([&due] { return due; });
    int sent = 0;
    m_ports[REMOTE_USB].OnUpdate([&] {
        ++sent;
        // Odd updates deliver a lone line feed, even ones a request. Were the line feed counted as
        // a request, the first pass would end there and USB would have no reply.
        m_ports[REMOTE_USB].Send(sent % 2 ? "\n" : "PEAK?\r\n");
    });
    // Two lines wait from the start, but each pass may answer one, so they last for exactly the
    // two passes of the loop.
    for (const char* line : {"PEAK?\r\n", "PEAK?\r\n"})
        m_ports[REMOTE_ETHERNET].Send(line);
    for (int pass = 1; pass <= 2; ++pass) {
        m_bus.Clear();
        m_remote->Poll();
        EXPECT_EQ(m_bus.Ids(), (std::vector<int>{QRY_PEAK, QRY_PEAK}));
        EXPECT_EQ(m_ports[REMOTE_USB].TakeWritten(), " +1.00000E+00\r\n");
        EXPECT_EQ(m_ports[REMOTE_ETHERNET].TakeWritten(), " +1.00000E+00\r\n");
    }

    // Served: the turn takes what the port has again.
    due = false;
    const int before = sent;
    m_remote->Poll();
    // One line feed and one request make two updates, the most a pass took while work was due;
    // more than two shows that the turn goes on after a reply.
    EXPECT_GT(sent - before, 2);
    EXPECT_LT(sent - before, 10000);
    m_remote->SetLoopWorkDue(nullptr);
}

// A request done on a later pass (a host's tap, released on the next pass)
// ends its port's turn: the host's next line waits for the next poll, the
// other ports take theirs.
TEST_F(RemoteRoad, ARequestDoneOnALaterPassEndsItsPortsTurn)
{
    // The handler ends the turn of the port its message came from, so only that port stops.
    m_bus.Answer(CMD_TOUCH, "", true, [&](cMessage& message) { m_remote->EndTurn(message.GetSource()); });
    m_bus.Answer(QRY_PEAK, "1");
    for (const char* line : {"TOUCH 400 240\r\n", "TOUCH 400 240\r\n", "PEAK?\r\n"})
        m_ports[REMOTE_ETHERNET].Send(line);
    for (const char* line : {"PEAK?\r\n", "PEAK?\r\n"})
        m_ports[REMOTE_USB].Send(line);
    // In the first pass USB has both its lines answered and Ethernet stops after one TOUCH. The
    // second TOUCH and the PEAK? behind it take a pass each, since a TOUCH ends the turn every
    // time. The order inside the first row follows the poll order, USB ahead of Ethernet.
    const std::vector<int> passes[] = {
        {QRY_PEAK, QRY_PEAK, CMD_TOUCH},
        {CMD_TOUCH},
        {QRY_PEAK},
    };
    for (const std::vector<int>& ids : passes) {
        m_bus.Clear();
        m_remote->Poll();
        EXPECT_EQ(m_bus.Ids(), ids);
    }
    EXPECT_EQ(m_ports[REMOTE_ETHERNET].TakeWritten(), " +1.00000E+00\r\n");
}

TEST_F(RemoteRoad, TheTunnelPanelFollowsTheTunnels)
{
    for (int id : {CMD_APP_TUNNEL, CMD_KLOCK, CMD_INPUT_MENU, CMD_APP_MEASURE})
        m_bus.Answer(id, "");
    {
        // These two ports are not registered with the road, so it notices the tunnel without
        // polling either of them. They live in an inner block because their destruction is what
        // ends the tunnel.
        cRemotePort near;
        cRemotePort far;
        ASSERT_TRUE(near.OpenTunnel(&far));
        m_remote->Poll();
        EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_APP_TUNNEL, CMD_KLOCK}));
        EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK)[0].GetParam(), "TRUE");
        m_bus.Clear();
        // A second pass with the tunnel still open must run nothing: the commands belong to the
        // change, not to the state.
        m_remote->Poll();
        EXPECT_TRUE(m_bus.Calls().empty());
    }
    m_remote->Poll();
    // The keys are unlocked before the menu and the measuring screen are called up, the reverse of
    // the opening, where the lock came last.
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_KLOCK, CMD_INPUT_MENU, CMD_APP_MEASURE}));
    EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK)[0].GetParam(), "FALSE");
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), 25);
}

TEST_F(RemoteRoad, APasswordIsMaskedInErrorsLastInputAndLogs)
{
    // The road, the parser and the command set each have a log of their own and each handles the
    // line, so all three must be routed to the queue for the search below to cover them.
    m_remote->GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    cParser* parser = GetParserMgr()->ParserOf(REMOTE_ETHERNET);
    parser->GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    dynamic_cast<cZentarParser*>(parser)->CommandSet().GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    // Discards what was logged before the first password line.
    DrainLogQueue();

    cResponse refused(false);
    refused.SetText("wrong");
    m_bus.Answer(CMD_REMOTE_APP_INST_PW, refused);
    cResponse failed(false);
    failed.SetErrorCode(15);
    failed.SetText("locked");

    EXPECT_EQ(Send(REMOTE_ETHERNET, "INSTPW 123456\r\n"), "");
    EXPECT_EQ(m_remote->LastInput(REMOTE_ETHERNET), "INSTPW ******");
    m_bus.Answer(CMD_REMOTE_APP_INST_PW, failed);
    EXPECT_EQ(Send(REMOTE_ETHERNET, "instpw=123456\r\n"), "");
    // The backspace turns INSTPX into INSTPW. Masking has to work on the corrected line, or the
    // keyword would not be recognised and the digits would show.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "INSTPX\bW 123456\r\n"), "");

    std::vector<std::string> texts;
    for (const sPending& error : TakePending())
        texts.push_back(error.message);
    // A refusal's reason follows the masked line.
    EXPECT_EQ(texts, (std::vector<std::string>{"Parameter error: INSTPW ******", "Command error: instpw=****** : locked",
                                               "Command error: INSTPW ****** : locked"}));
    EXPECT_EQ(m_remote->LastInput(REMOTE_ETHERNET), "INSTPW ******");
    const std::vector<std::string> logged = DrainLogQueue();
    // Without this check an empty log would pass the search below and prove nothing.
    EXPECT_FALSE(logged.empty());
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("123456"), std::string::npos) << line;
}

TEST_F(RemoteRoad, EmulationLinesRunTheirCommandsAndTheErrorQueryMapsTheirFailures)
{
    for (int id : {CMD_UNITS, CMD_RATE_UNITS, CMD_TOGGLE_MTYPE})
        m_bus.Answer(id, "");
    m_bus.Answer(QRY_PRESENT, "0");  // no barometric module

    // The emulation words map to native commands: UNIT BAR runs CMD_UNITS with BAR, and RATEUNIT 2
    // is turned from a number into SEC.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "_TMQ7 UNIT BAR\r\n"), "");
    EXPECT_EQ(Send(REMOTE_RS232, "_TMQ7 RATEUNIT 2\r\n"), "");
    // The identification is the native one with only the model field changed, from KTR4700 to
    // TMQ-700.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "_TMQ7 ID?\r\n"), " ZENTAR,TMQ-700,1,1.29.0\r\n");
    // Accepted without a reply, a command or an error.
    for (const char* line : {"_TMQ7 FUNC F2\r\n", "_TMQ7 AUTORANGE\r\n", "_TMQ7 OPT?\r\n", "_TMQ7 RATE?\r\n",
                             "_TMQ7 FOO\r\n", "UNITS? _TMQ7\r\n", "_TMQ7\r\n", "_TMQ7 \r\n"})
        EXPECT_EQ(Send(REMOTE_ETHERNET, line), "") << line;
    // An unknown word is silent here, while the native dialect records a syntax error for the same
    // FOO.
    EXPECT_EQ(cError::Count(), 0u);
    ASSERT_EQ(m_bus.CallsOf(CMD_UNITS).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_UNITS)[0].GetParam(), "BAR");
    ASSERT_EQ(m_bus.CallsOf(CMD_RATE_UNITS).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_RATE_UNITS)[0].GetParam(), "SEC");

    // Failures reach the pending list through the road, as native ones do.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "_TMQ7 RATEUNIT 9\r\n"), "");
    // Still the one call from RATEUNIT 2: the number 9 never reached the handler.
    EXPECT_EQ(m_bus.CallsOf(CMD_RATE_UNITS).size(), 1u);
    EXPECT_EQ(Send(REMOTE_ETHERNET, "_TMQ7 ERR?\r\n"), " E19-INVALID RATE UNITS SELECTION\r\n");
    EXPECT_EQ(Send(REMOTE_USB, "_TMQ7 FUNC F1 ON\r\n"), "");
    EXPECT_TRUE(m_bus.CallsOf(CMD_TOGGLE_MTYPE).empty());
    EXPECT_EQ(m_remote->LastInput(REMOTE_USB), "_TMQ7 FUNC F1 ON");
    // Peeking leaves the error in place, which the ERRORNO? below needs.
    EXPECT_EQ(cError::PeekMessage(), "Parameter error: _TMQ7 FUNC F1 ON");
    // Asked on RS232 about a failure from USB, and with the native query: the pending list is
    // shared, and the emulation's error texts apply to both forms of the question.
    EXPECT_EQ(Send(REMOTE_RS232, "ERRORNO?\r\n"), " E52-SPECIAL FUNCTIONS NOT AVAILABLE\r\n");
}

TEST_F(RemoteRoad, TheDialectOfTheLastLineIsSharedByTheNativePorts)
{
    m_bus.Answer(CMD_UNITS, "");
    // The rows build on each other: the empty line at the end reports emulation only because the
    // row before it selected that. The _TMQ7 word selects emulation at the end of a line as well
    // as at its start.
    const struct {
        const char* line;
        int dialect;
    } cases[] = {
        {"_TMQ7 UNIT PSI\r\n", cZentarParser::MODE_EMULATION},
        {"1X\r\n", cZentarParser::MODE_SHORT_FORM},
        {"UNITS PSI\r\n", cZentarParser::MODE_NATIVE},
        {"UNITS PSI _TMQ7\r\n", cZentarParser::MODE_EMULATION},
        {"\r\n", cZentarParser::MODE_EMULATION},  // an empty line changes nothing
    };
    for (const auto& c : cases) {
        // The reply does not matter here. The line goes to Ethernet alone, and the loop below then
        // expects the same dialect from every port.
        Send(REMOTE_ETHERNET, c.line);
        for (int port : cRemoteMgr::kPollOrder)
            EXPECT_EQ(GetParserMgr()->PortDialect(port), c.dialect) << c.line << " port " << port;
    }
}
