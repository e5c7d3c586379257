#include "gui/screen-buffer.h"

#include <cstring>

namespace {

uint8_t g_back[cScreenBuffer::kBytes];
uint8_t g_background[cScreenBuffer::kBytes];
uint8_t g_substitute[cScreenBuffer::kBytes];
// What the target holds since the last copy: a display's memory is slow to
// read and to write (on the hosted board a mapped file), and most frames
// change a few readings only.
uint8_t g_shown[cScreenBuffer::kBytes];
bool g_shownValid = false;
uint8_t* g_target = g_substitute;
bool g_drawn = true;
sScreenInfo g_screen;

} // namespace

uint8_t* cScreenBuffer::Back()
{
    g_drawn = true;
    return g_back;
}

uint8_t* cScreenBuffer::Background() { return g_background; }
const uint8_t* cScreenBuffer::BackPixels() { return g_back; }

bool cScreenBuffer::TakeDrawn()
{
    const bool drawn = g_drawn;
    g_drawn = false;
    return drawn;
}

uint8_t* cScreenBuffer::Target() { return g_target; }

void cScreenBuffer::SetTarget(uint8_t* target)
{
    g_target = target ? target : g_substitute;
    g_drawn = true;
    g_shownValid = false;
}

size_t cScreenBuffer::CopyToTarget(size_t bytes, bool whole)
{
    bytes = bytes < static_cast<size_t>(kBytes) ? bytes : static_cast<size_t>(kBytes);
    if (whole || !g_shownValid) {
        std::memcpy(g_target, g_back, bytes);
        std::memcpy(g_shown, g_back, bytes);
        g_shownValid = true;
        return bytes;
    }
    // Row by row, the span from the first to the last changed pixel.
    size_t written = 0;
    constexpr size_t kRow = kLineLength;
    for (size_t row = 0; row < bytes; row += kRow) {
        const size_t length = bytes - row < kRow ? bytes - row : kRow;
        const uint8_t* back = g_back + row;
        uint8_t* shown = g_shown + row;
        if (std::memcmp(back, shown, length) == 0)
            continue;
        size_t first = 0;
        while (back[first] == shown[first])
            ++first;
        size_t end = length;
        while (back[end - 1] == shown[end - 1])
            --end;
        std::memcpy(g_target + row + first, back + first, end - first);
        std::memcpy(shown + first, back + first, end - first);
        written += end - first;
    }
    return written;
}

const sScreenInfo& ScreenInfo() { return g_screen; }
void SetScreenInfo(const sScreenInfo& info) { g_screen = info; }
int GetScreenWidth() { return g_screen.width; }
int GetScreenHeight() { return g_screen.height; }
int GetBytesPerPixel() { return g_screen.bytesPerPixel; }
