// The road of a touch through the running program's main loop: the
// instrument of InstMgrLoop with the framebuffer on the sandbox's display
// file, a test screen shown at level 2 and a test dialog at level 3, button
// commands and sounds as events (support/button-events.h), touches written
// into the touch panel's FIFO (raw values of the screen points under the
// default calibration) and keys written to standard input. Each pass takes
// 100 ms on the manual clock; the panel takes no two presses closer than
// its 25 ms debounce.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/framebuffer.h"
#include "gui/gui-wincoll.h"
#include "support/button-events.h"
#include "support/instmgr-loop.h"
#include "support/touch-panel.h"

class GuiHarness : public InstMgrLoop {
protected:
    // A collection that keeps the display events it is sent.
    class cTestScreen : public cGWinCollection {
    public:
        using cGWinCollection::cGWinCollection;
        bool HandleEvent(int code, int param) override
        {
            events.emplace_back(code, param);
            return true;
        }
        std::vector<std::pair<int, int>> events;
    };
    using tStep = std::function<void()>;

    void SetUp() override;
    void TearDown() override;

    // Draws the screen and the dialog and shows them at levels 2 and 3.
    void ShowScreens();
    // Runs the main loop one pass per step: a step's input is taken by the
    // next pass, and the loop ends after the last. Per step, what its input
    // did: the events, then " | " and the snapshot when one is set.
    std::vector<std::string> RunSteps(const std::vector<tStep>& steps);
    // Steps: a press on the panel, its release, a console key; a step run
    // with the clock at the given milliseconds after the first step.
    tStep Touch(int x, int y);
    tStep Lift();
    tStep Key(char key);
    tStep At(int milliseconds, tStep step);
    // A pixel of the display file, as the screen shows it.
    Colour DisplayPixel(int x, int y) const;

    std::unique_ptr<cFrameBuffer> m_frameBuffer;
    std::unique_ptr<cTouchFifo> m_panel;
    std::unique_ptr<cButtonEvents> m_events;
    std::unique_ptr<cTestScreen> m_screen;
    std::unique_ptr<cTestScreen> m_dialog;
    // Appended to each step's events (for instance the buttons' states).
    std::function<std::string()> m_snapshot;

private:
    int64_t m_start = 0;
};
