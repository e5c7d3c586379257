// The remote manager's settings and requests in the real program: a port's
// output format, SRQ mask and repeat, the serial format of the RS-232 and USB
// device-port lines and what a restart keeps of it, the stored command set
// and a configuration load (by the command-bus driver), a port's channel and
// tunnels with a simulated module, screen capture, and remote installation
// behind its setting with the installer's host tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command/command.h"
#include "communications/comm-ethernet.h"
#include "language/language.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "support/install-blocks.h"
#include "support/module-sim.h"
#include "support/recording-bus.h"
#include "support/remote-host.h"
#include "support/remote-port.h"
#include "support/wait.h"
#include "utility/option.h"
#include "utility/installer-setting.h"
#include "utility/poweron.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoError = " NO ERROR OCCURRED\r\n";
constexpr const char* kSettingsIdentity = " ZENTAR,KTR4700,00000000,1.29.0\r\n";

// The sensor module of channel B (role 3, port 17).
cModuleSim::sConfig ModuleOnB()
{
    cModuleSim::sConfig config;
    config.device = "/dev/ttyUSB0";
    config.family = "keyword";
    return config;
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class RemoteSettingsHost : public RemoteHost {
protected:
    explicit RemoteSettingsHost(const std::vector<std::string>& sandboxFlags = {}) : RemoteHost(sandboxFlags) {}

    // The command-bus driver on the sandbox's instrument (the program not
    // running); its exit status.
    int Driver(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {ToolPath("cmdbus-driver")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const sFinishedRun run = RunToEnd(m_sandbox.Launch(argv), m_sandbox.Root() + "/driver.out");
        EXPECT_NE(run.exitCode, -1) << run.output;
        return run.exitCode;
    }

    void EnableRemoteInstallation()
    {
        ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/" + RemoteInstallSetting::kFileName, "1"));
    }
    // A gzip file for the host to send, outside the board's folders.
    std::string HostFile(const std::string& name, const std::string& content) const
    {
        const std::string path = m_sandbox.Root() + "/" + name;
        EXPECT_TRUE(cSandbox::WriteFile(path, InstallBlocks::Gzip(content)));
        return path;
    }
    // The installer's host tool run to its end against the program (the
    // server takes one client at a time: the test's own goes first).
    sFinishedRun InstallerHost(const std::vector<std::string>& arguments)
    {
        m_host.Close();
        std::vector<std::string> argv = {ToolPath("installer-host"), "--port", std::to_string(m_tcpPort)};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        cProcess::sOptions options;
        options.argv = argv;
        return RunToEnd(options, m_sandbox.Root() + "/host.out", std::chrono::seconds(120));
    }
    // The program's exit status once the installer has ended it.
    int ExitStatus()
    {
        if (!m_program->WaitExit(std::chrono::seconds(30)))
            return -1;
        const int status = m_program->ExitCode();
        m_program.reset();
        return status;
    }
};

class RemoteSettingsHostWithoutCard : public RemoteSettingsHost {
protected:
    RemoteSettingsHostWithoutCard() : RemoteSettingsHost({"--no-card"}) {}
};

} // namespace

TEST_F(RemoteSettingsHost, OutputFormatAndSrqMaskOfTheHostsPort)
{
    Start();
    EXPECT_EQ(TcpReply("OUTFORM?\r\n"), " 1\r\n");
    ASSERT_TRUE(m_host.Send("OUTFORM 2\r\n"));
    EXPECT_EQ(TcpReply("OUTFORM?\r\n"), " 2\r\n");
    EXPECT_EQ(TcpErrorAfter("OUTFORM 9\r\n"), " E35-NOT A VALID OUPUT FORM SELECTION\r\n");
    EXPECT_EQ(TcpReply("OUTFORM?\r\n"), " 2\r\n");
    // Another port keeps its own.
    EXPECT_EQ(LineReply(*m_usb, "OUTFORM?\r\n"), " 1\r\n");

    const struct {
        const char* line;
        const char* reply;
    } masks[] = {{"SRQMASK stable\r\n", " STABLE\r\n"}, {"SRQMASK LOUD\r\n", " NONE\r\n"}};
    for (const auto& m : masks) {
        ASSERT_TRUE(m_host.Send(m.line));
        EXPECT_EQ(TcpReply("SRQMASK?\r\n"), m.reply) << m.line;
    }
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
}

// A card whose settings folder cannot be written refuses every network
// setting: the host is told (the card's error and the parameter error), and
// the setting keeps its old value in the port, on eth0 and in the file. A
// refused setting changes nothing, the host's connection included: the
// same connection asks for it.
TEST_F(RemoteSettingsHost, NetworkSettingsOnACardThatCannotBeWrittenKeepTheirOldValues)
{
    Start();
    const std::string file = SettingsFolder() + "/.ifconfig";
    const std::string stored = cSandbox::ReadFile(file);
    // The file is replaced through "<file>.new": a folder there fails it.
    ASSERT_TRUE(fs::create_directory(file + ".new"));
    // Replies carry the error mark until the error is read.
    const std::string port = "E" + std::to_string(m_tcpPort) + "\r\n";
    const struct {
        const char* line;
        const char* query;
        std::string reply;
        const char* request;     // the interface request of the setting
        const char* lastOnEth0;  // what eth0 was given last
    } settings[] = {
        {"NETMASK 255.255.0.0", "NETMASK?\r\n", "E255.255.255.0\r\n", "net SIOCSIFNETMASK ",
         "net SIOCSIFNETMASK 255.255.255.0"},
        {"IP 10.0.0.30", "IP?\r\n", "E10.0.0.20\r\n", "net SIOCSIFADDR ", "net SIOCSIFADDR 10.0.0.20"},
        {"GATEWAY 10.0.0.254", "GATEWAY?\r\n", "E10.0.0.1\r\n", "net SIOCADDRT ",
         "net SIOCADDRT 0.0.0.0 gw 10.0.0.1"},
        {"PORT 50123", "PORT?\r\n", port, nullptr, nullptr},
        {"DHCP ON", "DHCP?\r\n", "ENO\r\n", nullptr, nullptr},
    };
    for (const auto& s : settings) {
        ASSERT_TRUE(m_host.Send(std::string(s.line) + "\r\n"));
        EXPECT_EQ(TcpReply(s.query), s.reply) << s.line;
        // The card's refusal, then the setting's (the mark says one more waits).
        EXPECT_EQ(TcpReply("ERRORNO?\r\n"), "ESETTING NOT SAVED: SD CARD WRITE FAILED\r\n") << s.line;
        EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " PARAMETER ERROR: " + std::string(s.line) + "\r\n");
        if (!s.request)
            continue;
        std::string last;
        for (const std::string& line : m_sandbox.ToolLog())
            if (line.rfind(s.request, 0) == 0)
                last = line;
        EXPECT_EQ(last, s.lastOnEth0) << s.line;
    }
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    EXPECT_EQ(cSandbox::ReadFile(file), stored);
    // DHCP stayed off: its client never ran.
    for (const std::string& line : m_sandbox.ToolLog())
        EXPECT_EQ(line.find("udhcpc"), std::string::npos) << line;
}

