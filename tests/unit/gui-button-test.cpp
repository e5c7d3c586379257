// Buttons: touches and lifts through a collection turned into states,
// commands, sounds and the touch panel's press lockout, per flag set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "support/button-bench.h"
#include "utility/clock.h"

namespace {

// Flags in their order: hold, autoRepeat, latch, onePress, lockout.
constexpr ButtonFlags kDefault{};
// onePress is set in this and the next three sets, so their cases differ only in hold, autoRepeat,
// latch and lockout.
constexpr ButtonFlags kHold{true, false, false, true, false};
constexpr ButtonFlags kHoldRepeat{true, true, false, true, false};
constexpr ButtonFlags kLatch{false, false, true, true, false};
constexpr ButtonFlags kLockout{false, false, false, true, true};

enum eKind { TEXT, ICON };

// Buttons numbered from 1 in one panel, touched and lifted at their centres.
class Buttons : public cButtonBench {
protected:
    void SetUp() override
    {
        cButtonBench::SetUp();
        m_panel = std::make_unique<cGWinCollection>(WindowAttributes{{0, 0, 800, 480}, {}, kFrame});
    }

    void TearDown() override
    {
        // The panel was given plain pointers to the windows, so it goes before them. Emptying
        // m_windows also restarts the numbering at 1, which the flag cases rely on when they
        // rebuild the fixture.
        m_panel.reset();
        m_windows.clear();
        m_buttons.clear();
        cButtonBench::TearDown();
    }

    // Button n (from 1) at (100 n, 100), 80 x 40, with its four commands,
    // in the panel.
    cGButton& AddButton(eKind kind, const ButtonFlags& flags)
    {
        // The number is at once the button's place, its id in the panel and the suffix of its
        // events, such as "down:2". Up to seven buttons fit the panel's width: the seventh covers
        // 700 to 779.
        const int n = static_cast<int>(m_windows.size()) + 1;
        const WindowAttributes attributes = {{100 * n, 100, 80, 40}, kColours, kFrame};
        if (kind == TEXT) {
            auto button = std::make_unique<cGTextButton>(attributes, DefaultTextStyle(), 0);
            // The plain pointer is taken before the move empties the unique_ptr. It points to the
            // button part of the object that m_windows owns as a window.
            m_buttons.push_back(button.get());
            m_windows.push_back(std::move(button));
        } else {
            auto button = std::make_unique<cGIconButton>(attributes, kNoIcon, kNoIcon, DefaultTextStyle());
            m_buttons.push_back(button.get());
            m_windows.push_back(std::move(button));
        }
        m_buttons.back()->SetFlags(flags);
        // These are a press and a release command for each of the states 0 and 1, seen in the
        // events as "down", "up", "lift0" and "lift1".
        cButtonEvents::GiveCommands(*m_buttons.back(), n);
        m_panel->Add(m_windows.back().get(), n);
        m_panel->Refresh(false);
        return *m_buttons.back();
    }

    // Returns what this touch alone caused, since Take also empties the record. Button 2 covers
    // 200 to 279 across and 100 to 139 down, so its centre is (240, 120).
    tEvents Touch(int n)
    {
        m_panel->PressAt(100 * n + 40, 120);
        return m_events->Take();
    }

    // The button need not have been pressed: the cases also lift one whose touch was refused.
    tEvents Lift(int n)
    {
        m_panel->ReleaseAt(100 * n + 40, 120);
        return m_events->Take();
    }

    // The buttons' states in order, "0" down, "1" up.
    std::string States() const
    {
        std::string states;
        for (const cGButton* button : m_buttons)
            states += std::to_string(button->GetState());
        return states;
    }

    // Time moves only when a step advances it, so the limit of one second can be tried at exactly
    // 999 and 1000 ms.
    cManualClock m_clock;
    std::unique_ptr<cGWinCollection> m_panel;
    // Owns the buttons; m_panel and m_buttons only point to them, and both lists keep the order of
    // the numbers.
    std::vector<std::unique_ptr<cGWindow>> m_windows;
    std::vector<cGButton*> m_buttons;
};

// The events must match in content and order, which is how a click before the command is told from
// one after it. The states are those after the step: "01" is button 1 down and button 2 up.
struct sStep {
    char action;  // T touch, L lift, W wait (n milliseconds)
    int n;
    tEvents events;
    const char* states;
};

struct sCase {
    const char* name;
    eKind kind;
    ButtonFlags flags;
    std::vector<sStep> steps;
};

} // namespace

