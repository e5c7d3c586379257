/*
 * Compares colour sets and frame styles field by field; each Differs function negates its Equals
 * partner, so a new field needs adding in one place only.
 */
#include "gui/window-attributes.h"

bool ColourSetEquals(const ColourSet& a, const ColourSet& b)
{
    return a.background == b.background && a.text == b.text && a.pressedBackground == b.pressedBackground &&
           a.pressedText == b.pressedText && a.edge == b.edge && a.shade == b.shade && a.shadeStep == b.shadeStep;
}

bool ColourSetDiffers(const ColourSet& a, const ColourSet& b) { return !ColourSetEquals(a, b); }

bool FrameStyleEquals(const FrameStyle& a, const FrameStyle& b)
{
    // The floats compare exactly, so a NaN makes a style differ even from itself.
    return a.kind == b.kind && a.colour1 == b.colour1 && a.colour2 == b.colour2 && a.f1 == b.f1 && a.f2 == b.f2 &&
           a.f3 == b.f3;
}

bool FrameStyleDiffers(const FrameStyle& a, const FrameStyle& b) { return !FrameStyleEquals(a, b); }
