// The GPIB board simulator, spoken to raw over the board link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "communications/comm-rs232.h"
#include "hosted-board/board-path.h"
#include "support/gpib-sim.h"
#include "support/board-root.h"
#include "support/wait.h"

namespace {

class GpibSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.Root().empty());
        m_sim = std::make_unique<cGpibSim>(m_root.Root());
        ASSERT_TRUE(m_sim->Ready());
        ASSERT_TRUE(m_link.SetPortNumber(3));
        ASSERT_TRUE(m_link.ConnectDefault());
    }

    void TearDown() override
    {
        m_link.Disconnect();
        m_sim.reset();
    }

    // Writes a frame and collects the answer until it ends in LF or 'R'
    // (an answer that should not come is waited for a short while).
    std::string Exchange(const std::string& frame, int timeoutMs = 2000)
    {
        m_link.WriteString(frame);
        std::string answer;
        WaitUntil(
            [&] {
                m_link.Update();
                while (m_link.CharAvailable())
                    answer += m_link.GetChar();
                return !answer.empty() && (answer.back() == '\n' || answer == "R");
            },
            std::chrono::milliseconds(timeoutMs));
        return answer;
    }

    cBoardRoot m_root;
    std::unique_ptr<cGpibSim> m_sim;
    cCommRs232 m_link;
};

} // namespace

TEST_F(GpibSimTest, AnswersTheBoardCommands)
{
    EXPECT_EQ(Exchange("#GID?\r"), "G ID ZENTAR,GPIB-488 INTERFACE,0001,V2.05\r\n");
    EXPECT_EQ(Exchange("#GRST\r"), "R");
    EXPECT_EQ(Exchange("#GPADR 7\r"), "R");
    EXPECT_EQ(m_sim->Control("address"), "OK 7");
    EXPECT_EQ(Exchange("#GS?\r"), "G S 0000\r\n");

    ASSERT_TRUE(m_sim->Ok("line *IDN?"));
    ASSERT_TRUE(m_sim->Ok("output-ready on"));
    ASSERT_TRUE(m_sim->Ok("status-bits 183"));
    EXPECT_EQ(Exchange("#GS?\r"), "G S 0393\r\n"); // 0x200 | 0x183 | MAV
    EXPECT_EQ(Exchange("#GRD?\r"), "G RD *IDN?\r\n");
    EXPECT_EQ(Exchange("#GRD?\r"), "G RD \r\n");

    // The written text is taken by its length, line ends and all.
    EXPECT_EQ(Exchange("#GWR 7 12.5\r\n\r\r"), "R");
    EXPECT_EQ(m_sim->Control("delivered"), "OK 1");
    EXPECT_EQ(m_sim->Control("delivered 0"), "OK 12.5\\r\\n\\r");
    EXPECT_EQ(Exchange("#GS?\r"), "G S 0183\r\n"); // WR took the output-ready bit

    // Frames for another address are not answered.
    m_link.WriteString("#1ID?\r");
    ASSERT_TRUE(m_sim->WaitFrames(10));
    EXPECT_EQ(Exchange("#*S?\r"), "G S 0183\r\n");
}

TEST_F(GpibSimTest, FaultsOnDemand)
{
    struct sCase {
        const char* control;
        const char* frame;
        const char* answer;
    } cases[] = {
        {"status-reply short", "#GS?\r", "G S\r\n"},
        {"status-reply withhold", "#GS?\r", ""},
        {"status-reply normal", "#GS?\r", "G S 0000\r\n"},
        {"wrong-address 5", "#GS?\r", "5 S 0000\r\n"},
        {"wrong-address off", "#GID?\r", "G ID ZENTAR,GPIB-488 INTERFACE,0001,V2.05\r\n"},
        {"withhold-ack on", "#GRST\r", ""},
        {"withhold-ack off", "#GRST\r", "R"},
        {"id off", "#GID?\r", ""},
        {"id ACME,9,V1", "#GID?\r", "G ID ACME,9,V1\r\n"},
    };
    for (const sCase& c : cases) {
        ASSERT_TRUE(m_sim->Ok(c.control)) << c.control;
        EXPECT_EQ(Exchange(c.frame, *c.answer ? 2000 : 300), c.answer) << c.control;
    }
}

