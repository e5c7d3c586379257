/*
 * Shows a title, a text and up to two buttons whose contents come from class-wide fields, and runs
 * the opener's commands when a button is pressed. Open takes the title and the buttons' visibility
 * from those fields once, while the text and the command ids are read again each time they are
 * needed. Both buttons send fixed commands of this class, which lead through OnOk or OnCancel to
 * Answer. Answer shows the press, runs the opener's command and then the return command, and
 * finally asks for the menu.
 */
#include "screens/input/input-information.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

// Changing these while a box is open has a mixed effect: the title and the visible buttons stay as
// Open set them, but the next press runs the new commands and the next text fetch gives the new
// text.
TextId cInputInformation::s_title = 0;
TextId cInputInformation::s_body = 0;
cMString cInputInformation::s_message;
int cInputInformation::s_okCommand = 0;
int cInputInformation::s_cancelCommand = 0;
int cInputInformation::s_returnCommand = 0;

namespace {

constexpr IconId kIconOk = 2;
constexpr IconId kIconCancel = 13;
constexpr IconId kIconTitle = 25;   // the information sign
constexpr TextId kTextTitle = 16;   // "Information"

// CMD_INPUT_MENU's index: the menu on item 0 (the measurement screen), or
// on the screen on show.
constexpr int kMenuFirstItem = 0;
constexpr int kInformationMenuKeepScreen = 25;

// The text fills the column below the title, 64 % high; the buttons sit at
// the bottom, a third of its width each, 1 % in from its edges.
constexpr float kMessageHeightPct = 64.0f;
constexpr float kInformationButtonWidthPct = MessageWidthPct() * 0.33f;
// With the height of 7 below, the buttons end at 99.9 % of the screen height.
constexpr float kButtonTopPct = 92.9f;
constexpr float kInformationButtonHeightPct = 7.0f;

constexpr WindowAttributes kMessage = {
    ScreenPercentToGeometry(MessageLeftPct(), MessageTopPct(), MessageWidthPct(), kMessageHeightPct),
    ColoursDefault(), FrameStyleNone()};
constexpr WindowAttributes kOkButton = {
    ScreenPercentToGeometry(MessageLeftPct() + 1.0f, kButtonTopPct, kInformationButtonWidthPct, kInformationButtonHeightPct),
    ColoursButton(), FrameStyleRoundBlack()};
// Placed from the column's right edge. In a column 30 wide a button is 9.9 wide: OK covers 1 to
// 10.9 and cancel 19.1 to 29, measured from the column's left.
constexpr WindowAttributes kCancelButton = {
    ScreenPercentToGeometry(MessageLeftPct() + MessageWidthPct() - kInformationButtonWidthPct - 1.0f, kButtonTopPct,
                            kInformationButtonWidthPct, kInformationButtonHeightPct),
    ColoursButton(), FrameStyleRoundBlack()};

constexpr ButtonFlags kInformationLockoutFlags = {false, false, false, false, true};

constexpr int kOkKeyId = '\n';
constexpr int kCancelKeyId = 'x';

} // namespace

cInputInformation::cInputInformation(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_text(kMessage, TextStyleFont3Centre(), 0),
      m_okButton(kOkButton, kIconOk, kNoIcon, DefaultTextStyle()),
      m_cancelButton(kCancelButton, kIconCancel, kNoIcon, DefaultTextStyle())
{
    m_boxMessage.SetSource(SOURCE_LOCAL);
    m_boxMessage.SetChannel(0);
    m_boxMessage.SetUnitsTo(kUnitsNoConversion);
    m_boxMessage.SetIndex(0);
    RegisterCommands();
    SetTitleIcon(kIconTitle);
    SetTitle(kTextTitle);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);
    // A text wider than the column goes on in the lines below.
    m_text.SetTextFit(cGTextWindow::TEXT_FIT_WRAP, 0);
    Add(&m_text, 0);
    Add(&m_okButton, kOkKeyId);
    Add(&m_cancelButton, kCancelKeyId);

    s_title = kTextTitle;
    s_body = 0;
    s_message = cMString();
    s_okCommand = 0;
    s_cancelCommand = 0;
    s_returnCommand = 0;
}

cInputInformation::~cInputInformation() { cCommand::Forget(this); }

void cInputInformation::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_INPUT_INFORMATION_OK, &cInputInformation::OnOk);
    RegisterOnEveryChannel(this, CMD_INPUT_INFORMATION_CANCEL, &cInputInformation::OnCancel);
}

void cInputInformation::SetTextFields(TextId title, TextId body, const cMString& message)
{
    s_title = title;
    s_body = body;
    s_message = message;
}

