// A screen for GUI tests: a board root with a card and the hosted display
// file, the framebuffer built on it first (so ScreenInfo reads 800 x 480),
// and the toolkit's diagnostics (dropped by the program) recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/colour.h"
#include "gui/framebuffer.h"
#include "gui/window-attributes.h"
#include "support/board-root.h"

class cScreenTest : public ::testing::Test {
protected:
    // The installed options the option file holds when the framebuffer is built.
    explicit cScreenTest(std::vector<int> options = {}) : m_options(std::move(options)) {}

    void SetUp() override;
    void TearDown() override;

    // A pixel of the back buffer and of the background buffer.
    static Colour Pixel(int x, int y);
    static Colour BackgroundPixel(int x, int y);
    // Both buffers in one colour.
    static void Clear(Colour colour);
    // The back buffer's pixels as their values (0xAARRGGBB), row after row:
    // for scans of the whole screen, which read it in one copy. The copy is
    // kept by the process and made again by the next call (a fresh 1.5 MB
    // at each call cost a sanitized process its mapping and clearing).
    static const std::vector<uint32_t>& BackValues();
    // The pixels of the back buffer that differ from the colour, or have it.
    static std::set<std::pair<int, int>> PixelsNot(Colour colour);
    static std::set<std::pair<int, int>> PixelsOf(Colour colour);
    // The rectangle's pixels, x from x to x + w - 1, y likewise.
    static std::set<std::pair<int, int>> Rectangle(int x, int y, int w, int h);

    // The diagnostics since the last call.
    std::vector<std::string> TakeReports();

    cBoardRoot m_board;

private:
    std::vector<int> m_options;
    std::unique_ptr<cFrameBuffer> m_frameBuffer;
    std::vector<std::string> m_reports;
};

// gtest's view of a colour and of a geometry.
void PrintTo(const Colour& colour, std::ostream* out);
void PrintTo(const Geometry& geometry, std::ostream* out);
bool operator==(const Geometry& a, const Geometry& b);
