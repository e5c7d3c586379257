/*
 * Maps values to pixels for three graphs and paints them as fills, lines or single pixels. Each
 * graph derives a start, a length and a pixels-per-unit scale from its window rectangle and
 * limits, and the plotting calls rely on those stored numbers, so a setter that changes a limit
 * runs the set-up again before the next point. Drawing a window covers what was plotted before;
 * plotted values show again once they are sent again.
 */
#include "gui/gui-graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gui/gdraw.h"
#include "language/language.h"
#include "modules/psensor.h"
#include "utility/log.h"

namespace {

// Scales use a difference of at least this.
constexpr double kMinimumDifference = 0.00001;
// The band's span of x is at least this.
constexpr double kMinimumSpan = 0.001;
constexpr int kBandSteps = 20;
constexpr Colour kBlack = 0xff000000;
constexpr int kLineBandThickness = 4;

// The value within [low, high]; not a number gives low.
double ClampTo(double value, double low, double high)
{
    if (!(value >= low))
        value = low;
    // Tested after the lower limit, so inverted limits give high: with low 10 and high 0 every
    // value becomes 0, whose distance from the minimum is negative and ends up as offset 0.
    if (value > high)
        value = high;
    return value;
}

// A scaled distance in whole pixels, rounded half up and kept within
// [0, limit] (inverted limits and rounding never reach past the edge).
int PixelOffset(double scaled, int limit)
{
    const double rounded = scaled + 0.5;
    if (!(rounded >= 0.0))
        return 0;
    // Compared as doubles before the cast, since converting a double too large for int is
    // undefined. With limit 100, 2.5 gives 3 and 99.7 gives 100.
    if (rounded >= static_cast<double>(limit))
        return limit;
    return static_cast<int>(rounded);
}

double ScaleOf(double length, double minimum, double maximum)
{
    return length / std::max(maximum - minimum, kMinimumDifference);
}

void Fill(int x, int y, int w, int h, Colour colour) { GFillGradient({x, y}, {w, h}, colour, 0, 0); }

} // namespace

// ---- Bar graph -------------------------------------------------------------

cGBarGraph::cGBarGraph(const WindowAttributes& attributes, const BarGraphLayout& layout, const BarRecord& bar)
    : cGWinCollection(attributes), m_layout(layout), m_bars{bar, bar}
{
    SetUpBars();
}

cGBarGraph::~cGBarGraph() = default;

cGWindow* cGBarGraph::GetWindow() { return this; }

void cGBarGraph::Reconfigure(const WindowAttributes& attributes, const BarGraphLayout& layout, const BarRecord& bar)
{
    SetAttributes(attributes);
    m_layout = layout;
    m_bars[0] = m_bars[1] = bar;
    SetUpBars();
}

bool cGBarGraph::Resize(int, int)
{
    SetUpBars();
    return true;
}

bool cGBarGraph::Draw(bool)
{
    if (m_image.GetIconId() != m_layout.icon)
        m_image.LoadXpmIcon(m_layout.icon);
    return cGWinCollection::Draw(false);
}

void cGBarGraph::SetUpBars()
{
    SetUpBar(0);
    SetUpBar(1);
}

void cGBarGraph::SetUpBar(int bar)
{
    BarRecord& b = m_bars[bar];
    const Geometry& g = GetGeometry();
    b.start = IsHorizontal() ? g.x : g.y;
    int length = IsHorizontal() ? g.width : g.height;
    // Width 104 and inset 2 leave 100 pixels; insets that use up the window leave 2, so the scale
    // stays above zero. The start leaves the inset out, and ValueToPixel and Update add it.
    length = 2 * m_layout.inset < length ? length - 2 * m_layout.inset : 2;
    if (length <= 1)
        length = 2;
    b.end = b.start + length;
    b.scale = ScaleOf(length, b.minimum, b.maximum);
    for (int i = 0; i < 4; ++i)
        m_layout.scalePixels[i] = ValueToPixel(0, m_layout.scaleValues[i]);
}

