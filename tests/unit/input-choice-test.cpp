// The choice dialogs drawn in the test's process, the instrument played by
// the recording bus: the row each query answer marks, what a pick by hot key
// or touch sends (the setting, the owner's reset, the menu on the owner
// screen), a refused setting, hidden rows, and which events redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <functional>
#include <memory>

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/input/input-auxdisp.h"
#include "screens/input/input-baud.h"
#include "screens/input/input-brightness.h"
#include "screens/input/input-caldisp.h"
#include "screens/input/input-choice-base.h"
#include "screens/input/input-deltafunc.h"
#include "screens/input/input-dhcp.h"
#include "screens/input/input-echo.h"
#include "screens/input/input-filter.h"
#include "screens/input/input-frameformat.h"
#include "screens/input/input-instrumentmode.h"
#include "screens/input/input-linearitydirection.h"
#include "screens/input/input-loudness.h"
#include "screens/input/input-parser.h"
#include "screens/input/input-resolution.h"
#include "screens/screen-style.h"
#include "support/dialog-bench.h"
#include "support/golden.h"
#include "support/window-tree.h"
#include "utility/option.h"

namespace {

// Fixture for the choice dialogs. A test gives the recording bus its answers, opens a dialog,
// presses keys or touches rows, then compares the commands the bus recorded and the rows left down
// with what it expects. The bus, the options and the language carry state from step to step, so
// answers and options must be in place before a dialog is opened, the bus is cleared just before
// the action under test, and options and language are put back at the end.
class ChoiceDialog : public cDialogBench {
protected:
    void SetUp() override
    {
        cDialogBench::SetUp();
        // These are the commands that follow a setting: the owner's reset, then the menu. They are
        // answered with an empty success so that the chain can run to its end. The setting
        // commands are left to the tests, since each one decides whether its setting is taken or
        // refused.
        for (int id : {CMD_APP_SENSORS_RESET, CMD_APP_FRAMES_RESET, CMD_APP_SETTINGS_RESET, CMD_APP_REMOTE_RESET,
                       CMD_APP_LINEARIZE_RESET_SETUP, CMD_INPUT_MENU})
            m_bus.Answer(id, "");
    }

    // The shown rows drawn down, top first.
    static std::vector<int> DownRows(cInputChoiceBase& dialog)
    {
        std::vector<int> rows;
        cGSelectGrid& grid = dialog.Grid();
        // The numbers returned are places in the grid. A hidden row is skipped but still counts,
        // so with row 0 hidden and row 1 down the result is {1}.
        for (unsigned row = 0; row < grid.GetRows(); ++row)
            if (grid.GetButton(row, 0)->IsVisible() && grid.GetButton(row, 0)->IsDown())
                rows.push_back(static_cast<int>(row));
        return rows;
    }

    // Opened as the screen manager opens it: Open with the opener's
    // message, then drawn.
    template <class tDialog>
    static void OpenOn(tDialog& dialog, int channel, int index = 0)
    {
        cMessage message;
        // The channel and index are the opener's. A dialog may hand them back on its setting: the
        // auxiliary display opened with index 2 sends CMD_AUXDISP with index 2.
        message.SetChannel(channel);
        message.SetIndex(index);
        dialog.Open(message);
        // Drawing asks for the value in force again and marks its row, so a changed bus answer
        // shows up in DownRows after a Draw without a new Open.
        dialog.Draw(false);
    }

    // The ids run since the last Clear, the queries left out.
    std::vector<int> Commands() const
    {
        std::vector<int> ids;
        // The split rests on the numbering of the ids: below 3000 counts as a command, 3000 and
        // above as a query. A command numbered from 3000 up would be missing from the result. The
        // order of the calls is kept, so the tests can check sequence as well as content.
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

// The smallest member the base can work with: three rows, the last one hidden, and a mark the test
// sets by hand instead of through a query.
class cProbeChoice : public cInputChoiceBase {
public:
    // ShowRow stands in the constructor body because the base must have built its rows from Spec()
    // first.
    explicit cProbeChoice(const WindowAttributes& attributes) : cInputChoiceBase(attributes, Spec()) { ShowRow(2, false); }
    // The base asks for this at drawing, so a new m_marked takes effect at the next Draw and not
    // at the assignment.
    int CurrentChoice() override { return m_marked; }
    int m_marked = 0;

private:
    // Static because it runs as an argument to the base's constructor, before there is an object
    // to call it on.
    static sChoiceDialog Spec()
    {
        sChoiceDialog dialog;
        dialog.title = 439;
        dialog.rows = kProbeRows;
        // Must equal the number of entries in kProbeRows; change both together.
        dialog.rowCount = 3;
        // The probe borrows the echo dialog's commands, reset and owner screen, so a pick that got
        // through would show up as CMD_ECHO.
        dialog.applyCommand = CMD_INPUT_ECHO_EX;
        dialog.setting = CMD_ECHO;
        dialog.ownerReset = CMD_APP_REMOTE_RESET;
        dialog.ownerScreen = 4;
        return dialog;
    }
};

} // namespace

// The answer is compared without regard to case, so "off" and "Low" find their rows, while an
// unknown or empty answer marks nothing. One dialog serves all the cases: "?" comes straight after
// "HIGH", so a row 3 left down from the case before would fail the test.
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
        // Opening and drawing may ask more than once, and earlier cases have asked too, so the
        // last query is the one looked at.
        EXPECT_EQ(m_bus.CallsOf(QRY_FIXFILT).back().GetChannel(), 1);
    }
}

