#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "hosted-board/beeper-pin.h"
#include "support/sandbox.h"
#include "utility/system-call.h"

TEST(SystemCall, AnswersTheRawStatusOfEachLine)
{
    cSystemCall shell;
    EXPECT_EQ(cSystemCall::Run("true"), 0);
    EXPECT_EQ(cSystemCall::Run("false"), 256);
    EXPECT_EQ(cSystemCall::Run(std::string("exit 3")), 3 * 256);

    // A second object shares the one shell process.
    cSystemCall second;
    EXPECT_EQ(cSystemCall::Run("test \"$PPID\" != " + std::to_string(getpid())), 0);
}

TEST(SystemCall, LinesOfAtMost1022BytesWithoutNewlineOnly)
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

TEST(SystemCall, AfterDestructionRunAnswersAtOnce)
{
    {
        cSystemCall shell;
        EXPECT_TRUE(cSystemCall::IsRunning());
    }
    EXPECT_FALSE(cSystemCall::IsRunning());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cSystemCall::Run("true"), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Constructions after the first do nothing.
    cSystemCall again;
    EXPECT_EQ(cSystemCall::Run("true"), -1);
}

TEST(SystemCall, AShellProcessThatEndedDoesNotEndTheProgram)
{
    cSystemCall shell;
    // The shell process ends itself (its parent is this process): the next
    // write meets a broken pipe, which must give -1, not SIGPIPE.
    cSystemCall::Run("kill -9 $PPID");
    EXPECT_EQ(cSystemCall::Run("true"), -1);
    EXPECT_EQ(cSystemCall::Run("true"), -1);
}

TEST(Console, RedirectedInputIsNotPutIntoSingleKeyMode)
{
    // The tests run with standard input redirected: nothing to change.
    if (isatty(STDIN_FILENO))
        GTEST_SKIP() << "standard input is a terminal";
    SetConsoleRaw();
    RestoreConsole();
    SUCCEED();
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
