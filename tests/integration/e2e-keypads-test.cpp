// The keypads and the prompt in the hosted program, opened by the
// command-bus driver's test-only opener screen (it records the commands
// they run for it): driven by console keys, by touches on the panel and on
// the remote-view feed, read back through the window probe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/probed-program.h"
#include "support/touch-panel.h"
#include "support/wait.h"
#include "tools/touch-inject/paced-touch.h"

namespace {

// The opener's commands: a screen's result command, a unit-converting one,
// the keyboard's pair and the prompt's pair.
constexpr const char* kResult = "247";
constexpr const char* kConvertingResult = "290";

// Places of the windows as the probe shows them.
constexpr int kFieldX = 547;   // the numeric entry field
constexpr int kFieldY = 54;
constexpr int kLineX = 0;      // the keyboard's entry line
constexpr int kLineY = 58;

class E2eKeypads : public ProbedProgram {
protected:
    // The first window of the level whose id (console key) is given.
    sProbedWindow Key(int level, int id)
    {
        for (const sProbedWindow& window : Probe())
            if (window.level == level && window.id == id && window.state != "-")
                return window;
        return {};
    }
    // The window at the place shows the text, waited for.
    bool WaitForText(int level, int x, int y, const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == level && w.at.x == x && w.at.y == y && !w.texts.empty() && w.texts[0] == text;
        });
    }
    std::string TextAt(int level, int x, int y)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == level && w.at.x == x && w.at.y == y && !w.texts.empty())
                return w.texts[0];
        return "(none)";
    }
    bool WaitForScreen(int level, const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == level && w.depth == 0 && w.className == className; });
    }
    // The opener's recorded commands, gathered until they are the ones
    // expected or the deadline passes.
    bool WaitForResults(const std::vector<std::string>& expected)
    {
        std::vector<std::string> results;
        const bool came = WaitUntil([&] {
            std::istringstream lines(Opener("results"));
            for (std::string line; std::getline(lines, line);)
                results.push_back(line);
            return results.size() >= expected.size();
        });
        EXPECT_EQ(results, expected);
        return came && results == expected;
    }
    // The centre of a key the probe shows at the level.
    std::pair<int, int> Centre(int level, int id)
    {
        const sProbedWindow key = Key(level, id);
        return {key.at.x + key.at.width / 2, key.at.y + key.at.height / 2};
    }
    // touch-inject at screen pixels on the panel's FIFO, run to its end.
    bool Panel(const std::vector<std::string>& steps)
    {
        std::vector<std::string> argv = {ToolPath("touch-inject"), "--screen", m_sandbox.Path("/dev/input/event0")};
        argv.insert(argv.end(), steps.begin(), steps.end());
        const sFinishedRun run = RunToEnd(m_sandbox.Launch(argv), m_sandbox.Root() + "/inject.out");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.exitCode == 0;
    }
    std::vector<std::string> TapOn(std::pair<int, int> at)
    {
        return {"tap", std::to_string(at.first), std::to_string(at.second)};
    }
    bool Console(const std::string& keys) { return m_program->Write(keys); }
};

std::string Result(const char* id, int channel, int index, const char* units, const std::string& param)
{
    return std::string(id) + " 1 " + std::to_string(channel) + " " + std::to_string(index) + " " + units + " \"" +
           param + "\"";
}

} // namespace

// Console digits, '/', '.', line feed, DEL and 'x' press the keys of the
// dialog on show; the result command gets the opener's message with units
// 88 to 91 and the text with '.'. The labels stay English in German, whose
// decimal key shows its comma.
TEST_F(E2eKeypads, ConsoleKeysDriveTheNumericDialog)
{
    StartProgram();
    ASSERT_EQ(Opener("numeric ok=247 type=6 index=9 title=158"), "");
    ASSERT_TRUE(WaitForScreen(3, "cInputNumeric"));
    ASSERT_TRUE(Console("10.0.0.1"));
    EXPECT_TRUE(WaitForText(3, kFieldX, kFieldY, "10.0.0.1"));
    ASSERT_TRUE(Console("\n"));
    EXPECT_TRUE(WaitForResults({Result(kResult, 0, 9, "88>91", "10.0.0.1")}));
    EXPECT_TRUE(WaitForText(3, kFieldX, kFieldY, ""));

    ASSERT_EQ(Opener("numeric ok=247 type=0"), "");
    const struct {
        const char* keys;
        const char* shown;
    } steps[] = {{"12/", "-12"}, {"\x7f", "-1"}, {".5", "-1.5"}, {"/", "+1.5"}, {"x", ""}};
    for (const auto& s : steps) {
        ASSERT_TRUE(Console(s.keys));
        EXPECT_TRUE(WaitForText(3, kFieldX, kFieldY, s.shown)) << s.keys;
    }

    ASSERT_TRUE(m_host.Send("LANGUAGE GERMAN\r\n"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.id == '.' && !w.texts.empty() && w.texts[0] == ",";
    }));
    EXPECT_EQ(Key(3, '/').texts, std::vector<std::string>{"+/-"});
    EXPECT_EQ(Key(3, '7').texts, std::vector<std::string>{"7"});
    ASSERT_TRUE(Console("2.5\n"));
    EXPECT_TRUE(WaitForResults({Result(kResult, 0, 0, "88>91", "2.5")}));
}

