// A protocol's wait for a module that does not answer sleeps on the module's
// line: the hosts' lines that wait behind it (a TCP client's next request,
// a serial host's bytes read ahead) do not turn it into a spin. Counted in
// looks at the module's port during the time-out, not in time.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "communications/comm-rs232.h"
#include "communications/comm-usb.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/idle-wait.h"
#include "support/pty.h"

namespace {

// A module's port of either class, its looks counted.
template <class tPort>
class cCountedLine : public tPort {
public:
    explicit cCountedLine(int& looks) : m_looks(looks) {}
    bool Update() override
    {
        ++m_looks;
        return tPort::Update();
    }

private:
    int& m_looks;
};

// A watched descriptor of a host and the host's end.
struct sHostLine {
    int program = -1;
    int host = -1;
};

class ModuleWait : public ::testing::Test {
protected:
    // A time-out short enough for a test, long enough to spin thousands of
    // times.
    static constexpr int kTimeoutMicroseconds = 250000;
    // Looks at a port that sleeps until its time-out: one before the sleep,
    // one after, a few for a wake-up the line did not cause.
    static constexpr int kSleepingLooks = 8;
    // The modules' lines: a USB-serial adaptor's (as channels A to C have)
    // and an on-board serial line's.
    static constexpr int kUsbPort = 17;
    static constexpr int kSerialPort = 1;

    void SetUp() override
    {
        m_usbModule = std::make_unique<cPty>("/dev/ttyUSB0");
        m_serialModule = std::make_unique<cPty>(cCommRs232::DeviceOfPort(kSerialPort));
        ASSERT_TRUE(m_usb.SetPortNumber(kUsbPort));
        ASSERT_TRUE(m_usb.ConnectDefault());
        ASSERT_TRUE(m_serial.SetPortNumber(kSerialPort));
        ASSERT_TRUE(m_serial.ConnectDefault());
        for (sHostLine& line : m_hosts) {
            int ends[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
            line = {ends[0], ends[1]};
            WatchForInput(line.program);
        }
        // The main loop has waited once, as in the running program.
        WaitForInput(0);
    }

    void TearDown() override
    {
        m_usb.Disconnect();
        m_serial.Disconnect();
        for (sHostLine& line : m_hosts) {
            StopWatching(line.program);
            close(line.program);
            close(line.host);
        }
    }

    // Each host has a line waiting: the TCP client's, which its owner reads
    // with recv() on its next turn, and a serial host's, of which ReadInput
    // has read ahead all but the first byte.
    void HostsWaiting()
    {
        for (const sHostLine& line : m_hosts)
            ASSERT_EQ(write(line.host, "?\r\n", 3), 3);
        WaitForInput(0);
        char first = 0;
        ASSERT_EQ(ReadInput(m_hosts[1].program, &first, 1), 1);
    }

    cTempBoardRoot m_root;
    std::unique_ptr<cPty> m_usbModule;
    std::unique_ptr<cPty> m_serialModule;
    int m_looks = 0;
    cCountedLine<cCommUsb> m_usb{m_looks};
    cCountedLine<cCommRs232> m_serial{m_looks};
    sHostLine m_hosts[2];
};

} // namespace

TEST_F(ModuleWait, ASilentOrGoneModuleIsAwaitedAsleepWhileHostsWait)
{
    cProtocolZentar addressed(&m_usb);
    cProtocolPell keyword(&m_usb);
    cProtocolZentar serialAddressed(&m_serial);
    cProtocolPell serialKeyword(&m_serial);
    const struct {
        const char* label;
        cProtocol* protocol;
        cPty* hangUp;   // the module's end of the line is gone
        bool forReply;  // a query's reply, else a set's acknowledgement
    } cases[] = {
        {"addressed set unacknowledged", &addressed, nullptr, false},
        {"keyword query unanswered", &keyword, nullptr, true},
        {"serial line: addressed query unanswered", &serialAddressed, nullptr, true},
        {"serial line: keyword set unacknowledged", &serialKeyword, nullptr, false},
        {"keyword set, the line hung up", &keyword, m_usbModule.get(), false},
        {"addressed query, the line hung up", &addressed, m_usbModule.get(), true},
        {"serial line: keyword query, the line hung up", &serialKeyword, m_serialModule.get(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(HostsWaiting());
        if (c.hangUp)
            c.hangUp->HangUp();
        const bool addressedFraming = c.protocol == &addressed || c.protocol == &serialAddressed;
        c.protocol->SetResponseTimeout(kTimeoutMicroseconds);
        c.protocol->SetReadyTimeout(kTimeoutMicroseconds);
        m_looks = 0;
        if (c.forReply)
            c.protocol->Query(addressedFraming ? "?" : "PRESS?");
        else
            EXPECT_FALSE(c.protocol->Send(addressedFraming ? "ZC 0" : "CAL_ZERO 0"));
        EXPECT_LE(m_looks, kSleepingLooks);
    }
}
