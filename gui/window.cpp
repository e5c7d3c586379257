/*
 * Keeps a window's rectangle, colours and frame, and paints them. Geometry changes are stored
 * first and then cut to the screen by ClampToScreen, whose result tells whether they survived
 * unchanged. Draw checks visibility and bounds, then paints the background in the normal or
 * pressed colour and the outline over it, the frame kind choosing both shapes. Colour and frame
 * setters only store, so a change shows at the next drawing. The touch operations here all answer
 * RESPONSE_FAIL.
 */
#include "gui/window.h"

#include <algorithm>

#include "gui/gdraw.h"
#include "gui/raster.h"
#include "gui/screen-buffer.h"
#include "utility/log.h"

namespace {

// Draw's limits: the board's screen, whatever the device reported.
constexpr int kDrawWidth = 800;
constexpr int kDrawHeight = 480;
// Corner radius of the rounded kinds.
constexpr int kRoundRadius = 9;

enum eBackground { BACKGROUND_NONE, BACKGROUND_FLAT, BACKGROUND_ROUND, BACKGROUND_CIRCLE, BACKGROUND_BANDS };

// Kinds 31 to 39, 63 and numbers outside 0 to 63 match no range and get no fill.
eBackground BackgroundOf(int kind)
{
    if ((kind >= 0 && kind <= 23) || (kind >= 40 && kind <= 52) || kind == 61 || kind == 62)
        return BACKGROUND_FLAT;
    if (kind >= 24 && kind <= 27)
        return BACKGROUND_ROUND;
    if (kind >= 28 && kind <= 30)
        return BACKGROUND_CIRCLE;
    if (kind >= 53 && kind <= 60)
        return BACKGROUND_BANDS;
    return BACKGROUND_NONE;
}

// A percentage of an extent in pixels, in single precision: e × (p × 0.01) + 0.5, truncated.
int PercentOf(int extent, float percent)
{
    // Adding 0.5 before the truncation rounds to the nearest pixel: 33 percent of 90 is 29.7, then
    // 30.2, giving 30.
    return static_cast<int>(static_cast<float>(extent) * (percent * 0.01f) + 0.5f);
}

void FillFlat(int x, int y, int w, int h, Colour colour) { GFillGradient({x, y}, {w, h}, colour, 0, 0); }

// Kinds 53 to 60: a band a wide and one b high, joined in an L.
void FillBands(const Geometry& g, const FrameStyle& frame, Colour colour)
{
    // The upright band is shortened by b so that the two bands meet without overlapping. With a
    // 100 x 50 window, f2 20 and f3 40, a and b are both 20: kind 53 fills 20 x 30 at the left and
    // 100 x 20 below it.
    const int a = PercentOf(g.width, frame.f2);
    const int b = PercentOf(g.height, frame.f3);
    const int x = g.x, y = g.y, w = g.width, h = g.height;
    switch (frame.kind) {
    case 53:
    case 54:
        FillFlat(x, y, a, h - b, colour);
        FillFlat(x, y + h - b, w, b, colour);
        break;
    case 55:
    case 56:
        FillFlat(x + w - a, y, a, h - b, colour);
        FillFlat(x, y + h - b, w, b, colour);
        break;
    case 57:
    case 58:
        FillFlat(x, y, w, b, colour);
        FillFlat(x, y + b, a, h - b, colour);
        break;
    // Kinds 59 and 60 arrive here, since DrawBackground calls this for 53 to 60 only: top band and
    // right band.
    default:
        FillFlat(x, y, w, b, colour);
        FillFlat(x + w - a, y + b, a, h - b, colour);
        break;
    }
}

} // namespace

// The rectangle is taken as given, without ClampToScreen.
cGWindow::cGWindow(const WindowAttributes& attributes) : m_attributes(attributes) {}

cGWindow* cGWindow::GetWindow() { return this; }

cGWindow::~cGWindow() = default;

bool cGWindow::MoveTo(int x, int y)
{
    m_attributes.geometry.x = x;
    m_attributes.geometry.y = y;
    return ClampToScreen();
}

bool cGWindow::MoveBy(int dx, int dy)
{
    m_attributes.geometry.x += dx;
    m_attributes.geometry.y += dy;
    return ClampToScreen();
}

bool cGWindow::Resize(int width, int height)
{
    m_attributes.geometry.width = width;
    m_attributes.geometry.height = height;
    return ClampToScreen();
}

bool cGWindow::IsInside(int x, int y, int width, int height) const
{
    const Geometry& g = m_attributes.geometry;
    return g.x >= x && g.y >= y && g.x + g.width <= x + width && g.y + g.height <= y + height;
}

bool cGWindow::HitTest(int x, int y) const
{
    const Geometry& g = m_attributes.geometry;
    // Both edges count: a window at x 10 with width 20 is hit from x 10 to x 30. A hidden window
    // is never hit.
    return m_visible && g.x <= x && x <= g.x + g.width && g.y <= y && y <= g.y + g.height;
}

bool cGWindow::HasId(int id) const { return id == m_id; }

