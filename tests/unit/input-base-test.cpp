// The input-dialog base drawn in the test's process: the page marks, what
// the paging controls and the status line add to the side column and what
// they draw, the menu button's looks, its keys and the barometer's status
// line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "language/language.h"
#include "screens/input/input-base.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

// A dialog on the base whose side column and message the test reads.
class cTestDialog : public cInputBase {
public:
    using cInputBase::cInputBase;

    // The side column's windows in order.
    std::string Side() const
    {
        // Windows are recognised by address, so the names hold only for this dialog's own members.
        const std::pair<const cGWindow*, const char*> names[] = {
            {&m_title, "title"},     {&m_menuButton, "menu"},    {&m_forwardButton, "forward"},
            {&m_backButton, "back"}, {&m_pageMarks, "marks"},    {&m_statusLine, "status"},
            {&m_filler, "filler"},
        };
        std::string side;
        // Follows the order of the column's children, and a window that had joined twice would be
        // named twice; the cases that repeat a step rely on that. A child not in the table adds
        // nothing to the text.
        for (int i = 0; i < m_side.GetChildCount(); ++i)
            for (const auto& [window, name] : names)
                if (m_side.GetChild(i) == window)
                    side += std::string(side.empty() ? "" : " ") + name;
        return side;
    }
    std::vector<IconId> Marks()
    {
        // Read from the buttons themselves, so the marks can be checked without drawing.
        return {m_pageMarks.GetButton(0, 0)->GetIcon(), m_pageMarks.GetButton(1, 0)->GetIcon(),
                m_pageMarks.GetButton(2, 0)->GetIcon()};
    }
    cGIconButton& MenuButton() { return m_menuButton; }
    const cMessage& Message() const { return m_message; }
};

using tSteps = std::vector<std::function<void(cTestDialog&)>>;

// Each of these helpers returns a step to be run later on a dialog the test creates. The flag is
// captured by value because the helper's own argument is gone by then.
const auto Paging = [](bool on) { return [on](cTestDialog& d) { d.ShowPaging(on); }; };
const auto Back = [](bool on) { return [on](cTestDialog& d) { d.ShowBackButton(on); }; };
const auto Status = [](bool on) { return [on](cTestDialog& d) { d.ShowStatusLine(on); }; };
// The page and count stay fixed at 0 and 2; only the redraw flag varies, as these steps test what
// gets drawn and not which marks are set.
const auto PageBar = [](bool redraw) { return [redraw](cTestDialog& d) { d.SetPageBar(0, 2, redraw); }; };

// Inside the rounded corners of a window.
Geometry Inner(Geometry g) { return {g.x + 9, g.y + 9, g.width - 18, g.height - 18}; }

// The paging area and the status line; the text area of the status line
// as its redraw clears it.
const cScreenBench::tRectangles kPagingArea = {
    {"forward", Inner({759, 2, 40, 39})}, {"marks", Inner({767, 221, 32, 67})}, {"back", Inner({759, 438, 40, 39})},
    {"filler", {759, 0, 40, 312}},        {"status", {550, 438, 238, 38}},
};
// The outlines around them, drawn too.
const cScreenBench::tRectangles kPagingOutlines = {
    {"forward outline", {759, 2, 40, 39}}, {"marks outline", {767, 221, 32, 67}},
    {"back outline", {759, 438, 40, 39}},  {"status outline", {547, 435, 244, 44}},
};

// Inner and outer rectangles are both listed so that drawing inside a window can be told from
// drawing its outline: forward at {759, 2, 40, 39} has the inner area {768, 11, 22, 21}. The
// expected lists in the tests name the areas in this order, inner ones before outlines.
cScreenBench::tRectangles PagingArea()
{
    cScreenBench::tRectangles all = kPagingArea;
    all.insert(all.end(), kPagingOutlines.begin(), kPagingOutlines.end());
    return all;
}

using InputBase = cScreenBench;

} // namespace

