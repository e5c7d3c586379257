// The simulators' client mode, "--send SOCKET COMMAND...": the words travel
// as one command line, the answer is printed and becomes the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/module-sim.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "tools/common/control-socket.h"

namespace {

// What one client run left behind. The output holds the printed answer or, when no simulator was
// reached, the client's own error message.
struct sSent {
    int exitCode;
    std::string output;
};

// Runs the tool once as a client and waits for it to end. The first of the words is the control
// socket's path, the rest are the command. They go as separate arguments with no shell between, so
// backslashes and blanks arrive as written.
sSent Send(const std::string& tool, const std::string& root, const std::vector<std::string>& words)
{
    cProcess::sOptions options;
    options.argv = {ToolPath(tool), "--send"};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    options.env = EnvironmentWithRoot(root);
    options.input = cProcess::eInput::Null;
    // Each call under one root uses this same file, and the tests compare its whole content, so
    // two calls must not overlap.
    options.outputFile = root + "/send.out";
    cProcess process(options);
    // The exit code and the file are complete only after the process has ended. A run that did not
    // start or end gives -1, which matches none of the expected statuses 0, 1 and 2.
    if (!process.Started() || !process.WaitExit())
        return {-1, ""};
    return {process.ExitCode(), cSandbox::ReadFile(options.outputFile)};
}

} // namespace

