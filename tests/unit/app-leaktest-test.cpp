// The leak-test screen drawn in the test's process, the channel managers'
// and sensor managers' answers played by the test: the channel the screen
// settles on, start and stop, the status line while a test runs, the
// colours and cells of a completed test, and the remaining time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-leaktest.h"
#include "screens/screen-style.h"
#include "support/channel-answers.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/option.h"

namespace {

class AppLeakTest : public cScreenBench {
protected:
    explicit AppLeakTest(std::vector<int> options = {}) : cScreenBench(std::move(options)) {}

    void SetUp() override
    {
        cScreenBench::SetUp();
        m_instrument.SetAll(QRY_PRESENT, "NO");
        for (int channel : {0, 1})
            m_instrument.Set(QRY_PRESENT, channel, "YES");
        m_instrument.SetAll(QRY_LEAK_STATE, "IDLE");
        m_instrument.SetAll(QRY_DECPT, "3");
        m_instrument.SetAll(QRY_UNITS, "psi");
        m_instrument.SetAll(QRY_LEAK_DELTA, "  -0.012", 0);
        m_instrument.SetAll(QRY_LEAK_START_PRESS, "   1.000", 1);
        m_instrument.SetAll(QRY_LEAK_END_PRESS, "   0.988", 0);
        m_instrument.SetAll(QRY_LEAK_DWELL_TEST_START, "10");
        m_instrument.SetAll(QRY_LEAK_TIME_ELAPSED, "4.5");
        for (int id : {CMD_LEAK_START, CMD_LEAK_STOP, CMD_INPUT_MENU})
            m_instrument.SetAll(id, "");
    }

    // The screen shown as the screen manager shows it.
    void Show(cAppLeakTest& screen)
    {
        cMessage opening;
        screen.Activate(opening);
        cGWinCollection::SetFocus(&screen, 2);
        screen.Draw(false);
    }
    static void Press(cAppLeakTest& screen, int row)
    {
        cMessage button;
        button.SetChannel(screen.GetChannel());
        button.SetIndex(row);
        cCommand::Instance()->Execute(CMD_APP_LEAKTEST_NUMERIC_EX, button);
    }
    static std::string Label(cAppLeakTest& screen, int row)
    {
        cGIconButton* button = screen.Rows().GetButton(row, 0);
        if (button->GetTextCount() > 0 && button->TextSlots().slots[0].functor)
            return screen.GetRowLabel(false, static_cast<unsigned>(row))->c_str();
        return cLanguage::Text(button->GetTextId()).c_str();
    }
    static bool Colours(cAppLeakTest& screen, int row, const ColourSet& colours)
    {
        return ColourSetEquals(screen.Rows().GetButton(row, 0)->GetColours(), colours);
    }

    cChannelAnswers m_instrument;
};

class AppLeakTestBaratron : public AppLeakTest {
protected:
    AppLeakTestBaratron() : AppLeakTest({OPTION_BARATRON_ZERO}) {}
};

} // namespace

TEST(LeakRemainingSeconds, DwellLessElapsedNeverBelowZero)
{
    struct sCase {
        const char* dwell;
        const char* elapsed;
        unsigned left;
    };
    const sCase cases[] = {
        {"10", "4.5", 6}, {"10", "0", 10}, {"10", "10.0", 0}, {"10", "12.7", 0},
        {"3600\r\n", "1.2\r\n", 3599}, {"0", "0.3", 0}, {"5", "", 5},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cAppLeakTest::RemainingSeconds(c.dwell, c.elapsed), c.left) << c.dwell << " " << c.elapsed;
}

// The screen keeps its channel while present; otherwise the first present
// one, or 0 with nothing present, the channel row then disabled.
TEST_F(AppLeakTest, SettlesOnAPresentChannel)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    EXPECT_EQ(screen.GetChannel(), 0);
    EXPECT_TRUE(screen.Rows().GetButton(0, 0)->IsEnabled());

    m_instrument.Set(QRY_PRESENT, 0, "NO");
    m_instrument.Set(QRY_PRESENT, 1, "NO");
    m_instrument.Set(QRY_PRESENT, 2, "YES");
    m_instrument.Set(QRY_PRESENT, 3, "YES");
    Show(screen);
    EXPECT_EQ(screen.GetChannel(), 2);

    m_instrument.Set(QRY_PRESENT, 2, "NO");
    m_instrument.Set(QRY_PRESENT, 3, "NO");
    Show(screen);
    EXPECT_EQ(screen.GetChannel(), 0);
    EXPECT_TRUE(screen.Rows().GetButton(0, 0)->IsDisabled());
    EXPECT_TRUE(Colours(screen, 0, ColoursClear()));
}

