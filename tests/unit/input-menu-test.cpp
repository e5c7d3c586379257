// The main menu drawn in the test's process, its commands run on the real
// bus (the screens' show commands recorded): the cells of each item, the
// page moves with the two locks, the marked cells, the option that hides
// the Frames cell, touches and hot keys, and a picture of each page.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/input/input-menu.h"
#include "screens/screen-style.h"
#include "gui/screen-buffer.h"
#include "support/golden.h"
#include "support/menu-cells.h"
#include "support/screen-bench.h"
#include "utility/option.h"

namespace {

// No cell marked.
constexpr int kNoItem = -1;
// An item no screen will take: a new screen's item may be past today's
// last.
constexpr int kPastEveryItem = 99;

// The commands that show the menu's screens.
constexpr int kShowCommands[] = {
    CMD_APP_MEASURE,  CMD_APP_SETTINGS,  CMD_APP_FRAMES,      CMD_APP_SENSORS, CMD_APP_REMOTE,
    CMD_APP_INFO,     CMD_APP_LEAKTEST,  CMD_APP_TROUBLESHOOT, CMD_APP_LOGGING, CMD_APP_CALIBRATION,
    CMD_APP_CALDATA,  CMD_APP_ONEPT,     CMD_APP_TWOPT,       CMD_APP_LINEARIZE, CMD_APP_HEADPRESS,
    CMD_APP_SERVICE,  CMD_APP_USAGE,     CMD_APP_OPTIONS,     CMD_APP_TOUCHCAL,
};

class InputMenu : public cScreenBench {
protected:
    explicit InputMenu(std::vector<int> options = {}) : cScreenBench(std::move(options)) {}

    void SetUp() override
    {
        cScreenBench::SetUp();
        for (int id : kShowCommands)
            m_bus.Answer(id, "");
        m_bus.Answer(QRY_BARO_PRESENT, "NO");
    }

    // The menu's command with the index, as another screen runs it.
    static const cResponse* Run(int id, int index = 0)
    {
        cMessage message;
        message.SetIndex(index);
        return cCommand::Instance()->Execute(id, message);
    }
    static void Open(cInputMenu& menu, int item)
    {
        cMessage message;
        message.SetIndex(item);
        menu.Open(message);
    }

    // The cells shown, row by row: their pictures, "*" after a cell down.
    static std::string Cells(cInputMenu& menu)
    {
        std::string cells;
        for (unsigned row = 0; row < cInputMenu::kRows; ++row)
            for (unsigned column = 0; column < cInputMenu::kColumns; ++column) {
                const cGIconButton* cell = menu.Grid().GetButton(row, column);
                if (cell->IsVisible())
                    cells += (cells.empty() ? "" : " ") + std::to_string(cell->GetIcon()) + (cell->IsDown() ? "*" : "");
            }
        return cells;
    }
    // The grid as the table has it: each cell that shows a screen is the
    // picture of its item's cell ("menu-cell-ITEM", "-down" for the marked
    // one), and the rest of the grid (blank cells, margins, gaps) is the
    // colour of its corner, and so is the rest of the block when one is
    // given. A new cell asks for its pictures alone.
    static void ExpectGridOfTheTable(cInputMenu& menu, const std::string& page, Geometry block = {})
    {
        const Geometry grid = menu.Grid().GetGeometry();
        if (block.width == 0)
            block = grid;
        std::vector<Geometry> cells;
        for (unsigned row = 0; row < cInputMenu::kRows; ++row)
            for (unsigned column = 0; column < cInputMenu::kColumns; ++column) {
                const cGIconButton* cell = menu.Grid().GetButton(row, column);
                if (!cell->IsVisible())
                    continue;
                const int item = cInputMenu::CellItem(menu.GetCurrentPage(), row, column);
                const Geometry at = cell->GetGeometry();
                const std::string picture = "menu-cell-" + std::to_string(item) + (cell->IsDown() ? "-down" : "");
                EXPECT_TRUE(MatchesGolden(picture, {at.x, at.y}, {at.width, at.height})) << page;
                cells.push_back(at);
            }
        const std::vector<uint32_t>& screen = BackValues();
        const auto value = [&](int x, int y) { return screen[static_cast<size_t>(y * cScreenBuffer::kWidth + x)]; };
        const uint32_t background = value(grid.x, grid.y);
        int others = 0;
        for (int y = block.y; y < block.y + block.height; ++y)
            for (int x = block.x; x < block.x + block.width; ++x) {
                const bool inCell = std::any_of(cells.begin(), cells.end(), [&](const Geometry& c) {
                    return x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                });
                others += !inCell && value(x, y) != background ? 1 : 0;
            }
        EXPECT_EQ(others, 0) << page << ": pixels outside the cells not in the grid's background";
    }
    // The grid painted over in one colour, so that a page's picture holds
    // what lies around it.
    static void MaskGrid(cInputMenu& menu)
    {
        const Geometry grid = menu.Grid().GetGeometry();
        uint8_t* back = cScreenBuffer::BackRows(grid.y, grid.y + grid.height, grid.x, grid.x + grid.width);
        for (int y = grid.y; y < grid.y + grid.height; ++y)
            for (int x = grid.x; x < grid.x + grid.width; ++x) {
                uint8_t* pixel = back + y * cScreenBuffer::kLineLength + x * cScreenBuffer::kBytesPerPixel;
                pixel[0] = 0xFF;  // blue
                pixel[1] = 0x00;
                pixel[2] = 0xFF;  // red
            }
    }
    // The show commands run since the last call.
    std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int id : m_bus.Ids())
            if (std::find(std::begin(kShowCommands), std::end(kShowCommands), id) != std::end(kShowCommands))
                shown.push_back(id);
        m_bus.Clear();
        return shown;
    }
};

