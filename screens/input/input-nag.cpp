/*
 * Puts a question with an OK and a cancel key on screen and turns a press into a command stored by
 * SetCommands. Each key sends its own command id, which RegisterCommands ties to OnOk or OnCancel,
 * and both of these go through Run. Open brings the keys up again and repeats the registration.
 * SetCommands has to run before a press can have an effect, since both stored ids start at 0.
 */
#include "screens/input/input-nag.h"

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

namespace {

constexpr IconId kIconOk = 10;      // a tick
constexpr IconId kIconCancel = 87;  // a cross
constexpr IconId kIconTitle = 25;   // the information sign
constexpr TextId kTextTitle = 16;   // "Information"

// The question fills the column below the title, 60 % high; the keys sit
// under it, a third of its width each, 1 % in from its edges.
constexpr float kMessageHeightPct = 60.0f;
// Two keys take 0.66 of the column, so the rest of it, less the two insets, stays free between OK
// and cancel.
constexpr float kKeyWidthPct = MessageWidthPct() * 0.33f;
constexpr float kKeyTopPct = MessageTopPct() + kMessageHeightPct;

constexpr WindowAttributes kMessage = {
    ScreenPercentToGeometry(MessageLeftPct(), MessageTopPct(), MessageWidthPct(), kMessageHeightPct),
    ColoursDefault(), FrameStyleNone()};
constexpr WindowAttributes kOkKey = {
    ScreenPercentToGeometry(MessageLeftPct() + 1.0f, kKeyTopPct, kKeyWidthPct, BarHeightPct()), ColoursButton(),
    FrameStyleRoundBlack()};
constexpr WindowAttributes kCancelKey = {
    ScreenPercentToGeometry(MessageLeftPct() + MessageWidthPct() - kKeyWidthPct - 1.0f, kKeyTopPct, kKeyWidthPct,
                            BarHeightPct()),
    ColoursButton(), FrameStyleRoundBlack()};

constexpr ButtonFlags kLockoutFlags = {false, false, false, false, true};

constexpr int kOkKeyId = '\n';
constexpr int kCancelKeyId = 'x';

} // namespace

cInputNag::cInputNag(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_text(kMessage, TextStyleFont3Centre(), 0),
      m_okKey(kOkKey, kIconOk, kNoIcon, DefaultTextStyle()),
      m_cancelKey(kCancelKey, kIconCancel, kNoIcon, DefaultTextStyle())
{
    RegisterCommands();
    m_keyMessage.SetSource(SOURCE_LOCAL);
    m_keyMessage.SetChannel(0);
    m_keyMessage.SetUnitsTo(kUnitsNoConversion);
    m_keyMessage.SetIndex(0);

    SetTitleIcon(kIconTitle);
    SetTitle(kTextTitle);
    SetForwardCommand(0, m_keyMessage);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(false);

    for (cGIconButton* key : {&m_okKey, &m_cancelKey}) {
        key->SetFlags(kLockoutFlags);
        key->SetTextTransparent(true);
    }
    m_okKey.SetPressCommand(CMD_INPUT_NAG_OK, m_keyMessage, cGButton::kDown);
    m_cancelKey.SetPressCommand(CMD_INPUT_NAG_CANCEL, m_keyMessage, cGButton::kDown);

    Add(&m_text, 0);
    Add(&m_okKey, kOkKeyId);
    Add(&m_cancelKey, kCancelKeyId);
    m_okCommand = 0;
    m_cancelCommand = 0;
}

// RegisterCommands handed this object to the command table, so its handlers have to go with it.
cInputNag::~cInputNag() { cCommand::Forget(this); }

void cInputNag::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_INPUT_NAG_OK, &cInputNag::OnOk);
    RegisterOnEveryChannel(this, CMD_INPUT_NAG_CANCEL, &cInputNag::OnCancel);
}

bool cInputNag::SetCommands(int okCommand, int cancelCommand)
{
    m_okCommand = okCommand;
    m_cancelCommand = cancelCommand;
    // With 0 the cancel key is only hidden; the stored 0 also makes Run answer without executing
    // anything.
    if (cancelCommand == 0)
        m_cancelKey.Hide();
    else
        m_cancelKey.Show();
    return true;
}

bool cInputNag::Open(const cMessage& message)
{
    cInputBase::Open(message);
    m_okKey.SetState(cGButton::kUp);
    m_cancelKey.SetState(cGButton::kUp);
    // Prompts register the same two ids in their constructors, so registering again on opening is
    // what leads the keys to this one.
    RegisterCommands();
    return true;
}

bool cInputNag::HandleEvent(int code, int)
{
    if (code == DCODE_REDRAW || code == DCODE_LANGUAGE)
        Draw(false);
    return true;
}

const cResponse* cInputNag::OnOk(cMessage& message) { return Run(m_okCommand, message); }

const cResponse* cInputNag::OnCancel(cMessage& message) { return Run(m_cancelCommand, message); }

const cResponse* cInputNag::Run(int command, const cMessage& message)
{
    // 0 means nothing to run, and it is also the state before SetCommands.
    if (command == 0)
        return &RESPONSE_OK;
    // The answer is copied, so the pointer returned refers to m_response and not to the command's
    // own result.
    m_response = *cCommand::Instance()->Execute(command, message);
    return &m_response;
}