// Taps at the program's pace each type their key. An accepted OK without
// repeat-entry acts on its press and arms the panel's press lockout: a
// finger sliding on within 0.5 s presses nothing, and its release is not
// reported and ends the lockout; the next tap types. A refused value
// stays; a unit-converting result command gets it in bar.
TEST_F(E2eKeypads, TouchesOnTheKeypadAndTheLockoutAfterOk)
{
    StartProgram();
    ASSERT_EQ(Opener("numeric ok=247 type=5"), "");
    ASSERT_TRUE(WaitForScreen(3, "cInputNumeric"));
    const auto four = Centre(3, '4'), two = Centre(3, '2'), five = Centre(3, '5'), ok = Centre(3, '\n');
    std::vector<std::string> taps = TapOn(four);
    const std::vector<std::string> tapTwo = TapOn(two);
    taps.insert(taps.end(), tapTwo.begin(), tapTwo.end());
    ASSERT_TRUE(Panel(taps));
    EXPECT_TRUE(WaitForText(3, kFieldX, kFieldY, "42"));

    // The program's pace tells whether it read the move inside the lockout,
    // which a machine busy enough may delay past it.
    const std::string fifoPath = m_sandbox.Path("/dev/input/event0");
    cTouchFifo fifo(fifoPath);
    const cPacedTouch pace(fifoPath, [&fifo](const std::vector<input_event>& packet) { return fifo.Write(packet); });
    const auto deadline = std::chrono::steady_clock::now() + kDefaultDeadline;
    const sRawPoint rawOk = RawOfScreenPoint(ok.first, ok.second), rawFive = RawOfScreenPoint(five.first, five.second);
    ASSERT_TRUE(pace.Press(TouchPackets::Press(rawOk.absX, rawOk.absY), deadline)) << pace.Why();
    EXPECT_TRUE(WaitForResults({Result(kResult, 0, 0, "88>91", "42")}));
    EXPECT_EQ(TextAt(3, kFieldX, kFieldY), "");
    sTouchPace afterOk, afterMove, afterRelease;
    ASSERT_TRUE(pace.Read(afterOk));
    EXPECT_TRUE(afterOk.lockout) << FormatTouchPace(afterOk);
    ASSERT_TRUE(fifo.Write(TouchPackets::Move(rawFive.absX, rawFive.absY)));
    ASSERT_TRUE(pace.WaitPackets(afterOk.packets + 1, deadline)) << pace.Why();
    ASSERT_TRUE(pace.Read(afterMove));
    ASSERT_TRUE(pace.Release(deadline)) << pace.Why();
    ASSERT_TRUE(pace.Read(afterRelease));
    EXPECT_FALSE(afterRelease.lockout);
    if (afterMove.lockout) {
        EXPECT_EQ(TextAt(3, kFieldX, kFieldY), "");
        ASSERT_TRUE(Panel(TapOn(five)));
    } else {
        // Read after the lockout: a press, and no sooner.
        EXPECT_GE(afterMove.nextPress, afterOk.nextPress);
    }
    EXPECT_TRUE(WaitForText(3, kFieldX, kFieldY, "5"));
    const std::string typed = "5";

    // Refused, the value stays and the key sounds the alarm.
    ASSERT_EQ(Opener("answer 0"), "");
    ASSERT_EQ(Opener("beeper on"), "");
    ASSERT_TRUE(Console("\n"));
    EXPECT_TRUE(WaitForResults({Result(kResult, 0, 0, "88>91", typed)}));
    EXPECT_EQ(TextAt(3, kFieldX, kFieldY), typed);
    EXPECT_EQ(Opener("beeps"), "a");
    ASSERT_TRUE(Console("0"));
    EXPECT_TRUE(WaitForText(3, kFieldX, kFieldY, "0"));
    EXPECT_EQ(Opener("beeps"), "c");
    ASSERT_EQ(Opener("answer 1"), "");

    // The channel shows psi: the command converts 1.5 psi to bar.
    ASSERT_TRUE(m_host.Send("UNITS PSI\r\n"));
    EXPECT_EQ(TcpReply("UNITS?\r\n"), " PSI\r\n");
    ASSERT_EQ(Opener("numeric ok=290 type=2 channel=0"), "");
    ASSERT_TRUE(Console("1.5\n"));
    std::vector<std::string> converted;
    ASSERT_TRUE(WaitUntil([&] {
        std::istringstream lines(Opener("results"));
        for (std::string line; std::getline(lines, line);)
            converted.push_back(line);
        return !converted.empty();
    }));
    const std::string prefix = std::string(kConvertingResult) + " 1 0 0 88>91 \"";
    ASSERT_EQ(converted[0].compare(0, prefix.size(), prefix), 0) << converted[0];
    EXPECT_NEAR(atof(converted[0].c_str() + prefix.size()), 1.5 * 0.0689475729, 1e-7) << converted[0];
}