TEST_F(Buttons, TouchesAndLiftsPerFlagSet)
{
    // The auto-repeat case touches at 0, 999, 1000, 1500 and 2000 ms, and the touches at 0, 1000
    // and 2000 are accepted. The refused one at 999 does not restart the second, or the one at
    // 1000 would fail too; the accepted one at 1000 does, so 1500 is too early.
    const sCase cases[] = {
        {"default text button: down, lift, up; others wait for a release",
         TEXT,
         kDefault,
         {{'T', 1, {"down:1", "click"}, "01"},
          {'T', 2, {}, "01"},
          {'L', 2, {"lift0:2"}, "01"},
          {'L', 1, {"lift0:1"}, "01"},
          {'T', 1, {"up:1", "click"}, "11"},
          // A text button lifts with the release command of state 0.
          {'L', 1, {"lift0:1"}, "11"}}},
        {"default icon button: the release command of its state",
         ICON,
         kDefault,
         {{'T', 1, {"down:1", "click"}, "01"},
          {'L', 1, {"lift0:1"}, "01"},
          {'T', 1, {"up:1", "click"}, "11"},
          {'L', 1, {"lift1:1"}, "11"}}},
        {"hold: the lift drops it before its release command; a second hold button sets the first up",
         TEXT,
         kHold,
         {{'T', 1, {"down:1", "click"}, "01"},
          {'L', 1, {"up:1", "lift0:1"}, "11"},
          {'T', 1, {"down:1", "click"}, "01"},
          {'T', 2, {"up:1", "down:2", "click"}, "10"},
          {'L', 2, {"up:2", "lift0:2"}, "11"}}},
        {"hold without auto-repeat refuses a moving finger",
         TEXT,
         kHold,
         {{'T', 1, {"down:1", "click"}, "01"},
          {'W', 1500, {}, "01"},
          {'T', 1, {}, "01"},
          {'L', 1, {"up:1", "lift0:1"}, "11"}}},
        {"auto-repeat: again 1 s or more after the last accepted press",
         TEXT,
         kHoldRepeat,
         {{'T', 1, {"down:1", "click"}, "01"},
          {'W', 999, {}, "01"},
          {'T', 1, {}, "01"},
          {'W', 1, {}, "01"},
          {'T', 1, {"down:1", "click"}, "01"},
          {'W', 500, {}, "01"},
          {'T', 1, {}, "01"},
          {'W', 500, {}, "01"},
          {'T', 1, {"down:1", "click"}, "01"},
          {'L', 1, {"up:1", "lift0:1"}, "11"}}},
        {"latch: click first, then down; the next touch sets it up without a command",
         TEXT,
         kLatch,
         {{'T', 1, {"click", "down:1"}, "01"},
          {'L', 1, {"lift0:1"}, "01"},
          {'T', 1, {}, "11"},
          {'L', 1, {"lift0:1"}, "11"}}},
        {"lockout: armed at the press and again at the lift, which does nothing more; every press acts",
         TEXT,
         kLockout,
         {{'T', 1, {"lockout", "click", "down:1"}, "01"},
          {'L', 1, {"lift0:1", "lockout"}, "01"},
          {'T', 1, {"lockout", "click", "down:1"}, "01"},
          {'L', 1, {"lift0:1", "lockout"}, "01"}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already set the fixture up once, so it is taken down first. Each case
        // then starts with an empty panel and two new buttons, both up.
        TearDown();
        SetUp();
        AddButton(c.kind, c.flags);
        AddButton(c.kind, c.flags);
        // Drops whatever building the buttons recorded, so that the first step sees only its own
        // events.
        m_events->Take();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const sStep& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // Stays empty for a wait. Events that a wait caused would turn up in the next touch or
            // lift and fail there.
            tEvents events;
            if (step.action == 'T')
                events = Touch(step.n);
            else if (step.action == 'L')
                events = Lift(step.n);
            else
                m_clock.AdvanceMicroseconds(1000LL * step.n);
            EXPECT_EQ(events, step.events);
            EXPECT_EQ(States(), step.states);
        }
    }
}

TEST_F(Buttons, AFailingCommandSoundsTheErrorTone)
{
    AddButton(TEXT, kDefault);
    // Only the down command fails; the up command of the second touch still succeeds and clicks.
    m_events->Fail(cButtonEvents::kPressDown);
    EXPECT_EQ(Touch(1), (tEvents{"down:1", "error"}));
    EXPECT_FALSE(m_buttons[0]->GetResponse().IsOk());
    Lift(1);
    // The up command runs now, which shows that the button went down although its command had
    // failed.
    EXPECT_EQ(Touch(1), (tEvents{"up:1", "click"}));
}

TEST_F(Buttons, TheButtonPartReachesTheWholeButtonsActions)
{
    cGButton& part = AddButton(ICON, kDefault);
    // Wipes the drawing made when the button was added, so that the pixels checked below come from
    // the actions themselves.
    Clear(0xff000000);
    part.Toggle();
    EXPECT_EQ(m_events->Take(), (tEvents{"down:1", "click"}));
    // Drawn in its pressed look.
    EXPECT_EQ(Pixel(101, 101), kColours.pressedBackground);
    // On a button that is down this runs the press command for up, not a release command: the
    // event is "up:1" and not a lift.
    part.OnRelease();
    EXPECT_EQ(m_events->Take(), (tEvents{"up:1", "click"}));
    EXPECT_EQ(Pixel(101, 101), kColours.background);
    part.OnPress();
    EXPECT_EQ(m_events->Take(), (tEvents{"down:1", "click"}));
}

TEST_F(Buttons, DisabledHiddenAndStatesOutOfRange)
{
    cGButton& disabled = AddButton(TEXT, kDefault);
    cGButton& hidden = AddButton(TEXT, kDefault);
    cGButton& other = AddButton(TEXT, kDefault);
    auto* hiddenWindow = dynamic_cast<cGTextButton*>(&hidden);
    ASSERT_NE(hiddenWindow, nullptr);

    disabled.Disable();
    // The cast goes sideways, from the button part to the window part of the same object. The
    // answer is compared by address, as the failure response is one shared object.
    EXPECT_EQ(dynamic_cast<cGWindow&>(disabled).Press(), &RESPONSE_FAIL);
    // A disabled button answers OK with an empty response and runs nothing. Had its down command
    // run, the event would still be in the record that Touch(1) takes below.
    const cResponse* run = disabled.RunPressCommand(0);
    EXPECT_TRUE(run->IsOk());
    EXPECT_EQ(run->GetDCode(), 0);
    EXPECT_EQ(run->GetRawText(), "");
    EXPECT_TRUE(Touch(1).empty());
    EXPECT_TRUE(Lift(1).empty());
    EXPECT_EQ(disabled.GetState(), cGButton::kUp);

    hiddenWindow->Hide();
    // On a black screen a single pixel drawn by the hidden button would be found.
    Clear(0xff000000);
    EXPECT_FALSE(hiddenWindow->Draw(false));
    EXPECT_TRUE(PixelsNot(0xff000000).empty());
    EXPECT_EQ(hiddenWindow->Press(), &RESPONSE_FAIL);
    EXPECT_EQ(hiddenWindow->Toggle(), &RESPONSE_FAIL);
    EXPECT_TRUE(Touch(2).empty());
    // Not even a console key's lift runs its release command.
    m_panel->PressId(2);
    m_panel->ReleaseId(2);
    EXPECT_TRUE(m_events->Take().empty());
    EXPECT_EQ(hidden.GetState(), cGButton::kUp);

    // State 2 has no commands: setting one changes nothing.
    cMessage message;
    message.SetIndex(99);
    // Both setters answer true although nothing is stored. Had one replaced a command of state 0,
    // the touch or lift at the end would record an up event in place of "down:3" or "lift0:3".
    EXPECT_TRUE(other.SetPressCommand(cButtonEvents::kPressUp, message, 2));
    EXPECT_TRUE(other.SetReleaseCommand(cButtonEvents::kPressUp, message, 2));
    // The two differ for a state without commands: a press fails, while a release counts as done.
    EXPECT_EQ(other.RunPressCommand(2), &RESPONSE_FAIL);
    EXPECT_EQ(other.RunReleaseCommand(2), &RESPONSE_OK);
    EXPECT_EQ(Touch(3), (tEvents{"down:3", "click"}));
    EXPECT_EQ(Lift(3), (tEvents{"lift0:3"}));
}

TEST_F(Buttons, ConstructingOrDestroyingAnyButtonForgetsTheHeldButtonAndThePendingPress)
{
    cGButton& held = AddButton(TEXT, kHold);
    AddButton(TEXT, kDefault);
    AddButton(TEXT, kDefault);
    // Both rounds make the same touches; the first also checks the state right after the
    // constructor, before the destructor has run.
    for (const bool construct : {true, false}) {
        SCOPED_TRACE(construct ? "construct" : "destroy");
        Touch(1);
        ASSERT_EQ(cGButton::HeldButton(), &held);
        Touch(2);
        ASSERT_TRUE(cGButton::IsPressPending());
        {
            // Never added to the panel: only its construction and destruction matter here.
            cGIconButton passing({{0, 0, 10, 10}, kColours, kFrame}, kNoIcon, kNoIcon, DefaultTextStyle());
            if (construct) {
                EXPECT_EQ(cGButton::HeldButton(), nullptr);
                EXPECT_FALSE(cGButton::IsPressPending());
            }
            // The constructor has just cleared both, so they are set again to give the destructor
            // something to forget. Without these touches the checks after the block would pass
            // whatever the destructor did.
            Touch(1);
            Touch(2);
        }
        EXPECT_EQ(cGButton::HeldButton(), nullptr);
        EXPECT_FALSE(cGButton::IsPressPending());
        // Forgotten: a focus change no longer sets it up, and button 3 takes a touch.
        cGWinCollection::SetFocus(nullptr, cGWinCollection::GetCurrentLevel() == 2 ? 3 : 2);
        EXPECT_EQ(held.GetState(), cGButton::kDown);
        // Button 3 keeps its state over the lift and between the rounds, so its touch sets it down
        // in the first round and up in the second.
        EXPECT_EQ(Touch(3).front(), construct ? "down:3" : "up:3");
        Lift(3);
        // Ends the touch on the hold button, so that the next round can press it and make it the
        // held one again.
        Lift(1);
        m_events->Take();
    }
}
