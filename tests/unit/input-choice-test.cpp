// The choice dialogs drawn in the test's process, the instrument played by
// the recording bus: the row each query answer marks, what a pick by hot key
// or touch sends (the setting, the owner's reset, the menu on the owner
// screen), a refused setting, hidden rows, and which events redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/input/input-choice-base.h"
#include "screens/input/input-filter.h"
#include "screens/screen-style.h"
#include "support/dialog-bench.h"

namespace {

class ChoiceDialog : public cDialogBench {
protected:
    void SetUp() override
    {
        cDialogBench::SetUp();
        for (int id : {CMD_APP_SENSORS_RESET, CMD_APP_FRAMES_RESET, CMD_APP_SETTINGS_RESET, CMD_APP_REMOTE_RESET,
                       CMD_APP_LINEARIZE_RESET_SETUP, CMD_INPUT_MENU})
            m_bus.Answer(id, "");
    }

    // The rows drawn down, top first.
    static std::vector<int> DownRows(cInputChoiceBase& dialog)
    {
        std::vector<int> rows;
        cGSelectGrid& grid = dialog.Grid();
        for (unsigned row = 0; row < grid.GetRows(); ++row)
            if (grid.GetButton(row, 0)->IsDown())
                rows.push_back(static_cast<int>(row));
        return rows;
    }

    // Opened as the screen manager opens it: Open with the opener's
    // message, then drawn.
    template <class tDialog>
    static void OpenOn(tDialog& dialog, int channel, int index = 0)
    {
        cMessage message;
        message.SetChannel(channel);
        message.SetIndex(index);
        dialog.Open(message);
        dialog.Draw(false);
    }

    // The ids run since the last Clear, the queries left out.
    std::vector<int> Commands() const
    {
        std::vector<int> ids;
        for (int id : m_bus.Ids())
            if (id < 3000)
                ids.push_back(id);
        return ids;
    }
};

// A member with a hidden row, for what the base does with it.
constexpr ChoiceRow kProbeRows[] = {
    {0, 219, kNoIcon, kNoIcon, '1'},
    {1, 220, kNoIcon, kNoIcon, '2'},
    {2, 442, kNoIcon, kNoIcon, '3'},
};

class cProbeChoice : public cInputChoiceBase {
public:
    explicit cProbeChoice(const WindowAttributes& attributes) : cInputChoiceBase(attributes, Spec()) { ShowRow(2, false); }
    int CurrentChoice() override { return m_marked; }
    int m_marked = 0;

private:
    static sChoiceDialog Spec()
    {
        sChoiceDialog dialog;
        dialog.title = 439;
        dialog.rows = kProbeRows;
        dialog.rowCount = 3;
        dialog.applyCommand = CMD_INPUT_ECHO_EX;
        dialog.setting = CMD_ECHO;
        dialog.ownerReset = CMD_APP_REMOTE_RESET;
        dialog.ownerScreen = 4;
        return dialog;
    }
};

} // namespace

TEST_F(ChoiceDialog, TheFilterMarksThePresetByItsUpperCasedName)
{
    const struct {
        const char* answer;
        std::vector<int> down;
    } cases[] = {
        {"off", {0}}, {"Low", {1}}, {"NORMAL", {2}}, {"HIGH", {3}}, {"?", {}}, {"", {}},
    };
    cInputFilter dialog(StyleSideArea());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        m_bus.Answer(QRY_FIXFILT, c.answer);
        OpenOn(dialog, 1);
        EXPECT_EQ(DownRows(dialog), c.down);
        EXPECT_EQ(m_bus.CallsOf(QRY_FIXFILT).back().GetChannel(), 1);
    }
}

