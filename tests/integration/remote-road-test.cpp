// The remote road of the real program: a host on the TCP server, on the
// RS-232 and USB device-port lines (pseudo-terminals) and behind the GPIB
// board (gpib-sim) sends native lines and reads the answers.
#include <gtest/gtest.h>

#include <string>

#include "communications/comm-gpib.h"
#include "support/gpib-sim.h"
#include "support/remote-host.h"
#include "support/wait.h"

namespace {

const std::string kIdentity = " ZENTAR,KTR4700,00000000,1.29.0\r\n";

// A GPIB controller behind the simulated board.
class cController {
public:
    explicit cController(const cGpibSim& board) : m_board(board) {}

    // The board's status word (MAV while the control fails).
    unsigned long Status() const
    {
        const std::string answer = m_board.Control("status");
        return answer.rfind("OK ", 0) == 0 ? std::stoul(answer.substr(3), nullptr, 16) : kMav;
    }
    // Sends a line, until the instrument has asked the board for it.
    bool Send(const std::string& line) const
    {
        return m_board.Ok("line " + line) && WaitUntil([&] { return (Status() & kMav) == 0; });
    }
    // Addressed to talk: what the instrument writes to it (escaped, after
    // "OK ").
    std::string Talk() const
    {
        const std::string count = m_board.Control("delivered");
        if (count.rfind("OK ", 0) != 0 || !m_board.Ok("output-ready on"))
            return "(board)";
        const std::string before = count.substr(3);
        if (!WaitUntil([&] { return m_board.Control("delivered") == "OK " + std::to_string(std::stoul(before) + 1); }))
            return "(nothing delivered)";
        return m_board.Control("delivered " + before);
    }

private:
    static constexpr unsigned long kMav = 0x10;
    const cGpibSim& m_board;
};

// The errors waiting, read away with the error query (ask sends a line and
// gives its reply).
template <class tAsk>
std::string PendingErrors(tAsk ask)
{
    std::string errors;
    for (int read = 0; read < 20; ++read) {
        const std::string error = ask("ERRORNO?\r\n");
        if (error.find("NO ERROR") != std::string::npos)
            break;
        errors += error;
    }
    return errors;
}

} // namespace

TEST_F(RemoteHost, EveryRemotePortAnswersTheIdentity)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    Start();

    EXPECT_EQ(OverTcp("*idn?\r\n", kIdentity.size()), kIdentity);
    EXPECT_EQ(OverLine(*m_rs232, "*IDN?\r\n", kIdentity.size()), kIdentity);
    EXPECT_EQ(OverLine(*m_usb, "*IDN? please\r", kIdentity.size()), kIdentity);

    // The controller's line waits on the board; the reply goes out once the
    // controller is ready to listen. It listens at once, as controllers do
    // after a query: the instrument answers the line, not the talk request.
    ASSERT_TRUE(board.Ok("line *IDN?\\r\\n"));
    ASSERT_TRUE(board.Ok("output-ready on"));
    ASSERT_TRUE(WaitUntil([&] { return board.Control("delivered") == "OK 1"; }, std::chrono::seconds(20)));
    EXPECT_EQ(board.Control("delivered 0"), "OK  ZENTAR,KTR4700,00000000,1.29.0\\r\\n");

    // At rest the board is asked for its status at a pace, not as fast as it
    // answers: a request follows a status that asked for nothing by the pace
    // at least, on the board's own clock.
    ASSERT_TRUE(board.WaitFrames(board.Frames().size() + 20, 20000));
    size_t rests = 0;
    int64_t asked = -1;    // the last status request, while its answer asked for nothing
    bool answered = false; // that answer came
    for (const auto& [stamp, event] : board.StampedTranscript()) {
        if (event == "RX #GS?\\r") {
            if (asked >= 0 && answered) {
                ++rests;
                EXPECT_GE(stamp - asked, cCommGpib::kStatusPaceMicroseconds) << "request at " << stamp;
            }
            asked = stamp;
            answered = false;
        } else if (event.rfind("TX ", 0) == 0 && asked >= 0 && !answered) {
            answered = event == "TX G S 0000\\r\\n";
            asked = answered ? asked : -1;
        } else if (event.rfind("RX ", 0) == 0) {
            asked = -1;
        }
    }
    EXPECT_GE(rests, 10u);
}

