// Radio groups, sliders and the toolbar: draws from the select functor,
// touches and the step key, and the toolbar's placements.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/gui-radio.h"
#include "gui/gui-slider.h"
#include "gui/gui-toolbar.h"
#include "support/button-bench.h"

namespace {

// The owner of a select functor.
struct sOwner {
    int value = 0;
    int Selected() { return value; }
};

class Selections : public cButtonBench {
protected:
    // Touch and lift at the cell's centre, as the screen manager does.
    tEvents Touch(cGButtonCollection& grid, unsigned row, unsigned column)
    {
        const Point p = Centre(grid, row, column);
        grid.PressAt(p.x, p.y);
        grid.ReleaseAt(p.x, p.y);
        return m_events->Take();
    }
    // The key pressed and released as an id.
    tEvents Key(cGButtonCollection& grid, int key)
    {
        grid.PressId(key);
        grid.ReleaseId(key);
        return m_events->Take();
    }

    sOwner m_owner;
};

} // namespace

TEST_F(Selections, RadioGroupsShowTheOwnersValue)
{
    const struct {
        unsigned rows, columns;
        int first, value;
        const char* states;
    } cases[] = {
        {2, 3, 10, 14, "111101"},
        {2, 3, 10, 99, "111111"},
        {2, 3, 10, 9, "111111"},
        {10, 1, 3, 5, "1101111111"},
    };
    for (const auto& c : cases) {
        cGRadioButtons radio(At(0, 0, 300, 400), Layout(c.rows, c.columns, 0, 0, true), c.first);
        SetSelectFunctor(&radio, &m_owner, &sOwner::Selected);
        m_owner.value = c.value;
        EXPECT_TRUE(radio.Draw(false));
        EXPECT_EQ(States(radio), c.states) << c.value;
    }
    // Without a functor the states stay; hidden, nothing is drawn.
    cGRadioButtons radio(At(0, 0, 300, 100), Layout(1, 3, 0, 0, true), 0);
    radio.SetButtonState(0, 2, cGButton::kDown);
    EXPECT_TRUE(radio.Draw(false));
    EXPECT_EQ(States(radio), "110");
    radio.Hide();
    Clear(0xff000000);
    EXPECT_FALSE(radio.Draw(false));
    EXPECT_TRUE(PixelsNot(0xff000000).empty());
}

TEST_F(Selections, TheStepKeyOfARadioGroup)
{
    const struct {
        unsigned rows, columns;
        int down;  // cell index, -1 none
        const char* states;
    } cases[] = {
        {4, 1, 3, "0111"},
        {4, 1, -1, "1011"},
        {2, 3, 1, "110111"},
        {2, 3, 2, "111011"},
        {2, 3, 5, "011111"},
    };
    for (const auto& c : cases) {
        cGRadioButtons radio(At(0, 0, 300, 400), Layout(c.rows, c.columns, 0, 0, true), 0);
        GiveCommands(radio);
        radio.Refresh(false);
        EXPECT_TRUE(radio.HasId(cGSelectGrid::kStepKey));
        if (c.down >= 0)
            radio.SetButtonState(c.down / c.columns, c.down % c.columns, cGButton::kDown);
        Key(radio, cGSelectGrid::kStepKey);
        EXPECT_EQ(States(radio), c.states) << c.rows << "x" << c.columns << " " << c.down;
    }
}

