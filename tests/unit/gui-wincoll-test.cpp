// Window collections, the focus table and button grids: routing of touches
// and ids, geometry, grid layout and selections, and the fatal paths (in
// child processes).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui-wincoll.h"
#include "screens/screen-style.h"
#include "support/button-bench.h"
#include "support/ends-program.h"

namespace {

// Drives window collections and button grids through touches, ids and cell calls, and checks each
// against the response returned, the state of the buttons and the log of button events. Taking the
// log also empties it, so where a Take stands among the calls decides what the next one sees. The
// focus table, the current level and the held button are static and shared by all collections, so
// constructing or destroying one can change what another test step finds. Grids are checked as
// collections too: their geometry and default ids come from the layout, and their selections
// depend on whether the grid is exclusive.
constexpr ButtonFlags kCollectionHold{true, false, false, true, false};

using Collections = cButtonBench;

} // namespace

TEST_F(Collections, DeafUntilTheFirstDrawOrRefresh)
{
    // Each way of waking the panel gets a fresh panel and button, since one already woken by Draw
    // would prove nothing about Refresh.
    for (const bool draw : {true, false}) {
        cGWinCollection panel(At(0, 0, 400, 300));
        auto button = Button(1, At(10, 10, 50, 30));
        panel.Add(button.get(), 'K');
        EXPECT_FALSE(panel.HitTest(20, 20));
        EXPECT_FALSE(panel.HasId('K'));
        EXPECT_EQ(panel.PressId('K'), &RESPONSE_FAIL);
        // Inside its own rectangle: taken, but no child hears it.
        EXPECT_TRUE(panel.PressAt(20, 20)->IsOk());
        EXPECT_TRUE(m_events->Take().empty());
        draw ? panel.Draw(false) : panel.Refresh(false);
        EXPECT_TRUE(panel.HitTest(20, 20));
        EXPECT_TRUE(panel.HasId('K'));
        // The answer is the same ok as before the draw, so only the log shows that the child now
        // hears the touch.
        EXPECT_TRUE(panel.PressAt(20, 20)->IsOk());
        EXPECT_EQ(m_events->Take(), (tEvents{"down:1", "click"}));
        panel.ReleaseAt(20, 20);
        EXPECT_EQ(m_events->Take(), (tEvents{"lift0:1"}));
    }
}

TEST_F(Collections, ATouchGoesToTheFirstChildThatTakesIt)
{
    // The panel spans x 100 to 300 and y 100 to 200. Both buttons cover the same rectangle, so
    // only the order of the Add calls decides between them.
    cGWinCollection panel(At(100, 100, 200, 100));
    auto first = Button(1, At(110, 110, 60, 40));
    auto second = Button(2, At(110, 110, 60, 40));
    panel.Add(first.get(), 1);
    panel.Add(second.get(), 2);
    panel.Refresh(false);
    EXPECT_EQ(panel.PressAt(120, 120), &RESPONSE_OK);
    EXPECT_EQ(m_events->Take(), (tEvents{"down:1", "click"}));
    // The release goes to the first child hit.
    panel.ReleaseAt(120, 120);
    EXPECT_EQ(m_events->Take(), (tEvents{"lift0:1"}));
    // A disabled child does not take the touch, and the same point falls through to the next one
    // in the list.
    first->Disable();
    EXPECT_EQ(panel.PressAt(120, 120), &RESPONSE_OK);
    EXPECT_EQ(m_events->Take(), (tEvents{"down:2", "click"}));

    // On no child: ok inside the rectangle (edges included), not outside,
    // judged anew each time.
    const struct {
        int x, y;
        bool ok;
    } points[] = {{250, 150, true}, {300, 200, true}, {301, 150, false}, {100, 100, true},
                  {99, 150, false}, {200, 201, false}, {200, 200, true}};
    // The far edges are 100 + 200 = 300 and 100 + 100 = 200: x = 300 still counts as inside and
    // 301 does not.
    for (const auto& p : points)
        EXPECT_EQ(panel.PressAt(p.x, p.y)->IsOk(), p.ok) << p.x << "," << p.y;
    EXPECT_TRUE(m_events->Take().empty());
}