class InputMenuWithOption64 : public InputMenu {
protected:
    InputMenuWithOption64() : InputMenu({OPTION_BARATRON_ZERO}) {}
};

} // namespace

// Each item's page and cell, and back: page 3 holds 18, 20, 21, 19; items
// without a cell sit at (0, 0) of page 0, and 24 and 26 make item 0 current.
TEST_F(InputMenu, EveryItemHasItsPageAndCell)
{
    cInputMenu menu(StyleSideArea());
    const struct {
        int item, page;
        unsigned row, column;
        bool hasCell;
    } items[] = {
        {0, 0, 0, 0, true},   {1, 0, 0, 1, true},   {2, 0, 1, 0, true},   {3, 0, 1, 1, true},
        {4, 0, 2, 0, true},   {5, 0, 2, 1, true},   {6, 1, 0, 0, true},   {7, 1, 0, 1, true},
        {8, 1, 1, 0, true},   {9, 1, 1, 1, true},   {10, 1, 2, 0, true},  {11, 1, 2, 1, true},
        {12, 2, 0, 0, true},  {13, 2, 0, 1, true},  {14, 2, 1, 0, true},  {15, 2, 1, 1, true},
        {16, 2, 2, 0, true},  {17, 2, 2, 1, true},  {18, 3, 0, 0, true},  {20, 3, 0, 1, true},
        {21, 3, 1, 0, true},  {19, 3, 1, 1, true},  {22, 3, 2, 0, true},  {23, 3, 2, 1, true},
        {24, 0, 0, 0, false}, {26, 0, 0, 0, false}, {kPastEveryItem, 0, 0, 0, false}, {-1, 0, 0, 0, false},
    };
    for (const auto& c : items) {
        const GridCell cell = cInputMenu::ItemCell(c.item);
        EXPECT_EQ(cell.row, c.row) << c.item;
        EXPECT_EQ(cell.column, c.column) << c.item;
        EXPECT_EQ(menu.ItemPage(c.item), c.page) << c.item;
        if (c.hasCell) {
            EXPECT_EQ(cInputMenu::CellItem(c.page, c.row, c.column), c.item) << c.item;
        }
    }
    EXPECT_EQ(cInputMenu::CellItem(1, 3, 0), 0);
    EXPECT_EQ(cInputMenu::CellItem(1, 0, 2), 0);
    EXPECT_EQ(cInputMenu::CellItem(4, 0, 1), 0);

    // 25 is the current item; 24 and 26 reset it.
    Open(menu, 16);
    EXPECT_EQ(menu.ItemPage(cInputMenu::kCurrentItem), 2);
    EXPECT_EQ(menu.ItemPage(24), 0);
    EXPECT_EQ(menu.GetCurrentItem(), 0);
    Open(menu, 7);
    EXPECT_EQ(menu.ItemPage(26), 0);
    EXPECT_EQ(menu.GetCurrentItem(), 0);
}

