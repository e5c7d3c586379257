/*
 * Lets the user run a leak test on one channel: choose the channel, type the dwell time and pass
 * rate, start or stop, and follow the status and results. The test itself lives behind commands
 * and queries; the screen keeps only its channel and m_running, its own view of whether a test is
 * on. Activate sets the widgets up for the channel, buttons come back through the registered
 * commands, and new readings poll the test until it is complete. Run and the text functors share
 * m_message, so a function sets the channel, units and format its queries depend on. After
 * SetRunning the settings must be locked or freed again, through ApplyRunLock or Activate.
 */
#include "screens/app/app-leaktest.h"

#include <cstdlib>

#include "command/command.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kLeakTitle = 174;
constexpr IconId kLeakTitleIcon = 82;
constexpr int kLeakDialogLevel = 3;

// Texts.
constexpr TextId kTextChannel = 59;
constexpr TextId kTextSec = 461;
constexpr TextId kTextTime = 158;
constexpr TextId kTextDelta = 81;
constexpr TextId kTextStatus = 181;
constexpr TextId kTextStart = 157;
constexpr TextId kTextStop = 161;
constexpr TextId kTextInitial = 175;
constexpr TextId kTextFinal = 176;
constexpr TextId kTextModuleNotAnswering = 880;
constexpr TextId kTextNotComplete = 881;
// Channel labels: "A" stands for any label beyond the catalogue, "Baro"
// for "Barometer".
constexpr TextId kTextA = 53;
// The two status texts, 880 and 881, lie just above this limit, so a label reply can never select
// them.
constexpr unsigned kLastTextId = 879;

// The keypad's limits of the dwell time, as shown.
constexpr const char* kDwellMinText = "0.0";
// These limits are only shown in the keypad. OnNumericDone hands the typed text to the command and
// goes by its answer.
constexpr const char* kDwellMaxText = "3600.0";
// Six characters are just enough for the upper limit, "3600.0".
constexpr unsigned kDwellLength = 6;
constexpr unsigned kPassRateLength = 7;
constexpr int kLeakUnsignedDecimal = 2;

// The rows: label, the command a release runs while the row is selected,
// its index, the console key and whether it is shown. A release on a row
// already selected brings the menu back on the leak-test item.
struct sLeakRow {
    TextId label;
    int command;
    // Travels in the message of the row's command; OnNumeric and OnNumericDone tell from it which
    // row they serve.
    int index;
    int windowId;
    // A hidden row keeps its place in the column, which leaves the room the results, the reading
    // and its two buttons are laid over.
    bool shown;
};
// The position in this array is the row number, and the row constants are used both as row numbers
// and as indexes, so an entry must not be moved without its constant. The start row names the
// NUMERIC_EX command directly: it needs no keypad and goes straight to OnNumericDone.
constexpr sLeakRow kLeakRows[cAppLeakTest::kRows] = {
    {kTextChannel, CMD_INPUT_CHANNEL, 0, 33, true},
    {0, CMD_NONE, 0, 32, false},
    {0, CMD_NONE, 0, 32, false},
    {0, CMD_NONE, 0, 32, false},
    {kTextTime, CMD_APP_LEAKTEST_NUMERIC, cAppLeakTest::kDwellRow, 32, true},
    {kTextDelta, CMD_APP_LEAKTEST_NUMERIC, cAppLeakTest::kPassRateRow, 32, true},
    {0, CMD_NONE, 0, 32, false},
    {0, CMD_NONE, 0, 32, false},
    {kTextStatus, CMD_NONE, cAppLeakTest::kStatusRow, 32, true},
    {kTextStart, CMD_APP_LEAKTEST_NUMERIC_EX, cAppLeakTest::kStartStopButton, 32, true},
};
constexpr int kChannelRow = 0;

// The result table: the label of each row and the query of its value.
struct sResultRow {
    TextId label;
    int query;
};
constexpr sResultRow kResultRows[] = {
    {kTextInitial, QRY_LEAK_START_PRESS},
    {kTextFinal, QRY_LEAK_END_PRESS},
    {kTextDelta, QRY_LEAK_DELTA},
};
// Derived from the array, so that the table layout, the loop in Activate and the bounds check in
// GetResultText follow when a row is added.
constexpr int kResultRowCount = static_cast<int>(sizeof kResultRows / sizeof kResultRows[0]);
constexpr int kResultColumns = 2;

// The widgets over the hidden rows 1 to 3, in percent of the screen.
constexpr Geometry kResultsAt = ScreenPercentToGeometry(1.5f, 21.7f, 29.43f, 21.0f);
constexpr Geometry kReadingAt = ScreenPercentToGeometry(31.43f, 19.7f, 34.47f, 16.0f);
// The two buttons fill the strip under the reading: 19.7 + 16.0 puts their top at 35.7, this one
// ends at 31.43 + 18.47 = 49.9 where the next begins, and that one ends at 65.9, the right edge of
// the reading.
constexpr Geometry kUnitsAt = ScreenPercentToGeometry(31.43f, 35.7f, 18.47f, 9.0f);
constexpr Geometry kMeasureTypeAt = ScreenPercentToGeometry(49.9f, 35.7f, 16.0f, 9.0f);


