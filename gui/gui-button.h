// Buttons: a text or an icon window with the button behaviour cGButton.
//
// A button is up (state 1) or down (state 0) and runs internal commands
// when it changes state: the press command of state 0 as it goes down, that
// of state 1 as it goes up, and a release command when the finger lifts off
// it. Five flags turn touches into state changes:
//   hold        down only while the finger is on it; one hold button is held
//               at a time
//   autoRepeat  a press on a button already down runs again once a second
//               has passed since the last accepted press
//   latch       a touch on an up button goes straight down (click first);
//               its release action runs no command
//   onePress    after a toggling press, further toggling presses of any
//               button are ignored until some button is released (default)
//   lockout     a press arms the touch panel's press lockout and runs the
//               press action, whatever the state: the lift that would
//               bring it up never reaches it (the panel drops it), so each
//               press acts, as a key does; the button's own release arms
//               the lockout again and does nothing else (click first)
//
// Process-wide: the held button and the press-pending flag; constructing or
// destroying any button forgets both. All input results point at the
// button's response or at RESPONSE_OK / RESPONSE_FAIL.
#pragma once

#include <cstdint>

#include "command/message.h"
#include "command/response.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"

struct ButtonFlags {
    bool hold = false;
    bool autoRepeat = false;
    bool latch = false;
    bool onePress = true;
    bool lockout = false;
};

// The button part: state, commands, flags and the steps of a press and a
// release. Concrete buttons derive from a window first and from this second.
class cGButton {
public:
    static constexpr int kDown = 0;
    static constexpr int kUp = 1;

    explicit cGButton(const ButtonFlags& flags = ButtonFlags());
    virtual ~cGButton() = 0;
    cGButton(const cGButton&) = delete;
    cGButton& operator=(const cGButton&) = delete;

    // The button part alone: the press step, the release step, and the toggle
    // (disabled: RESPONSE_FAIL; down: OnRelease, else OnPress). Concrete
    // buttons lead them to their press action, release action and toggle, so
    // the held button and the grids reach the whole button.
    virtual const cResponse* OnPress();
    virtual const cResponse* OnRelease();
    virtual const cResponse* Toggle();

    // State 0 or 1: the id (0: none) and a copy of the message; another
    // state changes nothing. True.
    bool SetPressCommand(int id, const cMessage& message, int state);
    bool SetReleaseCommand(int id, const cMessage& message, int state);
    // Disabled: RESPONSE_OK, nothing run. State 0 or 1: the command's
    // response (state 0's kept as the button's response), RESPONSE_OK without
    // a command. Another state: RESPONSE_FAIL for the press command,
    // RESPONSE_OK for the release command.
    const cResponse* RunPressCommand(int state);
    const cResponse* RunReleaseCommand(int state);

    // Plain accessors; none redraws.
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool IsDown() const { return m_state == kDown; }
    bool IsDisabled() const { return m_disabled; }
    bool IsEnabled() const { return !m_disabled; }
    void Disable() { m_disabled = true; }
    void Enable() { m_disabled = false; }
    const ButtonFlags& GetFlags() const { return m_flags; }
    void SetFlags(const ButtonFlags& flags) { m_flags = flags; }
    bool GetClick() const { return m_click; }
    void SetClick(bool click) { m_click = click; }
    const cResponse& GetResponse() const { return m_response; }
    // Runs the action with the key click silenced, then restores the flag.
    template <class tAction>
    const cResponse* Silently(tAction action)
    {
        const bool click = m_click;
        m_click = false;
        const cResponse* response = action();
        m_click = click;
        return response;
    }

    // A held button set up, by state only (focus changes, the numeric keypad).
    static void ReleaseHeldButton();
    // A held button let go before a collection forwards a release: a disabled
    // one set up, any other through its release action.
    static void DropHeldButton();
    static void ClearPressPending();
    static bool IsPressPending() { return s_pressPending; }
    // The hold button that is down, or null.
    static const cGButton* HeldButton() { return s_held ? s_heldButton : nullptr; }
    // The key click (ok) or the error tone.
    static void KeyClick(bool ok);

protected:
    // The steps of the button part, run by the actions of the whole button.
    const cResponse* PressStep();
    const cResponse* ReleaseStep();
    cResponse m_response;
    ButtonFlags m_flags;

