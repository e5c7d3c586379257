// The service family of the instrument as a person at it meets it: the
// leak test run to its result, the calibration page's calibration-data and
// head-pressure screens, the service page's options, the Software screen
// reached from the stick's icon, all by touches at points of the screens'
// layout and confirmed over TCP; and the tunnel panel and the installer's
// screen, which only a host opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/install-blocks.h"
#include "support/touch-instrument.h"
#include "support/wait.h"
#include "utility/installer-setting.h"

namespace {

const cTouchWalkClaims kWalkServiceCalibration("E2eWalkService.LeakTestCalibrationDataAndHeadPressure",
                                               {"cAppCalData", "cAppHeadPressure", "cInputHeadPressChannel"});
const cTouchWalkClaims kWalkServiceOptions("E2eWalkService.OptionsAndTheSoftwareScreen",
                                           {"cAppOptions", "cInputOption", "cAppUpgrade", "cInputFile"});
const cTouchWalkClaims kWalkServiceRemote("E2eWalkService.TunnelPanelAndInstallScreenFromAHost",
                                          {"cAppTunnel", "install-progress"}, eReachedBy::Remote);

// The service page's Options cell.
constexpr sMenuCell kWalkServiceOptionsCell = {3, 0, 1, 20, "cAppOptions"};

// A point at per cent of the 800 x 480 screen.
constexpr sScreenPoint WalkServiceAt(double xPercent, double yPercent)
{
    return {static_cast<int>(xPercent * 8), static_cast<int>(yPercent * 4.8)};
}
// The middle of a row of a screen's list (1 % in, 9.7 % down, 65.4 % wide,
// rows of 9 %), and of a row of a choice dialog's list (67.4 % in, 28.5 %
// wide, from the same top).
constexpr sScreenPoint WalkServiceScreenRow(int row) { return WalkServiceAt(1 + 65.4 / 2, 9.7 + 9 * (row + 0.5)); }
constexpr sScreenPoint WalkServiceDialogRow(int row) { return WalkServiceAt(67.4 + 28.5 / 2, 9.7 + 9 * (row + 0.5)); }
// The stick's icon of the title bar (6.5 % by 7.5 % at 34.45 %, 0.85 %);
// the information box's cancel key (10.725 % by 7 % at 88.175 %, 92.9 %).
constexpr sScreenPoint kWalkServiceStickIcon = WalkServiceAt(34.45 + 3.25, 0.85 + 3.75);
constexpr sScreenPoint kWalkServiceBoxCancel = WalkServiceAt(88.175 + 10.725 / 2, 92.9 + 3.5);

// Rows of the screens.
constexpr int kWalkServiceLeakTimeRow = 4;
constexpr int kWalkServiceLeakDeltaRow = 5;
constexpr int kWalkServiceLeakStartRow = 9;
constexpr int kWalkServiceCalIntervalRow = 6;
constexpr int kWalkServiceHeadChannelRow = 1;
constexpr int kWalkServiceHeadHeightRow = 3;
constexpr int kWalkServiceHeadUnitsRow = 9;
constexpr int kWalkServiceHighResolutionRow = 1;

class E2eWalkService : public TouchInstrument {
protected:
    // A row that opens its screen's keypad, the value typed and taken: the
    // menu comes back in the keypad's place.
    bool EnterOnKeypad(int row, const std::string& digits)
    {
        return Touch(WalkServiceScreenRow(row)) && WaitWindow("cInputNumeric") && TypeOnKeypad(digits + "\n") &&
               WaitGone("cInputNumeric") && WaitWindow("cInputMenu");
    }
    // The number of a TCP reply, as the host reads it.
    double TcpNumber(const std::string& query) { return std::atof(TcpReply(query).c_str()); }
    // The installer's screen on the display: the whole screen in the popup
    // fill (0x1e1a3b, 6-bit channels stored blue first), the status text
    // drawn in its band (80 % by 14 % at 10 %, 19 %).
    bool InstallScreenShown()
    {
        const std::string screen = cSandbox::ReadFile(m_sandbox.Path("/dev/fb0"));
        const std::string fill = {0x3b, 0x1a, 0x1e};
        const auto filled = [&](int x, int y) { return screen.compare((y * 800 + x) * 4, 3, fill) == 0; };
        if (screen.size() != 800 * 480 * 4 || !filled(0, 0) || !filled(799, 0) || !filled(0, 479) || !filled(799, 479))
            return false;
        const sScreenPoint from = WalkServiceAt(10, 19);
        const sScreenPoint to = WalkServiceAt(90, 33);
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x)
                if (!filled(x, y))
                    return true;
        return false;
    }
    bool ShowsText(int level, const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == level && !w.texts.empty() && w.texts[0] == text;
        });
    }
};

} // namespace

