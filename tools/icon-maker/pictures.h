// The pictures of the icon list (gui/icon-table.def), as pictures.def
// describes them.
#pragma once

#include <string>

#include "tools/icon-maker/canvas.h"
#include "tools/icon-maker/symbol-font.h"

enum ePicture {
#define KTR_PICTURE(name, style, symbol, colour, label) PICTURE_##name,
#include "tools/icon-maker/pictures.def"
#undef KTR_PICTURE
};

// The maker's own symbols, below the icon font's characters.
enum eShape {
    SHAPE_TRIANGLE_DOWN = 1,
    SHAPE_TRIANGLE_UP,
    SHAPE_DOT,
    SHAPE_GRID_2_BY_3,
    SHAPE_BACKSPACE,
    SHAPE_ZERO,
    SHAPE_TARGET_ONE_MARK,
    SHAPE_TARGET_TWO_MARKS,
};

// The faces the pictures are drawn with: the icon font's symbols, and a
// text face for the few letters and digits.
struct sPictureFaces {
    const cSymbolFont* symbols = nullptr;
    const cSymbolFont* text = nullptr;
};

// One row of the icon list to draw.
struct sPictureRow {
    int row;
    int charsPerPixel;
    bool darkTransparent;
    ePicture picture;
};

// Draws the picture on the canvas, which starts transparent. A
// dark-transparent picture ends on black where it is clear, which the
// decoder makes transparent; its own colours are never that dark. False
// with a reason when a face lacks a symbol or a colour would turn
// transparent.
bool DrawPicture(const sPictureRow& row, const sPictureFaces& faces, cCanvas& canvas, std::string& error);

// The role the picture shows, for the contact sheet.
const char* PictureLabel(ePicture picture);