// Follows one pick through the whole chain. The filter's hot keys count from 0, so "2" is row 2,
// "Normal". The setting must come first and succeed before the reset and the menu are sent.
TEST_F(ChoiceDialog, APickSetsTheFilterThenResetsTheOwnerAndReturnsTheMenu)
{
    m_bus.Answer(QRY_FIXFILT, "OFF");
    m_bus.Answer(CMD_FIXFILT, "");
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 2);
    // Drops the calls made by the opening, so that at(0) below is the first call caused by the
    // pick.
    m_bus.Clear();
    PressKeys(dialog, "2");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_FIXFILT, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}));
    const cMessage setting = m_bus.CallsOf(CMD_FIXFILT).at(0);
    EXPECT_EQ(setting.GetParam(), "Normal");
    EXPECT_EQ(setting.GetChannel(), 2);
    EXPECT_EQ(setting.GetSource(), SOURCE_LOCAL);
    // Index 3 brings the menu back on the owner screen, and the dialog's channel 2 goes along with
    // it.
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 3);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetChannel(), 2);

    // The marked row again, by touch: the setting is sent once more.
    m_bus.Clear();
    const Geometry row0 = dialog.Grid().GetButton(0, 0)->GetGeometry();
    // The query still answers "OFF", so this redraw moves the mark from the picked row 2 back to
    // row 0, and the touch below lands on a row that is already down.
    dialog.Draw(false);
    dialog.PressAt(row0.x + 10, row0.y + 10);
    dialog.ReleaseAt(row0.x + 10, row0.y + 10);
    // Exactly one entry is expected: press and release together make one pick, not two.
    EXPECT_EQ(Handed(CMD_FIXFILT), (std::vector<std::string>{"Off"}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
}

// A refusal ends the chain after the setting: no reset and no menu. Row 3 stays down although the
// instrument still answers "LOW", because nothing has redrawn the dialog since the pick.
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
    // The row message carries the label as its parameter, and the dialog's apply command passes
    // the result of the setting on to whoever ran it.
    row.SetParam("High");
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_INPUT_FILTER_EX, row)->IsOk());
    // The menu button leaves with nothing set.
    m_bus.Clear();
    // Leaving by the menu key brings the menu with index 25, not the owner's index 3 that follows
    // a successful pick.
    PressKeys(dialog, "M");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 25);
}

// The apply command is run by its id, with no press on the dialog, and must be accepted whatever
// channel the row message names. With the dialog open on channel 4, messages for channels 0 to 4
// all become settings for channel 4.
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

// The filter event makes the dialog compare the row now down with the row of the fresh answer and
// redraw only if they differ. The test moves the answer while the drawn mark stays behind.
TEST_F(ChoiceDialog, TheFilterRedrawsOnAFilterChangeOnlyWhenTheMarkIsStale)
{
    m_bus.Answer(QRY_FIXFILT, "NORMAL");
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 0);
    const Geometry grid = dialog.Grid().GetGeometry();
    // DrawnBy reports which of the named areas were drawn on, and "elsewhere" for drawing outside
    // them. Both in the result mean that more than the rows was redrawn.
    const tRectangles rows = {{"rows", grid}};
    // "NORMAL" was marked by the opening, so fresh answer and mark are both row 2 and nothing is
    // drawn.
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_FILTER, 0); }, rows).empty());
    m_bus.Answer(QRY_FIXFILT, "HIGH");
    EXPECT_EQ(DrawnBy([&] { dialog.HandleEvent(DCODE_FILTER, 0); }, rows), (std::vector<std::string>{"rows", "elsewhere"}));
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{3}));
    // No row down counts as row 0.
    m_bus.Answer(QRY_FIXFILT, "?");
    // This draw leaves no row down. The answer "OFF" then stands for row 0, which equals the 0
    // assumed for no mark, so the event draws nothing.
    dialog.Draw(false);
    m_bus.Answer(QRY_FIXFILT, "OFF");
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_FILTER, 0); }, rows).empty());
    // 1 and 4 always redraw; others never.
    EXPECT_FALSE(DrawnBy([&] { dialog.HandleEvent(DCODE_REDRAW, 0); }, rows).empty());
    EXPECT_FALSE(DrawnBy([&] { dialog.HandleEvent(DCODE_LANGUAGE, 0); }, rows).empty());
    EXPECT_TRUE(DrawnBy([&] { dialog.HandleEvent(DCODE_NEW_READING, 0); }, rows).empty());
}