TEST_F(InputBase, PagingControlsJoinAndLeaveTheSideColumnOnce)
{
    // The order of steps matters: the back button joins when its flag is set after paging, but not
    // when paging is switched on afterwards. In the redraw without paging, the filler spans y 0 to
    // 311, so it touches the forward and marks places but not the back button's, which starts at
    // 438.
    const struct {
        const char* what;
        tSteps steps;
        const char* side;
        std::vector<std::string> drawn;  // by the last step
    } cases[] = {
        {"fresh", {}, "title menu", {}},
        {"paging", {Paging(true)}, "title menu forward marks", {}},
        {"paging twice", {Paging(true), Paging(true)}, "title menu forward marks", {}},
        {"back, then paging", {Back(true), Paging(true)}, "title menu forward marks", {}},
        {"paging, then back", {Paging(true), Back(true)}, "title menu forward marks back", {}},
        {"no paging", {Paging(true), Back(true), Paging(false)}, "title menu filler", {}},
        {"status line twice", {Status(true), Status(true)}, "title menu status", {}},
        {"status line off", {Status(true), Status(false)}, "title menu", {}},
        // With redraw the paging area follows the marks: without them the
        // buttons leave and the filler blanks the strip, where the forward
        // button and the marks would be too.
        {"redraw without paging", {Back(true), PageBar(true)}, "title menu filler",
         {"forward", "marks", "filler", "forward outline", "marks outline"}},
        {"redraw with paging", {Paging(true), Back(true), PageBar(true)}, "title menu forward marks back",
         {"forward", "marks", "back"}},
        {"redraw after the back flag was cleared", {Back(true), Paging(true), PageBar(true)},
         "title menu forward marks", {"forward", "marks"}},
        {"no redraw", {Paging(true), PageBar(false)}, "title menu forward marks", {}},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, as the steps build on the state that earlier ones left.
        cTestDialog dialog(StyleSideArea());
        // Overwritten by each step, so after the loop it holds what the last one drew; with no
        // steps it stays empty.
        std::vector<std::string> drawn;
        for (const auto& step : c.steps)
            drawn = DrawnBy([&] { step(dialog); }, PagingArea());
        EXPECT_EQ(dialog.Side(), c.side) << c.what;
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

TEST_F(InputBase, PageMarks)
{
    cTestDialog dialog(StyleSideArea());
    const IconId none = kNoIcon;
    // A dialog starts on page 0 of 2.
    EXPECT_EQ(dialog.Marks(), (std::vector<IconId>{11, 12, none}));
    // The steps run on one dialog, and some expect the marks of the step before: counts 0 and 4
    // leave {12, 11, 12} from page 1 of 3, although page 2 would otherwise move the 11. Icon 11
    // stands at the current page and 12 at the others. Page 5 of 3 marks the last place, while
    // page 2 of 2 blanks all three until a valid page brings them back. Reordering the rows
    // changes what they prove.
    const struct {
        int page, count;
        std::vector<IconId> marks;
    } steps[] = {
        {1, 3, {12, 11, 12}},  {0, 0, {12, 11, 12}},       {2, 4, {12, 11, 12}},       {0, 3, {11, 12, 12}},
        {5, 3, {12, 12, 11}},  {-1, 3, {12, 12, 11}},      {1, 2, {12, 11, none}},     {2, 2, {none, none, none}},
        {0, 2, {11, 12, none}}, {3, 1, {none, none, none}},
    };
    for (const auto& s : steps) {
        dialog.SetPageBar(s.page, s.count, false);
        EXPECT_EQ(dialog.Marks(), s.marks) << s.page << " of " << s.count;
    }
}

TEST_F(InputBase, TheMenuButtonTurnsBlueOnlyWhenEnabledAgain)
{
    cTestDialog dialog(StyleSideArea());
    // The dialog is kept across the steps because the colours depend on history: enabling gives
    // the ordinary button colours at first and blue only after a disable. The repeated disable
    // checks that a second call changes nothing.
    const struct {
        bool enabled;
        ColourSet colours;
        FrameStyle frame;
    } steps[] = {
        {true, ColoursButton(), FrameStyleRoundBlack()},
        {false, ColoursTitle(), FrameStyleNone()},
        {false, ColoursTitle(), FrameStyleNone()},
        {true, ColoursBlueButton(), FrameStyleRoundBlack()},
    };
    for (const auto& s : steps) {
        dialog.SetMenuButton(s.enabled);
        EXPECT_TRUE(ColourSetEquals(dialog.MenuButton().GetColours(), s.colours)) << s.enabled;
        EXPECT_TRUE(FrameStyleEquals(dialog.MenuButton().GetFrameStyle(), s.frame)) << s.enabled;
        EXPECT_EQ(dialog.MenuButton().IsEnabled(), s.enabled);
    }
}

// The keys M, F and B press the menu, forward and back buttons while they
// are in the side column; the menu returns with index 25.
TEST_F(InputBase, KeysPressTheButtonsOfTheSideColumn)
{
    for (int id : {CMD_INPUT_MENU, CMD_APP_SETTINGS, CMD_APP_FRAMES})
        m_bus.Answer(id, "");
    cMessage forward;
    forward.SetIndex(1);
    cMessage back;
    back.SetIndex(2);
    // The forward and back buttons get different commands, so the id that ran tells which button
    // took the key. An empty list means the key must run nothing.
    const struct {
        const char* what;
        tSteps steps;
        char key;
        std::vector<int> run;
    } cases[] = {
        {"menu", {}, 'M', {CMD_INPUT_MENU}},
        {"forward without paging", {}, 'F', {}},
        {"forward", {Paging(true)}, 'F', {CMD_APP_SETTINGS}},
        {"back without its flag", {Paging(true)}, 'B', {}},
        {"back", {Paging(true), Back(true)}, 'B', {CMD_APP_FRAMES}},
        {"a page mark's letter", {Paging(true)}, 'A', {}},
    };
    for (const auto& c : cases) {
        cTestDialog dialog(StyleSideArea());
        // Both commands are set in every case, even where the button is not shown. An empty result
        // therefore comes from the button's absence from the side column and not from a missing
        // command.
        dialog.SetForwardCommand(CMD_APP_SETTINGS, forward);
        dialog.SetBackwardCommand(CMD_APP_FRAMES, back);
        for (const auto& step : c.steps)
            step(dialog);
        dialog.Draw(false);
        // Cleared after drawing, so that only calls made by the key itself are counted.
        m_bus.Clear();
        dialog.PressId(c.key);
        // The expected lists hold one id for the whole press and release, so a command run on both
        // would fail.
        dialog.ReleaseId(c.key);
        EXPECT_EQ(m_bus.Ids(), c.run) << c.what;
    }
    // The lambda runs at once and returns the calls by value, so the dialog is gone before they
    // are checked. There is no release here: the press alone must run the menu command.
    const std::vector<cMessage> menu = [&] {
        cTestDialog dialog(StyleSideArea());
        dialog.Draw(false);
        m_bus.Clear();
        dialog.PressId('M');
        return m_bus.CallsOf(CMD_INPUT_MENU);
    }();
    // Stops the test before menu[0] is read from an empty list.
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].GetIndex(), 25);
}

