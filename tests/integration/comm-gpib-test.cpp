// The GPIB port against the simulated GPIB board on its serial link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <memory>

#include "communications/comm-gpib.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/board-path.h"
#include "support/gpib-sim.h"
#include "support/board-root.h"
#include "support/wait.h"
#include "utility/clock.h"
#include "utility/error.h"

namespace {

using tFrames = std::vector<std::string>;

class GpibPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.Root().empty());
    }

    void TearDown() override
    {
        m_sim.reset();
    }

    // The board on its link, the port connected and the board found.
    cCommGpib& Start()
    {
        m_sim = std::make_unique<cGpibSim>(m_root.Root());
        EXPECT_TRUE(m_sim->Ready());
        // Room for a loaded test machine: a read that gives up hands its
        // line out only at the next GetLine.
        cProtocolZentar& link = cCommGpib::GetBoardLink();
        link.SetResponseTimeout(1000000);
        link.SetReadyTimeout(1000000);
        EXPECT_TRUE(m_gpib.ConnectDefault());
        EXPECT_TRUE(m_gpib.Initialize());
        EXPECT_TRUE(m_sim->WaitFrames(3));
        return m_gpib;
    }

    // Frames the board received after the first skip ones.
    tFrames FramesAfter(size_t skip) const
    {
        tFrames frames = m_sim->Frames();
        return tFrames(frames.begin() + static_cast<long>(std::min(skip, frames.size())), frames.end());
    }

    // Updates until the reply to a status request written from now on has
    // been taken: two more frames have gone out.
    void Refresh()
    {
        const size_t sent = m_sim->Frames().size();
        ASSERT_TRUE(WaitUntil([&] {
            m_gpib.Update();
            return m_sim->Frames().size() >= sent + 2;
        }));
    }

    // The next controller line, once the port reports one.
    std::string NextLine()
    {
        EXPECT_TRUE(WaitUntil([&] { return m_gpib.Update() && m_gpib.LineReady(); }));
        return m_gpib.GetLine();
    }

    cBoardRoot m_root;
    std::unique_ptr<cGpibSim> m_sim;
    cCommGpib m_gpib;
};

} // namespace

TEST_F(GpibPortTest, InitializeFindsTheBoard)
{
    cCommGpib& gpib = Start();
    EXPECT_EQ(m_sim->Frames(), (tFrames{"#GID?\\r", "#GRST\\r", "#GPADR 1\\r"}));
    EXPECT_EQ(gpib.GetVersion(), "V2.05");
    EXPECT_TRUE(gpib.IsBoardFound());
    EXPECT_EQ(gpib.GetPrimaryAddress(), 1);
    EXPECT_EQ(m_sim->Control("address"), "OK 1");
    EXPECT_EQ(gpib.GetType(), PORT_TYPE_GPIB);
    EXPECT_EQ(gpib.GetPortNumber(), 3);
    EXPECT_FALSE(gpib.SetPortNumber(5));
    EXPECT_EQ(gpib.GetBaudIndex(), 3);
    EXPECT_EQ(gpib.GetBaudText(), "?");
    EXPECT_FALSE(gpib.SetBaudIndex(1));
    EXPECT_TRUE(gpib.Connect(cCommSettings()));
    EXPECT_TRUE(gpib.IsConnected());

    // The version is the text after the last comma; a comma among the
    // first six characters (at p) keeps 5 - p characters.
    struct sCase {
        const char* id;
        const char* version;
    } cases[] = {
        {"id ACME,BOARD,7,V3.1.4", "V3.1.4"},
        {"id AB,V1.23", "V1."},    // p = 2
        {"id ABCDE,V9", ""},       // p = 5
        {"id NO COMMA", "not found"},
        {"id off", "not found"},   // no answer: still true
    };
    for (const sCase& c : cases) {
        ASSERT_TRUE(m_sim->Ok(c.id));
        EXPECT_TRUE(gpib.Initialize()) << c.id;
        EXPECT_EQ(gpib.GetVersion(), c.version) << c.id;
        EXPECT_TRUE(gpib.IsBoardFound());
    }
    EXPECT_TRUE(gpib.Disconnect());
    EXPECT_FALSE(gpib.IsBoardFound());
    EXPECT_TRUE(gpib.IsConnected()); // the link stays open
}

