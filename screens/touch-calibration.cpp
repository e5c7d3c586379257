/*
 * Draws the steps of a touch-panel calibration from windows built once in the constructor. Each
 * step erases the previous target and draws the next over what is already shown, so the calls must
 * run in the order target A, target B, check target, Close. Status texts can come in between.
 */
#include "screens/touch-calibration.h"

#include "gui/framebuffer.h"
#include "screens/screen-style.h"

namespace {

constexpr TextId kTitleText = 359;
constexpr IconId kTargetIcon = 80;
constexpr int kTargetSize = 64;

WindowAttributes Target(int x, int y) { return {{x, y, kTargetSize, kTargetSize}, ColoursTouchTarget(), FrameStyleNone()}; }

// A target centred on its display point, as A's and B's are.
WindowAttributes TargetAround(cTouchScreen::sPoint point)
{
    // The point becomes the centre by moving the corner back half a side: (100, 100) gives a
    // corner at (68, 68).
    return Target(point.x - kTargetSize / 2, point.y - kTargetSize / 2);
}

} // namespace

cTouchCalibrationScreen::cTouchCalibrationScreen()
    : m_background({GeomFullScreen(), ColoursTouchTarget(), FrameStyleNone()}),
      m_title({{6, 6, 680, 80}, ColoursLight(), FrameStyleRoundClear2()}, TextStyleFont3Left(), kTitleText),
      m_status({{359, 439, 440, 40}, ColoursDefault(), FrameStyleRoundClear2()}, TextStyleFont3Left(), 0),
      m_targetA(Target(1, 415), kTargetIcon, kNoIcon, DefaultTextStyle()),
      m_targetB(Target(735, 1), kTargetIcon, kNoIcon, DefaultTextStyle()),
      m_checkTarget(TargetAround(cTouchScreen::kCheckPoint), kTargetIcon, kNoIcon, DefaultTextStyle())
{
}

std::unique_ptr<cTouchCalibrationView> cTouchCalibrationScreen::Make()
{
    return std::make_unique<cTouchCalibrationScreen>();
}

void cTouchCalibrationScreen::ShowTargetA()
{
    // The background covers the full screen, so it must come before the windows that lie on it.
    m_background.Draw(false);
    m_title.Draw(false);
    m_targetA.Draw(false);
    m_status.Draw(false);
    FlushScreen();
}

void cTouchCalibrationScreen::ShowStatus(const char* text) { m_status.DrawCString(text); }

void cTouchCalibrationScreen::ShowTargetB()
{
    // Only A's own area is painted over, which leaves the title and the status line standing.
    m_targetA.DrawBackground(false);
    m_targetB.Draw(false);
    FlushScreen();
}

// Over the status line's right end, which its text does not reach.
void cTouchCalibrationScreen::ShowCheckTarget()
{
    m_targetB.DrawBackground(false);
    m_checkTarget.Draw(false);
    FlushScreen();
}

void cTouchCalibrationScreen::Close()
{
    m_background.Draw(false);
    FlushScreen();
}
