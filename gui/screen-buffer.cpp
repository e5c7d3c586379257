#include "gui/screen-buffer.h"

#include <cstring>

namespace {

uint8_t g_back[cScreenBuffer::kBytes];
uint8_t g_background[cScreenBuffer::kBytes];
uint8_t g_substitute[cScreenBuffer::kBytes];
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
}

size_t cScreenBuffer::CopyToTarget(size_t bytes, bool whole)
{
    bytes = bytes < static_cast<size_t>(kBytes) ? bytes : static_cast<size_t>(kBytes);
    if (whole) {
        std::memcpy(g_target, g_back, bytes);
        return bytes;
    }
    // Row by row, the span from the first to the last pixel that differs
    // from the target: most frames change a few readings, and writing a
    // mapped display costs far more than reading it. Whatever else wrote
    // the target is put right as well.
    size_t written = 0;
    constexpr size_t kRow = kLineLength;
    for (size_t row = 0; row < bytes; row += kRow) {
        const size_t length = bytes - row < kRow ? bytes - row : kRow;
        const uint8_t* back = g_back + row;
        uint8_t* target = g_target + row;
        if (std::memcmp(back, target, length) == 0)
            continue;
        size_t first = 0;
        while (back[first] == target[first])
            ++first;
        size_t end = length;
        while (back[end - 1] == target[end - 1])
            --end;
        std::memcpy(target + first, back + first, end - first);
        written += end - first;
    }
    return written;
}

const sScreenInfo& ScreenInfo() { return g_screen; }
void SetScreenInfo(const sScreenInfo& info) { g_screen = info; }
int GetScreenWidth() { return g_screen.width; }
int GetScreenHeight() { return g_screen.height; }
int GetBytesPerPixel() { return g_screen.bytesPerPixel; }
