#include "gui/screen-buffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The three buffers are made, zeroed, at their first use and never freed: a
// program that draws nothing, or into the display alone, keeps none of them
// or only what it uses (a sanitized test's leak check at its end reads every
// global byte, 4.5 MB of untouched pages among them before).
enum class eBuffer { Back, Background, Substitute };
template <eBuffer>
uint8_t* Buffer()
{
    static uint8_t* const buffer = new uint8_t[cScreenBuffer::kBytes]();
    return buffer;
}
uint8_t* BackBuffer() { return Buffer<eBuffer::Back>(); }
uint8_t* BackgroundBuffer() { return Buffer<eBuffer::Background>(); }
uint8_t* SubstituteBuffer() { return Buffer<eBuffer::Substitute>(); }
// The display's memory; null for the substitute.
uint8_t* g_target = nullptr;
uint8_t* TargetBuffer() { return g_target ? g_target : SubstituteBuffer(); }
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

// A block of the screen: rows [first, end), columns [from, to), clipped to
// the screen.
struct sBlock {
    long long first;
    long long end;
    int from;
    int to;

    sBlock(long long y, long long bottom, long long x, long long right)
        : first(std::max(0LL, y)), end(std::min(static_cast<long long>(cScreenBuffer::kHeight), bottom)),
          from(Clip(x)), to(Clip(right))
    {
    }
    bool Empty() const { return first >= end || from >= to; }
    static int Clip(long long x) { return static_cast<int>(std::clamp(x, 0LL, static_cast<long long>(cScreenBuffer::kWidth))); }
};

// The tiles a block touches, while visit(its serial, tile row, tile column)
// returns true.
template <class tVisit>
void EachTile(const sBlock& block, tVisit visit)
{
    for (long long row = block.first / kTileHeight; row <= (block.end - 1) / kTileHeight; ++row)
        for (int column = block.from / kTileWidth; column <= (block.to - 1) / kTileWidth; ++column)
            if (!visit(g_tileSerial[static_cast<size_t>(row)][static_cast<size_t>(column)], row, column))
                return;
}

sScreenInfo g_screen;

void MarkRows(long long first, long long end, long long left = 0, long long right = cScreenBuffer::kWidth)
{
    const sBlock block(first, end, left, right);
    if (block.Empty())
        return;
    const uint64_t serial = ++g_serial;
    EachTile(block, [serial](uint64_t& tile, long long, int) {
        tile = serial;
        return true;
    });
    for (auto row = static_cast<size_t>(block.first); row < static_cast<size_t>(block.end); ++row) {
        g_rowLeft[row] = g_rowDrawn[row] ? std::min(g_rowLeft[row], block.from) : block.from;
        g_rowRight[row] = g_rowDrawn[row] ? std::max(g_rowRight[row], block.to) : block.to;
        g_rowDrawn[row] = true;
    }
    g_drawn = true;
}

} // namespace

uint8_t* cScreenBuffer::Back()
{
    MarkRows(0, kHeight);
    return BackBuffer();
}

uint8_t* cScreenBuffer::BackRows(long long first, long long end, long long left, long long right)
{
    MarkRows(first, end, left, right);
    return BackBuffer();
}

uint64_t cScreenBuffer::DrawSerial() { return g_serial; }

void cScreenBuffer::EachPartMarkedSince(long long x, long long y, long long width, long long height, uint64_t serial,
                                        const std::function<bool(int, int, int, int)>& visit)
{
    const sBlock block(y, y + height, x, x + width);
    if (block.Empty())
        return;
    EachTile(block, [&](uint64_t tile, long long row, int column) {
        return tile <= serial ||
               visit(std::max(block.from, column * kTileWidth), static_cast<int>(std::max(block.first, row * kTileHeight)),
                     std::min(block.to, (column + 1) * kTileWidth),
                     static_cast<int>(std::min(block.end, (row + 1) * kTileHeight)));
    });
}

uint8_t* cScreenBuffer::Background() { return BackgroundBuffer(); }
const uint8_t* cScreenBuffer::BackPixels() { return BackBuffer(); }

bool cScreenBuffer::TakeDrawn()
{
    const bool drawn = g_drawn;
    g_drawn = false;
    return drawn;
}

bool cScreenBuffer::IsDrawn() { return g_drawn; }

uint8_t* cScreenBuffer::Target() { return TargetBuffer(); }

void cScreenBuffer::SetTarget(uint8_t* target)
{
    g_target = target;
    MarkRows(0, kHeight);
}

size_t cScreenBuffer::CopyToTarget(size_t bytes, bool whole)
{
    bytes = bytes < static_cast<size_t>(kBytes) ? bytes : static_cast<size_t>(kBytes);
    if (whole) {
        std::memcpy(TargetBuffer(), BackBuffer(), bytes);
        g_rowDrawn.fill(false);
        return bytes;
    }
    // Row by row, the span from the first to the last pixel that differs
    // from the target: most frames change a few readings, and writing a
    // mapped display costs far more than reading it. Only the rows drawn
    // since the last copy are compared.
    size_t written = 0;
    constexpr size_t kRow = kLineLength;
    const uint8_t* const backBuffer = BackBuffer();
    uint8_t* const targetBuffer = TargetBuffer();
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
        const uint8_t* back = backBuffer + row;
        uint8_t* target = targetBuffer + row;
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
