// The Ethernet port and its network settings on the hosted board: a TCP
// host on the loopback address, the .ifconfig file, the sysfs and route
// fixtures, the stand-in eth0 and, for DHCP, the sandbox's tools and log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "communications/comm-ethernet.h"
#include "communications/comm-rs232.h"
#include "hosted-board/board-net.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "support/board-root.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/wait.h"
#include "utility/clock.h"
#include "utility/error.h"

namespace {

std::string IfconfigText(int port, bool dhcp = false, const std::string& ip = "10.0.0.20")
{
    return "IPADDR=" + ip + "\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.1\nPORT=" + std::to_string(port) +
           (dhcp ? "\nDHCP=yes\n" : "\nDHCP=no\n");
}

class EthernetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.Root().empty());
        for (const char* folder : {"/media/sdcard1/nvmem", "/sys/class/net/eth0", "/proc/net"})
            m_root.MakeDirectory(Path(folder));
        m_port = FreeLoopbackPort();
        ASSERT_GT(m_port, 1023);
    }

    void TearDown() override { m_eth.reset(); }

    // The stand-in tools (udhcpc, killall) live in a sandbox: the board
    // root moves there.
    void UseSandbox()
    {
        m_sandbox = std::make_unique<cSandbox>();
        ASSERT_TRUE(m_sandbox->Ok());
        setenv("KTR_ROOT", m_sandbox->Root().c_str(), 1);
        ReloadBoardRoot();
    }

    std::string Path(const std::string& boardPath) const
    {
        return (m_sandbox ? m_sandbox->Root() : m_root.Root()) + boardPath;
    }

    std::string SettingsPath() const { return Path("/media/sdcard1/nvmem/.ifconfig"); }
    std::string Settings() const { return cSandbox::ReadFile(SettingsPath()); }

    // The port, constructed over a settings file with the test's TCP port.
    cCommEthernet& Start(bool dhcp = false)
    {
        cSandbox::WriteFile(SettingsPath(), IfconfigText(m_port, dhcp));
        m_eth = std::make_unique<cCommEthernet>();
        return *m_eth;
    }

    // Connects a host and updates the port until it serves it.
    bool Serve(cTcpClient& client)
    {
        if (!client.Connect(m_port))
            return false;
        return WaitUntil([&] {
            m_eth->Update();
            return m_eth->IsConnected();
        });
    }

    // Updates until a line is ready; the line then.
    std::string NextLine()
    {
        bool ready = WaitUntil([&] { return m_eth->Update(); });
        return ready && m_eth->LineReady() ? m_eth->GetLine() : "<no line>";
    }

    // Updates and takes queued bytes one by one until count have come; no
    // pass may end a line.
    std::string TakeBytes(size_t count)
    {
        std::string bytes;
        EXPECT_TRUE(WaitUntil([&] {
            EXPECT_FALSE(m_eth->Update());
            while (m_eth->CharAvailable())
                bytes += m_eth->GetChar();
            return bytes.size() >= count;
        }));
        return bytes;
    }

    std::vector<std::string> ToolLines() const
    {
        std::vector<std::string> tools;
        for (const std::string& line : m_sandbox->ToolLog())
            if (line.rfind("net ", 0) != 0)
                tools.push_back(line);
        return tools;
    }

    cBoardRoot m_root;
    std::unique_ptr<cSandbox> m_sandbox;
    int m_port = 0;
    std::unique_ptr<cCommEthernet> m_eth;
};

} // namespace

TEST_F(EthernetTest, SettingsFileIsReadOrReplacedByTheDefaults)
{
    cCommEthernet& eth = Start();
    EXPECT_EQ(eth.GetSettingsFile(), SettingsPath());
    EXPECT_EQ(eth.GetTcpPort(), m_port);
    EXPECT_EQ(eth.GetIpAddress(), "10.0.0.20");
    EXPECT_NE(Settings().find("NETWORK=10.0.0.0\nBROADCAST=10.0.0.255\n"), std::string::npos);

    // Four hits (no DHCP line): everything returns to the defaults, rewritten.
    cSandbox::WriteFile(SettingsPath(), "IPADDR=192.168.10.77\nNETMASK=255.255.0.0\nGATEWAY=192.168.10.1\nPORT=50000\n");
    EXPECT_FALSE(eth.RestoreConfig());
    EXPECT_EQ(eth.GetError().GetCode(), ERR_COMMUNICATION);
    EXPECT_EQ(eth.GetIpAddress(), "10.0.0.20");
    EXPECT_EQ(eth.GetTcpPort(), 49405);
    EXPECT_NE(Settings().find("IPADDR=10.0.0.20\nNETMASK=255.255.255.0\nNETWORK=10.0.0.0\nBROADCAST=10.0.0.255\n"
                              "GATEWAY=10.0.0.1\nPORT=49405\nDHCP=no\nHOSTNAME=\n"),
              std::string::npos);

    // A missing file: the defaults, written.
    ASSERT_EQ(unlink(SettingsPath().c_str()), 0);
    EXPECT_FALSE(eth.RestoreConfig());
    EXPECT_EQ(eth.GetError().GetCode(), ERR_DEVICE_OPEN);
    EXPECT_TRUE(cSandbox::Exists(SettingsPath()));
}