TEST_F(Selections, TouchesOnAnExclusiveRadioGroup)
{
    cGRadioButtons radio(At(0, 0, 300, 100), Layout(1, 3, 0, 0, true), 20);
    GiveCommands(radio);
    SetSelectFunctor(&radio, &m_owner, &sOwner::Selected);
    m_owner.value = 21;
    radio.Draw(false);
    // The selected one: nothing but the lift's release command.
    EXPECT_EQ(Touch(radio, 0, 1), (tEvents{"lift0:1"}));
    EXPECT_EQ(States(radio), "101");
    // Another: the old one released silently, the new one pressed with a click.
    EXPECT_EQ(Touch(radio, 0, 2), (tEvents{"up:1", "down:2", "click", "lift0:2"}));
    EXPECT_EQ(States(radio), "110");
    // A letter key selects its cell.
    EXPECT_EQ(Key(radio, 'A'), (tEvents{"up:2", "down:0", "click", "lift0:0"}));
    EXPECT_EQ(States(radio), "011");
    // Nothing there.
    EXPECT_EQ(radio.PressAt(500, 300), &RESPONSE_FAIL);
    EXPECT_EQ(radio.PressId('Z'), &RESPONSE_FAIL);
    EXPECT_EQ(radio.ReleaseId('Z'), &RESPONSE_FAIL);
}

TEST_F(Selections, ReleasesOnRadioGroupsAndSlidersKeepAHeldButton)
{
    cGRadioButtons radio(At(0, 0, 300, 100), Layout(1, 3, 0, 0, true), 0);
    cGSlider slider(At(0, 200, 100, 300), Layout(3, 1, 0, 0));
    auto hold = Button(9, At(500, 400, 50, 30));
    hold->SetFlags({true, false, false, true, false});
    hold->Press();
    ASSERT_EQ(cGButton::HeldButton(), hold.get());
    for (cGButtonCollection* grid : {static_cast<cGButtonCollection*>(&radio), static_cast<cGButtonCollection*>(&slider)}) {
        EXPECT_EQ(grid->ReleaseAt(500, 5), &RESPONSE_FAIL);
        EXPECT_EQ(grid->ReleaseId('Z'), &RESPONSE_FAIL);
        EXPECT_EQ(cGButton::HeldButton(), hold.get());
    }
    // Not drawn yet, yet their own searches find a cell (whose release
    // routing lets the held button go).
    const Point cell = Centre(slider, 1, 0);
    EXPECT_EQ(slider.ReleaseAt(cell.x, cell.y), &RESPONSE_OK);
    EXPECT_EQ(cGButton::HeldButton(), nullptr);
    m_events->Take();
}

TEST_F(Selections, AVerticalSliderLightsFromTheSelectedCellDown)
{
    cGSlider slider(At(0, 0, 60, 440), Layout(11, 1, 0, 0));
    ASSERT_TRUE(slider.IsVertical());
    GiveCommands(slider);
    SetSelectFunctor(&slider, &m_owner, &sOwner::Selected);
    m_owner.value = 4;
    slider.Draw(false);
    EXPECT_EQ(States(slider), "11110000000");
    EXPECT_EQ(Touch(slider, 6, 0), (tEvents{"down:6", "click", "lift0:6"}));
    EXPECT_EQ(States(slider), "11111100000");
    // The same cell again runs nothing.
    EXPECT_EQ(Touch(slider, 6, 0), (tEvents{"lift0:6"}));
    EXPECT_EQ(States(slider), "11111100000");
    // The step key: the next row and those below lit, the one above let go silently.
    EXPECT_EQ(Key(slider, cGSelectGrid::kStepKey), (tEvents{"up:6"}));
    EXPECT_EQ(States(slider), "11111110000");
}