TEST_F(Collections, ReleasesAndTheHeldButton)
{
    cGWinCollection panel(At(0, 0, 400, 300));
    auto hold = Button(1, At(10, 10, 50, 30));
    // With these flags a pressed button stays in cGButton::HeldButton() until a release reaches it
    // or something drops it.
    hold->SetFlags(kCollectionHold);
    panel.Add(hold.get(), 'H');
    panel.Refresh(false);
    const struct {
        const char* name;
        std::function<const cResponse*()> release;
        bool dropped;
    } cases[] = {
        {"ReleaseAt on no child keeps it", [&] { return panel.ReleaseAt(300, 200); }, false},
        {"ReleaseId without a match drops it", [&] { return panel.ReleaseId('Z'); }, true},
    };
    // Both releases answer RESPONSE_FAIL, so the response cannot tell them apart; the held pointer
    // and the "up:1" event do.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.PressAt(20, 20);
        m_events->Take();
        EXPECT_EQ(c.release(), &RESPONSE_FAIL);
        EXPECT_EQ(cGButton::HeldButton() == nullptr, c.dropped);
        EXPECT_EQ(m_events->Take(), c.dropped ? tEvents{"up:1"} : tEvents{});
        // The first case leaves the button held. Releasing it by its own id and emptying the log
        // lets the next case start from a button that is up.
        if (!c.dropped) {
            panel.ReleaseId('H');
            m_events->Take();
        }
    }
}

TEST_F(Collections, ListGeometryAndLifetime)
{
    // Declared outside the block so that they are still there once the panel is destroyed.
    auto a = Button(1, At(110, 120, 50, 30));
    auto b = Button(2, At(200, 150, 40, 20));
    {
        cGWinCollection panel(At(100, 100, 200, 100));
        panel.Add(a.get(), 1);
        panel.Add(b.get(), 2);
        EXPECT_TRUE(panel.Contains(b.get()));
        EXPECT_EQ(panel.GetChildCount(), 2);
        // Remove answers true even for a window that was never added, so its result does not say
        // whether a child was found; the count does.
        cGTextButton stranger(At(0, 0, 10, 10), DefaultTextStyle(), 0);
        EXPECT_TRUE(panel.Remove(&stranger));
        EXPECT_EQ(panel.GetChildCount(), 2);

        // The children move by the panel's own offset, (150 - 100, 90 - 100) = (50, -10), which
        // takes a from (110, 120) to (160, 110).
        panel.MoveTo(150, 90);
        EXPECT_EQ(a->GetGeometry(), (Geometry{160, 110, 50, 30}));
        EXPECT_EQ(b->GetGeometry(), (Geometry{250, 140, 40, 20}));
        panel.MoveBy(-10, 5);
        EXPECT_EQ(a->GetGeometry(), (Geometry{150, 115, 50, 30}));
        // Resizing touches only the panel. Its right edge is now 140 + 50 = 190, and b stays at x
        // = 240, outside it.
        panel.Resize(50, 50);
        EXPECT_EQ(panel.GetGeometry(), (Geometry{140, 95, 50, 50}));
        EXPECT_EQ(b->GetGeometry(), (Geometry{240, 145, 40, 20}));

        EXPECT_TRUE(panel.Remove(a.get()));
        EXPECT_FALSE(panel.Contains(a.get()));
        EXPECT_EQ(panel.HandleEvent(31, 0), false);
    }
    // The children outlive the collection.
    EXPECT_TRUE(a->Draw(false));
    // b was still in the list when the panel went, while a had been removed before, so both ways
    // of leaving a collection are covered.
    EXPECT_TRUE(b->Draw(false));
}