// A settings file that is there but cannot be read as one leaves a record
// that says the port runs on the defaults; a good file and a missing one
// (a fresh card) leave none.
TEST_F(EthernetTest, AnUnreadableSettingsFileLeavesARecordThatTheDefaultsAreUsed)
{
    cCommEthernet& eth = Start();
    cError::ClearAll();
    const std::string unreadable[] = {
        "IPADDR=10.0.0.30\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.1\nPORT=47259\n",
        "",
        std::string("\x00\x01\xff\xfePORT=47259\n", 15),
        IfconfigText(47259) + "IPADDR=10.0.0.31\n",
        "# ifconfig configuration file\n# nothing else\n",
        "ipaddr=10.0.0.30\nnetmask=255.255.255.0\ngateway=10.0.0.1\nport=47259\ndhcp=no\n",
    };
    for (const std::string& content : unreadable) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(cSandbox::WriteFile(SettingsPath(), content));
        EXPECT_FALSE(eth.RestoreConfig());
        EXPECT_EQ(eth.GetTcpPort(), 49405);
        EXPECT_EQ(cError::Count(), 1u);
        EXPECT_EQ(cError::PeekMessage(), "NETWORK SETTINGS UNREADABLE: DEFAULTS USED");
        cError::ClearAll();
    }
    ASSERT_TRUE(cSandbox::WriteFile(SettingsPath(), IfconfigText(m_port)));
    EXPECT_TRUE(eth.RestoreConfig());
    ASSERT_EQ(unlink(SettingsPath().c_str()), 0);
    EXPECT_FALSE(eth.RestoreConfig());
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(EthernetTest, SettingsDirectoryFollowsTheCard)
{
    // A card without its settings folder first, then no card at all.
    std::filesystem::remove_all(Path("/media/sdcard1/nvmem"));
    for (const char* directory : {"/media/sdcard1/nvmem", "/zentar/nvmem"}) {
        {
            cCommEthernet eth;
            EXPECT_EQ(eth.GetSettingsDirectory(), Path(directory));
            EXPECT_EQ(m_root.Mode(Path(directory)), 0700) << directory;
            EXPECT_NE(cSandbox::ReadFile(Path(std::string(directory) + "/.ifconfig")).find("PORT=49405\n"),
                      std::string::npos);
        }
        std::filesystem::remove_all(Path("/media/sdcard1"));
    }
}

TEST_F(EthernetTest, LineEndsByMode)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));

    // Mode 4: the CR ends a line, the LF is an empty line on the next pass.
    ASSERT_TRUE(host.Send("CMD\r\n"));
    EXPECT_EQ(NextLine(), "CMD\r");
    EXPECT_EQ(NextLine(), "\n");

    // Mode 3: only CR LF, also when the LF comes in a later pass.
    eth.SetLineEndMode(3);
    ASSERT_TRUE(host.Send("A\r"));
    EXPECT_EQ(TakeBytes(2), "A\r");
    EXPECT_FALSE(eth.LineReady());
    ASSERT_TRUE(host.Send("\n"));
    EXPECT_EQ(NextLine(), "\n");

    // Mode 7: never a line; bytes pile up.
    eth.SetLineEndMode(7);
    ASSERT_TRUE(host.Send("X\r\nY\n"));
    EXPECT_EQ(TakeBytes(5), "X\r\nY\n");
    EXPECT_FALSE(eth.LineReady());
    EXPECT_EQ(eth.GetChar(), '\n'); // empty queue
}

TEST_F(EthernetTest, HostedServerListensOnTheLoopbackAddressOnly)
{
    Start();
    cTcpClient host, other;
    EXPECT_TRUE(host.Connect(m_port));
    // Any other address of this machine (127.0.0.2 stands for them) is refused.
    EXPECT_FALSE(other.Connect(m_port, "127.0.0.2"));
}

