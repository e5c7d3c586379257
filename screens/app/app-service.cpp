/*
 * Keeps the password functions behind a lock that a typed entry opens. A row's button sends its
 * number as the message index to OnNumeric, which opens the one keypad with that row's OK command,
 * and the typed digits then arrive at OnUnlock or ChangePassword. m_level holds the lock state, 0
 * for locked, and OnUnlock and OnLock change it together with the icon, the password button's text
 * and command, and the change rows. Run executes follow-up commands with m_serviceMessage, so its
 * index and parameter must be set before each call.
 */
#include "screens/app/app-service.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/access-codes.h"
#include "utility/system-call.h"

namespace {

constexpr TextId kServiceTitle = 182;
constexpr IconId kServiceTitleIcon = 76;
constexpr TextId kServiceEnter = 428;
constexpr TextId kServiceLock = 283;
constexpr TextId kServicePassword = 593;
constexpr TextId kServiceScreenshotEnabled = 726;
constexpr TextId kServiceRemoteViewEnabled = 727;
constexpr IconId kServiceLocked = 36;
constexpr IconId kServiceUnlocked = 35;
constexpr IconId kServiceRowIcon = 26;

// The keypad: masked digits, at most ten (the longer service code).
constexpr int kServiceEntryDigits = 5;
constexpr int kServiceEntryMasked = 9;
constexpr unsigned kServiceEntryLength = 10;

// The service tools, run from the program's working directory.
constexpr const char* kScreenshotTool = "./enable_screenshots";
constexpr const char* kRemoteViewTool = "./enable_remote_view";

constexpr int kServiceLevelDialog = 3;

// The rows: label, console key, the keypad's OK command for the row.
struct sServiceRow {
    TextId label;
    char key;
    int okCommand;
};
// Indexed by the same row number as m_rows and the message index of OnNumeric, so the order here
// must match ROW_PASSWORD, ROW_CALIBRATION and ROW_SERVICE.
constexpr sServiceRow kServiceRows[cAppService::kRows] = {
    {kServicePassword, 'e', CMD_APP_SERVICE_UNLOCK},
    {596, 'u', CMD_APP_SERVICE_UPWD},  // Change Calibration Password
    {595, 'a', CMD_APP_SERVICE_APWD},  // Change Service Password
};

// The layout, in percent of the screen: the lock panel is the application
// panel; the rows sit in its lower half, one row height apart plus 2.
constexpr float kServicePanelMiddle = AppPanelLeftPct() + AppPanelWidthPct() / 2.0f;
constexpr float kServiceRowLeft = AppPanelLeftPct() + 1.0f;
constexpr float kServiceRowWidth = AppPanelWidthPct() - 2.0f;
constexpr float kServiceEnterWidth = 14.0f;
// The button ends on the row's right edge: a panel that starts at 40 and is 60 wide gives a row
// from 41 to 99 and a button from 85 to 99.
constexpr float kServiceEnterLeft = AppPanelLeftPct() + AppPanelWidthPct() - kServiceEnterWidth - 1.0f;

constexpr float ServiceRowTop(int row)
{
    // Row 0 starts at the panel's middle. With a row height of 8, rows 1 and 2 follow 10 and 20
    // percent lower.
    return AppPanelTopPct() + AppPanelHeightPct() / 2.0f + static_cast<float>(row) * (RowHeightPct() + 2.0f);
}

WindowAttributes ServiceRowAttributes(int row)
{
    return {ScreenPercentToGeometry(kServiceRowLeft, ServiceRowTop(row), kServiceRowWidth, RowHeightPct()),
            ColoursDefault(), FrameStyleRoundClear()};
}

WindowAttributes ServiceLabelAttributes(int row)
{
    // Each left edge is a centre less half the width: 16 of 32 puts the password label in the
    // panel's middle, 22 of 44 puts the wider labels around 45 percent of the panel's width, a
    // little left of it.
    const float left = row == 0 ? kServicePanelMiddle - 16.0f : AppPanelLeftPct() + AppPanelWidthPct() * 0.45f - 22.0f;
    const float width = row == 0 ? 32.0f : 44.0f;
    return {ScreenPercentToGeometry(left, ServiceRowTop(row), width, RowHeightPct()), ColoursClear(),
            FrameStyleNone()};
}

WindowAttributes ServiceEnterAttributes(int row)
{
    return {ScreenPercentToGeometry(kServiceEnterLeft, ServiceRowTop(row), kServiceEnterWidth, RowHeightPct()),
            ColoursButton(), FrameStyleRoundBlack()};
}

} // namespace