    // The hold button that is down (with the held flag) and the pending press.
    static cGButton* s_heldButton;
    static bool s_held;
    static bool s_pressPending;

private:
    struct sCommand {
        int id = 0;
        cMessage message;
    };
    static bool IsState(int state) { return state == kDown || state == kUp; }
    // Disabled or without a command: RESPONSE_OK; else the command run.
    const cResponse* RunCommand(const sCommand (&commands)[2], int state);
    static void ForgetHeldButton();

    int64_t m_pressStamp = 0;  // monotonic microseconds of the last accepted press
    bool m_firstPress = true;
    sCommand m_press[2];
    sCommand m_release[2];
    int m_state = kUp;
    bool m_disabled = false;
    bool m_click = true;
};

// The whole button over its window: the routing of presses and releases,
// the press and release actions, and the look (pressed while down).
template <class tWindow>
class tcGButtonWindow : public tWindow, public cGButton {
public:
    ~tcGButtonWindow() override = default;

    // Hidden: nothing, false; else the window drawn with the look.
    bool Draw(bool pressed) override;
    // The press routing; the collection has already matched the id or point.
    const cResponse* Press() override;
    const cResponse* PressId(int id) override;
    const cResponse* PressAt(int x, int y) override;
    // The release routing.
    const cResponse* Release() override;
    // The release command (see ReleaseCommandState; none while hidden), its
    // response ignored, then the release routing.
    const cResponse* ReleaseId(int id) override;
    const cResponse* ReleaseAt(int x, int y) override;

    const cResponse* OnPress() override { return PressAction(); }
    const cResponse* OnRelease() override { return ReleaseAction(); }
    // Hidden: RESPONSE_FAIL; down: the release action, up the press action.
    const cResponse* Toggle() override;

    // The press step, the look shown at once (the screen flushed), the
    // command of the new state, the click; a refused step returns the
    // button's response unchanged.
    virtual const cResponse* PressAction();
    // The release step and the look (no flush); a latch button stops there,
    // others run the command of the new state and click unless hold.
    virtual const cResponse* ReleaseAction();

protected:
    template <class... tArgs>
    explicit tcGButtonWindow(tArgs&&... args) : tWindow(static_cast<tArgs&&>(args)...)
    {
        this->Show();
    }
    // The state whose release command a lift runs.
    virtual int ReleaseCommandState() const = 0;

private:
    void ReleaseCommandOnLift();
};

class cGTextButton : public tcGButtonWindow<cGTextWindow> {
public:
    cGTextButton(const WindowAttributes& attributes, const TextStyle& style, TextId id, TextId alternateId = 0);
    ~cGTextButton() override;

    // The texts follow the state, whatever look the caller asks for; hidden,
    // they draw nothing.
    bool DrawTexts(bool pressed) override;
    bool DrawSlotText(bool pressed, int slot) override;
    bool RedrawText(bool pressed) override;

    // New attributes, slot 0's style and the texts; the button part stays.
    // True when the rectangle lay on the screen.
    bool Configure(const WindowAttributes& attributes, const TextStyle& style, TextId id, TextId alternateId = 0);

protected:
    // A text button's lift runs the release command of state 0.
    int ReleaseCommandState() const override { return kDown; }
};

class cGIconButton : public tcGButtonWindow<cGIconWindow> {
public:
    cGIconButton(const WindowAttributes& attributes, IconId icon, IconId pressedIcon, const TextStyle& style,
                 TextId id = 0, TextId alternateId = 0);
    ~cGIconButton() override;

protected:
    // An icon button's lift runs the release command of its state.
    int ReleaseCommandState() const override { return GetState(); }
};
