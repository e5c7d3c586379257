// The one-point calibration screen drawn in the test's process, the sensor
// manager played by the test on the recording bus: what an activation shows
// and sends, the keypad's limit line following the zero window, the
// reference accepted and refused, Save dimmed on every visit until a zero
// was taken, the channel row and the save prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-onepoint.h"
#include "screens/input/entry-state.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

// The number comes back unchanged whatever units are asked for, so the figures the tests expect
// are the very ones typed or answered.
double SameValue(int, int, int, double value) { return value; }
int BarUnit(int, int) { return UNIT_BAR; }

// The fixture sets up the played sensor manager, builds the screen and activates it, so each test
// begins on a screen already showing. The activation's own calls are still on the bus at that
// point.
class AppOnePoint : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        // These services belong to cCommand and not to the screen, so they outlive a test unless
        // TearDown restores them.
        cCommand::SetUnitServices({SameValue, BarUnit});
        // A's display unit is bar, as the sensor manager's answers say.
        InitUnitsDefaults();
        SetUnit(kChannelA, 0, UNIT_BAR);
        // The answer "2" leaves the channel row pressable; a later test answers "1" and finds that
        // row disabled.
        m_bus.Answer(CMD_ENTER_CAL_SCREEN, "2");
        m_bus.Answer(QRY_DECPT, "3");
        m_bus.Answer(QRY_RANGEMIN, "0");
        m_bus.Answer(QRY_RANGEMAX, "12.5");
        // The zero window lies 0.125 bar either side of the 2.500 reading: 2.375 to 2.625.
        m_bus.Answer(QRY_MIN_ZERO_PRESS, "2.375");
        m_bus.Answer(QRY_MAX_ZERO_PRESS, "2.625");
        m_bus.Answer(QRY_MSSN, "620124");
        m_bus.Answer(QRY_UNITS, "bar");
        m_bus.Answer(QRY_PRESENT, "YES");
        m_bus.Answer(QRY_ABSOLUTE, "NO");
        m_bus.Answer(QRY_DISPLAY_READING, "   2.500");
        // The channel's name travels as the number of a text, not as a string; 54 is shown as "B"
        // in the first row.
        cResponse name(true);
        name.SetNumber(54);
        m_bus.Answer(QRY_CHAN_TO_TEXT, name);
        for (int id : {CMD_ZERO, CMD_SAVE_CAL, CMD_INPUT_MENU, CMD_INPUT_CHANNEL, CMD_INPUT_UNITS})
            m_bus.Answer(id, "");
        m_screen = std::make_unique<cAppOnePoint>(StyleAppArea());
        // Clear drops the recorded calls and keeps the answers. It comes before the activation so
        // that the first test can look at what the activation ran.
        m_bus.Clear();
        m_screen->Activate(cMessage());
    }
    void TearDown() override
    {
        m_screen.reset();
        cCommand::RestoreUnitServices();
        InitUnitsDefaults();
        cScreenBench::TearDown();
    }

    static const cResponse* Run(int id, int index = 0)
    {
        cMessage message;
        message.SetIndex(index);
        return cCommand::Instance()->Execute(id, message);
    }
    // Goes the whole way of an entry: opens the keypad on the reference row, sets its text and
    // presses OK. The state returned is ENTRY_EMPTY after an accepted value and ENTRY_REFUSED
    // after a refused one.
    int EnterReference(const std::string& text)
    {
        Run(CMD_APP_ONEPT_NUMERIC, cAppOnePoint::kReferenceRow);
        m_screen->Keypad().SetText(cMString(text));
        Run(CMD_INPUT_NUMERIC_KEY_OK);
        return m_screen->Keypad().GetEntryState();
    }
    bool SaveLive() { return m_screen->Rows().GetButton(cAppOnePoint::kSaveRow, 0)->IsEnabled(); }
    // Counts the menu commands that carry this screen's id since the last Clear. A menu command
    // with another index is not counted.
    int MenuReturns()
    {
        int count = 0;
        for (const cMessage& m : m_bus.CallsOf(CMD_INPUT_MENU))
            count += m.GetIndex() == cAppOnePoint::kScreenId;
        return count;
    }

    std::unique_ptr<cAppOnePoint> m_screen;
};

} // namespace

TEST_F(AppOnePoint, AnActivationShowsTheRowsAndSendsNoCalibrationValue)
{
    std::vector<std::string> shown;
    // Hidden rows are skipped and the row number is kept in the text, so the list also proves
    // which rows are visible. A trailing " -" marks a disabled row: "7 | -" is row 7 with no
    // label, no value and no press.
    for (unsigned row = 0; row < cAppOnePoint::kRows; ++row) {
        cGIconButton* button = m_screen->Rows().GetButton(row, 0);
        if (!button->IsVisible())
            continue;
        shown.push_back(std::to_string(row) + " " + m_screen->RowLabelText(false, row)->ToUtf8() + "|" +
                        m_screen->RowValueText(false, row)->ToUtf8() + (button->IsDisabled() ? " -" : ""));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0 B: 620124 0.000 ... 12.500 bar|", "5 Reference|New Value", "7 | -",
                                               "9 Save| -"}));
    // Only CMD_ENTER_CAL_SCREEN and ids from 3000 up may have run; any other id fails and is
    // printed.
    for (int id : m_bus.Ids())
        EXPECT_TRUE(id == CMD_ENTER_CAL_SCREEN || id >= 3000) << id;
    cMessage reading;
    EXPECT_EQ(m_screen->ReadingText(reading)->ToUtf8(), "   2.500");
}

