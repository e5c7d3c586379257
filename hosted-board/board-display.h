// The display's screen information.
//
// On the board /dev/fb0 is the framebuffer device and the kernel answers
// the two screen-information queries. On a PC the rooted /dev/fb0 is a
// regular file of exactly kHostedDisplayBytes that stands for the board's
// 800 x 480 screen of 32 bits per pixel (3200 bytes a line): its answers
// come without asking the kernel, and the program maps the file shared, so
// tests and viewers read the screen from outside. Any other regular file is
// refused as the kernel refuses a query on one (ENOTTY).
#pragma once

#include <cstdint>

constexpr long kHostedDisplayBytes = 800L * 480 * 4;

// What the program uses of the fixed screen information.
struct sFixedScreenInfo {
    uint32_t lineLength = 0;  // bytes per line
};

// What the program uses of the variable screen information.
struct sVariableScreenInfo {
    uint32_t width = 0;  // visible resolution
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

// The two queries on the open display; false with errno set when refused.
bool GetFixedScreenInfo(int fd, sFixedScreenInfo& info);
bool GetVariableScreenInfo(int fd, sVariableScreenInfo& info);

// Tests: answer the queries in place of the display (nulls restore it).
using tFixedScreenQuery = bool (*)(int fd, sFixedScreenInfo& info);
using tVariableScreenQuery = bool (*)(int fd, sVariableScreenInfo& info);
void SetScreenInfoQueries(tFixedScreenQuery fixed, tVariableScreenQuery variable);

// Whether the display keeps what was copied to it until the next copy. On a
// PC only the program writes the display file, so an unchanged screen is not
// copied again; the board copies the whole screen every time.
bool DisplayKeepsCopies();
