// The leak-test screen of the hosted program with simulated modules: values
// typed on its keypad at the console, a test started with a touch and run
// to its result, a host's start shown on the screen, read back through the
// window probe and over TCP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/module-sim.h"
#include "support/probed-program.h"
#include "support/wait.h"

namespace {

// The numeric entry field of the side column.
constexpr int kLeakFieldX = 547;
constexpr int kLeakFieldY = 54;

bool HasText(const sProbedWindow& w, int slot, const std::string& text)
{
    return static_cast<int>(w.texts.size()) > slot && w.texts[slot].find(text) != std::string::npos;
}

class E2eLeakTestScreen : public ProbedProgram {
protected:
    // Channel A (addressed family) and B (keyword family), before the
    // program starts so that its start-up finds them.
    void StartWithModules()
    {
        const struct {
            const char* device;
            const char* family;
        } places[] = {{"/dev/ttyUSB1", "addressed"}, {"/dev/ttyUSB0", "keyword"}};
        for (const auto& place : places) {
            cModuleSim::sConfig config;
            config.device = place.device;
            config.family = place.family;
            m_modules.push_back(std::make_unique<cModuleSim>(m_sandbox.Root(), config));
            ASSERT_TRUE(m_modules.back()->Ok()) << place.device;
        }
        StartProgram();
    }
    void TearDown() override
    {
        ProbedProgram::TearDown();
        m_modules.clear();
    }

    // The leak-test row whose label starts with the text, as the probe
    // shows it now.
    sProbedWindow Row(const std::string& label)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.className == "cGIconButton" && !w.texts.empty() &&
                w.texts[0].compare(0, label.size(), label) == 0)
                return w;
        return {};
    }
    bool WaitForRow(const std::string& label, const std::function<bool(const sProbedWindow&)>& wanted)
    {
        return WaitUntil([&] {
            const sProbedWindow row = Row(label);
            return !row.className.empty() && wanted(row);
        });
    }
    bool TapRow(const std::string& label)
    {
        const sProbedWindow row = Row(label);
        return !row.className.empty() && Tap(row.at.x + row.at.width / 2, row.at.y + row.at.height / 2);
    }
    // The text after "text=" of an internal command's answer.
    std::string ExecText(const std::string& arguments)
    {
        const std::string answer = Exec(arguments);
        const size_t at = answer.find("text=\"");
        return at == std::string::npos ? "" : answer.substr(at + 6, answer.find("\\r\\n", at) - at - 6);
    }
    // The value cell of the result table's row with the label.
    std::string ResultCell(const std::string& label)
    {
        const std::vector<sProbedWindow> windows = Probe();
        for (const sProbedWindow& cell : windows)
            if (cell.level == 2 && cell.className == "cGTextWindow" && HasText(cell, 0, label) &&
                cell.texts[0] == label)
                for (const sProbedWindow& value : windows)
                    if (value.level == 2 && value.className == "cGTextWindow" && value.at.y == cell.at.y &&
                        value.at.x > cell.at.x && !value.texts.empty())
                        return value.texts[0];
        return "(none)";
    }
    bool Typed(const std::string& keys) { return m_program->Write(keys); }
    bool WaitForDialog(const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 3 && w.depth == 0 && w.className == className; });
    }

    std::vector<std::unique_ptr<cModuleSim>> m_modules;
};

} // namespace

