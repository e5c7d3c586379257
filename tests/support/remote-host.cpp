/*
 * Runs the program in a sandbox and talks to it over TCP and two pseudo-terminals. SetUp writes
 * the network settings and creates the lines, Start launches the program and connects, and
 * TearDown stops it before removing the lines. TcpReply and NextTcpLine collect input in
 * m_tcpInput and cut one line at a time from it, while OverTcp reads the client directly and does
 * not look at bytes already held there.
 */
#include "support/remote-host.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "support/wait.h"
#include "utility/poweron.h"

void RemoteHost::SetUp()
{
    ASSERT_TRUE(m_sandbox.Ok());
    setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
    // The variable is set before the reload, and both come before the pseudo-terminals, which are
    // linked at their BoardPath.
    ReloadBoardRoot();
    m_tcpPort = FreeLoopbackPort();
    // Ports up to 1023 are privileged on Linux, so an ordinary user's program could not listen
    // there.
    ASSERT_GT(m_tcpPort, 1023);
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.ifconfig",
                                    "IPADDR=10.0.0.20\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.1\nPORT=" +
                                        std::to_string(m_tcpPort) + "\nDHCP=no\n"));
    m_rs232 = std::make_unique<cPty>(kRs232Device);
    m_usb = std::make_unique<cPty>(kUsbDevice);
    ASSERT_TRUE(m_rs232->IsOpen() && m_usb->IsOpen());
}

void RemoteHost::TearDown()
{
    Stop();
    // A failed test shows what the program said, which often names why.
    if (HasFailure()) {
        const std::string said = cSandbox::ReadFile(m_sandbox.Path("/tmp/output.txt"));
        constexpr size_t kShown = 4000;
        // Only the last 4000 bytes are shown: output of 5000 bytes is printed from offset 1000.
        std::cout << "the program's output" << (said.size() > kShown ? " (its end)" : "") << ":\n"
                  << said.substr(said.size() > kShown ? said.size() - kShown : 0) << std::endl;
    }
    m_rs232.reset();
    m_usb.reset();
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
}

void RemoteHost::Start()
{
    cProcess::sOptions options = m_sandbox.Launch(ProgramArguments());
    options.env.insert(options.env.end(), m_programEnvironment.begin(), m_programEnvironment.end());
    options.outputFile = m_sandbox.Path("/tmp/output.txt");
    m_program = std::make_unique<cProcess>(options);
    ASSERT_TRUE(m_program->Started());
    // The server settles during start-up: connect once the loop runs (it
    // has cleared a remote-view touch).
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    // The touch is written as "1,1" and the file reads as a bare newline once the program has
    // taken it, which serves as the sign that its loop runs.
    ASSERT_TRUE(cSandbox::WriteFile(feed, "1,1\n"));
    ASSERT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; }, std::chrono::seconds(60)));
    // Bytes left from an earlier connection would otherwise be taken as the first reply of this
    // one.
    m_tcpInput.clear();
    ASSERT_TRUE(m_host.Connect(m_tcpPort));
}

std::vector<std::string> RemoteHost::ProgramArguments() const { return {ProgramPath()}; }

