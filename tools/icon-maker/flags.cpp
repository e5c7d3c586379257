/*
 * Paints each language flag as a function from a point to a colour, and turns that into pixels by
 * sampling. DrawFlag picks the painter from kFlags by the eFlag value, calls it at a grid of
 * points inside each pixel, and mixes the two most frequent colours. The painters keep no pixel
 * state and test their shapes from front to back, the first hit giving the colour, so the order of
 * their tests matters. Lengths are in flag heights, which keeps discs round at any aspect.
 */
#include "tools/icon-maker/flags.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "tools/icon-maker/mask.h"
#include "tools/icon-maker/paint.h"
#include "tools/icon-maker/shapes.h"

namespace {

constexpr sRgb kWhite = {0xFF, 0xFF, 0xFF};
constexpr sRgb kBlack = {0x00, 0x00, 0x00};
constexpr sRgb kFrame = {0x40, 0x40, 0x40};

// A point of a flag in units of its height: x from 0 to aspect, y from 0
// (top) to 1.
struct sFlagPoint {
    double x, y, aspect;

    sPoint P() const { return {x, y}; }
    // For bands that are shares of the width; shapes use P() instead, where x and y have the same
    // scale.
    double U() const { return x / aspect; }  // 0 to 1 across
};

// A point exactly on a border belongs to the later band.
sRgb Thirds(double t, sRgb a, sRgb b, sRgb c) { return t < 1.0 / 3 ? a : t < 2.0 / 3 ? b : c; }

sRgb UnitedStates(const sFlagPoint& p)
{
    // Seven stripes and a canton of four by three stars.
    constexpr sRgb red = {0xB2, 0x22, 0x34}, blue = {0x3C, 0x3B, 0x6E};
    // Samples have y below 1, so the stripe is 0 to 6; the canton covers the upper four.
    const int stripe = static_cast<int>(p.y * 7);
    if (p.U() < 0.42 && stripe < 4) {
        // The canton is divided into equal cells with a star disc in the middle of each. At aspect
        // 1.5 a cell is 0.1575 wide and 0.1905 high.
        const double cellX = 0.42 * p.aspect / 4, cellY = 4.0 / 7 / 3;
        const int column = static_cast<int>(p.x / cellX), row = static_cast<int>(p.y / cellY);
        const bool star = InDisc({(column + 0.5) * cellX, (row + 0.5) * cellY}, 0.045, p.P());
        return star ? kWhite : blue;
    }
    return stripe % 2 == 0 ? red : kWhite;
}

sRgb UnitedKingdom(const sFlagPoint& p)
{
    constexpr sRgb blue = {0x01, 0x21, 0x69}, red = {0xC8, 0x10, 0x2E};
    const sPoint centre = {p.aspect / 2, 0.5};
    // Distances from the centre lines, so one test covers both arms of the cross. The red cross
    // comes first, then its wider white border, then the diagonals in the same way; testing white
    // earlier would hide the red.
    const double dx = std::abs(p.x - centre.x), dy = std::abs(p.y - centre.y);
    if (dx < 0.1 || dy < 0.1)
        return red;
    if (dx < 1.0 / 6 || dy < 1.0 / 6)
        return kWhite;
    const sPoint topLeft = {0, 0}, bottomRight = {p.aspect, 1}, bottomLeft = {0, 1}, topRight = {p.aspect, 0};
    if (NearSegment(topLeft, bottomRight, 0.04, p.P()) || NearSegment(bottomLeft, topRight, 0.04, p.P()))
        return red;
    if (NearSegment(topLeft, bottomRight, 0.11, p.P()) || NearSegment(bottomLeft, topRight, 0.11, p.P()))
        return kWhite;
    return blue;
}

sRgb Canada(const sFlagPoint& p)
{
    constexpr sRgb red = {0xD5, 0x2B, 0x1E};
    if (p.U() < 0.25 || p.U() >= 0.75)
        return red;
    // The maple leaf, its right half from the top point down to the stem;
    // the left half mirrors it.
    static const sPoint kHalf[] = {
        {0.0, -0.5},   {0.09, -0.32}, {0.17, -0.36}, {0.12, -0.08}, {0.30, -0.24}, {0.32, -0.14},
        {0.46, -0.18}, {0.40, 0.02},  {0.46, 0.06},  {0.24, 0.22},  {0.28, 0.30},  {0.04, 0.26},
        {0.04, 0.46},
    };
    static const std::vector<sPoint> leaf = [] {
        std::vector<sPoint> corners(std::begin(kHalf), std::end(kHalf));
        // Walks back from the last point to index 1, so the outline continues around the left
        // side. The top point lies on the axis and is not doubled: 13 points become 25 corners.
        for (size_t i = std::size(kHalf); i-- > 1;)
            corners.push_back({-kHalf[i].x, kHalf[i].y});
        return corners;
    }();
    const double size = 0.84;
    // Moves the point into the leaf's own coordinates, centred on the flag. With size 0.84 the
    // leaf runs from y = 0.08 at its tip to about 0.886 at the stem.
    const sPoint local = {(p.x - p.aspect / 2) / size, (p.y - 0.5) / size};
    return InPolygon(leaf, local) ? red : kWhite;
}

sRgb France(const sFlagPoint& p) { return Thirds(p.U(), {0x00, 0x55, 0xA4}, kWhite, {0xEF, 0x41, 0x35}); }

sRgb Germany(const sFlagPoint& p) { return Thirds(p.y, kBlack, {0xDD, 0x00, 0x00}, {0xFF, 0xCE, 0x00}); }

sRgb Italy(const sFlagPoint& p) { return Thirds(p.U(), {0x00, 0x92, 0x46}, kWhite, {0xCE, 0x2B, 0x37}); }

sRgb Spain(const sFlagPoint& p)
{
    // Red, yellow twice as wide, red; the arms left out.
    return p.y < 0.25 || p.y >= 0.75 ? sRgb{0xAA, 0x15, 0x1B} : sRgb{0xF1, 0xBF, 0x00};
}

sRgb Portugal(const sFlagPoint& p)
{
    // Green and red, and on their border the yellow sphere with the shield.
    const sPoint emblem = {0.4 * p.aspect, 0.5};
    const double dx = std::abs(p.x - emblem.x), dy = p.y - emblem.y;
    // The shield lies inside the sphere and must be tested before it: a white field within a red
    // rim.
    if (dx < 0.075 && dy > -0.1 && dy < 0.1)
        return dx < 0.04 && dy > -0.06 && dy < 0.06 ? kWhite : sRgb{0xFF, 0x00, 0x00};
    if (InDisc(emblem, 0.22, p.P()))
        return {0xFF, 0xCC, 0x00};
    return p.U() < 0.4 ? sRgb{0x00, 0x66, 0x00} : sRgb{0xFF, 0x00, 0x00};
}

sRgb Brazil(const sFlagPoint& p)
{
    // Green, the yellow rhombus, the blue globe with its white band.
    const sPoint centre = {p.aspect / 2, 0.5};
    const double dx = std::abs(p.x - centre.x), dy = std::abs(p.y - centre.y);
    if (InDisc(centre, 0.25, p.P())) {
        const bool band = NearSegment({centre.x - 0.25, centre.y + 0.01}, {centre.x + 0.25, centre.y - 0.07}, 0.035, p.P());
        return band ? kWhite : sRgb{0x00, 0x27, 0x76};
    }
    // A rhombus is where the two distances, each as a share of its half diagonal, add up to at
    // most 1. Its corners end 0.12 short of the flag's edges.
    if (dx / (p.aspect / 2 - 0.12) + dy / 0.38 <= 1)
        return {0xFF, 0xDF, 0x00};
    return {0x00, 0x9C, 0x3B};
}

sRgb Switzerland(const sFlagPoint& p)
{
    const double dx = std::abs(p.x - p.aspect / 2), dy = std::abs(p.y - 0.5);
    const bool cross = (dx < 0.1 && dy < 0.31) || (dy < 0.1 && dx < 0.31);
    return cross ? kWhite : sRgb{0xDA, 0x29, 0x1C};
}

sRgb Russia(const sFlagPoint& p) { return Thirds(p.y, kWhite, {0x00, 0x39, 0xA6}, {0xD5, 0x2B, 0x1E}); }

sRgb Poland(const sFlagPoint& p) { return p.y < 0.5 ? kWhite : sRgb{0xDC, 0x14, 0x3C}; }

sRgb Mexico(const sFlagPoint& p)
{
    // The tricolour with the eagle as a brown disc on a green base.
    const sPoint centre = {p.aspect / 2, 0.5};
    // The disc spans y from 0.35 to 0.65; its part below 0.57 is the green base.
    if (InDisc(centre, 0.15, p.P()))
        return p.y > 0.57 ? sRgb{0x3C, 0x7A, 0x2C} : sRgb{0x8C, 0x5A, 0x2B};
    return Thirds(p.U(), {0x00, 0x68, 0x47}, kWhite, {0xCE, 0x11, 0x26});
}

sRgb Korea(const sFlagPoint& p)
{
    constexpr sRgb red = {0xCD, 0x2E, 0x3A}, blue = {0x00, 0x47, 0xA0};
    // Along and across the diagonal from the top left, the unit vector of a
    // 3 : 2 flag's diagonal being (0.83205, 0.55470).
    const double cx = p.x - p.aspect / 2, cy = p.y - 0.5;
    // Turns the point about the centre: along grows towards the bottom right, across towards the
    // bottom left.
    const double along = cx * 0.83205 + cy * 0.55470, across = -cx * 0.55470 + cy * 0.83205;
    const double r = 0.25;
    if (along * along + across * across <= r * r) {
        // Red above the S of two half discs, blue below.
        if (InDisc({-r / 2, 0}, r / 2, {along, across}))
            return red;
        if (InDisc({r / 2, 0}, r / 2, {along, across}))
            return blue;
        // Outside both half discs the diagonal itself divides the circle; negative across is the
        // upper right side.
        return across < 0 ? red : blue;
    }
    // The four trigrams: three bars across each half diagonal, beyond the
    // circle, on either diagonal.
    for (const double sign : {-1.0, 1.0}) {
        const double ax = sign * 0.83205, ay = 0.55470;  // the other diagonal mirrors y
        for (const double half : {-1.0, 1.0}) {
            const double dx = half * ax, dy = half * ay;
            // u is the distance from the centre out along this half diagonal, v the offset to its
            // side. The bars are centred at u = 0.40, 0.465 and 0.53, each 0.044 thick and 0.24
            // long.
            const double u = cx * dx + cy * dy, v = -cx * dy + cy * dx;
            for (int bar = 0; bar < 3; ++bar)
                if (std::abs(u - (0.40 + bar * 0.065)) < 0.022 && std::abs(v) < 0.12)
                    return kBlack;
        }
    }
    return kWhite;
}

sRgb China(const sFlagPoint& p)
{
    constexpr sRgb yellow = {0xFF, 0xDE, 0x00};
    if (InPolygon(Star({0.25, 0.25}, 0.15), p.P()))
        return yellow;
    for (const sPoint small : {sPoint{0.5, 0.1}, sPoint{0.6, 0.2}, sPoint{0.6, 0.35}, sPoint{0.5, 0.45}})
        if (InPolygon(Star(small, 0.055), p.P()))
            return yellow;
    return {0xDE, 0x29, 0x10};
}

sRgb Japan(const sFlagPoint& p) { return InDisc({p.aspect / 2, 0.5}, 0.3, p.P()) ? sRgb{0xBC, 0x00, 0x2D} : kWhite; }

sRgb NoLanguage(const sFlagPoint& p) { return Thirds(p.y, {0xB0, 0xB0, 0xB0}, {0xD8, 0xD8, 0xD8}, {0xB0, 0xB0, 0xB0}); }

using tFlagColour = sRgb (*)(const sFlagPoint&);

// By eFlag.
const tFlagColour kFlags[] = {
    UnitedStates, UnitedKingdom, Canada, France, Germany, Italy, Spain, Portugal,
    Brazil, Switzerland, Russia, Poland, Mexico, Korea, China, Japan, NoLanguage,
};
// This compares the counts only; a new painter must also stand at its enumerator's position.
static_assert(std::size(kFlags) == FLAG_NO_LANGUAGE + 1, "one painter per flag");

} // namespace

