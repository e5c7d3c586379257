// Every row of a tool's tables carries an example, and here each example
// runs: a simulator's control command changes what its probe shows (a row
// that names another member function shows something else), and a tool's
// command-line option takes its example argument as its row says (a row
// whose argument flag is wrong takes too much or too little) and is read by
// its tool (a row the tool has no case for is refused there).
#include <gtest/gtest.h>

#include <getopt.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/cmdbus-driver/cmdbus-driver-options.h"
#include "tools/command-reference/command-reference-options.h"
#include "tools/common/control-socket.h"
#include "tools/common/control-verbs.h"
#include "tools/common/tool-options.h"
#include "tools/gpib-sim/gpib-sim-options.h"
#include "tools/host-lines/host-lines-options.h"
#include "tools/icon-maker/icon-maker-options.h"
#include "tools/installer-host/installer-host-options.h"
#include "tools/language-sheet/language-sheet-options.h"
#include "tools/module-sim/module-sim-options.h"
#include "tools/remote-bench/remote-bench-options.h"
#include "tools/remote-view/remote-view-options.h"
#include "tools/screen-viewer/screen-viewer-options.h"
#include "tools/touch-inject/touch-inject-options.h"

namespace {

// A simulator as its examples expect it: the options it is started with
// besides its control socket.
struct sSimulatorStart {
    const char* tool;
    std::vector<std::string> options;
};

const sSimulatorStart kSimulators[] = {
    {"module-sim", {"--device", "/dev/ttyUSB1"}},
    {"gpib-sim", {}},
};

// One line of a simulator's --examples.
struct sVerbExampleLine {
    std::string verb, setup, argument, probe, shows;
};

std::vector<sVerbExampleLine> VerbExamplesOf(const std::string& tool, const std::string& root)
{
    cProcess::sOptions options;
    options.argv = {ToolPath(tool), "--examples"};
    options.env = EnvironmentWithRoot(root);
    options.input = cProcess::eInput::Null;
    const sFinishedRun run = RunToEnd(options, root + "/examples.out");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<sVerbExampleLine> examples;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        fields.resize(5);
        examples.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return examples;
}

// A simulator started afresh in its own board root for one example.
class cExampleSimulator {
public:
    explicit cExampleSimulator(const sSimulatorStart& start) : m_control(m_root.Root() + "/sim.ctl")
    {
        // The board's device folder, where the simulators link their lines.
        std::filesystem::create_directories(m_root.Root() + "/dev");
        cProcess::sOptions options;
        options.argv = {ToolPath(start.tool), "--control", m_control};
        options.argv.insert(options.argv.end(), start.options.begin(), start.options.end());
        options.env = EnvironmentWithRoot(m_root.Root());
        options.cwd = m_root.Root();
        options.input = cProcess::eInput::Null;
        options.outputFile = m_root.Root() + "/sim.out";
        m_process = std::make_unique<cProcess>(options);
        m_ready = m_process->Started() && WaitUntil([&] {
                      std::string answer;
                      return SendControlLine(m_control, "ping", answer) == eControlReach::Sent;
                  });
    }
    ~cExampleSimulator()
    {
        m_process->Signal(SIGTERM);
        m_process->WaitExit();
    }
    cExampleSimulator(const cExampleSimulator&) = delete;
    cExampleSimulator& operator=(const cExampleSimulator&) = delete;

    bool Ready() const { return m_ready; }
    cProcess& Process() { return *m_process; }

    // The answer to a control line; "(unreached)" when the socket is gone.
    std::string Control(const std::string& line) const
    {
        std::string answer;
        return SendControlLine(m_control, line, answer) == eControlReach::Sent ? answer : "(unreached)";
    }

private:
    cTempBoardRoot m_root;
    std::string m_control;
    std::unique_ptr<cProcess> m_process;
    bool m_ready = false;
};

} // namespace