TEST_F(Collections, FocusLevels)
{
    cGWinCollection screen(At(0, 0, 800, 480));
    cGWinCollection dialog(At(100, 100, 400, 200));
    auto hold = Button(1, At(10, 10, 50, 30));
    hold->SetFlags(kCollectionHold);
    screen.Add(hold.get(), 1);
    screen.Refresh(false);

    EXPECT_EQ(cGWinCollection::GetCurrentLevel(), 1);
    // Setting a focus both stores the collection at that level and makes the level current.
    EXPECT_TRUE(cGWinCollection::SetFocus(&screen, 2));
    EXPECT_EQ(cGWinCollection::GetFocus(2), &screen);
    EXPECT_TRUE(cGWinCollection::IsFocused(&screen));
    EXPECT_EQ(cGWinCollection::GetFocus(3), nullptr);

    // The same level keeps a held button down; another, even 0, sets it up
    // without a command.
    screen.PressAt(20, 20);
    m_events->Take();
    cGWinCollection::SetFocus(&screen, 2);
    EXPECT_EQ(hold->GetState(), cGButton::kDown);
    cGWinCollection::SetFocus(&dialog, 0);
    EXPECT_EQ(hold->GetState(), cGButton::kUp);
    EXPECT_TRUE(m_events->Take().empty());
    // Level 0 releases the held button but is not a place in the table: the current level stays 2
    // and dialog is not stored.
    EXPECT_EQ(cGWinCollection::GetCurrentLevel(), 2);
    EXPECT_EQ(cGWinCollection::GetFocus(0), nullptr);

    cGWinCollection::SetFocus(&dialog, 3);
    EXPECT_TRUE(cGWinCollection::IsFocused(&dialog));
    // IsFocused goes by the current level alone. The screen is still stored at level 2, but level
    // 3 is current now.
    EXPECT_FALSE(cGWinCollection::IsFocused(&screen));
    // A collection that goes takes its focus with it; the other levels keep
    // theirs.
    {
        // The inner block ends the keypad's life while it is stored at level 1, so its destructor
        // has to clear that entry or a dangling pointer would remain.
        cGWinCollection keypad(At(0, 0, 10, 10));
        cGWinCollection::SetFocus(&keypad, 1);
        EXPECT_EQ(cGWinCollection::GetFocus(1), &keypad);
    }
    EXPECT_EQ(cGWinCollection::GetFocus(1), nullptr);
    EXPECT_EQ(cGWinCollection::GetFocus(2), &screen);
    EXPECT_EQ(cGWinCollection::GetFocus(3), &dialog);
    // Every constructor makes level 1 current.
    cGWinCollection another(At(0, 0, 10, 10));
    EXPECT_EQ(cGWinCollection::GetCurrentLevel(), 1);
}

TEST_F(Collections, AFocusLevelOutOfRangeEndsTheProgram)
{
    // Level 4 is the first one past the highest level used above, 3.
    EXPECT_ENDS_PROGRAM(cGWinCollection::GetFocus(4), "^cGWinCollection\\(3\\) focus out of range:4$");
    // SetFocus only releases the held button.
    EXPECT_TRUE(cGWinCollection::SetFocus(nullptr, 4));
    EXPECT_EQ(cGWinCollection::GetCurrentLevel(), 1);
}

TEST_F(Collections, GridGeometryOnTheMenuGrid)
{
    const WindowAttributes menu = StyleMenuGrid();
    // Every number below derives from this rectangle, so a changed style stops the test here
    // instead of failing line by line.
    ASSERT_EQ(menu.geometry, (Geometry{547, 54, 212, 368}));
    cGButtonCollection grid(menu, Layout(4, 3, 2, 6));
    // Across: (212 - 2 * 2 + 6) / 3 = 71 rounded down is the step from column to column, and less
    // the gap of 6 it leaves 65. Down: (368 - 4 + 6) / 4 = 92, less 6, is 86.
    EXPECT_EQ(grid.GetButtonSize().x, 65);
    EXPECT_EQ(grid.GetButtonSize().y, 86);
    // The grid shrinks to what its whole-pixel buttons fill: 3 * 65 + 2 * 6 + 2 * 2 = 211 wide and
    // 4 * 86 + 3 * 6 + 4 = 366 high.
    EXPECT_EQ(grid.GetGeometry(), (Geometry{547, 54, 211, 366}));
    EXPECT_EQ(grid.GetButton(0, 0)->GetGeometry(), (Geometry{549, 56, 65, 86}));
    EXPECT_EQ(grid.GetButton(0, 1)->GetGeometry(), (Geometry{620, 56, 65, 86}));
    // Margin plus steps: x = 547 + 2 + 2 * 71 = 691 and y = 54 + 2 + 3 * 92 = 332.
    EXPECT_EQ(grid.GetButton(3, 2)->GetGeometry(), (Geometry{691, 332, 65, 86}));
    std::string ids;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 3; ++c)
            ids += static_cast<char>(grid.GetButton(r, c)->GetId());
    // Default ids run row by row from 'A'.
    EXPECT_EQ(ids, "ABCDEFGHIJKL");
}