TableLayout ResultsLayout()
{
    TableLayout layout;
    layout.rows = kResultRowCount;
    layout.columns = kResultColumns;
    layout.cellFrame = FrameStyleLine();
    return layout;
}

const cMString& LeakText(TextId id) { return cLanguage::Text(id); }

unsigned ChannelColour(int channel) { return static_cast<unsigned>(channel); }

} // namespace

cAppLeakTest::cAppLeakTest(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_leakPanel({StyleAppPanel().geometry, ColoursAmberText(), StyleAppPanel().frame}),
      m_rows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 2, 2, 0, 4), 0),
      m_results({kResultsAt, ColoursClear(), FrameStyleLine()}, ResultsLayout()),
      m_reading({kReadingAt, ColoursClear(), FrameStyleNone()}, TextStyleFont21Right(), 0),
      m_unitsButton({kUnitsAt, ColoursClear(), FrameStyleRoundBlack()}, kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_measureTypeButton({kMeasureTypeAt, ColoursClear(), FrameStyleRoundBlack()}, kNoIcon, kNoIcon,
                          TextStyleFont3Left()),
      m_keypad(StyleSideArea())
{
    RegisterCommands();
    SetTitleIcon(kLeakTitleIcon);
    SetTitleText(kLeakTitle);
    m_message.SetSource(SOURCE_LOCAL);
    m_unitsButton.SetFlags(ButtonFlags());
    m_unitsButton.SetTextTransparent(true);
    m_measureTypeButton.SetTextTransparent(false);
    m_leakPanel.Add(&m_rows, 0);
    m_leakPanel.Add(&m_results, 0);
    m_leakPanel.Add(&m_reading, 0);
    m_leakPanel.Add(&m_unitsButton, 0);
    m_leakPanel.Add(&m_measureTypeButton, 0);
    // Only the starting choice; Activate moves on to another channel if this one has no sensor.
    if (cOption::GetInstance()->IsSet(OPTION_BARATRON_ZERO))
        m_channel = kChannelC;
    Add(&m_leakPanel, 0);
}

// RegisterCommands entered member functions of this object as handlers, so the entries must go
// when the object does.
cAppLeakTest::~cAppLeakTest() { cCommand::Forget(this); }

void cAppLeakTest::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_LEAKTEST_CHAN, &cAppLeakTest::OnChannel);
    RegisterOnEveryChannel(this, QRY_APP_LEAKTEST_CHAN, &cAppLeakTest::QueryChannel);
    RegisterOnEveryChannel(this, CMD_APP_LEAKTEST_RESET, &cAppLeakTest::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_LEAKTEST_UNITS, &cAppLeakTest::OnUnits);
    RegisterOnEveryChannel(this, CMD_APP_LEAKTEST_NUMERIC, &cAppLeakTest::OnNumeric);
    // Reached by two roads: the keypad's accept command and the start/stop button.
    RegisterOnEveryChannel(this, CMD_APP_LEAKTEST_NUMERIC_EX, &cAppLeakTest::OnNumericDone);
}

// ---- Helpers ----------------------------------------------------------------

bool cAppLeakTest::Ask(int query) { return Run(query)->GetFieldBool(0); }

// The command gets m_message as it stands, with whatever channel, units, format and parameter the
// last user left in it. Callers therefore set what matters first, and copy the reply or take its
// values out before they run the next command.
const cResponse* cAppLeakTest::Run(int id) { return cCommand::Instance()->Execute(id, m_message); }

// Depends on the channel in m_message. The callers pass the result on as a numeric format, so the
// number of places doubles as the format code.
int cAppLeakTest::DecimalPlaces() { return Run(QRY_DECPT)->GetInt(); }

void cAppLeakTest::AllRowsUp()
{
    m_rows.ReleaseAll();
}

// Every handler's answer is built in the one member response. Clearing it first keeps a text left
// by QueryChannel or OnUnits out of the next answer.
const cResponse* cAppLeakTest::Answer(bool ok, int dcode)
{
    m_leakResponse.Clear();
    m_leakResponse.SetOk(ok);
    m_leakResponse.SetDCode(dcode);
    return &m_leakResponse;
}

// Works in whole seconds, as atoi stops at the decimal point: a dwell of "60.0" and an elapsed
// time of "12.7" leave 60 - 12 = 48. A reply that does not start with a number counts as 0.
unsigned cAppLeakTest::RemainingSeconds(const std::string& dwellReply, const std::string& elapsedReply)
{
    const unsigned dwell = static_cast<unsigned>(std::atoi(dwellReply.c_str()));
    const unsigned elapsed = static_cast<unsigned>(std::atoi(elapsedReply.c_str()));
    // The values are unsigned, so without the test an elapsed 75 against a dwell of 60 would wrap
    // round to a huge number instead of 0.
    return elapsed > dwell ? 0u : dwell - elapsed;
}

// ---- Activation ---------------------------------------------------------------

