// The two sensor-module framings against an in-memory scripted port: wire
// bytes, reply assembly, the blocking waits and query parsing. The manual
// clock steps 1 ms on every reading, so the spinning waits run out in a
// few dozen turns without real waiting.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "support/log-queue.h"
#include "support/scripted-port.h"
#include "support/wait.h"
#include "utility/clock.h"

namespace {

constexpr int kStep = 1000; // microseconds per clock reading

// A protocol of either framing on a port.
std::unique_ptr<cProtocol> MakeProtocol(bool keyword, cComm& port)
{
    if (keyword)
        return std::make_unique<cProtocolPell>(&port);
    return std::make_unique<cProtocolZentar>(&port);
}

class ProtocolTest : public ::testing::Test {
protected:
    ProtocolTest() { clock.SetAutoStep(kStep); }
    ~ProtocolTest() override { cLog::QueueClear(); }

    // Microseconds that passed on the manual clock while fn ran.
    int64_t Elapsed(const std::function<void()>& fn)
    {
        sTimeOfDay start = clock.Peek();
        fn();
        sTimeOfDay end = clock.Peek();
        return (int64_t(end.seconds) - start.seconds) * 1000000 + end.microseconds - start.microseconds;
    }

    // The protocol's log lines (queued) from now on.
    static void LogToQueue(cProtocol& protocol)
    {
        protocol.GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
        cLog::QueueClear();
    }