TEST_F(Collections, GridSizes)
{
    const struct {
        unsigned rows, columns;
        int margin, gap;
        Geometry at;
        Point button;
        Geometry grid;
    } cases[] = {
        // The size kept when the grid fits exactly.
        {2, 4, 0, 4, {100, 100, 400, 200}, {97, 98}, {100, 100, 400, 200}},
        // Zero rows: one row.
        {0, 2, 0, 0, {0, 0, 100, 40}, {50, 40}, {0, 0, 100, 40}},
        // A button no larger than the gap keeps it.
        {1, 4, 0, 40, {0, 0, 100, 20}, {35, 20}, {0, 0, 260, 20}},
        // Clamped to the screen first.
        {1, 2, 0, 0, {700, 0, 300, 50}, {50, 50}, {700, 0, 100, 50}},
    };
    // In the case with gap 40 the step is (100 + 40) / 4 = 35. Taking the gap off would give -5,
    // so the width stays 35 and the grid grows past the requested 100 to 4 * 35 + 3 * 40 = 260.
    for (const auto& c : cases) {
        cGButtonCollection grid({c.at, kColours, kFrame}, Layout(c.rows, c.columns, c.margin, c.gap));
        EXPECT_EQ(grid.GetButtonSize().x, c.button.x) << c.rows << "x" << c.columns;
        EXPECT_EQ(grid.GetButtonSize().y, c.button.y) << c.rows << "x" << c.columns;
        EXPECT_EQ(grid.GetGeometry(), c.grid) << c.rows << "x" << c.columns;
    }
    cGButtonCollection thirty(At(0, 0, 600, 100), Layout(5, 6, 0, 0));
    // Ids do not stop at 'Z': the thirtieth is 'A' + 29 = 94, the character '^'.
    EXPECT_EQ(thirty.GetButton(4, 5)->GetId(), '^');
    EXPECT_EQ(thirty.GetButtonCount(), 30u);
}

TEST_F(Collections, IllegalGridsEndTheProgram)
{
    // Zero columns are fatal, although zero rows count as one row.
    EXPECT_ENDS_PROGRAM(cGButtonCollection(At(0, 0, 100, 100), Layout(2, 0, 0, 0)),
                        "^button collection size error\\.\\.\\.rows:2 cols:0\n$");
    EXPECT_ENDS_PROGRAM(cGButtonCollection(At(0, 0, 100, 100), Layout(1, 33, 0, 0)),
                        "^button collection size error\\.\\.\\.rows:1 cols:33\n$");
    EXPECT_ENDS_PROGRAM(cGButtonCollection(At(0, 0, 100, 100), Layout(129, 1, 0, 0)),
                        "button collection size error\\.\\.\\.rows:129 cols:1");
    cGButtonCollection grid(At(0, 0, 300, 400), Layout(4, 3, 0, 0));
    // Row 4 and column 3 are each one past the last index. The brackets hold the grid's size,
    // followed by the cell asked for.
    EXPECT_ENDS_PROGRAM(grid.GetButton(4, 0), "^cGButtonCollection\\(4:3\\) out of range row:4 column:0$");
    EXPECT_ENDS_PROGRAM(grid.GetButton(0, 3), "^cGButtonCollection\\(4:3\\) out of range row:0 column:3$");
    // The selections refuse such a cell without ending the program.
    EXPECT_EQ(grid.PressButton(4, 0)->IsOk(), false);
    EXPECT_EQ(grid.SelectButton(4, 0)->IsOk(), false);
    EXPECT_EQ(grid.SelectButton(0, 3)->IsOk(), false);
}

TEST_F(Collections, GridCells)
{
    cGButtonCollection grid(At(0, 0, 300, 200), Layout(2, 3, 0, 0));
    // Without a pressed icon of its own, the button shows the normal icon in both states.
    grid.SetButtonIcon(0, 1, 5, kNoIcon);
    EXPECT_EQ(grid.GetButton(0, 1)->GetIcon(), 5);
    EXPECT_EQ(grid.GetButton(0, 1)->GetPressedIcon(), 5);
    grid.SetButtonIcon(0, 2, kNoIcon, kNoIcon);
    EXPECT_EQ(grid.GetButton(0, 2)->GetIcon(), kNoIcon);
    EXPECT_EQ(grid.GetButton(0, 2)->GetPressedIcon(), kNoIcon);

    // With no button down the answer is still cell (0, 0), so a caller who needs to know must
    // check that cell's state as well.
    GridCell down = grid.GetDownButton();
    EXPECT_EQ(down.row, 0u);
    EXPECT_EQ(down.column, 0u);
    grid.SetButtonState(1, 1, cGButton::kDown);
    // Two buttons are down, and the search reports the first in its row, column 1.
    grid.SetButtonState(1, 2, cGButton::kDown);
    down = grid.GetDownButton();
    EXPECT_EQ(down.row, 1u);
    EXPECT_EQ(down.column, 1u);
    EXPECT_EQ(grid.GetButtonState(1, 1), cGButton::kDown);

    grid.SetButtonId(1, 0, 'z');
    // Needed before the id checks, because a collection finds no ids until it is first drawn or
    // refreshed.
    grid.Refresh(false);
    EXPECT_TRUE(grid.HasId('z'));
    // 'D' was the default id of cell (1, 0), 'A' + 1 * 3 + 0; the new id replaces it.
    EXPECT_FALSE(grid.HasId('D'));
    grid.HideButton(1, 0);
    EXPECT_FALSE(grid.GetButton(1, 0)->IsVisible());
    grid.DisableButton(0, 0);
    EXPECT_TRUE(grid.GetButton(0, 0)->IsDisabled());
    EXPECT_FALSE(grid.PressButton(0, 0)->IsOk());
    // Index 0 is the same disabled cell, so selecting by index is refused like pressing by cell.
    EXPECT_FALSE(grid.SelectIndex(0)->IsOk());
    EXPECT_EQ(grid.GetButtonState(0, 0), cGButton::kUp);
}

