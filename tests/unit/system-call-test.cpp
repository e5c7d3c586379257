#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "hosted-board/beeper-pin.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "utility/system-call.h"

namespace {

// The shell process is the program's one: each test starts before its first
// construction.
class SystemCall : public ::testing::Test {
protected:
    void SetUp() override { cSystemCall::ResetForTests(); }
    void TearDown() override { cSystemCall::ResetForTests(); }
};

} // namespace

TEST_F(SystemCall, AnswersTheRawStatusOfEachLine)
{
    cSystemCall shell;
    EXPECT_EQ(cSystemCall::Run("true"), 0);
    EXPECT_EQ(cSystemCall::Run("false"), 256);
    EXPECT_EQ(cSystemCall::Run(std::string("exit 3")), 3 * 256);

    // A second object shares the one shell process.
    cSystemCall second;
    EXPECT_EQ(cSystemCall::Run("test \"$PPID\" != " + std::to_string(getpid())), 0);
}

TEST_F(SystemCall, LinesOfAtMost1022BytesWithoutNewlineOnly)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    cSystemCall shell;
    const std::string file = sandbox.Path("/tmp/count");
    // "echo x >> FILE" padded with blanks to the length: one command, one status.
    const std::string command = "echo x >> '" + file + "'";
    const auto padded = [&](size_t length) { return command + std::string(length - command.size(), ' '); };

    EXPECT_EQ(cSystemCall::Run(padded(1022)), 0);
    EXPECT_EQ(cSandbox::ReadFile(file), "x\n");
    // Longer lines and lines with a newline are refused, nothing runs.
    EXPECT_EQ(cSystemCall::Run(padded(1023)), -1);
    EXPECT_EQ(cSystemCall::Run(command + "\n" + command), -1);
    EXPECT_EQ(cSystemCall::Run(std::string("true\0; ", 7) + command), -1);
    EXPECT_EQ(cSandbox::ReadFile(file), "x\n");
    // And the replies stay in step.
    EXPECT_EQ(cSystemCall::Run("false"), 256);
    EXPECT_EQ(cSystemCall::Run("true"), 0);
}

TEST_F(SystemCall, AfterDestructionRunAnswersAtOnce)
{
    {
        cSystemCall shell;
        EXPECT_TRUE(cSystemCall::IsRunning());
    }
    EXPECT_FALSE(cSystemCall::IsRunning());
    // It answers without the shell: a call that waited on the gone process
    // would block for good, far beyond this bound.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cSystemCall::Run("true"), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // Constructions after the first do nothing.
    cSystemCall again;
    EXPECT_EQ(cSystemCall::Run("true"), -1);
}

TEST_F(SystemCall, AShellProcessThatEndedDoesNotEndTheProgram)
{
    cSystemCall shell;
    // The shell process ends itself (its parent is this process): the next
    // write meets a broken pipe, which must give -1, not SIGPIPE.
    cSystemCall::Run("kill -9 $PPID");
    EXPECT_EQ(cSystemCall::Run("true"), -1);
    EXPECT_EQ(cSystemCall::Run("true"), -1);
}

// Standard input replaced by fd for the object's life, then restored.
class cStdinAs {
public:
    explicit cStdinAs(int fd) : m_saved(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~cStdinAs()
    {
        dup2(m_saved, STDIN_FILENO);
        close(m_saved);
    }
    cStdinAs(const cStdinAs&) = delete;
    cStdinAs& operator=(const cStdinAs&) = delete;

private:
    int m_saved;
};

TEST(Console, RedirectedInputIsNotPutIntoSingleKeyMode)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    {
        cStdinAs input(pipeFds[0]);
        SetConsoleRaw();
        RestoreConsole();
        // Still the pipe, and still readable as one.
        ASSERT_EQ(write(pipeFds[1], "q", 1), 1);
        EXPECT_TRUE(ConsoleKeyReady());
        char key = 0;
        EXPECT_EQ(read(STDIN_FILENO, &key, 1), 1);
        EXPECT_EQ(key, 'q');
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(Console, TerminalInputTakesSingleKeysUntilRestored)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);
    {
        cStdinAs input(slave);
        SetConsoleRaw();
        termios raw{};
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(raw.c_cc[VMIN], 1);
        EXPECT_EQ(raw.c_cc[VTIME], 1);
        // One key, no line end, is ready at once.
        ASSERT_EQ(write(master, "q", 1), 1);
        EXPECT_TRUE(WaitUntil([] { return ConsoleKeyReady(); }));

        RestoreConsole();
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
    }
    close(slave);
    close(master);
}

TEST(Beeper, SilentUntilEnabledThenRecordsThePulses)
{
    ClearRecordedBeeperPulses();
    EXPECT_FALSE(IsBeepEnabled());
    Beep(1);
    EXPECT_TRUE(RecordedBeeperPulses().empty());
    SetBeepEnabled(true);
    Beep(1);
    Beep(0);
    Beep(7);
    const auto& pulses = RecordedBeeperPulses();
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0].halfPeriodMicroseconds, 183u);
    EXPECT_EQ(pulses[0].cycles, 87u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(pulses[i].halfPeriodMicroseconds, 222u);
        EXPECT_EQ(pulses[i].cycles, 187u);
    }
}