TEST_F(GpibSimTest, TakesFramesOnlyAtItsOwnSpeed)
{
    ASSERT_TRUE(m_link.SetBaudIndex(0)); // 9600
    EXPECT_EQ(Exchange("#GID?\r", 300), "");
    // The board must have read the frame at 9600 before the speed changes
    // back. The port writes byte by byte, so a busy board may read (and
    // skip) the frame in more than one piece.
    const std::string skip = "SKIP speed 9600 ";
    std::string skipped;
    ASSERT_TRUE(WaitUntil([&] {
        skipped.clear();
        for (const std::string& line : m_sim->Transcript())
            if (line.rfind(skip, 0) == 0)
                skipped += line.substr(skip.size());
        return skipped == "#GID?\\r";
    })) << skipped;
    ASSERT_TRUE(m_link.SetBaudIndex(3)); // 57600 again
    EXPECT_EQ(Exchange("#GS?\r"), "G S 0000\r\n");
}

// The board answers when its serial link would have carried the frame and
// the answer, ten bits a character at the line's speed: a status exchange
// takes 2.6 ms at the board's 57 600 baud. (Never sooner: a loaded machine
// may only make it later.)
TEST_F(GpibSimTest, AnswersAfterTheWireTimeOfTheFrameAndTheAnswer)
{
    const struct {
        long baud;
        int baudIndex;
    } cases[] = {{57600, 3}, {9600, 0}};
    const std::string frame = "#GS?\r";
    const std::string answer = "G S 0000\r\n";
    for (const auto& c : cases) {
        ASSERT_TRUE(m_sim->Ok("speed " + std::to_string(c.baud)));
        ASSERT_TRUE(m_link.SetBaudIndex(c.baudIndex));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Exchange(frame), answer) << c.baud;
        const auto took = std::chrono::steady_clock::now() - start;
        const auto wire = std::chrono::microseconds((frame.size() + answer.size()) * 10 * 1000000 / c.baud);
        EXPECT_GE(took, wire) << c.baud;
    }
}

// A stalled host may follow a read request with its next frame before the
// board has seen the first: the board answers both, in order, as the
// hardware does; the instrument takes each answer by its keyword.
TEST_F(GpibSimTest, AnswersEveryFrameInOrderThoughTheNextFollowsAtOnce)
{
    ASSERT_TRUE(m_sim->Ok("line *IDN?"));
    const int fd = open(BoardPath("/dev/ttyO2").c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string both = "#GRD?\r#GS?\r";
    EXPECT_EQ(write(fd, both.data(), both.size()), static_cast<ssize_t>(both.size()));
    close(fd);
    const std::string answers = "G RD *IDN?\r\nG S 0000\r\n";
    std::string answer;
    EXPECT_TRUE(WaitUntil([&] {
        m_link.Update();
        while (m_link.CharAvailable())
            answer += m_link.GetChar();
        return answer.size() >= answers.size();
    }));
    EXPECT_EQ(answer, answers);
}

// A read's answer late, lost or garbled on demand, once: the line leaves
// the board all the same, and the answers after it keep their order.
TEST_F(GpibSimTest, AReadAnswerLateLostOrGarbledOnDemand)
{
    struct sCase {
        const char* control;
        const char* answer; // to "RD?" with the line "X" waiting
        int lateMs;         // at least this late
    } cases[] = {
        {"read-delay 300", "G RD X\r\n", 300},
        {"read-fault lost", "", 0},
        {"read-fault garbled", "G RE X\r\n", 0},
        {"read-fault none", "G RD X\r\n", 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(m_sim->Ok("line X"));
        ASSERT_TRUE(m_sim->Ok(c.control));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Exchange("#GRD?\r", *c.answer ? 2000 : 300), c.answer);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.lateMs));
        EXPECT_EQ(Exchange("#GS?\r"), "G S 0000\r\n"); // the line is gone
        // Once: the next read is answered as usual.
        ASSERT_TRUE(m_sim->Ok("line Y"));
        EXPECT_EQ(Exchange("#GRD?\r"), "G RD Y\r\n");
    }
    const struct {
        const char* line;
        const char* answer;
    } refused[] = {
        {"read-delay 60001", "ERR read-delay takes MS"},
        {"read-delay -1", "ERR read-delay takes MS"},
        {"read-fault late", "ERR read-fault takes none|lost|garbled"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(m_sim->Control(r.line), r.answer);
}
