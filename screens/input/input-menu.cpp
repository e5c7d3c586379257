/*
 * Runs a paged grid of buttons from one constant table, where a record's place gives its page, row
 * and column. A press comes back as the select command with the item in the message index;
 * SelectItem marks the item and executes its show command. Opening, the page arrows and screens
 * shown from elsewhere go through ShowPage, which refills the grid, sets the marked cell down and
 * then applies the page locks. The current item, the current page and the mark kept for each page
 * are shared by these paths and have to stay in step.
 */
#include "screens/input/input-menu.h"

#include <iterator>

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/option.h"

namespace {

constexpr TextId kMenuTitleText = 9;
constexpr IconId kMenuTitleIcon = 42;

// One cell of the menu, the one place a screen's cell is entered: the item
// (the ScreenId it shows), the text that names it (the cell shows only the
// picture), the picture, the cell's colours, the console key that presses
// it (blank cells: a space) and the command that shows its screen
// (CMD_NONE runs nothing).
struct sMenuItem {
    int item;
    TextId name;
    IconId icon;
    ColourSet colours;
    char hotKey;
    int show;
};

constexpr int kCellsPerPage = static_cast<int>(cInputMenu::kRows * cInputMenu::kColumns);

// The cells in page, row, column order: page p, row r, column c is
// record p * 6 + r * 2 + c. Page 3 lists its items out of order.
constexpr sMenuItem kMenuItems[] = {
    {0, 197, 40, ColoursButton(), 'm', CMD_APP_MEASURE},         // Measure
    {1, 11, 77, ColoursButton(), 's', CMD_APP_SETTINGS},         // Settings
    {2, 12, 19, ColoursButton(), 'f', CMD_APP_FRAMES},           // Frames
    {3, 14, 81, ColoursButton(), 't', CMD_APP_SENSORS},          // Transducer
    {4, 15, 73, ColoursButton(), 'r', CMD_APP_REMOTE},           // Remote
    {5, 52, 24, ColoursButton(), 'i', CMD_APP_INFO},             // Info
    {6, 174, 27, ColoursButton(), 'l', CMD_APP_LEAKTEST},        // Leak Test
    {7, 185, 16, ColoursButton(), 't', CMD_APP_TROUBLESHOOT},    // Troubleshoot
    {8, 186, 91, ColoursButton(), 'u', CMD_APP_LOGGING},         // Logging
    {9, 0, kNoIcon, ColoursButton(), ' ', CMD_NONE},
    {10, 0, kNoIcon, ColoursButton(), ' ', CMD_NONE},
    {11, 0, kNoIcon, ColoursButton(), ' ', CMD_NONE},
    {12, 171, 75, ColoursButton(), 'c', CMD_APP_CALIBRATION},    // Calibrate
    {13, 519, 28, ColoursButton(), 'd', CMD_APP_CALDATA},        // Calibration Data
    {14, 540, 44, ColoursButton(), '1', CMD_APP_ONEPT},          // One Point Cal
    {15, 541, 84, ColoursButton(), '2', CMD_APP_TWOPT},          // Two Point Cal
    {16, 580, 33, ColoursButton(), 'l', CMD_APP_LINEARIZE},      // Linearization
    {17, 600, 21, ColoursButton(), 'h', CMD_APP_HEADPRESS},      // Head Pressure
    {18, 182, 75, ColoursButton(), 's', CMD_APP_SERVICE},        // Service
    {20, 863, 93, ColoursButton(), 'o', CMD_APP_OPTIONS},        // Options
    {21, 0, 94, ColoursButton(), 'a', CMD_APP_TOUCHCAL},         // touch calibration
    {19, 864, 95, ColoursButton(), 'u', CMD_APP_USAGE},          // Usage
    {22, 0, kNoIcon, ColoursButton(), ' ', CMD_NONE},
    {23, 0, kNoIcon, ColoursButton(), ' ', CMD_NONE},
};
static_assert(std::size(kMenuItems) == static_cast<size_t>(cInputMenu::kPages * kCellsPerPage),
              "a record for every cell of every page");

// Each item has one cell and each screen one cell that shows it: a cell
// that names another's show command shows the wrong screen.
constexpr bool EachItemAndShowOnce()
{
    // The inner loop starts past i, so a pair is compared once and no record meets itself.
    // CMD_NONE is exempt because the blank cells share it.
    for (size_t i = 0; i < std::size(kMenuItems); ++i)
        for (size_t j = i + 1; j < std::size(kMenuItems); ++j)
            if (kMenuItems[i].item == kMenuItems[j].item ||
                (kMenuItems[i].show != CMD_NONE && kMenuItems[i].show == kMenuItems[j].show))
                return false;
    return true;
}
static_assert(EachItemAndShowOnce(), "each item and each show command in one cell");

constexpr int kCalibrationPage = 2;
constexpr int kServicePage = 3;
// The Frames cell, which option 64 hides.
constexpr int kFramesItem = 2;
// Item ids run from 0 to the largest of the cells' and the items without
// a cell.
constexpr int LargestMenuItem()
{
    // The search starts at 26, which is above the largest item in the table (23), so the count
    // comes to 27 and IsItem accepts 0 to 26.
    int largest = cInputMenu::kNoScreenItem;
    for (const sMenuItem& record : kMenuItems)
        largest = record.item > largest ? record.item : largest;
    return largest;
}
constexpr int kMenuItemCount = LargestMenuItem() + 1;
// The touch calibration's cell (cInputMenu::kTouchCalibrationItem) is
// never shown down; its page marks the service screen instead.
constexpr int kServiceItem = 18;

// The page the arrows move to, by the current page: forward, backward
// without and with the service page unlocked.
struct sPageMove {
    int forward[2];
    int backward[2];
};
// From page 0, backward leads to page 2 while the service page is locked and to page 3 once it is
// unlocked. Page 3 then takes the place of page 2 in the round, and both lead on to 0 and back to
// 1.
constexpr sPageMove kPageMoves[cInputMenu::kPages] = {
    {{1, 1}, {2, 3}},
    {{2, 3}, {0, 0}},
    {{0, 0}, {1, 1}},
    {{0, 0}, {1, 1}},
};

// A record's place in the table, or -1.
int RecordOf(int item)
{
    // Searched, not indexed by the item, because id and place can differ: item 19 is record 21.
    for (int i = 0; i < static_cast<int>(std::size(kMenuItems)); ++i)
        if (kMenuItems[i].item == item)
            return i;
    return -1;
}

// The index is not checked, so page, row and column must be in range before the call. Page 2, row
// 1, column 1 gives record 2 * 6 + 1 * 2 + 1 = 15.
const sMenuItem& Record(int page, unsigned row, unsigned column)
{
    return kMenuItems[page * kCellsPerPage + static_cast<int>(row * cInputMenu::kColumns + column)];
}

ButtonCollectionLayout GridLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = cInputMenu::kRows;
    layout.columns = cInputMenu::kColumns;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 3;
    layout.yMargin = 3;
    layout.xGap = 4;
    layout.yGap = 4;
    layout.exclusive = true;
    return layout;
}

