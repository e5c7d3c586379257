#include "screens/app/app-caldata.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "gui/gui-wincoll.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kTextCalibrationData = 519;
constexpr IconId kIconCalibrationData = 82;

constexpr TextId kCalTextChannel = 59;
constexpr TextId kTextUpArrow = 414;
constexpr TextId kTextDownArrow = 416;
constexpr TextId kTextDateOfCal = 516;
constexpr TextId kTextCalInterval = 520;
constexpr TextId kTextCertificate = 513;
constexpr TextId kTextSaveQuestion = 561;
constexpr TextId kTextRestoreQuestion = 563;
constexpr TextId kTextRestoreDone = 564;
constexpr TextId kTextRestoreFailed = 565;
// In effect, not saved in the module.
constexpr TextId kTextRestoreNotSaved = 883;
constexpr TextId kTextDateNotSaved = 884;
constexpr TextId kTextIntervalNotSaved = 885;

// The item of this screen in the menu, which every way out opens.
constexpr int kCalMenuItem = cAppCalData::kScreenId;

// The keypad's entries: a date in the language's order and separator, and
// an unsigned interval of at most five digits.
constexpr int kEntryDate = 7;
constexpr unsigned kDateLength = 10;
constexpr int kEntryUnsigned = 5;
constexpr unsigned kIntervalLength = 5;

// The certificate: typed without a space bar, at most 16 characters.
constexpr unsigned kCertificateLength = 16;

constexpr int kFocusScreen = 2;
constexpr int kFocusDialog = 3;

// The rows: label, console key, the command a release runs while the row
// is down and its index; and how each row shows. Hidden rows carry a blank.
constexpr sAppRow kCalDataRows[cAppCalData::kRows] = {
    {kCalTextChannel, '!', CMD_INPUT_CHANNEL, 0},
    {0, ' ', CMD_NONE, 0},
    {512, '@', CMD_NONE, 0},  // S/N
    {527, '#', CMD_NONE, 0},  // Zero
    {528, '$', CMD_NONE, 0},  // Span
    {kTextDateOfCal, '%', CMD_APP_CALDATA_NUMERIC, 5},
    {kTextCalInterval, '^', CMD_APP_CALDATA_NUMERIC, 6},
    {kTextCertificate, '&', CMD_APP_CALDATA_CERTIFICATE, 7},
    {0, ' ', CMD_NONE, 0},
    {562, '(', CMD_APP_CALDATA_RESTORE, 0},  // Restore Factory Cal
};
enum eShow { SHOW_ALWAYS, SHOW_HIDDEN, SHOW_DISPLAY_ONLY, SHOW_IF_INTERVAL, SHOW_IF_CERTIFICATE };
constexpr eShow kCalDataShows[cAppCalData::kRows] = {
    SHOW_ALWAYS,       SHOW_HIDDEN,      SHOW_DISPLAY_ONLY,   SHOW_DISPLAY_ONLY, SHOW_DISPLAY_ONLY,
    SHOW_ALWAYS,       SHOW_IF_INTERVAL, SHOW_IF_CERTIFICATE, SHOW_HIDDEN,       SHOW_ALWAYS,
};
constexpr unsigned kCalChannelRow = 0;
constexpr unsigned kSerialRow = 2;
constexpr unsigned kZeroRow = 3;
constexpr unsigned kSpanRow = 4;
constexpr unsigned kDateRow = 5;
constexpr unsigned kIntervalRow = 6;
constexpr unsigned kCertificateRow = 7;

// The whole screen at 1 and 4, the rows at 24; the panel at 47
// (HandleEvent).
constexpr sRowsScreen kCalDataScreen = {
    cAppCalData::kScreenId, kTextCalibrationData, kIconCalibrationData, kCalDataRows, cAppCalData::kRows, 2, 2, 0, 4,
    CMD_APP_CALDATA_RESET, DCODE_RESET, true, EventSet({DCODE_REDRAW, DCODE_LANGUAGE}), EventSet({DCODE_SETTING}), 0};


cMString CalText(TextId id) { return cLanguage::Text(id); }

cMString CalReply(const cResponse* response) { return cMString(response->GetText().c_str()); }

} // namespace

