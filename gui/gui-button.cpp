/*
 * Turns touches into state changes, and state changes into commands. Press and Release route a
 * touch by the flags to PressAction or ReleaseAction, which run the step of the button part, draw
 * the new look and then run the press command of the new state. The steps keep the static held
 * button up to date; because OnPress and OnRelease are virtual, the static functions and other
 * buttons reach a held button's whole action through its cGButton pointer.
 */
#include "gui/gui-button.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "modules/touchscreen.h"
#include "utility/clock.h"
#include "utility/system-call.h"

namespace {

// An auto-repeat press counts this long after the last accepted one.
constexpr int64_t kRepeatMicroseconds = 1000000;

enum eBeepKind { BEEP_ERROR = 0, BEEP_CLICK = 1 };

} // namespace

cGButton* cGButton::s_heldButton = nullptr;
bool cGButton::s_held = false;
bool cGButton::s_pressPending = false;

// --- The button part -----------------------------------------------------

cGButton::cGButton(const ButtonFlags& flags) : m_flags(flags) { ForgetHeldButton(); }

// Pure virtual in the class yet defined, because the destructors of derived buttons call it.
// Forgetting the held button here keeps s_heldButton from pointing at a destroyed one.
cGButton::~cGButton() { ForgetHeldButton(); }

void cGButton::ForgetHeldButton()
{
    s_heldButton = nullptr;
    s_held = false;
    s_pressPending = false;
}

const cResponse* cGButton::OnPress() { return PressStep(); }

const cResponse* cGButton::OnRelease() { return ReleaseStep(); }

const cResponse* cGButton::Toggle()
{
    if (m_disabled)
        return &RESPONSE_FAIL;
    return IsDown() ? OnRelease() : OnPress();
}

bool cGButton::SetPressCommand(int id, const cMessage& message, int state)
{
    if (IsState(state))
        m_press[state] = {id, message};
    return true;
}

bool cGButton::SetReleaseCommand(int id, const cMessage& message, int state)
{
    if (IsState(state))
        m_release[state] = {id, message};
    return true;
}

const cResponse* cGButton::RunPressCommand(int state)
{
    // A disabled button goes on even with a state out of range: RunCommand returns RESPONSE_OK
    // before it uses the state as an index.
    if (!m_disabled && !IsState(state))
        return &RESPONSE_FAIL;
    return RunCommand(m_press, state);
}

const cResponse* cGButton::RunReleaseCommand(int state)
{
    if (!IsState(state))
        return &RESPONSE_OK;
    return RunCommand(m_release, state);
}

const cResponse* cGButton::RunCommand(const sCommand (&commands)[2], int state)
{
    if (m_disabled || commands[state].id == 0)
        return &RESPONSE_OK;
    const cResponse* response = cCommand::Instance()->Execute(commands[state].id, commands[state].message);
    // Release commands pass here too, so a text button's lift can replace m_response.
    if (state != kDown)
        return response;
    // State 0's response is kept as the button's.
    m_response = *response;
    return &m_response;
}

void cGButton::ReleaseHeldButton()
{
    if (!s_held)
        return;
    // The pointer stays set, but counts for nothing while s_held is false.
    s_held = false;
    if (s_heldButton)
        s_heldButton->SetState(kUp);
}

void cGButton::DropHeldButton()
{
    if (!s_held)
        return;
    s_held = false;
    cGButton* held = s_heldButton;
    if (held) {
        // ReleaseStep refuses a disabled button and would leave it down, so its state is set
        // directly.
        if (held->IsDisabled())
            held->SetState(kUp);
        else
            held->OnRelease();
    }
    s_heldButton = nullptr;
}

void cGButton::ClearPressPending() { s_pressPending = false; }

void cGButton::KeyClick(bool ok) { Beep(ok ? BEEP_CLICK : BEEP_ERROR); }

const cResponse* cGButton::PressStep()
{
    if (m_disabled)
        return &RESPONSE_FAIL;
    const int64_t now = Clock::MonotonicMicroseconds();
    if (m_firstPress) {
        m_pressStamp = now;
        m_firstPress = false;
    }
    if (m_flags.hold) {
        // Let go before this button takes over, since the other's ReleaseStep clears the pair only
        // while s_heldButton still points at it.
        if (s_held && s_heldButton && s_heldButton != this)
            s_heldButton->OnRelease();
        s_heldButton = this;
        s_held = true;
    }
    // With autoRepeat and no latch, a press at 0 s goes down, one at 0.4 s is refused, one at 1.2
    // s is accepted and restarts the count, so one at 2.0 s is refused again.
    if (IsDown()) {
        if (m_flags.latch || !m_flags.autoRepeat || now - m_pressStamp < kRepeatMicroseconds)
            return &RESPONSE_FAIL;
        m_pressStamp = now;
    }
    if (m_click && (m_flags.lockout || m_flags.latch))
        KeyClick(true);
    m_state = kDown;
    return &RESPONSE_OK;
}

const cResponse* cGButton::ReleaseStep()
{
    if (m_disabled)
        return &RESPONSE_FAIL;
    m_firstPress = true;
    if (s_heldButton == this && m_flags.hold) {
        s_heldButton = nullptr;
        s_held = false;
    }
    m_state = kUp;
    return &RESPONSE_OK;
}

