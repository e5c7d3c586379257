// The display: the 800 x 480 back buffer and its copy to the framebuffer.
//
// Stand-in until the GUI toolkit is built: it opens nothing and draws
// nothing (only its option query is real); FlushScreen records the copy in
// the stand-in journal.
#pragma once

class cFrameBuffer {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;

    // Opens the display; its first option query creates the settings store
    // and the option store.
    cFrameBuffer();
    ~cFrameBuffer();
    cFrameBuffer(const cFrameBuffer&) = delete;
    cFrameBuffer& operator=(const cFrameBuffer&) = delete;

    // Copies the whole back buffer to the display.
    static void FlushScreen();
};
