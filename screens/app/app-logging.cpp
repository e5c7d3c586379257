/*
 * Shows a column of touch rows that start and stop two log files on a USB stick, set the graph
 * log's time interval and file format, and take the stick out. Each live row carries a command
 * that the dispatcher brings back to a handler registered by the constructor. A file name comes
 * from the shared keyboard and returns through OnAlphaDone or OnAlphaCancel, while the interval
 * uses the screen's own keypad and returns through OnNumericDone. The handlers share m_message as
 * the argument of Run and m_loggingResponse as their answer, so the order in which they fill them
 * matters. How the rows look depends on m_stick, set when they are built, and on whether the graph
 * log is open, checked on each event.
 */
#include "screens/app/app-logging.h"

#include <cerrno>
#include <cstdio>

#include "command/command.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/channels.h"
#include "utility/log.h"
#include "utility/medium-errors.h"
#include "utility/system-call.h"
#include "utility/usb-logfile.h"

namespace {

constexpr TextId kLoggingTitle = 186;
constexpr IconId kLoggingTitleIcon = 92;
constexpr int kLoggingDialogLevel = 3;

constexpr TextId kLoggingTextStart = 157;
constexpr TextId kLoggingTextStop = 858;
constexpr TextId kLoggingTextMs = 460;
constexpr TextId kLoggingTextInsertStick = 859;
constexpr TextId kLoggingTextInformation = 16;
constexpr TextId kLoggingTextRemoveStick = 751;

// The rows: label (0: changes with the log's state), the command (0: a
// heading) and its index; index 0 rows are never shown.
struct sLoggingRow {
    TextId label;
    int command;
    // Travels as the message index of the row's command. In the file rows it is the selector
    // OnInputFile reads, and the text functors find the row's log by it.
    int index;
};
// These numbers are positions in kLoggingRows and are kept in step with it by hand; an entry
// inserted above them shifts them all.
constexpr unsigned kLoggingRemoteRow = 1;
// Must also equal the index in that row's table entry (both are 4), because OnNumeric compares the
// message index with this row number.
constexpr unsigned kLoggingIntervalRow = 4;
constexpr unsigned kLoggingFormatRow = 5;
constexpr unsigned kLoggingDataRow = 6;
constexpr sLoggingRow kLoggingRows[cAppLogging::kRows] = {
    {15, CMD_NONE, 1},                                          // Remote
    {0, CMD_APP_LOGGING_INPUT_FILE, cAppLogging::kRemoteLog},  // Start / Stop saving to
    {0, CMD_NONE, 0},
    {855, CMD_NONE, 3},                                              // Graph Data
    {187, CMD_APP_LOGGING_NUMERIC, 4},                               // Time Interval
    {860, CMD_APP_LOGGING_INPUT_FILE, cAppLogging::kFormatSelector},  // File Format
    {0, CMD_APP_LOGGING_INPUT_FILE, cAppLogging::kDataLog},          // Start / Stop saving to
    {0, CMD_NONE, 0},
    {750, CMD_APP_LOGGING_UNMOUNT, 7},  // Remove USB Device
};

// A touched row is held while the finger is on it and set up again before
// its release command is chosen; the interval and format rows stay down
// instead, and a press on them while down does nothing.
constexpr ButtonFlags kLoggingHoldFlags = {true, false, false, false, false};
constexpr ButtonFlags kLoggingStayDownFlags = {false, false, true, false, false};

// The hold flags set here are only the starting ones; BuildRows sets the flags of each command row
// again.
ButtonCollectionLayout LoggingRowsLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = cAppLogging::kRows;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xGap = 0;
    layout.yGap = 4;
    layout.flags = kLoggingHoldFlags;
    layout.exclusive = true;
    return layout;
}

// The name keyboard: file-name entry, at most 32 characters with the
// extension.
constexpr int kLoggingAlphaFileName = 1;
constexpr TextId kLoggingAlphaTitle = 148;
constexpr int kLoggingAlphaIcon = 92;
// A string, not a number, because OnInputFile sends it as the message's text parameter.
constexpr const char* kLoggingAlphaLength = "32";