bool SameCell(GridCell a, GridCell b) { return a.row == b.row && a.column == b.column; }

} // namespace

cInputMenu::cInputMenu(const WindowAttributes& attributes)
    : cInputBase(attributes), m_grid(StyleMenuGrid(), GridLayout(), 0)
{
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_PAGE_FORWARD, &cInputMenu::PageForward);
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_PAGE_BACKWARD, &cInputMenu::PageBackward);
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_SELECT, &cInputMenu::Select);
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_LOCK, &cInputMenu::Lock);
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_UNLOCK, &cInputMenu::Unlock);
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_SET_CURRENT, &cInputMenu::SetCurrent);
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_GO_TO_INFO, &cInputMenu::GoToInfo);
    RegisterOnEveryChannel(this, QRY_INPUT_MENU, &cInputMenu::QueryMenu);
    RegisterOnEveryChannel(this, QRY_INPUT_PAGE, &cInputMenu::QueryPage);
    RegisterOnEveryChannel(this, QRY_INPUT_MENU_GO_TO_INFO, &cInputMenu::QueryGoToInfo);

    SetTitleIcon(kMenuTitleIcon);
    SetTitle(kMenuTitleText);
    SetForwardCommand(CMD_INPUT_MENU_PAGE_FORWARD, m_menuMessage);
    SetBackwardCommand(CMD_INPUT_MENU_PAGE_BACKWARD, m_menuMessage);
    ShowPaging(true);
    // The status line first: the back button overlaps its right end and
    // is drawn over it.
    ShowStatusLine(true);
    ShowBackButton(true);
    SetMenuButton(false);

    for (unsigned row = 0; row < kRows; ++row)
        for (unsigned column = 0; column < kColumns; ++column)
            m_grid.SetButtonState(row, column, cGButton::kUp);
    m_grid.SetButtonState(0, 0, cGButton::kDown);
    // With the first cell marked everywhere, an arrow to a page not visited yet shows that page's
    // first screen, whose cell stays visible even when the page is locked.
    for (GridCell& marked : m_marked)
        marked = GridCell{0, 0};
    Add(&m_grid, 0);
}