// --- The whole button ----------------------------------------------------

template <class tWindow>
bool tcGButtonWindow<tWindow>::Draw(bool)
{
    if (this->IsHidden())
        return false;
    return tWindow::Draw(IsDown());
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::Press()
{
    if (this->IsHidden() || IsDisabled())
        return &RESPONSE_FAIL;
    // Hold presses and a latch going down pass by the pending check; a latch already down is
    // subject to it.
    if (m_flags.hold || (m_flags.latch && !IsDown()))
        return PressAction();
    if (s_pressPending)
        return &RESPONSE_OK;
    if (m_flags.lockout) {
        // Left down by its last press, it would spend this one going up.
        cTouchScreen::StartPressLockout();
        SetState(kUp);
        return PressAction();
    }
    // Set before the toggle, so that a command run by it can clear the flag and have it stay
    // clear.
    if (m_flags.onePress)
        s_pressPending = true;
    return Toggle();
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::PressId(int)
{
    return Press();
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::PressAt(int, int)
{
    return Press();
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::Release()
{
    // Cleared ahead of the hidden and disabled test; otherwise a button hidden by its own command
    // would leave later toggling presses blocked.
    s_pressPending = false;
    if (s_held && s_heldButton && s_heldButton != this)
        s_heldButton->OnRelease();
    if (this->IsHidden() || IsDisabled())
        return &RESPONSE_FAIL;
    if (m_flags.lockout) {
        cTouchScreen::StartPressLockout();
        return &RESPONSE_OK;
    }
    if (m_flags.hold && IsDown())
        return ReleaseAction();
    return &RESPONSE_OK;
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::ReleaseId(int)
{
    // Comes before the routing, while the state is still that of the touch: a hold icon button
    // that is down runs the release command of state 0, then its release action runs the press
    // command of state 1.
    ReleaseCommandOnLift();
    return Release();
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::ReleaseAt(int, int)
{
    ReleaseCommandOnLift();
    return Release();
}

template <class tWindow>
void tcGButtonWindow<tWindow>::ReleaseCommandOnLift()
{
    // A hidden button ignores the lift as it ignores everything else.
    if (this->IsVisible())
        RunReleaseCommand(ReleaseCommandState());
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::Toggle()
{
    if (this->IsHidden())
        return &RESPONSE_FAIL;
    return IsDown() ? ReleaseAction() : PressAction();
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::PressAction()
{
    if (this->IsHidden())
        return &RESPONSE_FAIL;
    if (!PressStep()->IsOk())
        return &m_response;
    Draw(true);
    // The pressed look shows before a command that may take long.
    FlushScreen();
    // The step has set state 0, so a command's response is already in m_response and is copied
    // onto itself; without a command RESPONSE_OK is stored.
    m_response = *RunPressCommand(GetState());
    // Lockout and latch buttons have clicked in PressStep; the others wait for the result, so a
    // failed command gives the error tone.
    if (GetClick() && !m_flags.lockout && !m_flags.latch)
        KeyClick(m_response.IsOk());
    return &m_response;
}

template <class tWindow>
const cResponse* tcGButtonWindow<tWindow>::ReleaseAction()
{
    if (this->IsHidden())
        return &RESPONSE_FAIL;
    if (!ReleaseStep()->IsOk())
        return &m_response;
    // The periodic copy shows the look.
    Draw(false);
    // m_response keeps the result of the press.
    if (m_flags.latch)
        return &RESPONSE_OK;
    m_response = *RunPressCommand(GetState());
    if (GetClick() && !m_flags.hold && !m_flags.lockout)
        KeyClick(m_response.IsOk());
    return &m_response;
}

// The member bodies are in this source file, so a button over another window type needs its own
// instantiation here to link.
template class tcGButtonWindow<cGTextWindow>;
template class tcGButtonWindow<cGIconWindow>;

// --- Text and icon buttons -----------------------------------------------

cGTextButton::cGTextButton(const WindowAttributes& attributes, const TextStyle& style, TextId id,
                           TextId alternateId)
    : tcGButtonWindow(attributes, style, id, alternateId)
{
}

cGTextButton::~cGTextButton() = default;

bool cGTextButton::DrawTexts(bool)
{
    return IsVisible() && cGTextWindow::DrawTexts(IsDown());
}

bool cGTextButton::DrawSlotText(bool, int slot)
{
    return IsVisible() && cGTextWindow::DrawSlotText(IsDown(), slot);
}

bool cGTextButton::RedrawText(bool)
{
    return IsVisible() && cGTextWindow::RedrawText(IsDown());
}

bool cGTextButton::Configure(const WindowAttributes& attributes, const TextStyle& style, TextId id,
                             TextId alternateId)
{
    // Style and texts are set even when the rectangle is off the screen; the result only reports
    // it.
    const bool onScreen = SetAttributes(attributes);
    SetTextStyle(style, 0);
    SetText(id, alternateId);
    return onScreen;
}

cGIconButton::cGIconButton(const WindowAttributes& attributes, IconId icon, IconId pressedIcon,
                           const TextStyle& style, TextId id, TextId alternateId)
    : tcGButtonWindow(attributes, icon, pressedIcon, style, id, alternateId)
{
}

cGIconButton::~cGIconButton() = default;