// The interval's keypad: digits only, at most 5, 0 to 10000 ms.
constexpr TextId kLoggingIntervalTitle = 188;
constexpr int kLoggingIntervalType = 5;
// Five digits are what 10000 needs, but they also let 99999 be typed. Whether an entry is taken is
// decided by the interval command that OnNumericDone runs.
constexpr unsigned kLoggingIntervalLength = 5;
constexpr unsigned long kLoggingIntervalMax = 10000;

// Null means that the number names no log, as with the format selector; PanelLog and OnInputFile
// use it as that test.
USBLogFile* LoggingLogOf(int selector)
{
    if (selector == cAppLogging::kDataLog)
        return &gGraphLogFile;
    if (selector == cAppLogging::kRemoteLog)
        return &gRemoteLogFile;
    return nullptr;
}

const cMString& LoggingText(TextId id) { return cLanguage::Text(id); }

// The text of a refused log start from the open's errno: a name taken, or
// the stick's failure.
int RefusalOfStick(int error)
{
    // Indexed by the numeric value of MediumFailureOf's result, so the order here must follow that
    // enumeration.
    static constexpr int kByFailure[] = {cAppLogging::kStickFull, cAppLogging::kStickReadOnly,
                                         cAppLogging::kStickFailed};
    // Zero means the open left no errno. Like EEXIST and EINVAL it is put down to the name and not
    // to the stick.
    if (error == 0 || error == EEXIST || error == EINVAL)
        return cAppLogging::kNameExists;
    return kByFailure[static_cast<int>(MediumFailureOf(error))];
}

} // namespace

cAppLogging::cAppLogging(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_rows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, LoggingRowsLayout(), 0),
      m_keypad(StyleSideArea()),
      m_box(StyleSidePanel())
{
    RegisterCommands();
    SetTitleIcon(kLoggingTitleIcon);
    SetTitleText(kLoggingTitle);
    // Activate and several handlers later overwrite m_message with the incoming message, source
    // included, which is why OnInputFile sets the source again.
    m_message.SetSource(SOURCE_LOCAL);
    m_panel.Add(&m_rows, 0);
}

// The handlers were registered with this object's pointer, so the dispatcher must drop them before
// the object goes.
cAppLogging::~cAppLogging() { cCommand::Forget(this); }

// Registered for every channel, so a handler runs whatever channel the message names; only
// OnChannel takes that channel over into m_channel.
void cAppLogging::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_INPUT_FILE, &cAppLogging::OnInputFile);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_ALPHA_EX, &cAppLogging::OnAlphaDone);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_ALPHA_CANCEL, &cAppLogging::OnAlphaCancel);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_CHANNEL, &cAppLogging::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_RESET, &cAppLogging::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_NUMERIC, &cAppLogging::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_NUMERIC_EX, &cAppLogging::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_GET_GRAPH_FORMAT_INDEX, &cAppLogging::OnGetGraphFormatIndex);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_SET_GRAPH_FORMAT, &cAppLogging::OnSetGraphFormat);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_UNMOUNT, &cAppLogging::OnUnmount);
    RegisterOnEveryChannel(this, CMD_APP_LOGGING_UNMOUNT_OK, &cAppLogging::OnUnmountOk);
}

// Sends m_message as it stands, so a caller sets the index, text or parameter just before. A
// command that leads back to a handler of this class can change m_message and m_loggingResponse
// during the call.
const cResponse* cAppLogging::Run(int id) { return cCommand::Instance()->Execute(id, m_message); }

// ---- Activation and events ----------------------------------------------------

void cAppLogging::Activate(const cMessage& message)
{
    // HandleEvent and OnChannel pass m_message itself, so this line must also work as a
    // self-assignment.
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    BuildRows(Run(QRY_USB_DETECTED)->IsOk());
}

