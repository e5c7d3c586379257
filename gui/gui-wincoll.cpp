/*
 * Groups windows so that drawing, moves, touches and key ids reach the children through one
 * object, and builds button grids on top of that. A collection keeps plain pointers in order of
 * addition and forwards a press or release to a child that answers to the point or id. While
 * m_deaf is set no child gets one; Draw and Refresh clear it. The focus table and current level
 * are shared by all collections. A button grid owns its buttons, stored row by row, and its press
 * and select methods answer through m_response, which the next call overwrites.
 */
#include "gui/gui-wincoll.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kMaxRows = 128;
constexpr unsigned kMaxColumns = 32;

cGWinCollection* g_focus[cGWinCollection::kFocusLevels] = {};
// Shared by all collections. The collection constructor sets it back to 1, so building a table or
// grid while a higher level is current makes level 1 current again.
int g_currentLevel = 1;

bool IsLevel(int level) { return level >= 0 && level < cGWinCollection::kFocusLevels; }

} // namespace

// Does not return, and callers count on it: after a failed test they have no other guard before
// they use the row, column or level.
void EndProgramWith(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    std::exit(-1);
}

// --- Collections ---------------------------------------------------------

cGWinCollection::cGWinCollection(const WindowAttributes& attributes) : cGWindow(attributes) { g_currentLevel = 1; }

// A collection that goes leaves no focus behind: a later broadcast to the
// levels would reach freed memory.
cGWinCollection::~cGWinCollection()
{
    for (cGWinCollection*& focused : g_focus)
        if (focused == this)
            focused = nullptr;
}

cGWindow* cGWinCollection::GetWindow() { return this; }

bool cGWinCollection::MoveTo(int x, int y)
{
    const Geometry& g = GetGeometry();
    // The distance is worked out before the base class changes the corner: for a move from (10,
    // 20) to (30, 25) each child is asked to shift by 20 and 5.
    const int dx = x - g.x;
    const int dy = y - g.y;
    const bool onScreen = cGWindow::MoveTo(x, y);
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->MoveBy(dx, dy);
    return onScreen;
}

bool cGWinCollection::MoveBy(int dx, int dy)
{
    const bool onScreen = cGWindow::MoveBy(dx, dy);
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->MoveBy(dx, dy);
    return onScreen;
}

// The children keep their size and place; only the collection's own rectangle changes.
bool cGWinCollection::Resize(int width, int height) { return cGWindow::Resize(width, height); }

// Only a child makes a hit, so a collection nested in another gets no press on the bare area
// between its children, though its own PressAt would accept that point.
bool cGWinCollection::HitTest(int x, int y) const { return !m_deaf && FirstChildAt(x, y) >= 0; }

bool cGWinCollection::HasId(int id) const { return !m_deaf && FirstChildWithId(id) >= 0; }

bool cGWinCollection::Draw(bool pressed)
{
    cGWindow::Draw(pressed);
    // By index: a child's drawing may not add to the list, but stays safe if it does.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Draw(pressed);
    m_deaf = false;
    return true;
}

const cResponse* cGWinCollection::PressId(int id)
{
    const int child = m_deaf ? -1 : FirstChildWithId(id);
    return child < 0 ? &RESPONSE_FAIL : ChildAt(child)->PressId(id);
}

// Goes on to the next child under the point when one does not answer ok, so overlapping windows
// each get a chance until one does. A point that no child takes still succeeds inside the
// rectangle, even while m_deaf is set. Both edges count: x 10 with width 100 covers 10 to 110.
const cResponse* cGWinCollection::PressAt(int x, int y)
{
    // By index: a command run by a press may add windows to the collection.
    for (size_t i = 0; !m_deaf && i < m_children.size(); ++i) {
        cGWindow* child = m_children[i];
        if (child->HitTest(x, y) && child->PressAt(x, y)->IsOk())
            return &RESPONSE_OK;
    }
    const Geometry& g = GetGeometry();
    const bool inside = g.x <= x && x <= g.x + g.width && g.y <= y && y <= g.y + g.height;
    return inside ? &RESPONSE_OK : &RESPONSE_FAIL;
}

const cResponse* cGWinCollection::ReleaseId(int id)
{
    const int child = m_deaf ? -1 : FirstChildWithId(id);
    if (child < 0) {
        cGButton::DropHeldButton();
        return &RESPONSE_FAIL;
    }
    return ChildAt(child)->ReleaseId(id);
}

const cResponse* cGWinCollection::ReleaseAt(int x, int y)
{
    // Unlike a press, a release goes to the first child at the point and no further. With no child
    // there the held button is left as it is; otherwise it is dropped before the child hears of
    // the release.
    const int child = m_deaf ? -1 : FirstChildAt(x, y);
    if (child < 0)
        return &RESPONSE_FAIL;
    cGButton::DropHeldButton();
    return ChildAt(child)->ReleaseAt(x, y);
}

