// End to end, a host's screen over an open dialog: the dialog closes, the
// menu is back beside the screen, and a tap where the dialog's OK or one of
// its choices was takes what is drawn there now. Nothing reaches module A's
// memory or the instrument's values: the One Point keypad with a reference
// typed that its OK would write as a new zero, the units dialog whose row
// would change channel A's unit. By the panel and by the web page's feed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "support/touch-instrument.h"
#include "support/wait.h"

namespace {

const cTouchWalkClaims kDialogRoadsWalk("E2eDialogRoads.AHostsScreenClosesTheDialogAndItsOkTakesNothing",
                                        {"cAppOnePoint", "cInputNumeric", "cInputUnits", "cAppRemote"});

// The screen in per cent of 800 x 480.
constexpr sScreenPoint DialogRoadsPoint(double xPct, double yPct)
{
    return {static_cast<int>(xPct * 8), static_cast<int>(yPct * 4.8)};
}
// The one-point screen's Reference row: rows of 9 % from 9.7 %.
constexpr sScreenPoint kReferenceRow = DialogRoadsPoint(1 + 65.4 / 2, 9.7 + 9 * 5 + 4.5);
// Frame A's unit button in the dual format (channels A and B).
constexpr sScreenPoint kFrameAUnit = DialogRoadsPoint(43.75, 43.1);
// A point of the units dialog's second row, "in Hg 0°C" (rows of 9 % from
// 9.7 %, x 67.4 to 95.9 %), over the menu's first cell (x 68.4 to 81.65 %).
constexpr sScreenPoint kSecondUnitRow = DialogRoadsPoint(77.5, 9.7 + 9 + 4.5);

class E2eDialogRoads : public TouchInstrument {
protected:
    // A tap by the panel or by the web page's feed.
    bool TapBy(bool panel, sScreenPoint at) { return panel ? Touch(at) : Tap(at.x, at.y); }
    // The screen shown with the menu back beside it, the dialog gone.
    bool ShownWithMenu(int screen, const char* screenClass, const char* dialog)
    {
        return WaitGone(dialog) && WaitWindow("cInputMenu") && WaitScreen(screen, screenClass);
    }
};

} // namespace

TEST_F(E2eDialogRoads, AHostsScreenClosesTheDialogAndItsOkTakesNothing)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(m_host.Send("CHAN A\r\nUNITS BAR\r\nFILTER OFF\r\n"));
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 50"));
    ASSERT_TRUE(WaitUntil([&] { return std::abs(std::atof(TcpReply("A?\r\n").c_str()) - 50.0) < 1e-3; }))
        << TcpReply("A?\r\n");
    ASSERT_TRUE(UnlockCalibrationPage());
    const std::map<std::string, std::string> memory = Module(MODULE_A).Memory();
    const std::string zero = TcpReply("ZERO?\r\n");
    const std::string units = TcpReply("UNITS?\r\n");

    for (const bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "by the panel" : "by the web page");
        // A reference inside the window around the reading: the keypad's OK
        // would take it as the new zero.
        ASSERT_TRUE(OpenFromMenu(kCalibrationCells[1])) << CurrentScreen() << " " << ScreenClass();
        ASSERT_TRUE(TapBy(panel, kReferenceRow));
        ASSERT_TRUE(WaitWindow("cInputNumeric"));
        ASSERT_TRUE(TypeOnKeypad("50.5"));
        ASSERT_TRUE(m_host.Send("APP MEASURE\r\n"));
        ASSERT_TRUE(ShownWithMenu(0, "cAppMeasure", "cInputNumeric"));
        // Where the OK was, the menu's Remote cell.
        ASSERT_TRUE(TapBy(panel, KeypadKeyMiddle(4, 0)));
        EXPECT_TRUE(WaitScreen(4, "cAppRemote"));
        EXPECT_EQ(TcpReply("ZERO?\r\n"), zero);
        EXPECT_EQ(Module(MODULE_A).Memory(), memory);
        MenuOpenedOn(0, 4);

        // The units dialog of frame A, a host's Settings over it; where
        // "in Hg 0°C" was, the menu's Measure cell.
        ASSERT_TRUE(TapBy(panel, CellMiddle(0, 0)));
        ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
        ASSERT_TRUE(TapBy(panel, kFrameAUnit));
        ASSERT_TRUE(WaitWindow("cInputUnits"));
        ASSERT_TRUE(m_host.Send("APP SETTINGS\r\n"));
        ASSERT_TRUE(ShownWithMenu(1, "cAppSettings", "cInputUnits"));
        ASSERT_TRUE(TapBy(panel, kSecondUnitRow));
        EXPECT_TRUE(WaitScreen(0, "cAppMeasure"));
        EXPECT_EQ(TcpReply("UNITS?\r\n"), units);
        MenuOpenedOn(0, 0);
    }
}