void cAppLeakTest::Activate(const cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(UNIT_NONE);

    // Counts the channels with a sensor and remembers the lowest. The count decides later whether
    // the channel row can be pressed, the lowest is the substitute for a channel that is gone.
    int present = 0;
    int firstPresent = -1;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_message.SetChannel(channel);
        if (Ask(QRY_PRESENT)) {
            ++present;
            if (firstPresent < 0)
                firstPresent = channel;
        }
    }
    m_message.SetChannel(m_channel);
    // The present choice is kept if its sensor answers. With only B and the barometer fitted, a
    // screen left on C goes to the lower-numbered of the two; with nothing fitted it settles on
    // channel A, so that m_channel is a valid number in any case.
    if (!Ask(QRY_PRESENT))
        m_channel = firstPresent < 0 ? kChannelA : firstPresent;

    // Called for its effect, not its answer: buttons up and the measure-type button refreshed. It
    // reads m_channel, so it has to follow the choice above.
    OnReset(m_message);
    m_message.SetChannel(m_channel);
    const ColourSet buttonColours = ChannelButtonColours(ChannelColour(m_channel));

    m_unitsButton.SetColours(buttonColours);
    // The functor is given the channel as a fixed value, so it must be attached again whenever the
    // channel changes.
    AttachTextFunctor(m_unitsButton, this, &cAppLeakTest::GetUnitsButtonText, static_cast<unsigned>(m_channel));
    // OnUnits runs whatever command number it finds in the index, so pressing the button leads to
    // CMD_APP_MEASURE_UNITS. For the way back up the index holds the screen's menu item instead.
    m_message.SetIndex(CMD_APP_MEASURE_UNITS);
    m_unitsButton.SetPressCommand(CMD_APP_LEAKTEST_UNITS, m_message, cGButton::kDown);
    m_message.SetIndex(kScreenId);
    m_unitsButton.SetPressCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);
    m_message.SetIndex(0);

    AttachTextFunctor(m_measureTypeButton, this, &cAppLeakTest::GetMeasureTypeText, m_message);
    // The switch between native and emulated is tied to a command only with a barometer present.
    // Up means native and down emulated, the same pairing RefreshMeasureTypeButton uses when it
    // sets the state.
    const bool barometer = Ask(QRY_BARO_PRESENT);
    m_measureTypeButton.SetPressCommand(barometer ? CMD_MEASURE_TYPE_NATIVE : CMD_NONE, m_message, cGButton::kUp);
    m_measureTypeButton.SetPressCommand(barometer ? CMD_MEASURE_TYPE_EMULATED : CMD_NONE, m_message,
                                        cGButton::kDown);

    for (unsigned row = 0; row < kRows; ++row) {
        const sLeakRow& record = kLeakRows[row];
        cGIconButton* button = m_rows.GetButton(row, 0);
        AttachTextFunctor(*button, this, &cAppLeakTest::GetRowLabel, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        // Text 0 is the label on the left, text 1 the value on the right; the style calls refer to
        // them by these numbers.
        AddTextFunctor(*button, this, &cAppLeakTest::GetRowValue, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        button->SetIcon(kNoIcon, kNoIcon);
        button->SetTextTransparent(true);
        m_rows.SetButtonId(row, 0, record.windowId);
        if (static_cast<int>(row) == kStartStopButton)
            button->SetFlags(ButtonFlags());
        // The English text goes along whatever language is shown. The start/stop row sends its own
        // label on the way down and, by the change below, the stop text on the way up.
        m_message.SetParam(cLanguage::EnglishText(record.label));
        m_message.SetIndex(record.index);
        button->SetReleaseCommand(record.command, m_message, cGButton::kDown);
        m_message.SetIndex(kScreenId);
        if (static_cast<int>(row) == kStartStopButton)
            m_message.SetParam(cLanguage::EnglishText(kTextStop));
        button->SetReleaseCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);
        m_message.SetIndex(0);
        if (record.shown)
            button->Show();
        else
            button->Hide();
    }
    // Otherwise the last row's text would stay in the shared message and go with the queries that
    // follow.
    m_message.SetParam("");

    m_message.SetUnitsTo(UNIT_NONE);
    m_message.SetSensorSelected(true);
    m_message.SetSensor(0);
    m_message.SetChannel(m_channel);
    AttachTextFunctor(m_reading, this, &cAppLeakTest::GetReadingText, m_message);

    m_leakPanel.SetColours(ChannelPanelColours(ChannelColour(m_channel)));

    // The status row only displays. It takes no press and has clear colours until ShowEnd marks
    // the outcome.
    m_rows.DisableButton(kStatusRow, 0);
    m_rows.SetButtonColours(kStatusRow, 0, ColoursClear());
    // The dwell and pass-rate rows get their normal colours here even during a test, so
    // LockSettings must stay after this loop to dim them again.
    for (unsigned row = 1; row < kRows; ++row)
        if (static_cast<int>(row) != kStatusRow)
            m_rows.SetButtonColours(row, 0, buttonColours);
    // With a single channel there is nothing to choose, and the row becomes plain text.
    if (present > 1) {
        m_rows.EnableButton(kChannelRow, 0);
        m_rows.SetButtonColours(kChannelRow, 0, buttonColours);
    } else {
        m_rows.DisableButton(kChannelRow, 0);
        m_rows.SetButtonColours(kChannelRow, 0, ColoursClear());
    }

    // A copy, so that row and column can be written into it without touching m_message.
    // GetResultText reads them back from index and index 2.
    cMessage cell = m_message;
    for (int row = 0; row < kResultRowCount; ++row)
        for (int column = 0; column < kResultColumns; ++column) {
            cell.SetIndex(row);
            cell.SetIndex2(column);
            cGTextWindow* window = m_results.GetTextCell(row, column);
            AttachTextFunctor(*window, this, &cAppLeakTest::GetResultText, cell);
            window->SetTextStyle(column == 0 ? TextStyleFont2Left() : TextStyleFont2Right(), 0);
            window->SetColours(ColoursClear());
        }

    // Locked while its test runs, shown again or not; free once it stopped
    // by any road.
    LockSettings();
}

