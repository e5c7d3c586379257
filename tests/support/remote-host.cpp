#include "support/remote-host.h"

#include <chrono>
#include <cstdlib>

#include "hosted-board/board-path.h"
#include "support/wait.h"

void RemoteHost::SetUp()
{
    ASSERT_TRUE(m_sandbox.Ok());
    setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
    ReloadBoardRoot();
    m_tcpPort = FreeLoopbackPort();
    ASSERT_GT(m_tcpPort, 1023);
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.ifconfig"),
                                    "IPADDR=10.0.0.20\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.1\nPORT=" +
                                        std::to_string(m_tcpPort) + "\nDHCP=no\n"));
    m_rs232 = std::make_unique<cPty>(kRs232Device);
    m_usb = std::make_unique<cPty>(kUsbDevice);
    ASSERT_TRUE(m_rs232->IsOpen() && m_usb->IsOpen());
}

void RemoteHost::TearDown()
{
    Stop();
    m_rs232.reset();
    m_usb.reset();
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
}

void RemoteHost::Start()
{
    cProcess::sOptions options = m_sandbox.Launch({ProgramPath()});
    options.outputFile = m_sandbox.Path("/tmp/output.txt");
    m_program = std::make_unique<cProcess>(options);
    ASSERT_TRUE(m_program->Started());
    // The server settles during start-up: connect once the loop runs (it
    // has cleared a remote-view touch).
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    ASSERT_TRUE(cSandbox::WriteFile(feed, "1,1\n"));
    ASSERT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; }, std::chrono::seconds(60)));
    ASSERT_TRUE(m_host.Connect(m_tcpPort));
}

void RemoteHost::Stop()
{
    m_host.Close();
    if (m_program && m_program->Write("q")) {
        EXPECT_TRUE(m_program->WaitExit(std::chrono::seconds(20)));
        EXPECT_EQ(m_program->ExitCode(), 0);
    }
    m_program.reset();
}

std::string RemoteHost::OverTcp(const std::string& line, size_t replyLength)
{
    if (!m_host.Send(line))
        return "send failed";
    return m_host.Receive(replyLength, 10000);
}

std::string RemoteHost::OverLine(cPty& pty, const std::string& line, size_t replyLength)
{
    if (!pty.Send(line))
        return "send failed";
    return pty.Receive(replyLength);
}