// Ten commands and queries were registered with handlers on this object; none of them may be
// called after it is destroyed.
cInputMenu::~cInputMenu() { cCommand::Forget(this); }

bool cInputMenu::Open(const cMessage& message)
{
    cInputBase::Open(message);
    m_menuMessage = message;
    // Channel and units are set after the copy, which would otherwise bring in the opener's
    // values.
    m_menuMessage.SetChannel(0);
    m_menuMessage.SetUnitsTo(kUnitsNoConversion);
    ShowItem(message.GetIndex());
    return true;
}

// A cell left down over another screen would take no tap: whatever shows a
// screen, its cell is the one marked, on the page shown.
bool cInputMenu::FollowScreen(int screenId)
{
    // True when the call comes from within SelectItem's own Execute for this screen. Returning
    // here keeps the grid from being refilled in the middle of that selection; a different screen
    // is still followed.
    if (screenId == m_selectingItem)
        return false;
    ShowItem(screenId);
    return true;
}

void cInputMenu::ShowItem(int item)
{
    // An id outside 0 to 26 leaves the current item alone, and that item's page is shown again.
    if (IsItem(item))
        m_currentItem = item;
    // A screen without a cell (the Software screen) marks none, so every
    // cell shows its screen, Measure's too.
    const GridCell cell = HasCell(m_currentItem) ? ItemCell(m_currentItem) : kNoCell;
    // Must come after the cell has been worked out: for items 24 and 26 ItemPage sets
    // m_currentItem to 0, and HasCell would then find Measure's cell and mark it.
    const int page = ItemPage(m_currentItem);
    m_marked[page] = cell;
    ShowPage(page);
}

bool cInputMenu::HandleEvent(int code, int param)
{
    cInputBase::HandleEvent(code, param);
    if (code == DCODE_PAGE) {
        // ShowPage just prepares the buttons. The new page is drawn here, when the display code
        // that ChangePage answers with arrives as an event.
        m_grid.Draw(false);
        ReleasePageButtons();
    }
    return true;
}

// ---- Items, cells and pages ------------------------------------------------

GridCell cInputMenu::ItemCell(int item)
{
    const int record = RecordOf(item);
    if (record < 0)
        return GridCell{0, 0};
    // The remainder drops the page, which ItemPage supplies. Record 16 gives cell 4, so row 2,
    // column 0, on page 16 / 6 = 2.
    const unsigned cell = static_cast<unsigned>(record % kCellsPerPage);
    return GridCell{cell / kColumns, cell % kColumns};
}

int cInputMenu::CellItem(int page, unsigned row, unsigned column)
{
    if (page < 0 || page >= kPages || row >= kRows || column >= kColumns)
        return 0;
    return Record(page, row, column).item;
}

int cInputMenu::ItemPage(int item)
{
    if (item == kCurrentItem)
        item = m_currentItem;
    // This lookup has a side effect: the two items have no page, so the current item falls back to
    // 0 along with the answer. Callers that still need the old item must use it first, and even
    // QueryPage can change it.
    if (item == kUpgradeItem || item == kNoScreenItem) {
        m_currentItem = 0;
        return 0;
    }
    const int record = RecordOf(item);
    return record < 0 ? 0 : record / kCellsPerPage;
}

bool cInputMenu::ShowsAScreen(int item)
{
    const int record = RecordOf(item);
    return record >= 0 && kMenuItems[record].show != CMD_NONE;
}

IconId cInputMenu::ItemIcon(int item)
{
    const int record = RecordOf(item);
    return record < 0 ? kNoIcon : kMenuItems[record].icon;
}

// The unsigned cast turns a negative id into a very large number, so one comparison checks both
// ends of the range.
bool cInputMenu::IsItem(int item) { return static_cast<unsigned>(item) < static_cast<unsigned>(kMenuItemCount); }

bool cInputMenu::HasCell(int item) { return IsItem(item) && item != kUpgradeItem && item != kNoScreenItem; }

bool cInputMenu::IsHiddenCell(int page, unsigned row, unsigned column)
{
    // A missing picture makes a cell blank, a missing name does not: the touch calibration has
    // text 0 and is shown. The option is read afresh on each call, so a change takes effect the
    // next time the page is filled or unlocked.
    const sMenuItem& record = Record(page, row, column);
    return record.icon == kNoIcon ||
           (record.item == kFramesItem && cOption::GetInstance()->IsSet(OPTION_BARATRON_ZERO));
}