TEST_F(RemoteHost, ErrorsAreMarkedAndReadBackInOrder)
{
    Start();
    // A line the parser refuses and an unknown keyword: nothing answered.
    ASSERT_TRUE(m_host.Send("A1 5\r\nFOO\r\n"));
    ASSERT_TRUE(m_host.Send("FOO\r\n"));
    const std::string marked = "EZENTAR,KTR4700,00000000,1.29.0\r\n";
    EXPECT_EQ(OverTcp("*IDN?\r\n", marked.size()), marked);

    // Three errors, answered oldest first; "E" while more are pending.
    const std::string more = "EE45-TMQ500 COMMAND FORMAT ERROR\r\n";
    EXPECT_EQ(OverLine(*m_rs232, "ERRORNO?\r\n", more.size()), more);
    EXPECT_EQ(OverLine(*m_rs232, "ERRORNO?\r\n", more.size()), more);
    const std::string last = " E45-TMQ500 COMMAND FORMAT ERROR\r\n";
    EXPECT_EQ(OverLine(*m_usb, "ERRORNO?\r\n", last.size()), last);
    const std::string none = " NO ERROR OCCURRED\r\n";
    EXPECT_EQ(OverLine(*m_usb, "errorno?\r\n", none.size()), none);
    EXPECT_EQ(OverTcp("*IDN?\r\n", kIdentity.size()), kIdentity);
}

TEST_F(RemoteHost, TheCommandSetIsSharedByEveryPortAndKeptAcrossAStart)
{
    const std::string native = " ZENTAR\r\n";
    const std::string scpi = " SCPI TOVO\r\n";
    Start();
    EXPECT_EQ(OverTcp("CMDSET?\r\n", native.size()), native);
    // The selection answers nothing; the port's next reply shows it.
    ASSERT_TRUE(m_host.Send("CMDSET SCPI\r\n"));
    EXPECT_EQ(OverTcp("CMDSET?\r\n", scpi.size()), scpi);
    EXPECT_EQ(OverLine(*m_rs232, "CMDSET?\r\n", scpi.size()), scpi);

    Stop();
    Start();
    EXPECT_EQ(OverLine(*m_usb, "CMDSET?\r\n", scpi.size()), scpi);
    ASSERT_TRUE(m_host.Send("cmdset 1\r\n"));
    EXPECT_EQ(OverTcp("CMDSET?\r\n", native.size()), native);
    EXPECT_EQ(OverLine(*m_usb, "CMDSET?\r\n", native.size()), native);
}

TEST_F(RemoteHost, AHostOfTheSiblingInstrumentIsAnsweredInItsWords)
{
    Start();
    const std::string identity = " ZENTAR,TMQ-700,00000000,1.29.0\r\n";
    EXPECT_EQ(OverTcp("_TMQ7 ID?\r\n", identity.size()), identity);

    // Lines that run nothing answer nothing and record no error: the next
    // reply is the error query's.
    ASSERT_TRUE(m_host.Send("_TMQ7 OPT?\r\n_TMQ7 RATE?\r\n_TMQ7 FOO\r\nUNITS? _TMQ7\r\n"));
    ASSERT_TRUE(m_host.Send("_TMQ7\r\n_TMQ7 \r\n_TMQ7 FUNC F2\r\n_tmq7 autorange\r\n"));
    const std::string none = " NO ERROR OCCURRED\r\n";
    EXPECT_EQ(OverTcp("ERRORNO?\r\n", none.size()), none);

    // A refused rate unit is read back in the sibling's words.
    ASSERT_TRUE(m_host.Send("_TMQ7 RATEUNIT 9\r\n"));
    const std::string rateUnit = " E19-INVALID RATE UNITS SELECTION\r\n";
    EXPECT_EQ(OverTcp("_TMQ7 ERR?\r\n", rateUnit.size()), rateUnit);
    // Without a barometric module there is no measure type to toggle.
    ASSERT_TRUE(m_host.Send("_TMQ7 FUNC F1\r\n"));
    const std::string special = " E52-SPECIAL FUNCTIONS NOT AVAILABLE\r\n";
    EXPECT_EQ(OverTcp("ERRORNO?\r\n", special.size()), special);
    EXPECT_EQ(OverTcp("ERRORNO?\r\n", none.size()), none);
}

