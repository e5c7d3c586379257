#include "tools/icon-maker/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/icon-maker/flags.h"
#include "tools/icon-maker/mask.h"
#include "tools/icon-maker/paint.h"
#include "tools/icon-maker/shapes.h"

namespace {

enum eStyle {
    STYLE_BAR,
    STYLE_PIXEL,
    STYLE_NONE,
    STYLE_TARGET,
    STYLE_TILE,
    STYLE_MENU_TILE,
    STYLE_SYMBOL,
    STYLE_FLAG,
    STYLE_BANNER,
};

struct sPicture {
    eStyle style;
    uint32_t symbol;
    uint32_t colour;
    const char* label;
};

const sPicture kPictures[] = {
#define KTR_PICTURE(name, style, symbol, colour, label) {style, symbol, colour, label},
#include "tools/icon-maker/pictures.def"
#undef KTR_PICTURE
};

constexpr uint32_t kFirstFontSymbol = 0xE000;
constexpr uint32_t kBullseye = 0xF140;  // the calibration targets' symbol
constexpr sRgb kBlack = {0x00, 0x00, 0x00};
constexpr sRgb kWhite = {0xFF, 0xFF, 0xFF};
// The symbol on a tile, and the marks of the calibration targets.
constexpr sRgb kOnTile = {0xF8, 0xF8, 0xF8};
constexpr sRgb kMark = {0xFC, 0xD8, 0x30};
constexpr const char* kProgramName = "KTR4700";

sRgb Rgb(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// The steps of anti-aliasing and of a tile's shading: few where one
// character a pixel must name every colour.
int Levels(int charsPerPixel) { return charsPerPixel == 1 ? 6 : 16; }
int ShadeSteps(int charsPerPixel) { return charsPerPixel == 1 ? 5 : 12; }

uint8_t Channel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The colour at per255 / 255 of its brightness, plus a lift on every channel.
sRgb Shade(sRgb colour, int per255, int lift)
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

// Squared doubled distance of a pixel from the canvas's centre.
int DistanceSquared(const cCanvas& canvas, int x, int y)
{
    const sDoubled p = Centre(x, y);
    const int dx = p.x - canvas.Width(), dy = p.y - canvas.Height();
    return dx * dx + dy * dy;
}

// --- Pictures of fixed look ----------------------------------------------------

// A list bar: falling in every row, with a sheen of 4 steps; a darker edge.
void Bar(cCanvas& canvas, sRgb base)
{
    const int w = canvas.Width(), h = canvas.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            canvas.Set(x, y, edge ? Shade(base, 110, 0) : Shade(base, 255 - 4 * (y * 32 / h), 4 * (x * 4 / w)));
        }
}

// Three red rings, a white cross through them and a red centre.
void Target(cCanvas& canvas, sRgb red)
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
                canvas.Set(x, y, red);
            else if (cross)
                canvas.Set(x, y, kWhite);
        }
}

// --- Symbols -------------------------------------------------------------------

// A box within the canvas.
struct sBox {
    int left, top, width, height;
};

sBox Centred(const cCanvas& canvas, int width, int height)
{
    return {(canvas.Width() - width) / 2, (canvas.Height() - height) / 2, width, height};
}

// Ink of a symbol: fill over the picture, shading to rim at an edge over
// clear pixels.
struct sInk {
    sRgb fill;
    sRgb rim;
    int levels;
};

// The edge of a symbol standing alone; bright enough to stay opaque on a
// dark-transparent picture.
sRgb RimOf(sRgb fill) { return Scale(fill, 110); }

cMask TriangleMask(int width, int height, bool down)
{
    return SampledMask(width, height, [&](double x, double y) {
        const double fromApex = down ? height - y : y;
        const double half = width / 2.0 * fromApex / height;
        return std::abs(x - width / 2.0) <= half;
    });
}