int cGBarGraph::ValueToPixel(int bar, double value) const
{
    const BarRecord& b = m_bars[bar & 1];
    const double v = ClampTo(value, b.minimum, b.maximum);
    const int d = PixelOffset((v - b.minimum) * b.scale, b.end - b.start);
    switch (m_layout.mode) {
    case 0:
        return b.start + m_layout.inset + d;
    case 1:
        // End plus inset is the inner far edge, from which the distance runs back. With start 10,
        // length 100, inset 2 and limits 0 to 50, the value 20 gives 52 in mode 0 and 72 here.
        return b.end + m_layout.inset - d;
    default:
        return 0;
    }
}

void cGBarGraph::FillAlong(int from, int to, Colour colour) const
{
    const Geometry& g = GetGeometry();
    const int inset = m_layout.inset;
    if (IsHorizontal())
        Fill(from, g.y + inset, to - from, g.height - 2 * inset, colour);
    else
        Fill(g.x + inset, from, g.width - 2 * inset, to - from, colour);
}

int cGBarGraph::Update(int bar, double value)
{
    if (!IsBar(bar)) {
        KTR_DIAG(stderr, 0, "index out of range CGBarGraph::Update\n");
        return 0;
    }
    BarRecord& b = m_bars[bar];
    // Stored in every mode, even one that draws nothing, because SetMarkerWidth repaints the bar
    // from it.
    b.value = value;
    b.position = ValueToPixel(bar, value);
    const Geometry& g = GetGeometry();
    // The bar's inner extent: from its start to the window's far edge, less the inset.
    const int near = b.start + m_layout.inset;
    const int far = b.start + (IsHorizontal() ? g.width : g.height) - m_layout.inset;
    switch (m_layout.mode) {
    case 0: {
        const int filled = std::max(b.position - near, 0);
        FillAlong(near, near + filled, b.fill);
        FillAlong(near + filled, far, m_layout.background);
        break;
    }
    case 1:
        FillAlong(near, b.position, m_layout.background);
        FillAlong(b.position, far, b.fill);
        break;
    case 3: {
        // Worked out here because ValueToPixel gives 0 in this mode.
        const int centre = near + PixelOffset((ClampTo(value, b.minimum, b.maximum) - b.minimum) * b.scale,
                                              b.end - b.start);
        const int width = std::max(b.markerWidth, 1);
        const int from = std::max(centre - width / 2, near);
        // The marker is cut at the inner edges but stays at least one pixel wide. With near 12,
        // far 112 and width 5, a centre of 12 covers 12 to 16 and a centre of 112 covers 110 and
        // 111.
        const int to = std::max(std::min(from + width, far), from + 1);
        FillAlong(near, far, m_layout.background);
        FillAlong(from, to, b.fill);
        break;
    }
    default:
        break;
    }
    return 1;
}

bool cGBarGraph::SetScaleValue(int which, double value)
{
    if (which < 0 || which > 3)
        return false;
    m_layout.scaleValues[which] = value;
    m_layout.scalePixels[which] = ValueToPixel(0, value);
    return true;
}

bool cGBarGraph::SetBarColour(int bar, Colour colour)
{
    if (!IsBar(bar))
        return false;
    m_bars[bar].fill = colour;
    return true;
}

bool cGBarGraph::SetBarMinimum(int bar, double minimum)
{
    if (!IsBar(bar))
        return false;
    m_bars[bar].minimum = minimum;
    // The new scale is in force from here, but the bar's stored position and its drawing change at
    // the next Update.
    SetUpBar(bar);
    return true;
}

bool cGBarGraph::SetBarMaximum(int bar, double maximum)
{
    if (!IsBar(bar))
        return false;
    m_bars[bar].maximum = maximum;
    SetUpBar(bar);
    return true;
}

bool cGBarGraph::SetMarkerWidth(int bar, int width)
{
    if (!IsBar(bar))
        return false;
    m_bars[bar].markerWidth = width;
    Update(bar, m_bars[bar].value);
    return true;
}

