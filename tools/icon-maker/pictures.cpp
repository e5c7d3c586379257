#include "tools/icon-maker/pictures.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Tile colours, all bright enough that no channel pair makes them "dark".
const sRgb kTiles[] = {
    {0x30, 0x70, 0xC0}, {0x20, 0xA0, 0x60}, {0xC0, 0x60, 0x20}, {0x90, 0x40, 0xB0}, {0x20, 0x98, 0xA8},
    {0xB8, 0x30, 0x40}, {0x88, 0x98, 0x20}, {0x58, 0x68, 0xD8}, {0xD0, 0x90, 0x20}, {0x40, 0x88, 0x78},
};
// Stripe colours of the flags: red, white, blue, green, yellow, black, orange.
const sRgb kStripes[] = {
    {0xC8, 0x10, 0x2E}, {0xF0, 0xF0, 0xF0}, {0x00, 0x38, 0xA8}, {0x00, 0x92, 0x46},
    {0xFF, 0xCE, 0x00}, {0x20, 0x20, 0x20}, {0xFF, 0x88, 0x3E},
};
constexpr sRgb kBlack = {0x00, 0x00, 0x00};
constexpr sRgb kWhite = {0xFF, 0xFF, 0xFF};
constexpr sRgb kMark = {0xE8, 0xE8, 0xE8};
constexpr sRgb kMarkEdge = {0x50, 0x50, 0x50};
constexpr sRgb kFlagEdge = {0x30, 0x30, 0x30};
constexpr sRgb kTargetRed = {0xE0, 0x20, 0x20};
constexpr sRgb kBarGreen = {0x30, 0xB8, 0x40};
constexpr sRgb kBarGrey = {0xA0, 0xA0, 0xA0};

template <size_t N>
sRgb Pick(const sRgb (&colours)[N], int n)
{
    return colours[static_cast<size_t>(n) % N];
}

uint8_t Channel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The colour at per255 / 255 of its brightness, plus a lift on every channel.
sRgb Scale(sRgb colour, int per255, int lift = 0)
{
    return {Channel(colour.red * per255 / 255 + lift), Channel(colour.green * per255 / 255 + lift),
            Channel(colour.blue * per255 / 255 + lift)};
}

// Geometry on doubled coordinates: a pixel's centre is (2x + 1, 2y + 1), so
// centres of even and odd sizes are whole numbers.
struct sDoubled {
    int x, y;
};
sDoubled Centre(int x, int y) { return {2 * x + 1, 2 * y + 1}; }

// Within the rectangle whose corners are rounded by radius r.
bool InRoundRect(int x, int y, int left, int top, int w, int h, int r)
{
    const sDoubled p = Centre(x, y);
    const int l = 2 * left, t = 2 * top, rr = 2 * (left + w), b = 2 * (top + h);
    if (p.x < l || p.x > rr || p.y < t || p.y > b)
        return false;
    const int cx = std::clamp(p.x, l + 2 * r, std::max(l + 2 * r, rr - 2 * r));
    const int cy = std::clamp(p.y, t + 2 * r, std::max(t + 2 * r, b - 2 * r));
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= 4 * r * r;
}

// Squared doubled distance of a pixel from the canvas's centre.
int DistanceSquared(const cCanvas& canvas, int x, int y)
{
    const sDoubled p = Centre(x, y);
    const int dx = p.x - canvas.Width(), dy = p.y - canvas.Height();
    return dx * dx + dy * dy;
}