TEST_F(AppLeakTestBaratron, StartsOnChannelCAndAnswersItsLabel)
{
    m_instrument.Set(QRY_PRESENT, 2, "YES");
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    EXPECT_EQ(screen.GetChannel(), 2);
    cMessage query;
    EXPECT_EQ(cCommand::Instance()->Execute(QRY_APP_LEAKTEST_CHAN, query)->GetText(), "DUT");
}

// Start: "Stop", the settings dimmed and inert. Readings while running fill
// row 8; completion colours it by the result and fills the cells.
TEST_F(AppLeakTest, ARunToCompletion)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    EXPECT_EQ(Label(screen, 9), "Start");
    // The final pressure is not valid yet: its cell stays blank.
    cMessage cell;
    cell.SetIndex(1);
    cell.SetIndex2(1);
    EXPECT_EQ(std::string(screen.GetResultText(cell)->c_str()), "  ");

    Press(screen, 9);
    EXPECT_TRUE(screen.IsRunning());
    EXPECT_EQ(Label(screen, 9), "Stop");
    for (int row : {4, 5}) {
        EXPECT_TRUE(screen.Rows().GetButton(row, 0)->IsDisabled()) << row;
        EXPECT_TRUE(Colours(screen, row, ColoursDimmed())) << row;
    }
    EXPECT_TRUE(screen.UnitsButton().IsDisabled());
    EXPECT_EQ(m_instrument.commands,
              (std::vector<std::string>{"CMD_LEAK_START 0", "CMD_INPUT_MENU 0"}));

    m_instrument.Set(QRY_LEAK_STATE, 0, "RUNNING");
    screen.HandleEvent(12, 0);
    EXPECT_EQ(std::string(screen.GetStatusText(false, 8)->c_str()), "    Time: 6  Delta: -0.174 psi");

    m_instrument.Set(QRY_LEAK_STATE, 0, "COMPLETE");
    m_instrument.Set(QRY_LEAK_PASS, 0, "NO");
    m_instrument.Set(QRY_LEAK_END_PRESS, 0, "   0.988", 1);
    m_instrument.Set(QRY_LEAK_TIME_ELAPSED, 0, "10.2");
    screen.HandleEvent(12, 0);
    EXPECT_FALSE(screen.IsRunning());
    EXPECT_EQ(Label(screen, 9), "Start");
    EXPECT_TRUE(Colours(screen, 8, ColoursFail()));
    EXPECT_TRUE(screen.Rows().GetButton(4, 0)->IsEnabled());
    EXPECT_EQ(std::string(screen.GetStatusText(false, 8)->c_str()), "    Time: 0  Delta: -0.174 psi");
    cell.SetIndex(1);
    cell.SetIndex2(1);
    EXPECT_EQ(std::string(screen.GetResultText(cell)->c_str()), "    14.330");

    // A pass turns the row green.
    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_PASS, 0, "YES");
    screen.HandleEvent(12, 0);
    EXPECT_TRUE(Colours(screen, 8, ColoursPass()));
}

// Stop before completion: the stop sent, "Start" back, and row 8 as a
// host's stop leaves it: "Did not complete" in red (it was left clear).
TEST_F(AppLeakTest, AStopBeforeCompletionEndsTheTestAsAHostsStopDoes)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    Press(screen, 9);
    m_instrument.commands.clear();
    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_STATE, 0, "COMPLETE");
    EXPECT_FALSE(screen.IsRunning());
    EXPECT_EQ(Label(screen, 9), "Start");
    EXPECT_TRUE(Colours(screen, 8, ColoursFail()));
    EXPECT_EQ(std::string(screen.GetStatusText(false, 8)->c_str()), "    Did not complete");
    EXPECT_EQ(m_instrument.commands,
              (std::vector<std::string>{"CMD_LEAK_STOP 0", "CMD_INPUT_MENU 0"}));
}

