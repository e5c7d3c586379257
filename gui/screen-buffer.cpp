#include "gui/screen-buffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

uint8_t g_back[cScreenBuffer::kBytes];
uint8_t g_background[cScreenBuffer::kBytes];
uint8_t g_substitute[cScreenBuffer::kBytes];
uint8_t* g_target = g_substitute;
constexpr std::array<bool, cScreenBuffer::kHeight> AllRows()
{
    std::array<bool, cScreenBuffer::kHeight> rows{};
    for (bool& row : rows)
        row = true;
    return rows;
}

// Whether anything was drawn since the last flush, and a mark per row drawn
// since the last copy. The screen starts drawn: the first flush copies it.
bool g_drawn = true;
std::array<bool, cScreenBuffer::kHeight> g_rowDrawn = AllRows();
sScreenInfo g_screen;

void MarkRows(long long first, long long end)
{
    first = first < 0 ? 0 : first;
    end = end > cScreenBuffer::kHeight ? cScreenBuffer::kHeight : end;
    if (first >= end)
        return;
    std::fill(g_rowDrawn.begin() + first, g_rowDrawn.begin() + end, true);
    g_drawn = true;
}

} // namespace

uint8_t* cScreenBuffer::Back()
{
    MarkRows(0, kHeight);
    return g_back;
}

uint8_t* cScreenBuffer::BackRows(long long first, long long end)
{
    MarkRows(first, end);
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
    MarkRows(0, kHeight);
}

size_t cScreenBuffer::CopyToTarget(size_t bytes, bool whole)
{
    bytes = bytes < static_cast<size_t>(kBytes) ? bytes : static_cast<size_t>(kBytes);
    if (whole) {
        std::memcpy(g_target, g_back, bytes);
        g_rowDrawn.fill(false);
        return bytes;
    }
    // Row by row, the span from the first to the last pixel that differs
    // from the target: most frames change a few readings, and writing a
    // mapped display costs far more than reading it. Only the rows drawn
    // since the last copy are compared.
    size_t written = 0;
    constexpr size_t kRow = kLineLength;
    for (size_t row = 0; row < bytes; row += kRow) {
        bool& drawn = g_rowDrawn[row / kRow];
        if (!drawn)
            continue;
        drawn = false;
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