// The keyboard holds both focus levels: a touch in the application area
// reaches no screen, a touch on a key types once, and so does a console
// key; a console OK runs its command once.
TEST_F(E2eKeypads, TheKeyboardOverTheWholeScreen)
{
    StartProgram();
    // A pending error: the measurement screen's indicator would open the
    // troubleshoot screen at a touch.
    ASSERT_TRUE(m_host.Send("NOSUCHKEYWORD\r\n"));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && w.at.x == 432 && w.at.y == 4 && w.enabled == "1";
    }));
    ASSERT_EQ(Opener("alpha type=1 title=513 icon=92 ok=347 cancel=348 max=32 ext=.dat"), "");
    ASSERT_TRUE(WaitForScreen(2, "cInputAlpha"));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, ".dat"));

    ASSERT_TRUE(Tap(450, 20));
    for (int key : {'L', 'O', 'G', '1'}) {
        const auto at = Centre(2, key);
        ASSERT_TRUE(Tap(at.first, at.second));
    }
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1.dat"));
    EXPECT_TRUE(WaitForScreen(2, "cInputAlpha"));

    // A console key is pressed and released once, though the keyboard
    // holds both levels: one character, Back takes one; M reaches the side
    // column's hidden menu button first and types nothing.
    ASSERT_TRUE(Console("A"));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1A.dat"));
    ASSERT_TRUE(Console("B"));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1AB.dat"));
    ASSERT_TRUE(Console("\x7f"));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1A.dat"));
    ASSERT_TRUE(Console("\x7f"));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1.dat"));
    ASSERT_TRUE(Console("M"));
    const auto x = Centre(2, 'X');
    ASSERT_TRUE(Tap(x.first, x.second));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1X.dat"));
    const auto back = Centre(2, 127);
    ASSERT_TRUE(Tap(back.first, back.second));
    EXPECT_TRUE(WaitForText(2, kLineX, kLineY, "LOG1.dat"));

    // OK hands the name over once; the opener then leaves the keyboard.
    const auto ok = Centre(2, '\n');
    ASSERT_TRUE(Tap(ok.first, ok.second));
    EXPECT_TRUE(WaitForResults({Result("347", 0, 0, "93>93", "LOG1.dat")}));
    EXPECT_TRUE(WaitForScreen(2, "cAppMeasure"));
    EXPECT_TRUE(WaitForScreen(3, "cInputMenu"));

    // OK from the console, an opener that keeps the keyboard for the next
    // name: its command runs once (the two levels' calls of one key come
    // in the same pass, so a second call would be there with the first).
    ASSERT_EQ(Opener("alpha type=1 title=513 icon=92 ok=347 cancel=348 max=32 ext=.dat keep=1"), "");
    ASSERT_TRUE(WaitForScreen(2, "cInputAlpha"));
    ASSERT_TRUE(Console("Z\n"));
    EXPECT_TRUE(WaitForResults({Result("347", 0, 0, "93>93", "Z.dat")}));
    EXPECT_TRUE(WaitForScreen(2, "cInputAlpha"));
}

// The prompt: no cancel key for a command id of 0; its keys run the
// opener's commands with channel 0 and index 0.
TEST_F(E2eKeypads, ThePromptsKeys)
{
    StartProgram();
    ASSERT_EQ(Opener("nag ok=327 cancel=0 text=867 channel=2 index=5"), "");
    ASSERT_TRUE(WaitForScreen(3, "cInputNag"));
    EXPECT_EQ(TextAt(3, 539, 54), "Reset operating time?");
    EXPECT_EQ(Key(3, 'x').className, "");
    ASSERT_TRUE(Console("\n"));
    EXPECT_TRUE(WaitForResults({Result("327", 0, 0, "93>93", "")}));

    ASSERT_EQ(Opener("nag ok=327 cancel=328 text=867 channel=2 index=5"), "");
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'x'; }));
    ASSERT_TRUE(Console("x"));
    EXPECT_TRUE(WaitForResults({Result("328", 0, 0, "93>93", "")}));
}