// Takes no ownership: whoever owns the window must remove it from the list before freeing it. A
// window should be added once, since one listed twice is also moved and drawn twice.
bool cGWinCollection::Add(cGWindow* window, int id)
{
    if (!window)
        return false;
    window->SetId(id);
    m_children.push_back(window);
    return true;
}

bool cGWinCollection::Contains(const cGWindow* window) const
{
    for (const cGWindow* child : m_children)
        if (child == window)
            return true;
    return false;
}

bool cGWinCollection::Refresh(bool pressed)
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Draw(pressed);
    m_deaf = false;
    return true;
}

bool cGWinCollection::HandleEvent(int, int) { return false; }

bool cGWinCollection::Remove(cGWindow* window)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (*it == window) {
            // The erase invalidates the iterator, so the walk has to end here. A window that is
            // not in the list changes nothing, and the answer is still true.
            m_children.erase(it);
            break;
        }
    return true;
}

bool cGWinCollection::RemoveAll()
{
    m_children.clear();
    return true;
}

// The earliest added child wins when ids repeat; a nested collection answers for its own children
// through HasId.
int cGWinCollection::FirstChildWithId(int id) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->HasId(id))
            return static_cast<int>(i);
    return -1;
}

int cGWinCollection::FirstChildAt(int x, int y) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->HitTest(x, y))
            return static_cast<int>(i);
    return -1;
}

// --- Focus ---------------------------------------------------------------

cGWinCollection* cGWinCollection::GetFocus(int level)
{
    if (!IsLevel(level))
        EndProgramWith("cGWinCollection(%d) focus out of range:%d", kFocusLevels - 1, level);
    return g_focus[level];
}

bool cGWinCollection::SetFocus(cGWinCollection* collection, int level)
{
    // Compared before the level changes, so a button held on the old level is released first; this
    // happens even for a level refused below. A null collection empties the slot.
    if (level != g_currentLevel)
        cGButton::ReleaseHeldButton();
    if (level >= 1 && IsLevel(level)) {
        g_currentLevel = level;
        g_focus[level] = collection;
    }
    return true;
}

// Looks at the current level only: a collection stored at another level does not count as focused.
bool cGWinCollection::IsFocused(const cGWinCollection* collection)
{
    return IsLevel(g_currentLevel) && g_focus[g_currentLevel] == collection;
}

int cGWinCollection::GetCurrentLevel() { return g_currentLevel; }

// --- Button grids --------------------------------------------------------

cGButtonCollection::cGButtonCollection(const WindowAttributes& attributes, const ButtonCollectionLayout& layout)
    : cGWinCollection(attributes), m_layout(layout)
{
    // A row count of 0 passes and becomes 1 below, whereas 0 columns ends the program.
    if (layout.rows > kMaxRows || layout.columns == 0 || layout.columns > kMaxColumns)
        EndProgramWith("button collection size error...rows:%d cols:%d\n", static_cast<int>(layout.rows),
                   static_cast<int>(layout.columns));
    SetAttributes(attributes);
    if (m_layout.rows < 2)
        m_layout.rows = 1;
    if (m_layout.columns < 2)
        m_layout.columns = 1;
    const unsigned rows = m_layout.rows;
    const unsigned columns = m_layout.columns;
    const int xGap = m_layout.xGap;
    const int yGap = m_layout.yGap;

    // The button size in single precision, truncated to 16 bits; the gap
    // comes off only when the size is larger.
    const Geometry g = GetGeometry();
    // A row of n buttons has n - 1 gaps, so one gap is added before dividing to get the pitch.
    // Width 320, margin 10, gap 5 and 4 columns: 305 / 4 gives 76, the button is 71 wide, and the
    // rectangle becomes 4 x 71 + 3 x 5 + 20 = 319.
    const auto cellSize = [](int extent, int gap, int margin, unsigned count) {
        const float size = static_cast<float>(extent + gap - 2 * margin) / static_cast<float>(count);
        return static_cast<int>(static_cast<int16_t>(static_cast<int>(size)));
    };
    int w = cellSize(g.width, xGap, m_layout.xMargin, columns);
    int h = cellSize(g.height, yGap, m_layout.yMargin, rows);
    if (w > xGap)
        w -= xGap;
    if (h > yGap)
        h -= yGap;
    m_buttonWidth = w;
    m_buttonHeight = h;
    const int columnCount = static_cast<int>(columns);
    const int rowCount = static_cast<int>(rows);
    Resize(columnCount * w + (columnCount - 1) * xGap + 2 * m_layout.xMargin,
           rowCount * h + (rowCount - 1) * yGap + 2 * m_layout.yMargin);

    const int rowStart = static_cast<int16_t>(g.x + m_layout.xMargin);
    int x = rowStart;
    int y = g.y + m_layout.yMargin;
    m_buttons.reserve(static_cast<size_t>(rows) * columns);
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column) {
            auto button = std::make_unique<cGIconButton>(DefaultWindowAttributes, kNoIcon, kNoIcon,
                                                         DefaultTextStyle(), 0, 0);
            button->SetAttributes({{x, y, w, h}, m_layout.colours, m_layout.frame});
            button->SetFlags(m_layout.flags);
            // Ids run from 'A' in row order, counted before the button joins m_buttons. They are
            // cut to 8 bits: button 0 gets 65, button 191 gets 0, and from button 256 on they
            // repeat, so a lookup by id finds the earlier button.
            Add(button.get(), static_cast<uint8_t>('A' + m_buttons.size()));
            m_buttons.push_back(std::move(button));
            x += w + xGap;
        }
        y += h + yGap;
        x = rowStart;
    }
}