TEST(SimControlClient, GpibBoardAcceptsAnswersWithAValue)
{
    // Declared before the simulator, so it is destroyed after it: the simulator's folder outlives
    // the simulator.
    cTempBoardRoot root;
    cGpibSim sim(root.Path());
    ASSERT_TRUE(sim.Ready());
    const std::string& control = sim.ControlPath();

    sSent sent = Send("gpib-sim", root.Path(), {control, "line", "*IDN?\\r\\n"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, "OK\n");
    // A value after OK is still a success: the answer is printed whole and the status stays 0.
    sent = Send("gpib-sim", root.Path(), {control, "address"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, "OK 1\n");
    // \q is no known escape, so the simulator refuses the line; an ERR answer is printed like any
    // other but makes the status 1.
    sent = Send("gpib-sim", root.Path(), {control, "line", "bad\\q"});
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(sent.output, "ERR bad escape\n");
    // Asked through the test's own connection, whose answer comes without the line end that the
    // client prints.
    EXPECT_EQ(sim.Control("status"), "OK 0010");
}

TEST(SimControlClient, ModuleAcceptsOnlyAPlainOk)
{
    cTempBoardRoot root;
    cModuleSim sim(root.Path(), cModuleSim::sConfig{});
    ASSERT_TRUE(sim.Ok());
    const std::string& control = sim.ControlPath();

    // Three words after the socket; the record checked at the end shows them joined by single
    // blanks into one command line.
    sSent sent = Send("module-sim", root.Path(), {control, "value", "ID", "ACME,X1,1,V1"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, "OK\n");
    sent = Send("module-sim", root.Path(), {control, "delay", "soon"});
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(sent.output, "ERR bad delay\n");
    EXPECT_TRUE(sim.WaitRecord("CTL", "value ID ACME,X1,1,V1"));
}

// Status 2 means that no simulator was reached, apart from 1, where one answered and refused.
TEST(SimControlClient, NoSimulatorAtTheSocket)
{
    cTempBoardRoot root;
    for (const char* tool : {"gpib-sim", "module-sim"}) {
        const sSent sent = Send(tool, root.Path(), {root.Path() + "/nobody.ctl", "ping"});
        EXPECT_EQ(sent.exitCode, 2) << tool;
        // Only the start of the message is checked, with the tool's name in it; the reason that
        // follows is left open.
        EXPECT_NE(sent.output.find(std::string(tool) + ": connect: "), std::string::npos) << sent.output;
    }
}

// Each control command's numbers are whole decimal numbers, read to their
// end (before, "speed 9600abc" was taken for 9600 while "delay 5x" was
// refused), and a verb with an argument it does not take says why; the
// replies the tests and ./run's users rely on stay.
TEST(SimControlClient, ANumberIsReadWholeAndABadArgumentSaysWhy)
{
    cTempBoardRoot root;
    cModuleSim module(root.Path(), cModuleSim::sConfig{});
    ASSERT_TRUE(module.Ok());
    cGpibSim board(root.Path());
    ASSERT_TRUE(board.Ready());
    // The rows run in order on the same two simulators, so what one sets stays for the next:
    // "silent on" is followed by "silent off", and "unplug" by "plug". Pressures may have a
    // fraction or an exponent (1.5e1), while a delay of 1e3 is refused.
    const struct {
        bool gpib;
        const char* line;
        const char* answer;
    } cases[] = {
        {false, "speed 9600", "OK"},
        {false, "speed 9600abc", "ERR bad speed"},
        {false, "speed +9600", "ERR bad speed"},
        {false, "speed 0x2580", "ERR bad speed"},
        {false, "speed 57600", "OK"},
        {false, "delay 5", "OK"},
        {false, "delay 5x", "ERR bad delay"},
        {false, "delay -1", "ERR bad delay"},
        {false, "delay 1e3", "ERR bad delay"},
        {false, "delay 0", "OK"},
        {false, "cut 1x \\r", "ERR cut takes N TEXT"},
        {false, "cut 0 \\r", "ERR cut takes N TEXT"},
        {false, "pressure 12.5", "OK"},
        {false, "pressure 1.5e1", "OK"},
        {false, "pressure ramp 1 -0.5 0.25", "OK"},
        {false, "pressure 0x10", "ERR pressure takes P | ramp FROM RATE [TO] | leak FROM TO TAU"},
        {false, "pressure nan", "ERR pressure takes P | ramp FROM RATE [TO] | leak FROM TO TAU"},
        {false, "pressure +5", "ERR pressure takes P | ramp FROM RATE [TO] | leak FROM TO TAU"},
        {false, "pressure leak 5 1 9x", "ERR pressure takes P | ramp FROM RATE [TO] | leak FROM TO TAU"},
        {false, "silent maybe", "ERR silent takes on|off"},
        {false, "silent on", "OK"},
        {false, "silent off", "OK"},
        {false, "unknown loud", "ERR unknown takes silent|reply"},
        {false, "wrong-address AB", "ERR wrong-address takes C|off"},
        {false, "unplug now", "ERR unplug takes nothing"},
        {false, "unplug", "OK"},
        {false, "plug", "OK"},
        {false, "ping", "OK"},
        {false, "louder", "ERR unknown command"},
        {true, "speed 9600abc", "ERR bad speed"},
        {true, "speed 9600", "OK"},
        {true, "status-bits 1G", "ERR bad bits"},
        {true, "status-bits 0x10", "ERR bad bits"},
        {true, "status-bits 183", "OK"},
        {true, "delivered 0x", "ERR no such output"},
        {true, "delivered", "OK 0"},
        {true, "boot-catch-entry 0", "ERR bad entry number"},
        {true, "boot-catch-entry 2x", "ERR bad entry number"},
        {true, "boot-catch-entry 2", "OK"},
        {true, "boot-no-ready -1", "ERR bad record number"},
        {true, "output-ready maybe", "ERR output-ready takes on|off"},
        {true, "address 7", "ERR address takes nothing"},
        {true, "louder", "ERR unknown command"},
    };
    for (const auto& c : cases) {
        // New for each row, so a line that got no answer cannot pass with the answer of the row
        // before.
        std::string answer;
        // For the module, reaching the simulator and its answer are checked apart: "delay 5x"
        // counts as Sent although the answer is ERR bad delay.
        if (c.gpib)
            answer = board.Control(c.line);
        else
            EXPECT_EQ(SendControlLine(module.ControlPath(), c.line, answer), eControlReach::Sent) << c.line;
        // The message names the simulator because some lines, such as "louder", are sent to both.
        EXPECT_EQ(answer, c.answer) << (c.gpib ? "gpib-sim: " : "module-sim: ") << c.line;
    }
}