// Can be run again at any time: a row's visibility, state, look and commands are set anew for the
// stick's state, whatever they were before. Without a stick only row 0 stays visible, as a plain
// line of text.
void cAppLogging::BuildRows(bool stick)
{
    m_stick = stick;
    for (unsigned row = 0; row < kRows; ++row) {
        const sLoggingRow& record = kLoggingRows[row];
        cGIconButton* button = m_rows.GetButton(row, 0);
        // The functors and commands of a row are attached while m_message holds that row's
        // numbers: the table index for the command handlers and, in the second index, the row for
        // the text functors.
        m_message.SetIndex(record.index);
        // Brings up an interval or format row that its flags have kept down.
        button->SetState(cGButton::kUp);
        if (!stick) {
            if (row != 0) {
                button->Hide();
                continue;
            }
            // The only line: the request for a stick.
            m_message.SetIndex2(static_cast<int>(row));
            AttachTextFunctor(*button, this, &cAppLogging::GetRowLabel, m_message);
            button->SetTextStyle(TextStyleFont3Left(), 0);
            button->Show();
            button->Disable();
            button->SetFrameStyle(FrameStyleNone());
            button->SetColours(ColoursDefault());
            button->SetTextTransparent(false);
            continue;
        }
        if (record.index == 0) {
            button->Hide();
            continue;
        }
        button->Show();
        button->Enable();
        m_message.SetIndex2(static_cast<int>(row));
        AttachTextFunctor(*button, this, &cAppLogging::GetRowLabel, m_message);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        // Added after the label, so the value is text 1 and the label text 0, the numbers the
        // SetTextStyle calls use.
        AddTextFunctor(*button, this, &cAppLogging::GetRowValue, m_message);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        button->SetTextTransparent(true);
        if (record.command == CMD_NONE) {
            button->Disable();
            button->SetColours(ColoursClear());
            button->SetFrameStyle(FrameStyleNone());
            continue;
        }
        button->SetColours(ColoursButton());
        button->SetFrameStyle(FrameStyleRoundBlack());
        const cMessage& command = m_message;
        // The release command is picked by the button's state at release: a stay-down row is still
        // down then, a held one is already up again. The other state gets CMD_NONE, so one touch
        // gives one command.
        if (row == kLoggingIntervalRow || row == kLoggingFormatRow) {
            button->SetFlags(kLoggingStayDownFlags);
            button->SetReleaseCommand(record.command, command, cGButton::kDown);
            button->SetReleaseCommand(CMD_NONE, command, cGButton::kUp);
        } else {
            button->SetFlags(kLoggingHoldFlags);
            button->SetReleaseCommand(record.command, command, cGButton::kUp);
            button->SetReleaseCommand(CMD_NONE, command, cGButton::kDown);
        }
    }
    // Leaves no row numbers behind for the next Run.
    m_message.SetIndex(0);
    m_message.SetIndex2(0);
    // Has to come after the loop, which has just enabled the format row even if the graph log is
    // open.
    FollowDataLog();
}

// Keeps the format row dimmed and untouchable while the graph log is open, and tells whether its
// look changed. Without a stick the row is hidden and left alone.
bool cAppLogging::FollowDataLog()
{
    if (!m_stick)
        return false;
    cGIconButton* format = m_rows.GetButton(kLoggingFormatRow, 0);
    const bool open = gGraphLogFile.IsOpen();
    // The button's disabled state serves as the memory of the last look. When a log has just
    // opened, open is true and disabled false, so the row is dimmed; on the next event both are
    // true and nothing is redrawn.
    if (open == format->IsDisabled())
        return false;
    if (open) {
        format->Disable();
        format->SetColours(ColoursDimmed());
        format->SetFrameStyle(FrameStyleNone());
    } else {
        format->Enable();
        format->SetColours(ColoursButton());
        format->SetFrameStyle(FrameStyleRoundBlack());
    }
    return true;
}