TEST_F(GpibPortTest, WithoutALinkTheBoardIsNotFound)
{
    EXPECT_FALSE(m_gpib.Initialize());
    EXPECT_EQ(m_gpib.GetVersion(), "not found");
    EXPECT_FALSE(m_gpib.IsBoardFound());
}

TEST_F(GpibPortTest, ControllerLineAndReply)
{
    cCommGpib& gpib = Start();
    ASSERT_TRUE(m_sim->Ok("line *IDN?"));
    ASSERT_TRUE(m_sim->Ok("output-ready on")); // status 0x210
    ASSERT_TRUE(gpib.WriteString("HELLO"));
    EXPECT_TRUE(m_sim->Control("delivered") == "OK 0");

    EXPECT_FALSE(gpib.Update()); // writes "S?"
    ASSERT_TRUE(m_sim->WaitFrames(4));
    EXPECT_EQ(m_sim->Frames().back(), "#GS?\\r");
    ASSERT_TRUE(WaitUntil([&] { return gpib.Update(); })); // takes the reply: MAV
    EXPECT_EQ(gpib.GetStatusWord(), 0x010u);                 // 0x210 less the output sent
    EXPECT_EQ(FramesAfter(4), (tFrames{"#GWR 5 HELLO\\r"}));
    EXPECT_EQ(m_sim->Control("delivered 0"), "OK HELLO");

    EXPECT_TRUE(gpib.LineReady());
    EXPECT_FALSE(gpib.LineReady());
    EXPECT_EQ(gpib.GetLine(), "*IDN?");
    EXPECT_EQ(m_sim->Frames().back(), "#GRD?\\r");

    // The next status word has no MAV.
    Refresh();
    EXPECT_EQ(gpib.GetStatusWord(), 0u);
    EXPECT_FALSE(gpib.LineReady());
}

// A controller line longer than the link's queue: its read reply overflows
// the queue and is dropped to its end, CR LF whole, also when it comes after
// the read gave up on it; the status replies and the next line are then
// read as their own.
TEST_F(GpibPortTest, AReadReplyThatOverflowsTheLinkIsDroppedWhole)
{
    Start();
    cProtocolZentar& link = cCommGpib::GetBoardLink();
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "the reply late" : "the reply in time");
        ASSERT_TRUE(m_sim->Ok("line " + std::string(300, 'Q')));
        // 300 bytes take 52 ms on the link.
        link.SetResponseTimeout(late ? 1000 : 1000000);
        EXPECT_EQ(NextLine(), "");
        link.SetResponseTimeout(1000000);
        ASSERT_TRUE(m_sim->Ok("line UNITS?"));
        EXPECT_EQ(NextLine(), "UNITS?");
        ASSERT_TRUE(m_sim->Ok("line *IDN?"));
        EXPECT_EQ(NextLine(), "*IDN?");
    }
}

// The board's answer to a read that comes after the read gave up on it is
// the controller's line all the same: the port takes it by its keyword,
// also when the status exchange after the read meets it first, and reads
// the status that follows as its own. A read whose answer never comes, or
// comes garbled, lost its line: that is reported, and the status and the
// next line are read as their own. Setting the address waits for a late
// answer.
TEST_F(GpibPortTest, ALateReadAnswerDeliversItsLineAndALostOneIsReported)
{
    cCommGpib& gpib = Start();
    cProtocolZentar& link = cCommGpib::GetBoardLink();
    struct sCase {
        const char* fault;
        const char* line;
        bool lost;
    } cases[] = {
        {"read-fault none", "LATE LINE", false},
        {"read-fault garbled", "GARBLED LINE", true},
        {"read-fault lost", "LOST LINE", true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.fault);
        cError::ClearAll();
        ASSERT_TRUE(m_sim->Ok("status-bits 183"));
        ASSERT_TRUE(m_sim->Ok("line " + std::string(c.line)));
        ASSERT_TRUE(m_sim->Ok("line NEXT"));
        ASSERT_TRUE(m_sim->Ok(c.fault));
        // Far beyond the link's own time-out: the read gives up first.
        ASSERT_TRUE(m_sim->Ok("read-delay 300"));
        link.SetResponseTimeout(cProtocol::kDefaultResponseTimeout);
        EXPECT_EQ(NextLine(), "");
        link.SetResponseTimeout(1000000);
        if (!c.lost) {
            EXPECT_EQ(NextLine(), c.line);
        }
        EXPECT_EQ(NextLine(), "NEXT");
        Refresh();
        EXPECT_EQ(gpib.GetStatusWord(), 0x183u);
        EXPECT_FALSE(gpib.LineReady());
        EXPECT_EQ(cError::Count(), c.lost ? 1u : 0u);
        if (c.lost) {
            EXPECT_EQ(cError::PeekMessage(), "GPIB controller line lost: no answer to the board read");
        }
    }

    // The address set while a read's answer is late: its acknowledgement
    // waits would take what comes before the 'R', so they wait for the
    // answer, and the line is handed out after them.
    cError::ClearAll();
    ASSERT_TRUE(m_sim->Ok("line LATE LINE"));
    ASSERT_TRUE(m_sim->Ok("read-delay 300"));
    link.SetResponseTimeout(cProtocol::kDefaultResponseTimeout);
    EXPECT_EQ(NextLine(), "");
    link.SetResponseTimeout(1000000);
    EXPECT_TRUE(gpib.SetPrimaryAddress(5));
    EXPECT_EQ(m_sim->Control("address"), "OK 5");
    EXPECT_EQ(NextLine(), "LATE LINE");
    ASSERT_TRUE(m_sim->Ok("line NEXT"));
    EXPECT_EQ(NextLine(), "NEXT");
    EXPECT_EQ(cError::Count(), 0u);
}

