// The channel and head-pressure channel dialogs, the linearization panel
// and the user-unit base dialog drawn in the test's process, the
// instrument's answers and the callers' commands played by the test: the
// labels and rows by options and caller, what a pick hands back, and the
// panel's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/input/input-channel.h"
#include "screens/input/input-headpresschannel.h"
#include "screens/input/input-linearization.h"
#include "screens/input/input-userbase.h"
#include "screens/screen-style.h"
#include "support/channel-answers.h"
#include "support/dialog-bench.h"
#include "utility/option.h"

namespace {

class InputChannel : public cDialogBench {
protected:
    void SetUp() override
    {
        cDialogBench::SetUp();
        m_present.SetAll(QRY_PRESENT, "YES");
        m_bus.Answer(QRY_BARO_PRESENT, "YES");
        for (int id : {CMD_INPUT_MENU, CMD_APP_FRAMES_CHAN, CMD_APP_FRAMES_RESET, CMD_APP_HEADPRESS_CHAN,
                       CMD_APP_HEADPRESS_RESET, CMD_APP_SETTINGS_RESET})
            m_bus.Answer(id, "");
    }
    void TearDown() override
    {
        for (int option : {OPTION_ADTS, OPTION_VIRTUAL_QC, OPTION_BARATRON_ZERO})
            cOption::GetInstance()->Clear(option);
        cDialogBench::TearDown();
    }
    static void SetOptions(const std::vector<int>& options)
    {
        for (int option : {OPTION_ADTS, OPTION_VIRTUAL_QC, OPTION_BARATRON_ZERO})
            cOption::GetInstance()->Clear(option);
        for (int option : options)
            cOption::GetInstance()->Set(option);
    }
    static cMessage Opening(int index = 0)
    {
        cMessage message;
        message.SetSource(SOURCE_LOCAL);
        message.SetIndex(index);
        return message;
    }
    // The rows shown: English label, "*" when down.
    static std::vector<std::string> Rows(cGButtonCollection& grid)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < grid.GetRows(); ++row) {
            cGIconButton* button = grid.GetButton(row, 0);
            if (!button->IsHidden())
                rows.push_back(std::string(cLanguage::EnglishText(button->GetTextId())) +
                               (button->IsDown() ? "*" : ""));
        }
        return rows;
    }

    cChannelAnswers m_present;
};

} // namespace

// The labels by the options, chosen at construction; the rows the caller
// may pick: no computed channel for the calibration screens, with option
// 64 DUT without a sensor and no VAC for the leak test.
TEST_F(InputChannel, LabelsAndRowsByOptionsAndCaller)
{
    const struct {
        std::vector<int> options;
        int returnCommand;
        bool sensorOnC;
        std::vector<std::string> rows;
    } cases[] = {
        {{}, CMD_APP_MEASURE_CHAN, true, {"Channel A", "Channel B", "Channel C", "Barometer", "Delta"}},
        {{OPTION_ADTS}, CMD_APP_MEASURE_CHAN, true, {"Ps", "Qc", "Channel C", "Barometer", "Pt"}},
        {{OPTION_ADTS, OPTION_VIRTUAL_QC}, CMD_APP_MEASURE_CHAN, true, {"Ps", "Pt", "Channel C", "Barometer", "Qc"}},
        {{}, CMD_APP_ONEPT_CHAN, true, {"Channel A", "Channel B", "Channel C", "Barometer"}},
        {{}, CMD_APP_CALDATA_CHAN, true, {"Channel A", "Channel B", "Channel C", "Barometer"}},
        {{}, CMD_APP_TWOPT_CHAN, true, {"Channel A", "Channel B", "Channel C", "Barometer"}},
        {{}, CMD_APP_LINEARIZE_CHAN, false, {"Channel A", "Channel B", "Barometer"}},
        {{OPTION_BARATRON_ZERO}, CMD_APP_MEASURE_CHAN, false, {"VAC", "Pt", "DUT", "Barometer", "Qc"}},
        {{OPTION_BARATRON_ZERO}, CMD_APP_LEAKTEST_CHAN, false, {"Pt", "DUT", "Barometer", "Qc"}},
    };
    for (const auto& c : cases) {
        SetOptions(c.options);
        m_present.Set(QRY_PRESENT, 2, c.sensorOnC ? "YES" : "NO");
        cInputChannel dialog(StyleSideArea());
        dialog.SetReturnCommand(c.returnCommand);
        dialog.Open(Opening());
        EXPECT_EQ(Rows(dialog.Rows()), c.rows) << cCommand::GetName(c.returnCommand);
    }
}