// Dwell and pass rate typed in the display unit and refused beyond their
// limits; a touch on Start runs the test to its result; a stop before the
// end leaves no result.
TEST_F(E2eLeakTestScreen, TypedSettingsAndATestToItsResult)
{
    StartWithModules();
    EXPECT_NE(Exec("CMD_APP_LEAKTEST").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForRow("Channel:A", [](const sProbedWindow& w) { return w.enabled == "1"; }));
    EXPECT_TRUE(WaitForRow("Start", [](const sProbedWindow&) { return true; }));

    // 4000 s is refused: the setting stays; 2 s is taken.
    ASSERT_NE(Exec("--index 4 CMD_APP_LEAKTEST_NUMERIC").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForDialog("cInputNumeric"));
    const std::string dwell = ExecText("QRY_LEAK_DWELL");
    ASSERT_TRUE(Typed("4000\n"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.at.x == kLeakFieldX && w.at.y == kLeakFieldY && HasText(w, 0, "4000");
    }));
    EXPECT_EQ(ExecText("QRY_LEAK_DWELL"), dwell);
    // 0 s is taken: the rows up, the menu back on the leak-test item.
    ASSERT_TRUE(Typed("x0\n"));
    EXPECT_TRUE(WaitForRow("Time", [](const sProbedWindow& w) { return HasText(w, 1, "0.0 Sec") && w.state == "up"; }));
    EXPECT_TRUE(WaitForDialog("cInputMenu"));
    EXPECT_NE(Exec("QRY_INPUT_MENU").find("number=6"), std::string::npos);
    ASSERT_NE(Exec("--index 4 CMD_APP_LEAKTEST_NUMERIC").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForDialog("cInputNumeric"));
    ASSERT_TRUE(Typed("2\n"));
    EXPECT_TRUE(WaitForRow("Time", [](const sProbedWindow& w) { return HasText(w, 1, "2.0 Sec"); }));

    // One psi, stored in bar.
    ASSERT_NE(Exec("--index 5 CMD_APP_LEAKTEST_NUMERIC").find("ok=1"), std::string::npos);
    ASSERT_TRUE(Typed("1\n"));
    EXPECT_TRUE(WaitUntil([&] { return std::abs(std::atof(ExecText("--format 11 QRY_LEAK_PASS_RATE").c_str()) - 0.068948) < 1e-6; }))
        << ExecText("--format 11 QRY_LEAK_PASS_RATE");
    EXPECT_TRUE(WaitForRow("Delta", [](const sProbedWindow& w) { return HasText(w, 1, "psi"); }));

    // A steady module passes: the final and delta cells fill. The tap is
    // done once the program has handled it (the test runs), and the test's
    // end is read from the program: a loaded machine may keep the probe
    // from the screen for the whole dwell.
    ASSERT_TRUE(TapRow("Start"));
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("LEAK_STATE?\r\n") == " COMPLETE\r\n"; }));
    EXPECT_EQ(TcpReply("LEAK_PASS?\r\n"), " YES\r\n");
    EXPECT_TRUE(WaitUntil([&] { return ResultCell("Final").find_first_of("0123456789") != std::string::npos; }))
        << ResultCell("Final");
    EXPECT_NE(ResultCell("Delta").find_first_of("0123456789"), std::string::npos);
    EXPECT_TRUE(WaitForRow("Start", [](const sProbedWindow&) { return true; }));
    EXPECT_TRUE(WaitForRow("Time", [](const sProbedWindow& w) { return w.enabled == "1"; }));
    EXPECT_TRUE(WaitForRow("Status", [](const sProbedWindow& w) { return HasText(w, 1, "Time: 0"); }));

    // With a pass rate of 0 even a steady module fails.
    ASSERT_TRUE(m_host.Send("LEAK_PASS_RATE 0\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return std::atof(ExecText("--format 11 QRY_LEAK_PASS_RATE").c_str()) == 0.0; }));
    ASSERT_TRUE(TapRow("Start"));
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("LEAK_STATE?\r\n") == " COMPLETE\r\n"; }));
    EXPECT_EQ(TcpReply("LEAK_PASS?\r\n"), " NO\r\n");
    EXPECT_TRUE(WaitForRow("Start", [](const sProbedWindow&) { return true; }));

    // Running (a dwell of an hour, from the host): the settings locked while
    // the status counts down; a stop completes it at once, with no result.
    ASSERT_TRUE(m_host.Send("LEAK_DWELL 3600\r\n"));
    EXPECT_TRUE(WaitForRow("Time", [](const sProbedWindow& w) { return HasText(w, 1, "3600.0 Sec"); }));
    ASSERT_TRUE(TapRow("Start"));
    EXPECT_TRUE(WaitForRow("Stop", [](const sProbedWindow&) { return true; }));
    EXPECT_EQ(Row("Time").enabled, "0");
    EXPECT_TRUE(WaitForRow("Status", [](const sProbedWindow& w) { return HasText(w, 1, "Time: 3"); }));
    EXPECT_EQ(TcpReply("LEAK_STATE?\r\n"), " RUNNING\r\n");
    ASSERT_TRUE(TapRow("Stop"));
    EXPECT_TRUE(WaitForRow("Start", [](const sProbedWindow&) { return true; }));
    EXPECT_EQ(TcpReply("LEAK_STATE?\r\n"), " COMPLETE\r\n");
    EXPECT_EQ(TcpReply("LEAK_PASS?\r\n"), " NO\r\n");
}

// A host's start on its port's channel shows the screen with the test
// running; on a channel without a module it is refused with an error and
// the screen stays.
TEST_F(E2eLeakTestScreen, AHostsStartShowsOnTheScreen)
{
    StartWithModules();
    EXPECT_EQ(ExecText("QRY_CURRENT_APP"), "0");
    // The host's channel is C, whose module is then pulled out.
    cModuleSim::sConfig config;
    config.device = "/dev/ttyUSB2";
    config.family = "addressed";
    m_modules.push_back(std::make_unique<cModuleSim>(m_sandbox.Root(), config));
    ASSERT_TRUE(m_modules.back()->Ok());
    ASSERT_TRUE(WaitUntil([&] { return TcpErrorAfter("CHAN C\r\n") == " NO ERROR OCCURRED\r\n"; },
                          std::chrono::seconds(30)));
    ASSERT_TRUE(m_modules.back()->Control("unplug"));
    ASSERT_TRUE(WaitUntil([&] { return ExecText("--channel 2 QRY_PRESENT").find("NO") != std::string::npos; },
                          std::chrono::seconds(30)))
        << ExecText("--channel 2 QRY_PRESENT");
    // The pulled module's own errors are read away first.
    const auto errors = [&] {
        std::vector<std::string> read;
        for (std::string e = TcpReply("ERRORNO?\r\n"); e != " NO ERROR OCCURRED\r\n" && read.size() < 20;
             e = TcpReply("ERRORNO?\r\n"))
            read.push_back(e);
        return read;
    };
    errors();
    ASSERT_TRUE(m_host.Send("LEAK_START\r\n"));
    EXPECT_EQ(errors(), std::vector<std::string>{" LEAK TEST: INVALID CHANNEL\r\n"});
    EXPECT_EQ(ExecText("QRY_CURRENT_APP"), "0");
    EXPECT_EQ(TcpErrorAfter("CHAN B\r\n"), " NO ERROR OCCURRED\r\n");
    ASSERT_TRUE(m_host.Send("LEAK_DWELL 60\r\nLEAK_START\r\n"));
    EXPECT_TRUE(WaitForRow("Stop", [](const sProbedWindow&) { return true; }));
    EXPECT_EQ(ExecText("QRY_CURRENT_APP"), "6");
    EXPECT_TRUE(WaitForRow("Channel:B", [](const sProbedWindow&) { return true; }));
    EXPECT_EQ(TcpReply("LEAK_STATE?\r\n"), " RUNNING\r\n");
    EXPECT_NE(TcpReply("LEAK_CHAN?\r\n").find('B'), std::string::npos);
}