cAppCalData::cAppCalData(const WindowAttributes& attributes)
    : cAppRowsBase(attributes, kCalDataScreen),
      m_calPanel(StyleAppPanel()),
      m_prompt(StyleSideList()),
      m_keypad(StyleSideArea()),
      m_keyboard(StyleFullScreen())
{
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_CHAN, &cAppCalData::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_SAVE, &cAppCalData::OnSave);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_SAVE_OK, &cAppCalData::OnSaveOk);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_SAVE_CANCEL, &cAppCalData::OnSaveCancel);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_RESTORE, &cAppCalData::OnRestore);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_RESTORE_OK, &cAppCalData::OnRestoreOk);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_RESTORE_CANCEL, &cAppCalData::OnRestoreCancel);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_NUMERIC, &cAppCalData::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_NUMERIC_EX, &cAppCalData::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_CERTIFICATE, &cAppCalData::OnCertificate);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_CERTIFICATE_OK, &cAppCalData::OnCertificateOk);
    RegisterOnEveryChannel(this, CMD_APP_CALDATA_CERTIFICATE_CANCEL, &cAppCalData::OnCertificateCancel);
    m_calMessage.SetSource(SOURCE_LOCAL);
    m_calPanel.SetColours(ColoursAmberText());
    m_calPanel.Add(&m_rows, 0);
    Add(&m_calPanel, 0);
}

int cAppCalData::ZeroFormat(int decimalPlaces) { return decimalPlaces <= 6 ? decimalPlaces + 1 : decimalPlaces; }

void cAppCalData::Activate(const cMessage& message)
{
    // The screen asks as the panel does, whoever showed it: a host's
    // message would have the commands answer the host (with no text).
    m_calMessage = message;
    m_calMessage.SetSource(SOURCE_LOCAL);
    m_calMessage.SetUnitsTo(kUnitsNoConversion);
    m_calMessage.SetChannel(m_channel);
    m_sensorChannels = Ask(CMD_SETUP_APP_CHAN)->GetInt();
    OnReset(m_calMessage);

    FillRows(m_calMessage);
    for (unsigned row = 0; row < kRows; ++row) {
        cGIconButton& button = *m_rows.GetButton(row, 0);
        bool shown = true;
        button.Enable();
        switch (kCalDataShows[row]) {
        case SHOW_ALWAYS:
            break;
        case SHOW_HIDDEN:
            shown = false;
            break;
        case SHOW_DISPLAY_ONLY:
            button.Disable();
            button.SetFrameStyle(FrameStyleLine());
            break;
        case SHOW_IF_INTERVAL:
            shown = AskBool(QRY_CAL_INTERVAL_PRESENT);
            break;
        case SHOW_IF_CERTIFICATE:
            shown = AskBool(QRY_CERTIFICATE_PRESENT);
            break;
        }
        if (shown)
            button.Show();
        else
            button.Hide();
    }
    m_calMessage.SetParam("");

    // From here on every query names sensor 0 of the channel.
    m_calMessage.SetUnitsTo(kUnitsNoConversion);
    m_calMessage.SetSensorSelected(true);
    m_calMessage.SetSensor(0);
    m_calMessage.SetChannel(m_channel);

    const unsigned channel = static_cast<unsigned>(m_channel);
    m_calPanel.SetColours(ChannelPanelColours(channel));
    for (unsigned row = 0; row < kRows; ++row) {
        if (kCalDataShows[row] == SHOW_DISPLAY_ONLY)
            m_rows.SetButtonColours(row, 0, ChannelValueColours(channel));
        else
            m_rows.SetButtonColours(row, 0, ChannelButtonColours(channel));
    }
    // The channel can be changed only when there is another to change to.
    cGIconButton* channelRow = m_rows.GetButton(kCalChannelRow, 0);
    if (m_sensorChannels > 1) {
        channelRow->Enable();
    } else {
        channelRow->Disable();
        m_rows.SetButtonColours(kCalChannelRow, 0, ColoursClear());
    }
}

bool cAppCalData::HandleEvent(int code, int param)
{
    cAppRowsBase::HandleEvent(code, param);
    if (code == DCODE_RESET)
        m_calPanel.Draw(false);
    return true;
}