// Each event also serves as a check on the graph log, which a remote command may have opened or
// closed without a touch here.
bool cAppLogging::HandleEvent(int code, int param)
{
    // A new look of the format row is drawn with the panel behind it: the
    // rounded frame leaves the corners of the square row.
    const bool reframed = FollowDataLog();
    // The row's look must be settled before this call, because on a redraw or language event the
    // base's drawing is the only one.
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        break;  // the base drew the whole screen
    case DCODE_RESET:
        Draw(false);
        break;
    case DCODE_DEFAULTS:
    case DCODE_CHANNEL:
    case DCODE_SETTING:
        if (reframed)
            m_panel.Draw(false);
        else
            m_rows.Draw(false);
        break;
    case DCODE_STICK_MOUNTED:
        // Asks for the stick again and rebuilds the rows, turning the single request line into the
        // full list.
        Activate(m_message);
        Draw(false);
        break;
    default:
        if (reframed)
            m_panel.Draw(false);
        // An event of no interest to the rows draws nothing unless the format row changed.
        break;
    }
    return true;
}

// ---- Text functors ------------------------------------------------------------

const cMString* cAppLogging::GetRowLabel(cMessage& message)
{
    // A negative index turns into a very large unsigned number, fails the test against kRows and
    // gives an empty text.
    const unsigned row = static_cast<unsigned>(message.GetIndex2());
    // One buffer serves all the rows, so a returned text holds only until the next call.
    m_labelText = cMString();
    if (!m_stick) {
        m_labelText = LoggingText(kLoggingTextInsertStick);
    } else if (row < kRows) {
        // Null for headings, which have a fixed label, and for gaps, whose text stays empty.
        const USBLogFile* log = LoggingLogOf(kLoggingRows[row].index);
        const TextId label = kLoggingRows[row].label;
        if (label != 0)
            m_labelText = LoggingText(label);
        else if (log)
            m_labelText = LoggingText(log->IsOpen() ? kLoggingTextStop : kLoggingTextStart);
    }
    return &m_labelText;
}

const cMString* cAppLogging::GetRowValue(cMessage& message)
{
    const unsigned row = static_cast<unsigned>(message.GetIndex2());
    m_valueText = cMString();
    switch (row) {
    case kLoggingRemoteRow:
    case kLoggingDataRow:
        // Used without a null check, which relies on the table giving both of these rows a log
        // selector.
        m_valueText = cMString(LoggingLogOf(kLoggingRows[row].index)->GetFileName());
        break;
    case kLoggingIntervalRow: {
        cMessage query = message;
        // Takes the screen's present channel, not the one in the message bound when the rows were
        // built.
        query.SetChannel(m_channel);
        query.SetUnitsTo(kUnitsNoConversion);
        const int interval = cCommand::Instance()->Execute(QRY_LOG_GRAPH_TIME_INTERVAL, query)->GetInt();
        // A negative answer is shown as 0, so -1 reads as "0" followed by the unit.
        m_valueText = cMString(static_cast<unsigned>(interval < 0 ? 0 : interval));
        m_valueText += LoggingText(kTextBlank);
        m_valueText += LoggingText(kLoggingTextMs);
        break;
    }
    case kLoggingFormatRow:
        // The format is itself a text id, so the kFormat constants must stay valid ids in the
        // language table.
        m_valueText = LoggingText(m_format);
        break;
    default:
        break;
    }
    return &m_valueText;
}

const cMString* cAppLogging::GetKeypadMinText(bool, unsigned)
{
    // The buffer is shared with GetKeypadMaxText, so one limit has to be used before the other is
    // asked for.
    m_keypadText = cMString("|<  0");
    return &m_keypadText;
}

const cMString* cAppLogging::GetKeypadMaxText(bool, unsigned)
{
    // Ample room: even a 64-bit unsigned long has at most 20 digits, which makes 24 characters
    // with the suffix and the terminator.
    char limit[32];
    std::snprintf(limit, sizeof limit, "%lu >|", kLoggingIntervalMax);
    m_keypadText = cMString(limit);
    return &m_keypadText;
}

// ---- Start, stop, format ------------------------------------------------------