// A test without a result says so in row 8: while it waits for a module
// that stopped answering (told by event 49, drawn clean over the longer
// status before it), once stopped (a fail, as a host's stop), and once
// the channel manager ended it without an end pressure (a fail).
TEST_F(AppLeakTest, ATestWithoutAResultSaysSo)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    auto status = [&screen] {
        cGIconButton* row = screen.Rows().GetButton(8, 0);
        const bool shown = Label(screen, 8) == "Status" && row->GetTextCount() == 2 && row->TextSlots().slots[1].functor;
        return shown ? std::string(screen.GetStatusText(false, 8)->c_str()) : std::string("(none)");
    };
    auto rowPixels = [&screen] {
        const Geometry& g = screen.Rows().GetButton(8, 0)->GetGeometry();
        std::vector<Colour> pixels;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_STATE, 0, "RUNNING");
    m_instrument.Set(QRY_LEAK_DWELL_TEST_START, 0, "30");
    screen.HandleEvent(12, 0);
    EXPECT_EQ(status(), "    Time: 26  Delta: -0.174 psi");
    m_instrument.Set(QRY_LEAK_STATE, 0, "RUNNING", 1);
    screen.HandleEvent(49, 1);
    EXPECT_TRUE(screen.IsRunning());
    EXPECT_EQ(status(), "    Module not answering");
    const std::vector<Colour> told = rowPixels();
    screen.Draw(false);
    EXPECT_TRUE(told == rowPixels()) << "the longer status shows through";

    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_STATE, 0, "COMPLETE");
    EXPECT_EQ(status(), "    Did not complete");
    EXPECT_TRUE(Colours(screen, 8, ColoursFail()));

    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_STATE, 0, "RUNNING");
    screen.HandleEvent(12, 0);
    EXPECT_EQ(status(), "    Time: 26  Delta: -0.174 psi");
    m_instrument.Set(QRY_LEAK_STATE, 0, "COMPLETE");
    m_instrument.Set(QRY_LEAK_PASS, 0, "NO");
    screen.HandleEvent(12, 0);
    EXPECT_FALSE(screen.IsRunning());
    EXPECT_TRUE(Colours(screen, 8, ColoursFail()));
    EXPECT_EQ(status(), "    Did not complete");
}

// A unit change draws every value in the unit again: the channel line's
// range, the pass rate, the status and the results with the unit button
// (the pass rate and the results stayed in the old unit).
TEST_F(AppLeakTest, AUnitChangeDrawsEveryValueInTheUnit)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    const auto row = [&screen](unsigned r) { return screen.Rows().GetButton(r, 0)->GetGeometry(); };
    EXPECT_EQ(DrawnBy([&] { screen.HandleEvent(10, 0); },
                      {{"pass rate", row(5)}, {"status", row(8)}, {"units button", screen.UnitsButton().GetGeometry()}}),
              (std::vector<std::string>{"pass rate", "status", "units button", "elsewhere"}));
}

// Shown again while its test runs, the button reads "Stop" and stops it;
// another channel chosen stops the old channel's test first.
TEST_F(AppLeakTest, ShownAgainOrMovedWhileRunning)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_STATE, 0, "RUNNING");
    Show(screen);
    EXPECT_EQ(Label(screen, 9), "Stop");
    EXPECT_TRUE(screen.Rows().GetButton(4, 0)->IsDisabled());

    m_instrument.commands.clear();
    cMessage choice;
    choice.SetChannel(1);
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_LEAKTEST_CHAN, choice)->IsOk());
    EXPECT_EQ(m_instrument.commands, (std::vector<std::string>{"CMD_LEAK_STOP 0"}));
    EXPECT_EQ(screen.GetChannel(), 1);
    EXPECT_EQ(Label(screen, 9), "Start");

    // The stop lifted the lock: Time, Delta and the units are settable in the
    // new channel's colours, also once the screen is shown again, and a
    // touch on Time opens the keypad.
    m_instrument.Set(QRY_LEAK_STATE, 0, "IDLE");
    for (int showing = 0; showing < 2; ++showing) {
        for (int row : {4, 5}) {
            EXPECT_TRUE(screen.Rows().GetButton(row, 0)->IsEnabled()) << showing << " " << row;
            EXPECT_TRUE(Colours(screen, row, ChannelButtonColours(1))) << showing << " " << row;
        }
        EXPECT_TRUE(screen.UnitsButton().IsEnabled()) << showing;
        EXPECT_TRUE(ColourSetEquals(screen.UnitsButton().GetColours(), ChannelButtonColours(1))) << showing;
        Show(screen);
    }
    const Geometry& time = screen.Rows().GetButton(4, 0)->GetGeometry();
    screen.PressAt(time.x + time.width / 2, time.y + time.height / 2);
    screen.ReleaseAt(time.x + time.width / 2, time.y + time.height / 2);
    EXPECT_EQ(cGWinCollection::GetFocus(3), &screen.Keypad());
    cGWinCollection::SetFocus(nullptr, 3);
}