TEST_F(RemoteSettingsHost, TheSerialFormatChangesBothLinesAndTheRs232LineKeepsIt)
{
    Start();
    // The USB device port starts at 57600 8N1.
    EXPECT_EQ(m_usb->Baud(), 57600);
    ASSERT_TRUE(m_host.Send("SBAUD 38400\r\n"));
    EXPECT_EQ(TcpReply("SBAUD?\r\n"), " 38400\r\n");
    EXPECT_EQ(m_rs232->Baud(), 38400);
    EXPECT_EQ(m_usb->Baud(), 38400);
    EXPECT_EQ(StoredByte(SETTING_SERIAL_BAUD), 2);

    // A speed the ports do not know changes nothing.
    EXPECT_EQ(TcpErrorAfter("SBAUD 12345\r\n"), " PARAMETER ERROR: SBAUD 12345\r\n");
    EXPECT_EQ(m_rs232->Baud(), 38400);
    EXPECT_EQ(StoredByte(SETTING_SERIAL_BAUD), 2);

    const struct {
        const char* line;
        const char* query;
        const char* reply;
        int setting;
        int stored;
    } formats[] = {
        {"SDATA 7\r\n", "SDATA?\r\n", " 7\r\n", SETTING_SERIAL_DATA_BITS, 0},
        {"SSTOP 2\r\n", "SSTOP?\r\n", " 2\r\n", SETTING_SERIAL_STOP_BITS, 1},
        {"SPARITY even\r\n", "SPARITY?\r\n", " EVEN\r\n", SETTING_SERIAL_PARITY, 2},
        {"ECHO ON\r\n", "ECHO?\r\n", " YES\r\n", SETTING_ECHO, 1},
    };
    for (const auto& f : formats) {
        ASSERT_TRUE(m_host.Send(f.line));
        EXPECT_EQ(TcpReply(f.query), f.reply) << f.line;
        EXPECT_EQ(StoredByte(f.setting), f.stored) << f.line;
    }
    EXPECT_EQ(TcpErrorAfter("SDATA 6\r\n"), " PARAMETER ERROR: SDATA 6\r\n");
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    for (cPty* line : {m_rs232.get(), m_usb.get()}) {
        EXPECT_EQ(line->CharacterSize(), 7);
        EXPECT_TRUE(line->TwoStopBits());
        EXPECT_TRUE(line->ParityEnabled());
        EXPECT_FALSE(line->OddParity());
    }

    // After a restart the RS-232 line has its stored format, the USB
    // device port its defaults.
    Stop();
    Start();
    EXPECT_EQ(TcpReply("SBAUD?\r\n"), " 38400\r\n");
    EXPECT_EQ(m_rs232->Baud(), 38400);
    EXPECT_EQ(m_rs232->CharacterSize(), 7);
    EXPECT_TRUE(m_rs232->TwoStopBits());
    EXPECT_TRUE(m_rs232->ParityEnabled());
    EXPECT_EQ(m_usb->Baud(), 57600);
    EXPECT_EQ(m_usb->CharacterSize(), 8);
    EXPECT_FALSE(m_usb->TwoStopBits());
    EXPECT_FALSE(m_usb->ParityEnabled());
}