TEST_F(GpibPortTest, OutputWaitsForTheBoard)
{
    cCommGpib& gpib = Start();

    // Two texts before the board is ready: only the second goes.
    gpib.WriteString("FIRST\r\n");
    gpib.WriteString("SECOND\r\n");
    Refresh();
    EXPECT_EQ(m_sim->Control("delivered"), "OK 0");
    ASSERT_TRUE(m_sim->Ok("output-ready on"));
    ASSERT_TRUE(WaitUntil([&] {
        gpib.Update();
        return m_sim->Control("delivered") == "OK 1";
    }));
    EXPECT_EQ(m_sim->Control("delivered 0"), "OK SECOND\\r\\n");
    const tFrames frames = m_sim->Frames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), "#GWR 8 SECOND\\r\\n\\r"), frames.end());
    EXPECT_FALSE(gpib.OutputRequested());

    // Ready with nothing pending: the controller wants output, once.
    ASSERT_TRUE(m_sim->Ok("output-ready on"));
    ASSERT_TRUE(WaitUntil([&] {
        gpib.Update();
        return gpib.OutputRequested();
    }));
    EXPECT_FALSE(gpib.OutputRequested());

    // Held: the text stays pending and the request is raised instead.
    gpib.Hold();
    EXPECT_FALSE(gpib.PutChar('x'));
    EXPECT_FALSE(gpib.WriteN("x", 1));
    gpib.WriteString("HELD");
    Refresh();
    Refresh();
    EXPECT_TRUE(gpib.OutputRequested());
    EXPECT_EQ(m_sim->Control("delivered"), "OK 1");
    gpib.Release();
    ASSERT_TRUE(WaitUntil([&] {
        gpib.Update();
        return m_sim->Control("delivered") == "OK 2";
    }));
    EXPECT_EQ(m_sim->Control("delivered 1"), "OK HELD");
}

// A controller that writes a line and asks to talk before the instrument
// has read it (both in one status word) gets the line's reply, never the
// talk request's standard answer in its place: the request is raised only
// while no line waits. A line that is answered with nothing leaves the
// request to be raised at the next status.
TEST_F(GpibPortTest, ATalkRequestWaitsForTheLineBeforeIt)
{
    cCommGpib& gpib = Start();
    ASSERT_TRUE(m_sim->Ok("line UNITS?"));
    ASSERT_TRUE(m_sim->Ok("output-ready on")); // 0x210
    ASSERT_TRUE(WaitUntil([&] { return gpib.Update(); }));
    EXPECT_FALSE(gpib.OutputRequested());
    EXPECT_TRUE(gpib.LineReady());
    EXPECT_EQ(gpib.GetLine(), "UNITS?");
    gpib.WriteString(" BAR\r\n");
    ASSERT_TRUE(WaitUntil([&] {
        gpib.Update();
        return m_sim->Control("delivered") == "OK 1";
    }));
    EXPECT_EQ(m_sim->Control("delivered 0"), "OK  BAR\\r\\n");
    EXPECT_FALSE(gpib.OutputRequested());

    ASSERT_TRUE(m_sim->Ok("line UNITS PSI"));
    ASSERT_TRUE(m_sim->Ok("output-ready on"));
    EXPECT_EQ(NextLine(), "UNITS PSI");
    EXPECT_FALSE(gpib.OutputRequested());
    ASSERT_TRUE(WaitUntil([&] {
        gpib.Update();
        return gpib.OutputRequested();
    }));
}