void DrawFlag(eFlag flag, cCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const double aspect = static_cast<double>(w) / h;
    // The samples' colours with their counts, the most frequent first; kept
    // from pixel to pixel.
    std::vector<std::pair<uint32_t, int>> counts;
    // Runs parallel to counts: the same index means the same colour in both.
    std::vector<sRgb> colours;
    std::vector<size_t> order;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            counts.clear();
            colours.clear();
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of the sub-cells, so none falls on the flag's
                    // outer edge. Both coordinates are divided by h, as the painters expect; x
                    // therefore stays below aspect and y below 1.
                    const sFlagPoint p = {(x + (sx + 0.5) / kSamples) / h, (y + (sy + 0.5) / kSamples) / h, aspect};
                    const sRgb colour = kFlags[flag](p);
                    auto found = std::find_if(counts.begin(), counts.end(),
                                              [&](const auto& entry) { return entry.first == colour.Key(); });
                    if (found == counts.end()) {
                        counts.push_back({colour.Key(), 1});
                        colours.push_back(colour);
                    } else {
                        ++found->second;
                    }
                }
            order.resize(counts.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            // Sorts indices and leaves the two lists in step. Being stable, it puts the colour met
            // first ahead on a tie, so the result does not depend on the sort's inner workings.
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return counts[a].second > counts[b].second; });
            sRgb colour = colours[order[0]];
            if (order.size() > 1) {
                // Colours from the third on are left out of the total. With counts 40, 20 and 4
                // the second weighs 20 * 255 / 60 = 85; it is at most 127, as second never exceeds
                // first.
                const int first = counts[order[0]].second, second = counts[order[1]].second;
                colour = Mix(colour, colours[order[1]], Quantise(second * 255 / (first + second), 8));
            }
            // The frame replaces the border pixels and does not shrink the flag, which is sampled
            // over the whole canvas.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            canvas.Set(x, y, edge ? kFrame : colour);
        }
}
