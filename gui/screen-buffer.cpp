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
// since the last copy with the columns drawn there, from the leftmost to the
// rightmost. The screen starts drawn: the first flush copies it.
bool g_drawn = true;
std::array<bool, cScreenBuffer::kHeight> g_rowDrawn = AllRows();
std::array<int, cScreenBuffer::kHeight> g_rowLeft{};
std::array<int, cScreenBuffer::kHeight> g_rowRight = [] {
    std::array<int, cScreenBuffer::kHeight> right{};
    right.fill(cScreenBuffer::kWidth);
    return right;
}();
// The serial of each tile's last marking, and of the last marking of all.
constexpr int kTileWidth = 32;
constexpr int kTileHeight = 16;
constexpr int kTileColumns = cScreenBuffer::kWidth / kTileWidth;
constexpr int kTileRows = cScreenBuffer::kHeight / kTileHeight;
static_assert(cScreenBuffer::kWidth % kTileWidth == 0 && cScreenBuffer::kHeight % kTileHeight == 0);
std::array<std::array<uint64_t, kTileColumns>, kTileRows> g_tileSerial{};
uint64_t g_serial = 0;

// The tiles a block of rows [first, end) and columns [from, to) on the
// screen touches: visit(serial of the tile).
template <class tVisit>
void EachTile(long long first, long long end, int from, int to, tVisit visit)
{
    for (long long row = first / kTileHeight; row <= (end - 1) / kTileHeight; ++row)
        for (int column = from / kTileWidth; column <= (to - 1) / kTileWidth; ++column)
            visit(g_tileSerial[static_cast<size_t>(row)][static_cast<size_t>(column)]);
}

int ClipColumn(long long x) { return static_cast<int>(std::clamp(x, 0LL, static_cast<long long>(cScreenBuffer::kWidth))); }
sScreenInfo g_screen;

void ClipRows(long long& first, long long& end)
{
    first = first < 0 ? 0 : first;
    end = end > cScreenBuffer::kHeight ? cScreenBuffer::kHeight : end;
}

void MarkRows(long long first, long long end, long long left = 0, long long right = cScreenBuffer::kWidth)
{
    ClipRows(first, end);
    const int from = ClipColumn(left);
    const int to = ClipColumn(right);
    if (first >= end || from >= to)
        return;
    const uint64_t serial = ++g_serial;
    EachTile(first, end, from, to, [serial](uint64_t& tile) { tile = serial; });
    g_drawn = true;
    if (from == 0 && to == cScreenBuffer::kWidth) {
        std::fill(g_rowDrawn.begin() + first, g_rowDrawn.begin() + end, true);
        std::fill(g_rowLeft.begin() + first, g_rowLeft.begin() + end, from);
        std::fill(g_rowRight.begin() + first, g_rowRight.begin() + end, to);
        return;
    }
    for (auto row = static_cast<size_t>(first); row < static_cast<size_t>(end); ++row) {
        g_rowLeft[row] = g_rowDrawn[row] ? std::min(g_rowLeft[row], from) : from;
        g_rowRight[row] = g_rowDrawn[row] ? std::max(g_rowRight[row], to) : to;
        g_rowDrawn[row] = true;
    }
}

} // namespace

uint8_t* cScreenBuffer::Back()
{
    MarkRows(0, kHeight);
    return g_back;
}

uint8_t* cScreenBuffer::BackRows(long long first, long long end, long long left, long long right)
{
    MarkRows(first, end, left, right);
    return g_back;
}

uint64_t cScreenBuffer::DrawSerial() { return g_serial; }

void cScreenBuffer::EachPartMarkedSince(long long x, long long y, long long width, long long height, uint64_t serial,
                                        const std::function<bool(int, int, int, int)>& visit)
{
    long long first = y;
    long long end = y + height;
    ClipRows(first, end);
    const int from = ClipColumn(x);
    const int to = ClipColumn(x + width);
    if (first >= end || from >= to)
        return;
    for (long long row = first / kTileHeight; row <= (end - 1) / kTileHeight; ++row)
        for (int column = from / kTileWidth; column <= (to - 1) / kTileWidth; ++column) {
            if (g_tileSerial[static_cast<size_t>(row)][static_cast<size_t>(column)] <= serial)
                continue;
            const auto top = static_cast<int>(std::max(first, row * kTileHeight));
            const auto bottom = static_cast<int>(std::min(end, (row + 1) * kTileHeight));
            if (!visit(std::max(from, column * kTileWidth), top, std::min(to, (column + 1) * kTileWidth), bottom))
                return;
        }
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
        const size_t left = static_cast<size_t>(g_rowLeft[row / kRow]) * kBytesPerPixel;
        const size_t right = std::min(length, static_cast<size_t>(g_rowRight[row / kRow]) * kBytesPerPixel);
        if (left >= right)
            continue;
        const uint8_t* back = g_back + row;
        uint8_t* target = g_target + row;
        if (std::memcmp(back + left, target + left, right - left) == 0)
            continue;
        size_t first = left;
        while (back[first] == target[first])
            ++first;
        size_t end = right;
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