int cInputInformation::SetOkCommand(int id)
{
    s_okCommand = id;
    return 1;
}

int cInputInformation::SetCancelCommand(int id)
{
    s_cancelCommand = id;
    return 1;
}

int cInputInformation::SetReturnCommand(int id)
{
    s_returnCommand = id;
    return 1;
}

void cInputInformation::SetCommands(int okId, int cancelId, int returnId)
{
    SetOkCommand(okId);
    SetCancelCommand(cancelId);
    SetReturnCommand(returnId);
}

bool cInputInformation::Open(const cMessage& message)
{
    cInputBase::Open(message);
    m_boxMessage = message;
    // Each entry pairs a button with the fixed command it sends and the opener's id that decides
    // whether it shows. The opener's id is not put on the button; OnOk and OnCancel look it up at
    // the press.
    const struct {
        cGIconButton& button;
        int command;
        int shownWhile;
    } buttons[] = {
        {m_okButton, CMD_INPUT_INFORMATION_OK, s_okCommand},
        {m_cancelButton, CMD_INPUT_INFORMATION_CANCEL, s_cancelCommand},
    };
    for (const auto& b : buttons) {
        b.button.SetFlags(kInformationLockoutFlags);
        b.button.SetTextTransparent(true);
        b.button.SetPressCommand(b.command, m_boxMessage, cGButton::kDown);
        // For example, SetCommands(id, 0, 0) with a nonzero id gives a box with only the OK
        // button.
        if (b.shownWhile != 0)
            b.button.Show();
        else
            b.button.Hide();
        b.button.SetState(cGButton::kUp);
    }
    SetTitle(s_title);
    // The text is not stored in the window here; MessageText composes it from the body id and the
    // message, so a redraw after a language change can fetch it in the new language.
    AttachTextFunctor(m_text, this, &cInputInformation::MessageText, m_boxMessage);
    return true;
}

bool cInputInformation::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_SEQUENCE_MESSAGE:
        m_text.SetText(0);
        break;
    case DCODE_MESSAGE:
        m_text.RedrawText(false);
        DrawVisibleButtons();
        break;
    case DCODE_BUTTONS:
        DrawVisibleButtons();
        break;
    default:
        break;
    }
    return true;
}

// Skips a button that Open has hidden, so a redraw does not paint a button that has no command.
void cInputInformation::DrawVisibleButtons()
{
    for (cGIconButton* button : {&m_okButton, &m_cancelButton})
        if (button->IsVisible())
            button->Draw(false);
}

const cResponse* cInputInformation::OnOk(cMessage& message)
{
    return Answer(m_okButton, s_okCommand, kMenuFirstItem, message);
}

const cResponse* cInputInformation::OnCancel(cMessage& message)
{
    return Answer(m_cancelButton, s_cancelCommand, kInformationMenuKeepScreen, message);
}

// The order matters: the press is shown first, then the opener's command runs, then the return
// command, then the menu. The answers of the two commands are not looked at, so the menu is
// requested even when one of them fails.
const cResponse* cInputInformation::Answer(cGIconButton& button, int command, int menuIndex, const cMessage& message)
{
    cCommand* bus = cCommand::Instance();
    m_boxMessage = message;
    button.SetState(cGButton::kDown);
    // Event 49 shows the button down at once.
    m_boxMessage.SetIndex(DCODE_BUTTONS);
    m_boxMessage.SetCommand(CMD_DCODE);
    bus->Execute(CMD_DCODE, m_boxMessage);
    // Flushed before the opener's command, so that the pressed button is on the screen while that
    // command runs.
    FlushScreen();
    bus->Execute(command, m_boxMessage);
    // Read only now, after the first command has run: if that command sets new class-wide ids, the
    // new return command is the one that runs. The first command's id was fixed when Answer was
    // called.
    bus->Execute(s_returnCommand, m_boxMessage);
    m_boxMessage.SetIndex(menuIndex);
    // Copied into the member so that the returned pointer stays valid after the call.
    m_response = *bus->Execute(CMD_INPUT_MENU, m_boxMessage);
    button.SetState(cGButton::kUp);
    return &m_response;
}

// The text is one static buffer shared by all boxes, so each call overwrites what an earlier
// returned pointer shows. Nothing is put between body and message; a message that follows a body
// must bring its own space or line break.
const cMString* cInputInformation::MessageText(cMessage&)
{
    static cMString text;
    text = cMString();
    if (s_body != 0)
        text = cLanguage::Text(s_body);
    if (s_message.Length() != 0)
        text += s_message;
    return &text;
}
