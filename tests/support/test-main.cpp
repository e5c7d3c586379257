// The main of every test program: GoogleTest's, with the process put back
// after each test (support/process-reset.h), and a shuffled run that failed
// told how to run its order again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process-reset.h"

namespace {

class cProcessReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { PutProcessBack(); }
};

// A word as a POSIX shell reads it back.
std::string ShellWord(const std::string& word)
{
    std::string quoted = "'";
    for (char ch : word)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// After a shuffled round with a failure: the command that runs the same
// tests in the same order (the program's arguments with the round's seed,
// in its folder, with its sanitizer options).
class cReplayLine : public ::testing::EmptyTestEventListener {
public:
    explicit cReplayLine(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}

private:
    void OnTestIterationEnd(const ::testing::UnitTest& unit, int) override
    {
        if (!GTEST_FLAG_GET(shuffle) || unit.Passed())
            return;
        // Where and with which sanitizer options it ran.
        std::string line;
        char directory[4096] = {};
        if (getcwd(directory, sizeof directory))
            line = "cd " + ShellWord(directory) + " && ";
        if (const char* options = getenv("ASAN_OPTIONS"))
            line += "ASAN_OPTIONS=" + ShellWord(options) + " ";
        for (const std::string& argument : m_arguments)
            if (argument.rfind("--gtest_random_seed=", 0) != 0 && argument != "--gtest_shuffle" &&
                argument.rfind("--gtest_repeat=", 0) != 0)
                line += ShellWord(argument) + " ";
        line += "--gtest_shuffle --gtest_random_seed=" + std::to_string(unit.random_seed());
        printf("This order again (seed %d): %s\n", unit.random_seed(), line.c_str());
        fflush(stdout);
    }

    std::vector<std::string> m_arguments;
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    NoteProcessStart();
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new cProcessReset);
    listeners.Append(new cReplayLine(arguments));
    return RUN_ALL_TESTS();
}