// ---- Events -------------------------------------------------------------------

bool cAppLeakTest::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_UNITS:
        // The range, the pass rate, the status and the results are in the
        // unit too: the panel goes under them again with the unit button.
        RefreshMeasureTypeButton();
        m_leakPanel.Draw(false);
        break;
    case DCODE_NEW_READING:
        m_reading.RedrawText(false);
        // Completion is noticed here and nowhere else, which ties the end shown on the screen to
        // the arrival of a reading.
        if (m_running)
            PollCompletion();
        break;
    case DCODE_RESET:
        m_leakPanel.Draw(false);
        break;
    case DCODE_BUTTONS:
        // While a test runs the status row's text may have changed its
        // length (its module stopped answering), and the row has no paper
        // of its own: the panel goes under it again.
        if (m_running)
            m_leakPanel.Draw(false);
        else
            m_rows.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

// "COMP" is looked for first: a test that ended between two readings is
// complete, never still running.
void cAppLeakTest::PollCompletion()
{
    m_message.SetChannel(m_channel);
    const std::string state = Run(QRY_LEAK_STATE)->GetTextUpper();
    // Only fragments are compared, in upper case. A state with neither fragment changes nothing,
    // and the next reading asks again.
    if (state.find("COMP") != std::string::npos) {
        // The flag has to fall first: ApplyRunLock and what it calls read it to decide between
        // locking and freeing.
        SetRunning(false);
        m_rows.DrawButton(kStartStopButton, 0);
        ApplyRunLock();
        ShowEnd();
        m_rows.DrawButton(kStatusRow, 0);
        if (m_leakPanel.Contains(&m_results))
            m_results.Draw(false);
    } else if (state.find("RUNN") != std::string::npos) {
        ShowStatus();
        m_rows.DrawButton(kStatusRow, 0);
    }
}

// Sets the outcome's colour and text but draws nothing. The pass query goes out with the channel
// in m_message, which the caller has set.
void cAppLeakTest::ShowEnd()
{
    m_rows.SetButtonColours(kStatusRow, 0, Ask(QRY_LEAK_PASS) ? ColoursPass() : ColoursFail());
    ShowStatus();
}

// Puts the status text in the place of the value functor Activate gave this row, which answers
// with an empty text for it. The row therefore stays blank after an activation until a poll or an
// end calls this.
void cAppLeakTest::ShowStatus()
{
    cGIconButton* status = m_rows.GetButton(kStatusRow, 0);
    status->SetText(kTextStatus);
    status->SetTextStyle(TextStyleFont3Left(), 0);
    AddTextFunctor(*status, this, &cAppLeakTest::GetStatusText, static_cast<unsigned>(kStatusRow));
    status->SetTextStyle(TextStyleFont3Right(), 1);
}

// Changes only the flag and the button's text. Locking and drawing are separate steps, so that
// they can be done once everything has been set.
void cAppLeakTest::SetRunning(bool running)
{
    m_rows.GetButton(kStartStopButton, 0)->SetText(running ? kTextStop : kTextStart);
    m_running = running;
}

// The settings are locked or freed before the drawing, so the buttons appear in their final
// colours. LockSettings says whether it touched the measure-type button, which is drawn only then.
void cAppLeakTest::ApplyRunLock()
{
    if (LockSettings())
        m_measureTypeButton.Draw(false);
    RefreshMeasureTypeButton();
    m_rows.Draw(false);
    m_unitsButton.Draw(false);
}

// Locks the settings while a test runs and frees them otherwise, without drawing. Returns true
// only when the measure-type button was part of it.
bool cAppLeakTest::LockSettings()
{
    const ColourSet colours = m_running ? ColoursDimmed() : ChannelButtonColours(ChannelColour(m_channel));
    for (int row : {kDwellRow, kPassRateRow}) {
        if (m_running)
            m_rows.DisableButton(row, 0);
        else
            m_rows.EnableButton(row, 0);
        m_rows.SetButtonColours(row, 0, colours);
    }
    if (m_running) {
        m_unitsButton.Disable();
        // A disabled button should not be left looking pressed, so it is put up together with the
        // lock.
        m_unitsButton.SetState(cGButton::kUp);
    } else {
        m_unitsButton.Enable();
    }
    m_unitsButton.SetColours(colours);
    // In this case and the next the button cannot be switched anyway. RefreshMeasureTypeButton
    // decides how it looks, and enabling it here would undo that.
    if (!HasMeasureTypeChoice())
        return false;
    m_message.SetChannel(m_channel);
    if (!Ask(QRY_BARO_PRESENT))
        return false;
    if (m_running)
        m_measureTypeButton.Disable();
    else
        m_measureTypeButton.Enable();
    m_measureTypeButton.SetColours(colours);
    return true;
}

