// The road of a touch: touch-panel presses and releases and console keys
// through the main loop's touch and key steps and the screen manager to the
// buttons of a screen (level 2) and a dialog (level 3), and from there to
// the command bus, the display and the beeper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "support/gui-harness.h"

namespace {

constexpr ColourSet kColours = {0xff08081a, 0xff383838, 0xff041428, 0xff383838, 0xff000000, 0, 0};
constexpr FrameStyle kFrame = {0, 0, 0, 0.0f, 0.0f, 0.0f};

constexpr ButtonFlags kHold{true, false, false, true, false};
constexpr ButtonFlags kHoldRepeat{true, true, false, true, false};
constexpr ButtonFlags kLatch{false, false, true, true, false};
constexpr ButtonFlags kLockout{false, false, false, true, true};

using tRecord = std::vector<std::string>;

class GuiRoad : public GuiHarness {
protected:
    // Text button n (from 1) on the screen at (120 n, 100), 100 x 60, or on
    // the dialog at (420, 260); with its commands and the id 'a' - 1 + n.
    cGTextButton& AddButton(const ButtonFlags& flags, bool onDialog = false)
    {
        const int n = static_cast<int>(m_buttons.size()) + 1;
        const Geometry at = onDialog ? Geometry{420, 260, 100, 60} : Geometry{120 * n, 100, 100, 60};
        m_buttons.push_back(std::make_unique<cGTextButton>(WindowAttributes{at, kColours, kFrame},
                                                           DefaultTextStyle(), 0));
        cGTextButton& button = *m_buttons.back();
        button.SetFlags(flags);
        cButtonEvents::GiveCommands(button, n);
        (onDialog ? m_dialog : m_screen)->Add(&button, 'a' - 1 + n);
        return button;
    }

    tStep TouchButton(int n)
    {
        const Geometry& g = m_buttons[static_cast<size_t>(n - 1)]->GetGeometry();
        return Touch(g.x + g.width / 2, g.y + g.height / 2);
    }

    // The buttons' states, "0" down, "1" up.
    std::string States() const
    {
        std::string states;
        for (const auto& button : m_buttons)
            states += std::to_string(button->GetState());
        return states;
    }

    void SetUp() override
    {
        GuiHarness::SetUp();
        m_snapshot = [this] { return States(); };
    }

    void TearDown() override
    {
        GuiHarness::TearDown();
        m_buttons.clear();
    }

    std::vector<std::unique_ptr<cGTextButton>> m_buttons;
};

} // namespace

TEST_F(GuiRoad, ADefaultButtonGoesDownShowsItAndWaitsForARelease)
{
    cGTextButton& first = AddButton({});
    AddButton({});
    ShowScreens();
    // The command sees the pressed look on the display already.
    std::vector<Colour> seen;
    m_events->OnCommand([&](const cMessage&) { seen.push_back(DisplayPixel(122, 102)); });
    EXPECT_EQ(RunSteps({TouchButton(1), TouchButton(2), Lift(), TouchButton(1), Lift(), TouchButton(1), Lift()}),
              (tRecord{"down:1 click | 01",
                       // Until a release arrives other buttons do nothing.
                       " | 01", "lift0:2 | 01", "up:1 click | 11",
                       // A text button lifts with the release command of state 0.
                       "lift0:1 | 11", "down:1 click | 01",
                       // The lift leaves it down.
                       "lift0:1 | 01"}));
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen.front(), kColours.pressedBackground);
    EXPECT_TRUE(first.IsDown());

    // A failing command sounds the error tone.
    m_events->Fail(cButtonEvents::kPressUp);
    EXPECT_EQ(RunSteps({TouchButton(1)}), (tRecord{"up:1 error | 11"}));
}

TEST_F(GuiRoad, HoldButtons)
{
    AddButton(kHold);
    AddButton(kHold);
    ShowScreens();
    EXPECT_EQ(RunSteps({TouchButton(1), Lift(), TouchButton(1), TouchButton(2), Lift()}),
              (tRecord{"down:1 click | 01",
                       // The lift drops it (state-1 command), then its release command.
                       "up:1 lift0:1 | 11", "down:1 click | 01",
                       // A second hold button sets the first up before going down.
                       "up:1 down:2 click | 10", "up:2 lift0:2 | 11"}));

    // A focus change to another level, even 0, sets a held button up without
    // a command; the current level (3, the dialog's) does not.
    EXPECT_EQ(RunSteps({TouchButton(1), [this] { cGWinCollection::SetFocus(m_dialog.get(), 3); },
                        [] { cGWinCollection::SetFocus(nullptr, 0); }, Lift()}),
              (tRecord{"down:1 click | 01", " | 01", " | 11", "lift0:1 | 11"}));
}