TEST_F(Selections, SliderWalks)
{
    const struct {
        const char* name;
        unsigned rows, columns;
        bool exclusive;
        int value;             // drawn from the functor
        unsigned touched;      // cell index
        const char* hidden;    // cells hidden ('h')
        const char* states;    // after the touch
        tEvents events;
    } cases[] = {
        {"horizontal bar", 1, 6, false, 1, 3, "", "000011", {"down:3", "click", "lift0:3"}},
        {"horizontal bar backwards", 1, 6, false, 4, 2, "", "000111", {"down:2", "click", "lift0:2"}},
        {"horizontal exclusive still lights the cells before", 1, 6, true, 4, 2, "", "000111",
         {"down:2", "click", "lift0:2"}},
        {"vertical exclusive", 5, 1, true, 1, 3, "", "11101", {"down:3", "click", "lift0:3"}},
        {"hidden cells skipped but counted", 6, 1, false, 5, 2, "...h..", "110100", {"down:2", "click", "lift0:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cGSlider slider(At(0, 0, 360, 360), Layout(c.rows, c.columns, 0, 0, c.exclusive));
        GiveCommands(slider);
        SetSelectFunctor(&slider, &m_owner, &sOwner::Selected);
        m_owner.value = c.value;
        slider.Draw(false);
        for (unsigned i = 0; c.hidden[i]; ++i)
            if (c.hidden[i] == 'h')
                slider.GetButton(i / c.columns, i % c.columns)->Hide();
        EXPECT_EQ(Touch(slider, c.touched / c.columns, c.touched % c.columns), c.events);
        EXPECT_EQ(States(slider), c.states);
    }
}

TEST_F(Selections, EachSliderKeepsItsOwnLastSelection)
{
    cGSlider first(At(0, 0, 60, 300), Layout(5, 1, 0, 0));
    cGSlider second(At(100, 0, 60, 300), Layout(5, 1, 0, 0));
    GiveCommands(first);
    GiveCommands(second);
    first.Refresh(false);
    second.Refresh(false);
    EXPECT_EQ(Touch(first, 3, 0), (tEvents{"down:3", "click", "lift0:3"}));
    EXPECT_EQ(Touch(second, 3, 0), (tEvents{"down:3", "click", "lift0:3"}));
    EXPECT_EQ(Key(second, 'D'), (tEvents{"lift0:3"}));
    // Nothing counts as selected at first: cell 0 runs its command too.
    cGSlider third(At(200, 0, 60, 300), Layout(5, 1, 0, 0));
    GiveCommands(third);
    third.Refresh(false);
    EXPECT_EQ(Touch(third, 0, 0), (tEvents{"down:0", "click", "lift0:0"}));
}

TEST_F(Selections, TheToolbarPlacesItsRowAndClosesItUp)
{
    const struct {
        bool leftToRight;
        int first, second, third;         // x of the three windows added
        int secondAfter, thirdAfter;      // x after the first is removed
    } cases[] = {
        {true, 104, 160, 196, 104, 140},
        {false, 346, 310, 254, 366, 310},
    };
    for (const auto& c : cases) {
        // At (100, 10), 300 x 40, gap 6: 50 x 20, 30 x 30 and 50 x 20 windows.
        cGToolbar toolbar(At(100, 10, 300, 40), c.leftToRight, 6, 0);
        cGWindow first(At(0, 0, 50, 20));
        cGWindow second(At(0, 0, 30, 30));
        cGWindow third(At(0, 0, 50, 20));
        toolbar.Add(&first, 1);
        toolbar.Add(&second, 2);
        toolbar.Add(&third, 3);
        EXPECT_EQ(first.GetGeometry(), (Geometry{c.first, 20, 50, 20}));
        EXPECT_EQ(second.GetGeometry(), (Geometry{c.second, 15, 30, 30}));
        EXPECT_EQ(third.GetGeometry(), (Geometry{c.third, 20, 50, 20}));
        EXPECT_EQ(second.GetId(), 2);
        // A window that is not there: laid out again without change.
        cGWindow stranger(At(0, 0, 10, 10));
        EXPECT_TRUE(toolbar.Remove(&stranger));
        EXPECT_EQ(third.GetGeometry().x, c.third);
        // The first removed: the row closes up towards its start.
        EXPECT_TRUE(toolbar.Remove(&first));
        EXPECT_EQ(second.GetGeometry(), (Geometry{c.secondAfter, 15, 30, 30}));
        EXPECT_EQ(third.GetGeometry(), (Geometry{c.thirdAfter, 20, 50, 20}));
    }
}
