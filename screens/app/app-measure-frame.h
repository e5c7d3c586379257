// One frame slot of the measurement screen: its panel and the windows the
// panel holds, the channel it shows and the types of its three auxiliary
// lines. The screen keeps six, one per slot; the display format decides
// which of them are its children (screens/app/app-measure.h).
//
// The windows are built empty and given their places, looks and texts by
// the screen (cAppMeasure::BuildFrames); the rectangles are the slot's
// row of the layout table (MeasureFrameGeometry).
#pragma once

#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "gui/text-window.h"
#include "gui/window-attributes.h"

// The auxiliary lines under a frame's reading.
constexpr int kMeasureAuxLines = 3;

// The rectangles of one slot's windows, in screen pixels; the zero and the
// tare button share one.
struct sMeasureFrameGeometry {
    Geometry panel;
    Geometry channel;
    Geometry reading;
    Geometry zeroAndTare;
    Geometry units;
    Geometry measureType;
    Geometry lines[kMeasureAuxLines];
};

// The slot's row of the layout table; slots 0 to 5.
const sMeasureFrameGeometry& MeasureFrameGeometry(int slot);

struct sMeasureFrame {
    sMeasureFrame();
    sMeasureFrame(const sMeasureFrame&) = delete;
    sMeasureFrame& operator=(const sMeasureFrame&) = delete;

    cGWinCollection panel;
    // The channel's label and range; opens the channel dialog in slot 0.
    cGTextButton channelButton;
    // The reading, drawn two characters a new reading.
    cGTextWindow reading;
    // Part of the panel while the channel's calibration display names them.
    cGIconButton zeroButton;
    cGIconButton tareButton;
    cGIconButton lines[kMeasureAuxLines];
    cGIconButton unitsButton;
    cGIconButton measureTypeButton;

    int channel = 0;
    int lineTypes[kMeasureAuxLines] = {0, 0, 0};
};