// A controller line longer than the board link's queue (256 bytes, the
// board's reply framing it included) is lost with an overflow record; the
// line after it is answered as its own, whether the controller asked to
// talk in between (answered with the standard reading, as with nothing
// pending) or not. A line that fits the queue is read whole.
TEST_F(RemoteHost, GpibAnswersTheLineAfterAnOverlongLine)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    Start();
    const cController controller(board);
    const auto tcp = [&](const std::string& line) { return TcpReply(line); };
    for (const size_t length : {200, 300, 1040}) {
        for (const bool talkBetween : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (talkBetween ? " talk between" : ""));
            ASSERT_TRUE(controller.Send(std::string(length, 'Q')));
            if (talkBetween) {
                const std::string reading = controller.Talk();
                EXPECT_NE(reading.find("E+0"), std::string::npos) << reading;
            }
            ASSERT_TRUE(controller.Send("UNITS?"));
            const std::string units = controller.Talk();
            // Bar, without modules; the first byte marks the errors waiting
            // (the line's own).
            EXPECT_EQ(units.substr(0, 3), "OK ") << units;
            EXPECT_EQ(units.substr(4), "BAR\\r\\n") << units;
            // The errors read away: the line's record is one of them.
            const std::string errors = PendingErrors(tcp);
            EXPECT_NE(errors.find(length < 250 ? "COMMAND FORMAT ERROR" : "BUFFER OVERFLOW"), std::string::npos) << errors;
        }
    }
}

// The board's answer to the instrument's read of a controller line may come
// after the read gave up on it (a loaded board link): the line is run all
// the same (its error recorded), and the status after it is read as its
// own. A read whose answer never comes, or comes garbled, lost its line:
// the host finds that among the errors. The next line is answered.
TEST_F(RemoteHost, GpibRunsALateLineAndReportsALostOne)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    Start();
    const cController controller(board);
    const auto tcp = [&](const std::string& line) { return TcpReply(line); };
    const std::string lost = "GPIB CONTROLLER LINE LOST: NO ANSWER TO THE BOARD READ";
    const std::string refused = "COMMAND FORMAT ERROR";
    struct sCase {
        const char* fault;
        bool lost;
    } cases[] = {
        {"read-fault none", false},
        {"read-fault garbled", true},
        {"read-fault lost", true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.fault);
        PendingErrors(tcp);
        ASSERT_TRUE(board.Ok(c.fault));
        // Far beyond the instrument's 50 ms for the board's answer.
        ASSERT_TRUE(board.Ok("read-delay 300"));
        ASSERT_TRUE(controller.Send("FOO"));
        std::string errors;
        EXPECT_TRUE(WaitUntil([&] {
            errors += PendingErrors(tcp);
            return errors.find(c.lost ? lost : refused) != std::string::npos;
        })) << errors;
        ASSERT_TRUE(controller.Send("UNITS?"));
        EXPECT_EQ(controller.Talk().substr(4), "BAR\\r\\n");
        errors += PendingErrors(tcp);
        EXPECT_EQ(errors.find(lost) != std::string::npos, c.lost) << errors;
        EXPECT_EQ(errors.find(refused) != std::string::npos, !c.lost) << errors;
    }
}
