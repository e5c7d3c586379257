// A tool's command line is read by getopt_long from its option table: its
// options are taken in any order, --help among them, and a mistake in any
// place is told with the usage and exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"

namespace {

struct sToolLine {
    const char* tool;
    std::vector<std::string> arguments;
    int exitCode;
    const char* outputHas; // a text the output holds
};

} // namespace

TEST(ToolOptions, AreTakenInAnyOrder)
{
    const sToolLine lines[] = {
        // --help after other options, long or short.
        {"module-sim", {"--device", "/dev/x", "--help"}, 0, "usage: module-sim"},
        {"module-sim", {"--baud", "9600", "--family", "keyword", "-h"}, 0, "usage: module-sim"},
        {"gpib-sim", {"--transcript", "t", "--help"}, 0, "usage: gpib-sim"},
        // --send after another option: the line goes to the socket, here none.
        {"module-sim", {"--baud", "9600", "--send", "/nonexistent/s", "silent", "on"}, 2, "module-sim: connect:"},
        {"gpib-sim", {"--transcript", "t", "--send", "/nonexistent/s", "status"}, 2, "gpib-sim: connect:"},
        // The words of a control line may look like options.
        {"module-sim", {"--send", "/nonexistent/s", "pressure", "ramp", "1", "-0.5"}, 2, "module-sim: connect:"},
        {"cmdbus-driver", {"--channel", "1", "--help"}, 0, "usage: cmdbus-driver"},
        // A number is the whole text, in decimal.
        {"cmdbus-driver", {"--index", "+5", "CMD_NONE"}, 2, "not a number"},
        {"cmdbus-driver", {"--channel", " 1", "CMD_NONE"}, 2, "not a number"},
        {"installer-host", {"--port", "5000", "--help"}, 0, "usage: installer-host"},
        {"command-reference", {"--help"}, 0, "usage: command-reference"},
        {"icon-maker", {"--help"}, 0, "usage: icon-maker"},
        {"language-sheet", {"--own", "--help"}, 0, "usage: language-sheet"},
        {"installer-host", {"--port", "+5000", "list"}, 2, "usage: installer-host"},
        {"installer-host", {"--port", "5000x", "list"}, 2, "usage: installer-host"},
        {"language-sheet", {"--own", "0x1"}, 2, "no language 0x1"},
        // A mistake anywhere: the usage.
        {"module-sim", {"--send", "/nonexistent/s"}, 2, "usage: module-sim"},
        {"gpib-sim", {"--baud", "96x", "--help"}, 2, "usage: gpib-sim"},
    };
    for (const sToolLine& line : lines) {
        cTempBoardRoot root;
        cProcess::sOptions options;
        options.argv = {ToolPath(line.tool)};
        options.argv.insert(options.argv.end(), line.arguments.begin(), line.arguments.end());
        options.env = EnvironmentWithRoot(root.Root());
        options.cwd = root.Root();
        options.input = cProcess::eInput::Null;
        const sFinishedRun run = RunToEnd(options, root.Root() + "/tool.out");
        std::string shown = line.tool;
        for (const std::string& argument : line.arguments)
            shown += " " + argument;
        EXPECT_EQ(run.exitCode, line.exitCode) << shown << "\n" << run.output;
        EXPECT_NE(run.output.find(line.outputHas), std::string::npos) << shown << "\n" << run.output;
    }
}