void cInputMenu::ShowPage(int page)
{
    if (page < 0 || page >= kPages)
        return;
    // Set before LockPage is called below, as that works on m_currentPage and takes no argument.
    m_currentPage = page;
    GridCell& marked = m_marked[page];
    // A mark outside the grid is reduced to kNoCell, so one comparison below is enough before the
    // mark is used as a button position.
    if (marked.row >= kRows || marked.column >= kColumns)
        marked = kNoCell;

    for (unsigned row = 0; row < kRows; ++row) {
        for (unsigned column = 0; column < kColumns; ++column) {
            const sMenuItem& record = Record(page, row, column);
            m_grid.SetButtonColours(row, column, record.colours);
            m_grid.SetButtonIcon(row, column, record.icon, kNoIcon);
            m_grid.SetButtonTextStyle(row, column, TextStyleFont3Centre());
            m_grid.SetButtonTextTransparent(row, column, true);
            m_grid.SetButtonId(row, column, record.hotKey);
            // The shared message serves as the template for the cells; its index is what tells
            // Select which item was pressed. The loop leaves the last cell's item in it, so
            // SelectItem sets the index again before running a command.
            m_menuMessage.SetIndex(record.item);
            m_grid.SetButtonPressCommand(row, column, CMD_INPUT_MENU_SELECT, m_menuMessage, cGButton::kDown);
            if (IsHiddenCell(page, row, column))
                m_grid.HideButton(row, column);
            else
                m_grid.ShowButton(row, column);
            m_grid.SetButtonState(row, column, cGButton::kUp);
        }
    }

    if (!SameCell(marked, kNoCell)) {
        if (m_currentItem == kTouchCalibrationItem) {
            // The name refers into m_marked, so the page's stored mark is dropped too. Unless it
            // is set anew, a later page change to this page finds no mark and selects item 0.
            marked = kNoCell;
            m_currentItem = kServiceItem;
        } else {
            m_grid.SetButtonState(marked.row, marked.column, cGButton::kDown);
        }
    }

    // Comes after the loop, which has just shown the cells that a lock must hide. Pages 0 and 1
    // take the unlock branch as well: it enables again the cells that a locked page had disabled
    // in this same grid.
    if ((page == kCalibrationPage && m_calibrationLocked) || (page == kServicePage && m_serviceLocked))
        LockPage();
    else
        UnlockPage(page);

    // Three marks: the service page shows as the last, as the calibration page.
    SetPageBar(page == kServicePage ? kCalibrationPage : page, 3, false);
}

void cInputMenu::LockPage()
{
    if (m_currentPage == kCalibrationPage || m_currentPage == kServicePage)
        for (unsigned row = 0; row < kRows; ++row)
            for (unsigned column = 0; column < kColumns; ++column)
                if (row != 0 || column != 0) {
                    m_grid.DisableButton(row, column);
                    m_grid.HideButton(row, column);
                }
    // Both flags are set whatever page is shown. A lock given on page 0 hides nothing at once, but
    // ShowPage finds the flag on reaching page 2 or 3. Showing one locked page also locks the
    // other again.
    m_calibrationLocked = true;
    m_serviceLocked = true;
}

void cInputMenu::UnlockPage(int page)
{
    for (unsigned row = 0; row < kRows; ++row) {
        for (unsigned column = 0; column < kColumns; ++column) {
            m_grid.EnableButton(row, column);
            if (IsHiddenCell(page, row, column))
                m_grid.HideButton(row, column);
            else
                m_grid.ShowButton(row, column);
        }
    }
    // The page passed in is the one that loses its lock: unlocking page 2 leaves page 3 as it was,
    // and pages 0 and 1 touch neither flag.
    if (page == kCalibrationPage)
        m_calibrationLocked = false;
    if (page == kServicePage)
        m_serviceLocked = false;
}

const cResponse* cInputMenu::SelectItem(int item)
{
    // Resolved before the range check, because 25 itself passes IsItem and would be stored as the
    // current item.
    if (item == kCurrentItem)
        item = m_currentItem;
    if (IsItem(item))
        m_currentItem = item;
    m_menuMessage.SetIndex(m_currentItem);
    // The mark goes to the page on show, which for a pressed cell is the item's own page.
    m_marked[m_currentPage] = ItemCell(m_currentItem);
    // Executing the show command may lead to another selection. Putting the earlier value back
    // lets FollowScreen still recognise the outer one afterwards.
    const int outer = m_selectingItem;
    m_selectingItem = m_currentItem;
    const int record = RecordOf(m_currentItem);
    const int show = record < 0 ? static_cast<int>(CMD_NONE) : kMenuItems[record].show;
    const cResponse* shown = cCommand::Instance()->Execute(show, m_menuMessage);
    m_selectingItem = outer;
    return shown;
}

