// The drawing interface of the window classes: forwards to the raster
// primitives unchanged.
#pragma once

#include "gui/raster.h"

// The functions are inline because they are defined in a header: without the word, two sources
// including it would each define them and the link would fail. The bool is the primitive's own
// result, handed on without a check.
inline bool GDrawLine(Point at, Point size, Colour colour) { return DrawLine(at, size, colour); }
inline bool GDrawRect(Point at, Point size, Colour colour) { return DrawRect(at, size, colour); }
inline bool GDrawRect2(Point at, Point size, Colour a, Colour b) { return DrawRect2(at, size, a, b); }
inline bool GDrawRect4(Point at, Point size, Colour left, Colour right, Colour top, Colour bottom)
{
    return DrawRect4(at, size, left, right, top, bottom);
}
inline bool GFillGradient(Point at, Point size, Colour colour, int shade, int shadeStep)
{
    return FillGradient(at, size, colour, shade, shadeStep);
}
inline bool GDrawCircle(Point centre, int radius, Colour colour) { return DrawCircle(centre, radius, colour); }