void RemoteHost::Stop()
{
    m_host.Close();
    // The exit checks run only when the key could be written; the process object is dropped either
    // way.
    if (m_program && m_program->Write("q")) {
        EXPECT_TRUE(m_program->WaitExit(kDefaultDeadline));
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

std::string RemoteHost::TcpReply(const std::string& bytes)
{
    return m_host.Send(bytes) ? NextTcpLine() : "send failed";
}

std::string RemoteHost::NextTcpLine()
{
    // The wait's result is not needed: after a time-out TakeTcpLine hands over whatever came,
    // possibly an empty string.
    WaitForWork([&] { return TcpLineCame(); }, kReplyWork);
    return TakeTcpLine();
}

std::string RemoteHost::NextTcpLine(std::chrono::milliseconds deadline)
{
    WaitUntil([&] { return TcpLineCame(); }, deadline);
    return TakeTcpLine();
}

bool RemoteHost::TcpLineCame()
{
    m_tcpInput += m_host.ReceiveFor(5);
    return m_tcpInput.find("\r\n") != std::string::npos;
}

std::string RemoteHost::TakeTcpLine()
{
    const size_t end = m_tcpInput.find("\r\n");
    // The two extra characters keep the CR LF with its line: for "OK\r\nAB" end is 2 and length 4,
    // so "AB" stays for the next call.
    const size_t length = end == std::string::npos ? m_tcpInput.size() : end + 2;
    const std::string line = m_tcpInput.substr(0, length);
    m_tcpInput.erase(0, length);
    return line;
}

std::string RemoteHost::LineReply(cPty& pty, const std::string& line)
{
    if (!pty.Send(line))
        return "send failed";
    std::string reply;
    // Only the end of the collected text is tested, so two lines that arrive together come back as
    // one reply. On a time-out the partial text is returned.
    WaitUntil([&] {
        reply += pty.ReceiveAvailable();
        return reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0;
    });
    return reply;
}

std::string RemoteHost::TcpErrorAfter(const std::string& line)
{
    // The line itself must bring no reply, since the first line to come back is taken as the
    // query's.
    return m_host.Send(line) ? TcpReply("ERRORNO?\r\n") : "send failed";
}

std::string RemoteHost::ErrorOf(cPty& pty, const std::string& line, cPty* reader)
{
    if (!pty.Send(line))
        return "send failed";
    const std::string none = " NO ERROR OCCURRED\r\n";
    std::string reply;
    // The query is repeated because the serial line may not have been processed when the first one
    // is answered. An empty or partial reply also differs from the no-error text and ends the
    // loop.
    WaitUntil([&] {
        reply = reader ? LineReply(*reader, "ERRORNO?\r\n") : TcpReply("ERRORNO?\r\n");
        return reply != none;
    });
    return reply;
}

double RemoteHost::ProgramProcessorSeconds() const
{
    // The first field of schedstat: nanoseconds on a processor.
    if (!m_program || !m_program->Started())
        return 0.0;
    std::ifstream stat("/proc/" + std::to_string(m_program->Pid()) + "/schedstat");
    double nanoseconds = 0.0;
    // For example, 2500000000 nanoseconds give 2.5; an unreadable file counts as 0.
    return stat >> nanoseconds ? nanoseconds / 1e9 : 0.0;
}

std::string RemoteHost::SettingsFolder() const
{
    const std::string card = m_sandbox.Path(kCardSettings);
    return cSandbox::Exists(card) ? card : m_sandbox.WorkDir() + "/nvmem";
}

int RemoteHost::StoredByte(int setting, int configuration, int channel) const
{
    // Configuration 0 is the working image ".poweron"; configuration 2 is ".poweron-2".
    const std::string suffix = configuration == 0 ? "" : "-" + std::to_string(configuration);
    const std::string image = cSandbox::ReadFile(SettingsFolder() + "/.poweron" + suffix);
    const int address = cPowerOn::GetAddress(setting, channel);
    // Going through unsigned char keeps a stored 0xFF as 255, distinct from the -1 that means no
    // such byte.
    return address >= 0 && static_cast<size_t>(address) < image.size() ? static_cast<unsigned char>(image[address]) : -1;
}

bool RemoteHost::StoreByte(int setting, uint8_t value, int channel) const
{
    const std::string path = SettingsFolder() + "/.poweron";
    std::string image = cSandbox::ReadFile(path);
    const int address = cPowerOn::GetAddress(setting, channel);
    if (address < 0)
        return false;
    // Address 10 in a 4-byte image grows it to 11 bytes, with zeros between; a longer image keeps
    // its size.
    if (image.size() <= static_cast<size_t>(address))
        image.resize(static_cast<size_t>(address) + 1, '\0');
    image[static_cast<size_t>(address)] = static_cast<char>(value);
    return cSandbox::WriteFile(path, image);
}