    cManualClock clock;
    cScriptedPort port{18, 1, '*'};
};

// --- Wire bytes of Write, Broadcast and the Send forms --------------------

TEST_F(ProtocolTest, WriteFramesCommandAndExpectsReplyOnlyForQueries)
{
    cProtocolZentar zentar(&port);
    zentar.SetAddress('1');
    zentar.Write("ID?");
    EXPECT_EQ(port.Written(), std::string("#1ID?\r"));
    EXPECT_TRUE(zentar.IsExpectingResponse());

    port.ClearWritten();
    cProtocolPell pell(&port);
    pell.Write("PRESS?");
    EXPECT_EQ(port.Written(), "PRESS?\r");
    EXPECT_TRUE(pell.IsExpectingResponse());

    cProtocolPell quiet(&port);
    quiet.Write("SAVE");
    EXPECT_FALSE(quiet.IsExpectingResponse());
}

TEST_F(ProtocolTest, BroadcastAddressesEveryDeviceAndRestoresTheAddress)
{
    cProtocolZentar zentar(&port);
    zentar.SetAddress('3');
    zentar.Broadcast("CMD_SET?");
    EXPECT_EQ(port.Written(), "#*CMD_SET?\r");
    EXPECT_EQ(zentar.GetAddress(), '3');

    port.ClearWritten();
    cProtocolPell pell(&port);
    pell.Broadcast("*IDN?");
    EXPECT_EQ(port.Written(), "*IDN?\r");
}

TEST_F(ProtocolTest, TypedSendFormsWriteTheirArgumentAndLogTheirForm)
{
    struct sCase {
        std::function<bool(cProtocol&)> send;
        const char* wire;
        const char* logLine; // "" for the forms without a log line of their own
    };
    const sCase cases[] = {
        {[](cProtocol& p) { return p.Send("SAVE"); }, "#1SAVE\r", ""},
        {[](cProtocol& p) { return p.Send("DKD", std::string("CERT 12")); }, "#1DKD CERT 12\r", ""},
        {[](cProtocol& p) { return p.Send("T", 'A'); }, "#1T A\r", "cmd char"},
        {[](cProtocol& p) { return p.Send("X", -42); }, "#1X -42\r", "cmd int"},
        {[](cProtocol& p) { return p.Send("GP", 4000000000u); }, "#1GP 4000000000\r", "cmd uns"},
        {[](cProtocol& p) { return p.Send("OP", 3000000000ul); }, "#1OP 3000000000\r", "cmd lng"},
        // A negative offset goes out as its 32-bit two's complement.
        {[](cProtocol& p) { return p.Send("OP", static_cast<unsigned long>(-5L)); }, "#1OP 4294967291\r", "cmd lng"},
        {[](cProtocol& p) { return p.Send("ZC", 12.345); }, "#1ZC 1.2345000e+01\r", "cmd dbl"},
        {[](cProtocol& p) { return p.Send("ZC", 1e-100); }, "#1ZC 1.0000000e-100\r", "cmd dbl"},
        {[](cProtocol& p) { return p.Send("ZC", 0.5); }, "#1ZC 5.0000000e-01\r", "cmd dbl"},
        {[](cProtocol& p) { return p.Send("ZC", -1234.5); }, "#1ZC -1.2345000e+03\r", "cmd dbl"},
        {[](cProtocol& p) { return p.Send("LCC", 3, 2.5e-4); }, "#1LCC 3 2.5000000e-04\r", "cmd i,dbl"},
        {[](cProtocol& p) { return static_cast<cProtocolZentar&>(p).SendIndexed("LCM", -1, 1.5); },
         "#1LCM -1 1.5000000e+00\r", "cmd i,dbl"},
    };
    for (const sCase& c : cases) {
        cScriptedPort line(18, 1, '1');
        line.Reply("\r", {"R"});
        cProtocolZentar zentar(&line);
        LogToQueue(zentar);
        EXPECT_TRUE(c.send(zentar)) << c.wire;
        EXPECT_EQ(line.Written(), c.wire);
        std::vector<std::string> lines = DrainLogQueue();
        ASSERT_FALSE(lines.empty());
        if (*c.logLine)
            EXPECT_EQ(lines.front(), c.logLine) << c.wire;
        else
            EXPECT_NE(lines.front().rfind("cmd ", 0), 0u) << c.wire;
    }
}

TEST_F(ProtocolTest, EverySendWaitsForTheAcknowledgementEvenWithAQuestionMark)
{
    cProtocolZentar zentar(&port);
    int64_t spent = Elapsed([&] { EXPECT_FALSE(zentar.Send("X?")); });
    EXPECT_GT(spent, cProtocol::kDefaultReadyTimeout);
    EXPECT_TRUE(zentar.IsExpectingResponse());

    port.Reply("#*X?\r", {"R"});
    EXPECT_TRUE(zentar.Send("X?"));

    cProtocolPell pell(&port);
    port.Reply("CAL_ZERO 0.0000000e+00\r", {"Ready\r\n"});
    EXPECT_TRUE(pell.Send("CAL_ZERO", 0.0));
    EXPECT_EQ(port.Written().substr(port.Written().size() - 23), "CAL_ZERO 0.0000000e+00\r");
}

// --- Addressed reply assembly -----------------------------------------------

TEST_F(ProtocolTest, AddressedUpdateAcceptsTheRightAddressAndDropsAStrayReply)
{
    struct sCase {
        char address;
        const char* reply;
        bool accepted;
    };
    const sCase cases[] = {
        {'*', "5 ID x\r\n", true},
        {'5', "5 ID x\r\n", true},
        {'2', "5 ID x\r\n", false},
    };
    for (const sCase& c : cases) {
        cScriptedPort line;
        cProtocolZentar zentar(&line);
        zentar.SetAddress(c.address);
        LogToQueue(zentar);
        zentar.Write("ID?");
        line.Feed(c.reply);
        EXPECT_EQ(zentar.Update(), c.accepted) << c.address;
        EXPECT_EQ(cProtocol::TestAddressError(), !c.accepted);
        EXPECT_FALSE(cProtocol::TestAddressError());
        if (c.accepted) {
            EXPECT_EQ(zentar.GetResponse(), c.reply);
            continue;
        }
        EXPECT_EQ(zentar.GetError().GetCode(), ERR_COMMUNICATION);
        EXPECT_EQ(zentar.GetError().Current().message, "Addressing error device:1 Should be:2 Is:5");
        const std::vector<std::string> lines = DrainLogQueue();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Addressing error device:1 Should be:2 Is:5");
        EXPECT_FALSE(zentar.IsExpectingResponse());
        EXPECT_EQ(zentar.GetResponse(), "NO RESPONSE");
        // The stray text is gone: the next reply arrives clean.
        line.Feed("2 ID y\r\n");
        EXPECT_TRUE(zentar.Update());
        EXPECT_EQ(zentar.GetResponse(), "2 ID y\r\n");
    }
}

TEST_F(ProtocolTest, AddressedRCompletesAReplyOnlyWhileAnAcknowledgementIsAwaited)
{
    cProtocolZentar zentar(&port);
    port.Feed("R");
    EXPECT_FALSE(zentar.Update());
    port.Feed("\n");
    EXPECT_TRUE(zentar.Update());
    EXPECT_EQ(zentar.GetResponse(), "R\n");

    zentar.ExpectReady();
    port.Feed("R");
    EXPECT_TRUE(zentar.Update());
    EXPECT_EQ(zentar.GetResponse(), "R");
    EXPECT_TRUE(zentar.WaitReady(1000)); // the acknowledgement was taken
}

TEST_F(ProtocolTest, UnexpectedCharactersBecomeAReplyAtTheirLineFeed)
{
    cProtocolZentar zentar(&port);
    cProtocolPell pell(&port);
    for (cProtocol* protocol : {static_cast<cProtocol*>(&zentar), static_cast<cProtocol*>(&pell)}) {
        port.Feed("1 late");
        EXPECT_FALSE(protocol->Update());
        EXPECT_EQ(protocol->GetResponse(), "NO RESPONSE"); // buffer untouched
        port.Feed(" reply\r\n");
        EXPECT_TRUE(protocol->Update());
        EXPECT_EQ(protocol->GetResponse(), "1 late reply\r\n");
        EXPECT_EQ(protocol->GetResponse(), "NO RESPONSE");
    }
}

// An 800-character reply without a line feed is complete at its 767th
// character with code 5; the rest stays in the port for the next reply.
TEST_F(ProtocolTest, OverlongReplyIsCutAt767CharactersByEveryAssembler)
{
    struct sCase {
        const char* name;
        bool keyword;
        bool wait; // WaitResponse, else Update
        const char* text;
    };
    const sCase cases[] = {
        {"addressed Update", false, false, "Receive buffer overflow device:1 Received 767 characters uS:"},
        {"addressed WaitResponse", false, true, "Wait response buffer overflow device:1 Received 0 characters uS:"},
        {"keyword Update", true, false, "Receive buffer overflow device:1 Received 0 characters uS:"},
        {"keyword WaitResponse", true, true, "Wait response buffer overflow device:1 Received 0 characters uS:"},
    };
    for (const sCase& c : cases) {
        cScriptedPort line;
        std::unique_ptr<cProtocol> protocol = MakeProtocol(c.keyword, line);
        protocol->Write("X?");
        line.FeedNow(std::string(800, 'A'));
        EXPECT_TRUE(c.wait ? protocol->WaitResponse(50000, true) : protocol->Update()) << c.name;
        EXPECT_EQ(protocol->GetError().GetCode(), ERR_OVERFLOW) << c.name;
        EXPECT_EQ(protocol->GetError().Current().message.rfind(c.text, 0), 0u)
            << c.name << ": " << protocol->GetError().Current().message;
        EXPECT_EQ(protocol->GetResponse(), std::string(767, 'A')) << c.name;
        EXPECT_EQ(line.Unread().size(), 33u) << c.name;
    }
}

// --- Time-outs ---------------------------------------------------------------

TEST_F(ProtocolTest, UpdateTimesOutOnlyWhileAReplyIsExpectedAndNothingWaits)
{
    cProtocolZentar zentar(&port);
    LogToQueue(zentar);
    zentar.WriteLiteral("#*SAVE\r"); // no '?': nothing is expected
    clock.AdvanceMicroseconds(10000000);
    EXPECT_FALSE(zentar.Update());
    EXPECT_FALSE(zentar.TestTimeout());

    zentar.Write("ID?");
    zentar.Update(); // starts the receive stopwatch
    clock.AdvanceMicroseconds(60000);
    port.FeedNow("1");
    EXPECT_FALSE(zentar.Update()); // a character waits: no time-out
    EXPECT_FALSE(zentar.TestTimeout());
    clock.AdvanceMicroseconds(60000);
    EXPECT_FALSE(zentar.Update());
    EXPECT_TRUE(zentar.TestTimeout());
    EXPECT_EQ(zentar.GetError().GetCode(), ERR_COMMUNICATION);
    const std::vector<std::string> lines = DrainLogQueue();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Receive timeout device:18 Received 1 characters uS:", 0), 0u);
    EXPECT_FALSE(zentar.IsExpectingResponse());
    EXPECT_EQ(zentar.GetResponse(), "NO RESPONSE");

    // Two time-outs before one test are reported once.
    for (int i = 0; i < 2; ++i) {
        zentar.Write("ID?");
        zentar.Update();
        clock.AdvanceMicroseconds(60000);
        zentar.Update();
        EXPECT_FALSE(zentar.IsExpectingResponse());
    }
    EXPECT_TRUE(zentar.TestTimeout());
    EXPECT_FALSE(zentar.TestTimeout());
}

// A reply taken by waiting is the one expected: none is expected after it,
// and no time-out follows (the poll may ask again at once).
TEST_F(ProtocolTest, AReplyTakenByWaitingIsNoLongerExpected)
{
    cProtocolZentar zentar(&port);
    cProtocolPell pell(&port);
    for (cProtocol* protocol : {static_cast<cProtocol*>(&zentar), static_cast<cProtocol*>(&pell)}) {
        protocol->Write("ID?");
        port.Feed("1 ID x\r\n");
        EXPECT_TRUE(protocol->WaitResponse(50000, true));
        EXPECT_EQ(protocol->GetResponse(), "1 ID x\r\n");
        EXPECT_FALSE(protocol->IsExpectingResponse());
        protocol->Update();
        clock.AdvanceMicroseconds(60000);
        EXPECT_FALSE(protocol->Update());
        EXPECT_FALSE(protocol->TestTimeout());
    }
}

TEST_F(ProtocolTest, WaitResponseTimeOutLogsOnlyWhenAskedAndEmptiesTheBuffer)
{
    struct sCase {
        bool keyword;
        bool log;
        const char* text;
    };
    const sCase cases[] = {
        {false, true, "Protocol Zentar wait response timeout port device:18 Received 0 characters uS:"},
        {true, true, "Protocol Pell Sensor wait response timeout port device:18 Received 0 characters uS:"},
        {false, false, nullptr},
        {true, false, nullptr},
    };
    for (const sCase& c : cases) {
        cScriptedPort line;
        std::unique_ptr<cProtocol> protocol = MakeProtocol(c.keyword, line);
        LogToQueue(*protocol);
        protocol->Write("ID?");
        line.Feed("partial");
        int64_t spent = Elapsed([&] { EXPECT_FALSE(protocol->WaitResponse(20000, c.log)); });
        EXPECT_GT(spent, 20000);
        EXPECT_LT(spent, 30000);
        EXPECT_TRUE(protocol->TestTimeout());
        EXPECT_FALSE(protocol->IsExpectingResponse());
        EXPECT_EQ(protocol->GetError().GetCode(), ERR_NONE);
        std::vector<std::string> lines = DrainLogQueue();
        ASSERT_FALSE(lines.empty());
        if (c.text)
            EXPECT_EQ(lines.back().rfind(c.text, 0), 0u) << lines.back();
        else
            EXPECT_EQ(lines.back().find("timeout"), std::string::npos) << lines.back();
        line.Feed("\n");
        EXPECT_TRUE(protocol->Update());
        EXPECT_EQ(protocol->GetResponse(), "\n");
    }
}

// --- Ready waits -------------------------------------------------------------

TEST_F(ProtocolTest, WaitReadyWithoutAnAwaitedAcknowledgementReadsNothing)
{
    cProtocolZentar zentar(&port);
    cProtocolPell pell(&port);
    port.FeedNow("R");
    EXPECT_TRUE(zentar.WaitReady(100000));
    EXPECT_TRUE(pell.WaitReady(100000));
    EXPECT_EQ(port.GetCharCount(), 0);
}

TEST_F(ProtocolTest, AddressedWaitReadyDiscardsEverythingBeforeR)
{
    cProtocolZentar zentar(&port);
    LogToQueue(zentar);
    zentar.ExpectReady();
    port.Feed("1 noise\r\n");
    port.Feed("xR12");
    EXPECT_TRUE(zentar.WaitReady(100000));
    EXPECT_EQ(port.Unread(), "12");
    EXPECT_EQ(zentar.GetResponse(), "NO RESPONSE");

    zentar.ExpectReady();
    port.Feed("no acknowledgement");
    EXPECT_FALSE(zentar.WaitReady(30000));
    const std::vector<std::string> lines = DrainLogQueue();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Wait ready timeout device:1 Received 0 characters uS:", 0), 0u);
    EXPECT_EQ(zentar.GetError().GetCode(), ERR_NONE);
    EXPECT_TRUE(zentar.WaitReady(30000)); // the wait was given up
}

TEST_F(ProtocolTest, KeywordPromptsEndTheReadyWaitAndAreDiscarded)
{
    // Every prompt acknowledges the Send; the refusals are told apart after it.
    struct sCase {
        std::vector<std::string> chunks;
        bool refused;
    };
    const sCase cases[] = {
        {{"Ready\r\n"}, false},
        {{"Invalid Data\r\n"}, true},
        {{"Unknown command\r\n"}, true},
        {{"Zentar Password Needed\r\n"}, true},
        {{"User Password Needed\r\n"}, true},
        {{"Rea", "dy", "\r", "\n"}, false},                 // split over several turns
        {{"1.25,0,0\r\n", "Unknown comm", "and\r\n"}, true}, // text before the prompt goes too
    };
    for (const sCase& c : cases) {
        cScriptedPort line;
        line.Reply("CAL_SPAN 1\r", c.chunks);
        cProtocolPell pell(&line);
        EXPECT_TRUE(pell.Send("CAL_SPAN", 1u)) << c.chunks.front();
        EXPECT_EQ(pell.WasLastReadyRefused(), c.refused) << c.chunks.front();
        line.Feed("\n");
        EXPECT_TRUE(pell.Update());
        EXPECT_EQ(pell.GetResponse(), "\n") << c.chunks.front();
    }

    // A ready time-out leaves the received text in the buffer, and is no
    // refusal, whatever the wait before it ended with.
    cProtocolPell pell(&port);
    port.Reply("CAL_SPAN 1\r", {"Invalid Data\r\n"});
    EXPECT_TRUE(pell.Send("CAL_SPAN", 1u));
    EXPECT_TRUE(pell.WasLastReadyRefused());
    LogToQueue(pell);
    port.Reply("SAVE\r", {"Not a prompt"});
    EXPECT_FALSE(pell.Send("SAVE"));
    EXPECT_FALSE(pell.WasLastReadyRefused());
    const std::vector<std::string> lines = DrainLogQueue();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Wait ready timeout device:1 Received 0 characters uS:", 0), 0u);
    port.Feed("\n");
    EXPECT_TRUE(pell.Update());
    EXPECT_EQ(pell.GetResponse(), "Not a prompt\n");
}

// --- Queries -----------------------------------------------------------------

TEST_F(ProtocolTest, AddressedQueryGivesTheValueAfterTheEchoedKeyword)
{
    struct sCase {
        const char* command;
        const char* reply;
        const char* value;
        int code;
        const char* message;
    };
    const sCase cases[] = {
        {"ID?", "1 ID ZENTAR,DPM100,600123,V3.10\r\n", "ZENTAR,DPM100,600123,V3.10", ERR_NONE, ""},
        {"  PADR?", "1   PADR   7\r\n", "7", ERR_NONE, ""},
        {"LCC% 3?", "1 LCC% 3 2.5E-04\r\n", "3 2.5E-04", ERR_NONE, ""},
        {"ID?", "1 CI 365\r\n", "", ERR_COMMUNICATION, "Improper response:1 cmd:ID rsp:CI Sent:ID? Recv:1 CI 365"},
        {"ID?", "1ID\r\n", "", ERR_COMMUNICATION, "Improper response:1 cmd:ID rsp: Sent:ID? Recv:1ID"},
        {"id?", "1 ID x\r\n", "", ERR_COMMUNICATION, "Improper response:1 cmd:id rsp:ID Sent:id? Recv:1 ID x"},
        {"?", "1+14.6959\r\n", "", ERR_NONE, ""}, // empty keyword, no blank: no error
    };
    for (const sCase& c : cases) {
        cScriptedPort line(18, 1, '1');
        line.Reply("\r", {c.reply});
        cProtocolZentar zentar(&line);
        EXPECT_EQ(zentar.Query(c.command), c.value) << c.command << " " << c.reply;
        EXPECT_EQ(line.Written(), std::string("#1") + c.command + "\r");
        EXPECT_EQ(zentar.GetError().GetCode(), c.code) << c.reply;
        EXPECT_EQ(zentar.GetError().Current().message, c.message);
    }
}

TEST_F(ProtocolTest, QueryWithoutQuestionMarkReturnsAtOnce)
{
    cProtocolZentar zentar(&port);
    cProtocolPell pell(&port);
    for (cProtocol* protocol : {static_cast<cProtocol*>(&zentar), static_cast<cProtocol*>(&pell)}) {
        int64_t spent = Elapsed([&] { EXPECT_EQ(protocol->Query("SAVE"), ""); });
        EXPECT_LT(spent, 5 * kStep);
        EXPECT_EQ(port.GetCharCount(), 0);
    }
    EXPECT_EQ(port.Written(), "#*SAVE\rSAVE\r");

    port.ClearWritten();
    EXPECT_TRUE(std::isnan(pell.QueryAtIndex("LIN_COEFF", 3)));
    EXPECT_EQ(port.Written(), "LIN_COEFF 3\r");
}

TEST_F(ProtocolTest, TypedQueriesOfASilentDeviceGiveNoValueAfterTheTimeOut)
{
    cProtocolZentar zentar(&port);
    cProtocolPell pell(&port);
    for (cProtocol* protocol : {static_cast<cProtocol*>(&zentar), static_cast<cProtocol*>(&pell)}) {
        const std::function<void()> queries[] = {
            [&] { EXPECT_TRUE(std::isnan(protocol->QueryDouble("R+?"))); },
            [&] { EXPECT_EQ(protocol->QueryInt("CI?"), 0); },
            [&] { EXPECT_EQ(protocol->QueryLong("OP?"), 0); },
            [&] { EXPECT_EQ(protocol->QueryChar("T?"), '\0'); },
            [&] { EXPECT_EQ(protocol->Query("ID?"), ""); },
        };
        for (const auto& query : queries) {
            int64_t spent = Elapsed(query);
            EXPECT_GT(spent, cProtocol::kDefaultResponseTimeout);
            EXPECT_LT(spent, cProtocol::kDefaultResponseTimeout + 20 * kStep);
            EXPECT_TRUE(protocol->TestTimeout());
        }
    }
}

// A reply that is not the value asked for whole (text after a number, a
// fraction where a whole number is asked, no number, a non-finite one, the
// wrong keyword, a keyword module's prompt) is no answer: the typed query
// gives its default and says so.
TEST_F(ProtocolTest, TypedQueriesTakeOnlyAValueReadWhole)
{
    constexpr int kNoWhole = 1 << 30;  // no answer
    struct sCase {
        const char* value;
        double asDouble;  // NAN: no answer
        int asInt;
        char asChar;      // NUL: no answer
    };
    const sCase cases[] = {
        {"abc", NAN, kNoWhole, '\0'},   {"12.7", 12.7, kNoWhole, '\0'}, {"  -3.5e2x", NAN, kNoWhole, '\0'},
        {"1.5", 1.5, kNoWhole, '\0'},   {".25", 0.25, kNoWhole, '\0'},  {"nan", NAN, kNoWhole, '\0'},
        {"+7", 7.0, 7, '\0'},     {"-350 ", -350.0, -350, '\0'}, {"A", NAN, kNoWhole, 'A'},
        {"5 bar", NAN, kNoWhole, '\0'}, {"1e309", NAN, kNoWhole, '\0'}, {"", NAN, kNoWhole, '\0'},
        {"3", 3.0, 3, '3'},
    };
    for (const sCase& c : cases) {
        for (bool keyword : {false, true}) {
            cScriptedPort line(18, 1, '1');
            std::string reply = keyword ? std::string(c.value) + "\r\n" : std::string("1 V ") + c.value + "\r\n";
            for (int i = 0; i < 3; ++i)
                line.Reply("\r", {reply});
            std::unique_ptr<cProtocol> protocol = MakeProtocol(keyword, line);
            const std::string label = std::string(keyword ? "keyword " : "addressed ") + "\"" + c.value + "\"";
            const double number = protocol->QueryDouble("V?");
            EXPECT_EQ(protocol->WasAnswered(), !std::isnan(c.asDouble)) << label;
            if (std::isnan(c.asDouble))
                EXPECT_TRUE(std::isnan(number)) << label;
            else
                EXPECT_DOUBLE_EQ(number, c.asDouble) << label;
            const int whole = protocol->QueryInt("V?");
            EXPECT_EQ(protocol->WasAnswered(), c.asInt != kNoWhole) << label;
            EXPECT_EQ(whole, c.asInt == kNoWhole ? 0 : c.asInt) << label;
            EXPECT_EQ(protocol->QueryChar("V?"), c.asChar) << label;
            EXPECT_EQ(protocol->WasAnswered(), c.asChar != '\0') << label;
        }
    }

    // A reply to another keyword, and a keyword module's prompt, answer nothing.
    cScriptedPort addressed(18, 1, '1');
    addressed.Reply("\r", {"1 SC 5\r\n"});
    cProtocolZentar zentar(&addressed);
    EXPECT_TRUE(std::isnan(zentar.QueryDouble("ZC?")));
    EXPECT_FALSE(zentar.WasAnswered());
    cScriptedPort keywordLine(18, 1, '1');
    keywordLine.Reply("\r", {"Unknown command\r\n"});
    cProtocolPell pell(&keywordLine);
    EXPECT_EQ(pell.Query("ZERO?"), "");
    EXPECT_FALSE(pell.WasAnswered());
}

TEST_F(ProtocolTest, KeywordQueryGivesTheWholeLine)
{
    cProtocolPell pell(&port);
    port.Reply("*IDN?\r", {"PELL,PTX100,950123,V1.20\r\n"});
    EXPECT_EQ(pell.Query("*IDN?"), "PELL,PTX100,950123,V1.20\r\n");
    port.Reply("CI?\r", {"42\r\n"});
    EXPECT_EQ(pell.QueryInt("CI?"), 42);
}

TEST_F(ProtocolTest, IndexedQueriesSendTheIndexAndReadTheNumberAfterIt)
{
    cScriptedPort line(18, 1, '1');
    cProtocolZentar zentar(&line);
    line.Reply("#1LCC% 3?\r", {"1 LCC% 3 2.5E-04\r\n"});
    EXPECT_DOUBLE_EQ(zentar.QueryAtIndex("LCC%", 3), 0.00025);
    EXPECT_TRUE(std::isnan(zentar.QueryAtIndex("LCC%", 4))); // no reply
    line.Reply("#1ABC?,3\r", {"1 ABC 7.5\r\n"});
    EXPECT_DOUBLE_EQ(zentar.QueryIndexed("ABC?", 3), 7.5);
    EXPECT_EQ(line.Written(), "#1LCC% 3?\r#1LCC% 4?\r#1ABC?,3\r");

    cProtocolPell pell(&port);
    port.Reply("LIN_COEFF? 3\r", {"3 2.5E-04\r\n"});
    EXPECT_DOUBLE_EQ(pell.QueryAtIndex("LIN_COEFF?", 3), 0.00025);
    port.Reply("ZEN_COEFF? 0,7\r", {"ZEN_COEFF 0,7 -1.5e+01\r\n"});
    EXPECT_DOUBLE_EQ(pell.QueryAtIndexPair("ZEN_COEFF?", 0, 7), -15.0);
}

// The answer of another index (a late one of the query before) is no
// answer: no value, and WasAnswered false.
TEST_F(ProtocolTest, AnIndexedAnswerOfAnotherIndexIsNoAnswer)
{
    cScriptedPort line(18, 1, '1');
    cProtocolZentar zentar(&line);
    line.Reply("#1LCC% 3?\r", {"1 LCC% 4 2.5E-04\r\n"});
    EXPECT_TRUE(std::isnan(zentar.QueryAtIndex("LCC%", 3)));
    EXPECT_FALSE(zentar.WasAnswered());

    cProtocolPell pell(&port);
    const struct {
        std::function<double()> query;
        const char* frame;
        const char* reply;
    } rows[] = {
        {[&] { return pell.QueryAtIndex("LIN_COEFF?", 3); }, "LIN_COEFF? 3\r", "4 2.5E-04\r\n"},
        {[&] { return pell.QueryAtIndex("LIN_COEFF?", 3); }, "LIN_COEFF? 3\r", "2.5E-04\r\n"},
        {[&] { return pell.QueryAtIndexPair("ZEN_COEFF?", 0, 7); }, "ZEN_COEFF? 0,7\r", "ZEN_COEFF 0,8 -1.5e+01\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        port.Reply(row.frame, {row.reply});
        EXPECT_TRUE(std::isnan(row.query()));
        EXPECT_FALSE(pell.WasAnswered());
    }
}

// A reply that is no reading answers a query by its echoed keyword
// (addressed) and the index it asked for; a keyword module's refusal
// prompt answers any query (the module heard it).
TEST_F(ProtocolTest, AnAnswerIsToldByItsKeywordAndIndex)
{
    cScriptedPort line(18, 1, '1');
    cProtocolZentar zentar(&line);
    cProtocolPell pell(&port);
    const struct {
        cProtocol& protocol;
        const char* command;
        const char* reply;
        bool answers;
    } rows[] = {
        {zentar, "ZC?", "1 ZC 3.0000000e-01\r\n", true},
        {zentar, "ZC?", "1 ZC ***\r\n", true},
        {zentar, "ZC?", "1 SC 1.0000000e+00\r\n", false},
        {zentar, "LCC% 3?", "1 LCC% 3 2.5E-04\r\n", true},
        {zentar, "LCC% 3?", "1 LCC% 4 2.5E-04\r\n", false},
        {zentar, "LCC% 3?", "1 LCM% 3 2.5E-04\r\n", false},
        {pell, "ZERO?", "3.0000000e-01\r\n", true},
        {pell, "ZERO?", "Zentar Password Needed\r\n", true},
        {pell, "LIN_COEFF? 3", "3 2.5E-04\r\n", true},
        {pell, "LIN_COEFF? 3", "13 2.5E-04\r\n", false},
        {pell, "LIN_COEFF? 3", "***\r\n", false},
        {pell, "LIN_COEFF? 3", "Zentar Password Needed\r\n", true},
        {pell, "ZEN_COEFF? 0,7", "ZEN_COEFF 0,7 -1.5e+01\r\n", true},
        {pell, "ZEN_COEFF? 0,7", "ZEN_COEFF 0,8 -1.5e+01\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " / " + row.reply);
        EXPECT_EQ(row.protocol.IsAnswerTo(row.reply, row.command), row.answers);
    }
}

TEST_F(ProtocolTest, RawQueryGivesTheWholeReply)
{
    cProtocolZentar zentar(&port);
    port.Reply("#*C?\r", {"1 C 1,2,3\r\n"});
    EXPECT_EQ(zentar.QueryRaw("C?"), "1 C 1,2,3\r\n");
    EXPECT_EQ(zentar.QueryRaw("C?"), ""); // silent
    EXPECT_EQ(zentar.QueryRaw("C"), "");
}

// --- Flags and helpers -------------------------------------------------------

TEST_F(ProtocolTest, AddressingFlagIsClassWideAndClearedByConstruction)
{
    cProtocolZentar first(&port);
    first.SetAddress('2');
    port.FeedNow("5 x\n");
    first.Update();
    cProtocolPell second(&port);
    EXPECT_FALSE(cProtocol::TestAddressError());

    port.FeedNow("5 x\n");
    first.Update();
    EXPECT_TRUE(cProtocolPell::TestAddressError());
}

TEST_F(ProtocolTest, ConstructionTakesThePortsAddressAndDefaults)
{
    cScriptedPort line(3, 2, 'G');
    cProtocolZentar zentar(&line);
    EXPECT_EQ(zentar.GetAddress(), 'G');
    EXPECT_EQ(zentar.GetResponseTimeout(), 50000);
    EXPECT_EQ(zentar.GetReadyTimeout(), 100000);
    EXPECT_EQ(zentar.GetComm(), &line);
    EXPECT_TRUE(zentar.SetBaudIndex(1));
    EXPECT_EQ(line.GetSettings().baudIndex, 1);
    EXPECT_EQ(line.GetSettings().addressChar, 'G');
}

TEST_F(ProtocolTest, DrainResponseDiscardsAPendingReply)
{
    cProtocolZentar zentar(&port);
    port.Feed("1 stale\r\n");
    EXPECT_TRUE(zentar.DrainResponse());
    EXPECT_EQ(zentar.GetResponse(), "NO RESPONSE");
    EXPECT_TRUE(zentar.DrainResponse()); // nothing there: still true
}

// --- Words tied to their requests --------------------------------------------

// On a module line every word answers the one request out: a word that
// comes after its request's time-out, a reply of two lines, or a word while
// nothing is out, answers nothing, and the line takes no request until it
// has fallen quiet after it; with nothing heard, until no late word can
// come. A line not tied (the GPIB board's link) takes the late word as the
// next request's reply.
TEST_F(ProtocolTest, OnATiedLineEveryWordAnswersOneRequestOnly)
{
    const struct {
        const char* label;
        bool keyword;
        const char* late;    // comes for the first request after its time-out ("": none)
        const char* first;   // the first request's reply ("" none)
        bool timedOut;       // the first request timed out
    } cases[] = {
        {"a late word, addressed", false, "1 X 1.0\r\n", "", true},
        {"a late word, keyword", true, "1.0\r\n", "", true},
        {"a reply of two lines, keyword", true, "", "1.0\r\n2.0\r\n", false},
        {"a reply of two lines, addressed", false, "", "1 X 1.0\r\n1 X 2.0\r\n", false},
        {"silence", true, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cScriptedPort line;
        std::unique_ptr<cProtocol> protocol = MakeProtocol(c.keyword, line);
        protocol->TieWords(true);
        protocol->SetResponseTimeout(100000);
        protocol->Write("X?");
        line.FeedNow(c.first);
        EXPECT_FALSE(protocol->WaitResponse(protocol->GetResponseTimeout(), false));
        EXPECT_EQ(protocol->TestTimeout(), c.timedOut);
        EXPECT_FALSE(protocol->IsInStep());
        line.FeedNow(c.late);
        // Nothing is written until the line is in step again: after the
        // word, once it is quiet; after silence, once no late word can come.
        const int64_t waited = Elapsed([&] { EXPECT_TRUE(protocol->AwaitStep()); });
        if (c.timedOut && *c.late == '\0')
            EXPECT_GE(waited, cProtocol::kLateWordTimeouts * 100000);
        else
            EXPECT_LT(waited, 100000);
        EXPECT_EQ(line.Unread(), "");
        protocol->Write("Y?");
        line.FeedNow(c.keyword ? "3.0\r\n" : "1 Y 3.0\r\n");
        ASSERT_TRUE(protocol->WaitResponse(protocol->GetResponseTimeout(), false));
        EXPECT_EQ(protocol->GetResponse(), c.keyword ? "3.0\r\n" : "1 Y 3.0\r\n");
    }

    // A word while nothing is out answers nothing either.
    cScriptedPort line;
    cProtocolPell tied(&line);
    tied.TieWords(true);
    line.FeedNow("8888\r\n");
    EXPECT_FALSE(tied.Update());
    EXPECT_FALSE(tied.IsInStep());
    EXPECT_TRUE(WaitUntil([&] { return tied.IsInStep(); }));
    EXPECT_EQ(tied.GetResponse(), cProtocol::kNoResponse);

    // Untied, the late word is the next request's reply.
    cScriptedPort untiedLine;
    cProtocolPell untied(&untiedLine);
    untied.Write("X?");
    EXPECT_FALSE(untied.WaitResponse(50000, false));
    untiedLine.FeedNow("1.0\r\n");
    untied.Write("Y?");
    ASSERT_TRUE(untied.WaitResponse(50000, false));
    EXPECT_EQ(untied.GetResponse(), "1.0\r\n");
}

// A link set up anew (another speed) owes nothing: in step at once.
TEST_F(ProtocolTest, ATiedLineSetUpAnewIsInStep)
{
    cProtocolZentar zentar(&port);
    zentar.TieWords(true);
    zentar.Write("X?");
    EXPECT_FALSE(zentar.WaitResponse(zentar.GetResponseTimeout(), false));
    EXPECT_FALSE(zentar.IsInStep());
    ASSERT_TRUE(zentar.SetBaudIndex(1));
    EXPECT_TRUE(zentar.IsInStep());
}

// On the poll's schedule a write is sent, its acknowledgement awaited by
// Update within its own time-out, and then replayed: a refusal is an
// acknowledgement the module refused, none is none.
TEST_F(ProtocolTest, AWriteSentNowIsAnsweredByItsReplay)
{
    const struct {
        bool keyword;
        const char* reply;   // nullptr: none
        bool acknowledged;
        bool refused;
    } cases[] = {
        {true, "Ready\r\n", true, false},
        {true, "Invalid Data\r\n", true, true},
        {false, "R", true, false},
        {true, nullptr, false, false},
        {false, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword ? "keyword " : "addressed ") + (c.reply ? c.reply : "none"));
        cScriptedPort line;
        std::unique_ptr<cProtocol> protocol = MakeProtocol(c.keyword, line);
        protocol->TieWords(true);
        protocol->SetQueryMode(cProtocol::eQueryMode::kSend);
        EXPECT_FALSE(protocol->Send("SAVE"));
        EXPECT_TRUE(protocol->IsAwaitingReady());
        EXPECT_EQ(line.Written(), c.keyword ? "SAVE\r" : "#*SAVE\r");
        if (c.reply) {
            line.FeedNow(c.reply);
            EXPECT_TRUE(WaitUntil([&] { return protocol->Update(); }));
            protocol->SetQueryMode(cProtocol::eQueryMode::kReplay, protocol->GetResponse());
        } else {
            protocol->ReplayNone(true);
        }
        line.ClearWritten();
        EXPECT_EQ(protocol->Send("SAVE"), c.acknowledged);
        EXPECT_EQ(protocol->WasLastReadyRefused(), c.refused);
        EXPECT_EQ(line.Written(), "");
        protocol->SetQueryMode(cProtocol::eQueryMode::kWait);
    }
}

// An acknowledgement whose line end came keeps its write open until the
// next look at the line finds it whole, however long the quiet after it
// lasted: the poll must not take the write for unanswered in between and
// send its next request while the word is still there to be taken.
TEST_F(ProtocolTest, AnAcknowledgementAtItsLineEndIsStillAwaited)
{
    cScriptedPort line;
    cProtocolPell pell(&line);
    pell.TieWords(true);
    ASSERT_TRUE(pell.SetBaudIndex(0));  // the slowest line: the longest quiet
    pell.SetQueryMode(cProtocol::eQueryMode::kSend);
    EXPECT_FALSE(pell.Send("FILTER 0"));
    pell.SetQueryMode(cProtocol::eQueryMode::kWait);
    line.FeedNow("Ready\r\n");
    if (!pell.Update()) {
        ASSERT_TRUE(WaitUntil([&] { return pell.WordSettleMicroseconds() == 0; }));
        EXPECT_TRUE(pell.IsAnswerPending());
        EXPECT_TRUE(pell.Update());
    }
    EXPECT_EQ(pell.GetResponse(), "Ready\r\n");
    EXPECT_FALSE(pell.IsAnswerPending());
    EXPECT_TRUE(pell.IsInStep());
}

TEST_F(ProtocolTest, ParseHexByte)
{
    const std::pair<const char*, int> cases[] = {
        {"1F", 31}, {"a0", 160}, {"0G", 0}, {"zz", 0}, {"FF", 255}, {"7", 112}, {"", 0}, {"9f1", 159},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cProtocol::ParseHexByte(c.first), c.second) << c.first;
}

} // namespace