// Gauge or absolute can be chosen only for a pressure on channels A to C, with the ADTS option on
// C alone, and not in the two percent units. With that option channel A has no choice even in a
// pressure unit; channel C has one until a percent unit is selected.
bool cAppLeakTest::HasMeasureTypeChoice()
{
    if (m_channel < kChannelA || m_channel > kChannelC)
        return false;
    if (cOption::GetInstance()->IsSet(OPTION_ADTS) && m_channel != kChannelC)
        return false;
    if (GetUnitCategory(m_channel, 0) != UNIT_KIND_PRESSURE)
        return false;
    const unsigned unit = GetActiveUnit(m_channel, 0);
    return unit != UNIT_PERCENT_RANGE && unit != UNIT_PERCENT_SPAN;
}

// The button changes only where it must, and is drawn only when it did,
// the choice holds and the menu is on the leak-test item.
void cAppLeakTest::RefreshMeasureTypeButton()
{
    // A local message, because OnReset calls this in the middle of Activate, and the fields the
    // caller put into m_message must stay as they are.
    cMessage message;
    message.SetSource(SOURCE_LOCAL);
    message.SetChannel(m_channel);
    cCommand* command = cCommand::Instance();
    auto ask = [&](int query) { return command->Execute(query, message)->GetFieldBool(0); };
    cGIconButton& button = m_measureTypeButton;
    // The helpers below compare before they set and raise this flag only on a real difference, so
    // a refresh that finds everything in order draws nothing.
    bool changed = false;
    auto show = [&] {
        if (button.IsHidden()) {
            button.Show();
            changed = true;
        }
    };
    auto enable = [&](bool on) {
        if (on == button.IsEnabled())
            return;
        on ? button.Enable() : button.Disable();
        changed = true;
    };
    auto frame = [&](const FrameStyle& style) {
        if (FrameStyleDiffers(button.GetFrameStyle(), style)) {
            button.SetFrameStyle(style);
            changed = true;
        }
    };
    auto colours = [&](const ColourSet& set) {
        if (ColourSetDiffers(button.GetColours(), set)) {
            button.SetColours(set);
            changed = true;
        }
    };

    const bool choice = HasMeasureTypeChoice();
    // The barometer's type is shown as plain text: clear colours and no press.
    if (m_channel == kChannelBarometric) {
        show();
        colours(ColoursClear());
        enable(false);
    } else if (choice) {
        show();
        if (ask(QRY_BARO_PRESENT)) {
            // During a test both the enabling and the colours are left as LockSettings set them; a
            // change of unit in mid-test must not free the button.
            if (!m_running)
                enable(true);
            frame(FrameStyleRoundBlack());
            if (!m_running)
                colours(ChannelButtonColours(ChannelColour(m_channel)));
        } else {
            // Without a barometer the type is still shown, but in value colours and a clear frame,
            // since it cannot be switched.
            enable(false);
            frame(FrameStyleRoundClear2());
            if (!m_running)
                colours(ChannelValueColours(ChannelColour(m_channel)));
        }
        const int state = ask(QRY_EMULATION) ? cGButton::kDown : cGButton::kUp;
        if (button.GetState() != state) {
            button.SetState(state);
            changed = true;
        }
    } else if (button.IsVisible()) {
        button.Hide();
        changed = true;
    }
    if (changed && choice && command->Execute(QRY_CURRENT_MENU, message)->GetInt() == kScreenId)
        button.Draw(false);
}

// ---- Commands -----------------------------------------------------------------

const cResponse* cAppLeakTest::OnChannel(cMessage& message)
{
    // Copied first, as the steps below change m_message and the result must not depend on whether
    // the caller's message is that same object.
    const cMessage incoming = message;
    m_message.SetChannel(m_channel);
    // The test's own state is asked rather than m_running. This has to happen while m_channel is
    // still the old channel, or the stop would go to the new one.
    if (Run(QRY_LEAK_STATE)->GetTextUpper().find("RUNN") != std::string::npos)
        Run(CMD_LEAK_STOP);
    // The old channel's test is over for the screen: the button starts the
    // next one.
    SetRunning(false);
    m_channel = incoming.GetChannel();
    // Checks the new channel as well: if it has no sensor, the first one present is taken instead.
    // The answer's DCODE_RESET is the code on which HandleEvent draws the whole panel.
    Activate(incoming);
    return Answer(true, DCODE_RESET);
}

