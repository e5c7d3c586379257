// The zero of the measurement screen in the hosted program with simulated
// modules, driven by console keys and read through the window probe: the
// keypad of an absolute zero with its window, a value outside it refused, the
// information box while the readings settle, the result box, the zero log,
// a zero the sensor refuses once the pressure has moved, and the menu back
// on the measurement screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

constexpr const char* kZeroIcons = "88/";

class E2eZero : public ProbedInstrument {
protected:
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    // Two passes of the main loop, so keys sent before have been taken.
    bool WaitLoopPasses()
    {
        return Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0 && Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0;
    }
    // A window of the dialog level showing the text.
    bool WaitForText(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && std::find(w.texts.begin(), w.texts.end(), text) != w.texts.end();
        });
    }
    // The keypad's range line: "↓" + the lowest value, the highest + "↑".
    bool RangeLine(std::string& lowest, std::string& highest)
    {
        sProbedWindow line;
        if (!WaitForWindow(
                [](const sProbedWindow& w) {
                    return w.level == 3 && w.texts.size() == 2 && w.texts[0].rfind("\xE2\x86\x93", 0) == 0;
                },
                &line))
            return false;
        lowest = line.texts[0].substr(3);
        highest = line.texts[1].substr(0, line.texts[1].size() - 3);
        return true;
    }
    // A's zero button (the first frame's), its picture the zero sign.
    bool ZeroButtonEnabled(const std::string& enabled, sProbedWindow* button = nullptr)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) {
                return w.level == 2 && w.icons.rfind(kZeroIcons, 0) == 0 && w.enabled == enabled;
            },
            button);
    }
    bool TapZero()
    {
        sProbedWindow button;
        return ZeroButtonEnabled("1", &button) &&
               Tap(button.at.x + button.at.width / 2, button.at.y + button.at.height / 2);
    }
};

} // namespace

TEST_F(E2eZero, AnAbsoluteZeroTypedOnTheKeypadSettlesAndIsLogged)
{
    StartProgram();
    ASSERT_EQ(TcpReply("CALDISABLE OFF\r\nCALDISABLE?\r\n"), " NO\r\n");
    // A's frame shows its zero button.
    ASSERT_NE(Exec("--channel 0 --param ZERO CMD_CALDISP").find("ok=1"), std::string::npos);
    ASSERT_TRUE(ZeroButtonEnabled("1"));

    // The keypad of the absolute module: its window in the display unit.
    ASSERT_TRUE(TapZero());
    ASSERT_TRUE(WaitForText("New Value"));
    std::string lowest;
    std::string highest;
    ASSERT_TRUE(RangeLine(lowest, highest));
    ASSERT_LT(std::stod(lowest), std::stod(highest));

    // Far outside: the keypad stays, no box.
    ASSERT_TRUE(Key("99999\n"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForText("New Value"));
    EXPECT_EQ(Exec("QRY_CURRENT_INPUT").find("text=\"17"), std::string::npos);

    // The middle of the window (its ends are shown rounded): the zero runs
    // once the readings have settled (seven come in a quarter second, the
    // box that waits for them is seen by the unit tests) and its result is
    // shown.
    char middle[16];
    std::snprintf(middle, sizeof middle, "%.2f", (std::stod(lowest) + std::stod(highest)) / 2);
    const std::string value = middle;
    ASSERT_NE(value[0], '-') << value;
    ASSERT_TRUE(Key("x" + value + "\n"));
    EXPECT_TRUE(WaitForText("Zero complete\nChannel A"));
    EXPECT_TRUE(ZeroButtonEnabled("1"));
    // The zero log's line, as a host reads it: A's and C's serial numbers,
    // C's zero offset and unit, the value typed.
    const std::string line = TcpReply("ZEROLOG? 0\r\n");
    EXPECT_NE(line.find(",ZOFFS,"), std::string::npos) << line;
    EXPECT_NE(line.find(",VAC," + value + ","), std::string::npos) << line;

    // The box's OK: the menu back on the measurement screen.
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitUntil([&] { return Exec("QRY_CURRENT_INPUT").find("text=\"17") == std::string::npos; }));
    EXPECT_NE(Exec("QRY_CURRENT_APP").find("text=\"0\\r\\n\""), std::string::npos);

    // Armed just below the window's top, then the pressure falls by half a
    // percent of the span (A: 0 to 100 bar) before the seventh reading: the
    // sensor refuses the zero, the log keeps its one line. The module
    // answers later, so the seven readings outlast the fall.
    ASSERT_TRUE(Module(MODULE_A).Control("delay 100"));
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 20"));
    const auto barOnA = [&] {
        const std::string reply = Exec("--channel 0 QRY_PRESSURE");
        const size_t at = reply.find("text=\"");
        return at == std::string::npos ? -1.0 : std::atof(reply.c_str() + at + 6);
    };
    ASSERT_TRUE(WaitUntil([&] { return std::abs(barOnA() - 20.0) < 0.01; })) << barOnA();
    ASSERT_TRUE(TapZero());
    ASSERT_TRUE(WaitForText("New Value"));
    ASSERT_TRUE(RangeLine(lowest, highest));
    std::snprintf(middle, sizeof middle, "%.1f", std::stod(highest) - 0.2);
    ASSERT_TRUE(Key(std::string(middle) + "\n"));
    ASSERT_TRUE(WaitForText("Zeroing sensor\nChannel A"));
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 19.5"));
    EXPECT_TRUE(WaitForText("Unable to zero\nChannel A"));
    EXPECT_TRUE(ZeroButtonEnabled("1"));
    EXPECT_EQ(TcpReply("ZEROLOG? 0\r\n"), line);
    EXPECT_EQ(TcpReply("ZEROLOG? 1\r\n"), " NO DATA AT THIS INDEX\r\n");
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitUntil([&] { return Exec("QRY_CURRENT_INPUT").find("text=\"17") == std::string::npos; }));
    EXPECT_NE(Exec("QRY_CURRENT_APP").find("text=\"0\\r\\n\""), std::string::npos);
}