TEST_F(InputBase, OpeningTakesTheOpenersMessageWithoutConversionOnChannelAAndReleasesTheButtons)
{
    cTestDialog dialog(StyleSideArea());
    dialog.ShowPaging(true);
    dialog.Draw(false);
    // Pressed and deliberately not released, so that Open finds a button that is down; the
    // assertion after it makes sure of that starting state.
    dialog.PressId('M');
    ASSERT_TRUE(dialog.MenuButton().IsDown());
    // Open must replace some fields and keep others: the channel becomes kChannelA and the target
    // unit goes from 91 to 93, while the source unit 88 and the index 7 stay as the opener set
    // them.
    cMessage opener;
    opener.SetChannel(2);
    opener.SetUnitsFrom(88);
    opener.SetUnitsTo(91);
    opener.SetIndex(7);
    EXPECT_TRUE(dialog.Open(opener));
    EXPECT_EQ(dialog.Message().GetChannel(), kChannelA);
    EXPECT_EQ(dialog.Message().GetUnitsTo(), 93);
    EXPECT_EQ(dialog.Message().GetUnitsFrom(), 88);
    EXPECT_EQ(dialog.Message().GetIndex(), 7);
    EXPECT_FALSE(dialog.MenuButton().IsDown());
}

TEST_F(InputBase, TheStatusLineShowsTheBarometerInItsDisplayUnit)
{
    // The reading is 1.5 bar in each row, so the unit and decimals alone change the text: 1.5 bar
    // is about 21.756 psi, shown as 21.76 with two decimals. The number is padded to eight
    // characters in both units. Without a barometer the text is empty.
    const struct {
        const char* what;
        bool barometer;
        unsigned unit;
        const char* decimals;
        std::string text;
    } cases[] = {
        {"no barometer", false, UNIT_BAR, "3", ""},
        {"bar with 3 decimals", true, UNIT_BAR, "3", "   1.500 bar A"},
        {"psi with 2 decimals", true, UNIT_PSI, "2", "   21.76 psi A"},
    };
    for (const auto& c : cases) {
        m_bus.Answer(QRY_BARO_PRESENT, c.barometer ? "YES" : "NO");
        m_bus.Answer(QRY_DECPT, c.decimals);
        m_bus.Answer(QRY_BARO_PRESS, "1.5");
        // The display unit is set outside the dialog, so it must be in place before the text is
        // asked for.
        ASSERT_TRUE(SetUnit(kChannelBarometric, 0, c.unit));
        cTestDialog dialog(StyleSideArea());
        EXPECT_EQ(dialog.BaroStatusText(false, 0)->ToBytes(), c.text) << c.what;
        // Skipped for the row without a barometer, whose expected result is just the empty text.
        if (c.barometer) {
            // The reading was asked in bar on the barometric channel, and the
            // message keeps all but the unit it was converted to.
            const std::vector<cMessage> asked = m_bus.CallsOf(QRY_BARO_PRESS);
            // Guards back(), which is undefined on an empty vector.
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back().GetChannel(), kChannelBarometric);
            EXPECT_EQ(dialog.Message().GetChannel(), kChannelBarometric);
            EXPECT_EQ(dialog.Message().GetUnitsFrom(), static_cast<int>(UNIT_BAR));
            EXPECT_EQ(dialog.Message().GetUnitsTo(), 93);
            // The decimals answered as text must arrive in the message as a number, "3" as 3.
            EXPECT_EQ(dialog.Message().GetNumericFormat(), std::stoi(c.decimals));
        }
    }
    // Percent of range is no absolute pressure.
    ASSERT_TRUE(SetUnit(kChannelBarometric, 0, UNIT_PERCENT_RANGE));
    // The answers of the last row still apply here: a barometer present, two decimals and a
    // reading of 1.5. Only the unit has changed.
    cTestDialog dialog(StyleSideArea());
    const std::string percent = dialog.BaroStatusText(false, 0)->ToBytes();
    // Only the last two characters are compared, so the number itself is left open. Ending in " %"
    // also rules out the " A" that follows the bar and psi units.
    EXPECT_EQ(percent.substr(percent.size() - 2), " %") << percent;
}