TEST_F(GuiRoad, AutoRepeatOfAMovingFingerOnAHeldButton)
{
    AddButton(kHoldRepeat);
    AddButton(kHold);
    ShowScreens();
    // The panel takes a press 25 ms after the last at the earliest: 975 is
    // the last press before the repeat's second.
    EXPECT_EQ(RunSteps({At(0, TouchButton(1)), At(500, TouchButton(1)), At(975, TouchButton(1)),
                        At(1000, TouchButton(1)), At(1999, TouchButton(1)), At(2100, TouchButton(1)),
                        At(2200, Lift())}),
              (tRecord{"down:1 click | 01", " | 01", " | 01", "down:1 click | 01", " | 01", "down:1 click | 01",
                       "up:1 lift0:1 | 11"}));
    // Without auto-repeat the moving finger is refused.
    EXPECT_EQ(RunSteps({At(0, TouchButton(2)), At(1500, TouchButton(2)), At(3000, TouchButton(2)),
                        At(3100, Lift())}),
              (tRecord{"down:2 click | 10", " | 10", " | 10", "up:2 lift0:2 | 11"}));
}

TEST_F(GuiRoad, LatchAndLockoutButtons)
{
    AddButton(kLatch);
    AddButton(kLockout);
    ShowScreens();
    EXPECT_EQ(RunSteps({TouchButton(1), Lift(), TouchButton(1), Lift()}),
              (tRecord{"click down:1 | 01", "lift0:1 | 01", " | 11", "lift0:1 | 11"}));
    // By key, the lift reaches the lockout button whatever the panel does:
    // the press arms the lockout, the release arms it again and runs no
    // release action. Each press acts: the lift that would bring it up is
    // one the panel drops.
    EXPECT_EQ(RunSteps({Key('b'), Key('b')}),
              (tRecord{"lockout click down:2 lift0:2 lockout | 10", "lockout click down:2 lift0:2 lockout | 10"}));
    // By touch, too.
    EXPECT_EQ(RunSteps({At(600, TouchButton(2)), At(700, Lift()), At(1300, TouchButton(2)), At(1400, Lift())}),
              (tRecord{"lockout click down:2 | 10", " | 10", "lockout click down:2 | 10", " | 10"}));
}

// A quick tap, lifted before its press was handled: the lift comes in
// while the screen works on the press and the loop's flush drains it, yet
// the button is released. A toggle (as a zero button that opens its
// keypad) and then a hold button (as the keypad's clear key) tapped so:
// the next touch on the toggle acts, none is spent on a press left open.
TEST_F(GuiRoad, AQuickTapsLiftIsNotLostToTheFlush)
{
    AddButton({});
    AddButton(kHold, true);
    ShowScreens();
    const auto quickTap = [this](int n) {
        return [this, n] {
            const Geometry& g = m_buttons[static_cast<size_t>(n - 1)]->GetGeometry();
            const sRawPoint raw = RawOfScreenPoint(g.x + g.width / 2, g.y + g.height / 2);
            std::vector<input_event> tap = TouchPackets::Press(raw.absX, raw.absY);
            const std::vector<input_event> lift = TouchPackets::Release();
            tap.insert(tap.end(), lift.begin(), lift.end());
            EXPECT_TRUE(m_panel->Write(tap));
        };
    };
    EXPECT_EQ(RunSteps({quickTap(1), quickTap(2), TouchButton(1), Lift()}),
              (tRecord{"down:1 click lift0:1 | 01", "down:2 click up:2 lift0:2 | 01", "up:1 click | 11",
                       "lift0:1 | 11"}));
}

TEST_F(GuiRoad, TheKeyAPressesAndReleasesTheFirstGridButton)
{
    ButtonCollectionLayout layout;
    layout.rows = 2;
    layout.columns = 2;
    layout.colours = kColours;
    layout.frame = kFrame;
    cGButtonCollection grid({{500, 20, 200, 100}, kColours, kFrame}, layout);
    for (unsigned cell = 0; cell < 4; ++cell)
        cButtonEvents::GiveCommands(*grid.GetButton(cell / 2, cell % 2), 10 + static_cast<int>(cell));
    m_screen->Add(&grid, 0);
    ShowScreens();
    m_snapshot = [&grid] { return std::to_string(grid.GetButtonState(0, 0)) + std::to_string(grid.GetButtonState(0, 1)); };
    EXPECT_EQ(RunSteps({Key('A'), Key('B')}), (tRecord{"down:10 click lift0:10 | 01", "down:11 click lift0:11 | 00"}));
}

TEST_F(GuiRoad, TouchesReachTheDialogAndDisplayEventsBothLevels)
{
    AddButton({});
    AddButton({}, true);
    ShowScreens();
    EXPECT_EQ(RunSteps({TouchButton(2), Lift(),
                        [] {
                            cMessage message;
                            message.SetIndex(33);
                            message.SetChannel(2);
                            cCommand::Instance()->Execute(CMD_DCODE, message);
                        }}),
              (tRecord{"down:2 click | 10", "lift0:2 | 10", " | 10"}));
    // Besides the new readings (event 12) of the computed channel.
    const auto codes = [](const std::vector<std::pair<int, int>>& events) {
        std::vector<std::pair<int, int>> others;
        for (const auto& event : events)
            if (event.first != 12)
                others.push_back(event);
        return others;
    };
    const std::vector<std::pair<int, int>> event = {{33, 2}};
    EXPECT_EQ(codes(m_screen->events), event);
    EXPECT_EQ(codes(m_dialog->events), event);
}