// Each control command of each simulator, on a simulator just started: the
// setup line, then the command with its example's argument; its probe shows
// the example's answer after it and something else before it (without a
// probe, the command's own answer is the example's). A command that ends
// the simulator ends it.
TEST(ToolRows, EveryControlDoesWhatItsExampleShows)
{
    for (const sSimulatorStart& start : kSimulators) {
        cTempBoardRoot root;
        const std::vector<sVerbExampleLine> examples = VerbExamplesOf(start.tool, root.Root());
        EXPECT_FALSE(examples.empty()) << start.tool;
        for (const sVerbExampleLine& example : examples) {
            const std::string line = example.verb + (example.argument.empty() ? "" : " " + example.argument);
            SCOPED_TRACE(std::string(start.tool) + " " + line);
            cExampleSimulator simulator(start);
            ASSERT_TRUE(simulator.Ready());
            if (!example.setup.empty()) {
                EXPECT_EQ(simulator.Control(example.setup).rfind("OK", 0), 0u) << example.setup;
            }
            if (example.shows == kTheSimulatorEnds) {
                EXPECT_EQ(simulator.Control(line), "OK");
                EXPECT_TRUE(simulator.Process().WaitExit()) << "the simulator runs on";
                continue;
            }
            if (example.probe.empty()) {
                EXPECT_EQ(simulator.Control(line), example.shows);
            } else {
                EXPECT_NE(simulator.Control(example.probe), example.shows)
                    << example.probe << " shows the example's answer before it";
                EXPECT_EQ(simulator.Control(line).rfind("OK", 0), 0u);
                EXPECT_EQ(simulator.Control(example.probe), example.shows) << example.probe;
            }
            EXPECT_EQ(simulator.Control("ping"), "OK") << "the simulator ended";
        }
    }
}

namespace {

// A tool's option table, as its options header gives it, and the word a
// tool that has modes takes before its options.
struct sToolOptionTable {
    const char* tool;
    const sToolOption* rows;
    size_t count;
    const char* mode;
};

template <size_t kCount>
constexpr sToolOptionTable TableOf(const char* tool, const sToolOption (&rows)[kCount], const char* mode = nullptr)
{
    return {tool, rows, kCount, mode};
}

const sToolOptionTable kToolOptionTables[] = {
    TableOf("cmdbus-driver", CmdbusDriverOptions::kRows),
    TableOf("command-reference", CommandReferenceOptions::kRows),
    TableOf("gpib-sim", GpibSimOptions::kRows),
    TableOf("host-lines", HostLinesOptions::kRows),
    TableOf("icon-maker", IconMakerOptions::kRows),
    TableOf("installer-host", InstallerHostOptions::kRows),
    TableOf("language-sheet", LanguageSheetOptions::kRows),
    TableOf("module-sim", ModuleSimOptions::kRows),
    TableOf("remote-bench", RemoteBenchOptions::kRows, "latency"),
    TableOf("remote-view", RemoteViewOptions::kRows),
    TableOf("screen-viewer", ScreenViewerOptions::kRows),
    TableOf("touch-inject", TouchInjectOptions::kRows),
};

// What getopt_long makes of "--NAME [EXAMPLE] word" with the table: the
// option found, its argument and the index of the word after it.
struct sOptionRead {
    int found = -1;
    std::string argument = "(none)";
    int next = -1;
};

sOptionRead ReadOption(const sToolOptionTable& table, const sToolOption& row)
{
    std::vector<option> rows;
    for (size_t i = 0; i < table.count; ++i)
        rows.push_back(table.rows[i].row);
    rows.push_back(option{nullptr, 0, nullptr, 0});
    std::vector<std::string> words = {table.tool, std::string("--") + row.row.name};
    if (row.example)
        words.push_back(row.example);
    words.push_back("word");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // getopt_long's state is the process's: read afresh, quietly, and put back.
    const int savedOpterr = opterr;
    optind = 0;
    opterr = 0;
    sOptionRead read;
    read.found = getopt_long(static_cast<int>(words.size()), argv.data(), "+", rows.data(), nullptr);
    if (optarg)
        read.argument = optarg;
    if (read.found != '?')
        read.next = getopt_long(static_cast<int>(words.size()), argv.data(), "+", rows.data(), nullptr) == -1
                        ? optind
                        : -1;
    optind = 0;
    opterr = savedOpterr;
    return read;
}

} // namespace