// Event 12 redraws the status line's text, then (as event 10) the paging
// controls shown; events 1 and 4 the whole dialog; other codes nothing.
TEST_F(InputBase, EventsDrawWhatTheDialogShows)
{
    // With these answers the status line has a reading to show, so a case that does not draw it
    // differs by its event code or its steps.
    m_bus.Answer(QRY_BARO_PRESENT, "YES");
    m_bus.Answer(QRY_DECPT, "3");
    m_bus.Answer(QRY_BARO_PRESS, "1.5");
    // Codes 10 and 12 differ in the status line: with it shown, 12 draws it and 10 leaves it
    // alone. In the redraw case paging is off, yet the places of its buttons are listed, because a
    // redraw of the whole dialog covers them, and "elsewhere" stands for drawing outside the
    // listed rectangles.
    const struct {
        const char* what;
        tSteps steps;
        int code;
        std::vector<std::string> drawn;
    } cases[] = {
        {"new reading", {Status(true), Paging(true), Back(true)}, 12, {"forward", "marks", "back", "status"}},
        {"new reading, no status line", {Paging(true)}, 12, {"forward", "marks"}},
        {"new reading, nothing shown", {}, 12, {}},
        {"units", {Status(true), Paging(true)}, 10, {"forward", "marks"}},
        {"other code", {Status(true), Paging(true), Back(true)}, 47, {}},
        {"redraw", {Status(true), Paging(false)}, 1,
         {"forward", "marks", "back", "filler", "status", "forward outline", "marks outline", "back outline",
          "status outline", "elsewhere"}},
    };
    for (const auto& c : cases) {
        cTestDialog dialog(StyleSideArea());
        for (const auto& step : c.steps)
            step(dialog);
        // The first full drawing happens outside DrawnBy, so only what the event draws is
        // compared.
        dialog.Draw(false);
        // HandleEvent must answer true for each code, also for 47, which draws nothing.
        EXPECT_EQ(DrawnBy([&] { EXPECT_TRUE(dialog.HandleEvent(c.code, 1)); }, PagingArea()), c.drawn) << c.what;
    }
}