// A pick from the frames screen goes with the frame slot; one from a
// screen outside the table runs no reset and brings the menu on the
// measure screen; a refusal leaves the dialog as it is.
TEST_F(InputChannel, PickGoesToTheCallersCommand)
{
    cInputChannel dialog(StyleSideArea());
    dialog.SetChannel(0);
    dialog.SetReturnCommand(CMD_APP_FRAMES_CHAN);
    dialog.SetCallerApp(2);
    dialog.Open(Opening(2));
    dialog.Draw(false);
    m_bus.Clear();
    PressKeys(dialog, "2");
    ASSERT_EQ(m_bus.Ids(), (std::vector<int>{CMD_APP_FRAMES_CHAN, CMD_APP_FRAMES_RESET, CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.Calls()[0].GetChannel(), 1);
    EXPECT_EQ(m_bus.Calls()[0].GetIndex(), 2);
    EXPECT_EQ(m_bus.Calls()[0].GetParam(), "Channel B");
    EXPECT_EQ(m_bus.Calls()[2].GetIndex(), 2);

    dialog.SetReturnCommand(CMD_APP_HEADPRESS_CHAN);
    dialog.SetCallerApp(17);
    dialog.Open(Opening());
    m_bus.Clear();
    PressKeys(dialog, "3");
    ASSERT_EQ(m_bus.Ids(), (std::vector<int>{CMD_APP_HEADPRESS_CHAN, CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.Calls()[1].GetIndex(), 0);

    m_bus.Answer(CMD_APP_HEADPRESS_CHAN, "", false);
    m_bus.Clear();
    PressKeys(dialog, "1");
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_APP_HEADPRESS_CHAN}));
}

// Each caller's channel command, then its reset and the menu on it; the
// callers outside the table get no reset and the menu on the measure screen.
TEST_F(InputChannel, EachCallerGetsItsResetAndTheMenuOnIt)
{
    const struct {
        int caller;
        int returnCommand;
        int reset;  // 0: none
        int menuIndex;
    } cases[] = {
        {0, CMD_APP_MEASURE_CHAN, CMD_APP_MEASURE_RESET, 0},
        {3, CMD_APP_SENSORS_CHAN, CMD_APP_SENSORS_RESET, 3},
        {6, CMD_APP_LEAKTEST_CHAN, CMD_APP_LEAKTEST_RESET, 6},
        {13, CMD_APP_CALDATA_CHAN, CMD_APP_CALDATA_RESET, 13},
        {14, CMD_APP_ONEPT_CHAN, CMD_APP_ONEPT_RESET, 14},
        {15, CMD_APP_TWOPT_CHAN, CMD_APP_TWOPT_RESET, 15},
        {16, CMD_APP_LINEARIZE_CHAN, CMD_APP_LINEARIZE_RESET_SETUP, 16},
        {8, CMD_APP_LOGGING_CHANNEL, 0, 0},
    };
    cInputChannel dialog(StyleSideArea());
    for (const auto& c : cases) {
        m_bus.Answer(c.returnCommand, "");
        if (c.reset)
            m_bus.Answer(c.reset, "");
        dialog.SetChannel(0);
        dialog.SetReturnCommand(c.returnCommand);
        dialog.SetCallerApp(c.caller);
        dialog.Open(Opening(4));
        dialog.Draw(false);
        m_bus.Clear();
        PressKeys(dialog, "2");
        std::vector<int> expected = {c.returnCommand, CMD_INPUT_MENU};
        if (c.reset)
            expected.insert(expected.begin() + 1, c.reset);
        ASSERT_EQ(m_bus.Ids(), expected) << c.caller;
        EXPECT_EQ(m_bus.Calls()[0].GetChannel(), 1) << c.caller;
        EXPECT_EQ(m_bus.Calls()[0].GetIndex(), 0) << c.caller;
        EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), c.menuIndex) << c.caller;
    }
}