TEST_F(EthernetTest, OneClientAtATime)
{
    cCommEthernet& eth = Start();
    EXPECT_TRUE(eth.ConnectionChanged()); // set at construction
    EXPECT_FALSE(eth.ConnectionChanged());
    cTcpClient first, second;
    ASSERT_TRUE(Serve(first));
    EXPECT_TRUE(eth.IsRemoteActive());
    EXPECT_TRUE(eth.RemoteActivityChanged());
    EXPECT_FALSE(eth.RemoteActivityChanged());

    // The second waits in the backlog; its line is not read while the first is served.
    ASSERT_TRUE(second.Connect(m_port));
    ASSERT_TRUE(second.Send("SECOND\r"));
    ASSERT_TRUE(first.Send("FIRST\r"));
    EXPECT_EQ(NextLine(), "FIRST\r");

    first.Close();
    ASSERT_TRUE(WaitUntil([&] {
        eth.Update();
        return !eth.IsConnected();
    }));
    EXPECT_TRUE(eth.ConnectionChanged());
    EXPECT_FALSE(eth.ConnectionChanged());
    EXPECT_TRUE(eth.IsListening());
    EXPECT_EQ(NextLine(), "SECOND\r");
    EXPECT_TRUE(eth.IsConnected());
}

TEST_F(EthernetTest, OutputByWriteAndByCharacterChunks)
{
    cCommEthernet& eth = Start();
    EXPECT_FALSE(eth.WriteString("no client\r\n"));
    EXPECT_FALSE(eth.PutChar('x'));
    cTcpClient host;
    ASSERT_TRUE(Serve(host));

    ASSERT_TRUE(eth.WriteString("REPLY\r\n"));
    EXPECT_EQ(host.Receive(7), "REPLY\r\n");
    eth.Hold();
    EXPECT_FALSE(eth.WriteString("held"));
    EXPECT_FALSE(eth.PutChar('x'));
    eth.Release();

    // 1200 bytes by PutChar leave as 511, 511 and 178 over three passes, NULs included.
    std::string reply;
    for (int i = 0; i < 1200; ++i)
        reply += static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26);
    for (char ch : reply)
        ASSERT_TRUE(eth.PutChar(ch));
    std::string got;
    for (size_t expected : {511u, 1022u, 1200u}) {
        eth.Update();
        got += host.Receive(expected - got.size());
        EXPECT_EQ(got.size(), expected);
        EXPECT_EQ(host.ReceiveFor(20), "") << "more than one chunk in a pass";
    }
    EXPECT_EQ(got, reply);
}

TEST_F(EthernetTest, CarrierLossClosesTheServerUntilTheCarrierReturns)
{
    cSandbox::WriteFile(Path("/sys/class/net/eth0/carrier"), "1\n");
    cManualClock clock;
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    eth.ConnectionChanged();

    cSandbox::WriteFile(Path("/sys/class/net/eth0/carrier"), "0\n");
    clock.AdvanceMicroseconds(2900000);
    eth.Update();
    EXPECT_TRUE(eth.IsConnected()); // read at most once per 3 s
    clock.AdvanceMicroseconds(200000);
    EXPECT_FALSE(eth.Update());
    EXPECT_FALSE(eth.IsConnected());
    EXPECT_FALSE(eth.IsListening());
    EXPECT_FALSE(eth.ConnectionChanged());
    EXPECT_TRUE(host.WaitClosed());

    clock.AdvanceMicroseconds(3100000);
    EXPECT_FALSE(eth.Update());
    EXPECT_FALSE(eth.IsListening()); // still no carrier
    cSandbox::WriteFile(Path("/sys/class/net/eth0/carrier"), "1\n");
    clock.AdvanceMicroseconds(3100000);
    eth.Update();
    EXPECT_TRUE(eth.IsListening());
    cTcpClient again;
    EXPECT_TRUE(Serve(again));
}

TEST_F(EthernetTest, CarrierReturnRunsTheDhcpClientAgain)
{
    UseSandbox();
    cSandbox::WriteFile(Path("/tool-status/udhcpc"), "0\n");
    const std::string carrier = Path("/sys/class/net/eth0/carrier");
    cSandbox::WriteFile(carrier, "1\n");
    cManualClock clock;
    cCommEthernet& eth = Start(true);
    cTcpClient host;
    ASSERT_TRUE(Serve(host));

    cSandbox::WriteFile(carrier, "0\n");
    clock.AdvanceMicroseconds(3100000);
    EXPECT_FALSE(eth.Update());
    ASSERT_FALSE(eth.IsListening());
    cSandbox::WriteFile(carrier, "1\n");
    clock.AdvanceMicroseconds(3100000);
    eth.Update();
    EXPECT_TRUE(eth.IsListening());
    EXPECT_EQ(ToolLines(), (std::vector<std::string>{"killall -q udhcpc", "udhcpc -n -t 3", "killall -q udhcpc",
                                                     "udhcpc -n -t 3"}));
}

