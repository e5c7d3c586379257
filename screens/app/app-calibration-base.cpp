/*
 * Runs what the calibration screens have in common: the panel with its unit button and
 * absolute/gauge field, the keypad and save prompt, and the commands named in the screen's record.
 * Activate sets everything up for the channel held in m_channel, calling the derived screen's
 * hooks for the reading and the rows. Button presses come back as commands to the On... handlers,
 * which work through the shared message m_work and mostly answer in m_answer. Handlers change
 * button states and return a display code; HandleEvent then redraws the panel on that code. An
 * entry or a save that succeeds resets the buttons and opens the menu on this screen's item.
 */
#include "screens/app/app-calibration-base.h"

#include <cstdlib>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/app/app-twopoint-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/units.h"

namespace {

constexpr IconId kCalibrationTitleIcon = 82;
constexpr TextId kCalibrationNewValue = 573;
constexpr TextId kCalibrationSaveQuestion = 561;
// Signed decimals of at most 7 characters.
constexpr int kCalibrationKeypadType = 0;
constexpr unsigned kCalibrationKeypadLength = 7;
constexpr int kCalibrationDialogFocus = 3;

// Position and size are percentages of the display. The clear colours are only a start for the
// unit button, which takes its channel's colours in Activate.
constexpr WindowAttributes CalibrationClear(float x, float y, float width, float height, const FrameStyle& frame)
{
    return {ScreenPercentToGeometry(x, y, width, height), ColoursClear(), frame};
}

constexpr ButtonFlags kCalibrationOnePressOnly = {false, false, false, true, false};

} // namespace

