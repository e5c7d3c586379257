// The touch-panel calibration screen: the windows the calibration procedure
// of the touch-panel driver (modules/touchscreen.h) shows, built for one
// procedure: a full-screen background, the title (text 359), a status line
// and three targets: A at the bottom left, B at the top right and the check
// target at the bottom right.
#pragma once

#include <memory>

#include "gui/icon-window.h"
#include "gui/text-window.h"
#include "gui/window.h"
#include "modules/touchscreen.h"

class cTouchCalibrationScreen : public cTouchCalibrationView {
public:
    cTouchCalibrationScreen();

    // The driver's view maker.
    static std::unique_ptr<cTouchCalibrationView> Make();

    void ShowTargetA() override;
    void ShowStatus(const char* text) override;
    void ShowTargetB() override;
    void ShowCheckTarget() override;
    void Close() override;

private:
    cGWindow m_background;
    cGTextWindow m_title;
    cGTextWindow m_status;
    cGIconWindow m_targetA;
    cGIconWindow m_targetB;
    cGIconWindow m_checkTarget;
};
