// The remote road of the real program: a host on the TCP server, on the
// RS-232 and USB device-port lines (pseudo-terminals) and behind the GPIB
// board (gpib-sim) sends native lines and reads the answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "hosted-board/board-path.h"
#include "support/gpib-sim.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/wait.h"

namespace {

// The board devices of the remote ports: RS-232 (port 4), USB device port
// (port 1).
constexpr const char* kRs232Device = "/dev/ttyUSB3";
constexpr const char* kUsbDevice = "/dev/ttyO0";

const std::string kIdentity = " ZENTAR,KTR4700,00000000,1.29.0\r\n";

class RemoteHost : public ::testing::Test {
protected:
    void SetUp() override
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

    void TearDown() override
    {
        Stop();
        m_rs232.reset();
        m_usb.reset();
        unsetenv("KTR_ROOT");
        ReloadBoardRoot();
    }

    void Start()
    {
        cProcess::sOptions options = m_sandbox.Launch({ProgramPath()});
        options.outputFile = m_sandbox.Path("/tmp/output.txt");
        m_program = std::make_unique<cProcess>(options);
        ASSERT_TRUE(m_program->Started());
        // The server settles during start-up: connect once the loop runs
        // (it has cleared a remote-view touch).
        const std::string feed = m_sandbox.Path("/dev/http_xy");
        ASSERT_TRUE(cSandbox::WriteFile(feed, "1,1\n"));
        ASSERT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; }, std::chrono::seconds(20)));
        ASSERT_TRUE(m_host.Connect(m_tcpPort));
    }

    void Stop()
    {
        m_host.Close();
        if (m_program && m_program->Write("q")) {
            EXPECT_TRUE(m_program->WaitExit(std::chrono::seconds(20)));
            EXPECT_EQ(m_program->ExitCode(), 0);
        }
        m_program.reset();
    }

    // One line from the TCP host; the reply (expected bytes, or what came).
    std::string OverTcp(const std::string& line, size_t replyLength)
    {
        if (!m_host.Send(line))
            return "send failed";
        return m_host.Receive(replyLength, 10000);
    }

    static std::string OverLine(cPty& pty, const std::string& line, size_t replyLength)
    {
        if (!pty.Send(line))
            return "send failed";
        return pty.Receive(replyLength);
    }

    cSandbox m_sandbox;
    int m_tcpPort = 0;
    std::unique_ptr<cPty> m_rs232;
    std::unique_ptr<cPty> m_usb;
    std::unique_ptr<cProcess> m_program;
    cTcpClient m_host;
};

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
    // controller is ready to listen.
    ASSERT_TRUE(board.Ok("line *IDN?\\r\\n"));
    ASSERT_TRUE(WaitUntil([&] { return board.Ok("output-ready on") && board.Control("delivered") == "OK 1"; },
                          std::chrono::seconds(20)));
    EXPECT_EQ(board.Control("delivered 0"), "OK  ZENTAR,KTR4700,00000000,1.29.0\\r\\n");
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

// SCPI: the host selects the set and drives it with what the instrument
// answers by itself (identity, command set, errors, the SCPI unit table).
TEST_F(RemoteHost, ScpiLinesOverTcp)
{
    Start();
    ASSERT_TRUE(m_host.Send("CMDSET SCPI\r\n"));
    const std::string identity = "ZENTAR,KTR4700,00000000,1.29.0\r\n";
    EXPECT_EQ(OverTcp(" *IDN?\r\n", identity.size()), identity);
    EXPECT_EQ(OverTcp("CMD?\r\n", 11), "SCPI TOVO\r\n");

    // Lines that answer nothing: the next reply comes alone.
    const std::string factor = "+1.0132500E+000\r\n";
    ASSERT_TRUE(m_host.Send("*RST\r\nTEST:ELEC?\r\nMEAS:PRES?;TEMP?\r\n*CLS\r\n"));
    EXPECT_EQ(OverTcp("UNIT:FACT 4\r\n", factor.size()), factor);
    // The failed line left one syntax error, which *CLS kept.
    const std::string syntax = "-102,\"Syntax Error\"\r\n";
    EXPECT_EQ(OverTcp("SYST:ERR?\r\n", syntax.size()), syntax);

    ASSERT_TRUE(m_host.Send("SENS:PRES:MODE XYZ\r\nUNIT:FACT 42\r\n"));
    const std::string range = "-114,\"Parameter Out Of Range\"\r\n";
    EXPECT_EQ(OverTcp("SYST:ERR?\r\n", range.size()), range);
    EXPECT_EQ(OverTcp("SYST:ERR:NEXT?\r\n", range.size()), range);
    const std::string none = "0,\"No Error\"\r\n";
    EXPECT_EQ(OverTcp("syst:err?\r\n", none.size()), none);

    // Back to the native set, on every port.
    ASSERT_TRUE(m_host.Send("CMD ZENTAR\r\n"));
    EXPECT_EQ(OverTcp("CMDSET?\r\n", 9), " ZENTAR\r\n");
    EXPECT_EQ(OverLine(*m_rs232, "CMDSET?\r\n", 9), " ZENTAR\r\n");
}

TEST_F(RemoteHost, ScpiRepliesOnTheGpibBoardEndInLineFeed)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    Start();
    ASSERT_TRUE(m_host.Send("CMDSET SCPI\r\n"));
    EXPECT_EQ(OverTcp("CMD?\r\n", 11), "SCPI TOVO\r\n");

    // Each controller line is answered once the controller listens: the
    // parser's replies end in LF, the remote manager's own in CR LF.
    const struct {
        const char* line;
        const char* delivered;
    } cases[] = {
        {"line UNIT:FACT 4\\n", "OK +1.0132500E+000\\n"},
        {"line CMD?\\n", "OK SCPI TOVO\\n"},
        {"line *IDN?\\n", "OK  ZENTAR,KTR4700,00000000,1.29.0\\r\\n"},
    };
    int delivered = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(board.Ok(c.line)) << c.line;
        const std::string count = "OK " + std::to_string(delivered + 1);
        ASSERT_TRUE(WaitUntil([&] { return board.Ok("output-ready on") && board.Control("delivered") == count; },
                              std::chrono::seconds(20)))
            << c.line;
        EXPECT_EQ(board.Control("delivered " + std::to_string(delivered)), c.delivered) << c.line;
        ++delivered;
    }
}