cGButtonCollection::~cGButtonCollection()
{
    // The base class list is emptied first so that it does not point at freed buttons.
    RemoveAll();
    while (!m_buttons.empty())
        m_buttons.pop_back();
}

cGWindow* cGButtonCollection::GetWindow() { return this; }

cGIconButton* cGButtonCollection::GetButton(unsigned row, unsigned column)
{
    if (!IsCell(row, column))
        EndProgramWith("cGButtonCollection(%d:%d) out of range row:%d column:%d", static_cast<int>(m_layout.rows),
                   static_cast<int>(m_layout.columns), static_cast<int>(row), static_cast<int>(column));
    return ButtonAt(row * m_layout.columns + column);
}

// Turns the index of the first down button back into a cell: index 7 with 3 columns is row 2,
// column 1. The answer {0, 0} also stands for no button down, so it does not prove that the first
// one is.
GridCell cGButtonCollection::GetDownButton() const
{
    for (unsigned i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->IsDown())
            return {i / m_layout.columns, i % m_layout.columns};
    return {0, 0};
}

void cGButtonCollection::ReleaseOthersSilently(unsigned index)
{
    for (unsigned i = 0; i < m_buttons.size(); ++i) {
        cGIconButton* other = ButtonAt(i);
        if (i != index && other->IsDown())
            other->Silently([other] { return other->ReleaseAction(); });
    }
}

const cResponse* cGButtonCollection::PressButton(unsigned row, unsigned column)
{
    m_response = RESPONSE_FAIL;
    if (!IsCell(row, column))
        return &m_response;
    const unsigned index = row * m_layout.columns + column;
    cGIconButton* button = ButtonAt(index);
    // Tested before the others are released, so a disabled button leaves an exclusive grid as it
    // was.
    if (button->IsDisabled())
        return &m_response;
    if (m_layout.exclusive)
        ReleaseOthersSilently(index);
    if (!button->IsDown())
        m_response = *button->Silently([button] { return button->Press(); });
    return &m_response;
}

// Sets the chosen button's state without running its press, where PressButton runs it. A button
// that is already down, disabled or outside the grid gives a failure.
const cResponse* cGButtonCollection::SelectButton(unsigned row, unsigned column)
{
    m_response = RESPONSE_FAIL;
    if (!IsCell(row, column))
        return &m_response;
    const unsigned index = row * m_layout.columns + column;
    cGIconButton* button = ButtonAt(index);
    if (button->IsDisabled())
        return &m_response;
    if (m_layout.exclusive)
        for (unsigned i = 0; i < m_buttons.size(); ++i) {
            cGIconButton* other = ButtonAt(i);
            if (i == index || !other->IsDown())
                continue;
            // The click flag read the other way round: set means state only.
            if (other->GetClick())
                other->SetState(cGButton::kUp);
            else
                other->ReleaseAction();
        }
    if (!button->IsDown()) {
        button->SetState(cGButton::kDown);
        m_response.SetOk(true);
    }
    return &m_response;
}

const cResponse* cGButtonCollection::SelectIndex(unsigned index)
{
    m_response = RESPONSE_FAIL;
    if (index >= m_buttons.size() || ButtonAt(index)->IsDisabled())
        return &m_response;
    cGIconButton* button = ButtonAt(index);
    if (m_layout.exclusive) {
        ReleaseOthersSilently(index);
        if (m_lastSelected != index) {
            cGButton::ClearPressPending();
            m_lastSelected = index;
        }
        if (!button->IsDown())
            m_response = *button->Press();
        return &m_response;
    }
    // A bar: every cell up to the index lit, the cell itself pressed.
    if (m_lastSelected == index)
        return &m_response;
    // With index 2 of 5, cells 0 and 1 are lit if they are up, cell 2 is pressed, and cells 3 and
    // 4 go up if they were down. Only cell 2 runs an action; the others just change state and are
    // drawn.
    for (unsigned i = 0; i < m_buttons.size(); ++i) {
        cGIconButton* cell = ButtonAt(i);
        if (i < index && !cell->IsDown()) {
            cell->SetState(cGButton::kDown);
            cell->Draw(true);
        } else if (i == index) {
            // The old bar may have lit this cell, so it is put up before the press. The index is
            // recorded before PressAction, so a command that selects the same cell again stops at
            // the test above.
            cell->SetState(cGButton::kUp);
            m_lastSelected = index;
            m_response = *cell->PressAction();
        } else if (i > index && cell->IsDown()) {
            cell->SetState(cGButton::kUp);
            cell->Draw(false);
        }
    }
    return &m_response;
}