TEST_F(RemoteSettingsHost, TheStoredCommandSetAppliesByNameAndALoadCopiesIt)
{
    // The program makes its settings images; the test stores kinds in
    // them: 13 names none.
    Start();
    Stop();
    {
        cPowerOn* store = cPowerOn::GetInstance();
        for (const auto& stored : {std::pair<int, uint8_t>{0, 13}, {2, KIND_SCPI}}) {
            ASSERT_TRUE(store->SetConfiguration(stored.first));
            ASSERT_TRUE(store->SetByte(SETTING_COMMAND_SET, stored.second));
        }
        ASSERT_TRUE(store->SetConfiguration(0));
        cPowerOn::DeleteInstance();
    }
    const std::string native = " ZENTAR\r\n";
    const std::string scpi = " SCPI TOVO\r\n";
    Start();
    EXPECT_EQ(TcpReply("CMDSET?\r\n"), native);
    EXPECT_EQ(LineReply(*m_rs232, "CMDSET?\r\n"), native);
    Stop();

    // Loading configuration 2 makes its kind the live one.
    EXPECT_EQ(Driver({"--index", "2", "CMD_LOAD"}), 0);
    EXPECT_EQ(StoredByte(SETTING_COMMAND_SET, 0), KIND_SCPI);
    EXPECT_EQ(StoredByte(SETTING_COMMAND_SET, 2), KIND_SCPI);
    Start();
    EXPECT_EQ(TcpReply("CMDSET?\r\n"), scpi);
    EXPECT_EQ(LineReply(*m_rs232, "CMDSET?\r\n"), scpi);
    EXPECT_EQ(LineReply(*m_usb, "CMDSET?\r\n"), scpi);
}

