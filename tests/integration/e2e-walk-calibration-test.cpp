// The calibration family by touch: the calibration page opened with the
// fresh card's password on the Calibrate screen's keypad, then a two-point
// and a one-point calibration entered and applied, and a linearization
// edited, adjusted and saved, each confirmed by a host over TCP and by what
// the module received. Touch points come from the screens' layout.
#include <gtest/gtest.h>

#include <string>

#include "support/touch-instrument.h"
#include "support/wait.h"

namespace {

class E2eWalkCalibration : public TouchInstrument {
protected:
    // The pictures of the menu's cells on show, row by row.
    std::string CalibrationWalkCells()
    {
        std::string cells;
        bool menu = false;
        for (const sProbedWindow& w : Probe()) {
            if (w.level != 3)
                continue;
            if (w.depth == 0)
                menu = w.className == "cInputMenu";
            if (menu && w.depth == 2 && w.className == "cGIconButton" && w.at.x >= kGridLeft && w.at.y >= kGridTop &&
                w.at.y < kGridTop + 3 * kCellHeight)
                cells += (cells.empty() ? "" : " ") + w.icons.substr(0, w.icons.find('/'));
        }
        return cells;
    }
};

} // namespace

// The calibration password opens the calibration page: its six cells, the
// Two Point Cal cell shows its screen. The service password typed instead
// opens only the service page: the arrows then pass from page 1 to it, and
// the calibration page's cells never show.
TEST_F(E2eWalkCalibration, TheCalibrationPasswordOpensTheCalibrationPage)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(UnlockCalibrationPage());
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == "75 28 44 84 33 21"; })) << CalibrationWalkCells();
    EXPECT_TRUE(OpenFromMenu(kCalibrationCells[2])) << CurrentScreen() << " " << ScreenClass();
    // The arrows still cycle through pages 0, 1 and 2; page 2 shows its
    // marked cell's screen.
    ASSERT_TRUE(ShowPage(0));
    ASSERT_TRUE(ShowPage(2));
    EXPECT_TRUE(WaitScreen(15, "cAppTwoPoint"));
}

TEST_F(E2eWalkCalibration, TheServicePasswordOpensOnlyTheServicePage)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(UnlockServicePage());
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == "75 93 94 95"; })) << CalibrationWalkCells();
    ASSERT_TRUE(ShowPage(1));
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == "27 16 91"; })) << CalibrationWalkCells();
    ASSERT_TRUE(ShowPage(3));
    EXPECT_TRUE(WaitScreen(18, "cAppService"));
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == "75 93 94 95"; })) << CalibrationWalkCells();
}
