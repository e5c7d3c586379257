// The attribute records every window constructor takes by value: where the
// window lies, its colours and its frame. The screen style catalogue
// (screens/screen-style.h) holds the program's records.
#pragma once

#include <cstdint>

#include "gui/colour.h"

// x, y of the top-left corner, width and height, in pixels.
struct Geometry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The colours of a window. A background of 0x00000000 draws no fill. The
// edge colour is carried and never drawn. Shade and shade step are the
// gradient of the rounded background fill (frame kinds 24 to 27); 0 gives
// a flat fill.
struct ColourSet {
    Colour background;
    Colour text;
    Colour pressedBackground;
    Colour pressedText;
    Colour edge;
    int32_t shade = 0;
    int32_t shadeStep = 0;
};

// The frame: kind 0 to 63 (see cGWindow::DrawBackground), two colours of
// which only the second is drawn (the outline), and three floats of which
// f2 and f3 are percentages of the width and height for kinds 53 to 60.
struct FrameStyle {
    int32_t kind = 0;
    Colour colour1;
    Colour colour2;
    float f1 = 0.0f;
    float f2 = 0.0f;
    float f3 = 0.0f;
};

struct WindowAttributes {
    Geometry geometry;
    ColourSet colours;
    FrameStyle frame;
};

static_assert(sizeof(Geometry) == 4 * 4 && sizeof(ColourSet) == 7 * 4 && sizeof(FrameStyle) == 6 * 4 &&
                  sizeof(WindowAttributes) == 17 * 4,
              "the attribute records are 4, 7, 6 and 17 words");

// Zero size and colours, frame kind 7: such a window draws nothing until it
// is given attributes.
constexpr WindowAttributes DefaultWindowAttributes = {{0, 0, 0, 0}, {}, {7, 0, 0, 0.0f, 0.0f, 0.0f}};

// The row and column count of a grid of windows.
struct GridSize {
    int32_t rows = 0;
    int32_t columns = 0;
};

// The five colours and the two integers.
bool ColourSetEquals(const ColourSet& a, const ColourSet& b);
bool ColourSetDiffers(const ColourSet& a, const ColourSet& b);
// The kind, both colours and the three floats (ordinary float equality).
bool FrameStyleEquals(const FrameStyle& a, const FrameStyle& b);
bool FrameStyleDiffers(const FrameStyle& a, const FrameStyle& b);