cMask BackspaceMask(int width, int height)
{
    // A key pointing left, with a cross cut out of its body.
    const double h = std::min<double>(height, width * 0.72), top = (height - h) / 2;
    const std::vector<sPoint> key = {
        {0.5, top + h / 2}, {width * 0.34, top + 0.5}, {width - 0.5, top + 0.5}, {width - 0.5, top + h - 0.5},
        {width * 0.34, top + h - 0.5},
    };
    const sPoint centre = {width * 0.64, top + h / 2};
    const double arm = h * 0.2, thickness = h * 0.075;
    return SampledMask(width, height, [&](double x, double y) {
        const sPoint p = {x, y};
        const bool cross = NearSegment({centre.x - arm, centre.y - arm}, {centre.x + arm, centre.y + arm}, thickness, p) ||
                           NearSegment({centre.x - arm, centre.y + arm}, {centre.x + arm, centre.y - arm}, thickness, p);
        return InPolygon(key, p) && !cross;
    });
}

// Two columns of three squares, on whole pixels.
cMask GridMask(int width, int height)
{
    const int gap = 2;
    const int side = std::min((width - gap) / 2, (height - 2 * gap) / 3);
    const int left = (width - 2 * side - gap) / 2, top = (height - 3 * side - 2 * gap) / 2;
    cMask mask(width, height);
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    mask.Set(left + column * (side + gap) + x, top + row * (side + gap) + y, 255);
    return mask;
}

// Coverage masks combined: the larger cover of the two.
void Merge(cMask& into, const cMask& from, int left, int top)
{
    for (int y = 0; y < from.Height(); ++y)
        for (int x = 0; x < from.Width(); ++x) {
            const int tx = left + x, ty = top + y;
            if (tx >= 0 && ty >= 0 && tx < into.Width() && ty < into.Height())
                into.Set(tx, ty, std::max(into.At(tx, ty), from.At(x, y)));
        }
}

// A zero between two arrows pointing at it.
bool ZeroMask(const sPictureFaces& faces, int width, int height, cMask& mask)
{
    cMask digit(1, 1);
    if (!faces.text->Text("0", height, digit))
        return false;
    mask = cMask(width, height);
    Merge(mask, digit, (width - digit.Width()) / 2, (height - digit.Height()) / 2);
    const int arrow = std::max(3, width / 5), arrowHeight = arrow * 2 - 1;
    const int top = (height - arrowHeight) / 2;
    const auto arrowMask = [&](bool pointsRight) {
        return SampledMask(arrow, arrowHeight, [&](double x, double y) {
            const double fromBase = pointsRight ? x : arrow - x;
            return std::abs(y - arrowHeight / 2.0) <= arrowHeight / 2.0 * (1 - fromBase / arrow);
        });
    };
    Merge(mask, arrowMask(true), 0, top);
    Merge(mask, arrowMask(false), width - arrow, top);
    return true;
}

bool FontSymbol(const sPictureFaces& faces, uint32_t code, int width, int height, cMask& mask, std::string& error)
{
    if (faces.symbols->Symbol(code, width, height, mask))
        return true;
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    error = std::string("the icon font has no symbol ") + hex;
    return false;
}