// Hiding a row neither closes the gap nor moves its neighbours. Its key and its area must be dead,
// and trying them must not disturb the mark on row 1.
TEST_F(ChoiceDialog, AHiddenRowKeepsItsPlaceAndTakesNoKeyOrTouch)
{
    // A success is prepared so that a pick that wrongly got through would be recorded in full and
    // make the empty Commands() check fail.
    m_bus.Answer(CMD_ECHO, "");
    cProbeChoice dialog(StyleSideArea());
    dialog.m_marked = 1;
    OpenOn(dialog, 0);
    cGSelectGrid& grid = dialog.Grid();
    EXPECT_FALSE(grid.GetButton(2, 0)->IsVisible());
    const Geometry row1 = grid.GetButton(1, 0)->GetGeometry();
    const Geometry row2 = grid.GetButton(2, 0)->GetGeometry();
    // The rows are spaced by their height plus 4 pixels, and the hidden row 2 still has its place
    // in that spacing.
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

namespace {

// A member made and opened on a channel with the opener's index.
using tMake = std::function<std::unique_ptr<cInputChoiceBase>(int channel, int index)>;

// Wraps the building of one dialog class in a function of a common type, so that a table can list
// different dialogs side by side. The dialog is built when the function is called, after the case
// has set its options and answers. The steps repeat OpenOn, which is a protected member of the
// fixture and out of reach here.
template <class tDialog>
tMake Made()
{
    return [](int channel, int index) {
        auto dialog = std::make_unique<tDialog>(StyleSideArea());
        cMessage message;
        message.SetChannel(channel);
        message.SetIndex(index);
        dialog->Open(message);
        dialog->Draw(false);
        // Ownership passes to the caller as a pointer to the base, so the dialog is destroyed
        // through cInputChoiceBase, which needs a virtual destructor for that.
        return std::unique_ptr<cInputChoiceBase>(std::move(dialog));
    };
}

// Fills both number and text, since members differ in what they read: the auxiliary display goes
// by the number, the baud dialog by the text. The frame format shows that the text counts, as
// number 0 marks row 0 with "SINGLE" but nothing with "?".
cResponse NumberAnswer(int number, const std::string& text = "")
{
    cResponse response(true);
    response.SetNumber(number);
    response.SetText(text);
    return response;
}

// The labels of the shown rows, top first; "-" for a hidden place.
std::vector<std::string> RowLabels(cInputChoiceBase& dialog)
{
    std::vector<std::string> labels;
    cGSelectGrid& grid = dialog.Grid();
    for (unsigned row = 0; row < grid.GetRows(); ++row) {
        cGIconButton* button = grid.GetButton(row, 0);
        // The dash keeps the places countable: {"None", "Zero", "-"} says that Zero sits in row 1
        // and the third place is empty.
        labels.push_back(button->IsVisible() ? ShownUtf8(*button) : "-");
    }
    return labels;
}

// The channel letters of the delta function's presence queries.
constexpr const char* kChannelLetters = "ABC";

} // namespace

// Runs each member through query answer to marked row. For the brightness, row 0 is 100 % and each
// row down is 10 less until 10 % in row 9, with 5 % in row 10. So 50 gives row (100 - 50) / 10 = 5
// and fills rows 5 to 10, while 55 matches no row and fills none.
TEST_F(ChoiceDialog, EachMemberMarksTheRowOfTheValueInForce)
{
    const struct {
        const char* what;
        tMake make;
        // The channel can change the rows. On channel 3 the cal function has no Tare, so Zero
        // (kind 2) moves up to row 1 and kind 1 marks nothing; on channel 0 kind 1 marks row 1.
        int channel;
        int query;
        cResponse answer;
        // Options that must be set before the dialog is made. With OPTION_HIGHRES row 3 of the
        // resolution is shown and 3 digits mark it; without the option the same answer marks
        // nothing.
        std::vector<int> options;
        // Shown rows expected down, top first. Empty means no mark, either because the value is
        // unknown or because its row is hidden. The baud and volume dialogs always fall on some
        // row here: unknown text marks 115200, and a volume of -1 read as unsigned is far above
        // 50, so it counts as on.
        std::vector<int> down;
    } cases[] = {
        {"auxiliary: the kind is the row", Made<cInputAuxiliaryDisplay>(), 1, QRY_AUXDISP, NumberAnswer(1), {}, {1}},
        {"auxiliary: above 6 none", Made<cInputAuxiliaryDisplay>(), 1, QRY_AUXDISP, NumberAnswer(7), {}, {}},
        {"cal function on the barometer: zero closes up", Made<cInputCalFunctionDisplay>(), 3, QRY_CALDISP,
         NumberAnswer(2), {}, {1}},
        {"cal function on the barometer: tare is not shown", Made<cInputCalFunctionDisplay>(), 3, QRY_CALDISP,
         NumberAnswer(1), {}, {}},
        {"cal function on A: tare", Made<cInputCalFunctionDisplay>(), 0, QRY_CALDISP, NumberAnswer(1), {}, {1}},
        {"delta: B-A", Made<cInputDeltaFunc>(), 4, QRY_DELTAF, NumberAnswer(0, "B-A"), {}, {1}},
        {"delta: a hidden pair marks nothing", Made<cInputDeltaFunc>(), 4, QRY_DELTAF, NumberAnswer(0, "B+C"), {},
         {}},
        {"delta: no name", Made<cInputDeltaFunc>(), 4, QRY_DELTAF, NumberAnswer(0, "?"), {}, {}},
        {"resolution: 3 digits mark 7", Made<cInputResolution>(), 0, QRY_RES, NumberAnswer(0, "3"), {OPTION_HIGHRES},
         {3}},
        {"resolution: 0 digits mark 7", Made<cInputResolution>(), 0, QRY_RES, NumberAnswer(0, "0"), {OPTION_HIGHRES},
         {3}},
        {"resolution: 3 digits and 7 hidden", Made<cInputResolution>(), 0, QRY_RES, NumberAnswer(0, "3"), {}, {}},
        {"resolution: 5 digits", Made<cInputResolution>(), 0, QRY_RES, NumberAnswer(0, "5"), {}, {1}},
        {"resolution: 8 digits none", Made<cInputResolution>(), 0, QRY_RES, NumberAnswer(0, "8"), {}, {}},
        {"frame format: triple", Made<cInputFrameFormat>(), 0, QRY_DISPLAY_FORMAT, NumberAnswer(2, "TRIPLE"), {}, {2}},
        {"frame format: dual", Made<cInputFrameFormat>(), 0, QRY_DISPLAY_FORMAT, NumberAnswer(1, "DUAL"), {}, {1}},
        {"frame format: single", Made<cInputFrameFormat>(), 0, QRY_DISPLAY_FORMAT, NumberAnswer(0, "SINGLE"), {}, {0}},
        {"frame format: none", Made<cInputFrameFormat>(), 0, QRY_DISPLAY_FORMAT, NumberAnswer(0, "?"), {}, {}},
        {"direction: on", Made<cInputLinearityDirection>(), 0, QRY_LINEARITY_DIRECTION, NumberAnswer(0, "YES"), {}, {0}},
        {"direction: anything else off", Made<cInputLinearityDirection>(), 0, QRY_LINEARITY_DIRECTION,
         NumberAnswer(0, "?"), {}, {1}},
        {"baud: 19200", Made<cInputBaud>(), 0, QRY_SBAUD, NumberAnswer(0, "19200"), {}, {1}},
        {"baud: 9600", Made<cInputBaud>(), 0, QRY_SBAUD, NumberAnswer(0, "9600"), {}, {0}},
        {"baud: a later hit wins", Made<cInputBaud>(), 0, QRY_SBAUD, NumberAnswer(0, "9600 38400"), {}, {2}},
        {"baud: nothing known is 115200", Made<cInputBaud>(), 0, QRY_SBAUD, NumberAnswer(0, "?"), {}, {4}},
        {"baud: empty is 115200", Made<cInputBaud>(), 0, QRY_SBAUD, NumberAnswer(0, ""), {}, {4}},
        {"brightness: 50 % and the five below", Made<cInputBrightness>(), 0, QRY_DISPLAY_BRIGHT, NumberAnswer(0, "50"),
         {}, {5, 6, 7, 8, 9, 10}},
        {"brightness: 100 % all", Made<cInputBrightness>(), 0, QRY_DISPLAY_BRIGHT, NumberAnswer(0, "100"), {},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"brightness: 5 % the bottom one", Made<cInputBrightness>(), 0, QRY_DISPLAY_BRIGHT, NumberAnswer(0, "5"), {},
         {10}},
        {"brightness: 55 % none", Made<cInputBrightness>(), 0, QRY_DISPLAY_BRIGHT, NumberAnswer(0, "55"), {}, {}},
        {"DHCP: on", Made<cInputDHCP>(), 0, QRY_DHCP, NumberAnswer(0, "YES"), {}, {0}},
        {"DHCP: off", Made<cInputDHCP>(), 0, QRY_DHCP, NumberAnswer(0, "NO"), {}, {1}},
        {"echo: on", Made<cInputEcho>(), 0, QRY_ECHO, NumberAnswer(0, "YES"), {}, {0}},
        {"echo: off", Made<cInputEcho>(), 0, QRY_ECHO, NumberAnswer(0, "NO"), {}, {1}},
        {"volume: 50 is on", Made<cInputLoudness>(), 0, QRY_SPEAKER_VOLUME, NumberAnswer(0, "50"), {}, {0}},
        {"volume: 49 is off", Made<cInputLoudness>(), 0, QRY_SPEAKER_VOLUME, NumberAnswer(0, "49"), {}, {1}},
        {"volume: compared unsigned", Made<cInputLoudness>(), 0, QRY_SPEAKER_VOLUME, NumberAnswer(0, "-1"), {}, {0}},
        {"command set: SCPI", Made<cInputParser>(), 0, QRY_CMDSET, NumberAnswer(2), {}, {1}},
        {"command set: a hidden kind marks nothing", Made<cInputParser>(), 0, QRY_CMDSET, NumberAnswer(12), {}, {}},
        {"command set: an unknown kind", Made<cInputParser>(), 0, QRY_CMDSET, NumberAnswer(1), {}, {}},
        {"instrument mode: altitude marks row 0 under option 57", Made<cInputInstrumentMode>(), 0, QRY_INSTRUMENT_MODE,
         NumberAnswer(7), {OPTION_PSONLY}, {0}},
        {"instrument mode: airspeed marks row 0 under option 58", Made<cInputInstrumentMode>(), 0,
         QRY_INSTRUMENT_MODE, NumberAnswer(8), {OPTION_PTQCONLY}, {0}},
        {"instrument mode: Ps", Made<cInputInstrumentMode>(), 0, QRY_INSTRUMENT_MODE, NumberAnswer(4), {}, {1}},
        {"instrument mode: altitude without options", Made<cInputInstrumentMode>(), 0, QRY_INSTRUMENT_MODE,
         NumberAnswer(7), {}, {6}},
        {"instrument mode: other", Made<cInputInstrumentMode>(), 0, QRY_INSTRUMENT_MODE, NumberAnswer(12), {}, {}},
    };
    // A and B present, C not.
    m_bus.AnswerWith(QRY_CHAN_ENUM, [](const cMessage& m) {
        // The place of the letter in "ABC" is the channel number: "B" gives 1. Text that is not
        // found falls back to 0.
        const size_t channel = std::string(kChannelLetters).find(m.GetParam());
        return std::to_string(channel == std::string::npos ? 0 : channel);
    });
    // Channel 2 is absent, so the delta pairs that need C are hidden. That is why the answer "B+C"
    // marks nothing.
    m_bus.AnswerWith(QRY_PRESENT, [](const cMessage& m) { return m.GetChannel() <= 1 ? "YES" : "NO"; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The options live in one shared object, so those of the case before must go before this
        // case sets its own.
        cOption::GetInstance()->ClearAll();
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        // The answer must stand before make runs, because opening and drawing already ask for it.
        m_bus.Answer(c.query, c.answer);
        std::unique_ptr<cInputChoiceBase> dialog = c.make(c.channel, 0);
        EXPECT_EQ(DownRows(*dialog), c.down);
        // The last query must be marked as local, a source the opening message did not set.
        EXPECT_EQ(m_bus.CallsOf(c.query).back().GetSource(), SOURCE_LOCAL);
    }
    cOption::GetInstance()->ClearAll();
}

// Presses one key per case and checks the whole list of commands, in order. Settings of the whole
// instrument go out on channel 0 even when the dialog was opened on another, as with echo and
// DHCP, while settings of a channel keep the dialog's. The auxiliary display goes on to reset and
// menu after a refusal; the other refused cases stop at the setting.
TEST_F(ChoiceDialog, EachMemberSendsItsSettingThenReturnsTheMenuOnItsOwner)
{
    const struct {
        const char* what;
        tMake make;
        int channel, index;
        std::vector<int> options;
        // A hot key is not always the row number: the baud rows take '9' for 9600, '1' for 19200
        // and '5' for 57600.
        char key;
        bool settingOk;
        // Empty when the key belongs to a hidden row. DHCP picked "on" while on leaves the setting
        // out, so its list starts with the reset.
        std::vector<int> commands;  // the setting first, when sent
        // An empty string means that no setting is expected, and the checks of parameter, channel,
        // index and source are skipped.
        const char* param;
        // The index can carry the choice itself: 2 for the triple frame, and the kind for the
        // command set, 2 for SCPI and 10 for RWS6400.
        int settingChannel, settingIndex;
        // The owner screen the menu returns on; 0 means it is not checked.
        int menuIndex;
    } cases[] = {
        {"auxiliary: Peak for line 2", Made<cInputAuxiliaryDisplay>(), 1, 2, {}, '2', true,
         {CMD_AUXDISP, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "Peak", 1, 2, 3},
        {"auxiliary: refused, the menu all the same", Made<cInputAuxiliaryDisplay>(), 1, 2, {}, '3', false,
         {CMD_AUXDISP, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "Rate", 1, 2, 3},
        {"auxiliary: a hidden row's key", Made<cInputAuxiliaryDisplay>(), 1, 2, {}, '6', true, {}, "", 0, 0, 0},
        {"cal function: zero", Made<cInputCalFunctionDisplay>(), 0, 0, {}, '3', true,
         {CMD_CALDISP, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "Zero", 0, 0, 3},
        {"delta: A-B on the dialog's channel", Made<cInputDeltaFunc>(), 4, 0, {}, '1', true,
         {CMD_DELTAF, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "A-B", 4, 0, 3},
        {"delta: refused", Made<cInputDeltaFunc>(), 4, 0, {}, '2', false, {CMD_DELTAF}, "B-A", 4, 0, 0},
        {"delta: a hidden row's key", Made<cInputDeltaFunc>(), 4, 0, {}, '4', true, {}, "", 0, 0, 0},
        {"resolution: 5", Made<cInputResolution>(), 1, 0, {}, '2', true,
         {CMD_RES, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "5", 1, 0, 3},
        {"resolution: the hidden 7", Made<cInputResolution>(), 0, 0, {}, '4', true, {}, "", 0, 0, 0},
        {"resolution: 7 with option 16", Made<cInputResolution>(), 1, 0, {OPTION_HIGHRES}, '4', true,
         {CMD_RES, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "7", 1, 0, 3},
        {"resolution: 7 on channel B, whose accuracy is 0.008", Made<cInputResolution>(), 1, 0, {}, '4', true,
         {CMD_RES, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}, "7", 1, 0, 3},
        {"frame format: triple as index 2", Made<cInputFrameFormat>(), 3, 0, {}, '3', true,
         {CMD_DISPLAY_FORMAT, CMD_APP_FRAMES_RESET, CMD_INPUT_MENU}, "Frame triple", 0, 2, 2},
        {"direction: the kept channel", Made<cInputLinearityDirection>(), 2, 0, {}, '2', true,
         {CMD_LINEARITY_DIRECTION, CMD_APP_LINEARIZE_RESET_SETUP, CMD_INPUT_MENU}, "Off", 2, 0, 16},
        {"baud: the remote port", Made<cInputBaud>(), 0, 0, {}, '1', true,
         {CMD_SBAUD, CMD_APP_REMOTE_RESET, CMD_INPUT_MENU}, "19200", 0, 0, 4},
        {"baud: the remote port even with option 64", Made<cInputBaud>(), 0, 0, {OPTION_BARATRON_ZERO}, '5', true,
         {CMD_SBAUD, CMD_APP_REMOTE_RESET, CMD_INPUT_MENU}, "57600", 0, 0, 4},
        {"baud: refused", Made<cInputBaud>(), 0, 0, {}, '9', false, {CMD_SBAUD}, "9600", 0, 0, 0},
        {"brightness: 100", Made<cInputBrightness>(), 0, 0, {}, 'A', true,
         {CMD_DISPLAY_BRIGHT, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}, "100", 0, 0, 1},
        {"brightness: 5", Made<cInputBrightness>(), 0, 0, {}, '0', true,
         {CMD_DISPLAY_BRIGHT, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}, "5", 0, 0, 1},
        {"DHCP: off while on", Made<cInputDHCP>(), 1, 0, {}, '1', true,
         {CMD_DHCP, CMD_APP_REMOTE_RESET, CMD_INPUT_MENU}, "Off", 0, 0, 4},
        {"DHCP: on while on sends nothing", Made<cInputDHCP>(), 1, 0, {}, '0', true,
         {CMD_APP_REMOTE_RESET, CMD_INPUT_MENU}, "", 0, 0, 4},
        {"DHCP: refused", Made<cInputDHCP>(), 1, 0, {}, '1', false, {CMD_DHCP}, "Off", 0, 0, 0},
        {"echo: off", Made<cInputEcho>(), 1, 0, {}, '2', true, {CMD_ECHO, CMD_APP_REMOTE_RESET, CMD_INPUT_MENU},
         "Off", 0, 0, 4},
        {"volume: on is 100", Made<cInputLoudness>(), 0, 0, {}, '1', true,
         {CMD_SPEAKER_VOLUME, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}, "100", 0, 0, 1},
        {"volume: off is 0", Made<cInputLoudness>(), 0, 0, {}, '2', true,
         {CMD_SPEAKER_VOLUME, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}, "0", 0, 0, 1},
        {"command set: SCPI with its kind", Made<cInputParser>(), 0, 0, {}, '2', true,
         {CMD_CMDSET, CMD_APP_REMOTE_RESET, CMD_INPUT_MENU}, "SCPI TOVO", 0, 2, 4},
        {"command set: no option 63, no third row", Made<cInputParser>(), 0, 0, {}, '3', true, {}, "", 0, 0, 0},
        {"command set: refused", Made<cInputParser>(), 0, 0, {OPTION_DQUARTZ}, '4', false, {CMD_CMDSET}, "RWS6400",
         0, 10, 0},
        {"instrument mode: air data under option 57", Made<cInputInstrumentMode>(), 0, 0, {OPTION_PSONLY}, '0', true,
         {CMD_INSTRUMENT_MODE, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}, "Air Data", 0, 0, 1},
        {"instrument mode: Qc hidden under option 57", Made<cInputInstrumentMode>(), 0, 0, {OPTION_PSONLY}, '2', true,
         {}, "", 0, 0, 0},
        {"instrument mode: refused", Made<cInputInstrumentMode>(), 0, 0, {}, '6', false, {CMD_INSTRUMENT_MODE},
         "Altitude", 0, 0, 0},
    };
    // A and B present; nothing marked; DHCP on; the remote screen current.
    m_bus.AnswerWith(QRY_CHAN_ENUM, [](const cMessage& m) {
        const size_t channel = std::string(kChannelLetters).find(m.GetParam());
        return std::to_string(channel == std::string::npos ? 0 : channel);
    });
    m_bus.AnswerWith(QRY_PRESENT, [](const cMessage& m) { return m.GetChannel() <= 1 ? "YES" : "NO"; });
    // DHCP is on for all the cases, so '1' (off) is a change that gets sent and '0' (on) is not.
    m_bus.Answer(QRY_DHCP, "YES");
    // With screen 4 current the baud dialog sets the remote port, even under OPTION_BARATRON_ZERO.
    // The other way is tested on its own below.
    m_bus.Answer(QRY_CURRENT_APP, "4");
    m_bus.Answer(QRY_HAS_TEMPERATURE, "NO");
    // The accuracy text decides on the 7 digit row when OPTION_HIGHRES is clear: channel 1 with
    // 0.008 gets the row, channel 0 with 0.01 does not.
    m_bus.AnswerWith(QRY_MSACCSTR, [](const cMessage& m) { return m.GetChannel() == 1 ? "+/-0.008%FS" : "0.01%"; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cOption::GetInstance()->ClearAll();
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        // The first command takes the case's success or refusal. The check for an empty list comes
        // first because commands[0] would not exist.
        if (!c.commands.empty())
            m_bus.Answer(c.commands[0], "", c.settingOk);
        std::unique_ptr<cInputChoiceBase> dialog = c.make(c.channel, c.index);
        // Forgets the queries and other calls of the opening, so what follows stems from the key
        // alone.
        m_bus.Clear();
        PressKeys(*dialog, std::string(1, c.key));
        EXPECT_EQ(Commands(), c.commands);
        // The key did nothing, so there is no first command to look at, and indexing the empty
        // list below would be undefined.
        if (c.commands.empty())
            continue;
        const cMessage first = m_bus.CallsOf(c.commands[0]).at(0);
        if (*c.param) {
            EXPECT_EQ(first.GetParam(), c.param);
            EXPECT_EQ(first.GetChannel(), c.settingChannel);
            EXPECT_EQ(first.GetIndex(), c.settingIndex);
            EXPECT_EQ(first.GetSource(), SOURCE_LOCAL);
        }
        if (c.menuIndex) {
            EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), c.menuIndex);
        }
    }
    cOption::GetInstance()->ClearAll();
}

// Option and current screen must both fit. With OPTION_BARATRON_ZERO and screen 3 the dialog reads
// and sets the remote sensor's rate, and the sensors screen takes the remote screen's place as
// owner: its reset is sent and the menu opens with index 3.
TEST_F(ChoiceDialog, TheBaudDialogSetsTheRemoteSensorFromTheTransducerScreen)
{
    cOption::GetInstance()->Set(OPTION_BARATRON_ZERO);
    m_bus.Answer(QRY_CURRENT_APP, "3");
    m_bus.Answer(QRY_REMOTE_SENSOR_BAUD, "38400");
    m_bus.Answer(CMD_REMOTE_SENSOR_BAUD, "");
    cInputBaud dialog(StyleSideArea());
    OpenOn(dialog, 0);
    // "38400" is the third rate, row 2. The key "2" pressed next is the hot key of 115200 in row
    // 4, not of row 2.
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{2}));
    m_bus.Clear();
    PressKeys(dialog, "2");
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_REMOTE_SENSOR_BAUD, CMD_APP_SENSORS_RESET, CMD_INPUT_MENU}));
    EXPECT_EQ(Handed(CMD_REMOTE_SENSOR_BAUD), (std::vector<std::string>{"115200"}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 3);
    // The option would otherwise stay set for the tests that run after this one.
    cOption::GetInstance()->ClearAll();
}

// Covers what the auxiliary display does beyond the base: it sends "None" like any other row, lets
// go of the row that was down, and decides anew at each opening whether Temperature is shown.
TEST_F(ChoiceDialog, TheDisplayLineDialogsSendNoneAndReleaseTheOtherRows)
{
    m_bus.Answer(CMD_AUXDISP, "");
    // Shows the Temperature row, place 5 with key 6. The seventh place stays hidden all the same.
    m_bus.Answer(QRY_HAS_TEMPERATURE, "YES");
    m_bus.Answer(QRY_AUXDISP, NumberAnswer(3));
    cInputAuxiliaryDisplay dialog(StyleSideArea());
    OpenOn(dialog, 1, 2);
    EXPECT_EQ(RowLabels(dialog),
              (std::vector<std::string>{"None", "Peak", "Rate", "Units", "Uncertainty", "Temperature", "-"}));
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{3}));
    PressKeys(dialog, "1");
    EXPECT_EQ(Handed(CMD_AUXDISP), (std::vector<std::string>{"None"}));
    // Row 3 is released by the pick itself: the query still answers 3, so a fresh reading would
    // have marked Units again.
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{0}));
    EXPECT_EQ(m_bus.CallsOf(CMD_AUXDISP).at(0).GetIndex(), 2);
    // A row message with parser code 1 sends None whatever the row.
    m_bus.Clear();
    cMessage row;
    row.SetParam("Peak");
    row.SetParserCode(1);
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_INPUT_AUXDISP_EX, row)->IsOk());
    EXPECT_EQ(Handed(CMD_AUXDISP), (std::vector<std::string>{"None"}));
    // Reopened on a channel without a temperature: key 6 does nothing.
    m_bus.Answer(QRY_HAS_TEMPERATURE, "NO");
    // The same dialog is opened again, so the Temperature row shown before must be taken away by
    // the opening.
    OpenOn(dialog, 0, 0);
    m_bus.Clear();
    PressKeys(dialog, "6");
    EXPECT_TRUE(Commands().empty());
}