// Left of or on the directed edge a to b.
int Side(sDoubled a, sDoubled b, sDoubled p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool InTriangle(sDoubled a, sDoubled b, sDoubled c, sDoubled p)
{
    const int ab = Side(a, b, p), bc = Side(b, c, p), ca = Side(c, a, p);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

// Every opaque pixel next to a transparent one or the canvas's edge.
void Outline(cCanvas& canvas, sRgb colour)
{
    const cCanvas shape = canvas;
    auto clear = [&](int x, int y) {
        return x < 0 || y < 0 || x >= shape.Width() || y >= shape.Height() || shape.At(x, y).none;
    };
    for (int y = 0; y < shape.Height(); ++y)
        for (int x = 0; x < shape.Width(); ++x)
            if (!shape.At(x, y).none && (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
                canvas.Set(x, y, colour);
}

// A rounded tile with a light rim; fill gives the colour of each inner pixel.
template <class tFill>
void Tile(cCanvas& canvas, int radius, sRgb rim, tFill fill)
{
    const int w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!InRoundRect(x, y, 0, 0, w, h, radius))
                continue;
            const bool inner = InRoundRect(x, y, 1, 1, w - 2, h - 2, std::max(radius - 1, 0));
            canvas.Set(x, y, inner ? fill(x, y) : rim);
        }
}

// A tile of two tones in one of four patterns: stripes, checks, rings, a cross.
void Pattern(cCanvas& canvas, int row)
{
    const int w = canvas.Width(), h = canvas.Height();
    const sRgb base = Pick(kTiles, row);
    const sRgb second = Scale(base, 170);
    const int step = std::max(2, std::min(w, h) / 6);
    Tile(canvas, std::min(w, h) / 5, Scale(base, 255, 60), [&](int x, int y) {
        bool first = false;
        switch (row % 4) {
        case 0:
            first = (x + y) / step % 2 == 0;
            break;
        case 1:
            first = (x / step + y / step) % 2 == 0;
            break;
        case 2:
            first = std::min({x, y, w - 1 - x, h - 1 - y}) / step % 2 == 0;
            break;
        default:
            first = !(std::abs(2 * x + 1 - w) < w / 3 || std::abs(2 * y + 1 - h) < h / 3);
            break;
        }
        return first ? base : second;
    });
}

// A tile falling from bright at the top to darker at the bottom in 16
// steps, with a sheen of 8 steps from left to right: many colours.
void Shaded(cCanvas& canvas, int row)
{
    const int w = canvas.Width(), h = canvas.Height();
    const sRgb base = Pick(kTiles, row);
    Tile(canvas, std::min(w, h) / 6, Scale(base, 255, 70),
         [&](int x, int y) { return Scale(base, 150 + 7 * (15 - y * 16 / h), 3 * (x * 8 / w)); });
}

// A list bar: falling in every row, with a sheen of 4 steps; a darker edge.
void Bar(cCanvas& canvas, sRgb base)
{
    const int w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            canvas.Set(x, y, edge ? Scale(base, 110) : Scale(base, 255 - 4 * (y * 32 / h), 4 * (x * 4 / w)));
        }
}

// An arrow: a triangle pointing down over a stem, flipped to point up.
void Arrow(cCanvas& canvas, bool down)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int shoulder = h * 2 / 5;
    const sDoubled a{4, 2 * shoulder}, b{2 * w - 4, 2 * shoulder}, tip{w, 2 * h - 2};
    const int stem = std::max(2, w / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int drawnY = down ? y : h - 1 - y;
            const bool inStem = std::abs(2 * x + 1 - w) <= 2 * stem && drawnY >= 1 && drawnY <= shoulder;
            if (inStem || InTriangle(a, b, tip, Centre(x, drawnY)))
                canvas.Set(x, y, kMark);
        }
    Outline(canvas, kMarkEdge);
}

// The current page a full disc, another page a ring.
void PageMark(cCanvas& canvas, bool current)
{
    const int diameter = std::min(canvas.Width(), canvas.Height());
    const int outer = diameter * diameter, inner = (diameter - 3) * (diameter - 3);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const int d = DistanceSquared(canvas, x, y);
            if (d <= outer && (current || d > inner))
                canvas.Set(x, y, current ? kMark : kBarGrey);
        }
    if (current)
        Outline(canvas, kMarkEdge);
}

// Three red rings, a white cross through them and a red centre.
void Target(cCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int radius = std::min(w, h) / 2 - 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = DistanceSquared(canvas, x, y);
            bool ring = false;
            for (int r = radius; r > 4; r -= radius / 3)
                ring = ring || (d <= 4 * r * r && d > 4 * (r - 2) * (r - 2));
            const bool cross = d <= 4 * radius * radius && (std::abs(2 * x + 1 - w) <= 2 || std::abs(2 * y + 1 - h) <= 2);
            if (d <= 4 * 3 * 3 || ring)
                canvas.Set(x, y, kTargetRed);
            else if (cross)
                canvas.Set(x, y, kWhite);
        }
}

// Three stripes, across or upright by the row, in a dark frame.
void Flag(cCanvas& canvas, int row)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int k = row * 3;
    const sRgb stripes[] = {Pick(kStripes, k), Pick(kStripes, k + 2), Pick(kStripes, k + 4)};
    const bool upright = row % 2 == 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int band = upright ? x * 3 / w : y * 3 / h;
            canvas.Set(x, y, stripes[band]);
        }
    for (int x = 0; x < w; ++x) {
        canvas.Set(x, 0, kFlagEdge);
        canvas.Set(x, h - 1, kFlagEdge);
    }
    for (int y = 0; y < h; ++y) {
        canvas.Set(0, y, kFlagEdge);
        canvas.Set(w - 1, y, kFlagEdge);
    }
}

} // namespace

void DrawPicture(ePicture picture, int row, bool darkTransparent, cCanvas& canvas)
{
    if (darkTransparent)
        canvas.Fill(kBlack);
    switch (picture) {
    case PICTURE_PATTERN:
        Pattern(canvas, row);
        break;
    case PICTURE_SHADED:
        Shaded(canvas, row);
        break;
    case PICTURE_BAR_GREEN:
        Bar(canvas, kBarGreen);
        break;
    case PICTURE_BAR_GREY:
        Bar(canvas, kBarGrey);
        break;
    case PICTURE_BLACK_PIXEL:
        canvas.Fill(kBlack);
        break;
    case PICTURE_WHITE_PIXEL:
        canvas.Fill(kWhite);
        break;
    case PICTURE_NO_ICON:
        break;
    case PICTURE_ARROW_DOWN:
    case PICTURE_ARROW_UP:
        Arrow(canvas, picture == PICTURE_ARROW_DOWN);
        break;
    case PICTURE_PAGE_CURRENT:
    case PICTURE_PAGE_OTHER:
        PageMark(canvas, picture == PICTURE_PAGE_CURRENT);
        break;
    case PICTURE_TARGET:
        Target(canvas);
        break;
    case PICTURE_FLAG:
        Flag(canvas, row);
        break;
    }
}
