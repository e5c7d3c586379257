// End to end, a restart: settings changed by a host over TCP are there
// after the key q and a new start of the program on the same board, and the
// settings image holds them at their offsets; what the instrument wrote
// into a module is there after the modules are started again, as ./run
// starts them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/hosted-instrument.h"
#include "support/tcp-client.h"
#include "support/wait.h"

namespace {

// Channel A's block of the settings image, and its block of the pressure
// category (display unit and sub-unit).
constexpr size_t kChannelASettings = 289;
constexpr size_t kChannelAPressure = 12164;

} // namespace

TEST_F(HostedInstrument, SettingsChangedOverTcpAreThereAfterARestart)
{
    const struct {
        const char* set;
        const char* query;
        std::string reply;
        size_t offset;      // in the settings image
        std::string bytes;  // there, as stored
    } settings[] = {
        {"UNITS BAR\r\n", "UNITS?\r\n", " BAR\r\n", kChannelAPressure, std::string(1, '\x10')},
        {"FILTER HIGH\r\n", "FILTER?\r\n", " HIGH\r\n", kChannelASettings + 35, std::string(1, '\x03')},
        {"RESOLUTION 5\r\n", "RESOLUTION?\r\n", " 5\r\n", kChannelASettings + 37, std::string(1, '\x05')},
        {"LANGUAGE GERMAN\r\n", "LANGUAGE?\r\n", " DEUTSCH (DE)\r\n", 16, std::string(1, '\x03')},
        {"LOG_TIME_INTERVAL 250\r\n", "LOG_TIME_INTERVAL?\r\n", " 250\r\n", 239, std::string("\xfa\0\0\0", 4)},
        {"TEMPUNITS F\r\n", "TEMPUNITS?\r\n", " F\r\n", 0, ""},
    };
    Start();
    for (const auto& setting : settings)
        ASSERT_TRUE(m_host.Send(setting.set)) << setting.set;
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
    for (const auto& setting : settings)
        EXPECT_EQ(Ask(setting.query, setting.reply), setting.reply) << setting.query;
    // Channel A's user zero lives in its module.
    const std::string zero = ReadingReply(0.013);
    ASSERT_TRUE(m_host.Send("SETZERO 0.013\r\n"));
    EXPECT_EQ(Ask("ZERO?\r\n", zero), zero);

    Stop();
    RestartModules();
    const std::string image = cSandbox::ReadFile(m_sandbox.Path("/media/sdcard1/nvmem/.poweron"));
    for (const auto& setting : settings) {
        if (!setting.bytes.empty()) {
            EXPECT_EQ(image.substr(setting.offset, setting.bytes.size()), setting.bytes) << setting.set;
        }
    }
    Start();
    for (const auto& setting : settings)
        EXPECT_EQ(Ask(setting.query, setting.reply), setting.reply) << setting.query;
    EXPECT_EQ(Ask("ZERO?\r\n", zero), zero);
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}

// The TCP port changed over TCP: the server moves to it at once (the host
// reconnects there), the settings file holds it, and the next start listens
// on it. A port below 1024 is refused and changes nothing.
TEST_F(HostedInstrument, TheNetworkPortChangedOverTcpIsWhereTheNextStartListens)
{
    Start();
    // Chosen while the instrument listens on its present port.
    const int oldPort = m_tcpPort;
    const int newPort = FreeLoopbackPort();
    ASSERT_GT(newPort, 1023);
    ASSERT_NE(newPort, oldPort);
    const std::string port = " " + std::to_string(newPort) + "\r\n";
    EXPECT_EQ(TcpErrorAfter("PORT 80\r\n"), " PARAMETER ERROR: PORT 80\r\n");
    EXPECT_EQ(TcpReply("PORT?\r\n"), " " + std::to_string(oldPort) + "\r\n");

    ASSERT_TRUE(m_host.Send("PORT " + std::to_string(newPort) + "\r\n"));
    EXPECT_TRUE(m_host.WaitClosed(10000));
    m_host.Close();
    m_tcpPort = newPort;
    // The server opens at the new port once it has let the client go.
    ASSERT_TRUE(WaitUntil([&] { return m_host.Connect(m_tcpPort); }, std::chrono::seconds(10)));
    EXPECT_EQ(TcpReply("PORT?\r\n"), port);
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    cTcpClient old;
    EXPECT_FALSE(old.Connect(oldPort));

    Stop();
    const std::string stored = cSandbox::ReadFile(SettingsFolder() + "/.ifconfig");
    const std::string head = "# ifconfig configuration file\n# ";
    ASSERT_EQ(stored.compare(0, head.size(), head), 0) << stored;
    const size_t second = stored.find('\n', head.size());
    ASSERT_NE(second, std::string::npos) << stored;
    EXPECT_EQ(stored.substr(second + 1), "echo \"lan parameters:\"\n"
                                         "IPADDR=10.0.0.20\n"
                                         "NETMASK=255.255.255.0\n"
                                         "NETWORK=10.0.0.0\n"
                                         "BROADCAST=10.0.0.255\n"
                                         "GATEWAY=10.0.0.1\n"
                                         "PORT=" + std::to_string(newPort) + "\n"
                                         "DHCP=no\n"
                                         "HOSTNAME=\n"
                                         "echo ${HOSTNAME} ${IPADDR} ${NETMASK} ${NETWORK} ${BROADCAST} ${GATEWAY} "
                                         "${PORT} ${DHCP}\n");

    Start();
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    EXPECT_EQ(TcpReply("PORT?\r\n"), port);
    EXPECT_FALSE(old.Connect(oldPort));
}