TEST_F(AppOnePoint, TheLimitLineFollowsTheZeroWindow)
{
    Run(CMD_APP_ONEPT_NUMERIC, cAppOnePoint::kReferenceRow);
    EXPECT_EQ(m_screen->KeypadMinText(false, cAppOnePoint::kReferenceRow)->ToUtf8(), "↓2.375");
    EXPECT_EQ(m_screen->KeypadMaxText(false, cAppOnePoint::kReferenceRow)->ToUtf8(), "2.625↑");
    // The window moves while the keypad is open and nothing is opened again, so the limit texts
    // must ask the queries each time. The answer "2.4" appears as 2.400.
    m_bus.Answer(QRY_MIN_ZERO_PRESS, "2.4");
    m_bus.Answer(QRY_MAX_ZERO_PRESS, "2.65");
    EXPECT_EQ(m_screen->KeypadMinText(false, cAppOnePoint::kReferenceRow)->ToUtf8(), "↓2.400");
    EXPECT_EQ(m_screen->KeypadMaxText(false, cAppOnePoint::kReferenceRow)->ToUtf8(), "2.650↑");
}

TEST_F(AppOnePoint, AReferenceAcceptedOrRefusedAndSaveOnEachVisit)
{
    // The third argument makes the played command fail, and the screen must then neither light
    // Save nor return to the menu.
    m_bus.Answer(CMD_ZERO, "", false);
    EXPECT_EQ(EnterReference("2.6251"), ENTRY_REFUSED);
    EXPECT_FALSE(SaveLive());
    EXPECT_EQ(MenuReturns(), 0);

    m_bus.Answer(CMD_ZERO, "");
    EXPECT_EQ(EnterReference("2.625"), ENTRY_EMPTY);
    // The last call is taken, so a refused one recorded before it does not matter.
    const cMessage zero = m_bus.CallsOf(CMD_ZERO).back();
    EXPECT_EQ(zero.GetUnitsFrom(), static_cast<int>(UNIT_DISPLAY0));
    EXPECT_EQ(zero.GetUnitsTo(), static_cast<int>(UNIT_BAR));
    // Compared as a number, since the test does not fix how many digits the parameter carries.
    EXPECT_NEAR(std::stod(zero.GetParam()), 2.625, 1e-9);
    EXPECT_TRUE(SaveLive());
    EXPECT_EQ(MenuReturns(), 1);

    // Another visit, a channel choice too, dims it again.
    cMessage chosen;
    chosen.SetChannel(2);
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_ONEPT_CHAN, chosen)->IsOk());
    EXPECT_EQ(m_screen->GetChannel(), 2);
    EXPECT_FALSE(SaveLive());

    // Only the reference row applies.
    m_bus.Clear();
    EXPECT_FALSE(Run(CMD_APP_ONEPT_NUMERIC_EX, 4)->IsOk());
    EXPECT_TRUE(m_bus.CallsOf(CMD_ZERO).empty());
    EXPECT_FALSE(SaveLive());
}

TEST_F(AppOnePoint, TheChannelRowOpensTheChannelDialog)
{
    // The channel row shares the keypad's command but is sent on to the channel dialog, and the
    // keypad does not take the focus.
    EXPECT_TRUE(Run(CMD_APP_ONEPT_NUMERIC, cAppOnePoint::kChannelRow)->IsOk());
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_CHANNEL).size(), 1u);
    EXPECT_FALSE(cGWinCollection::IsFocused(&m_screen->Keypad()));

    m_bus.Answer(CMD_ENTER_CAL_SCREEN, "1");
    m_screen->Activate(cMessage());
    EXPECT_TRUE(m_screen->Rows().GetButton(cAppOnePoint::kChannelRow, 0)->IsDisabled());
}

TEST_F(AppOnePoint, TheSavePrompt)
{
    // The command is run directly, not through the button, which is still dimmed here because no
    // zero was taken.
    EXPECT_TRUE(Run(CMD_APP_ONEPT_SAVE)->IsOk());
    EXPECT_TRUE(cGWinCollection::IsFocused(&m_screen->Prompt()));
    EXPECT_EQ(m_screen->Prompt().GetOkCommand(), CMD_APP_ONEPT_SAVE_OK);

    // Cancel saves nothing yet still returns to the menu, which makes the count 1.
    EXPECT_TRUE(Run(CMD_APP_ONEPT_SAVE_CANCEL)->IsOk());
    EXPECT_TRUE(m_bus.CallsOf(CMD_SAVE_CAL).empty());
    EXPECT_EQ(MenuReturns(), 1);

    // A failed save must not return to the menu: the count stays at 1 and reaches 2 only with the
    // save that succeeds.
    m_bus.Answer(CMD_SAVE_CAL, "", false);
    EXPECT_FALSE(Run(CMD_APP_ONEPT_SAVE_OK)->IsOk());
    EXPECT_EQ(MenuReturns(), 1);
    m_bus.Answer(CMD_SAVE_CAL, "");
    EXPECT_TRUE(Run(CMD_APP_ONEPT_SAVE_OK)->IsOk());
    EXPECT_EQ(MenuReturns(), 2);
}

TEST_F(AppOnePoint, GoldenScreen)
{
    m_screen->Draw(false);
    EXPECT_TRUE(MatchesGolden("app-onepoint", {0, 0}, {539, 480}));
}
