/*
 * Checks where a logged text ends up: in a file, on standard error, in a shared queue or nowhere.
 * The file-mode test runs in a sandbox directory, while the queue tests clear the static queue on
 * both sides, since its entries belong to no single cLog object. The last two tests follow
 * LogPrintf and KTR_DIAG, which treat standard error differently from other streams.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "utility/log.h"

namespace {

// Runs the test in an empty working directory of its own.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Ok());
        ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
        ASSERT_EQ(chdir(m_sandbox.WorkDir().c_str()), 0);
    }
    // Runs before m_sandbox is destroyed, so the process has already left the sandbox directory by
    // then.
    void TearDown() override { ASSERT_EQ(chdir(m_previous), 0); }
    cSandbox m_sandbox;
    char m_previous[4096] = {};
};

// GoogleTest allows one standard-error capture at a time, so an action must not call this helper
// again.
std::string CaptureStderr(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// The log queue is program-wide: each test starts with it empty.
class Log : public ::testing::Test {
protected:
    void SetUp() override { cLog::QueueClear(); }
    void TearDown() override { cLog::QueueClear(); }
};

} // namespace

TEST_F(LogFileTest, FileModeAppendsTimedLines)
{
    cLog log;
    log.SetSource("instmgr");
    log.Write("silent");  // a new log is off
    EXPECT_FALSE(cSandbox::Exists("hvb6113.log"));

    log.SetOutput(LOG_FILE, kDiagnosticLogFile);
    log.Write("Create instrument...");
    log.Write("line end\r\n");
    // The log ends each entry with CR LF; the second text brought its own, so the pair stands
    // there twice.
    const std::string content = cSandbox::ReadFile("hvb6113.log");
    // asctime layout: "Mon Dec 14 09:01:35 2026".
    const std::regex expected(
        "Time:[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d{2}:\\d{2}:\\d{2} \\d{4} source:instmgr "
        "message:Create instrument\\.\\.\\.\r\n"
        "Time:[^\r\n]+ source:instmgr message:line end\r\n\r\n");
    EXPECT_TRUE(std::regex_match(content, expected)) << content;
}

TEST_F(Log, OtherModesAndUnknownModesWriteNothingToFiles)
{
    cLog log;
    log.SetSource("src");
    for (int mode : {0, 4, -1}) {
        log.SetOutput(mode, "never.log");
        EXPECT_EQ(CaptureStderr([&] { log.Write("x"); }), "");
    }
    EXPECT_FALSE(cSandbox::Exists("never.log"));
    EXPECT_FALSE(cLog::QueueHasEntries());

    // Standard-error mode writes directly, no line end added.
    log.SetOutput(LOG_STDERR, kDiagnosticLogFile);
    EXPECT_EQ(CaptureStderr([&] {
                  log.Write("one");
                  log.Write("two");
              }),
              "from:src message:onefrom:src message:two");
}

TEST_F(Log, QueueKeepsTheNewest256)
{
    // With nothing queued, the front source reads as "log".
    EXPECT_EQ(cLog::QueueFrontSource(), "log");
    cLog log;
    log.SetSource("remote");
    log.SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    // 300 entries for 256 places push out the oldest 300 - 256 = 44, numbers 0 to 43, so message
    // 44 is then at the front.
    for (int i = 0; i < 300; ++i)
        log.Write("message " + std::to_string(i));
    EXPECT_EQ(cLog::QueueSize(), 256u);
    EXPECT_EQ(cLog::QueueFrontSource(), "remote");
    EXPECT_EQ(cLog::QueuePopLine(), "message 44");
    EXPECT_EQ(cLog::QueueSize(), 255u);
}

TEST_F(Log, QueuePopLineCutsAtTheFirstLineEnd)
{
    cLog log;
    log.SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    // What follows the line end goes with its entry: two writes give exactly two pops, and "more"
    // never comes out.
    log.Write("abc\r\nmore");
    log.Write("abc");
    EXPECT_EQ(cLog::QueuePopLine(), "abc");
    EXPECT_EQ(cLog::QueuePopLine(), "abc");
    EXPECT_FALSE(cLog::QueueHasEntries());
    // Empty: neither fails nor changes anything.
    EXPECT_EQ(cLog::QueuePopLine(), "");
    EXPECT_FALSE(cLog::QueueHasEntries());
}

TEST_F(Log, LogPrintfWritesStreamsAndDropsStandardError)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    // The result counts characters as fprintf does: three digits and the line feed.
    EXPECT_EQ(LogPrintf(file, 0, __FILE__, __LINE__, "%d\n", 256), 4);
    rewind(file);
    char buffer[16] = {};
    ASSERT_NE(fgets(buffer, sizeof buffer, file), nullptr);
    EXPECT_STREQ(buffer, "256\n");
    fclose(file);

    std::string printed;
    int result = 0;
    printed = CaptureStderr([&] { result = LogPrintf(stderr, 2, __FILE__, __LINE__, "%s", "dropped"); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(printed, "");
    // An empty text at level 0 gives the same -1 as the level 2 call.
    printed = CaptureStderr([&] { result = LogPrintf(stderr, 0, __FILE__, __LINE__, "%s", ""); });
    EXPECT_EQ(result, -1);
}

// A diagnostic nobody sees builds no text: its arguments are evaluated only
// when the text is shown (a recorder for standard error, or another stream).
TEST_F(Log, ADiagnosticThatIsNotShownEvaluatesNothing)
{
    int built = 0;
    const auto text = [&built] {
        ++built;
        return "text";
    };
    KTR_DIAG(stderr, 0, "%s", text());
    EXPECT_EQ(built, 0);

    std::vector<std::string> shown;
    SetDroppedDiagnosticRecorder([&shown](const std::string& line) { shown.push_back(line); });
    KTR_DIAG(stderr, 0, "%s", text());
    // The recorder holds a reference to the local vector, so it must be removed before the test
    // returns.
    SetDroppedDiagnosticRecorder(nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"text"});

    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    // A stream other than standard error needs no recorder for its arguments to be evaluated.
    KTR_DIAG(file, 0, "%s", text());
    fclose(file);
    EXPECT_EQ(built, 2);
}