TEST_F(Collections, GridSelections)
{
    // PressButton: the others of an exclusive grid released, the cell
    // pressed, clicks silenced and restored.
    cGButtonCollection exclusive(At(0, 0, 300, 100), Layout(1, 3, 0, 0, true));
    GiveCommands(exclusive);
    exclusive.SetButtonState(0, 0, cGButton::kDown);
    EXPECT_TRUE(exclusive.PressButton(0, 2)->IsOk());
    EXPECT_EQ(m_events->Take(), (tEvents{"up:0", "down:2"}));
    // States gives one digit per button, 0 for down and 1 for up: only button 2 is down.
    EXPECT_EQ(States(exclusive), "110");
    EXPECT_TRUE(exclusive.GetButton(0, 0)->GetClick());
    EXPECT_TRUE(exclusive.GetButton(0, 2)->GetClick());

    // SelectButton reads the click flag the other way round: set means
    // state only, clear means the release action.
    exclusive.SetButtonState(0, 0, cGButton::kDown);
    exclusive.GetButton(0, 2)->SetClick(false);
    EXPECT_TRUE(exclusive.SelectButton(0, 1)->IsOk());
    // Buttons 0 and 2 were both down. Only 2, its flag clear, logs a release; 0 goes up and 1 goes
    // down silently.
    EXPECT_EQ(m_events->Take(), (tEvents{"up:2"}));
    EXPECT_EQ(States(exclusive), "101");
    EXPECT_FALSE(exclusive.SelectButton(0, 1)->IsOk());

    // SelectIndex on an exclusive grid presses again only when up.
    cGButton::ClearPressPending();
    // Button 1 is still down from SelectButton, and SelectIndex would refuse it in that state.
    exclusive.SetButtonState(0, 1, cGButton::kUp);
    EXPECT_TRUE(exclusive.SelectIndex(1)->IsOk());
    EXPECT_EQ(m_events->Take(), (tEvents{"down:1", "click"}));
    EXPECT_FALSE(exclusive.SelectIndex(1)->IsOk());
    EXPECT_TRUE(m_events->Take().empty());
}

TEST_F(Collections, BarGridsKeepTheirOwnLastSelection)
{
    cGButtonCollection first(At(0, 0, 500, 50), Layout(1, 5, 0, 0));
    cGButtonCollection second(At(0, 100, 500, 50), Layout(1, 5, 0, 0));
    GiveCommands(first);
    GiveCommands(second);
    // Lit beyond the index selected next, to show that a selection also puts out the buttons after
    // it.
    first.SetButtonState(0, 4, cGButton::kDown);
    EXPECT_TRUE(first.SelectIndex(3)->IsOk());
    EXPECT_EQ(m_events->Take(), (tEvents{"down:3", "click"}));
    // Buttons 0 to 3 are down and 4 is up: the bar fills up to the index, yet only button 3 logged
    // a press and a click.
    EXPECT_EQ(States(first), "00001");
    // The same index again does nothing.
    first.SetButtonState(0, 3, cGButton::kUp);
    // Unlike the exclusive grid, a bar goes by the index it remembers and not by the button's
    // state: button 3 is up again, but the call is refused and leaves it up.
    EXPECT_FALSE(first.SelectIndex(3)->IsOk());
    EXPECT_EQ(States(first), "00011");
    // Another grid lights its own bar.
    EXPECT_TRUE(second.SelectIndex(3)->IsOk());
    // The first grid's last index is also 3, so a memory shared between grids would have refused
    // this selection.
    EXPECT_EQ(m_events->Take(), (tEvents{"down:3", "click"}));
    EXPECT_EQ(States(second), "00001");
}
