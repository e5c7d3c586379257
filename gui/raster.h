// The raster primitives every window, text and icon is drawn with.
//
// All of them draw into the back buffer (gui/framebuffer.h): the screen
// changes only at the next FlushScreen. They take the top-left point and the
// size by value and answer true or false. A rectangle off the screen is
// reported (CheckBounds); the pixels of a shape that lie on the screen are
// still drawn, those off it never, except by the block transfers, which draw
// nothing then.
#pragma once

#include <cstdint>

#include "gui/colour.h"

// True when the rectangle lies on the screen. A negative size is not tested
// against the left or top edge (lines may run leftwards or upwards).
bool CheckBounds(Point at, Point size);

// The pixel at the point; off the screen the top-left pixel.
Colour GetPixel(Point at);
// One pixel, silently nothing off the screen.
bool SetPixel(Point at, Colour colour);

// A straight run from the point: horizontal when |height| is 1, else
// vertical when |width| is 1, else diagonal when |width| = |height|; any
// other size draws nothing. Negative sizes run leftwards or upwards.
bool DrawLine(Point at, Point size, Colour colour);
// Bresenham's line between two points, both ends included.
bool DrawLineTo(Point from, Point to, Colour colour);
// A quarter of a circle outline: quadrant 0 upper right, 1 lower right,
// 2 lower left, 3 upper left.
bool DrawQuarterCircle(Point centre, int radius, int quadrant, Colour colour);
// Quadrants 0 to 3; answers false.
bool DrawCircle(Point centre, int radius, Colour colour);

// One-pixel rectangle outlines: one colour; top and left a, bottom and
// right b; a colour per edge.
bool DrawRect(Point at, Point size, Colour colour);
bool DrawRect2(Point at, Point size, Colour a, Colour b);
bool DrawRect4(Point at, Point size, Colour left, Colour right, Colour top, Colour bottom);

// A filled rectangle, into the back buffer and the background buffer. With
// a shade and a shade step the rows start shade brighter and fall back to
// the colour over step sixteenths of the height; a negative shade starts at
// the colour and brightens the last rows instead. Colour 0 draws nothing.
bool FillGradient(Point at, Point size, Colour colour, int shade, int shadeStep);
// A rounded outline, top and left a, bottom and right b; its right and
// bottom edges lie at x + width and y + height. A radius below 0 or above
// half the width or height draws nothing and gives false.
bool DrawRoundRect(Point at, Point size, Colour a, Colour b, int radius);
// FillGradient with rounded corners (colour 0 included).
bool FillRoundGradient(Point at, Point size, Colour colour, int radius, int shade, int shadeStep);
// Outline and fill with 45-degree corners cut off.
bool DrawCutRect(Point at, Point size, Colour a, Colour b, int cut);
bool FillCutRect(Point at, Point size, Colour colour, int cut);

// Block transfers of width x height pixels, row after row, 4 bytes a pixel.
// Every byte shifted right by 2 (8-bit image data to the screen's 6 bits).
bool BlitReduced(Point at, Point size, const uint8_t* bytes);
// Pixels whose alpha is 0 are skipped.
bool BlitTransparent(Point at, Point size, const Colour* pixels);
// Pixels whose alpha is 0 take the background buffer's pixel.
bool BlitOverBackground(Point at, Point size, const Colour* pixels);
// The same of a block cut from a wider image whose rows are stride pixels.
bool BlitOverBackground(Point at, Point size, const Colour* pixels, int stride);
// Writes only the bytes that differ.
bool BlitChanged(Point at, Point size, const Colour* pixels);
// Reads a block, every byte multiplied by 4 (kept to 8 bits); blocks above
// 1,536,002 bytes are refused.
bool GetBox(Point at, Point size, uint8_t* bytes);