const cResponse* cAppLogging::OnInputFile(cMessage& message)
{
    // A cleared response is the refusal; the early returns below rely on it.
    m_loggingResponse.Clear();
    const int selector = message.GetIndex();
    if (selector > kDataLog)
        return &m_loggingResponse;
    // Kept because the name comes back later from the keyboard, and PanelLog then needs to know
    // which log was meant.
    m_selector = selector;
    std::string extension;
    if (selector == kDataLog)
        extension = m_format == kFormatCsv ? ".csv" : ".dat";
    else if (selector == kRemoteLog)
        extension = ".txt";

    // The format dialog gets two command numbers in the indexes, one to set the format and one to
    // read it, and calls back through them. A remote request skips this branch, finds no log below
    // and is refused.
    if (selector == kFormatSelector && !message.IsRemote()) {
        m_message = message;
        m_message.SetIndex(CMD_APP_LOGGING_SET_GRAPH_FORMAT);
        m_message.SetIndex2(CMD_APP_LOGGING_GET_GRAPH_FORMAT_INDEX);
        m_loggingResponse = *Run(CMD_INPUT_GRAPHER_FORMAT);
        m_message.SetIndex(0);
        m_message.SetIndex2(0);
        return &m_loggingResponse;
    }
    USBLogFile* log = LoggingLogOf(selector);
    if (!log) {
        LogPrintf(stderr, 0, "screens/app/app-logging", __LINE__, "InputFile unknown selector");
        return &m_loggingResponse;
    }
    // The same row starts and stops: an open log is closed at once, with no keyboard.
    // DCODE_SETTING is a code on which HandleEvent redraws the rows, so the label and the format
    // row follow.
    if (log->IsOpen()) {
        log->Close();
        m_loggingResponse.SetOk(true);
        m_loggingResponse.SetDCode(DCODE_SETTING);
        return &m_loggingResponse;
    }

    // The keyboard's set-up order: its return commands empty the shared
    // extension, so the extension comes after them.
    m_message.SetSource(SOURCE_LOCAL);
    // The index has a different meaning in each call below (kind of entry, icon, return command),
    // so it must be set right before its Run.
    m_message.SetIndex(kLoggingAlphaFileName);
    Run(CMD_INPUT_ALPHA_TYPE);
    m_message.SetTextId(kLoggingAlphaTitle);
    Run(CMD_INPUT_ALPHA_TITLE);
    m_message.SetIndex(kLoggingAlphaIcon);
    Run(CMD_INPUT_ALPHA_ICON);
    m_message.SetIndex(CMD_APP_LOGGING_ALPHA_EX);
    m_message.SetIndex2(CMD_APP_LOGGING_ALPHA_CANCEL);
    Run(CMD_INPUT_ALPHA_FCN);
    m_message.SetParam(kLoggingAlphaLength);
    Run(CMD_INPUT_ALPHA_EDIT);
    m_message.SetParam(extension);
    Run(CMD_INPUT_ALPHA_EXT);
    // Clears the last index and the extension out of the message before the keyboard is opened
    // with it.
    m_message.Reset();
    m_loggingResponse = *Run(CMD_INPUT_ALPHA);
    return &m_loggingResponse;
}

// The keyboard's OK carries no log; a start on the panel's side that names
// one (a sequence's log command) opens that one, not the last selector's.
USBLogFile* cAppLogging::PanelLog(int index) const { return LoggingLogOf(LoggingLogOf(index) ? index : m_selector); }

// The panel goes through OpenFile and may fall back on the last selector; a remote start goes
// through AppendFile and must name its log by index. Only the graph log takes a channel: the
// screen's own for the panel, the host's for a remote start.
bool cAppLogging::OpenLog(const std::string& name, bool remote, int index)
{
    if (!remote) {
        USBLogFile* log = PanelLog(index);
        if (log == &gGraphLogFile)
            return gGraphLogFile.OpenFile(name, m_channel);
        return log ? log->OpenFile(name) : true;
    }
    if (index == kDataLog) {
        // The channel the host's source has chosen, as a number.
        cMessage fresh;
        // Two steps: QRY_CHAN answers with the channel as text, and that text is the parameter
        // with which QRY_CHAN_ENUM gives the number.
        cCommand* command = cCommand::Instance();
        fresh.SetParam(command->Execute(QRY_CHAN, fresh)->GetText());
        const int channel = command->Execute(QRY_CHAN_ENUM, fresh)->GetInt();
        return gGraphLogFile.AppendFile(name, channel);
    }
    if (index == kRemoteLog)
        return gRemoteLogFile.AppendFile(name);
    return false;
}

