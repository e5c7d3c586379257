// The simulators' client mode, "--send SOCKET COMMAND...": the words travel
// as one command line, the answer is printed and becomes the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/module-sim.h"
#include "support/pty.h"
#include "support/sandbox.h"

namespace {

struct sSent {
    int exitCode;
    std::string output;
};

sSent Send(const std::string& tool, const std::string& root, const std::vector<std::string>& words)
{
    cProcess::sOptions options;
    options.argv = {ToolPath(tool), "--send"};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    options.env = EnvironmentWithRoot(root);
    options.input = cProcess::eInput::Null;
    options.outputFile = root + "/send.out";
    cProcess process(options);
    if (!process.Started() || !process.WaitExit())
        return {-1, ""};
    return {process.ExitCode(), cSandbox::ReadFile(options.outputFile)};
}

} // namespace

TEST(SimControlClient, GpibBoardAcceptsAnswersWithAValue)
{
    cTempBoardRoot root;
    cGpibSim sim(root.Path());
    ASSERT_TRUE(sim.Ready());
    const std::string& control = sim.ControlPath();

    sSent sent = Send("gpib-sim", root.Path(), {control, "line", "*IDN?\\r\\n"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, "OK\n");
    sent = Send("gpib-sim", root.Path(), {control, "address"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, "OK 1\n");
    sent = Send("gpib-sim", root.Path(), {control, "line", "bad\\q"});
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(sent.output, "ERR bad escape\n");
    EXPECT_EQ(sim.Control("status"), "OK 0010");
}

TEST(SimControlClient, ModuleAcceptsOnlyAPlainOk)
{
    cTempBoardRoot root;
    cModuleSim sim(root.Path(), cModuleSim::sConfig{});
    ASSERT_TRUE(sim.Ok());
    const std::string& control = sim.ControlPath();

    sSent sent = Send("module-sim", root.Path(), {control, "value", "ID", "ACME,X1,1,V1"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, "OK\n");
    sent = Send("module-sim", root.Path(), {control, "delay", "soon"});
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(sent.output, "ERR bad delay\n");
    EXPECT_TRUE(sim.WaitRecord("CTL", "value ID ACME,X1,1,V1"));
}

TEST(SimControlClient, NoSimulatorAtTheSocket)
{
    cTempBoardRoot root;
    for (const char* tool : {"gpib-sim", "module-sim"}) {
        const sSent sent = Send(tool, root.Path(), {root.Path() + "/nobody.ctl", "ping"});
        EXPECT_EQ(sent.exitCode, 2) << tool;
        EXPECT_NE(sent.output.find(std::string(tool) + ": connect: "), std::string::npos) << sent.output;
    }
}
