// The screen's memory: the back buffer every drawing goes into, the
// background buffer that keeps background fills, the target FlushScreen
// copies to (the display, or a substitute of the program's own), and the
// screen information the framebuffer found.
//
// Both buffers are 800 x 480 pixels of 4 bytes (blue, green, red, alpha),
// 3200 bytes a row, whatever the device reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class cScreenBuffer {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;
    static constexpr int kBytesPerPixel = 4;
    static constexpr int kLineLength = kWidth * kBytesPerPixel;
    static constexpr int kBytes = kLineLength * kHeight;

    // kBytes each. Taking the back buffer this way marks the whole screen
    // drawn; BackRows marks only the rows [first, end) that will be drawn,
    // and in them the columns [left, right).
    static uint8_t* Back();
    static uint8_t* BackRows(long long first, long long end, long long left = 0, long long right = kWidth);
    static uint8_t* Background();
    // The back buffer for reading only: no mark.
    static const uint8_t* BackPixels();
    // Every marking takes the next serial: a number to ask later which parts
    // of a block of the screen may have been drawn since. Those are the
    // block's parts in the screen's 32 x 16 tiles marked since, each given
    // to visit(left, top, right, bottom), edges exclusive, until it returns
    // false; none were drawn outside them.
    static uint64_t DrawSerial();
    static void EachPartMarkedSince(long long x, long long y, long long width, long long height, uint64_t serial,
                                    const std::function<bool(int, int, int, int)>& visit);
    // Whether the screen was drawn (or the target changed) since the last
    // call; clears the mark.
    static bool TakeDrawn();
    // The same, the mark kept.
    static bool IsDrawn();
    // The display's memory, or the substitute.
    static uint8_t* Target();
    // Copies the first `bytes` of the back buffer to the target: the whole
    // of it, or (not `whole`) only what differs there in the parts of rows
    // drawn since the last copy; gives the bytes written.
    static size_t CopyToTarget(size_t bytes, bool whole);
    // Null: the substitute again.
    static void SetTarget(uint8_t* target);
};

// The screen as the framebuffer constructor found it; 1 x 1 (one byte a
// pixel, one byte in all) until then.
struct sScreenInfo {
    int32_t width = 1;
    int32_t height = 1;
    int32_t bytesPerPixel = 1;
    int32_t size = 1;  // width x height x bytes per pixel
};
const sScreenInfo& ScreenInfo();
void SetScreenInfo(const sScreenInfo& info);
int GetScreenWidth();
int GetScreenHeight();
int GetBytesPerPixel();