// Leak test on channel A by its rows and keypad; the calibration page's
// calibration-data and head-pressure screens, the head-pressure channel
// chosen in its dialog; each change as a host reads it.
TEST_F(E2eWalkService, LeakTestCalibrationDataAndHeadPressure)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));

    // A dwell of 2 s and a pass rate of 1 psi, then Start: a steady module
    // passes.
    ASSERT_TRUE(OpenFromMenu(kMenuCells[6]));
    ASSERT_TRUE(EnterOnKeypad(kWalkServiceLeakTimeRow, "2"));
    ASSERT_TRUE(EnterOnKeypad(kWalkServiceLeakDeltaRow, "1"));
    EXPECT_EQ(TcpNumber("LEAK_DWELL?\r\n"), 2.0);
    EXPECT_NEAR(TcpNumber("LEAK_PASS_RATE?\r\n"), 1.0, 1e-6);
    EXPECT_EQ(TcpReply("LEAK_STATE?\r\n"), " IDLE\r\n");
    ASSERT_TRUE(Touch(WalkServiceScreenRow(kWalkServiceLeakStartRow)));
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("LEAK_STATE?\r\n") == " COMPLETE\r\n"; }));
    EXPECT_EQ(TcpReply("LEAK_PASS?\r\n"), " YES\r\n");
    // The screen has seen the end: no time left on its status row.
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && w.texts.size() == 2 && w.texts[0] == "Status" &&
               w.texts[1].find("Time: 0 ") != std::string::npos;
    }));

    // The calibration interval of channel A.
    ASSERT_TRUE(UnlockCalibrationPage());
    ASSERT_TRUE(OpenFromMenu(kCalibrationCells[0]));
    ASSERT_TRUE(EnterOnKeypad(kWalkServiceCalIntervalRow, "365"));
    EXPECT_EQ(TcpReply("CAL_INTERVAL?\r\n"), " 365\r\n");

    // Head pressure on channel B, its units metric and a height of 25 cm;
    // channel A keeps none.
    ASSERT_TRUE(OpenFromMenu(kCalibrationCells[4]));
    ASSERT_TRUE(Touch(WalkServiceScreenRow(kWalkServiceHeadChannelRow)));
    ASSERT_TRUE(WaitWindow("cInputHeadPressChannel"));
    ASSERT_TRUE(Touch(WalkServiceDialogRow(2)));
    ASSERT_TRUE(WaitGone("cInputHeadPressChannel"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    ASSERT_EQ(TcpErrorAfter("CHAN B\r\n"), " NO ERROR OCCURRED\r\n");
    EXPECT_EQ(TcpReply("HEADUNITS?\r\n"), " IMPERIAL\r\n");
    ASSERT_TRUE(Touch(WalkServiceScreenRow(kWalkServiceHeadUnitsRow)));
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("HEADUNITS?\r\n") == " METRIC\r\n"; }));
    ASSERT_TRUE(EnterOnKeypad(kWalkServiceHeadHeightRow, "25"));
    // A host reads the height in the unit of the category, cm.
    EXPECT_NEAR(TcpNumber("HEADHEIGHT?\r\n"), 25.0, 1e-6);
    ASSERT_EQ(TcpErrorAfter("CHAN A\r\n"), " NO ERROR OCCURRED\r\n");
    EXPECT_EQ(TcpNumber("HEADHEIGHT?\r\n"), 0.0);

    ASSERT_TRUE(ShowPage(0));
    EXPECT_TRUE(WaitScreen(0, "cAppMeasure"));
}