TEST_F(EthernetTest, GoToLocalDropsOnlyTheClient)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    eth.ConnectionChanged();
    EXPECT_TRUE(eth.GoToLocal());
    EXPECT_FALSE(eth.IsConnected());
    EXPECT_TRUE(eth.IsListening());
    EXPECT_TRUE(eth.ConnectionChanged());
    EXPECT_TRUE(host.WaitClosed());
    cTcpClient next;
    EXPECT_TRUE(Serve(next));
}

TEST_F(EthernetTest, ReadAllBypassesTheQueue)
{
    cCommEthernet& eth = Start();
    EXPECT_EQ(eth.ReadAll(0.01f), "not connected\n");
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    EXPECT_EQ(eth.ReadAll(0.05f), "timeout\n");

    ASSERT_TRUE(host.Send("abc\r\nrest"));
    EXPECT_EQ(eth.ReadAll(2.0f), "abc\r\n");
    EXPECT_EQ(eth.ReadLine(0.05f), "timeout\n"); // "rest" has no LF

    ASSERT_TRUE(host.Send(std::string(600, 'z')));
    EXPECT_EQ(eth.ReadAll(2.0f), "overflow\n");
    std::string out;
    EXPECT_TRUE(eth.ReadN(out, 89, 2.0f)); // the 89 after the first 511
    EXPECT_EQ(out, std::string(89, 'z'));
    char buffer[8];
    EXPECT_FALSE(eth.ReadN(buffer, 4, 0.05f));
    EXPECT_STREQ(buffer, "");
}

// A line and the bytes after it in one send (the installer's command and
// its first block): the line comes through the queue, the bytes after it,
// read with it, to a direct read, in order; lines sent together come one an
// update without more input.
TEST_F(EthernetTest, BytesSentAfterALineReachTheNextReadInOrder)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    ASSERT_TRUE(host.Send("A\rB\rINSTALL\rblock"));
    EXPECT_EQ(NextLine(), "A\r");
    EXPECT_TRUE(eth.Update());
    EXPECT_TRUE(eth.LineReady());
    EXPECT_EQ(eth.GetLine(), "B\r");
    EXPECT_EQ(NextLine(), "INSTALL\r");
    std::string out;
    EXPECT_TRUE(eth.ReadN(out, 5, 2.0f));
    EXPECT_EQ(out, "block");
}

// A host's line that its port leaves for later (a host's next line waits
// for the module load it asked for) ends one idle wait, not every wait
// until the port reads again: the instrument rests meanwhile. Once read, the
// host's next line ends the wait at once again.
TEST_F(EthernetTest, ALineLeftForLaterEndsOneIdleWaitOnly)
{
    const auto waited = [](int maxMicroseconds) {
        const auto start = std::chrono::steady_clock::now();
        WaitForInput(maxMicroseconds);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    ASSERT_TRUE(host.Send("A\r"));
    EXPECT_EQ(NextLine(), "A\r");
    WaitForInput(0);
    ASSERT_TRUE(host.Send("B\r"));
    EXPECT_LT(waited(5000000), 2000.0);
    EXPECT_GE(waited(20000), 19.0);
    EXPECT_EQ(NextLine(), "B\r");
    ASSERT_TRUE(host.Send("C\r"));
    EXPECT_LT(waited(5000000), 2000.0);
    ForgetLoopForTests();
}

// A direct read does not wait out its time when the host has gone: the
// client is dropped and every later read fails at once.
TEST_F(EthernetTest, ADirectReadEndsWhenTheHostHasGone)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    ASSERT_TRUE(host.Send("ab"));
    host.Close();
    char buffer[8];
    EXPECT_FALSE(eth.ReadN(buffer, 4, 30.0f));
    EXPECT_FALSE(eth.IsConnected());
    std::string out;
    EXPECT_FALSE(eth.ReadN(out, 1, 30.0f));
}

