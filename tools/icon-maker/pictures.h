// The pictures of the icon list (gui/icon-table.def).
#pragma once

#include "tools/icon-maker/canvas.h"

enum ePicture {
    PICTURE_PATTERN,
    PICTURE_SHADED,
    PICTURE_BAR_GREEN,
    PICTURE_BAR_GREY,
    PICTURE_BLACK_PIXEL,
    PICTURE_WHITE_PIXEL,
    PICTURE_NO_ICON,
    PICTURE_ARROW_DOWN,
    PICTURE_ARROW_UP,
    PICTURE_PAGE_CURRENT,
    PICTURE_PAGE_OTHER,
    PICTURE_TARGET,
    PICTURE_FLAG,
};

// Draws the picture of the row on the canvas, which starts transparent. A
// dark-transparent picture lies on black, which the decoder makes
// transparent; its own colours are never that dark.
void DrawPicture(ePicture picture, int row, bool darkTransparent, cCanvas& canvas);
