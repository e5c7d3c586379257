/*
 * Draws pixels, lines, outlines, fills and picture blocks into the screen's back buffer and leaves
 * out what lies off it. Lines and outlines end in Plot, pixel by pixel; gradient fills go through
 * FillRow, which also copies each row to the background buffer. BlitOverBackground reads that
 * buffer under transparent pixels, so gradient fills drawn earlier show through there. Blocks and
 * GetBox refuse a rectangle that CheckBounds rejects, while lines and gradient fills call it only
 * for its diagnostic and draw what fits.
 */
#include "gui/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gui/screen-buffer.h"
#include "utility/log.h"

namespace {

constexpr int kWidth = cScreenBuffer::kWidth;
constexpr int kHeight = cScreenBuffer::kHeight;
constexpr long long kGetBoxLimit = 1536002;

uint8_t* PixelIn(uint8_t* buffer, long long x, long long y)
{
    return buffer + x * cScreenBuffer::kBytesPerPixel + y * cScreenBuffer::kLineLength;
}

const uint8_t* PixelIn(const uint8_t* buffer, long long x, long long y)
{
    return buffer + x * cScreenBuffer::kBytesPerPixel + y * cScreenBuffer::kLineLength;
}

bool OnBuffer(long long x, long long y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

void Plot(long long x, long long y, Colour colour)
{
    if (OnBuffer(x, y))
        std::memcpy(PixelIn(cScreenBuffer::BackRows(y, y + 1, x, x + 1), x, y), &colour, sizeof colour);
}

// Narrows [first, end) to the indexes i for which start + i * step lies in
// [0, limit); step is -1, 0 or +1.
void ClipAxis(long long start, int step, long long limit, long long& first, long long& end)
{
    // Stepping up from -3 with limit 10, i runs from 3 to 12 at most. Stepping down from 12, it
    // runs from 3 (position 9) to 12 (position 0).
    if (step > 0) {
        first = std::max(first, -start);
        end = std::min(end, limit - start);
    } else if (step < 0) {
        first = std::max(first, start - limit + 1);
        end = std::min(end, start + 1);
    } else if (start < 0 || start >= limit) {
        end = first;
    }
}

// count pixels from (x, y), stepping dx and dy (each -1, 0 or +1).
void Run(long long x, long long y, int dx, int dy, long long count, Colour colour)
{
    // Both axes narrow one index range before the loop, so a very long run costs no time off the
    // buffer, and a run wholly outside leaves first >= end.
    long long first = 0, end = count;
    ClipAxis(x, dx, kWidth, first, end);
    ClipAxis(y, dy, kHeight, first, end);
    for (long long i = first; i < end; ++i)
        Plot(x + i * dx, y + i * dy, colour);
}

// One row of colour from x0 up to, not including, x1, into the back buffer
// and the background buffer; what lies off the buffers is left out.
void FillRow(long long y, long long x0, long long x1, const Colour* row)
{
    if (y < 0 || y >= kHeight)
        return;
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(kWidth));
    if (x1 <= x0)
        return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(Colour);
    // The copy starts at row[0] even when x0 was clipped, so the row must hold a single colour;
    // kWidth entries cover the widest clipped span.
    std::memcpy(PixelIn(cScreenBuffer::BackRows(y, y + 1, x0, x1), x0, y), row, bytes);
    std::memcpy(PixelIn(cScreenBuffer::Background(), x0, y), row, bytes);
}

// a / b rounded up, for positive a and b.
long long CeilDiv(long long a, long long b) { return (a + b - 1) / b; }

// The vertical gradient of the fills, row by row.
class cGradient {
public:
    cGradient(Colour base, int height, int shade, int shadeStep) : m_base(base), m_colour(base)
    {
        // A shade step below 1 has no sixteenths to fade over: flat.
        if (shade == 0 || shadeStep <= 0)
            return;
        m_flat = false;
        if (shade < 0) {
            // A rising fade begins when shade * hold rows are left; with a hold of 0 that moment
            // would never come.
            m_hold = 1;
            m_rising = true;
            // Bounded before the sign is turned, since negating the smallest int would overflow.
            shade = shade < -255 ? 255 : -shade;
        }
        m_shade = std::min(shade, 255);
        // The fade is planned over shadeStep sixteenths of the height. Height 160 and step 1 give
        // 10 rows, so shade 40 changes by 4 after each row. Step 10 gives 100 rows: the change
        // stays 1 and hold becomes 2, one change every 3 rows when falling.
        long long rows = std::max(height / 16, 1) * static_cast<long long>(shadeStep);
        if (m_shade > rows)
            m_increment += CeilDiv(m_shade, rows) - 1;
        else if (rows > m_shade)
            m_hold += CeilDiv(rows, m_shade) - 1;
        // A falling fade starts at its lightest, with each channel stopped at 255 so that it
        // cannot wrap.
        if (!m_rising)
            m_colour = Map(m_colour, [this](int c) { return c + m_shade > 254 ? 255 : c + m_shade; });
    }