bool cGBarGraph::SetLayoutColour(int which, Colour colour)
{
    if (which < 0 || which > 3)
        return false;
    m_layout.colours[which] = colour;
    return true;
}

bool cGBarGraph::SetLayoutInt(int which, int value)
{
    if (which < 0 || which > 2)
        return false;
    m_layout.stored[which] = value;
    return true;
}

// ---- X-y graph -------------------------------------------------------------

WindowAttributes cGXYGraph::LabelAttributes(bool upper)
{
    // (2 %, 17 %) and (2 %, 92 %) of the screen, 20 % by 6.2 %; no fill, no
    // outline. The style catalogue's ColoursClear and FrameStyleNone (the
    // toolkit lies below the catalogue; a test holds the two equal).
    const Geometry geometry = {16, upper ? 82 : 442, 160, 30};
    const ColourSet clear = {0x00000000, 0xff383838, 0x00000000, 0xff383838, 0xff3b3a3a, 0, 0};
    const FrameStyle none = {0, 0xff3f3f3f, 0xff3f3f3f, 0.25f, 50.0f, 50.0f};
    return {geometry, clear, none};
}

TextStyle cGXYGraph::LabelTextStyle()
{
    // The catalogue's TextStyleFont2Left.
    TextStyle style;
    style.xOffset = 8;
    style.font = 2;
    style.alignment = TEXT_ALIGN_VERTICAL;
    style.background = 0xff000000;
    style.text = 0xff3f3f3f;
    return style;
}

cGXYGraph::cGXYGraph(const WindowAttributes& attributes, const XYGraphStyle& style)
    : cGWinCollection(attributes), m_style(style)
{
    Rescale();
}

cGXYGraph::~cGXYGraph() = default;

cGWindow* cGXYGraph::GetWindow() { return this; }

bool cGXYGraph::Resize(int, int)
{
    Rescale();
    return true;
}

bool cGXYGraph::Draw(bool)
{
    cGWinCollection::Draw(false);
    m_upperLabel.Draw(false);
    m_lowerLabel.Draw(false);
    if (m_style.bandOn == 1)
        DrawBand();
    return true;
}

void cGXYGraph::Rescale()
{
    const Geometry& g = GetGeometry();
    const int width = std::max(g.width - 2 * m_style.margin, 1);
    const int height = std::max(g.height - 2 * m_style.margin, 1);
    m_left = g.x;
    m_top = g.y;
    // The edges leave the margin out; PlotTo adds it last. A window at x 100, 202 wide with margin
    // 1, gives 200 pixels, so limits of -100 and 100 make one pixel per unit and x 0 lands on
    // screen pixel 201.
    m_right = m_left + width;
    m_bottom = m_top + height;
    m_xScale = ScaleOf(width, m_style.xMin, m_style.xMax);
    m_yScale = ScaleOf(height, m_style.yMin, m_style.yMax);
}

void cGXYGraph::SetXMin(double value)
{
    m_style.xMin = value;
    Rescale();
    // The label's functor reads the y minimum from the style at each call, so SetYMin does not set
    // the label up again.
    SetUpLabel(false);
}

void cGXYGraph::SetXMax(double value)
{
    m_style.xMax = value;
    Rescale();
    SetUpLabel(true);
}

void cGXYGraph::SetYMin(double value)
{
    m_style.yMin = value;
    Rescale();
}

void cGXYGraph::SetYMax(double value)
{
    m_style.yMax = value;
    Rescale();
}

void cGXYGraph::SetLineColour(Colour colour)
{
    m_style.lineColour = colour;
    // Without this the next point would be joined to the old line in the new colour.
    m_penUp = true;
}

void cGXYGraph::SetUpLabel(bool upper)
{
    cGTextWindow& label = upper ? m_upperLabel : m_lowerLabel;
    label.SetAttributes(LabelAttributes(upper));
    label.SetTextStyle(LabelTextStyle(), 0);
    AttachTextFunctor(label, this, upper ? &cGXYGraph::UpperLabelText : &cGXYGraph::LowerLabelText, 0u);
}