TEST_F(EthernetTest, TcpPortChange)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    EXPECT_FALSE(eth.SetTcpPort(80));
    EXPECT_FALSE(eth.SetTcpPort(65536));
    EXPECT_TRUE(eth.SetTcpPort(m_port)); // the same port restarts nothing
    eth.Update();
    EXPECT_TRUE(eth.IsConnected());

    int other = FreeLoopbackPort();
    ASSERT_GT(other, 1023);
    EXPECT_TRUE(eth.SetTcpPort(other));
    EXPECT_EQ(eth.GetTcpPort(), other);
    EXPECT_NE(Settings().find("PORT=" + std::to_string(other) + "\n"), std::string::npos);
    EXPECT_TRUE(host.WaitClosed());
    cTcpClient old, moved;
    EXPECT_FALSE(old.Connect(m_port));
    m_port = other;
    EXPECT_TRUE(Serve(moved));
}

// Another socket holds the port: the server waits for it and tries again
// once a second (on the clock), the interface requests going on meanwhile,
// and listens as soon as the port frees. A change to a port another socket
// holds is refused with its reason; the server keeps its port and its host.
TEST_F(EthernetTest, AHeldPortIsTakenOnceItFreesAndAChangeToAHeldPortIsRefused)
{
    cManualClock clock;
    int holder = HoldLoopbackPort(m_port);
    ASSERT_GE(holder, 0);
    cCommEthernet& eth = Start();
    EXPECT_FALSE(eth.IsListening());
    EXPECT_TRUE(eth.IsWaitingForPort());
    EXPECT_TRUE(eth.SetGateway("10.0.0.2"));
    EXPECT_EQ(eth.GetGateway(), "10.0.0.2");
    cTcpClient early;
    EXPECT_FALSE(early.Connect(m_port));

    ASSERT_EQ(close(holder), 0);
    clock.AdvanceMicroseconds(cCommEthernet::kPortRetryMicroseconds - 1000);
    EXPECT_FALSE(eth.Update());
    EXPECT_TRUE(eth.IsWaitingForPort());
    clock.AdvanceMicroseconds(1000);
    eth.Update();
    EXPECT_TRUE(eth.IsListening());
    EXPECT_FALSE(eth.IsWaitingForPort());
    cTcpClient host;
    ASSERT_TRUE(Serve(host));

    const int other = FreeLoopbackPort();
    holder = HoldLoopbackPort(other);
    ASSERT_GE(holder, 0);
    std::string refusal;
    EXPECT_FALSE(eth.SetTcpPort(other, &refusal));
    EXPECT_EQ(refusal, "TCP port " + std::to_string(other) + " in use, server keeps port " + std::to_string(m_port));
    EXPECT_EQ(eth.GetTcpPort(), m_port);
    EXPECT_NE(Settings().find("PORT=" + std::to_string(m_port) + "\n"), std::string::npos);
    ASSERT_TRUE(host.Send("STILL\r"));
    EXPECT_EQ(NextLine(), "STILL\r");

    ASSERT_EQ(close(holder), 0);
    EXPECT_TRUE(eth.SetTcpPort(other));
    EXPECT_NE(Settings().find("PORT=" + std::to_string(other) + "\n"), std::string::npos);
    EXPECT_TRUE(host.WaitClosed());
    m_port = other;
    cTcpClient moved;
    EXPECT_TRUE(Serve(moved));
}

TEST_F(EthernetTest, DhcpWithoutServerFallsBackToStatic)
{
    UseSandbox();
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    EXPECT_TRUE(eth.SetDhcp(false)); // unchanged: the client stays
    eth.Update();
    EXPECT_TRUE(eth.IsConnected());
    ASSERT_TRUE(ToolLines().empty());

    cError::ClearAll();
    EXPECT_TRUE(eth.SetDhcp(true)); // the udhcpc stand-in finds no server
    EXPECT_EQ(ToolLines(), (std::vector<std::string>{"killall -q udhcpc", "udhcpc -n -t 3", "killall -q udhcpc"}));
    EXPECT_FALSE(eth.GetDhcp());
    EXPECT_NE(Settings().find("DHCP=no\n"), std::string::npos);
    ASSERT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), 16);
    EXPECT_EQ(cError::PeekMessage(), " Ethernet Error : No DHCP server");
    EXPECT_TRUE(eth.IsListening());
}

