// The screen's pixels as a picture.
//
// The screen keeps 6-bit channels in 8-bit bytes, stored blue, green, red,
// alpha. A picture widens each channel to 8 bits by repeating its top bits
// below it, v << 2 | v >> 4, so 0 stays 0, 63 becomes 255 and the steps
// stay even; a channel above 63 (a gradient brightened past full) shows at
// full intensity, 255. Alpha is dropped: the screen is opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fb-png/png-file.h"

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;
constexpr long kScreenBytes = 800L * 480 * 4;

uint8_t WidenChannel(uint8_t value);

// The display file's kScreenBytes as one whole frame, never parts of two
// that met the program's copy (hosted-board/display-frames.h); false when
// it cannot be read or is shorter.
bool ReadScreenFrame(const std::string& display, std::vector<uint8_t>& frame);

// A block of width x height pixels from pixels (4 bytes each, lineLength
// bytes a row) as an RGB picture.
sRgbImage ScreenToRgb(const uint8_t* pixels, int width, int height, int lineLength);
