// The tools a person runs by hand answer --help with their usage and change
// nothing: no folder named like the option, no sandbox, no simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"

namespace {

bool IsEmptyFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error) && std::filesystem::is_empty(path, error);
}

} // namespace

TEST(ToolHelp, EveryToolPrintsItsUsageAndChangesNothing)
{
    const std::string scripts = KTR_SOURCE_DIR;
    const std::string tools[] = {
        scripts + "/run",         scripts + "/tools/sandbox/make-sandbox", scripts + "/tools/sandbox/sim",
        scripts + "/tools/sandbox/port-check",
        ToolPath("module-sim"),   ToolPath("gpib-sim"),                    ToolPath("host-lines"),
        ToolPath("cmdbus-driver"),
        ToolPath("screen-viewer"), ToolPath("remote-view"),     scripts + "/tests/golden/regenerate",
    };
    for (const std::string& tool : tools)
        for (const char* flag : {"--help", "-h"}) {
            cTempBoardRoot root;
            const std::string work = root.Root() + "/work";
            const std::string output = root.Root() + "/help.out";
            std::filesystem::create_directory(work);
            cProcess::sOptions options;
            options.argv = {tool, flag};
            options.env = EnvironmentWithRoot(work);
            options.cwd = work;
            options.input = cProcess::eInput::Null;
            const sFinishedRun run = RunToEnd(options, output);
            EXPECT_EQ(run.exitCode, 0) << tool << " " << flag << "\n" << run.output;
            EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << tool << " " << flag << "\n" << run.output;
            EXPECT_TRUE(IsEmptyFolder(work)) << tool << " " << flag;
        }
}

// ./test answers its help before it installs or builds anything: a copy of
// the script alone, without the tools it would call, answers it and leaves
// its folder as it was.
TEST(ToolHelp, TheTestScriptAnswersItsHelpBeforeItInstallsOrBuilds)
{
    for (const char* flag : {"--help", "-h"}) {
        cTempBoardRoot root;
        const std::string checkout = root.Root() + "/checkout";
        std::filesystem::create_directory(checkout);
        std::filesystem::copy_file(KTR_SOURCE_DIR "/test", checkout + "/test");
        cProcess::sOptions options;
        options.argv = {checkout + "/test", flag};
        options.env = EnvironmentWithRoot(root.Root());
        options.cwd = root.Root();
        options.input = cProcess::eInput::Null;
        const sFinishedRun run = RunToEnd(options, root.Root() + "/help.out");
        EXPECT_EQ(run.exitCode, 0) << flag << "\n" << run.output;
        EXPECT_EQ(run.output.rfind("usage: ./test ", 0), 0u) << flag << "\n" << run.output;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(checkout))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"test"}) << flag;
    }
}

namespace {

// The words of a text, blanks and "|" apart.
std::set<std::string> WordsOf(const std::string& text)
{
    std::set<std::string> words;
    std::string word;
    for (const char ch : text + " ") {
        if (ch == ' ' || ch == '\n' || ch == '|') {
            if (!word.empty())
                words.insert(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    return words;
}

// Whether a row of a table of the text ("| ...") names the command: "`verb`"
// or "`verb " and its argument.
bool InATableRow(const std::string& text, const std::string& verb)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("| ", 0) == 0 &&
            (line.find("`" + verb + "`") != std::string::npos || line.find("`" + verb + " ") != std::string::npos))
            return true;
    return false;
}

sFinishedRun RunTool(const std::vector<std::string>& argv, const std::string& root,
                     std::chrono::milliseconds deadline = std::chrono::seconds(90))
{
    cProcess::sOptions options;
    options.argv = argv;
    options.env = EnvironmentWithRoot(root);
    options.cwd = root;
    options.input = cProcess::eInput::Null;
    return RunToEnd(options, root + "/tool.out", deadline);
}

} // namespace

// Every control command of the two simulators, as each lists them in its
// usage (from its table of commands), is in tools/sandbox/sim's usage and in
// the simulator's README.
TEST(ToolHelp, SimsUsageAndTheReadmesListEveryControlOfTheSimulators)
{
    cTempBoardRoot root;
    const std::set<std::string> simUsage =
        WordsOf(RunTool({KTR_SOURCE_DIR "/tools/sandbox/sim", "--help"}, root.Root()).output);
    for (const char* tool : {"module-sim", "gpib-sim"}) {
        SCOPED_TRACE(tool);
        const std::string usage = RunTool({ToolPath(tool), "--help"}, root.Root()).output;
        const size_t controls = usage.find("Control commands");
        ASSERT_NE(controls, std::string::npos) << usage;
        const std::string readme = cSandbox::ReadFile(KTR_SOURCE_DIR "/tools/" + std::string(tool) + "/README.md");
        std::istringstream lines(usage.substr(usage.find('\n', controls) + 1));
        size_t verbs = 0;
        for (std::string line; std::getline(lines, line);) {
            const std::string verb = line.substr(2, line.find(' ', 2) - 2);
            ++verbs;
            EXPECT_TRUE(simUsage.count(verb)) << verb << " is not in tools/sandbox/sim --help";
            EXPECT_TRUE(InATableRow(readme, verb)) << verb << " is not in the README's table";
        }
        EXPECT_GE(verbs, 17u);
    }
}

// The tools a person runs read their options with getopt_long and every
// number of them whole: a number with more after it, a sign "+", a
// hexadecimal form or nothing is refused with the usage (exit 2), and the
// tool starts nothing.
TEST(ToolHelp, AnOptionsNumberIsReadWhole)
{
    cTempBoardRoot root;
    const std::string fifo = root.Root() + "/panel";
    const std::vector<std::vector<std::string>> refused = {
        {ToolPath("module-sim"), "--device", "/dev/ttyUSB9", "--baud", "57600x"},
        {ToolPath("module-sim"), "--device", "/dev/ttyUSB9", "--transcript-limit", "2Mx"},
        {ToolPath("module-sim"), "--device", "/dev/ttyUSB9", "stray"},
        {ToolPath("gpib-sim"), "--baud", "9600abc"},
        {ToolPath("gpib-sim"), "--baud"},
        {ToolPath("touch-inject"), "--deadline", "5s", fifo, "tap", "1", "2"},
        {ToolPath("touch-inject"), fifo, "tap", "1x", "2"},
        {ToolPath("touch-inject"), fifo, "press", "+1", "2"},
        {ToolPath("remote-view"), "--port", "8470x", root.Root()},
        {ToolPath("remote-view"), "--port", "", root.Root()},
        {ToolPath("remote-view"), "--port", "65536", root.Root()},
        {ToolPath("screen-viewer"), "--fps", "10x", root.Root()},
        {ToolPath("screen-viewer"), "--click", "1,2x", root.Root()},
        {ToolPath("screen-viewer"), "--frames", "0x5", root.Root()},
        {ToolPath("remote-bench"), "port-check", "--port", "80x"},
        {ToolPath("remote-bench"), "probe", "--port", "+5", "--query", "x"},
        {ToolPath("remote-bench"), "latency", "--port", "5000", "--count", "1e3", "--query", "x"},
    };
    for (const std::vector<std::string>& argv : refused) {
        std::string line;
        for (const std::string& word : argv)
            line += " " + word;
        const sFinishedRun run = RunTool(argv, root.Root(), std::chrono::seconds(20));
        EXPECT_EQ(run.exitCode, 2) << line << "\n" << run.output;
        EXPECT_NE(run.output.find("usage: "), std::string::npos) << line << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root.Root() + "/dev")) << "a simulator started";
}