TEST_F(EthernetTest, DhcpAddressesComeFromTheInterfaceAndTheRouteTable)
{
    UseSandbox();
    cSandbox::WriteFile(Path("/tool-status/udhcpc"), "0\n");
    cCommEthernet& eth = Start(true);
    EXPECT_TRUE(eth.GetDhcp());
    EXPECT_EQ(ToolLines(), (std::vector<std::string>{"killall -q udhcpc", "udhcpc -n -t 3"}));
    const std::string stored = Settings();

    // Default route of an eth interface, gateway in the kernel's byte order.
    const std::string route = Path("/proc/net/route");
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct sCase {
        std::string table;
        const char* gateway;
    } cases[] = {
        {header + "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", "0.0.0.0"},
        {header + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "0.0.0.0"},
        {header + "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                  "eth0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         "10.0.0.1"},
        {header + "eth1  00000000  FE01A8C0 0003\n", "192.168.1.254"},
    };
    for (const sCase& c : cases) {
        cSandbox::WriteFile(route, c.table);
        EXPECT_EQ(eth.GetGateway(), c.gateway) << c.table;
    }
    unlink(route.c_str());
    EXPECT_EQ(eth.GetGateway(), "10.0.0.1"); // the stored one
    EXPECT_EQ(eth.GetError().GetCode(), ERR_DEVICE_OPEN);
    EXPECT_EQ(Settings(), stored);

    // The address eth0 has now; without one the address-error flag holds.
    eth.ConnectionChanged();
    EXPECT_EQ(eth.GetIpAddress(), "");
    EXPECT_TRUE(eth.RemoteActivityChanged());
    EXPECT_TRUE(eth.RemoteActivityChanged());
    in_addr leased {};
    inet_aton("192.168.7.9", &leased);
    ASSERT_EQ(cBoardNet::Instance().SetAddress(STDERR_FILENO, leased), 0); // what the DHCP client did
    EXPECT_EQ(eth.GetIpAddress(), "192.168.7.9");
    EXPECT_TRUE(eth.RemoteActivityChanged());
    EXPECT_FALSE(eth.RemoteActivityChanged());
    EXPECT_EQ(eth.GetNetmask(), "0.0.0.0");
}

TEST_F(EthernetTest, MacAddressFromSysfs)
{
    cCommEthernet& eth = Start();
    EXPECT_EQ(eth.GetMacAddress(), "00-00-00-00-00-00");
    cSandbox::WriteFile(Path("/sys/class/net/eth0/address"), "00:1a:2b:3c:4d:5e\n");
    EXPECT_EQ(eth.GetMacAddress(), "00-1a-2b-3c-4d-5e");
}

TEST_F(EthernetTest, AddressSettersReachTheInterfaceInOrder)
{
    cCommEthernet& eth = Start();
    ClearRecordedNetRequests();
    EXPECT_TRUE(eth.SetIpAddress("192.168.10.77"));
    EXPECT_EQ(RecordedNetRequests(), (std::vector<std::string>{
                                         "SIOCSIFADDR 192.168.10.77",
                                         "SIOCSIFFLAGS 0",
                                         "SIOCSIFFLAGS IFF_UP",
                                         "SIOCSIFNETMASK 255.255.255.0",
                                         "SIOCSIFFLAGS 0",
                                         "SIOCSIFFLAGS IFF_UP",
                                         "SIOCDELRT 0.0.0.0 gw 10.0.0.1",
                                         "SIOCADDRT 0.0.0.0 gw 10.0.0.1",
                                     }));
    EXPECT_NE(Settings().find("IPADDR=192.168.10.77\nNETMASK=255.255.255.0\nNETWORK=192.168.10.0\n"
                              "BROADCAST=192.168.10.255\n"),
              std::string::npos);

    // Refused by the check: nothing reaches the interface.
    ClearRecordedNetRequests();
    for (const char* bad : {"192.168.1.300", "192.168.1", "1.2.3.4.5"}) {
        EXPECT_FALSE(eth.SetIpAddress(bad)) << bad;
        EXPECT_FALSE(eth.SetNetmask(bad)) << bad;
        EXPECT_FALSE(eth.SetGateway(bad)) << bad;
    }
    EXPECT_TRUE(RecordedNetRequests().empty());

    // A new gateway first deletes the route of the old one; no route to
    // delete is no failure; 0.0.0.0 adds none and leaves none to delete.
    ClearRecordedNetRequests();
    EXPECT_TRUE(eth.SetGateway("10.0.0.254"));
    EXPECT_TRUE(eth.SetGateway("0.0.0.0"));
    EXPECT_TRUE(eth.SetGateway("192.168.10.1"));
    EXPECT_EQ(RecordedNetRequests(), (std::vector<std::string>{"SIOCDELRT 0.0.0.0 gw 10.0.0.1",
                                                               "SIOCDELRT 0.0.0.0 gw 10.0.0.254",
                                                               "SIOCADDRT 0.0.0.0 gw 10.0.0.254",
                                                               "SIOCDELRT 0.0.0.0 gw 10.0.0.254",
                                                               "SIOCDELRT 0.0.0.0 gw 0.0.0.0",
                                                               "SIOCDELRT 0.0.0.0 gw 192.168.10.1",
                                                               "SIOCADDRT 0.0.0.0 gw 192.168.10.1"}));
    EXPECT_TRUE(eth.SetGateway("192.168.10.1")); // delete and add again
    EXPECT_NE(Settings().find("GATEWAY=192.168.10.1\n"), std::string::npos);

    // A refused request gives false.
    FailNetRequest("SIOCSIFNETMASK", EPERM);
    EXPECT_FALSE(eth.SetNetmask("255.255.0.0"));
    FailNetRequest("SIOCSIFNETMASK", 0);
    FailNetRequest("SIOCADDRT", ENETUNREACH);
    EXPECT_FALSE(eth.SetGateway("192.168.10.2"));
    FailNetRequest("SIOCADDRT", 0);

    // Host name: anything accepted, nothing stored.
    EXPECT_TRUE(eth.SetHostname("lab-7"));
    EXPECT_EQ(eth.GetHostname(), "");
    EXPECT_NE(Settings().find("HOSTNAME=\n"), std::string::npos);
}