const cResponse* cAppLeakTest::QueryChannel(cMessage&)
{
    // Must come before the text is set, since Answer clears the response. The name is given in
    // English capitals whatever language is shown.
    Answer(true, 0);
    m_leakResponse.SetText(cLanguage::EnglishTextUpper(static_cast<TextId>(ChannelNameTextId(m_channel))));
    return &m_leakResponse;
}

// Only sets states; the rows are not drawn here but on the code in the answer.
const cResponse* cAppLeakTest::OnReset(cMessage&)
{
    m_unitsButton.SetState(cGButton::kUp);
    AllRowsUp();
    RefreshMeasureTypeButton();
    return Answer(true, DCODE_RESET);
}

const cResponse* cAppLeakTest::OnUnits(cMessage& message)
{
    const cMessage incoming = message;
    AllRowsUp();
    m_rows.Draw(false);
    // The index carries the number of the command to run, put there by Activate. Its reply is
    // passed on with the ok flag set, whatever the command itself answered.
    m_leakResponse = *cCommand::Instance()->Execute(incoming.GetIndex(), incoming);
    m_leakResponse.SetOk(true);
    return &m_leakResponse;
}

const cResponse* cAppLeakTest::OnNumeric(cMessage& message)
{
    const cMessage incoming = message;
    const int index = incoming.GetIndex();
    m_keypad.Reset();
    // Only one button may be down at a time, so the unit button and the other rows are released.
    // The row that called stays down while its value is typed.
    if (m_unitsButton.IsDown()) {
        m_unitsButton.SetState(cGButton::kUp);
        m_unitsButton.Draw(false);
    }
    for (unsigned row = 0; row < kRows; ++row)
        if (static_cast<int>(row) != index && m_rows.GetButtonState(row, 0) == cGButton::kDown) {
            m_rows.SetButtonState(row, 0, cGButton::kUp);
            m_rows.DrawButton(row, 0);
        }
    if (index == kDwellRow || index == kPassRateRow) {
        const bool dwell = index == kDwellRow;
        m_keypad.SetTitle(dwell ? kTextTime : kTextDelta);
        m_keypad.SetType(kLeakUnsignedDecimal);
        m_keypad.SetMaxLength(dwell ? kDwellLength : kPassRateLength);
        cGIconWindow& range = m_keypad.RangeWindow();
        // Both limits are functors given the row, so they are worked out in the present unit when
        // the keypad draws them.
        AttachTextFunctor(range, this, &cAppLeakTest::GetKeypadMinText, static_cast<unsigned>(index));
        range.SetTextStyle(dwell ? TextStyleFont2Left() : TextStyleFont1Left(), 0);
        AddTextFunctor(range, this, &cAppLeakTest::GetKeypadMaxText, static_cast<unsigned>(index));
        range.SetTextStyle(dwell ? TextStyleFont2Right() : TextStyleFont1Right(), 1);
        // The incoming message is passed on with its index, by which OnNumericDone later knows
        // which value was typed.
        m_keypad.SetCommands(CMD_NONE, CMD_APP_LEAKTEST_NUMERIC_EX, CMD_NONE, CMD_NONE, incoming);
    }
    cGWinCollection::SetFocus(&m_keypad, kLeakDialogLevel);
    m_keypad.Draw(false);
    return Answer(true, 0);
}

const cResponse* cAppLeakTest::OnNumericDone(cMessage& message)
{
    m_message = message;
    m_message.SetSource(SOURCE_LOCAL);
    cResponse result;  // not ok until a command answers
    switch (m_message.GetIndex()) {
    case kDwellRow:
        m_message.SetParam(m_keypad.GetValueText());
        result = *Run(CMD_LEAK_DWELL);
        break;
    case kPassRateRow:
        m_message.SetParam(m_keypad.GetValueText());
        // The value is typed in the display unit and handed over for the base unit; GetRowValue
        // converts the opposite way. The units are cleared afterwards because the reset and menu
        // commands below use the same message.
        m_message.SetUnitsFrom(UNIT_DISPLAY0);
        m_message.SetUnitsTo(UNIT_BASE);
        result = *Run(CMD_LEAK_PASS_RATE);
        m_message.SetUnitsFrom(UNIT_NONE);
        m_message.SetUnitsTo(UNIT_NONE);
        break;
    case kStartStopButton:
        if (m_running) {
            SetRunning(false);
            ApplyRunLock();
            m_rows.Draw(false);
            result = *Run(CMD_LEAK_STOP);
            // As a host's stop ends it: no pass, "Did not complete" in red.
            ShowEnd();
        } else {
            // The button, the status colour and the lock are changed before the start command
            // runs. Clearing the status row removes the pass or fail colour of the test before.
            SetRunning(true);
            m_rows.SetButtonColours(kStartStopButton, 0, ChannelButtonColours(ChannelColour(m_message.GetChannel())));
            m_rows.SetButtonColours(kStatusRow, 0, ColoursClear());
            ApplyRunLock();
            result = *Run(CMD_LEAK_START);
        }
        break;
    default:
        break;
    }
    // A refusal is returned as the command gave it, before the reset, so the row and the menu stay
    // as they were. An index without a case ends here too.
    if (!result.IsOk()) {
        m_leakResponse = result;
        return &m_leakResponse;
    }
    // The typed text must not go along as the parameter of the next two commands.
    m_message.SetParam("");
    Run(CMD_APP_LEAKTEST_RESET);
    m_message.SetIndex(kScreenId);
    Run(CMD_INPUT_MENU);
    m_message.SetIndex(0);
    return Answer(true, 0);
}