// The arrows cycle 0, 1, 2 while the service page is locked and 0, 1, 3
// once its password has unlocked it (the service screen then opens the
// menu on it); each move shows the screen of the new page's marked cell and
// answers display code 48. A locked page shows its first cell only.
TEST_F(InputMenu, TheArrowsMoveThroughThePagesTheLocksLeave)
{
    constexpr int kOpen = 0;
    constexpr int F = CMD_INPUT_MENU_PAGE_FORWARD;
    constexpr int B = CMD_INPUT_MENU_PAGE_BACKWARD;
    const std::string page0 = MenuPageCells(0, 0);
    const std::string page1 = MenuPageCells(1, 6);
    const std::string locked2 = MenuPageCells(2, 12, true);
    const std::string page3 = MenuPageCells(3, 18);
    cInputMenu menu(StyleSideArea());
    Open(menu, 0);
    Shown();
    const struct {
        int command, index;
        int page;
        std::string cells;  // empty: not looked at
        std::vector<int> shown;
    } steps[] = {
        {F, 0, 1, page1, {CMD_APP_LEAKTEST}},
        {F, 0, 2, locked2, {CMD_APP_CALIBRATION}},
        {F, 0, 0, page0, {CMD_APP_MEASURE}},
        {B, 0, 2, locked2, {CMD_APP_CALIBRATION}},
        {B, 0, 1, page1, {CMD_APP_LEAKTEST}},
        {CMD_INPUT_MENU_UNLOCK, 18, 3, "", {}},
        {kOpen, 18, 3, page3, {}},
        {F, 0, 0, page0, {CMD_APP_MEASURE}},
        {F, 0, 1, page1, {CMD_APP_LEAKTEST}},
        {F, 0, 3, page3, {CMD_APP_SERVICE}},
        {F, 0, 0, page0, {CMD_APP_MEASURE}},
        {B, 0, 3, page3, {CMD_APP_SERVICE}},
        {B, 0, 1, page1, {CMD_APP_LEAKTEST}},
    };
    int step = 0;
    for (const auto& s : steps) {
        ++step;
        if (s.command == kOpen) {
            Open(menu, s.index);
        } else {
            const cResponse* answer = Run(s.command, s.index);
            EXPECT_TRUE(answer->IsOk()) << step;
            EXPECT_EQ(answer->GetDCode(), s.command == CMD_INPUT_MENU_UNLOCK ? DCODE_NONE : DCODE_PAGE) << step;
        }
        EXPECT_EQ(menu.GetCurrentPage(), s.page) << step;
        if (!s.cells.empty()) {
            EXPECT_EQ(Cells(menu), s.cells) << step;
        }
        EXPECT_EQ(Shown(), s.shown) << step;
    }
    // An item past every item is refused, nothing changes.
    EXPECT_FALSE(Run(CMD_INPUT_MENU_UNLOCK, kPastEveryItem)->IsOk());
    EXPECT_EQ(menu.GetCurrentPage(), 1);
    EXPECT_EQ(Cells(menu), page1);
}

// Showing the locked calibration page locks the service page again.
TEST_F(InputMenu, OpeningOnALockedCalibrationItemLocksTheServicePageAgain)
{
    cInputMenu menu(StyleSideArea());
    Run(CMD_INPUT_MENU_UNLOCK, 18);
    Open(menu, 18);
    EXPECT_EQ(Cells(menu), MenuPageCells(3, 18));
    Open(menu, 12);
    EXPECT_EQ(Cells(menu), MenuPageCells(2, 12, true));
    Open(menu, 18);
    EXPECT_EQ(Cells(menu), MenuPageCells(3, 18, true));
    Run(CMD_INPUT_MENU_LOCK);
    Run(CMD_INPUT_MENU_UNLOCK, 13);
    Open(menu, 15);
    EXPECT_EQ(Cells(menu), MenuPageCells(2, 15));
    // The lock of the page on show hides its cells but the first.
    Run(CMD_INPUT_MENU_LOCK);
    EXPECT_EQ(Cells(menu), MenuPageCells(2, kNoItem, true));
}