// This and the other methods for one cell below reach the button through GetButton, which ends the
// program for a cell outside the grid; a plain true says only that the call was made.
bool cGButtonCollection::ShowButton(unsigned row, unsigned column)
{
    GetButton(row, column)->Show();
    return true;
}

bool cGButtonCollection::HideButton(unsigned row, unsigned column)
{
    GetButton(row, column)->Hide();
    return true;
}

bool cGButtonCollection::EnableButton(unsigned row, unsigned column)
{
    GetButton(row, column)->Enable();
    return true;
}

bool cGButtonCollection::DisableButton(unsigned row, unsigned column)
{
    GetButton(row, column)->Disable();
    return true;
}

bool cGButtonCollection::DrawButton(unsigned row, unsigned column)
{
    GetButton(row, column)->Draw(false);
    return true;
}

bool cGButtonCollection::SetButtonId(unsigned row, unsigned column, int id)
{
    GetButton(row, column)->SetId(id);
    return true;
}

int cGButtonCollection::GetButtonState(unsigned row, unsigned column) { return GetButton(row, column)->GetState(); }

bool cGButtonCollection::SetButtonState(unsigned row, unsigned column, int state)
{
    GetButton(row, column)->SetState(state);
    return true;
}

// Sets every button up through SetState alone; no release action is called and no Draw follows
// here.
void cGButtonCollection::ReleaseAll()
{
    for (unsigned row = 0; row < m_layout.rows; ++row)
        for (unsigned column = 0; column < m_layout.columns; ++column)
            GetButton(row, column)->SetState(cGButton::kUp);
}

bool cGButtonCollection::SetButtonColours(unsigned row, unsigned column, const ColourSet& colours)
{
    GetButton(row, column)->SetColours(colours);
    return true;
}

bool cGButtonCollection::SetButtonTextTransparent(unsigned row, unsigned column, bool transparent)
{
    GetButton(row, column)->SetTextTransparent(transparent);
    return true;
}

bool cGButtonCollection::SetButtonTextStyle(unsigned row, unsigned column, const TextStyle& style)
{
    GetButton(row, column)->SetTextStyle(style, 0);
    return true;
}

bool cGButtonCollection::SetButtonTextStyleOfSlot(unsigned row, unsigned column, const TextStyle& style, int slot)
{
    GetButton(row, column)->SetTextStyle(style, slot);
    return true;
}

bool cGButtonCollection::SetButtonText(unsigned row, unsigned column, TextId id, TextId alternateId)
{
    GetButton(row, column)->SetText(id, alternateId);
    return true;
}

bool cGButtonCollection::SetButtonIcon(unsigned row, unsigned column, IconId icon, IconId pressedIcon)
{
    GetButton(row, column)->SetIcon(icon, pressedIcon);
    return true;
}

bool cGButtonCollection::SetButtonFlags(unsigned row, unsigned column, const ButtonFlags& flags)
{
    GetButton(row, column)->SetFlags(flags);
    return true;
}

bool cGButtonCollection::SetButtonPressCommand(unsigned row, unsigned column, int id, const cMessage& message,
                                               int state)
{
    // The button's own answer is passed on, so false is possible here, unlike in the setters
    // above.
    return GetButton(row, column)->SetPressCommand(id, message, state);
}

bool cGButtonCollection::SetButtonReleaseCommand(unsigned row, unsigned column, int id, const cMessage& message,
                                                 int state)
{
    return GetButton(row, column)->SetReleaseCommand(id, message, state);
}

bool cGButtonCollection::SetSelectFunctor(std::unique_ptr<cSelectFunctor> functor)
{
    // The collection takes the functor over and the previous one is destroyed. A null functor
    // leaves none, and Selected then answers false.
    m_selectFunctor = std::move(functor);
    return true;
}

bool cGButtonCollection::Selected(int& value) const
{
    // On false, value keeps what the caller put in it, so the answer has to be checked first.
    if (!m_selectFunctor)
        return false;
    value = m_selectFunctor->Select();
    return true;
}