// Each label has a text member of its own, so the returned pointer outlives the call and neither
// text overwrites the other.
const cMString* cGXYGraph::UpperLabelText(bool, unsigned) { return &LabelText(m_style.yMax, m_upperText); }

const cMString* cGXYGraph::LowerLabelText(bool, unsigned) { return &LabelText(m_style.yMin, m_lowerText); }

const cMString& cGXYGraph::LabelText(double y, cMString& text)
{
    char buffer[20];
    // The sign is forced and three decimals are kept: 0.05 gives +0.050% and -100 gives -100.000%.
    // A text that does not fit is cut to 19 characters.
    std::snprintf(buffer, sizeof buffer, "%+6.3f%%", y);
    const std::string bytes = buffer;
    const size_t point = bytes.find('.');
    // Infinity, not a number or a value so large that the buffer ends before its point comes
    // through here and is shown as printed.
    if (point == std::string::npos) {
        text = cMString(bytes);
        return text;
    }
    text = cMString(bytes.substr(0, point));
    text += cMString(static_cast<unsigned short>(cLanguage::GetDecimalSeparator()));
    text += cMString(bytes.substr(point + 1));
    return text;
}

int cGXYGraph::PlotTo(double x, double y)
{
    m_x = ClampTo(x, m_style.xMin, m_style.xMax);
    m_y = ClampTo(y, m_style.yMin, m_style.yMax);
    m_lastX = m_left + PixelOffset((m_x - m_style.xMin) * m_xScale, m_right - m_left);
    m_lastY = m_bottom - PixelOffset((m_y - m_style.yMin) * m_yScale, m_bottom - m_top);
    const Point screen = {m_lastX + m_style.margin, m_lastY + m_style.margin};
    if (m_penUp)
        m_penUp = false;
    else
        DrawLineTo({m_previousX, m_previousY}, screen, m_style.lineColour);
    m_previousX = screen.x;
    m_previousY = screen.y;
    return 1;
}

void cGXYGraph::DrawBand()
{
    const Colour line = m_style.lineColour;
    // PlotTo draws in the style's line colour, so the band's colour stands in for it until the end
    // of this method.
    m_style.lineColour = m_style.bandColour;
    const double xMin = m_style.xMin;
    const double xMax = m_style.xMax;
    // Limits of -100 and 100 give steps of 10 and 21 points. Equal limits still give a step of
    // 0.00005, and PlotTo clamps the points back to the limit.
    const double step = std::max(xMax - xMin, kMinimumSpan) / kBandSteps;
    // The tolerance in percent of full scale.
    const double fullScale = std::max(std::fabs(xMin), std::fabs(xMax));
    // Limits of 0 and 50 give a factor of 2, so an uncertainty of 0.1 plots at 0.2 percent; the
    // floor prevents a division by zero when both limits are 0.
    const double factor = 100.0 / std::max(fullScale, kMinimumSpan);
    const BandParameters& band = m_style.band;
    double xs[kBandSteps + 1];
    double ys[kBandSteps + 1];
    double x = xMin;
    for (int k = 0; k <= kBandSteps; ++k, x += step) {
        xs[k] = x;
        ys[k] = factor * ComputeUncertainty((band.additive & 0xff) != 0, band.percentFullScale, xMin, xMax, x,
                                            band.percentReading);
    }
    for (const double sign : {1.0, -1.0}) {
        PenUp();
        for (int k = 0; k <= kBandSteps; ++k)
            PlotTo(xs[k], sign * ys[k]);
    }
    // Gives the colour back and also lifts the pen, so the caller's next point is not joined to
    // the band. The current point stays at the band's last one.
    SetLineColour(line);
}

// ---- Line graph ------------------------------------------------------------

cGLineGraph::cGLineGraph(const WindowAttributes& attributes, const LineGraphLayout& layout)
    : cGWinCollection(attributes), m_layout(layout)
{
    SetUp();
}

