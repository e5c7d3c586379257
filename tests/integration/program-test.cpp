// The real program on the hosted board: started as a script would start it,
// ended by its console key or by signals.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/wait.h"

namespace {

class Program : public ::testing::Test {
protected:
    explicit Program(const std::vector<std::string>& sandboxFlags = {}) : m_sandbox(sandboxFlags) {}

    void SetUp() override { ASSERT_TRUE(m_sandbox.Ok()); }

    void Start(cProcess::eInput input = cProcess::eInput::Pipe)
    {
        cProcess::sOptions options = m_sandbox.Launch({ProgramPath()});
        options.input = input;
        options.outputFile = m_sandbox.Path("/tmp/output.txt");
        m_program = std::make_unique<cProcess>(options);
        ASSERT_TRUE(m_program->Started());
    }

    std::string Feed() const { return m_sandbox.Path("/dev/http_xy"); }

    // The loop is running once it has cleared a remote-view touch.
    bool LoopClearsFeed(const std::string& point)
    {
        if (!cSandbox::WriteFile(Feed(), point + "\n"))
            return false;
        return WaitUntil([&] { return cSandbox::ReadFile(Feed()) == "\n"; });
    }

    std::string Output() const { return cSandbox::ReadFile(m_sandbox.Path("/tmp/output.txt")); }

    cSandbox m_sandbox;
    std::unique_ptr<cProcess> m_program;
};

// A card without settings yet; the flash holds some.
class ProgramOnAFreshCard : public Program {
protected:
    ProgramOnAFreshCard() : Program({"--fresh-card"}) {}
};

// The state and parent of a process, from /proc; false when it is gone. A
// process may end between the open and the read (which then fails with
// ESRCH), so this reads with plain system calls and counts that as gone.
bool ProcessStatus(pid_t pid, char& state, pid_t& parent)
{
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[1024];
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0)
        return false;
    text[length] = '\0';
    // pid (comm) state ppid ...: comm may hold blanks, so read after the last ')'.
    const char* end = strrchr(text, ')');
    int ppid = 0;
    if (end == nullptr || sscanf(end + 1, " %c %d", &state, &ppid) != 2)
        return false;
    parent = static_cast<pid_t>(ppid);
    return true;
}

// Children of a process.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        char state = 0;
        pid_t ppid = 0;
        if (pid > 0 && ProcessStatus(pid, state, ppid) && ppid == parent)
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

bool IsGoneOrZombie(pid_t pid)
{
    char state = 0;
    pid_t parent = 0;
    return !ProcessStatus(pid, state, parent) || state == 'Z' || state == 'X';
}

} // namespace

TEST_F(Program, StartedFromAPipeTheKeyQEndsItWith0)
{
    Start();
    ASSERT_TRUE(LoopClearsFeed("400,240"));
    // The console is polled every pass, even without a terminal.
    ASSERT_TRUE(m_program->Write("q"));
    ASSERT_TRUE(m_program->WaitExit());
    EXPECT_EQ(m_program->ExitCode(), 0) << Output();
    // main's log is off: no diagnostic log file.
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.WorkDir() + "/hvb6113.log"));
}

TEST_F(Program, FatalSignalsEndItWith255)
{
    const struct {
        int signal;
        const char* line;
    } cases[] = {
        {SIGTERM, "term error! 15\n"},
        {SIGINT, "internal error! 2\n"},
    };
    for (const auto& c : cases) {
        Start();
        ASSERT_TRUE(LoopClearsFeed("1,1"));
        ASSERT_TRUE(m_program->Signal(c.signal));
        ASSERT_TRUE(m_program->WaitExit());
        EXPECT_EQ(m_program->ExitCode(), 255) << c.line;
        EXPECT_NE(Output().find(c.line), std::string::npos) << Output();
    }
}

TEST_F(Program, InputAtEndOfFileKeepsItRunning)
{
    Start(cProcess::eInput::Null);
    ASSERT_TRUE(LoopClearsFeed("801,100"));
    ASSERT_TRUE(LoopClearsFeed("10,10"));
    EXPECT_FALSE(m_program->HasExited());
}

TEST_F(Program, KillingTheProgramEndsItsShellProcess)
{
    Start();
    ASSERT_TRUE(LoopClearsFeed("5,5"));
    const std::vector<pid_t> children = ChildrenOf(m_program->Pid());
    ASSERT_EQ(children.size(), 1u);
    m_program->Kill();
    EXPECT_TRUE(WaitUntil([&] { return IsGoneOrZombie(children[0]); }));
}