TEST_F(GpibPortTest, StatusBitsAndFlags)
{
    cCommGpib& gpib = Start();
    struct sCase {
        const char* control;
        unsigned word;
        bool a, b, c, d, remote, changed;
    } cases[] = {
        {"status-bits 183", 0x183, true, true, false, false, true, true},
        {"status-bits C", 0x00C, false, false, true, true, false, false},
        {"status-text 02zz", 0x200, false, false, false, false, false, false}, // non-hex counts 0
        // "G S 1F" and CR LF: characters 7 and 8 are CR and LF, read as 0.
        {"status-text 1F", 0x1F00, true, false, false, false, false, false},
    };
    for (const sCase& c : cases) {
        ASSERT_TRUE(m_sim->Ok(c.control));
        Refresh();
        EXPECT_EQ(gpib.GetStatusWord(), c.word) << c.control;
        EXPECT_EQ(gpib.GetStatusFlagA(), c.a) << c.control;
        EXPECT_EQ(gpib.GetStatusFlagB(), c.b) << c.control;
        EXPECT_EQ(gpib.GetStatusFlagC(), c.c) << c.control;
        EXPECT_EQ(gpib.GetStatusFlagD(), c.d) << c.control;
        EXPECT_EQ(gpib.IsRemoteActive(), c.remote) << c.control;
        EXPECT_EQ(gpib.RemoteActivityChanged(), c.changed) << c.control;
        EXPECT_EQ(gpib.RemoteActivityChanged(), c.changed) << "not cleared by reading";
    }

    // A reply shorter than 8 characters keeps the word and ends the request.
    ASSERT_TRUE(m_sim->Ok("status-reply short"));
    const size_t sent = m_sim->Frames().size();
    ASSERT_TRUE(WaitUntil([&] {
        gpib.Update();
        return m_sim->Frames().size() >= sent + 3; // requests keep going out
    }));
    EXPECT_EQ(gpib.GetStatusWord(), 0x1F00u);

    EXPECT_TRUE(gpib.GoToLocal());
    EXPECT_EQ(gpib.GetStatusWord(), 0u);
}

TEST_F(GpibPortTest, GoToLocalClearsTheLineUntilTheNextStatus)
{
    cCommGpib& gpib = Start();
    ASSERT_TRUE(m_sim->Ok("line MEAS?"));
    ASSERT_TRUE(WaitUntil([&] { return gpib.Update(); }));
    EXPECT_TRUE(gpib.GoToLocal());
    EXPECT_FALSE(gpib.LineReady());
    EXPECT_FALSE(gpib.Update()); // "S?" again
    ASSERT_TRUE(WaitUntil([&] { return gpib.Update(); }));
    EXPECT_TRUE(gpib.LineReady());
    EXPECT_EQ(gpib.GetLine(), "MEAS?");
}

// While the last status asked for nothing, the next status request waits
// for its pace after the reply; a reply that can go is asked about at once,
// one held back waits as nothing does. A frame the test writes itself marks
// what the Updates before it sent.
TEST_F(GpibPortTest, AtRestTheStatusIsAskedAtItsPace)
{
    cCommGpib& gpib = Start();
    cProtocolZentar& link = cCommGpib::GetBoardLink();
    cManualClock clock(static_cast<int32_t>(time(nullptr)));
    constexpr uint32_t kPace = cCommGpib::kStatusPaceMicroseconds;
    struct sCase {
        const char* what;
        const char* bits; // of no meaning to the port: they mark the reply taken
        unsigned word;
        std::function<void()> setup;
        bool paced;
    } cases[] = {
        {"nothing to do", "4", 0x4, [] {}, true},
        {"a reply held back", "8", 0x8, [&] {
             gpib.Hold();
             gpib.WriteString("HELD");
         }, true},
        {"a reply that can go", "C", 0xC, [&] { gpib.Release(); }, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_sim->Ok(std::string("status-bits ") + c.bits));
        ASSERT_TRUE(WaitUntil([&] {
            clock.AdvanceMicroseconds(kPace);
            gpib.Update();
            return gpib.GetStatusWord() == c.word;
        }));
        c.setup();
        const size_t before = m_sim->Frames().size();
        gpib.Update();
        if (!c.paced) {
            link.Write("PADR?");
            ASSERT_TRUE(m_sim->WaitFrames(before + 2));
            EXPECT_EQ(FramesAfter(before), (tFrames{"#GS?\\r", "#GPADR?\\r"}));
            continue;
        }
        clock.AdvanceMicroseconds(kPace - 1);
        gpib.Update();
        link.Write("PADR?");
        clock.AdvanceMicroseconds(1);
        gpib.Update();
        ASSERT_TRUE(m_sim->WaitFrames(before + 2));
        EXPECT_EQ(FramesAfter(before), (tFrames{"#GPADR?\\r", "#GS?\\r"}));
    }
}