cGLineGraph::~cGLineGraph() = default;

cGWindow* cGLineGraph::GetWindow() { return this; }

bool cGLineGraph::Resize(int, int)
{
    SetUp();
    return true;
}

void cGLineGraph::SetUp()
{
    // Written back to the layout: 0 samples become 1, which keeps the index scale below from
    // dividing by zero, and 2000 become 1024.
    m_layout.samples = std::min(std::max(m_layout.samples, 1), kMaxSamples);
    const Geometry& g = GetGeometry();
    const int inset = m_layout.inset;
    const bool alongX = ValuesAlongX();
    m_valueStart = (alongX ? g.x : g.y) + inset;
    m_valueLength = std::max((alongX ? g.width : g.height) - 2 * inset, 1);
    m_indexStart = (alongX ? g.y : g.x) + inset;
    m_indexLength = std::max((alongX ? g.height : g.width) - 2 * inset, 1);
    m_valueScale = ScaleOf(m_valueLength, m_layout.minimum, m_layout.maximum);
    m_indexScale = static_cast<double>(m_indexLength) / m_layout.samples;
    m_lastPixel = {-1, -1};
}

bool cGLineGraph::Draw(bool)
{
    SetBackgroundColour(m_layout.background);
    cGWinCollection::Draw(false);
    // Centres the band: a start of 10 and a length of 100 put it on pixels 58 to 61.
    const int middle = m_valueStart + m_valueLength / 2 - kLineBandThickness / 2;
    if (ValuesAlongX())
        Fill(middle, m_indexStart, kLineBandThickness, m_indexLength, kBlack);
    else
        Fill(m_indexStart, middle, m_indexLength, kLineBandThickness, kBlack);
    // The window's fill covered the points.
    m_lastPixel = {-1, -1};
    return true;
}

Point cGLineGraph::PixelOf(int index, double value) const
{
    const int v = PixelOffset((value - m_layout.minimum) * m_valueScale, m_valueLength);
    const int i = PixelOffset(index * m_indexScale, m_indexLength);
    if (ValuesAlongX())
        return {m_valueStart + v, m_indexStart + i};
    return {m_indexStart + i, m_valueStart + m_valueLength - v};
}

bool cGLineGraph::PlotPoint(int index, double value)
{
    // Written so that a value that is not a number fails too. The index may equal the sample
    // count, which lands on the far end of the axis.
    if (!(value >= m_layout.minimum && value <= m_layout.maximum) || index < 0 || index > m_layout.samples)
        return false;
    // Noted before the check for a repeated pixel, so ReplotLast works from the newest accepted
    // sample.
    m_lastValue = value;
    m_lastIndex = index;
    const Point pixel = PixelOf(index, value);
    if (pixel == m_lastPixel)
        return false;
    SetPixel(pixel, m_layout.pointColour);
    m_lastPixel = pixel;
    return true;
}

void cGLineGraph::ReplotLast()
{
    // PlotPoint would otherwise take the point for a repeat and leave it in the old colour.
    m_lastPixel = {-1, -1};
    if (m_lastIndex >= 0)
        PlotPoint(m_lastIndex, m_lastValue);
}

void cGLineGraph::SetOrientation(int orientation)
{
    m_layout.orientation = orientation;
    // Only the mapping changes; points already in the back buffer stay as they were until the
    // window is drawn.
    SetUp();
}

void cGLineGraph::SetInset(int inset)
{
    m_layout.inset = inset;
    SetUp();
}

void cGLineGraph::SetSamples(int samples)
{
    m_layout.samples = samples;
    SetUp();
}

void cGLineGraph::SetLimits(double minimum, double maximum)
{
    m_layout.minimum = minimum;
    m_layout.maximum = maximum;
    SetUp();
}

void cGLineGraph::SetPointColour(Colour colour)
{
    m_layout.pointColour = colour;
    ReplotLast();
}