// All marked under head correction on all channels; Channel B sends the
// channel's name as the name query answers it, then the screen's reset
// and the menu on it. From another screen: only the menu.
TEST_F(InputChannel, HeadPressureChannelSendsTheChannelsName)
{
    m_present.Set(QRY_PRESENT, 2, "NO");
    m_bus.Answer(QRY_HEADPRESS_CHAN, "ALL");
    m_bus.Answer(QRY_HEADPRESS_CHAN_ALL, "YES");
    m_bus.Answer(QRY_CHAN_TO_TEXT, " b\r\n");
    cInputHeadPressChannel dialog(StyleSideArea());
    dialog.SetReturnCommand(CMD_APP_HEADPRESS_CHAN);
    dialog.SetCallerApp(17);
    dialog.Open(Opening());
    dialog.Draw(false);
    EXPECT_EQ(Rows(dialog.Rows()), (std::vector<std::string>{"All*", "Channel A", "Channel B"}));
    m_bus.Clear();
    PressKeys(dialog, "2");
    const std::vector<cMessage> sent = m_bus.CallsOf(CMD_APP_HEADPRESS_CHAN);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetParam(), "B");
    EXPECT_EQ(sent[0].GetChannel(), 1);
    EXPECT_EQ(m_bus.CallsOf(CMD_APP_HEADPRESS_RESET).size(), 1u);
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), 17);

    // Options 11 and 44 at the next opening; from another screen nothing.
    SetOptions({OPTION_ADTS, OPTION_VIRTUAL_QC});
    m_bus.RespondWith(QRY_HEADPRESS_CHAN, [](const cMessage&) {
        cResponse answer(true);
        answer.SetText("B");
        answer.SetNumber(1);
        return answer;
    });
    m_bus.Answer(QRY_HEADPRESS_CHAN_ALL, "NO");
    dialog.SetReturnCommand(0);
    dialog.SetCallerApp(0);
    dialog.Open(Opening(25));
    EXPECT_EQ(Rows(dialog.Rows()), (std::vector<std::string>{"All", "Ps", "Pt*"}));
    m_bus.Clear();
    PressKeys(dialog, "0");
    ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), 25);
    EXPECT_TRUE(m_bus.CallsOf(CMD_APP_HEADPRESS_RESET).empty());
}

// "Adjust" and "Save" act on press, the table button too; the reset with
// nothing down draws nothing; a new opening shows every button up.
TEST_F(InputChannel, LinearizationPanel)
{
    for (int id : {CMD_APP_LINEARIZE_ADJ, CMD_APP_LINEARIZE_SAVE, CMD_APP_LINEARIZE_DATA})
        m_bus.Answer(id, "");
    cInputLinearization panel(StyleSideArea());
    panel.Open(Opening());
    panel.Draw(false);
    EXPECT_EQ(Rows(panel.Actions()), (std::vector<std::string>{"Adjust", "Save"}));
    EXPECT_TRUE(panel.Actions().GetButton(0, 0)->IsHidden());
    EXPECT_TRUE(panel.Actions().GetButton(2, 0)->IsHidden());

    EXPECT_EQ(DrawnBy([&] { EXPECT_TRUE(cCommand::Instance()->Execute(CMD_INPUT_LINEARIZATION_RESET, Opening())->IsOk()); },
                      {}),
              std::vector<std::string>{});
    panel.PressId('0');
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_APP_LINEARIZE_ADJ}));
    panel.ReleaseId('0');
    panel.PressId('1');
    panel.ReleaseId('1');
    const Geometry table = panel.TableButton().GetGeometry();
    panel.PressAt(table.x + table.width / 2, table.y + table.height / 2);
    EXPECT_EQ(m_bus.Ids(),
              (std::vector<int>{CMD_APP_LINEARIZE_ADJ, CMD_APP_LINEARIZE_SAVE, CMD_APP_LINEARIZE_DATA}));
    EXPECT_EQ(table, ScreenPercentToGeometry(87.75f, 88.75f, 9.0f, 10.8f));

    panel.Open(Opening());
    EXPECT_EQ(Rows(panel.Actions()), (std::vector<std::string>{"Adjust", "Save"}));
    EXPECT_FALSE(panel.TableButton().IsDown());
}

// The base of user unit 1 or 2: a base other than psi or bar marks
// Pascal; a pick sends the unit's name to the user unit's command, then
// the settings screen's reset and the menu on it.
TEST_F(InputChannel, UserBase)
{
    m_bus.Answer(QRY_USER1B, "psi");
    m_bus.Answer(QRY_USER2B, "kPa");
    for (int id : {CMD_USER1B, CMD_USER2B})
        m_bus.Answer(id, "");
    cInputUserBase dialog(StyleSideArea());
    const struct {
        int index;
        int marked;
        int setting;
    } cases[] = {{0, 0, CMD_USER1B}, {1, 2, CMD_USER2B}, {7, 2, CMD_USER2B}};
    for (const auto& c : cases) {
        dialog.Open(Opening(c.index));
        dialog.Draw(false);
        EXPECT_EQ(dialog.CurrentChoice(), c.marked) << c.index;
        EXPECT_EQ(dialog.RowText(false, 2)->ToBytes(), "Pascal");
        m_bus.Clear();
        PressKeys(dialog, "2");
        ASSERT_EQ(m_bus.Ids(), (std::vector<int>{c.setting, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU})) << c.index;
        EXPECT_EQ(m_bus.Calls()[0].GetParam(), "bar");
        EXPECT_EQ(m_bus.Calls()[0].GetIndex(), c.index);
        EXPECT_EQ(m_bus.Calls()[2].GetIndex(), 1);
    }
    EXPECT_EQ(dialog.RowText(false, 3)->ToBytes(), "?");
}