const cResponse* cInputMenu::ChangePage(int page)
{
    // Goes first because it sets m_currentPage, which both the mark read below and SelectItem
    // depend on. With the marks as constructed and the service page locked, forward from page 1
    // reaches page 2, cell (0, 0), item 12, and shows the calibration screen.
    ShowPage(page);
    const GridCell marked = m_marked[m_currentPage];
    SelectItem(SameCell(marked, kNoCell) ? 0 : CellItem(m_currentPage, marked.row, marked.column));
    // Filled after the selection, since the show command may reach a handler of this menu that
    // uses the same response. The show command's own answer is dropped.
    m_menuResponse.Clear();
    m_menuResponse.SetOk(true);
    m_menuResponse.SetDCode(DCODE_PAGE);
    return &m_menuResponse;
}

// ---- Commands ----------------------------------------------------------------

const cResponse* cInputMenu::PageForward(cMessage& message)
{
    m_menuMessage = message;
    return ChangePage(kPageMoves[m_currentPage].forward[m_serviceLocked ? 0 : 1]);
}

const cResponse* cInputMenu::PageBackward(cMessage& message)
{
    m_menuMessage = message;
    return ChangePage(kPageMoves[m_currentPage].backward[m_serviceLocked ? 0 : 1]);
}

const cResponse* cInputMenu::Select(cMessage& message)
{
    m_menuMessage = message;
    return SelectItem(message.GetIndex());
}

const cResponse* cInputMenu::Lock(cMessage&)
{
    LockPage();
    m_menuResponse.Clear();
    m_menuResponse.SetOk(true);
    return &m_menuResponse;
}

const cResponse* cInputMenu::Unlock(cMessage& message)
{
    m_menuResponse.Clear();
    // A bad index returns the cleared response without ok, and no page is unlocked.
    if (!IsItem(message.GetIndex()))
        return &m_menuResponse;
    // The item stands for its page: 12 unlocks page 2 and 18 unlocks page 3. The grid is not
    // refilled here, so its pictures and commands stay those of the page last filled.
    m_currentPage = ItemPage(message.GetIndex());
    UnlockPage(m_currentPage);
    m_menuResponse.SetOk(true);
    return &m_menuResponse;
}

const cResponse* cInputMenu::SetCurrent(cMessage& message)
{
    const int item = message.GetIndex();
    if (IsItem(item)) {
        m_currentItem = item;
        if (!HasCell(item)) {
            m_marked[m_currentPage] = kNoCell;
        } else {
            const int page = ItemPage(item);
            // Unlike ShowItem, this clears the marks of the other pages, so an arrow to one of
            // them selects item 0. The buttons keep their state until the next ShowPage.
            for (int other = 0; other < kPages; ++other)
                m_marked[other] = other == page ? ItemCell(item) : kNoCell;
        }
    }
    m_menuResponse.Clear();
    m_menuResponse.SetOk(true);
    m_menuResponse.SetText(true);
    return &m_menuResponse;
}

const cResponse* cInputMenu::GoToInfo(cMessage& message)
{
    m_menuResponse.Clear();
    m_goToInfo = message.GetFieldBool(0);
    m_menuResponse.SetOk(true);
    return &m_menuResponse;
}

const cResponse* cInputMenu::QueryMenu(cMessage&)
{
    m_menuResponse.Clear();
    m_menuResponse.SetNumber(m_currentItem);
    m_menuResponse.SetOk(true);
    return &m_menuResponse;
}

const cResponse* cInputMenu::QueryPage(cMessage&)
{
    m_menuResponse.Clear();
    // Worked out from the current item, not from m_currentPage: after SetCurrent this is the new
    // item's page, even while another is still in the grid.
    m_menuResponse.SetText(ItemPage(m_currentItem));
    m_menuResponse.SetOk(true);
    return &m_menuResponse;
}

const cResponse* cInputMenu::QueryGoToInfo(cMessage&)
{
    m_menuResponse.Clear();
    m_menuResponse.SetNumber(m_currentItem);
    // The flag is copied into the answer before it is cleared, so it is reported once and further
    // queries give false until GoToInfo sets it again.
    m_menuResponse.SetText(m_goToInfo);
    m_goToInfo = false;
    m_menuResponse.SetOk(true);
    return &m_menuResponse;
}