// A name is one plain file name on the stick, checked before anything is
// opened: no folder part, no control characters.
const cResponse* cAppLogging::OnAlphaDone(cMessage& message)
{
    m_loggingResponse.Clear();
    // Zero stands for no stated reason; the refusals below put their own code in its place.
    m_loggingResponse.SetNumber(0);
    m_message = message;
    const bool remote = message.IsRemote();
    m_message.SetUnitsTo(kUnitsNoConversion);
    const std::string name = message.GetParam();
    if (name.size() < kShortestName) {
        m_loggingResponse.SetNumber(kNameTooShort);
        return &m_loggingResponse;
    }
    const bool plain = IsPlainLogName(name);
    // The check comes first in the condition, so a name that is not plain never reaches OpenLog.
    const bool opened = plain && OpenLog(name, remote, message.GetIndex());
    m_loggingResponse.SetOk(opened);
    if (!opened) {
        // The keyboard shows why: the stick's failure, named, where the
        // stick refused the file.
        const USBLogFile* log = plain ? PanelLog(message.GetIndex()) : nullptr;
        // A remote caller gets only the missing OK. On the panel a name that is not plain has no
        // log to ask, so it is answered with kNameExists.
        if (!remote)
            m_loggingResponse.SetNumber(log ? RefusalOfStick(log->OpenError()) : kNameExists);
        return &m_loggingResponse;
    }
    // A log started by the host while another screen is on show must not bring this one to the
    // front.
    if (remote && Run(QRY_CURRENT_APP)->GetInt() != kScreenId)
        return &m_loggingResponse;
    return BackToScreen();
}

// Puts the logging screen back first, then its menu in the side column. CMD_INPUT_MENU takes the
// screen's id as its index, which is cleared again afterwards.
const cResponse* cAppLogging::BackToScreen()
{
    Run(CMD_APP_LOGGING);
    m_message.SetIndex(kScreenId);
    Run(CMD_INPUT_MENU);
    m_message.SetIndex(0);
    return RedrawAnswer(m_loggingResponse);
}

const cResponse* cAppLogging::OnAlphaCancel(cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    return BackToScreen();
}

const cResponse* cAppLogging::OnChannel(cMessage& message)
{
    // Must be set before the rows are redrawn, since GetRowValue asks for the interval of
    // m_channel. A graph log that is already open was given its channel at opening and is told
    // nothing here.
    m_channel = message.GetChannel();
    Activate(m_message);
    m_loggingResponse.Clear();
    m_loggingResponse.SetOk(true);
    m_loggingResponse.SetDCode(DCODE_CHANNEL);
    return &m_loggingResponse;
}

const cResponse* cAppLogging::OnReset(cMessage&)
{
    // Lets up the interval or format row, which would otherwise stay down and ignore the next
    // press.
    m_rows.ReleaseAll();
    m_loggingResponse.Clear();
    m_loggingResponse.SetOk(true);
    m_loggingResponse.SetDCode(DCODE_SETTING);
    return &m_loggingResponse;
}

// ---- Interval -----------------------------------------------------------------

