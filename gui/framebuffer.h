// The screen: the display device, the back buffer every drawing goes into,
// the background buffer that keeps background fills, and FlushScreen, which
// copies the back buffer to the display in one piece.
//
// Both buffers are 800 x 480 pixels of 4 bytes (blue, green, red, alpha),
// 3200 bytes a row, whatever the device reports. Without a display device
// a substitute buffer of the same size takes the device's place.
#pragma once

#include <cstdint>
#include <functional>

#include "hosted-board/board-display.h"

// The screen as the framebuffer constructor found it; 1 x 1 (one byte a
// pixel, one byte in all) until then.
struct sScreenInfo {
    int32_t width = 1;
    int32_t height = 1;
    int32_t bytesPerPixel = 1;
    int32_t size = 1;  // width x height x bytes per pixel
};
const sScreenInfo& ScreenInfo();
int GetScreenWidth();
int GetScreenHeight();
int GetBytesPerPixel();

class cFrameBuffer {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;
    static constexpr int kBytesPerPixel = 4;
    static constexpr int kLineLength = kWidth * kBytesPerPixel;
    static constexpr int kBytes = kLineLength * kHeight;

    // Opens and maps /dev/fb0 and clears the back buffer to the start-up
    // background; its option query is the program's first, which creates
    // the settings store and the option store. Without the device it runs
    // on the substitute; a device it cannot use ends the program (-1).
    cFrameBuffer();
    // Releases the mapping and closes the device.
    ~cFrameBuffer();
    cFrameBuffer(const cFrameBuffer&) = delete;
    cFrameBuffer& operator=(const cFrameBuffer&) = delete;

    // The buffers, kBytes each.
    static uint8_t* BackBuffer();
    static uint8_t* BackgroundBuffer();
    // The mapped device memory, or the substitute.
    static uint8_t* DeviceTarget();

private:
    int m_fd = -1;
    sFixedScreenInfo m_fixed;
    sVariableScreenInfo m_variable;
    void* m_map = nullptr;
    size_t m_mapBytes = 0;
    bool m_initialised = false;
};

// Copies the whole back buffer (the screen's size in bytes, at most the
// buffer's) to the device target with one memory copy; true.
bool FlushScreen();

// Tests: called after every flush (an empty function removes it).
void SetFlushObserver(std::function<void()> observer);
