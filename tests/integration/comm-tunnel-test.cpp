// The port tunnel between a host-side and a device-side serial port, both
// updated every pass as the remote manager and a protocol would.
#include <gtest/gtest.h>

#include "communications/comm-rs232.h"
#include "support/pty.h"

namespace {

// Connects two real port objects to two pseudo-terminals and joins them with OpenTunnel(), so that
// bytes sent by one peer come out at the other. Data moves only when the ports are updated, which
// Pass() does for both and Relay() repeats until enough has arrived. The tests cover plain
// traffic, the stop and speed commands recognised inside that traffic, and refused openings. Port
// state and the tunnel count are shared beyond a single object, so TearDown() compares the count
// with the host port's own view.
class Tunnel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.SetPortNumber(4);   // the RS-232 remote port
        m_device.SetPortNumber(3); // a device link
        ASSERT_TRUE(m_host.ConnectDefault());
        ASSERT_TRUE(m_device.ConnectDefault());
    }

    // A test may end with its tunnel open, so the expected count is 1 or 0 depending on the host
    // port. This runs before the port members are destroyed.
    void TearDown() override { EXPECT_EQ(cComm::OpenTunnelCount(), m_host.IsTunnelled() ? 1 : 0); }

    // Empties the host port first and then the device port, each until an update brings nothing
    // more.
    void Pass()
    {
        while (m_host.Update()) {
        }
        while (m_device.Update()) {
        }
    }

    // Runs passes until the peer has received count bytes.
    std::string Relay(cPty& to, size_t count)
    {
        std::string received;
        cPty::WaitFor([&] {
            Pass();
            // Adds up whatever has arrived so far, since a text may come in pieces. The result is
            // not cut to count, so surplus bytes make the caller's comparison fail.
            received += to.ReceiveAvailable();
            return received.size() >= count;
        });
        return received;
    }

    // Members are built in declaration order: the root must exist before the peers create their
    // devices in it, and the peers before SetUp() connects the ports.
    cTempBoardRoot m_root;
    cPty m_hostPeer{"/dev/ttyUSB3"};
    cPty m_devicePeer{"/dev/ttyO2"};
    cCommRs232 m_host;
    cCommRs232 m_device;
};

TEST_F(Tunnel, BytesFlowBothWaysWhileOrdinaryUsersSeeAnIdlePort)
{
    ASSERT_TRUE(m_host.OpenTunnel(&m_device));
    EXPECT_TRUE(cComm::IsAnyTunnelOpen());
    EXPECT_TRUE(m_host.IsTunnelled());
    EXPECT_EQ(m_device.GetTunnelPartner(), &m_host);

    // A protocol writing on the device port sends nothing and succeeds.
    EXPECT_TRUE(m_device.WriteString("POLL?\r"));
    EXPECT_TRUE(m_device.PutChar('!'));
    // Control and high bytes must pass unchanged. The exact match also proves that "POLL?" and "!"
    // were not sent, as they would have arrived first.
    std::string fromHost = "\x01 binary \xff\r\n";
    ASSERT_TRUE(m_hostPeer.Send(fromHost));
    EXPECT_EQ(Relay(m_devicePeer, fromHost.size()), fromHost);

    ASSERT_TRUE(m_devicePeer.Send("23.456 PSI\r"));
    EXPECT_EQ(Relay(m_hostPeer, 11), "23.456 PSI\r");
    EXPECT_FALSE(m_host.LineReady());
    EXPECT_FALSE(m_device.LineReady());
    EXPECT_FALSE(m_device.CharAvailable());
    EXPECT_EQ(m_host.GetLine(), "");
    EXPECT_EQ(m_device.ReadAll(0.1f), "");
    std::string out = "x";
    // Returns true at once in effect: no timeout error and no change to the string, even though
    // three characters were asked for.
    EXPECT_TRUE(m_device.ReadN(out, 3, 0.1f));
    EXPECT_EQ(out, "x"); // nothing read
}