bool cGWindow::Draw(bool pressed)
{
    if (IsEmptyOrHidden())
        return false;
    const Geometry& g = m_attributes.geometry;
    // The sums are made in long long so that large values cannot overflow. An x of 700 with width
    // 100 just fits; width 101 is refused.
    if (static_cast<long long>(g.x) + g.width > kDrawWidth || static_cast<long long>(g.y) + g.height > kDrawHeight) {
        KTR_DIAG(stderr, 0, "off screen:%d:%d %d:%d this:%p\n", g.x, g.y, g.width, g.height,
                 static_cast<const void*>(this));
        return false;
    }
    // Set only after the checks, so a refused Draw leaves the earlier pressed state in place.
    m_pressed = pressed;
    DrawBackground(pressed);
    // The outline has to follow the background, whose fill would otherwise cover it.
    if (m_attributes.frame.kind == 1 || m_attributes.frame.kind == 3)
        DrawFrame();
    // Must come after DrawBackground, which sets the flag when it gets past its colour check.
    m_dirty = false;
    return true;
}

const cResponse* cGWindow::Press() { return &RESPONSE_FAIL; }
const cResponse* cGWindow::PressId(int) { return &RESPONSE_FAIL; }
const cResponse* cGWindow::PressAt(int, int) { return &RESPONSE_FAIL; }
const cResponse* cGWindow::Release() { return &RESPONSE_FAIL; }
const cResponse* cGWindow::ReleaseId(int) { return &RESPONSE_FAIL; }
const cResponse* cGWindow::ReleaseAt(int, int) { return &RESPONSE_FAIL; }

bool cGWindow::SetAttributes(const WindowAttributes& attributes)
{
    m_attributes = attributes;
    return ClampToScreen();
}

bool cGWindow::SetGeometry(int x, int y, int width, int height)
{
    m_attributes.geometry = {x, y, width, height};
    return ClampToScreen();
}

void cGWindow::SetBackgroundColour(Colour background) { m_attributes.colours.background = background; }

void cGWindow::SetPressedColours(Colour background, Colour text)
{
    m_attributes.colours.pressedBackground = background;
    m_attributes.colours.pressedText = text;
}

void cGWindow::SetColours(const ColourSet& colours) { m_attributes.colours = colours; }

void cGWindow::SetFrameStyle(const FrameStyle& frame) { m_attributes.frame = frame; }

Point cGWindow::GetSize() const { return {m_attributes.geometry.width, m_attributes.geometry.height}; }

bool cGWindow::IsEmptyOrHidden() const
{
    // Both extents must be 0 to count as empty; a window of 0 x 20 does not.
    return (m_attributes.geometry.width == 0 && m_attributes.geometry.height == 0) || !m_visible;
}

bool cGWindow::DrawBackground(bool pressed)
{
    if (IsEmptyOrHidden())
        return false;
    const ColourSet& colours = m_attributes.colours;
    const Colour fill = pressed ? colours.pressedBackground : colours.background;
    // Colour 0 counts as success with nothing painted, and m_dirty keeps its value.
    if (fill == Colour(0))
        return true;
    const Geometry& g = m_attributes.geometry;
    switch (BackgroundOf(m_attributes.frame.kind)) {
    case BACKGROUND_FLAT:
        FillFlat(g.x, g.y, g.width, g.height, fill);
        break;
    case BACKGROUND_ROUND:
        // Pressed, the gradient brightens towards the bottom instead of the top.
        FillRoundGradient({g.x, g.y}, {g.width, g.height}, fill, kRoundRadius,
                          pressed ? -colours.shade : colours.shade, colours.shadeStep);
        break;
    case BACKGROUND_CIRCLE:
        // Only the width sizes the circle; the height plays no part.
        GDrawCircle({g.x, g.y}, g.width, fill);
        break;
    case BACKGROUND_BANDS:
        FillBands(g, m_attributes.frame, fill);
        break;
    case BACKGROUND_NONE:
        break;
    }
    m_dirty = true;
    return true;
}

bool cGWindow::DrawFrame()
{
    const Geometry& g = m_attributes.geometry;
    const Colour outline = m_attributes.frame.colour2;
    // Kind 3 nests three outlines, each one pixel further in: 100 x 40, then 98 x 38, then 96 x
    // 36. Other kinds than 1 and 3 draw none and still return true.
    const int outlines = m_attributes.frame.kind == 3 ? 3 : m_attributes.frame.kind == 1 ? 1 : 0;
    for (int i = 0; i < outlines; ++i)
        GDrawRect({g.x + i, g.y + i}, {g.width - 2 * i, g.height - 2 * i}, outline);
    return true;
}

// False means the rectangle was altered, not refused: the cut values stay stored, so moving a
// window back later does not restore a lost width.
bool cGWindow::ClampToScreen()
{
    const int screenWidth = GetScreenWidth();
    const int screenHeight = GetScreenHeight();
    Geometry& g = m_attributes.geometry;
    const Geometry before = g;
    // Corner and extents are limited separately first, which keeps the sums below small;
    // std::clamp needs screen sizes that are not negative. On a screen 800 wide, x 750 with width
    // 100 keeps x and gets width 50, while x 900 becomes 800 with width 0.
    g.x = std::clamp(g.x, 0, screenWidth);
    g.y = std::clamp(g.y, 0, screenHeight);
    g.width = std::clamp(g.width, 0, screenWidth);
    g.height = std::clamp(g.height, 0, screenHeight);
    if (g.x + g.width > screenWidth)
        g.width = screenWidth - g.x;
    if (g.y + g.height > screenHeight)
        g.height = screenHeight - g.y;
    return g.x == before.x && g.y == before.y && g.width == before.width && g.height == before.height;
}
