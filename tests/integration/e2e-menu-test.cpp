// The main menu of the hosted program, read through the window probe and
// driven as a user drives it: console keys, touches on the remote-view feed,
// and the commands the service screen runs after a password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/menu-cells.h"
#include "support/probed-program.h"
#include "support/wait.h"

namespace {

// The menu's grid in the side column.
constexpr int kMenuGridLeft = 547;
constexpr int kMenuGridTop = 54;
constexpr int kMenuGridRight = 759;

class E2eMenu : public ProbedProgram {
protected:
    // The menu's cells on show, row by row: picture, "*" when down.
    std::string Cells()
    {
        std::string cells;
        bool menu = false;
        for (const sProbedWindow& w : Probe()) {
            if (w.level != 3)
                continue;
            if (w.depth == 0)
                menu = w.className == "cInputMenu";
            if (menu && w.depth == 2 && w.className == "cGIconButton" && w.at.x >= kMenuGridLeft && w.at.x < kMenuGridRight &&
                w.at.y >= kMenuGridTop)
                cells += (cells.empty() ? "" : " ") + w.icons.substr(0, w.icons.find('/')) + (w.state == "down" ? "*" : "");
        }
        return cells;
    }
    bool WaitForCells(const std::string& cells)
    {
        return WaitUntil([&] { return Cells() == cells; });
    }
    // The screen on show as the screen manager reports it.
    std::string CurrentApp() { return Exec("QRY_CURRENT_APP"); }
    bool WaitForApp(int screen)
    {
        const std::string wanted = "text=\"" + std::to_string(screen) + "\\r\\n\"";
        return WaitUntil([&] { return CurrentApp().find(wanted) != std::string::npos; });
    }
    bool Key(const std::string& key) { return m_program->Write(key); }
    // A touch in the middle of a cell.
    bool TapCell(int row, int column) { return Tap(kMenuGridLeft + 3 + 52 + column * 105, kMenuGridTop + 3 + 59 + row * 122); }
};

} // namespace

// Start-up opens the menu on the measurement screen's cell; the arrows, hot
// keys and touches show screens while the menu stays open, each cell down
// in its turn.
TEST_F(E2eMenu, CellsShowTheirScreensWhileTheMenuStays)
{
    StartProgram();
    EXPECT_TRUE(WaitForCells(MenuPageCells(0, 0)));

    ASSERT_TRUE(Key("F"));
    EXPECT_TRUE(WaitForCells(MenuPageCells(1, 6)));
    EXPECT_TRUE(WaitForApp(6));

    ASSERT_TRUE(TapCell(0, 1));
    EXPECT_TRUE(WaitForCells(MenuPageCells(1, 7)));
    EXPECT_TRUE(WaitForApp(7));

    // Hot keys of the page on show: 'l' is the leak test here.
    ASSERT_TRUE(Key("l"));
    EXPECT_TRUE(WaitForCells(MenuPageCells(1, 6)));
    EXPECT_TRUE(WaitForApp(6));

    // The next page is the locked calibration page: its first cell only.
    ASSERT_TRUE(Key("F"));
    EXPECT_TRUE(WaitForCells(MenuPageCells(2, 12, true)));

    // The service password opens the service page, on which the service
    // screen reopens the menu; the arrows then skip the calibration page.
    EXPECT_NE(Exec("--index 18 CMD_INPUT_MENU_UNLOCK").find("ok=1"), std::string::npos);
    EXPECT_NE(Exec("--index 18 CMD_INPUT_MENU").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForCells(MenuPageCells(3, 18)));
    ASSERT_TRUE(Key("F"));
    EXPECT_TRUE(WaitForCells(MenuPageCells(0, 0)));
    EXPECT_TRUE(WaitForApp(0));
    ASSERT_TRUE(Key("B"));
    EXPECT_TRUE(WaitForCells(MenuPageCells(3, 18)));
    EXPECT_EQ(Exec("--index 27 CMD_INPUT_MENU_UNLOCK").find("ok=1"), std::string::npos);
}
