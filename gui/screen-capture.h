// The screen as a picture file: the back buffer written as an XPM text
// image of 800 x 480 pixels, two characters per pixel, every line ending in
// CR LF.
//
// File layout: "/* XPM */", "static const char * PATH[] = {" (the path as
// given), the values line "800 480 n+1 2", the line "   c None", one line
// per colour "CC c #rrggbb", 480 rows of pixel codes, "};". Codes are
// two characters, the first varying fastest: two blanks are "None", then
// "! ", "# ", "$ " ... (the double quote and the backslash skipped); past
// 'z' the first character returns to blank and the second advances. After
// 8281 colours the table starts again from its first entry; after 7920
// codes they start again from two blanks. Both are reported, and the file
// is still completed.
//
// A 6-bit channel v (0 to 63) is widened to two hexadecimal digits as
// v << 2 | v >> 4 (0 to 00, 63 to ff, steps kept even; a channel above 63
// to ff), as tools/fb-png widens the display, so the PNG of a capture is
// the PNG of the screen. A new file gets mode 0644 (less the umask).
#pragma once

#include "gui/colour.h"

// One colour of a capture and its code.
struct cXpmColor {
    Colour colour;
    char code[3] = {' ', ' ', 0};
};

// Writes the back buffer to the file at the path, creating or truncating
// it: 1 when written, 0 (reported) when the file cannot be created. Write
// failures after that are reported and the rest is still written.
int CaptureScreen(const char* path);

// Writes the text and then CR LF: true only when both writes wrote their
// whole length.
bool WriteLine(int fd, const char* text);
