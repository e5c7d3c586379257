// Screen captures: the XPM text files the program writes of its screen
// (gui/screen-capture.h), read back as pictures.
#pragma once

#include <string>

#include "tools/fb-png/png-file.h"

// The file begins with this line.
bool IsXpmCapture(const std::string& text);

// The picture of a capture's text: the values line (width, height, colour
// count, characters per pixel), the colour lines ("#rrggbb" or "None",
// which shows black), the pixel rows. False with the reason in error when
// a line is missing or a pixel names no colour.
bool ReadXpmCapture(const std::string& text, sRgbImage& image, std::string& error);