// ---- Text functors ------------------------------------------------------------

const cMString* cAppLeakTest::GetReadingText(cMessage& message)
{
    m_message = message;
    m_message.SetChannel(m_channel);
    // A missing sensor gives blanks instead of an empty text, so the window still has something to
    // write over the old reading.
    m_readingText = Ask(QRY_PRESENT) ? cMString(Run(QRY_DISPLAY_READING)->GetText()) : cMString("         ");
    return &m_readingText;
}

const cMString* cAppLeakTest::GetRowLabel(bool, unsigned row)
{
    m_labelText = cMString();
    if (row >= kRows)
        return &m_labelText;
    if (static_cast<int>(row) == kStartStopButton) {
        m_labelText = LeakText(m_running ? kTextStop : kTextStart);
        return &m_labelText;
    }
    if (static_cast<int>(row) != kChannelRow) {
        if (kLeakRows[row].label != 0)
            m_labelText = LeakText(kLeakRows[row].label);
        return &m_labelText;
    }
    m_message.SetChannel(m_channel);
    m_message.SetUnitsTo(UNIT_NONE);
    // The reply is a number, the catalogue id of the channel's name, not the name itself.
    const unsigned labelId = static_cast<unsigned>(Run(QRY_CHAN_TO_TEXT)->GetNumber());
    TextId label = labelId > kLastTextId ? kTextA : static_cast<TextId>(labelId);
    if (label == kTextBarometer)
        label = kTextBaro;
    m_labelText = LeakText(kTextChannel);
    m_labelText += LeakText(kTextColon);
    m_labelText += LeakText(label);
    m_labelText += LeakText(kTextBlank);
    if (m_channel == kChannelComputed && !cOption::GetInstance()->IsSet(OPTION_ADTS)) {
        m_labelText += cMString(Run(QRY_DELTAF)->GetText());
        m_labelText += LeakText(kTextBlank);
    }
    // The places are asked before the units are set for the range, which comes in bar and is shown
    // in the display unit. With label A, limits "0.00" and "35.00" and unit "psi" the text ends in
    // "A 0.00 ...35.00 psi".
    m_message.SetNumericFormat(DecimalPlaces());
    m_message.SetUnitsFrom(UNIT_BAR);
    m_message.SetUnitsTo(UNIT_DISPLAY0);
    m_labelText += cMString(Run(QRY_RANGEMIN)->GetText());
    m_labelText += cMString(" ...");
    m_labelText += cMString(Run(QRY_RANGEMAX)->GetText());
    m_message.SetUnitsTo(UNIT_NONE);
    m_labelText += LeakText(kTextBlank);
    m_labelText += cMString(Run(QRY_UNITS)->GetText());
    return &m_labelText;
}

// Only the dwell and pass-rate rows have a value; any other row gets an empty text.
const cMString* cAppLeakTest::GetRowValue(bool, unsigned row)
{
    m_valueText = cMString();
    m_message.SetChannel(m_channel);
    m_message.SetUnitsTo(UNIT_NONE);
    if (static_cast<int>(row) == kDwellRow) {
        m_message.SetNumericFormat(FORMAT_FIXED_1);
        m_valueText = cMString(Run(QRY_LEAK_DWELL)->GetText());
        m_valueText += LeakText(kTextBlank);
        m_valueText += LeakText(kTextSec);
    } else if (static_cast<int>(row) == kPassRateRow) {
        m_message.SetNumericFormat(DecimalPlaces());
        m_message.SetUnitsFrom(UNIT_BASE);
        m_message.SetUnitsTo(UNIT_DISPLAY0);
        m_valueText = cMString(Run(QRY_LEAK_PASS_RATE)->GetText());
        m_valueText += LeakText(kTextBlank);
        m_valueText += cMString(Run(QRY_UNITS)->GetText());
    }
    // The functors share the message, so parameter and target unit are cleared for whichever runs
    // next.
    m_message.SetParam("");
    m_message.SetUnitsTo(UNIT_NONE);
    return &m_valueText;
}