TEST_F(RemoteSettingsHost, APortsChannelAndTunnelNeedAModule)
{
    cModuleSim module(m_sandbox.Root(), ModuleOnB());
    ASSERT_TRUE(module.Ok());
    Start();
    const std::string none = " 0\r\n";

    // Channel C has no module: refused, the port keeps channel A.
    EXPECT_EQ(TcpErrorAfter("CHAN C\r\n"), " PARAMETER ERROR: CHAN C\r\n");
    ASSERT_TRUE(m_host.Send("SEQSEL 4\r\n"));
    EXPECT_EQ(TcpReply("SEQSEL?\r\n"), " 4\r\n");
    // Channel B has one: the port's requests go to B's sequences, the
    // other ports stay on A.
    EXPECT_EQ(TcpErrorAfter("CHAN B\r\n"), kNoError);
    EXPECT_EQ(TcpReply("SEQSEL?\r\n"), none);
    EXPECT_EQ(LineReply(*m_usb, "SEQSEL?\r\n"), " 4\r\n");

    // No module on A: nothing opens, the host is still answered.
    EXPECT_EQ(TcpErrorAfter("TUNNEL SENSOR A\r\n"), kNoError);

    // To module B: bytes pass both ways and the keypad is locked. (The
    // request ends at its CR: an LF after it would pass on to the module.)
    // The module's own output passes too: the host looks for the line it
    // expects among the module's.
    const auto lineComes = [&](const std::string& expected) {
        std::string line;
        return WaitUntil([&] { return (line = NextTcpLine()) == expected || line.empty(); }) && line == expected;
    };
    ASSERT_TRUE(m_host.Send("TUNNEL SENSOR B\r"));
    EXPECT_TRUE(WaitUntil([&] { return LineReply(*m_usb, "KEYLOCK?\r\n") == " YES\r\n"; }));
    ASSERT_TRUE(m_host.Send("*IDN?\r"));
    EXPECT_TRUE(lineComes("ZENTAR, PTX100, 950123, V1.20\r\n"));
    EXPECT_TRUE(module.WaitRecord("RX", "*IDN?\\r"));
    // Another tunnel while one is open is refused.
    EXPECT_EQ(ErrorOf(*m_usb, "TUNNEL SENSOR B\r\n", m_rs232.get()), " PARAMETER ERROR: TUNNEL SENSOR B\r\n");

    // The escape ends it: the instrument answers the host again, unlocked.
    ASSERT_TRUE(m_host.Send("TUNNEL_STOP\r"));
    EXPECT_TRUE(WaitUntil([&] { return LineReply(*m_usb, "KEYLOCK?\r\n") == " NO\r\n"; }));
    ASSERT_TRUE(m_host.Send("SEQSEL?\r\n"));
    EXPECT_TRUE(lineComes(none));
}

TEST_F(RemoteSettingsHost, CaptureRunsTheToolOnTheRootedPicturePath)
{
    Start();
    EXPECT_EQ(TcpErrorAfter("CAPTURE\r\n"), kNoError);
    const std::string picture = m_sandbox.Path("/var/www/screenshots/capture.png");
    const std::vector<std::string> tools = m_sandbox.ToolLog();
    EXPECT_NE(std::find(tools.begin(), tools.end(), "fbgrab " + picture), tools.end());
    EXPECT_TRUE(cSandbox::Exists(picture));
}

TEST_F(RemoteSettingsHost, InstallIsRefusedOnEveryPortWhileRemoteInstallationIsOff)
{
    Start();
    const std::set<std::string> temporary = Names(m_sandbox.Path("/tmp"));
    const std::string refused = " PARAMETER ERROR: INSTALL\r\n";
    EXPECT_EQ(TcpErrorAfter("INSTALL\r\n"), refused);
    // The same client is still served.
    EXPECT_EQ(TcpReply("*IDN?\r\n"), kSettingsIdentity);
    EXPECT_EQ(ErrorOf(*m_rs232, "INSTALL\r\n"), refused);
    EXPECT_EQ(ErrorOf(*m_usb, "INSTALL\r\n"), refused);
    // Nothing was written.
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.WorkDir() + "/failedupgrade"));
    EXPECT_EQ(Names(m_sandbox.Path("/tmp")), temporary);
}

TEST_F(RemoteSettingsHost, TheHostToolInstallsRunsAndRestartsTheProgram)
{
    EnableRemoteInstallation();
    const std::string target = m_sandbox.Path("/media/sdcard1/tool");
    ASSERT_TRUE(cSandbox::WriteFile(target, "old tool"));
    Start();
    const std::string content = InstallBlocks::Noise(6000);
    const std::string tool = HostFile("tool.gz", content);
    const std::string job = HostFile("job.gz", "#!/bin/sh\necho ran >> ran.txt\nexit 3\n");
    // Blocks of half the file: two data blocks.
    const std::string block = std::to_string(InstallBlocks::Gzip(content).size() / 2 + 1);

    const sFinishedRun host =
        InstallerHost({"--block", block, "push", tool, "push", job, "execute", "job", "restart"});

    EXPECT_EQ(host.exitCode, 0) << host.output;
    // Command, name, length, two data blocks and the end block: all "A".
    EXPECT_EQ(host.output, "push tool.gz AAAAAA\npush job.gz AAAAA\nexecute job status 768\nrestart\n");
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_EQ(cSandbox::ReadFile(target), content);
    EXPECT_EQ(cSandbox::Mode(target), 0755);
    EXPECT_EQ(cSandbox::ReadFile(target + ".bak"), "old tool");
    EXPECT_EQ(cSandbox::ReadFile(m_sandbox.WorkDir() + "/ran.txt"), "ran\n");
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.WorkDir() + "/failedupgrade"));
}