    Colour Current() const { return m_colour; }

    // After row i of a fill of the given height: the colour changes every
    // hold + 1 rows, the first time after row hold.
    void AfterRow(long long i, long long height)
    {
        if (m_flat || (i + 1) % (m_hold + 1) != 0)
            return;
        if (!m_rising) {
            m_colour = Map(m_colour, [this](int c) { return c > m_increment ? c - m_increment : 0; });
            // No channel falls below its base: 240 lightened to 255 goes 251, 247, 243 in steps of
            // 4 and then rests at 240 while other channels may still be fading.
            m_colour.blue = std::max(m_colour.blue, m_base.blue);
            m_colour.green = std::max(m_colour.green, m_base.green);
            m_colour.red = std::max(m_colour.red, m_base.red);
        } else if (height - i <= m_shade * m_hold) {
            m_colour = Map(m_colour, [this](int c) { return c >= 255 - m_increment ? 255 : c + m_increment; });
        }
    }

private:
    template <class tChannel>
    static Colour Map(Colour colour, tChannel channel)
    {
        colour.blue = static_cast<uint8_t>(channel(colour.blue));
        colour.green = static_cast<uint8_t>(channel(colour.green));
        colour.red = static_cast<uint8_t>(channel(colour.red));
        return colour;
    }

    Colour m_base;
    Colour m_colour;
    bool m_flat = true;
    bool m_rising = false;
    int m_shade = 0;
    int m_increment = 1;
    long long m_hold = 0;
};

// A gradient fill whose row i runs over [x0, x1) as the span gives it.
template <class tSpan>
void FillRows(Point at, Point size, Colour colour, int shade, int shadeStep, tSpan span)
{
    cGradient gradient(colour, size.y, shade, shadeStep);
    Colour row[kWidth];
    Colour filled = gradient.Current();
    std::fill(row, row + kWidth, filled);
    // Counting starts at row 0 even for a block that begins above the buffer, because the gradient
    // must step through the hidden rows to have the right colour at the first visible one.
    for (long long i = 0; i < size.y && at.y + i < kHeight; ++i) {
        if (gradient.Current() != filled) {
            filled = gradient.Current();
            std::fill(row, row + kWidth, filled);
        }
        long long x0 = at.x, x1 = static_cast<long long>(at.x) + size.x;
        span(i, x0, x1);
        FillRow(at.y + i, x0, x1, row);
        gradient.AfterRow(i, size.y);
    }
}

// Visits the on-buffer pixels of a block: visit(destination, source index),
// the source's rows `stride` pixels apart.
template <class tVisit>
bool Blit(Point at, Point size, tVisit visit, long long stride)
{
    if (!CheckBounds(at, size))
        return false;
    uint8_t* const back =
        cScreenBuffer::BackRows(at.y, static_cast<long long>(at.y) + size.y, at.x, static_cast<long long>(at.x) + size.x);
    // Each pixel is tested again because CheckBounds compares with the screen size, this test with
    // the buffer size. Skipped pixels still count in the source index: row 2, column 3 at stride
    // 10 is 23.
    for (long long row = 0; row < size.y; ++row)
        for (long long column = 0; column < size.x; ++column)
            if (OnBuffer(at.x + column, at.y + row))
                visit(PixelIn(back, at.x + column, at.y + row), row * stride + column);
    return true;
}

template <class tVisit>
bool Blit(Point at, Point size, tVisit visit)
{
    return Blit(at, size, visit, size.x);
}

} // namespace