// A test waiting for its module, or one that ended without a result
// (stopped, or its module stopped answering), says so in place of its time
// and delta.
const cMString* cAppLeakTest::GetStatusText(bool, unsigned)
{
    m_message.SetChannel(m_channel);
    m_message.SetUnitsTo(UNIT_NONE);
    m_statusText = cMString();
    for (int blank = 0; blank < 4; ++blank)
        m_statusText += LeakText(kTextBlank);
    const cResponse* state = Run(QRY_LEAK_STATE);
    // Both facts are taken out of the reply at once, so nothing depends on it still being intact
    // after the next query.
    const bool waiting = state->GetNumber() != 0;
    const bool complete = state->GetTextUpper().find("COMP") != std::string::npos;
    // An end pressure of exactly 0 stands for a test without a result.
    if (waiting || (complete && Run(QRY_LEAK_END_PRESS)->GetNumber() == 0)) {
        m_statusText += LeakText(waiting ? kTextModuleNotAnswering : kTextNotComplete);
        return &m_statusText;
    }
    m_message.SetNumericFormat(DecimalPlaces());
    // This is the dwell the test was started with, not the row's setting. With "60" and an elapsed
    // "15" the row reads 45 seconds left.
    const std::string dwell = Run(QRY_LEAK_DWELL_TEST_START)->GetText();
    const unsigned left = RemainingSeconds(dwell, Run(QRY_LEAK_TIME_ELAPSED)->GetText());
    m_statusText += LeakText(kTextTime);
    m_statusText += LeakText(kTextColon);
    m_statusText += LeakText(kTextBlank);
    m_statusText += cMString(left);
    m_statusText += LeakText(kTextBlank);
    m_statusText += LeakText(kTextBlank);
    // "Delta: -0.60 psi": the number without its field's padding, one blank
    // on each side.
    m_statusText += LeakText(kTextDelta);
    m_statusText += LeakText(kTextColon);
    m_statusText += LeakText(kTextBlank);
    m_message.SetUnitsFrom(UNIT_BAR);
    m_message.SetUnitsTo(UNIT_DISPLAY0);
    m_statusText += cMString(Run(QRY_LEAK_DELTA)->GetTrimmedText());
    m_message.SetUnitsTo(UNIT_NONE);
    m_statusText += LeakText(kTextBlank);
    m_statusText += cMString(Run(QRY_UNITS)->GetTrimmedText());
    m_message.SetParam("");
    return &m_statusText;
}

const cMString* cAppLeakTest::GetResultText(cMessage& message)
{
    m_message = message;
    m_message.SetChannel(m_channel);
    const int row = message.GetIndex();
    m_resultText = cMString();
    if (row >= 0 && row < kResultRowCount) {
        if (message.GetIndex2() == 0) {
            m_resultText = LeakText(kResultRows[row].label);
        } else {
            m_message.SetUnitsTo(UNIT_NONE);
            m_message.SetNumericFormat(DecimalPlaces());
            m_message.SetUnitsFrom(UNIT_BAR);
            m_message.SetUnitsTo(UNIT_DISPLAY0);
            // A value of 0 means there is none yet and leaves the cell with just these two blanks,
            // as before the first test.
            m_resultText = cMString("  ");
            const cResponse* value = Run(kResultRows[row].query);
            if (value->GetNumber() != 0)
                m_resultText += cMString(value->GetText());
        }
    }
    m_message.SetParam("");
    m_message.SetUnitsTo(UNIT_NONE);
    return &m_resultText;
}

const cMString* cAppLeakTest::GetUnitsButtonText(bool, unsigned channel)
{
    m_unitsText = GetActiveUnitText(static_cast<int>(channel), 0);
    return &m_unitsText;
}

const cMString* cAppLeakTest::GetMeasureTypeText(cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(UNIT_NONE);
    m_measureTypeText = LeakText(Ask(QRY_ABSOLUTE) ? kTextAbsolute : kTextGauge);
    return &m_measureTypeText;
}

const cMString* cAppLeakTest::GetKeypadMinText(bool, unsigned row)
{
    m_message.SetChannel(m_channel);
    m_message.SetUnitsTo(UNIT_NONE);
    m_keypadText = LeakText(kTextDown);
    if (static_cast<int>(row) == kDwellRow) {
        m_keypadText += cMString(kDwellMinText);
    } else if (static_cast<int>(row) == kPassRateRow) {
        cResponse zero;
        // Zero goes through a response so that it gets the channel's decimals: with two places the
        // limit reads "0.00", matching the upper one.
        zero.SetValue(SOURCE_LOCAL, DecimalPlaces(), 0.0);
        m_keypadText += cMString(zero.GetText());
    } else {
        m_keypadText += cMString("0");
    }
    return &m_keypadText;
}

const cMString* cAppLeakTest::GetKeypadMaxText(bool, unsigned row)
{
    m_message.SetChannel(m_channel);
    m_message.SetUnitsTo(UNIT_NONE);
    m_keypadText = cMString();
    if (static_cast<int>(row) == kDwellRow) {
        m_keypadText = cMString(kDwellMaxText);
    } else if (static_cast<int>(row) == kPassRateRow) {
        // Asked before the full format goes into the message. The span is fetched unrounded in the
        // display unit and rounded once, by the response: 34.996 with two places becomes "35.00".
        const int places = DecimalPlaces();
        m_message.SetNumericFormat(FORMAT_FULL);
        m_message.SetUnitsFrom(UNIT_BAR);
        m_message.SetUnitsTo(UNIT_DISPLAY0);
        cResponse span;
        span.SetValue(SOURCE_LOCAL, places, Run(QRY_RANGESPAN)->GetDouble());
        m_message.SetUnitsTo(UNIT_NONE);
        m_keypadText = cMString(span.GetText());
    } else {
        m_keypadText = cMString("0");
    }
    m_keypadText += LeakText(kTextUp);
    return &m_keypadText;
}
