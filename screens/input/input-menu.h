// The main menu (InputId 0): the navigation panel that stays in the side
// column. A grid of 3 x 2 cells on four pages, each cell one screen by its
// menu item (the item id is the screen's ScreenId); a touch or the cell's
// hot key shows that screen at once while the menu stays open. The page
// arrows move through the pages and show the screen of the new page's
// marked cell. The calibration page (2) and the service page (3) show only
// their first cell until their password has been accepted on the
// calibration and service screen, which unlocks them; both start locked at
// every start.
//
// The screen manager opens it with CMD_INPUT_MENU; everything else reaches
// it through its own commands, registered on every channel.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "gui/icon-table.h"
#include "screens/input/input-base.h"

class cInputMenu : public cInputBase {
public:
    static constexpr int kInputId = 0;
    static constexpr int kPages = 4;
    static constexpr unsigned kRows = 3;
    static constexpr unsigned kColumns = 2;
    // Item ids from 0 (the cells' and 24 to 26); 25 in a command stands for
    // the current item.
    static constexpr int kCurrentItem = 25;
    // Items without a cell, which reset the current item: the upgrade
    // screen's and one that shows no screen.
    static constexpr int kUpgradeItem = 24;
    static constexpr int kNoScreenItem = 26;
    // The touch calibration's cell; its item is the ScreenId its prompt
    // sets.
    static constexpr int kTouchCalibrationItem = 21;
    // A page's marked cell when it has none.
    static constexpr GridCell kNoCell = {3, 2};

    explicit cInputMenu(const WindowAttributes& attributes);
    ~cInputMenu() override;

    // The base's opening; the menu's message takes the opener's (channel 0,
    // no conversion); an index 0 to 26 becomes the current item, whose cell
    // is marked on its page (24 and 26, without a cell, mark none on page
    // 0); that page is shown. True.
    bool Open(const cMessage& message);
    // In step with a screen just shown, whoever showed it: as Open shows
    // the screen's item (the ScreenId). Nothing is drawn. False when the
    // screen came from the menu's own cell (in step already).
    bool FollowScreen(int screenId);
    // The base's handling; 48 (a page change) also draws the grid and the
    // page buttons up. True.
    bool HandleEvent(int code, int param) override;

    // The cell of an item on its page; (0, 0) for an item without a cell.
    static GridCell ItemCell(int item);
    // The item of a page's cell; 0 outside the grid or the pages.
    static int CellItem(int page, unsigned row, unsigned column);
    // The item's cell shows a screen (it is not blank).
    static bool ShowsAScreen(int item);
    // The picture of the item's cell; kNoIcon for an item without one.
    static IconId ItemIcon(int item);
    // The page of an item: 25 is the current item; 24 and 26 make the
    // current item 0. 0 for an item without a cell.
    int ItemPage(int item);
    // The grid filled with the page's cells, marked, locked or unlocked
    // (nothing drawn); a page above 3 does nothing.
    void ShowPage(int page);

    int GetCurrentPage() const { return m_currentPage; }
    int GetCurrentItem() const { return m_currentItem; }
    cGRadioButtons& Grid() { return m_grid; }

private:
    const cResponse* PageForward(cMessage& message);
    const cResponse* PageBackward(cMessage& message);
    const cResponse* Select(cMessage& message);
    const cResponse* Lock(cMessage& message);
    const cResponse* Unlock(cMessage& message);
    const cResponse* SetCurrent(cMessage& message);
    const cResponse* GoToInfo(cMessage& message);
    const cResponse* QueryMenu(cMessage& message);
    const cResponse* QueryPage(cMessage& message);
    const cResponse* QueryGoToInfo(cMessage& message);

    // An item 0 to 26 made current; its cell marked on its page (the other
    // pages keep theirs, which the arrows show with their screens; 24 and
    // 26 mark none on page 0) and that page shown, nothing drawn.
    void ShowItem(int item);
    // The page shown, then its marked cell's item selected (item 0 without
    // one); ok, display code 48.
    const cResponse* ChangePage(int page);
    // The item (25: the current one) made current and marked on the current
    // page; its screen shown. The show command's answer.
    const cResponse* SelectItem(int item);
    // The current page's cells but (0, 0) disabled and hidden (on pages 2
    // and 3); both pages locked.
    void LockPage();
    // The page's cells enabled and shown, blank ones and the hidden Frames
    // cell left out; pages 2 and 3 unlocked.
    void UnlockPage(int page);
    // The cell is blank, or the Frames cell that option 64 hides.
    static bool IsHiddenCell(int page, unsigned row, unsigned column);
    static bool IsItem(int item);
    static bool HasCell(int item);

    cGRadioButtons m_grid;
    // The message of every command the menu runs, and the cells' template;
    // channel 0, no conversion.
    cMessage m_menuMessage;
    cResponse m_menuResponse;
    int m_currentPage = 0;
    int m_currentItem = 0;
    GridCell m_marked[kPages];
    bool m_calibrationLocked = true;
    bool m_serviceLocked = true;
    bool m_goToInfo = false;
    // The item whose screen the menu's own selection is showing (-1 none).
    int m_selectingItem = -1;
};