// ---- Texts ------------------------------------------------------------------

const cMString* cAppCalData::RowLabelText(bool, unsigned row)
{
    static cMString text;
    if (row >= kRows) {
        text = cMString();
        return &text;
    }
    if (row != kCalChannelRow) {
        text = CalText(kCalDataRows[row].label);
        return &text;
    }
    // "Channel:A 0.0000 ...1.0000 psi": the range in the display unit.
    m_calMessage.SetChannel(m_channel);
    text = CalText(kCalTextChannel);
    text += CalText(kTextColon);
    text += CalText(static_cast<TextId>(Ask(QRY_CHAN_TO_TEXT)->GetNumber()));
    text += CalText(kTextBlank);
    m_calMessage.SetUnitsFrom(UNIT_BAR);
    m_calMessage.SetUnitsTo(UNIT_DISPLAY0);
    m_calMessage.SetNumericFormat(FORMAT_DEFAULT);
    text += CalReply(Ask(QRY_RANGEMIN_NATIVE_PTYPE));
    text += cMString(" ...");
    text += CalReply(Ask(QRY_RANGEMAX_NATIVE_PTYPE));
    m_calMessage.SetUnitsTo(kUnitsNoConversion);
    text += cMString(" ");
    text += GetActiveUnitText(m_channel, 0);
    return &text;
}

const cMString* cAppCalData::RowValueText(bool, unsigned row)
{
    static cMString text;
    text = cMString();
    m_calMessage.SetChannel(m_channel);
    m_calMessage.SetUnitsTo(kUnitsNoConversion);
    m_calMessage.SetNumericFormat(FORMAT_DEFAULT);
    switch (row) {
    case kSerialRow:
        text = CalReply(Ask(QRY_MSSN));
        break;
    case kZeroRow: {
        // The zero in the display unit, with one place more than the
        // reading up to six places: read whole, converted, then rounded.
        // One not known (in doubt) shows blank, as the other rows do.
        const int format = ZeroFormat(Ask(QRY_DECPT)->GetInt());
        m_calMessage.SetNumericFormat(FORMAT_FULL);
        const cResponse* held = Ask(QRY_MSZERO);
        if (!held->IsOk())
            break;
        const double bar = held->GetDouble();
        cResponse zero;
        zero.SetValue(SOURCE_LOCAL, format, ConvertUnits(m_channel, UNIT_BAR, UNIT_DISPLAY0, bar));
        text = CalReply(&zero);
        break;
    }
    case kSpanRow:
        m_calMessage.SetNumericFormat(FORMAT_FIXED_7);
        text = CalReply(Ask(QRY_SPAN));
        break;
    case kDateRow:
        text = CalReply(Ask(QRY_DOC));
        break;
    case kIntervalRow:
        text = CalReply(Ask(QRY_CAL_INTERVAL));
        break;
    case kCertificateRow:
        text = CalReply(Ask(QRY_CERTIFICATE));
        break;
    default:
        break;
    }
    m_calMessage.SetParam("");
    m_calMessage.SetUnitsTo(kUnitsNoConversion);
    return &text;
}

const cMString* cAppCalData::GetKeypadMinText(bool, unsigned)
{
    static cMString text;
    text = CalText(kTextDownArrow);
    text += cMString("0");
    return &text;
}

const cMString* cAppCalData::GetKeypadMaxText(bool, unsigned)
{
    static cMString text;
    text = cMString("99999");
    text += CalText(kTextUpArrow);
    return &text;
}

// ---- Commands ---------------------------------------------------------------