// The six commands come from the screen's record, so each derived screen reaches the same handlers
// under its own command numbers. The panel is not yet a child of the screen here; FinishPanel
// links it.
cAppCalibrationBase::cAppCalibrationBase(const WindowAttributes& attributes, const sCalibrationScreen& screen)
    : cAppBase(attributes),
      m_calPanel(StyleAppPanel()),
      m_unitButton(CalibrationClear(29.9f, 35.7f, 20.0f, 9.0f, FrameStyleRoundBlack()), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_absGauge(CalibrationClear(49.9f, 35.7f, 16.0f, 9.0f, FrameStyleRoundBlack()), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_prompt(StyleSideList()),
      m_keypad(StyleSideArea()),
      m_screen(screen)
{
    SetTitleIcon(kCalibrationTitleIcon);
    SetTitleText(screen.title);
    m_work.SetSource(SOURCE_LOCAL);
    m_work.SetChannel(m_channel);
    m_calPanel.SetColours(ColoursAmberText());
    m_unitButton.SetTextTransparent(true);
    m_unitButton.SetFlags(kCalibrationOnePressOnly);
    m_absGauge.SetTextTransparent(true);
    m_absGauge.SetFlags(kCalibrationOnePressOnly);
    m_absGauge.Disable();

    RegisterOnEveryChannel(this, screen.channelCommand, &cAppCalibrationBase::OnChannel);
    RegisterOnEveryChannel(this, screen.resetCommand, &cAppCalibrationBase::OnReset);
    RegisterOnEveryChannel(this, screen.unitsCommand, &cAppCalibrationBase::OnUnits);
    RegisterOnEveryChannel(this, screen.saveCommand, &cAppCalibrationBase::OnSave);
    RegisterOnEveryChannel(this, screen.saveOkCommand, &cAppCalibrationBase::OnSaveOk);
    RegisterOnEveryChannel(this, screen.saveCancelCommand, &cAppCalibrationBase::OnSaveCancel);
}

// The commands were registered with this object as their target, so they are withdrawn before it
// goes.
cAppCalibrationBase::~cAppCalibrationBase() { cCommand::Forget(this); }

void cAppCalibrationBase::FinishPanel()
{
    m_calPanel.Add(&m_unitButton, 0);
    m_calPanel.Add(&m_absGauge, 0);
    Add(&m_calPanel, 0);
}

// ---- Activation -------------------------------------------------------------

int cAppCalibrationBase::Activate(const cMessage& message)
{
    // The screen asks as the panel does, whoever showed it: a host's
    // message would have the commands answer the host (with no text).
    m_work = message;
    m_work.SetSource(SOURCE_LOCAL);
    // The message's own channel is not used. To show another channel, m_channel must be set before
    // this call, as OnChannel does.
    m_work.SetChannel(m_channel);
    // The answer's text is read as a number; text that does not start with one counts as 0.
    // SetUpChannelRow depends on the count, so this comes before SetUpRows.
    m_sensorCount = std::atoi(cCommand::Instance()->Execute(CMD_ENTER_CAL_SCREEN, m_work)->GetText().c_str());
    StartCalibration();
    // Called directly and not as a command, so the display code in its answer is dropped here.
    OnReset(m_work);

    const unsigned channel = static_cast<unsigned>(m_channel);
    m_unitButton.SetColours(ChannelButtonColours(channel));
    AttachTextFunctor(m_unitButton, this, &cAppCalibrationBase::UnitButtonText, channel);
    // The menu needs this screen's id as its index, so it gets its own copy and m_work keeps its
    // index.
    cMessage menu = m_work;
    menu.SetIndex(m_screen.screenId);
    // The button works as a toggle: going down it asks for the units dialog, coming up again it
    // brings the menu back.
    m_unitButton.SetPressCommand(m_screen.unitsCommand, m_work, cGButton::kDown);
    m_unitButton.SetPressCommand(CMD_INPUT_MENU, menu, cGButton::kUp);

    m_absGauge.SetColours(ColoursClear());
    AttachTextFunctor(m_absGauge, this, &cAppCalibrationBase::AbsGaugeText, channel);
    m_absGauge.Disable();

    SetUpReading();
    SetUpRows();

    // Set only after the rows: a row message that SetUpRow copied from m_work during SetUpRows
    // does not get these settings.
    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetSensorSelected(true);
    m_work.SetSensor(0);
    m_work.SetChannel(m_channel);
    m_calPanel.SetColours(ChannelPanelColours(channel));
    return 1;
}

// Gives a row its two release commands: left down it runs the record's command, left up it opens
// the menu. The button is returned so that the caller can go on setting it up.
cGIconButton* cAppCalibrationBase::SetUpRow(cGRadioButtons& group, unsigned row, const sCalibrationRow& record)
{
    cGIconButton* button = group.GetButton(row, 0);
    button->SetText(0);
    button->SetIcon(record.icon, kNoIcon);
    button->SetTextTransparent(true);
    group.SetButtonId(row, 0, record.hotKey);
    cMessage message = m_work;
    message.SetChannel(m_channel);
    // The parameter is taken from EnglishText, not from the text used for display; a label of 0
    // sends an empty parameter.
    message.SetParam(record.label ? cLanguage::EnglishText(record.label) : "");
    message.SetIndex(record.index);
    button->SetReleaseCommand(record.command, message, cGButton::kDown);
    // The same message is used again with another index, so the row's own index has to be handed
    // over with the down command first.
    message.SetIndex(m_screen.screenId);
    button->SetReleaseCommand(CMD_INPUT_MENU, message, cGButton::kUp);
    return button;
}

// With 2 sensors the row is a working button; with 1 or 0 there is no other channel to change to,
// so it stays visible but clear and disabled.
void cAppCalibrationBase::SetUpChannelRow(cGRadioButtons& group, unsigned row)
{
    group.ShowButton(row, 0);
    if (m_sensorCount >= 2) {
        group.SetButtonColours(row, 0, ChannelButtonColours(static_cast<unsigned>(m_channel)));
        group.EnableButton(row, 0);
    } else {
        group.SetButtonColours(row, 0, ColoursClear());
        group.DisableButton(row, 0);
    }
}

// A marker only shows something: it has an icon and the channel's value colours, but no frame, and
// cannot be pressed.
void cAppCalibrationBase::SetUpMarker(cGRadioButtons& group, unsigned row)
{
    group.ShowButton(row, 0);
    group.SetButtonIcon(row, 0, kMarkerIcon, kNoIcon);
    group.SetButtonColours(row, 0, ChannelValueColours(static_cast<unsigned>(m_channel)));
    group.GetButton(row, 0)->SetFrameStyle(FrameStyleNone());
    group.DisableButton(row, 0);
}

// A disabled row is dimmed, not hidden. Neither branch shows a row that is hidden; that is left to
// the caller.
void cAppCalibrationBase::EnableRow(cGRadioButtons& group, unsigned row, bool enabled)
{
    if (enabled) {
        group.SetButtonColours(row, 0, ChannelButtonColours(static_cast<unsigned>(m_channel)));
        group.EnableButton(row, 0);
    } else {
        group.SetButtonColours(row, 0, ColoursDimmed());
        group.DisableButton(row, 0);
    }
}

// ---- Events -----------------------------------------------------------------

bool cAppCalibrationBase::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    // 1 and 4, the whole screen, are the base's.
    switch (code) {
    case DCODE_UNITS:
        // Every value of the panel is in the unit: the channel line's range,
        // the rows and the reading, not only the unit button (an open
        // keypad draws its own limit line).
        m_calPanel.Draw(false);
        break;
    case DCODE_NEW_READING:
        // Any channel's reading: the argument is not looked at.
        OnNewReading();
        break;
    // OnReset answers with this code, so the buttons it let up are drawn here and not in the
    // handler.
    case DCODE_RESET:
        m_calPanel.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

// ---- Texts --------------------------------------------------------------------

const cMString* cAppCalibrationBase::UnitButtonText(bool, unsigned channel)
{
    m_unitText = GetActiveUnitText(static_cast<int>(channel), 0);
    return &m_unitText;
}

const cMString* cAppCalibrationBase::AbsGaugeText(bool, unsigned channel)
{
    // A copy takes the asked channel, so drawing this text leaves m_work as it is.
    cMessage message = m_work;
    message.SetChannel(static_cast<int>(channel));
    m_absGaugeText = CalibrationTexts::AbsoluteOrGauge(message);
    return &m_absGaugeText;
}

const cMString* cAppCalibrationBase::ReadingText(cMessage& message)
{
    m_readingText = CalibrationTexts::Reading(message);
    return &m_readingText;
}

// The lower limit has its arrow in front, the upper one behind: limits of 0 and 10 show as arrow,
// 0 and then 10, arrow. Each has its own buffer because both stand in the same window.
const cMString* cAppCalibrationBase::KeypadMinText(bool, unsigned row)
{
    m_minText = cLanguage::Text(kTextDown);
    m_minText += cMString(LimitText(row, false));
    return &m_minText;
}

const cMString* cAppCalibrationBase::KeypadMaxText(bool, unsigned row)
{
    m_maxText = cMString(LimitText(row, true));
    m_maxText += cLanguage::Text(kTextUp);
    return &m_maxText;
}

// ---- Keypad and prompt ----------------------------------------------------------

void cAppCalibrationBase::SetUpKeypad(const cMessage& message, unsigned row, int okCommand)
{
    // Prepares the keypad without showing it; ShowKeypad does that.
    m_keypad.SetTitle(kCalibrationNewValue);
    m_keypad.SetType(kCalibrationKeypadType);
    m_keypad.SetMaxLength(kCalibrationKeypadLength);
    cGIconWindow& limits = m_keypad.RangeWindow();
    limits.SetText(0);
    // Attaching gives the window its text 0, the lower limit at the left; adding gives it text 1,
    // the upper limit at the right. Each style is set by that number, after its text is in place.
    AttachTextFunctor(limits, this, &cAppCalibrationBase::KeypadMinText, row);
    limits.SetTextStyle(TextStyleFont1Left(), 0);
    AddTextFunctor(limits, this, &cAppCalibrationBase::KeypadMaxText, row);
    limits.SetTextStyle(TextStyleFont1Right(), 1);
    m_keypad.SetCommands(CMD_NONE, okCommand, CMD_NONE, CMD_NONE, message);
}

void cAppCalibrationBase::ShowKeypad()
{
    // Level 3 lies above level 2, where the screen itself is shown.
    cGWinCollection::SetFocus(&m_keypad, kCalibrationDialogFocus);
    m_keypad.Draw(false);
}

// A refused result goes back unchanged, with no reset and no menu. The result is taken by value
// because the reset answers through m_answer, which would overwrite a result held there.
const cResponse* cAppCalibrationBase::FinishEntry(cResponse result)
{
    if (result.IsOk()) {
        ResetAndReturnToMenu();
        result.SetDCode(DCODE_NONE);
    }
    m_answer = result;
    return &m_answer;
}

// ---- Commands -----------------------------------------------------------------

const cResponse* cAppCalibrationBase::Answer(bool ok, int code)
{
    // Cleared first so that nothing of an earlier answer, such as its text or error, goes out with
    // this one.
    m_answer.Clear();
    m_answer.SetOk(ok);
    m_answer.SetDCode(code);
    return &m_answer;
}

void cAppCalibrationBase::ReturnToMenu()
{
    // The index is lent to the menu command and put back to 0, so that later commands sent with
    // m_work do not carry the screen id.
    m_work.SetIndex(m_screen.screenId);
    cCommand::Instance()->Execute(CMD_INPUT_MENU, m_work);
    m_work.SetIndex(0);
}

void cAppCalibrationBase::ResetAndReturnToMenu()
{
    cCommand::Instance()->Execute(m_screen.resetCommand, m_work);
    ReturnToMenu();
}

void cAppCalibrationBase::ReleaseUnitButton()
{
    if (!m_unitButton.IsDown())
        return;
    m_unitButton.SetState(cGButton::kUp);
    m_unitButton.Draw(false);
}

// Lets up every row that is down except keptRow, and draws only those it changed. With keptRow 2,
// a pressed row 4 comes up and row 2 stays; -1 matches no row, so none is kept.
void cAppCalibrationBase::ReleaseGroup(cGRadioButtons& group, int keptRow)
{
    for (unsigned row = 0; row < group.GetRows(); ++row)
        if (static_cast<int>(row) != keptRow && group.GetButtonState(row, 0) == cGButton::kDown) {
            group.SetButtonState(row, 0, cGButton::kUp);
            group.DrawButton(row, 0);
        }
}

const cResponse* cAppCalibrationBase::OnChannel(cMessage& message)
{
    // Stored first, because Activate puts m_channel on its message and picks the colours by it.
    m_channel = message.GetChannel();
    Activate(message);
    return Answer(true);
}

// Sets the two buttons' states without drawing them; the panel is redrawn when the reset code
// arrives.
void cAppCalibrationBase::ResetButtons()
{
    m_unitButton.SetState(cGButton::kUp);
    m_absGauge.SetState(cGButton::kUp);
    ResetRows();
}

const cResponse* cAppCalibrationBase::OnReset(cMessage&)
{
    ResetButtons();
    return Answer(true, DCODE_RESET);
}

const cResponse* cAppCalibrationBase::OnUnits(cMessage& message)
{
    // The rows are let up but the unit button is not, so it stays down while the units are chosen.
    ReleaseRows(-1);
    cMessage request = message;
    // The kind of unit is looked up for the channel the message carries, so the dialog is asked
    // for the kind in use there.
    request.SetUnitsKind(static_cast<int>(GetUnitCategory(message.GetChannel(), 0)));
    request.SetIndex(0);
    m_answer = *cCommand::Instance()->Execute(CMD_INPUT_UNITS, request);
    return &m_answer;
}

// Saves nothing yet: it only puts the question, and the prompt's two commands lead to OnSaveOk or
// OnSaveCancel.
const cResponse* cAppCalibrationBase::OnSave(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    ReleaseRows(-1);
    ReleaseUnitButton();
    m_prompt.Open(m_work);
    cGWinCollection::SetFocus(&m_prompt, kCalibrationDialogFocus);
    m_prompt.MessageWindow().SetText(kCalibrationSaveQuestion);
    m_prompt.SetCommands(m_screen.saveOkCommand, m_screen.saveCancelCommand);
    m_prompt.Draw(false);
    return &RESPONSE_OK;
}

const cResponse* cAppCalibrationBase::OnSaveOk(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    FlushScreen();
    // Kept as a copy, since the reset and menu commands run before it is returned. A refused save
    // does neither, and its answer goes back as it is.
    const cResponse saved = *cCommand::Instance()->Execute(CMD_SAVE_CAL, m_work);
    if (saved.IsOk())
        ResetAndReturnToMenu();
    m_answer = saved;
    return &m_answer;
}

const cResponse* cAppCalibrationBase::OnSaveCancel(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    FlushScreen();
    // Cancelling returns the reset's answer, not the menu's, so its display code still reaches the
    // screen and the panel is redrawn.
    const cResponse reset = *cCommand::Instance()->Execute(m_screen.resetCommand, m_work);
    ReturnToMenu();
    m_answer = reset;
    return &m_answer;
}