TEST_F(ChoiceDialog, APickSetsTheFilterThenResetsTheOwnerAndReturnsTheMenu)
{
    m_bus.Answer(QRY_FIXFILT, "OFF");
    m_bus.Answer(CMD_FIXFILT, "");
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 2);
    m_bus.Clear();
    PressKeys(dialog, "2");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_FIXFILT, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}));
    const cMessage setting = m_bus.CallsOf(CMD_FIXFILT).at(0);
    EXPECT_EQ(setting.GetParam(), "Normal");
    EXPECT_EQ(setting.GetChannel(), 2);
    EXPECT_EQ(setting.GetSource(), SOURCE_LOCAL);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 3);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetChannel(), 2);

    // The marked row again, by touch: the setting is sent once more.
    m_bus.Clear();
    const Geometry row0 = dialog.Grid().GetButton(0, 0)->GetGeometry();
    dialog.Draw(false);
    dialog.PressAt(row0.x + 10, row0.y + 10);
    dialog.ReleaseAt(row0.x + 10, row0.y + 10);
    EXPECT_EQ(Handed(CMD_FIXFILT), (std::vector<std::string>{"Off"}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
}

TEST_F(ChoiceDialog, ARefusedSettingLeavesTheDialogOpenWithThePickedRowDown)
{
    m_bus.Answer(QRY_FIXFILT, "LOW");
    m_bus.Answer(CMD_FIXFILT, "", false);
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 0);
    m_bus.Clear();
    PressKeys(dialog, "3");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_FIXFILT}));
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{3}));
    // The apply command answers the refusal.
    cMessage row;
    row.SetParam("High");
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_INPUT_FILTER_EX, row)->IsOk());
    // The menu button leaves with nothing set.
    m_bus.Clear();
    PressKeys(dialog, "M");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 25);
}

TEST_F(ChoiceDialog, TheApplyCommandReachesTheDialogOnEveryChannel)
{
    m_bus.Answer(CMD_FIXFILT, "");
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 4);
    for (int channel = 0; channel < 5; ++channel) {
        cMessage row;
        row.SetChannel(channel);
        row.SetParam("Low");
        EXPECT_TRUE(cCommand::Instance()->Execute(CMD_INPUT_FILTER_EX, row)->IsOk()) << channel;
    }
    // The row's channel gives way to the dialog's.
    for (const cMessage& setting : m_bus.CallsOf(CMD_FIXFILT))
        EXPECT_EQ(setting.GetChannel(), 4);
}

TEST_F(ChoiceDialog, TheFilterRedrawsOnAFilterChangeOnlyWhenTheMarkIsStale)
{
    m_bus.Answer(QRY_FIXFILT, "NORMAL");
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 0);
    const Geometry grid = dialog.Grid().GetGeometry();
    const tRectangles rows = {{"rows", grid}};
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_FILTER, 0); }, rows).empty());
    m_bus.Answer(QRY_FIXFILT, "HIGH");
    EXPECT_EQ(DrawnBy([&] { dialog.HandleEvent(DCODE_FILTER, 0); }, rows), (std::vector<std::string>{"rows", "elsewhere"}));
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{3}));
    // No row down counts as row 0.
    m_bus.Answer(QRY_FIXFILT, "?");
    dialog.Draw(false);
    m_bus.Answer(QRY_FIXFILT, "OFF");
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_FILTER, 0); }, rows).empty());
    // 1 and 4 always redraw; others never.
    EXPECT_FALSE(DrawnBy([&] { dialog.HandleEvent(DCODE_REDRAW, 0); }, rows).empty());
    EXPECT_FALSE(DrawnBy([&] { dialog.HandleEvent(DCODE_LANGUAGE, 0); }, rows).empty());
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_NEW_READING, 0); }, rows).empty());
}

TEST_F(ChoiceDialog, AHiddenRowKeepsItsPlaceAndTakesNoKeyOrTouch)
{
    m_bus.Answer(CMD_ECHO, "");
    cProbeChoice dialog(StyleSideArea());
    dialog.m_marked = 1;
    OpenOn(dialog, 0);
    cGSelectGrid& grid = dialog.Grid();
    EXPECT_FALSE(grid.GetButton(2, 0)->IsVisible());
    const Geometry row1 = grid.GetButton(1, 0)->GetGeometry();
    const Geometry row2 = grid.GetButton(2, 0)->GetGeometry();
    EXPECT_EQ(row2.y - row1.y, row1.height + 4);
    m_bus.Clear();
    PressKeys(dialog, "3");
    dialog.PressAt(row2.x + 10, row2.y + 10);
    dialog.ReleaseAt(row2.x + 10, row2.y + 10);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{1}));
    // The none index marks nothing.
    dialog.m_marked = dialog.NoneIndex();
    dialog.Draw(false);
    EXPECT_TRUE(DownRows(dialog).empty());
}