// CMD_APP_CALDATA_CHAN: the channel the channel dialog chose.
const cResponse* cAppCalData::OnChannel(cMessage& message)
{
    m_channel = message.GetChannel();
    Activate(message);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_CALDATA_SAVE
const cResponse* cAppCalData::OnSave(cMessage& message)
{
    TakeMessage(message);
    OpenPrompt(kTextSaveQuestion, CMD_APP_CALDATA_SAVE_OK, CMD_APP_CALDATA_SAVE_CANCEL);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_CALDATA_SAVE_OK: the record written to the module; a refused
// write leaves the prompt open.
const cResponse* cAppCalData::OnSaveOk(cMessage& message)
{
    TakeMessage(message);
    FlushScreen();
    const cResponse saved = *Ask(CMD_SAVE_CAL);
    if (saved.IsOk()) {
        OnReset(m_calMessage);
        OpenMenu();
    }
    m_calResponse = saved;
    return &m_calResponse;
}

const cResponse* cAppCalData::OnSaveCancel(cMessage&) { return LeaveToMenu(); }

// CMD_APP_CALDATA_RESTORE
const cResponse* cAppCalData::OnRestore(cMessage& message)
{
    TakeMessage(message);
    OpenPrompt(kTextRestoreQuestion, CMD_APP_CALDATA_RESTORE_OK, CMD_APP_CALDATA_RESTORE_CANCEL);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_CALDATA_RESTORE_OK: the factory calibration restored and written
// to the module, and the outcome shown. Its OK leaves as a cancel does, to
// the menu on this screen's item.
const cResponse* cAppCalData::OnRestoreOk(cMessage& message)
{
    TakeMessage(message);
    FlushScreen();
    cResponse outcome = *Ask(CMD_CALRESET);
    if (outcome.IsOk()) {
        outcome = *Ask(CMD_SAVE_CAL);
        OnReset(m_calMessage);
    }
    const TextId told = outcome.IsOk()                 ? kTextRestoreDone
                        : IsNotSavedInModule(outcome) ? kTextRestoreNotSaved
                                                      : kTextRestoreFailed;
    OpenPrompt(told, CMD_APP_CALDATA_RESTORE_CANCEL, CMD_NONE);
    m_calResponse = outcome;
    return &m_calResponse;
}

const cResponse* cAppCalData::OnRestoreCancel(cMessage&) { return LeaveToMenu(); }

// CMD_APP_CALDATA_NUMERIC: the keypad for the date (index 5) or the
// interval (index 6).
const cResponse* cAppCalData::OnNumeric(cMessage& message)
{
    m_keypad.Reset();
    if (message.GetIndex() == static_cast<int>(kDateRow)) {
        m_keypad.SetTitle(kTextDateOfCal);
        m_keypad.SetType(kEntryDate);
        m_keypad.SetMaxLength(kDateLength);
        m_keypad.SetCommands(CMD_NONE, CMD_APP_CALDATA_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    } else if (message.GetIndex() == static_cast<int>(kIntervalRow)) {
        m_keypad.SetTitle(kTextCalInterval);
        m_keypad.SetType(kEntryUnsigned);
        m_keypad.SetMaxLength(kIntervalLength);
        cGIconWindow& range = m_keypad.RangeWindow();
        AttachTextFunctor(range, this, &cAppCalData::GetKeypadMinText, kIntervalRow);
        range.SetTextStyle(TextStyleFont2Left(), 0);
        AddTextFunctor(range, this, &cAppCalData::GetKeypadMaxText, kIntervalRow);
        range.SetTextStyle(TextStyleFont2Right(), 1);
        m_keypad.SetCommands(CMD_NONE, CMD_APP_CALDATA_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    }
    cGWinCollection::SetFocus(&m_keypad, kFocusDialog);
    m_keypad.Draw(false);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_CALDATA_NUMERIC_EX: the typed date or interval to the sensor
// manager. A refused value goes back to the keypad, which keeps it in its
// refused state; an accepted one brings the menu back.
const cResponse* cAppCalData::OnNumericDone(cMessage& message)
{
    m_calMessage = message;
    m_calMessage.SetUnitsTo(kUnitsNoConversion);
    int command = CMD_NONE;
    if (message.GetIndex() == static_cast<int>(kDateRow))
        command = CMD_LOCALE_DOC;
    else if (message.GetIndex() == static_cast<int>(kIntervalRow))
        command = CMD_CAL_INTERVAL;
    if (command != CMD_NONE) {
        const cResponse* applied = Ask(command);
        // In effect though not saved: the keypad closes, and a prompt says so.
        if (IsNotSavedInModule(*applied)) {
            OnReset(m_calMessage);
            OpenPrompt(command == CMD_LOCALE_DOC ? kTextDateNotSaved : kTextIntervalNotSaved,
                       CMD_APP_CALDATA_RESTORE_CANCEL, CMD_NONE);
            return Answer(true, DCODE_NONE);
        }
        if (!applied->IsOk()) {
            m_calResponse = *applied;
            return &m_calResponse;
        }
    }
    OnReset(m_calMessage);
    OpenMenu();
    return Answer(true, DCODE_NONE);
}

// CMD_APP_CALDATA_CERTIFICATE: the keyboard over the whole screen, empty
// and without a file-name extension whatever another screen left there.
const cResponse* cAppCalData::OnCertificate(cMessage& message)
{
    TakeMessage(message);
    m_keyboard.SetType(cInputAlpha::TYPE_FILE_NAME);
    m_keyboard.SetTitle(kTextCertificate);
    m_keyboard.SetReturnCommands(CMD_APP_CALDATA_CERTIFICATE_OK, CMD_APP_CALDATA_CERTIFICATE_CANCEL, m_calMessage);
    cGWinCollection::SetFocus(&m_keyboard, kFocusDialog);
    cGWinCollection::SetFocus(&m_keyboard, kFocusScreen);
    m_keyboard.SetMaxLength(kCertificateLength);
    m_keyboard.SetExtension("");
    m_keyboard.SetText("");
    m_keyboard.Open(m_calMessage);
    m_keyboard.Draw(false);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_CALDATA_CERTIFICATE_OK: the typed certificate to the sensor
// manager. A refused one goes back to the keyboard, which stays open.
const cResponse* cAppCalData::OnCertificateOk(cMessage& message)
{
    TakeMessage(message);
    // A sensor without a certificate lists the error but answers ok, as its
    // remote hosts expect: the screen takes that as the refusal it is.
    const bool kept = AskBool(QRY_CERTIFICATE_PRESENT);
    cResponse applied = *Ask(CMD_CERTIFICATE);
    if (!kept)
        applied.SetOk(false);
    // The keyboard reads a refusal's number as the text of why: the
    // sensor's number is none.
    applied.SetNumber(0);
    if (applied.IsOk()) {
        Ask(CMD_APP_CALDATA);
        OpenMenu();
    }
    m_calResponse = applied;
    if (applied.IsOk())
        m_calResponse.SetDCode(DCODE_NONE);
    return &m_calResponse;
}

// CMD_APP_CALDATA_CERTIFICATE_CANCEL: the screen again, the menu beside it.
const cResponse* cAppCalData::OnCertificateCancel(cMessage&)
{
    m_calMessage.SetChannel(m_channel);
    Ask(CMD_APP_CALDATA);
    OpenMenu();
    return Answer(true, DCODE_NONE);
}

// ---- Helpers ----------------------------------------------------------------

void cAppCalData::TakeMessage(const cMessage& message)
{
    m_calMessage = message;
    m_calMessage.SetChannel(m_channel);
}

void cAppCalData::OpenPrompt(TextId question, int okCommand, int cancelCommand)
{
    m_prompt.Open(m_calMessage);
    cGWinCollection::SetFocus(&m_prompt, kFocusDialog);
    m_prompt.MessageWindow().SetText(question);
    m_prompt.SetCommands(okCommand, cancelCommand);
    m_prompt.Draw(false);
}

const cResponse* cAppCalData::LeaveToMenu()
{
    FlushScreen();
    OnReset(m_calMessage);
    m_calMessage.SetChannel(m_channel);
    OpenMenu();
    return Answer(true, DCODE_RESET);
}

void cAppCalData::OpenMenu()
{
    m_calMessage.SetIndex(kCalMenuItem);
    Ask(CMD_INPUT_MENU);
    m_calMessage.SetIndex(0);
}

const cResponse* cAppCalData::Ask(int query) { return cCommand::Instance()->Execute(query, m_calMessage); }

bool cAppCalData::AskBool(int query) { return Ask(query)->GetFieldBool(0); }

const cResponse* cAppCalData::Answer(bool ok, int code)
{
    m_calResponse.Clear();
    m_calResponse.SetOk(ok);
    m_calResponse.SetDCode(code);
    return &m_calResponse;
}
