// The real program on the hosted board: started as a script would start it,
// ended by its console key or by signals.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

class Program : public ::testing::Test {
protected:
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

// Children of a process, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // pid (comm) state ppid ...: comm may hold blanks, so read after the last ')'.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

bool IsGoneOrZombie(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.compare(close + 1, 3, " Z ") == 0);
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