bool CheckBounds(Point at, Point size)
{
    if (at.x < 0 || at.y < 0) {
        KTR_DIAG(stderr, 0, "Error: frame buffer negative location\n");
        KTR_DIAG(stderr, 0, "l.x:%d l.y:%d s.x:%d s.y:%d\n", at.x, at.y, size.x, size.y);
        return false;
    }
    // The sums are 64-bit so that large values cannot wrap and pass. A block ending exactly on the
    // edge is accepted.
    if (static_cast<long long>(at.x) + size.x > GetScreenWidth() ||
        static_cast<long long>(at.y) + size.y > GetScreenHeight()) {
        KTR_DIAG(stderr, 0, "Error: frame buffer location or size too large");
        KTR_DIAG(stderr, 0, "l.x:%d l.y:%d s.x:%d s.y:%d", at.x, at.y, size.x, size.y);
        return false;
    }
    return true;
}

Colour GetPixel(Point at)
{
    CheckBounds(at, {0, 0});
    // A point off the screen or the buffer reads the pixel at (0, 0) instead.
    if (at.x >= GetScreenWidth() || at.y >= GetScreenHeight() || !OnBuffer(at.x, at.y))
        at = {0, 0};
    Colour colour;
    std::memcpy(&colour, PixelIn(cScreenBuffer::BackPixels(), at.x, at.y), sizeof colour);
    return colour;
}

bool SetPixel(Point at, Colour colour)
{
    Plot(at.x, at.y, colour);
    return true;
}

bool DrawLine(Point at, Point size, Colour colour)
{
    CheckBounds(at, size);
    // The sign of an extent is its direction, its magnitude the pixel count with the start
    // included: {-5, 1} from x 9 covers 9 down to 5. Only level, upright and 45 degree extents
    // match a case below; others plot nothing.
    const int dx = size.x < 0 ? -1 : 1;
    const int dy = size.y < 0 ? -1 : 1;
    const long long width = std::llabs(size.x);
    const long long height = std::llabs(size.y);
    if (height == 1)
        Run(at.x, at.y, dx, 0, width, colour);
    else if (width == 1)
        Run(at.x, at.y, 0, dy, height, colour);
    else if (width == height)
        Run(at.x, at.y, dx, dy, height, colour);
    return true;
}