// Paints the symbol into the box; the calibration targets also get their
// marks.
bool PaintSymbol(cCanvas& canvas, uint32_t symbol, const sBox& box, const sInk& ink, const sPictureFaces& faces,
                 std::string& error)
{
    cMask mask(box.width, box.height);
    switch (symbol) {
    case SHAPE_TRIANGLE_DOWN:
    case SHAPE_TRIANGLE_UP:
        mask = TriangleMask(box.width, box.height, symbol == SHAPE_TRIANGLE_DOWN);
        break;
    case SHAPE_DOT: {
        const double radius = std::min(box.width, box.height) / 2.0;
        mask = SampledMask(box.width, box.height,
                           [&](double x, double y) { return InDisc({box.width / 2.0, box.height / 2.0}, radius, {x, y}); });
        break;
    }
    case SHAPE_GRID_2_BY_3:
        mask = GridMask(box.width, box.height);
        break;
    case SHAPE_BACKSPACE:
        mask = BackspaceMask(box.width, box.height);
        break;
    case SHAPE_ZERO:
        if (!ZeroMask(faces, box.width, box.height, mask)) {
            error = "the text face cannot draw a zero";
            return false;
        }
        break;
    case SHAPE_TARGET_ONE_MARK:
    case SHAPE_TARGET_TWO_MARKS:
        if (!FontSymbol(faces, kBullseye, box.width, box.height, mask, error))
            return false;
        break;
    default:
        if (symbol < kFirstFontSymbol || !FontSymbol(faces, symbol, box.width, box.height, mask, error)) {
            if (error.empty())
                error = "no symbol " + std::to_string(symbol);
            return false;
        }
        break;
    }
    PaintMask(canvas, mask, box.left, box.top, ink.levels, ink.rim, ink.fill);
    if (symbol == SHAPE_TARGET_ONE_MARK || symbol == SHAPE_TARGET_TWO_MARKS) {
        // Marks where a point was taken: on the ring's upper right, and for
        // two points also its lower left, each with a dark edge.
        const double radius = box.width * 0.13;
        std::vector<sPoint> marks = {{box.width * 0.78, box.height * 0.22}};
        if (symbol == SHAPE_TARGET_TWO_MARKS)
            marks.push_back({box.width * 0.22, box.height * 0.78});
        for (const sPoint& mark : marks) {
            const auto disc = [&](double r) {
                return SampledMask(box.width, box.height, [&, r](double x, double y) { return InDisc(mark, r, {x, y}); });
            };
            PaintMask(canvas, disc(radius * 1.5), box.left, box.top, ink.levels, ink.rim, ink.rim);
            PaintMask(canvas, disc(radius), box.left, box.top, ink.levels, ink.rim, kMark);
        }
    }
    return true;
}

// A rounded tile of the colour in the box, shaded from light at the top to
// dark at the bottom in steps, with a darker edge.
void ColourTile(cCanvas& canvas, const sBox& box, sRgb colour, int charsPerPixel)
{
    const int w = box.width, h = box.height;
    const double radius = std::min(w, h) / 5.0;
    const cMask tile = SampledMask(w, h, [&](double x, double y) { return InRoundRect(0, 0, w, h, radius, {x, y}); });
    const sRgb light = Mix(colour, kWhite, 70), dark = Scale(colour, 190);
    const int steps = ShadeSteps(charsPerPixel);
    PaintMask(canvas, tile, box.left, box.top, Levels(charsPerPixel), Scale(colour, 140),
              [&](int, int y) { return Mix(light, dark, (y - box.top) * steps / h * 255 / (steps - 1)); });
}

void ColourTile(cCanvas& canvas, sRgb colour, int charsPerPixel)
{
    ColourTile(canvas, {0, 0, canvas.Width(), canvas.Height()}, colour, charsPerPixel);
}

// The ink of a symbol on a tile of the colour.
sInk OnTile(sRgb colour, int charsPerPixel) { return {kOnTile, Scale(colour, 120), Levels(charsPerPixel)}; }

bool Tile(cCanvas& canvas, const sPicture& picture, int charsPerPixel, const sPictureFaces& faces, std::string& error)
{
    const sRgb colour = Rgb(picture.colour);
    ColourTile(canvas, colour, charsPerPixel);
    const int h = canvas.Height() * 64 / 100;
    const int w = std::min(canvas.Width() * 80 / 100, h * 3 / 2);
    return PaintSymbol(canvas, picture.symbol, Centred(canvas, w, h), OnTile(colour, charsPerPixel), faces, error);
}

// The main menu's items read as one set: the tile of a 58 x 58 picture,
// which most of them are, with its symbol at one size. A larger picture
// holds that tile in its middle, clear around it; a smaller one the largest
// tile it holds with no side more than a third longer than the other, the
// symbol at the set's size where the tile leaves it a margin, else smaller.
constexpr int kMenuTileSide = 58;
constexpr int kMenuSymbolHeight = kMenuTileSide * 64 / 100;
constexpr int kMenuSymbolWidth = kMenuTileSide * 80 / 100;