TEST_F(RemoteSettingsHost, AnInstallerWhoseHostHasGoneEndsTheProgram)
{
    EnableRemoteInstallation();
    Start();
    const sFinishedRun host = InstallerHost({"version", "v"});
    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_EQ(ExitStatus(), 1);
}

TEST_F(RemoteSettingsHostWithoutCard, AnInstalledFileLandsInTheWorkingDirectory)
{
    EnableRemoteInstallation();
    Start();
    const std::string content = "#!/bin/sh\nexit 0\n";
    const sFinishedRun host = InstallerHost({"push", HostFile("tool.gz", content), "restart"});
    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_EQ(ExitStatus(), 1);
    const std::string target = m_sandbox.WorkDir() + "/tool";
    EXPECT_EQ(cSandbox::ReadFile(target), content);
    EXPECT_EQ(cSandbox::Mode(target), 0755);
    EXPECT_FALSE(cSandbox::Exists(target + ".bak"));
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.WorkDir() + "/failedupgrade"));
}

// Go-to-local as the screens run it, on the remote manager of this process
// with the Ethernet port's real server (the other ports stand in): the
// keypad is unlocked, every port leaves the remote state, and the TCP host
// is dropped; the server takes a new one.
TEST_F(RemoteSettingsHost, GoToLocalDropsTheTcpHostAndTheServerTakesANewOne)
{
    cLanguage::BuildTables();
    cCommEthernet ethernet;
    ASSERT_TRUE(ethernet.IsListening());
    cRemotePort others[cRemoteMgr::kRows];
    for (int port : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(port, port == REMOTE_ETHERNET ? static_cast<cComm*>(&ethernet) : &others[port]);
    {
        cRemoteMgr remote;
        // The keypad lock as the instrument manager keeps it.
        cRecordingBus bus;
        bool locked = false;
        bus.Answer(CMD_KLOCK, "", true, [&](cMessage& message) { locked = message.GetFieldBool(0); });
        bus.AnswerWith(QRY_KLOCK, [&](const cMessage&) { return locked ? "YES" : "NO"; });
        const auto run = [](int id, const std::string& param = "") {
            cMessage message;
            message.SetSource(SOURCE_LOCAL);
            message.SetParam(param);
            return *cCommand::Instance()->Execute(id, message);
        };
        // A host's line puts the port in the remote state.
        const auto answered = [&](cTcpClient& host) {
            std::string reply;
            return host.Send("OUTFORM?\r\n") && WaitUntil([&] {
                       remote.Poll();
                       reply += host.ReceiveFor(2);
                       return reply == " 1\r\n";
                   });
        };
        ASSERT_TRUE(m_host.Connect(m_tcpPort));
        EXPECT_TRUE(answered(m_host));
        remote.Poll();
        EXPECT_EQ(run(QRY_REMOTE_STATE).GetText(), "YES");
        run(CMD_KLOCK, "TRUE");

        const cResponse done = run(CMD_GTL);
        EXPECT_TRUE(done.IsOk());
        EXPECT_EQ(done.GetDCode(), cRemoteMgr::kDisplayRemoteSettings);
        EXPECT_EQ(run(QRY_KLOCK).GetText(), "NO");
        EXPECT_EQ(run(QRY_REMOTE_STATE).GetText(), "NO");
        EXPECT_TRUE(m_host.WaitClosed(10000));
        m_host.Close();

        cTcpClient next;
        ASSERT_TRUE(next.Connect(m_tcpPort));
        EXPECT_TRUE(answered(next));
    }
    for (int port : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(port, nullptr);
    cCommand::DeleteInstance();
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}
