// The display: opens and maps the framebuffer device at start-up, clears
// the screen, and FlushScreen copies the back buffer (gui/screen-buffer.h)
// to the display in one piece. Without a display device the copy goes to a
// substitute of the program's own.
#pragma once

#include <cstddef>
#include <functional>

#include "gui/screen-buffer.h"
#include "hosted-board/board-display.h"

class cFrameBuffer {
public:
    static constexpr int kWidth = cScreenBuffer::kWidth;
    static constexpr int kHeight = cScreenBuffer::kHeight;

    // Opens and maps /dev/fb0 and clears the back buffer to the start-up
    // background; its option query is the program's first, which creates
    // the settings store and the option store. Without the device it runs
    // on the substitute; a device it cannot use ends the program (-1).
    cFrameBuffer();
    // Releases the mapping and closes the device.
    ~cFrameBuffer();
    cFrameBuffer(const cFrameBuffer&) = delete;
    cFrameBuffer& operator=(const cFrameBuffer&) = delete;

private:
    int m_fd = -1;
    sFixedScreenInfo m_fixed;
    sVariableScreenInfo m_variable;
    void* m_map = nullptr;
    size_t m_mapBytes = 0;
    bool m_initialised = false;
};

// Copies the whole back buffer (the screen's size in bytes, at most the
// buffer's) to the display with one memory copy; true.
bool FlushScreen();
// Whether FlushScreen would copy the back buffer now: something was drawn
// since the last copy, or the display keeps no copies.
bool ScreenAwaitsCopy();

// Tests: called after every flush (an empty function removes it).
void SetFlushObserver(std::function<void()> observer);
