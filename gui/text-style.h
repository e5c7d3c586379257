// The nine words of one text slot of a text window: where and in which font
// its text is laid out. The window's own colour set replaces the two
// colours when it draws.
#pragma once

#include <cstdint>

#include "gui/colour.h"

// Alignment word: 0 none, 1 centred vertically, 2 centred horizontally, 3 both.
enum eTextAlignment { TEXT_ALIGN_NONE = 0, TEXT_ALIGN_VERTICAL = 1, TEXT_ALIGN_HORIZONTAL = 2, TEXT_ALIGN_BOTH = 3 };

struct TextStyle {
    int32_t xOffset = 0;  // added to the window's x
    int32_t yOffset = 0;  // added to the window's y
    int32_t font = 0;     // font index 0..29
    int32_t alignment = TEXT_ALIGN_NONE;
    int32_t reserved = 0;
    uint8_t reservedByte = 0;
    uint8_t transparent = 0;  // the text's paper shows the window's background
    uint8_t unused[2] = {0, 0};
    int32_t rightJustify = 0;  // 1: lines that are not centred end at the right
    Colour background;
    Colour text;
};
static_assert(sizeof(TextStyle) == 9 * 4, "a text style is nine words");

// The default style of text windows and renderers: font 7 centred both
// ways, opaque, on the toolkit's default paper and ink.
constexpr TextStyle DefaultTextStyle()
{
    TextStyle style;
    style.font = 7;
    style.alignment = TEXT_ALIGN_BOTH;
    style.background = 0xff3c342c;
    style.text = 0xff222e14;
    return style;
}