// The marked cells: set from afar, moved by a selection, and none for an
// item without a cell or the touch calibration.
TEST_F(InputMenu, TheMarkedCellsChooseTheScreenOfAPage)
{
    cInputMenu menu(StyleSideArea());
    Open(menu, 0);
    const cResponse* answer = Run(CMD_INPUT_MENU_SET_CURRENT, 5);
    EXPECT_TRUE(answer->IsOk());
    EXPECT_EQ(answer->GetText(), "YES");
    EXPECT_EQ(Run(QRY_INPUT_MENU)->GetNumber(), 5);
    EXPECT_EQ(Run(QRY_INPUT_PAGE)->GetText(), "0");
    Shown();
    // Page 1 has no marked cell now: the measurement screen.
    Run(CMD_INPUT_MENU_PAGE_FORWARD);
    EXPECT_EQ(Shown(), (std::vector<int>{CMD_APP_MEASURE}));
    EXPECT_EQ(Cells(menu), MenuPageCells(1, kNoItem));
    EXPECT_EQ(Run(QRY_INPUT_MENU)->GetNumber(), 0);
    // Page 0 still marks item 5.
    Run(CMD_INPUT_MENU_PAGE_BACKWARD);
    EXPECT_EQ(Shown(), (std::vector<int>{CMD_APP_INFO}));
    EXPECT_EQ(Cells(menu), MenuPageCells(0, 5));

    // A selection marks the item on the page on show.
    Run(CMD_INPUT_MENU_SELECT, 4);
    Run(CMD_INPUT_MENU_PAGE_FORWARD);
    Run(CMD_INPUT_MENU_PAGE_BACKWARD);
    EXPECT_EQ(Shown(), (std::vector<int>{CMD_APP_REMOTE, CMD_APP_LEAKTEST, CMD_APP_REMOTE}));
    // 25 selects the current item again; an index past the items too.
    Run(CMD_INPUT_MENU_SELECT, cInputMenu::kCurrentItem);
    Run(CMD_INPUT_MENU_SELECT, 40);
    EXPECT_EQ(Shown(), (std::vector<int>{CMD_APP_REMOTE, CMD_APP_REMOTE}));

    // The upgrade screen has no cell: the page on show marks none.
    Run(CMD_INPUT_MENU_SET_CURRENT, 24);
    Run(CMD_INPUT_MENU_PAGE_FORWARD);
    Run(CMD_INPUT_MENU_PAGE_BACKWARD);
    EXPECT_EQ(Shown(), (std::vector<int>{CMD_APP_LEAKTEST, CMD_APP_MEASURE}));
    // Nor does the menu opened on it (or on 26): Measure stays up, so a
    // touch on it shows the measurement screen.
    for (int item : {24, 26}) {
        Open(menu, item);
        EXPECT_EQ(Cells(menu), MenuPageCells(0, kNoItem)) << item;
        EXPECT_EQ(menu.GetCurrentPage(), 0) << item;
        EXPECT_EQ(menu.GetCurrentItem(), 0) << item;
    }

    // The touch calibration's cell is never shown down: its page marks
    // nothing and the service screen becomes the current item.
    Run(CMD_INPUT_MENU_UNLOCK, 18);
    Open(menu, 21);
    EXPECT_EQ(Cells(menu), MenuPageCells(3, kNoItem));
    EXPECT_EQ(menu.GetCurrentItem(), 18);
    EXPECT_EQ(Run(QRY_INPUT_PAGE)->GetText(), "3");
    EXPECT_EQ(Shown(), (std::vector<int>{}));
}

TEST_F(InputMenu, TheGoToInfoFlagAnswersYesOnce)
{
    cInputMenu menu(StyleSideArea());
    Open(menu, 8);
    cMessage yes;
    yes.SetParam("YES");
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_INPUT_MENU_GO_TO_INFO, yes)->IsOk());
    const cResponse* answer = Run(QRY_INPUT_MENU_GO_TO_INFO);
    EXPECT_EQ(answer->GetText(), "YES");
    EXPECT_EQ(answer->GetNumber(), 8);
    EXPECT_EQ(Run(QRY_INPUT_MENU_GO_TO_INFO)->GetText(), "NO");
}