TEST_F(Tunnel, LowerCaseStopSequenceEndsItWithoutItsLineEnd)
{
    ASSERT_TRUE(m_host.OpenTunnel(&m_device));
    ASSERT_TRUE(m_hostPeer.Send("tunnel_stop\r"));
    // The eleven letters are forwarded as they come, because the command is only complete at the
    // line end. That CR then closes the tunnel and is not passed on.
    EXPECT_EQ(Relay(m_devicePeer, 11), "tunnel_stop");
    EXPECT_FALSE(cComm::IsAnyTunnelOpen());
    EXPECT_EQ(cComm::OpenTunnelCount(), 0);
    EXPECT_FALSE(m_device.IsTunnelled());

    // The CR went nowhere; the ports are ordinary again.
    EXPECT_TRUE(m_device.WriteString("Z"));
    EXPECT_EQ(m_devicePeer.Receive(1), "Z");
}

TEST_F(Tunnel, DeviceSideCanStopItAndTheLineFeedStaysQueued)
{
    ASSERT_TRUE(m_host.OpenTunnel(&m_device));
    // The extra X makes this ordinary text: the command must fill the line exactly, so all 13
    // bytes go through and the tunnel stays open.
    ASSERT_TRUE(m_devicePeer.Send("TUNNEL_STOPX\r"));
    EXPECT_EQ(Relay(m_hostPeer, 13), "TUNNEL_STOPX\r");
    EXPECT_TRUE(m_host.IsTunnelled());

    ASSERT_TRUE(m_devicePeer.Send("TUNNEL_STOP\r\n"));
    // All 13 bytes must be waiting before the pass. The CR closes the tunnel, and the LF behind it
    // is then received by a normal port and queued there.
    ASSERT_TRUE(m_devicePeer.WaitPending(13));
    Pass();
    EXPECT_FALSE(m_device.IsTunnelled());
    EXPECT_EQ(m_device.GetLine(), "\n");
    EXPECT_EQ(m_hostPeer.Receive(11), "TUNNEL_STOP");
}

TEST_F(Tunnel, SpeedRequestReopensThePartnerOfTheReceivingPort)
{
    ASSERT_TRUE(m_host.OpenTunnel(&m_device));
    // The speed applies to the port on the far side of the tunnel: a request from the host peer
    // changes the device port and leaves the host port at 57600. Unlike the stop command, its line
    // end is forwarded.
    const std::string request = "TUNNEL_BAUD 19200\r";
    ASSERT_TRUE(m_hostPeer.Send(request));
    EXPECT_EQ(Relay(m_devicePeer, request.size()), request); // the CR too
    EXPECT_EQ(m_devicePeer.Baud(), 19200);
    EXPECT_EQ(m_device.GetBaudIndex(), 1);
    EXPECT_EQ(m_hostPeer.Baud(), 57600);

    // From the device side the host port changes.
    ASSERT_TRUE(m_devicePeer.Send("tunnel_baud 9600\n"));
    EXPECT_EQ(Relay(m_hostPeer, 17), "tunnel_baud 9600\n");
    EXPECT_EQ(m_hostPeer.Baud(), 9600);
    EXPECT_EQ(m_devicePeer.Baud(), 19200);

    // One value is not a number, the other is not a speed in the table. Both lines still pass
    // through as data, and neither changes the speed or ends the tunnel.
    for (const std::string bad : {"TUNNEL_BAUD 96x00\r", "TUNNEL_BAUD 12345\r"}) {
        m_hostPeer.Send(bad);
        EXPECT_EQ(Relay(m_devicePeer, bad.size()), bad);
        EXPECT_EQ(m_devicePeer.Baud(), 19200);
    }
    EXPECT_TRUE(cComm::IsAnyTunnelOpen());
}

TEST_F(Tunnel, RefusedOpeningsChangeNothing)
{
    cCommRs232 third;
    third.SetPortNumber(5);
    EXPECT_FALSE(m_host.OpenTunnel(nullptr));
    EXPECT_EQ(cComm::OpenTunnelCount(), 0);
    ASSERT_TRUE(m_host.OpenTunnel(&m_device));
    // From here each attempt involves at least one port that already has a partner, including the
    // same pair in reverse. The existing tunnel must keep both its ends and be counted once.
    EXPECT_FALSE(m_host.OpenTunnel(&third));
    EXPECT_FALSE(third.OpenTunnel(&m_device));
    EXPECT_FALSE(m_device.OpenTunnel(&m_host));
    EXPECT_EQ(cComm::OpenTunnelCount(), 1);
    EXPECT_EQ(m_host.GetTunnelPartner(), &m_device);
    EXPECT_EQ(m_device.GetTunnelPartner(), &m_host);
    EXPECT_FALSE(third.IsTunnelled());
}

} // namespace
