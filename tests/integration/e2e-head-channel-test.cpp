// The remote head-pressure channel over a host's socket and the RS-232
// line: one channel for every host, the one HEADCHANALL NO found on the
// port that sent it, or all channels. A host's head settings and head
// queries go there, whatever channel its port has chosen since and
// whatever the instrument did before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

class E2eHeadChannel : public ProbedInstrument {
protected:
    // A channel's head height, inches, as its own record holds it.
    double HeightOn(int channel)
    {
        const std::string answer = Exec("--channel " + std::to_string(channel) + " QRY_HHEIGHT");
        const size_t at = answer.find("text=\"");
        return at == std::string::npos ? -1.0 : std::atof(answer.c_str() + at + 6);
    }
    // A line from the TCP host, done once a query after it is answered.
    bool Send(const std::string& line) { return m_host.Send(line + "\r\n") && !TcpReply("CHAN?\r\n").empty(); }
};

} // namespace

TEST_F(E2eHeadChannel, AHostsHeadSettingsGoToTheOneRemoteHeadChannel)
{
    StartProgram();
    // What the instrument did before must not matter: nothing, a unit, a
    // filter, a head unit system, a head setting the panel made.
    for (const char* before : {"", "UNITS PSI", "FILTER NORMAL", "UNITS BAR", "HEADUNITS METRIC", "panel"}) {
        SCOPED_TRACE(std::string("after ") + before);
        ASSERT_TRUE(Send("CHAN A"));
        ASSERT_TRUE(Send("HEADCHANALL YES"));
        ASSERT_TRUE(Send("HEIGHT 0"));
        ASSERT_EQ(HeightOn(0), 0.0);
        ASSERT_EQ(HeightOn(1), 0.0);
        if (std::string(before) == "panel")
            ASSERT_NE(Exec("--source 1 --channel 1 --param 0 CMD_HHEIGHT").find("ok=1"), std::string::npos);
        else if (*before) {
            ASSERT_TRUE(Send(before));
        }

        // NO sent on A: A is the remote head channel; the port moves to B.
        ASSERT_TRUE(Send("HEADCHANALL NO"));
        ASSERT_TRUE(Send("B"));
        ASSERT_EQ(TcpReply("CHAN?\r\n"), " B\r\n");
        ASSERT_TRUE(Send("HEIGHT 3"));
        EXPECT_EQ(TcpReply("HEIGHT?\r\n"), " +3.00000E+00\r\n");
        // In the head unit system, inches on a fresh board.
        if (!*before) {
            EXPECT_EQ(TcpReply("HEADHEIGHT?\r\n"), " +3.00000E+00\r\n");
        }
        EXPECT_EQ(HeightOn(0), 3.0);
        EXPECT_EQ(HeightOn(1), 0.0);
        // Another host, on its own port and channel, addresses the same.
        ASSERT_TRUE(m_rs232->Send("CHAN B\r\n"));
        ASSERT_TRUE(WaitUntil([&] { return Exec("--source 4 QRY_CHAN").find("text=\"B") != std::string::npos; }));
        ASSERT_TRUE(m_rs232->Send("HEIGHT 4\r\n"));
        EXPECT_TRUE(WaitUntil([&] { return HeightOn(0) == 4.0; })) << HeightOn(0);
        EXPECT_EQ(HeightOn(1), 0.0);
        EXPECT_EQ(LineReply(*m_rs232, "HEIGHT?\r\n"), " +4.00000E+00\r\n");
        EXPECT_EQ(TcpReply("HEADCHANALL?\r\n"), " NO\r\n");
        EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " NO ERROR OCCURRED\r\n");

        // ALL again: every head channel, from any port.
        ASSERT_TRUE(Send("HEADCHANALL YES"));
        ASSERT_TRUE(Send("HEIGHT 5"));
        EXPECT_EQ(TcpReply("HEIGHT?\r\n"), " +5.00000E+00\r\n");
        EXPECT_EQ(HeightOn(0), 5.0);
        EXPECT_EQ(HeightOn(1), 5.0);
    }
    ASSERT_TRUE(Send("HEIGHT 0"));
}