// The port of the stored network settings is held by another socket when
// the program starts: the check a start script makes first sees it taken;
// the server says on standard error that it waits, and serves as soon as
// the port frees. A host's PORT to a port another socket holds is refused
// with its reason in the error queue; the server keeps its port and the
// host, and moves once that port is free.
TEST_F(Program, ATcpPortHeldByAnotherSocketIsServedOnceItFreesAndAPortCommandToAHeldPortIsRefused)
{
    const int port = FreeLoopbackPort();
    int holder = HoldLoopbackPort(port);
    ASSERT_GE(holder, 0);
    const std::string settings = m_sandbox.Path("/media/sdcard1/nvmem/.ifconfig");
    ASSERT_TRUE(cSandbox::WriteFile(settings, "IPADDR=10.0.0.20\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.1\nPORT=" +
                                                  std::to_string(port) + "\nDHCP=no\n"));
    const auto check = [&] {
        cProcess::sOptions options;
        options.argv = {ToolPath("remote-bench"), "port-check", "--port", std::to_string(port)};
        return RunToEnd(options, m_sandbox.Path("/tmp/check.txt"));
    };
    const sFinishedRun busy = check();
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.output, "busy Address already in use\n");

    Start();
    const std::string waits = "could not bind socket... Address already in use\nTCP server: port " +
                              std::to_string(port) + " taken, trying again every second\n";
    ASSERT_TRUE(WaitUntil([&] { return Output().find(waits) != std::string::npos; })) << Output();
    ASSERT_TRUE(LoopClearsFeed("1,1"));
    cTcpClient host;
    EXPECT_FALSE(host.Connect(port));
    ASSERT_EQ(close(holder), 0);
    ASSERT_TRUE(WaitUntil([&] { return host.Connect(port); }));
    ASSERT_TRUE(host.Send("*IDN?\r\n"));
    EXPECT_NE(host.ReceiveLine().find("KTR4700"), std::string::npos);
    EXPECT_NE(Output().find("TCP server: listening on port " + std::to_string(port) + "\n"), std::string::npos)
        << Output();

    const int other = FreeLoopbackPort();
    holder = HoldLoopbackPort(other);
    ASSERT_GE(holder, 0);
    const std::string ask = "PORT " + std::to_string(other) + "\r\nERROR?\r\nPORT?\r\n";
    ASSERT_TRUE(host.Send(ask));
    EXPECT_EQ(host.ReceiveLine(), " COMMAND ERROR: TCP PORT " + std::to_string(other) + " IN USE, SERVER KEEPS PORT " +
                                      std::to_string(port) + "\r\n");
    EXPECT_EQ(host.ReceiveLine(), " " + std::to_string(port) + "\r\n");
    EXPECT_NE(cSandbox::ReadFile(settings).find("PORT=" + std::to_string(port) + "\n"), std::string::npos);

    ASSERT_EQ(close(holder), 0);
    ASSERT_TRUE(host.Send("PORT " + std::to_string(other) + "\r\n"));
    EXPECT_TRUE(host.WaitClosed());
    cTcpClient moved;
    ASSERT_TRUE(WaitUntil([&] { return moved.Connect(other); }));
    ASSERT_TRUE(moved.Send("PORT?\r\n"));
    EXPECT_EQ(moved.ReceiveLine(), " " + std::to_string(other) + "\r\n");
    EXPECT_NE(cSandbox::ReadFile(settings).find("PORT=" + std::to_string(other) + "\n"), std::string::npos);

    ASSERT_TRUE(m_program->Write("q"));
    ASSERT_TRUE(m_program->WaitExit());
    EXPECT_EQ(m_program->ExitCode(), 0) << Output();
    const sFinishedRun free = check();
    EXPECT_EQ(free.exitCode, 0);
    EXPECT_EQ(free.output, "free\n");
}

TEST_F(ProgramOnAFreshCard, StartUpSeedsTheCardFromTheFlash)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/flash/zentar/nvmem/.options"), "0010"));
    Start();
    ASSERT_TRUE(LoopClearsFeed("5,5"));
    const std::vector<std::string> log = m_sandbox.ToolLog();
    const std::string mount = "mount " + m_sandbox.Path("/dev/nand2") + " " + m_sandbox.Path("/media/nand2");
    EXPECT_NE(std::find(log.begin(), log.end(), mount), log.end());
    EXPECT_EQ(cSandbox::ReadFile(m_sandbox.Path("/media/sdcard1/nvmem/.options")), "0010");
    ASSERT_TRUE(m_program->Write("q"));
    ASSERT_TRUE(m_program->WaitExit());
    EXPECT_EQ(m_program->ExitCode(), 0) << Output();
}