// Shown at once on the dialog level, not through the screen manager.
const cResponse* cAppLogging::OnNumeric(cMessage& message)
{
    m_loggingResponse.Clear();
    m_keypad.Reset();
    // Only the interval row has a keypad; any other index is refused, with the keypad already
    // reset.
    if (message.GetIndex() != static_cast<int>(kLoggingIntervalRow))
        return &m_loggingResponse;
    // The command OnNumericDone will run with the number entered.
    m_pending = CMD_LOG_GRAPH_TIME_INTERVAL;
    m_keypad.SetTitle(kLoggingIntervalTitle);
    m_keypad.SetTitleStyle(TextStyleFont1Left());
    m_keypad.SetType(kLoggingIntervalType);
    m_keypad.SetMaxLength(kLoggingIntervalLength);
    cGIconWindow& range = m_keypad.RangeWindow();
    AttachTextFunctor(range, this, &cAppLogging::GetKeypadMinText, kLoggingIntervalRow);
    range.SetTextStyle(TextStyleFont1Left(), 0);
    AddTextFunctor(range, this, &cAppLogging::GetKeypadMaxText, kLoggingIntervalRow);
    range.SetTextStyle(TextStyleFont1Right(), 1);
    m_keypad.SetCommands(CMD_NONE, CMD_APP_LOGGING_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    // The keypad gets the focus on its level before it is drawn.
    cGWinCollection::SetFocus(&m_keypad, kLoggingDialogLevel);
    m_keypad.Draw(false);
    m_loggingResponse.SetOk(true);
    return &m_loggingResponse;
}

// A refused interval stays on the keypad, and so does the pending command.
const cResponse* cAppLogging::OnNumericDone(cMessage& message)
{
    m_message = message;
    // A copy, because OnReset and the menu command below write other answers; the caller must get
    // the interval command's own.
    const cResponse interval = *Run(m_pending);
    if (interval.IsOk()) {
        OnReset(m_message);
        m_message.SetIndex(kScreenId);
        Run(CMD_INPUT_MENU);
        m_message.SetIndex(0);
        m_pending = 0;
    }
    m_loggingResponse = interval;
    return &m_loggingResponse;
}

// ---- Format -------------------------------------------------------------------

// The grapher format dialog reads the number only.
const cResponse* cAppLogging::OnGetGraphFormatIndex(cMessage&)
{
    m_loggingResponse.Clear();
    // The numbers are the dialog's order: 0 for DAT, 1 for CSV.
    m_loggingResponse.SetNumber(m_format == kFormatDat ? 0 : 1);
    return &m_loggingResponse;
}

const cResponse* cAppLogging::OnSetGraphFormat(cMessage& message)
{
    m_loggingResponse.Clear();
    // Case and outer blanks do not matter: " csv " is taken as CSV. Any other word leaves the
    // format as it was and the answer not OK. The choice shows in the extension offered for the
    // next graph log.
    const std::string format = message.GetParamUpperTrimmed();
    if (format == "DAT")
        m_format = kFormatDat;
    else if (format == "CSV")
        m_format = kFormatCsv;
    else
        return &m_loggingResponse;
    m_loggingResponse.SetOk(true);
    m_loggingResponse.SetDCode(DCODE_SETTING);
    return &m_loggingResponse;
}

// ---- Stick --------------------------------------------------------------------

const cResponse* cAppLogging::OnUnmount(cMessage& message)
{
    // Nothing is unmounted yet: the box is given CMD_APP_LOGGING_UNMOUNT_OK as its first command,
    // and that runs the unmount.
    m_box.SetTextFields(kLoggingTextInformation, kLoggingTextRemoveStick, cMString());
    m_box.SetCommands(CMD_APP_LOGGING_UNMOUNT_OK, CMD_APP_LOGGING, CMD_NONE);
    m_loggingResponse = *cCommand::Instance()->Execute(CMD_INPUT_INFORMATION, message);
    return &m_loggingResponse;
}

// The logs are closed whatever the unmount answers.
const cResponse* cAppLogging::OnUnmountOk(cMessage& message)
{
    m_message = message;
    // Must come before the unmount, because umount refuses a file system on which files are still
    // open.
    USBLogFile::CloseAll();
    cSystemCall::Run("umount " + ShellPath(kStickDevice));
    m_loggingResponse.Clear();
    m_loggingResponse.SetOk(true);
    return &m_loggingResponse;
}
