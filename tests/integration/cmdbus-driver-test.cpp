#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"

namespace {

struct sRun {
    int exitCode = -1;
    std::string output;
};

sRun RunDriver(const cSandbox& sandbox, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {ToolPath("cmdbus-driver")};
    argv.insert(argv.end(), args.begin(), args.end());
    cProcess::sOptions options = sandbox.Launch(argv);
    options.input = cProcess::eInput::Null;
    options.outputFile = sandbox.Root() + "/driver.out";
    sRun run;
    cProcess driver(options);
    if (driver.Started() && driver.WaitExit(std::chrono::seconds(20)))
        run.exitCode = driver.ExitCode();
    run.output = cSandbox::ReadFile(options.outputFile);
    return run;
}

} // namespace

// The driver runs a flagged command through the real unit conversion (10 m
// is 1000 cm) and shows a refusal by name.
TEST(CmdbusDriver, ExecutesByNumberAndName)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());

    sRun echo = RunDriver(sandbox, {"--channel", "1", "--source", "6", "--param", "10,2", "--from", "68", "--to", "67",
                                    "--index", "3", "--echo", "--dcode", "5", "1153"});
    EXPECT_EQ(echo.exitCode, 0) << echo.output;
    EXPECT_EQ(echo.output,
              "command: 1153 CMD_HEADHEIGHT\n"
              "received: channel:1 source:6 units:68>67 format:12 index:3 index2:0 "
              "param:\"1.0000000000000000e+03\"\n"
              "dcode hook: channel:1 code:5\n"
              "ok: 1\n"
              "dcode: 5\n"
              "error: 0\n"
              "number: 0\n"
              "textid: 1\n"
              "text: \"\\r\\n\"\n"  // a command's reply to a remote port
              "dispatch: \"\"\n");

    sRun refused = RunDriver(sandbox, {"--channel", "5", "--param", "x", "QRY_PRESSURE"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("command: 3109 QRY_PRESSURE\nok: 0\n"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("dispatch: \"Invalid channel:5 x\"\n"), std::string::npos) << refused.output;
}