bool MenuTile(cCanvas& canvas, const sPicture& picture, int charsPerPixel, const sPictureFaces& faces,
              std::string& error)
{
    const sRgb colour = Rgb(picture.colour);
    const int side = std::min({canvas.Width(), canvas.Height(), kMenuTileSide});
    const int tw = std::min({canvas.Width(), kMenuTileSide, side * 4 / 3});
    const int th = std::min({canvas.Height(), kMenuTileSide, side * 4 / 3});
    const sBox tile = Centred(canvas, tw, th);
    ColourTile(canvas, tile, colour, charsPerPixel);
    const int room = side * 80 / 100;
    const int h = std::min(kMenuSymbolHeight, room);
    const int w = std::min({kMenuSymbolWidth, room, h * 3 / 2});
    const sBox symbol = {tile.left + (tw - w) / 2, tile.top + (th - h) / 2, w, h};
    return PaintSymbol(canvas, picture.symbol, symbol, OnTile(colour, charsPerPixel), faces, error);
}

bool Symbol(cCanvas& canvas, const sPicture& picture, int charsPerPixel, const sPictureFaces& faces, std::string& error)
{
    const sRgb fill = Rgb(picture.colour);
    // A pixel of margin, so that the edge is the symbol's own.
    const sBox box = Centred(canvas, canvas.Width() - 2, canvas.Height() - 2);
    return PaintSymbol(canvas, picture.symbol, box, {fill, RimOf(fill), Levels(charsPerPixel)}, faces, error);
}

// The information screen's picture: the symbol and the program's name on a
// tile, the name as large as fits beside the symbol.
bool Banner(cCanvas& canvas, const sPicture& picture, int charsPerPixel, const sPictureFaces& faces, std::string& error)
{
    const sRgb colour = Rgb(picture.colour);
    ColourTile(canvas, colour, charsPerPixel);
    const int side = canvas.Height() * 60 / 100, margin = (canvas.Height() - side) / 2;
    const sInk ink = OnTile(colour, charsPerPixel);
    if (!PaintSymbol(canvas, picture.symbol, {margin, margin, side, side}, ink, faces, error))
        return false;
    const int left = 2 * margin + side, room = canvas.Width() - left - margin;
    cMask name(1, 1);
    for (int pixels = canvas.Height() * 45 / 100; pixels > 0; --pixels) {
        if (!faces.text->Text(kProgramName, pixels, name)) {
            error = "the text face cannot draw the program's name";
            return false;
        }
        if (name.Width() <= room)
            break;
    }
    PaintMask(canvas, name, left + (room - name.Width()) / 2, (canvas.Height() - name.Height()) / 2, ink.levels,
              ink.rim, ink.fill);
    return true;
}

// The decoder turns a colour whose 6-bit channels are all 7 or less
// transparent on a dark-transparent picture.
bool TurnsTransparent(sRgb colour) { return std::max({colour.red, colour.green, colour.blue}) >> 2 <= 7; }

} // namespace

bool DrawPicture(const sPictureRow& row, const sPictureFaces& faces, cCanvas& canvas, std::string& error)
{
    const sPicture& picture = kPictures[row.picture];
    bool drawn = true;
    switch (picture.style) {
    case STYLE_BAR:
        Bar(canvas, Rgb(picture.colour));
        break;
    case STYLE_PIXEL:
        canvas.Fill(Rgb(picture.colour));
        break;
    case STYLE_NONE:
        break;
    case STYLE_TARGET:
        Target(canvas, Rgb(picture.colour));
        break;
    case STYLE_TILE:
        drawn = Tile(canvas, picture, row.charsPerPixel, faces, error);
        break;
    case STYLE_MENU_TILE:
        drawn = MenuTile(canvas, picture, row.charsPerPixel, faces, error);
        break;
    case STYLE_SYMBOL:
        drawn = Symbol(canvas, picture, row.charsPerPixel, faces, error);
        break;
    case STYLE_FLAG:
        DrawFlag(static_cast<eFlag>(picture.symbol), canvas);
        break;
    case STYLE_BANNER:
        drawn = Banner(canvas, picture, row.charsPerPixel, faces, error);
        break;
    }
    if (!drawn || !row.darkTransparent)
        return drawn;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const sPixel& pixel = canvas.At(x, y);
            if (pixel.none) {
                canvas.Set(x, y, kBlack);
            } else if (TurnsTransparent(pixel.colour)) {
                error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is dark enough to turn transparent";
                return false;
            }
        }
    return true;
}

const char* PictureLabel(ePicture picture) { return kPictures[picture].label; }