TEST_F(EthernetTest, FailedAddressFallsBackToTheFileAndRestartsTheServer)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));

    // Passes the check, fails the conversion (09 is no octal number).
    EXPECT_FALSE(eth.SetIpAddress("192.168.1.09"));
    EXPECT_EQ(eth.GetIpAddress(), "10.0.0.20");
    EXPECT_EQ(eth.GetNetwork(), "10.0.0.0");
    EXPECT_TRUE(host.WaitClosed());
    EXPECT_TRUE(eth.IsListening());

    // While the server is closed every request fails.
    eth.Disconnect();
    ClearRecordedNetRequests();
    EXPECT_FALSE(eth.SetGateway("10.0.0.2"));
    EXPECT_EQ(RecordedNetRequests(), std::vector<std::string>{"SIOCDELRT 0.0.0.0 gw 10.0.0.1"});
    EXPECT_FALSE(eth.IsListening());
    EXPECT_FALSE(eth.SetIpAddress("10.0.0.30"));
    EXPECT_EQ(eth.GetIpAddress(), "10.0.0.20");
    EXPECT_TRUE(eth.IsListening()); // restarted by the fallback
}

TEST_F(EthernetTest, ReceiveQueueIsCappedWithAnOverflowError)
{
    cCommEthernet& eth = Start();
    eth.SetLineEndMode(7);
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    cError::ClearAll();
    ASSERT_TRUE(host.Send(std::string(cCommEthernet::kReceiveLimit - 1, 'x')));
    EXPECT_EQ(TakeBytes(cCommEthernet::kReceiveLimit - 1).size(), cCommEthernet::kReceiveLimit - 1);
    EXPECT_EQ(cError::Count(), 0u); // taken in time: no overflow

    ASSERT_TRUE(host.Send(std::string(cCommEthernet::kReceiveLimit + 3, 'y')));
    ASSERT_TRUE(WaitUntil([&] {
        eth.Update();
        return cError::Count() == 1;
    }));
    EXPECT_EQ(cError::PeekCode(), ERR_OVERFLOW);
    // Without line ends the bytes are no lines: the rest is kept.
    EXPECT_EQ(TakeBytes(3), "yyy");

    // A line that outgrows the queue: its tail is dropped to its end, and
    // the next line comes whole.
    eth.SetLineEndMode(0);
    cError::ClearAll();
    ASSERT_TRUE(host.Send(std::string(cCommEthernet::kReceiveLimit - 6, 'z') + "INSTPW 9701469\r" + "UNITS?\r"));
    EXPECT_EQ(NextLine(), "UNITS?\r");
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekCode(), ERR_OVERFLOW);
    // The byte that overflows the queue ends its line: nothing is dropped
    // after it.
    ASSERT_TRUE(host.Send(std::string(cCommEthernet::kReceiveLimit - 1, 'z') + "\r" + "B?\r"));
    EXPECT_EQ(NextLine(), "B?\r");
}

// A long line comes in slices: no Update takes more than its share, and
// the line has every byte once its end has come.
TEST_F(EthernetTest, ALongLineIsTakenASliceAnUpdate)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    const std::string line = std::string(3 * cComm::kReceivePerUpdate, 'x') + "\r";
    ASSERT_TRUE(host.Send(line));
    std::string got;
    size_t largest = 0;
    EXPECT_TRUE(WaitUntil([&] {
        const bool ready = eth.Update() && eth.LineReady();
        std::string slice;
        while (eth.CharAvailable())
            slice += eth.GetChar();
        largest = std::max(largest, slice.size());
        got += slice;
        return ready;
    }));
    EXPECT_EQ(got, line);
    EXPECT_LE(largest, cComm::kReceivePerUpdate);
}