// One dialog is reopened on three channels, so labels and hidden places must be worked out at each
// opening. Channel 3 drops Tare and Zero moves up a place; channel 4 shows no rows at all.
TEST_F(ChoiceDialog, TheCalFunctionRowsCloseUpByChannel)
{
    m_bus.Answer(QRY_CALDISP, NumberAnswer(0));
    cInputCalFunctionDisplay dialog(StyleSideArea());
    const struct {
        int channel;
        std::vector<std::string> labels;
    } cases[] = {
        {0, {"None", "Tare", "Zero"}},
        {3, {"None", "Zero", "-"}},
        {4, {"-", "-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        OpenOn(dialog, c.channel);
        EXPECT_EQ(RowLabels(dialog), c.labels);
        EXPECT_EQ(m_bus.CallsOf(QRY_CALDISP).back().GetChannel(), c.channel);
    }
}

// One dialog is reopened under changing options. OPTION_PSONLY puts "Ps Altitude" in row 0 and
// leaves only "Ps Pressure" besides; OPTION_PTQCONLY does the same with "Qc Airspeed" and "Qc
// Pressure", but together with OPTION_VIRTUAL_QC leaves just "Pt Pressure" in row 3.
TEST_F(ChoiceDialog, InstrumentModeRowsFollowTheOptionsAndTheLanguage)
{
    // Kind 12 matches no row, so nothing is marked and the cases are about labels alone.
    m_bus.Answer(QRY_INSTRUMENT_MODE, NumberAnswer(12));
    cInputInstrumentMode dialog(StyleSideArea());
    const struct {
        std::vector<int> options;
        std::vector<std::string> labels;
    } cases[] = {
        {{},
         {"Air Data", "Ps Pressure", "Qc Pressure", "Pt Pressure", "Ps/Qc Pressure", "Ps/Pt Pressure", "Ps Altitude",
          "Qc Airspeed"}},
        {{OPTION_PSONLY}, {"Ps Altitude", "Ps Pressure", "-", "-", "-", "-", "-", "-"}},
        {{OPTION_PTQCONLY, OPTION_VIRTUAL_QC}, {"-", "-", "-", "Pt Pressure", "-", "-", "-", "-"}},
        {{OPTION_PTQCONLY}, {"Qc Airspeed", "-", "Qc Pressure", "-", "-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        cOption::GetInstance()->ClearAll();
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        OpenOn(dialog, 0);
        EXPECT_EQ(RowLabels(dialog), c.labels);
    }
    cOption::GetInstance()->ClearAll();
    // There are eight rows, 0 to 7; asking for the text of a row past the end gives an empty text.
    EXPECT_EQ(dialog.RowText(false, 8)->ToBytes(), "");

    // Font 2 in French of France, font 3 in French of Switzerland, also
    // after the language event.
    const auto rowFont = [&] { return dialog.Grid().GetButton(1, 0)->GetTextStyle(0).font; };
    // The languages alternate between font 2 and font 3, so a font left over from the step before
    // fails at each step.
    for (const auto& [language, font] : {std::pair<int, int>{5, 2}, {7, 3}, {14, 2}, {0, 3}}) {
        SCOPED_TRACE(language);
        cLanguage::SetLanguage(language);
        dialog.HandleEvent(DCODE_LANGUAGE, 0);
        EXPECT_EQ(rowFont(), font);
    }
    // The language is shared by the whole process, so it goes back to 0, the value the later tests
    // expect.
    cLanguage::SetLanguage(0);
}

namespace {

// The frame format dialog with its title in reach.
class cFrameFormatTitle : public cInputFrameFormat {
public:
    using cInputFrameFormat::cInputFrameFormat;
    // The title is open to derived classes but not to the test, hence this small class that adds
    // nothing but a way to read its font.
    int TitleFont() const { return m_title.GetTextStyle(0).font; }
};

} // namespace

// The frame format's title: font 2 in language 17, font 3 otherwise, taken
// at each opening and again before the redraw of events 1 and 4.
TEST_F(ChoiceDialog, TheFrameFormatTitleFontFollowsTheLanguage)
{
    // The language is switched before each opening or event, and each switch calls for the other
    // font. A step that failed to take the font anew would still show the old one.
    m_bus.Answer(QRY_DISPLAY_FORMAT, "SINGLE");
    cFrameFormatTitle dialog(StyleSideArea());
    cLanguage::SetLanguage(17);
    OpenOn(dialog, 0);
    EXPECT_EQ(dialog.TitleFont(), 2);
    cLanguage::SetLanguage(0);
    dialog.HandleEvent(DCODE_LANGUAGE, 0);
    EXPECT_EQ(dialog.TitleFont(), 3);
    cLanguage::SetLanguage(17);
    dialog.HandleEvent(DCODE_REDRAW, 0);
    EXPECT_EQ(dialog.TitleFont(), 2);
    cLanguage::SetLanguage(0);
    OpenOn(dialog, 0);
    EXPECT_EQ(dialog.TitleFont(), 3);
}

// Unlike the other choices, the level is sent on the press, and the reset and the menu wait for
// the release. The query keeps answering 50 throughout, so the bar and the check for an unchanged
// level follow the touch and not the instrument.
TEST_F(ChoiceDialog, ABrightnessTouchSetsTheLevelAtOnceAndItsReleaseReturnsTheMenu)
{
    m_bus.Answer(QRY_DISPLAY_BRIGHT, "50");
    m_bus.Answer(CMD_DISPLAY_BRIGHT, "");
    cInputBrightness dialog(StyleSideArea());
    OpenOn(dialog, 0);
    // Segment 7 stands for 100 - 7 * 10 = 30 %.
    const Geometry segment = dialog.Grid().GetButton(7, 0)->GetGeometry();
    m_bus.Clear();
    dialog.PressAt(segment.x + 5, segment.y + 5);
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_DISPLAY_BRIGHT}));
    EXPECT_EQ(Handed(CMD_DISPLAY_BRIGHT), (std::vector<std::string>{"30"}));
    // The bar fills from the touched segment down to the bottom one, as it does for a level read
    // from the instrument.
    EXPECT_EQ(DownRows(dialog), (std::vector<int>{7, 8, 9, 10}));
    dialog.ReleaseAt(segment.x + 5, segment.y + 5);
    // The bus was not cleared between press and release, so the list still begins with the command
    // sent by the press. The release adds the reset and the menu but no second setting.
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_DISPLAY_BRIGHT, CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).at(0).GetIndex(), 1);
    // The same segment again sets nothing; its release still returns.
    m_bus.Clear();
    dialog.PressAt(segment.x + 5, segment.y + 5);
    dialog.ReleaseAt(segment.x + 5, segment.y + 5);
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_APP_SETTINGS_RESET, CMD_INPUT_MENU}));
}

// The filter dialog in the side column, "Normal" in force.
TEST_F(ChoiceDialog, GoldenFilterDialog)
{
    m_bus.Answer(QRY_FIXFILT, "NORMAL");
    cInputFilter dialog(StyleSideArea());
    OpenOn(dialog, 0);
    // The compared area starts at x 539 and is 261 wide and 480 high, so it ends at x 800. The
    // picture depends on language and options, which earlier tests must have put back.
    EXPECT_TRUE(MatchesGolden("choice-filter", {539, 0}, {261, 480}));
}

// The brightness slider at 50 %.
TEST_F(ChoiceDialog, GoldenBrightnessSlider)
{
    m_bus.Answer(QRY_DISPLAY_BRIGHT, "50");
    cInputBrightness dialog(StyleSideArea());
    OpenOn(dialog, 0);
    // At 50 % the picture has segments 5 to 10 filled and 0 to 4 empty. The area is the same side
    // column as for the filter dialog.
    EXPECT_TRUE(MatchesGolden("choice-brightness", {539, 0}, {261, 480}));
}