// A refused dwell is the answer; the rows and the menu are left alone.
TEST_F(AppLeakTest, ARefusedValueIsReturned)
{
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    m_instrument.Set(CMD_LEAK_DWELL, 0, "", 0, false);
    screen.Keypad().SetText(cMString("4000"));
    cMessage entry;
    entry.SetIndex(4);
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_APP_LEAKTEST_NUMERIC_EX, entry)->IsOk());
    EXPECT_EQ(m_instrument.commands, (std::vector<std::string>{"CMD_LEAK_DWELL 0"}));
}

// A passed test on channel A: the rows, the result table with its three
// values, the reading and the two buttons.
TEST_F(AppLeakTest, GoldenPassedTest)
{
    m_instrument.SetAll(QRY_CHAN_TO_TEXT, "A", 53);
    m_instrument.SetAll(QRY_RANGEMIN, "   0.000");
    m_instrument.SetAll(QRY_RANGEMAX, "  10.000");
    m_instrument.SetAll(QRY_LEAK_DWELL, "    10.0");
    m_instrument.SetAll(QRY_LEAK_PASS_RATE, "   0.050");
    m_instrument.SetAll(QRY_DISPLAY_READING, "    0.988");
    m_instrument.SetAll(QRY_BARO_PRESENT, "YES");
    m_instrument.SetAll(QRY_ABSOLUTE, "YES");
    m_instrument.SetAll(QRY_EMULATION, "NO");
    m_instrument.SetAll(QRY_LEAK_END_PRESS, "   0.988", 1);
    m_instrument.SetAll(QRY_LEAK_DELTA, "  -0.012", 1);
    m_instrument.SetAll(QRY_LEAK_PASS, "YES");
    cAppLeakTest screen(StyleAppArea());
    Show(screen);
    Press(screen, 9);
    m_instrument.Set(QRY_LEAK_STATE, 0, "COMPLETE");
    m_instrument.Set(QRY_LEAK_TIME_ELAPSED, 0, "10.1");
    screen.HandleEvent(12, 0);
    screen.Draw(false);
    EXPECT_TRUE(MatchesGolden("leak-test-screen", {0, 0}, {539, 480}));
}

// The measure-type button by channel: shown, disabled and clear on the
// barometer; hidden on the computed channel; with a barometer live and
// down while the channel emulates; without one a disabled value field.
TEST_F(AppLeakTest, MeasureTypeButtonByChannel)
{
    cAppLeakTest screen(StyleAppArea());
    cGIconButton& button = screen.MeasureTypeButton();

    m_instrument.SetAll(QRY_PRESENT, "NO");
    m_instrument.Set(QRY_PRESENT, 3, "YES");
    Show(screen);
    ASSERT_EQ(screen.GetChannel(), 3);
    EXPECT_TRUE(button.IsVisible());
    EXPECT_TRUE(button.IsDisabled());
    EXPECT_TRUE(ColourSetEquals(button.GetColours(), ColoursClear()));

    m_instrument.Set(QRY_PRESENT, 3, "NO");
    m_instrument.Set(QRY_PRESENT, 4, "YES");
    Show(screen);
    ASSERT_EQ(screen.GetChannel(), 4);
    EXPECT_TRUE(button.IsHidden());

    m_instrument.Set(QRY_PRESENT, 4, "NO");
    m_instrument.Set(QRY_PRESENT, 0, "YES");
    m_instrument.SetAll(QRY_BARO_PRESENT, "YES");
    m_instrument.SetAll(QRY_EMULATION, "YES");
    Show(screen);
    ASSERT_EQ(screen.GetChannel(), 0);
    EXPECT_TRUE(button.IsVisible());
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_TRUE(button.IsDown());

    m_instrument.SetAll(QRY_BARO_PRESENT, "NO");
    m_instrument.SetAll(QRY_EMULATION, "NO");
    Show(screen);
    EXPECT_TRUE(button.IsDisabled());
    EXPECT_TRUE(ColourSetEquals(button.GetColours(), ChannelValueColours(0)));
    EXPECT_FALSE(button.IsDown());
}
