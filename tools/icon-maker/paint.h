// Painting coverage masks onto a canvas, anti-aliased only where the
// picture is opaque underneath.
//
// Over an opaque pixel a mask blends its colour in by the coverage. Over a
// clear pixel (transparent, or the black of a dark-transparent picture) no
// blend can be right, since the screen behind is unknown: a pixel less than
// half covered stays clear, and the edge of the rest shades from the rim
// colour at half cover to the fill at full cover. So no dark fringe forms
// that the decoder would turn transparent, and shapes keep a clean edge on
// any background.
#pragma once

#include <algorithm>

#include "tools/icon-maker/canvas.h"
#include "tools/icon-maker/mask.h"

// a at 0, b at 255.
inline sRgb Mix(sRgb a, sRgb b, int t)
{
    auto channel = [t](int from, int to) { return static_cast<uint8_t>(from + ((to - from) * t + 127) / 255); };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

// The colour at per255 / 255 of its brightness.
inline sRgb Scale(sRgb colour, int per255) { return Mix({0, 0, 0}, colour, per255); }

// The coverage rounded to one of levels + 1 steps, so that a picture's
// colours stay within what its characters per pixel can name.
inline int Quantise(int cover, int levels) { return (cover * levels + 127) / 255 * 255 / levels; }

// Paints the mask with its top-left corner at (left, top); fill(x, y) gives
// the colour of each canvas pixel.
template <class tFill>
void PaintMask(cCanvas& canvas, const cMask& mask, int left, int top, int levels, sRgb rim, tFill fill)
{
    for (int my = 0; my < mask.Height(); ++my)
        for (int mx = 0; mx < mask.Width(); ++mx) {
            const int cover = mask.At(mx, my), x = left + mx, y = top + my;
            if (cover == 0 || x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height())
                continue;
            const sPixel under = canvas.At(x, y);
            if (!under.none)
                canvas.Set(x, y, Mix(under.colour, fill(x, y), Quantise(cover, levels)));
            else if (cover >= 128)
                canvas.Set(x, y, Mix(rim, fill(x, y), Quantise((cover - 128) * 255 / 127, levels)));
        }
}

inline void PaintMask(cCanvas& canvas, const cMask& mask, int left, int top, int levels, sRgb rim, sRgb fill)
{
    PaintMask(canvas, mask, left, top, levels, rim, [fill](int, int) { return fill; });
}