cAppService::sRow::sRow(const WindowAttributes& row, const WindowAttributes& labelAttributes,
                        const WindowAttributes& button, TextId text)
    : panel(row),
      label(labelAttributes, TextStyleFont3Centre(), text, text),
      enter(button, TextStyleFont3Centre(), kServiceEnter, kServiceEnter)
{
}

cAppService::cAppService(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_lockPanel({GeomAppPanel(), ColoursServiceButton(), FrameStyleRoundClear()}),
      m_lockIcon({ScreenPercentToGeometry(kServicePanelMiddle - 5.0f - 1.0f, AppPanelTopPct() + 20.0f, 10.0f, 16.0f),
                  ColoursClear(), FrameStyleNone()},
                 kServiceLocked, kServiceLocked, TextStyleFont3Centre()),
      m_rowIcon({ScreenPercentToGeometry(kServiceRowLeft + 0.5f, ServiceRowTop(0) + 0.5f, 8.0f, RowHeightPct() - 1.0f),
                 ColoursClear(), FrameStyleNone()},
                kServiceRowIcon, kServiceRowIcon, TextStyleFont3Centre()),
      m_rows{sRow(ServiceRowAttributes(0), ServiceLabelAttributes(0), ServiceEnterAttributes(0), kServiceRows[0].label),
             sRow(ServiceRowAttributes(1), ServiceLabelAttributes(1), ServiceEnterAttributes(1), kServiceRows[1].label),
             sRow(ServiceRowAttributes(2), ServiceLabelAttributes(2), ServiceEnterAttributes(2), kServiceRows[2].label)},
      m_toolBox(StyleSideList()),
      m_keypad(StyleSideArea())
{
    const sAccessCodes codes = AccessCodes::Load();
    m_screenshotCode = codes.screenshotServiceCode;
    m_remoteViewCode = codes.remoteViewServiceCode;

    RegisterOnEveryChannel(this, CMD_APP_SERVICE_RESET, &cAppService::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_SERVICE_NUMERIC, &cAppService::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_SERVICE_LOCK, &cAppService::OnLock);
    RegisterOnEveryChannel(this, CMD_APP_SERVICE_UNLOCK, &cAppService::OnUnlock);
    RegisterOnEveryChannel(this, CMD_APP_SERVICE_UPWD, &cAppService::OnChangeCalPassword);
    RegisterOnEveryChannel(this, CMD_APP_SERVICE_APWD, &cAppService::OnChangeServicePassword);
    SetTitleIcon(kServiceTitleIcon);
    SetTitleText(kServiceTitle);
    m_keypad.SetType(kServiceEntryDigits);

    m_serviceMessage.SetSource(SOURCE_LOCAL);
    m_serviceMessage.SetUnitsTo(kUnitsNoConversion);
    for (int row = 0; row < kRows; ++row) {
        sRow& entry = m_rows[row];
        entry.label.SetTextTransparent(true);
        entry.enter.SetTextTransparent(true);
        // For the down state the index is the row, as OnNumeric expects; the menu command of the
        // up state reads it as a screen id, so it is set anew between the two.
        m_serviceMessage.SetIndex(row);
        entry.enter.SetPressCommand(CMD_APP_SERVICE_NUMERIC, m_serviceMessage, cGButton::kDown);
        m_serviceMessage.SetIndex(kCalibrationScreenId);
        entry.enter.SetPressCommand(CMD_INPUT_MENU, m_serviceMessage, cGButton::kUp);
        entry.panel.Add(&entry.label, 0);
        entry.panel.Add(&entry.enter, kServiceRows[row].key);
    }
    m_serviceMessage.SetIndex(0);
    m_lockPanel.Add(&m_lockIcon, 0);
    // The two change rows are built fully above but stay out of the lock panel until
    // ShowChangeRows adds them.
    m_lockPanel.Add(&m_rows[ROW_PASSWORD].panel, 0);
    m_lockPanel.Add(&m_rowIcon, 0);
    Add(&m_lockPanel, 0);
}

cAppService::~cAppService() { cCommand::Forget(this); }

// Only the buttons go up; m_level and the change rows carry over from the previous showing.
void cAppService::Activate() { ResetButtons(); }

bool cAppService::HandleEvent(int code, int param)
{
    // The base draws the whole screen at 1 and 4.
    cAppBase::HandleEvent(code, param);
    if (code == DCODE_RESET)
        m_lockPanel.Draw(false);
    return true;
}

void cAppService::ResetButtons()
{
    for (sRow& row : m_rows)
        row.enter.SetState(cGButton::kUp);
}

// CMD_APP_SERVICE_RESET
const cResponse* cAppService::OnReset(cMessage&)
{
    ResetButtons();
    return RedrawAnswer(m_serviceResponse);
}

// CMD_APP_SERVICE_NUMERIC: the masked keypad for the row in the index; its
// OK message keeps the index and carries the typed digits.
const cResponse* cAppService::OnNumeric(cMessage& message)
{
    m_serviceResponse.Clear();
    const int row = message.GetIndex();
    // The index picks from kServiceRows, so it is checked first; outside the table the answer is
    // the cleared one and the keypad is not touched.
    if (row < 0 || row >= kRows)
        return &m_serviceResponse;
    m_keypad.Reset();
    m_keypad.SetTitle(kServicePassword);
    m_keypad.SetType(kServiceEntryMasked);
    m_keypad.SetMaxLength(kServiceEntryLength);
    // The keypad is set up alike for all rows; just this OK command tells an unlock from a
    // password change.
    m_keypad.SetCommands(CMD_NONE, kServiceRows[row].okCommand, CMD_NONE, CMD_NONE, message);
    cGWinCollection::SetFocus(&m_keypad, kServiceLevelDialog);
    m_keypad.Draw(false);
    m_serviceResponse.SetOk(true);
    return &m_serviceResponse;
}

// CMD_APP_SERVICE_UNLOCK: the keypad's entry is a service code (a tool
// runs), the service password, the calibration password, or refused.
const cResponse* cAppService::OnUnlock(cMessage& message)
{
    m_serviceMessage = message;
    const std::string entry = message.GetParam();
    // The tool codes are tried before the passwords, and such an entry returns without changing
    // the lock state. An entry that holds both codes runs the screenshot tool.
    if (HasCode(entry, m_screenshotCode) || HasCode(entry, m_remoteViewCode)) {
        m_serviceMessage.SetParam("");
        if (HasCode(entry, m_screenshotCode))
            RunServiceTool(kServiceScreenshotEnabled, kScreenshotTool);
        else
            RunServiceTool(kServiceRemoteViewEnabled, kRemoteViewTool);
        m_serviceResponse.Clear();
        m_serviceResponse.SetOk(true);
        return &m_serviceResponse;
    }

    // level doubles as the screen id for the menu, with 0 for a refused entry, so neither id may
    // be 0. The service password is asked first, so an entry that passes both checks gets the
    // service level.
    int level = 0;
    if (Run(QRY_CKSPASS)->IsOk())
        level = kServiceScreenId;
    else if (Run(QRY_CKCPASS)->IsOk())
        level = kCalibrationScreenId;
    // The typed text goes no further than the two checks.
    m_serviceMessage.SetParam("");
    if (level == 0) {
        m_serviceResponse.Clear();
        m_serviceResponse.SetText("NO");
        return &m_serviceResponse;
    }

    m_level = level;
    ShowChangeRows(level);
    SetPasswordButton(kServiceLock, CMD_APP_SERVICE_LOCK);
    ResetButtons();
    m_lockIcon.SetIcon(kServiceUnlocked, kServiceUnlocked);
    m_lockPanel.Draw(false);

    // The level goes in for the two menu commands; the answer returned is that of the second, as
    // each Run overwrites m_serviceResponse.
    m_serviceMessage.SetIndex(level);
    Run(CMD_INPUT_MENU_UNLOCK);
    return Run(CMD_INPUT_MENU);
}

// CMD_APP_SERVICE_LOCK: the password button's press while unlocked.
const cResponse* cAppService::OnLock(cMessage& message)
{
    m_serviceMessage = message;
    m_serviceMessage.SetParam("");
    // This has to stand before SetPasswordButton, which hands the message to the button: OnNumeric
    // reads index 0 as the password row.
    m_serviceMessage.SetIndex(0);
    SetPasswordButton(kServiceEnter, CMD_APP_SERVICE_NUMERIC);
    ResetButtons();
    m_level = 0;
    m_lockIcon.SetIcon(kServiceLocked, kServiceLocked);
    ShowChangeRows(0);
    m_lockPanel.Draw(false);

    Run(CMD_INPUT_MENU_LOCK);
    m_serviceMessage.SetIndex(kCalibrationScreenId);
    return Run(CMD_INPUT_MENU);
}

// CMD_APP_SERVICE_UPWD, CMD_APP_SERVICE_APWD: the keypad's entry becomes
// the password; a refused one leaves the keypad in its error state.
const cResponse* cAppService::OnChangeCalPassword(cMessage& message)
{
    return ChangePassword(message, CMD_CPASS, kCalibrationScreenId);
}

const cResponse* cAppService::OnChangeServicePassword(cMessage& message)
{
    return ChangePassword(message, CMD_SPASS, kServiceScreenId);
}

const cResponse* cAppService::ChangePassword(const cMessage& message, int command, int level)
{
    // The keypad's own message is executed, so m_serviceMessage takes it over only after a
    // successful change, and its parameter is emptied at once.
    const cResponse changed = *cCommand::Instance()->Execute(command, message);
    if (!changed.IsOk()) {
        m_serviceResponse = changed;
        return &m_serviceResponse;
    }
    m_serviceMessage = message;
    m_serviceMessage.SetParam("");
    m_rows[ROW_CALIBRATION].enter.SetState(cGButton::kUp);
    m_rows[ROW_CALIBRATION].enter.Draw(false);
    // level belongs to the changed password and is not m_level: after a calibration password
    // change only the calibration button goes up.
    if (level == kServiceScreenId) {
        m_rows[ROW_SERVICE].enter.SetState(cGButton::kUp);
        m_rows[ROW_SERVICE].enter.Draw(false);
    }
    m_serviceMessage.SetIndex(level);
    return Run(CMD_INPUT_MENU);
}

// Level 0 shows neither change row, the calibration level the first, the service level both. The
// Contains tests allow a call from any state: going from service to calibration level removes just
// the service row, and repeating a level changes nothing. The callers draw the panel afterwards.
void cAppService::ShowChangeRows(int level)
{
    // The password row is always on show.
    const bool shown[kRows] = {true, level != 0, level == kServiceScreenId};
    for (int row = ROW_CALIBRATION; row < kRows; ++row) {
        cGWinCollection* panel = &m_rows[row].panel;
        if (shown[row] && !m_lockPanel.Contains(panel))
            m_lockPanel.Add(panel, 0);
        else if (!shown[row] && m_lockPanel.Contains(panel))
            m_lockPanel.Remove(panel);
    }
}

// Replaces only the command of the down state; the menu command the constructor set for the up
// state stays. m_serviceMessage goes along, so the callers empty its parameter first.
void cAppService::SetPasswordButton(TextId text, int command)
{
    cGTextButton& button = m_rows[ROW_PASSWORD].enter;
    button.SetText(text, text);
    button.SetPressCommand(command, m_serviceMessage, cGButton::kDown);
}

void cAppService::RunServiceTool(TextId text, const char* commandLine)
{
    cGWinCollection::SetFocus(&m_toolBox, kServiceLevelDialog);
    m_toolBox.Open(m_serviceMessage);
    m_toolBox.MessageWindow().SetText(text);
    m_toolBox.SetCommands(CMD_APP_SERVICE_NUMERIC, CMD_NONE);
    m_toolBox.Draw(false);
    // The box is on the display before the tool runs; its status is not
    // looked at.
    FlushScreen();
    cSystemCall::Run(commandLine);
}

// The result is copied into m_serviceResponse so that handlers can return its address; the next
// Run overwrites it, so IsOk has to be read at once.
const cResponse* cAppService::Run(int id)
{
    m_serviceResponse = *cCommand::Instance()->Execute(id, m_serviceMessage);
    return &m_serviceResponse;
}

// The empty test is needed because find reports a match at 0 for an empty string, which would make
// every entry start a tool.
bool cAppService::HasCode(const std::string& entry, const std::string& code) const
{
    // A code left empty in the configuration starts nothing.
    return !code.empty() && entry.find(code) != std::string::npos;
}