// The service password typed on the Calibrate screen's keypad opens the
// service page; an option installed on the options screen; the Software
// screen from the stick's icon, a file chosen and its installation
// cancelled.
TEST_F(E2eWalkService, OptionsAndTheSoftwareScreen)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.StickDir() + "/ktr4700ii-2.gz", "not a program"));
    ASSERT_TRUE(m_sandbox.InsertStick());
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));

    ASSERT_TRUE(UnlockServicePage());

    // High resolution switched on in its dialog.
    ASSERT_TRUE(OpenFromMenu(kWalkServiceOptionsCell));
    EXPECT_EQ(TcpReply("OPTIONS?\r\n").find("HIGHRES"), std::string::npos);
    ASSERT_TRUE(Touch(WalkServiceScreenRow(kWalkServiceHighResolutionRow)));
    ASSERT_TRUE(WaitWindow("cInputOption"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && !w.texts.empty() && w.texts[0] == "Off" && w.state == "down";
    }));
    ASSERT_TRUE(Touch(WalkServiceDialogRow(0)));
    ASSERT_TRUE(WaitGone("cInputOption"));
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("OPTIONS?\r\n").find("HIGHRES") != std::string::npos; }));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && w.texts.size() == 2 && w.texts[0] == "High resolution" && w.texts[1] == "On";
    }));

    // The stick's icon, once the program shows it, opens the Software
    // screen; the program file chosen, then not installed.
    ASSERT_TRUE(WaitForWindow(
        [](const sProbedWindow& w) { return w.level == 2 && w.id == '?' && w.icons == "90/90" && w.enabled == "1"; }));
    ASSERT_TRUE(Touch(kWalkServiceStickIcon));
    ASSERT_TRUE(WaitScreen(24, "cAppUpgrade"));
    ASSERT_TRUE(Touch(WalkServiceScreenRow(0)));
    ASSERT_TRUE(WaitWindow("cInputFile"));
    ASSERT_TRUE(ShowsText(3, "ktr4700ii-2.gz"));
    ASSERT_TRUE(Touch(WalkServiceDialogRow(0)));
    ASSERT_TRUE(WaitWindow("cInputInformation"));
    EXPECT_TRUE(ShowsText(3, "Load \ninstrument Software?"));
    ASSERT_TRUE(Touch(kWalkServiceBoxCancel));
    ASSERT_TRUE(WaitGone("cInputInformation"));
    EXPECT_EQ(CurrentScreen(), 24);
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path("/media/sdcard1/ktr4700ii.gz")));
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path("/media/sdcard1/ktr4700ii.bak")));

    // The menu came back on its first page beside the Software screen, its
    // Measure cell marked; its arrows lead past the leak test to the open
    // service page, whose marked cell shows the options again.
    MenuOpenedOn(0, 0);
    ASSERT_TRUE(ShowPage(3));
    EXPECT_TRUE(WaitScreen(20, "cAppOptions"));
}

// A host's tunnel covers the screen with its panel until it ends; its
// installation draws the installer's screen, which a restart ends with the
// program.
TEST_F(E2eWalkService, TunnelPanelAndInstallScreenFromAHost)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    // The request ends at its CR: an LF after it would pass to the module.
    ASSERT_TRUE(m_host.Send("TUNNEL SENSOR B\r"));
    ASSERT_TRUE(WaitWindow("cAppTunnel"));
    EXPECT_TRUE(ShowsText(2, "Tunnel active from\nETHERNET to SENSOR 2"));
    ASSERT_TRUE(m_host.Send("TUNNEL_STOP\r"));
    ASSERT_TRUE(WaitGone("cAppTunnel"));
    EXPECT_TRUE(WaitScreen(0, "cAppMeasure"));
    // Readings the module sent while the tunnel opened and closed may come
    // first, the last one cut short.
    ASSERT_TRUE(m_host.Send("KEYLOCK?\r\n"));
    const std::string unlocked = " NO\r\n";
    std::string line;
    EXPECT_TRUE(WaitUntil([&] {
        line = NextTcpLine();
        return line.empty() || (line.size() >= unlocked.size() && line.substr(line.size() - unlocked.size()) == unlocked);
    }) && !line.empty());

    // The installer holds the program while it waits for the host: the
    // screen is read from the display.
    ASSERT_TRUE(RemoteInstallSetting::SetEnabled(true));
    ASSERT_TRUE(m_host.Send("INSTALL\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return InstallScreenShown(); }));
    Saw("install-progress");
    ASSERT_TRUE(m_host.Send(InstallBlocks::Command(0)));
    EXPECT_EQ(m_host.Receive(1, 20000), "A");
    ASSERT_TRUE(m_program->WaitExit());
    EXPECT_EQ(m_program->ExitCode(), 1);
    m_program.reset();
}
