// The tools a person runs by hand answer --help with their usage and change
// nothing: no folder named like the option, no sandbox, no simulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