// A touch on a cell shows its screen with the menu's own message (channel
// 0, whatever the status line asked with the dialog's message), and leaves
// the cell down; hot keys press the cells of the page on show only.
TEST_F(InputMenu, TouchesAndHotKeysShowTheScreensOfThePageOnShow)
{
    m_bus.Answer(QRY_BARO_PRESENT, "YES");
    m_bus.Answer(QRY_DECPT, "3");
    cInputMenu menu(StyleSideArea());
    cMessage opener;
    opener.SetChannel(2);
    menu.Open(opener);
    menu.Draw(false);
    Shown();

    const Geometry settings = menu.Grid().GetButton(0, 1)->GetGeometry();
    const int x = settings.x + settings.width / 2;
    const int y = settings.y + settings.height / 2;
    menu.PressAt(x, y);
    menu.ReleaseAt(x, y);
    const std::vector<cMessage> calls = m_bus.CallsOf(CMD_APP_SETTINGS);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].GetChannel(), 0);
    EXPECT_EQ(calls[0].GetIndex(), 1);
    EXPECT_EQ(calls[0].GetSource(), SOURCE_LOCAL);
    EXPECT_EQ(Cells(menu), MenuPageCells(0, 1));
    EXPECT_EQ(menu.GetCurrentItem(), 1);
    Shown();

    const auto key = [&](char k) {
        menu.PressId(k);
        menu.ReleaseId(k);
        return Shown();
    };
    EXPECT_EQ(key('l'), (std::vector<int>{}));
    EXPECT_EQ(key('t'), (std::vector<int>{CMD_APP_SENSORS}));
    EXPECT_EQ(key('F'), (std::vector<int>{CMD_APP_LEAKTEST}));
    EXPECT_EQ(key('t'), (std::vector<int>{CMD_APP_TROUBLESHOOT}));
    EXPECT_EQ(key('l'), (std::vector<int>{CMD_APP_LEAKTEST}));
    EXPECT_EQ(key(' '), (std::vector<int>{}));
}

// Option 64 hides the Frames cell, also when page 0 is unlocked.
TEST_F(InputMenuWithOption64, PageZeroShowsFiveCells)
{
    cInputMenu menu(StyleSideArea());
    Open(menu, 0);
    EXPECT_EQ(Cells(menu), "40* 77 81 73 24");
    Run(CMD_INPUT_MENU_UNLOCK, 3);
    EXPECT_EQ(Cells(menu), "40* 77 81 73 24");
    EXPECT_FALSE(Run(CMD_INPUT_MENU_UNLOCK, kPastEveryItem)->IsOk());
    EXPECT_EQ(Cells(menu), "40* 77 81 73 24");
}

// The side column of each page, the calibration and service pages open:
// the page's picture around the grid, and the grid as the table has it.
TEST_F(InputMenu, GoldenPages)
{
    cInputMenu menu(StyleSideArea());
    Run(CMD_INPUT_MENU_UNLOCK, 12);
    Run(CMD_INPUT_MENU_UNLOCK, 18);
    const struct {
        int item;
        const char* picture;
    } pages[] = {{0, "menu-page-0"}, {7, "menu-page-1"}, {14, "menu-page-2"}, {19, "menu-page-3"}};
    for (const auto& page : pages) {
        Open(menu, page.item);
        menu.Draw(false);
        ExpectGridOfTheTable(menu, page.picture);
        MaskGrid(menu);
        EXPECT_TRUE(MatchesGolden(page.picture, {539, 0}, {261, 480})) << page.picture;
    }
}

TEST_F(InputMenu, GoldenGridsAfterTheServicePage)
{
    // A page change redraws the grid alone: nothing of page 3's pictures
    // may stay beside their cells, in the grid or the strip around it.
    cInputMenu menu(StyleSideArea());
    Run(CMD_INPUT_MENU_UNLOCK, 18);
    Open(menu, 20);
    menu.Draw(false);
    for (const char* page : {"page 0 after page 3", "page 1 after page 3"}) {
        const int code = Run(CMD_INPUT_MENU_PAGE_FORWARD)->GetDCode();
        menu.HandleEvent(code, 0);
        ExpectGridOfTheTable(menu, page, {539, 50, 235, 380});
    }
}