TEST_F(EthernetTest, TunnelToASerialDevice)
{
    cCommEthernet& eth = Start();
    cPty line(cCommRs232::DeviceOfPort(3));
    cCommRs232 device;
    ASSERT_TRUE(device.SetPortNumber(3));
    ASSERT_TRUE(device.ConnectDefault());
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    ASSERT_TRUE(eth.OpenTunnel(&device));

    // Ordinary users see an idle port; WriteN still sends.
    EXPECT_TRUE(eth.PutChar('!'));
    EXPECT_TRUE(eth.WriteString("direct\r\n"));
    EXPECT_EQ(host.Receive(8), "direct\r\n");

    // Host to device and back, through the pump on both ends.
    ASSERT_TRUE(host.Send("#1ID?\r"));
    std::string atDevice;
    ASSERT_TRUE(WaitUntil([&] {
        eth.Update();
        device.Update();
        atDevice += line.ReceiveAvailable();
        return atDevice.size() >= 6;
    }));
    EXPECT_EQ(atDevice, "#1ID?\r");
    EXPECT_FALSE(eth.LineReady());
    ASSERT_TRUE(line.Send("1 ID KTR\r\n"));
    std::string atHost;
    ASSERT_TRUE(WaitUntil([&] {
        device.Update();
        eth.Update();
        atHost += host.ReceiveFor(1);
        return atHost.size() >= 10;
    }));
    EXPECT_EQ(atHost, "1 ID KTR\r\n"); // the dropped '!' never left
}

// Replies the host's socket cannot take at once are held, never waited for,
// and leave in order as the host reads; a host that has stopped reading is
// dropped once its held replies outgrow the limit, and the next host gets
// nothing of them.
TEST_F(EthernetTest, RepliesWaitForTheHostAndAHostThatStopsReadingIsDropped)
{
    cCommEthernet& eth = Start();
    cTcpClient host;
    host.SetReceiveBuffer(4096);
    ASSERT_TRUE(Serve(host));
    std::string sent;
    for (int i = 0; sent.size() + 32 < cCommEthernet::kOutputLimit; ++i) {
        const std::string reply = " REPLY " + std::to_string(i) + "\r\n";
        ASSERT_TRUE(eth.WriteString(reply)) << i;
        sent += reply;
    }
    std::string got;
    EXPECT_TRUE(WaitUntil([&] {
        eth.Update();
        got += host.ReceiveFor(1);
        return got.size() >= sent.size();
    }));
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(eth.IsConnected());

    // Now it reads nothing more.
    const std::string reply(1000, 'x');
    size_t written = 0;
    while (eth.WriteString(reply) && written < (64u << 20))
        written += reply.size();
    EXPECT_FALSE(eth.IsConnected());
    EXPECT_TRUE(eth.IsListening());
    EXPECT_EQ(eth.GetError().GetCode(), ERR_OVERFLOW);
    EXPECT_TRUE(host.WaitClosed());

    cTcpClient next;
    ASSERT_TRUE(Serve(next));
    ASSERT_TRUE(eth.WriteString("NEXT\r\n"));
    EXPECT_EQ(next.Receive(6), "NEXT\r\n");
    EXPECT_EQ(next.ReceiveFor(50), "");
}

// The served connection has its keepalive timer running (the kernel's
// connection table shows it), due within the short idle time: a host that
// vanished without a word is found out and its place freed.
TEST_F(EthernetTest, TheServedConnectionIsKeptAliveWithShortTimes)
{
    Start();
    cTcpClient host;
    ASSERT_TRUE(Serve(host));
    // "sl local rem st tx:rx tr:when ..." with hexadecimal ports and state
    // 01 for an established connection.
    char local[16];
    snprintf(local, sizeof local, ":%04X", m_port);
    int timer = -1;
    long when = -1;
    for (const std::string& line : cSandbox::ReadLines("/proc/net/tcp")) {
        char address[64], remote[64], queues[64];
        unsigned state = 0;
        if (sscanf(line.c_str(), " %*d: %63s %63s %x %63s %x:%lx", address, remote, &state, queues, &timer, &when) ==
                6 &&
            state == 1 && std::string(address).find(local) != std::string::npos)
            break;
        timer = -1;
    }
    EXPECT_EQ(timer, 2); // keepalive
    EXPECT_GT(when, 0);
    EXPECT_LE(when, cCommEthernet::kKeepAliveIdleSeconds * sysconf(_SC_CLK_TCK));
}