// Each option of each tool, read with its example by getopt_long from the
// tool's table: it is found, takes the example as its argument (or none
// when it has none) and leaves the word after it.
TEST(ToolRows, EveryOptionTakesItsExample)
{
    for (const sToolOptionTable& table : kToolOptionTables)
        for (size_t i = 0; i < table.count; ++i) {
            const sToolOption& row = table.rows[i];
            SCOPED_TRACE(std::string(table.tool) + " --" + row.row.name + (row.example ? " " : "") +
                         (row.example ? row.example : ""));
            const sOptionRead read = ReadOption(table, row);
            EXPECT_EQ(read.found, row.row.val);
            EXPECT_EQ(read.argument, row.example ? row.example : "(none)");
            EXPECT_EQ(read.next, row.example ? 3 : 2) << "the word after it is not left";
        }
}

namespace {

bool IsHelpRow(const sToolOption& row) { return std::string(row.row.name) == "help"; }

// The tool run with the options (each "--NAME" and its example), then
// --help: it reads the options in their order, then answers its help. An
// option the tool's own reading does not take ends it earlier, with its
// usage as a mistake (exit 2).
sFinishedRun RunWithHelpLast(const sToolOptionTable& table, const std::vector<const sToolOption*>& rows)
{
    cTempBoardRoot root;
    cProcess::sOptions options;
    options.argv = {ToolPath(table.tool)};
    if (table.mode)
        options.argv.push_back(table.mode);
    for (const sToolOption* row : rows) {
        options.argv.push_back(std::string("--") + row->row.name);
        if (row->example)
            options.argv.push_back(row->example);
    }
    options.argv.push_back("--help");
    options.env = EnvironmentWithRoot(root.Root());
    options.cwd = root.Root();
    options.input = cProcess::eInput::Null;
    return RunToEnd(options, root.Root() + "/tool.out");
}

} // namespace

// Each tool takes every option of its table with its example, all on one
// line: the tool's own reading takes each row (a row it has no case for is
// a mistake there). When a line is refused, each option alone names the
// rows at fault.
TEST(ToolRows, EveryOptionIsReadByItsTool)
{
    for (const sToolOptionTable& table : kToolOptionTables) {
        SCOPED_TRACE(table.tool);
        std::vector<const sToolOption*> rows;
        for (size_t i = 0; i < table.count; ++i)
            if (!IsHelpRow(table.rows[i]))
                rows.push_back(&table.rows[i]);
        const std::string usage = std::string("usage: ") + table.tool;
        const sFinishedRun all = RunWithHelpLast(table, rows);
        if (all.exitCode == 0 && all.output.rfind(usage, 0) == 0)
            continue;
        ADD_FAILURE() << "exit " << all.exitCode << "\n" << all.output;
        for (const sToolOption* row : rows) {
            const sFinishedRun alone = RunWithHelpLast(table, {row});
            EXPECT_EQ(alone.exitCode, 0) << "--" << row->row.name << " " << (row->example ? row->example : "")
                                         << " is not read by " << table.tool << "\n" << alone.output;
        }
    }
}

// The tables above are every table of the tools: each simulator
// (tools/NAME-sim) is started for its examples and each options header
// (tools/TOOL/TOOL-options.h) is read.
TEST(ToolRows, EveryToolsTableIsRunHere)
{
    std::set<std::string> simulators;
    for (const sSimulatorStart& start : kSimulators)
        simulators.insert(start.tool);
    std::set<std::string> optionTables;
    for (const sToolOptionTable& table : kToolOptionTables)
        optionTables.insert(table.tool);
    for (const auto& entry : std::filesystem::directory_iterator(KTR_SOURCE_DIR "/tools")) {
        const std::string tool = entry.path().filename().string();
        if (!entry.is_directory())
            continue;
        if (tool.size() > 4 && tool.compare(tool.size() - 4, 4, "-sim") == 0) {
            EXPECT_TRUE(simulators.count(tool)) << tool << " is not in kSimulators";
        }
        if (std::filesystem::exists(entry.path() / (tool + "-options.h"))) {
            EXPECT_TRUE(optionTables.count(tool)) << tool << "-options.h is not in kToolOptionTables";
        }
    }
}