bool DrawLineTo(Point from, Point to, Colour colour)
{
    long long x = from.x, y = from.y;
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = to.x < from.x ? -1 : 1;
    const int sy = to.y < from.y ? -1 : 1;
    // Bresenham's error term, with both ends plotted. From (0, 0) to (3, 1) it starts at 3 - 1 = 2
    // and visits (0, 0), (1, 0), (2, 1) and (3, 1).
    long long error = dx - dy;
    for (;;) {
        Plot(x, y, colour);
        if (x == to.x && y == to.y)
            break;
        const long long twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
            if (x == to.x && y == to.y) {
                Plot(x, y, colour);
                break;
            }
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
    return true;
}

bool DrawQuarterCircle(Point centre, int radius, int quadrant, Colour colour)
{
    // Quadrants run clockwise from the upper right, y growing downwards.
    static constexpr int kX[4] = {1, 1, -1, -1};
    static constexpr int kY[4] = {-1, 1, 1, -1};
    if (quadrant < 0 || quadrant > 3)
        return false;
    const int qx = kX[quadrant], qy = kY[quadrant];
    CheckBounds(centre, {qx * radius, qy * radius});
    const long long r2 = static_cast<long long>(radius) * radius;
    // The other coordinate at distance d from the centre, rounded.
    const auto offset = [r2](long long d) {
        // Both loops keep d below the radius, so the root never sees a negative value. Radius 5
        // gives 4.9, rounded to 5, at d 1 and exactly 4 at d 3.
        const float difference = static_cast<float>(r2) - static_cast<float>(d * d);
        return static_cast<long long>(std::sqrt(static_cast<double>(difference)) + 0.5);
    };
    // One pass steps along x and the other along y; either alone would leave gaps where the arc
    // runs steeply against its steps.
    long long x = centre.x;
    for (int i = 0; i < radius; ++i, x += qx)
        Plot(x, centre.y + qy * offset(x - centre.x), colour);
    long long y = centre.y;
    for (int i = 0; i < radius; ++i, y += qy)
        Plot(centre.x + qx * offset(y - centre.y), y, colour);
    return true;
}

bool DrawCircle(Point centre, int radius, Colour colour)
{
    // Neighbouring quarters both plot the pixel on the axis between them, so the circle closes.
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        DrawQuarterCircle(centre, radius, quadrant, colour);
    return false;
}

bool DrawRect(Point at, Point size, Colour colour)
{
    return DrawRect4(at, size, colour, colour, colour, colour);
}

bool DrawRect2(Point at, Point size, Colour a, Colour b)
{
    const int x = at.x, y = at.y, w = size.x, h = size.y;
    // The order settles the corners: the left side stops above the bottom row, and the right side,
    // drawn last, takes the top right corner. Only the top left one keeps colour a.
    DrawLine({x, y}, {w, 1}, a);
    DrawLine({x, y + h - 1}, {w, 1}, b);
    DrawLine({x, y}, {1, h - 1}, a);
    DrawLine({x + w - 1, y}, {1, h - 1}, b);
    return true;
}

bool DrawRect4(Point at, Point size, Colour left, Colour right, Colour top, Colour bottom)
{
    const int x = at.x, y = at.y, w = size.x, h = size.y;
    DrawLine({x, y}, {w, 1}, top);
    DrawLine({x, y + h - 1}, {w, 1}, bottom);
    // The sides leave out the first and last rows, so all corners belong to top and bottom.
    DrawLine({x, y + 1}, {1, h - 2}, left);
    DrawLine({x + w - 1, y + 1}, {1, h - 2}, right);
    return true;
}

bool FillGradient(Point at, Point size, Colour colour, int shade, int shadeStep)
{
    CheckBounds(at, size);
    if (colour == Colour(0))
        return true;
    FillRows(at, size, colour, shade, shadeStep, [](long long, long long&, long long&) {});
    return true;
}

bool DrawRoundRect(Point at, Point size, Colour a, Colour b, int radius)
{
    const int x = at.x, y = at.y, w = size.x, h = size.y, r = radius;
    if (r < 0 || r > w / 2 || r > h / 2) {
        KTR_DIAG(stderr, 0, "illegal radius value:%d x:%d y:%d\n", r, w, h);
        return false;
    }
    // The outline is walked clockwise, negative extents running left and up. Its right and bottom
    // edges lie at x + w and y + h, one pixel further out than those of DrawRect.
    DrawQuarterCircle({x + r, y + r}, r, 3, a);
    DrawLine({x + r, y}, {w - 2 * r, 1}, a);
    DrawQuarterCircle({x + w - r, y + r}, r, 0, a);
    DrawLine({x + w, y + r}, {1, h - 2 * r}, b);
    DrawQuarterCircle({x + w - r, y + h - r}, r, 1, b);
    DrawLine({x + w - r, y + h}, {-(w - 2 * r), 1}, b);
    DrawQuarterCircle({x + r, y + h - r}, r, 2, b);
    DrawLine({x, y + h - r}, {1, -(h - 2 * r)}, a);
    return true;
}

bool FillRoundGradient(Point at, Point size, Colour colour, int radius, int shade, int shadeStep)
{
    CheckBounds(at, size);
    const long long r = radius, h = size.y, r2 = r * r;
    FillRows(at, size, colour, shade, shadeStep, [&](long long i, long long& x0, long long& x1) {
        // Rows between the rounded corners keep the full width. They cover the column of
        // DrawRoundRect's left edge, so an outline meant to stay visible is drawn after the fill.
        if (i > r && h - i > r)
            return;
        const long long d = i <= r ? r - i : h - i - r;
        // j is the first column strictly inside the circle. With radius 5 and row 2, d is 3:
        // columns 0 and 1 give 34 and 25, not below 25, and column 2 gives 18, so j is 2. When d
        // reaches the radius no column qualifies and r + 1 stands.
        long long j = r + 1;
        if (d * d < r2)
            for (j = 0; (r - j) * (r - j) + d * d >= r2; ++j) {
            }
        x0 += j;
        // Mirrors the left inset against an outline at x + w: the end is exclusive, so the last
        // pixel filled is x + w - j.
        if (j != 0)
            x1 = x1 - j + 1;
    });
    return true;
}

bool DrawCutRect(Point at, Point size, Colour a, Colour b, int cut)
{
    const int x = at.x, y = at.y, w = size.x, h = size.y, c = cut;
    if (c < 0 || c > w / 2 || c > h / 2)
        KTR_DIAG(stderr, 0, "illegal cut value:%d\n", c);
    // Clockwise again; each line stops one pixel before the start of the next, so the eight join
    // without overlap.
    DrawLine({x, y + c}, {c, -c}, a);
    DrawLine({x + c, y}, {w - 2 * c, 1}, a);
    DrawLine({x + w - c, y}, {c, c}, a);
    DrawLine({x + w, y + c}, {1, h - 2 * c}, b);
    DrawLine({x + w, y + h - c}, {-c, c}, b);
    DrawLine({x + w - c, y + h}, {2 * c - w, 1}, b);
    DrawLine({x + c, y + h}, {-c, -c}, b);
    DrawLine({x, y + h - c}, {1, 2 * c - h}, a);
    return true;
}

bool FillCutRect(Point at, Point size, Colour colour, int cut)
{
    const long long w = size.x, h = size.y, c = cut;
    const long long firstRow = std::max(0LL, -static_cast<long long>(at.y));
    const long long endRow = std::min(h, kHeight - static_cast<long long>(at.y));
    const long long firstColumn = std::max(0LL, -static_cast<long long>(at.x));
    const long long endColumn = std::min(w, kWidth - static_cast<long long>(at.x));
    for (long long i = firstRow; i < endRow; ++i)
        for (long long j = firstColumn; j < endColumn; ++j)
            if (i + j >= c && w + i - j >= c && w + h - j - i >= c && h + j - i >= c)
                Plot(at.x + j, at.y + i, colour);
    return true;
}

bool BlitReduced(Point at, Point size, const uint8_t* bytes)
{
    return Blit(at, size, [bytes](uint8_t* pixel, long long index) {
        // Four bytes per pixel, each losing its two low bits: 255 is stored as 63.
        for (int k = 0; k < 4; ++k)
            pixel[k] = static_cast<uint8_t>(bytes[index * 4 + k] >> 2);
    });
}

bool BlitTransparent(Point at, Point size, const Colour* pixels)
{
    return Blit(at, size, [pixels](uint8_t* pixel, long long index) {
        // Alpha only decides between copying and skipping; nothing is blended.
        if (pixels[index].alpha != 0)
            std::memcpy(pixel, &pixels[index], sizeof(Colour));
    });
}

bool BlitOverBackground(Point at, Point size, const Colour* pixels)
{
    return BlitOverBackground(at, size, pixels, size.x);
}

bool BlitOverBackground(Point at, Point size, const Colour* pixels, int stride)
{
    const uint8_t* const back = cScreenBuffer::BackPixels();
    uint8_t* const background = cScreenBuffer::Background();
    return Blit(
        at, size,
        [=](uint8_t* pixel, long long index) {
            // Both buffers share one layout, so the pixel's offset in the back buffer finds the
            // background pixel at the same place. A transparent pixel thereby wipes out what was
            // drawn there before.
            const void* source = pixels[index].alpha != 0 ? static_cast<const void*>(&pixels[index])
                                                           : background + (pixel - back);
            std::memcpy(pixel, source, sizeof(Colour));
        },
        stride);
}

bool BlitChanged(Point at, Point size, const Colour* pixels)
{
    return Blit(at, size, [pixels](uint8_t* pixel, long long index) {
        // Reads the colour as four bytes from blue on, so blue must stay its first member.
        const uint8_t* source = &pixels[index].blue;
        for (int k = 0; k < 4; ++k)
            if (pixel[k] != source[k])
                pixel[k] = source[k];
    });
}

bool GetBox(Point at, Point size, uint8_t* bytes)
{
    if (!CheckBounds(at, size))
        return false;
    const long long count = static_cast<long long>(size.x) * size.y * GetBytesPerPixel();
    if (count > kGetBoxLimit) {
        KTR_DIAG(stderr, 0, "getbox:%lld %lld", kGetBoxLimit, count);
        return false;
    }
    for (long long row = 0; row < size.y; ++row)
        for (long long column = 0; column < size.x; ++column) {
            // Bytes of pixels off the buffer keep the caller's old values.
            if (!OnBuffer(at.x + column, at.y + row))
                continue;
            const uint8_t* pixel = PixelIn(cScreenBuffer::BackPixels(), at.x + column, at.y + row);
            // Scales back what BlitReduced stored: 63 becomes 252, the two low bits staying lost.
            for (int k = 0; k < 4; ++k)
                bytes[(row * size.x + column) * 4 + k] = static_cast<uint8_t>(pixel[k] * 4);
        }
    return true;
}