TEST_F(GpibPortTest, UnansweredStatusRequestIsSentAgainAfterOneSecond)
{
    cCommGpib& gpib = Start();
    cManualClock clock(static_cast<int32_t>(time(nullptr)));
    ASSERT_TRUE(m_sim->Ok("status-reply withhold"));
    const size_t before = m_sim->Frames().size();
    gpib.Update();
    ASSERT_TRUE(m_sim->WaitFrames(before + 1));
    clock.AdvanceMicroseconds(900000);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(gpib.Update());
    EXPECT_FALSE(m_sim->WaitFrames(before + 2, 200));
    clock.AdvanceMicroseconds(200000);
    gpib.Update();
    ASSERT_TRUE(m_sim->WaitFrames(before + 2));
    EXPECT_EQ(FramesAfter(before), (tFrames{"#GS?\\r", "#GS?\\r"}));

    ASSERT_TRUE(m_sim->Ok("line X"));
    ASSERT_TRUE(m_sim->Ok("status-reply normal"));
    clock.AdvanceMicroseconds(1100000);
    ASSERT_TRUE(WaitUntil([&] { return gpib.Update(); }));
    EXPECT_TRUE(gpib.LineReady());
}

TEST_F(GpibPortTest, PrimaryAddress)
{
    cCommGpib& gpib = Start();
    for (int refused : {0, 32, -1}) {
        EXPECT_FALSE(gpib.SetPrimaryAddress(refused)) << refused;
    }
    EXPECT_EQ(m_sim->Frames().size(), 3u);
    EXPECT_EQ(gpib.GetPrimaryAddress(), 1);

    EXPECT_TRUE(gpib.SetPrimaryAddress(31));
    EXPECT_EQ(FramesAfter(3), (tFrames{"#GRST\\r", "#GPADR 31\\r"}));
    EXPECT_EQ(gpib.GetPrimaryAddress(), 31);
    EXPECT_EQ(m_sim->Control("address"), "OK 31");

    // An outstanding status exchange is finished first.
    gpib.Update();
    ASSERT_TRUE(m_sim->WaitFrames(6));
    EXPECT_TRUE(gpib.SetPrimaryAddress(7));
    EXPECT_EQ(FramesAfter(5), (tFrames{"#GS?\\r", "#GRST\\r", "#GPADR 7\\r"}));

    // A withheld status reply is given up after 2 whole seconds.
    ASSERT_TRUE(m_sim->Ok("status-reply withhold"));
    {
        cManualClock clock(static_cast<int32_t>(time(nullptr)));
        clock.SetAutoStep(100);
        gpib.Update();
        ASSERT_TRUE(m_sim->WaitFrames(9));
        EXPECT_TRUE(gpib.SetPrimaryAddress(9));
    }
    EXPECT_EQ(m_sim->Control("address"), "OK 9");

    // The result is the addressing test: a reply from another address seen
    // by any protocol since the last test makes it false.
    ASSERT_TRUE(m_sim->Ok("wrong-address 5"));
    cProtocolZentar& link = cCommGpib::GetBoardLink();
    link.SetResponseTimeout(5000000);
    link.Write("PADR?");
    ASSERT_TRUE(WaitUntil([&] {
        link.Update();
        return !link.IsExpectingResponse();
    }));
    link.SetResponseTimeout(cProtocol::kDefaultResponseTimeout);
    EXPECT_FALSE(gpib.SetPrimaryAddress(4));
    EXPECT_TRUE(gpib.SetPrimaryAddress(4)); // tested and cleared
}
