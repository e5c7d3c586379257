// Bar, x-y and line graphs drawn into the back buffer: bar fills, plotted
// segments and clamping, the x-y graph's labels per language and its
// tolerance band, the line graph's pixels; a golden image of an x-y graph
// with its band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "gui/gui-graph.h"
#include "gui/raster.h"
#include "language/language.h"
#include "screens/install-progress.h"
#include "screens/screen-style.h"
#include "support/font-files.h"
#include "support/golden.h"
#include "support/language-hook.h"
#include "support/screen-test.h"

namespace {

// Drives bar, x-y and line graphs and reads back what they leave, mainly as pixels of the back
// buffer. The Graphs fixture starts the buffer in one solid colour; a test then builds a graph
// over a known rectangle, feeds it values and compares the pixels of a given colour with
// rectangles worked out by hand. The colours differ from one another, so a pixel tells which part
// of a graph painted it. A test with several stages clears the buffer between them where earlier
// pixels would count towards the next check.
constexpr Colour kScreen = 0xff000000;
constexpr Colour kWindow = 0xff000010;
constexpr Colour kLine = 0xff3f0000;
constexpr Colour kOther = 0xff003f00;
constexpr Colour kBand = 0xff3f3f00;
// For a graph that paints black itself, where kScreen could not be told from its output.
constexpr Colour kSentinel = 0xff3f003f;
constexpr FrameStyle kFlat = {0, 0, 0, 0.0f, 0.0f, 0.0f};

// The first colour is the window's background; the other slots stay 0. With the flat frame no edge
// takes any pixels, so the expected rectangles follow from position, margin and inset alone.
WindowAttributes At(int x, int y, int w, int h) { return {{x, y, w, h}, {kWindow, 0, 0, 0, 0, 0, 0}, kFlat}; }

class Graphs : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        // Runs after the base set-up, so the test starts with a buffer wholly in kScreen.
        // PixelsNot(kScreen) then means everything the graph has painted.
        Clear(kScreen);
    }

    // The rows of a column in the colour.
    static std::set<int> RowsOf(int x, Colour colour)
    {
        std::set<int> rows;
        for (int y = 0; y < cScreenBuffer::kHeight; ++y)
            if (Pixel(x, y) == colour)
                rows.insert(y);
        return rows;
    }

    // The error graph of the examples: (100, 100), 202 x 102, margin 1, x
    // from -100 to 100, y from -50 to 50, no band.
    static XYGraphStyle Style(double xMin = -100.0, double xMax = 100.0, double yMin = -50.0, double yMax = 50.0)
    {
        // Whatever is not overridden here, the margin among it, comes from the default style. The
        // band is off but already has its colour, so a test need only set its parameters and
        // switch it on.
        XYGraphStyle style = DefaultXYGraphStyle;
        style.bandOn = 0;
        style.lineColour = kLine;
        style.bandColour = kBand;
        style.xMin = xMin;
        style.xMax = xMax;
        style.yMin = yMin;
        style.yMax = yMax;
        return style;
    }
};

} // namespace

// ---- Bar graph -------------------------------------------------------------

TEST_F(Graphs, BarFills)
{
    const Colour navy = NamedColourNavy();
    const Colour ivory = NamedColourIvory();
    // The vertical case: a height of 120 less an inset of 5 at both ends leaves 110 pixels for a
    // range of 50, so the value 10 fills 22 of them, from y 25 up to but not including 47. The
    // fill grows from the top.
    BarGraphLayout vertical = InstallProgressLayout();
    vertical.orientation = 1;
    vertical.inset = 5;
    BarRecord fifty = InstallProgressBar();
    fifty.maximum = 50.0;
    const struct {
        const char* name;
        Geometry window;
        BarGraphLayout layout;
        BarRecord bar;
        double value;
        // The install bar has an inset of 4, so 200 pixels of width leave 192 for a range of 100.
        // The value 50 fills 96 from x 104, and the background takes the 96 from x 200.
        std::set<std::pair<int, int>> filled, background;
    } cases[] = {
        {"install, half", {100, 200, 200, 30}, InstallProgressLayout(), InstallProgressBar(), 50.0,
         Rectangle(104, 204, 96, 22), Rectangle(200, 204, 96, 22)},
        {"install, below the minimum", {100, 200, 200, 30}, InstallProgressLayout(), InstallProgressBar(), -5.0, {},
         Rectangle(104, 204, 192, 22)},
        {"install, above the maximum", {100, 200, 200, 30}, InstallProgressLayout(), InstallProgressBar(), 150.0,
         Rectangle(104, 204, 192, 22), {}},
        {"vertical", {10, 20, 30, 120}, vertical, fifty, 10.0, Rectangle(15, 25, 20, 22), Rectangle(15, 47, 20, 88)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kScreen);
        const Geometry& g = c.window;
        cGBarGraph bar(At(g.x, g.y, g.width, g.height), c.layout, c.bar);
        EXPECT_EQ(bar.Update(0, c.value), 1);
        EXPECT_EQ(PixelsOf(navy), c.filled);
        EXPECT_EQ(PixelsOf(ivory), c.background);
        // Nothing but fill and background may be painted: Update leaves the inset border alone and
        // does not draw the window's own colour.
        EXPECT_EQ(PixelsNot(kScreen).size(), c.filled.size() + c.background.size());
        // The value is kept as given, even when the drawing is clamped: -5 and 150 come back
        // unchanged.
        EXPECT_EQ(bar.GetBar(0).value, c.value);
    }

    // Inset 150 on 200 pixels leaves a bar of 2.
    BarGraphLayout deep = InstallProgressLayout();
    deep.inset = 150;
    cGBarGraph narrow(At(100, 200, 200, 30), deep, InstallProgressBar());
    // Two insets of 150 would take more than the whole width. The length is held at 2 instead of
    // going negative, and the scale follows from it: 2 pixels over a range of 100 is 0.02 per
    // unit.
    EXPECT_EQ(narrow.GetBar(0).end - narrow.GetBar(0).start, 2);
    EXPECT_EQ(narrow.GetBar(1).end - narrow.GetBar(1).start, 2);
    EXPECT_DOUBLE_EQ(narrow.GetBar(0).scale, 0.02);
}

TEST_F(Graphs, BarModes)
{
    // Mode 1 fills from the far end; mode 3 shows a marker of the marker
    // width at the value, kept inside the bar; other modes draw nothing.
    const struct {
        int mode;
        double value;
        // filledTo is exclusive. At 1.92 pixels per unit, mode 1 takes 48 pixels for the value 25
        // back from 296, giving 248. In mode 3 the value 50 lands on x 200 and the marker covers
        // 199 to 201. At 0 it is moved right to start at 104; at 100 it starts at 295 and is cut
        // at the bar's end, leaving one pixel.
        int filledFrom, filledTo;  // along x, the rest of 104 to 296 background
    } cases[] = {
        {1, 25.0, 248, 296}, {1, 0.0, 296, 296}, {3, 50.0, 199, 202}, {3, 0.0, 104, 107}, {3, 100.0, 295, 296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.value));
        Clear(kScreen);
        BarGraphLayout layout = InstallProgressLayout();
        layout.mode = c.mode;
        cGBarGraph bar(At(100, 200, 200, 30), layout, InstallProgressBar());
        EXPECT_EQ(bar.Update(0, c.value), 1);
        EXPECT_EQ(PixelsOf(NamedColourNavy()), Rectangle(c.filledFrom, 204, c.filledTo - c.filledFrom, 22));
        // Whatever the value, fill and background together cover the whole bar, so an update also
        // wipes the previous fill or marker.
        EXPECT_EQ(PixelsNot(kScreen), Rectangle(104, 204, 192, 22));
    }
    BarGraphLayout layout = InstallProgressLayout();
    layout.mode = 2;
    cGBarGraph bar(At(100, 200, 200, 30), layout, InstallProgressBar());
    Clear(kScreen);
    // The answer is still 1: it says that the index was accepted, not that something was painted.
    EXPECT_EQ(bar.Update(0, 50.0), 1);
    EXPECT_TRUE(PixelsNot(kScreen).empty());
}

TEST_F(Graphs, BarDrawUpdateAndResize)
{
    cGBarGraph bar(At(100, 200, 200, 30), InstallProgressLayout(), InstallProgressBar());
    bar.SetValue(50.0);
    // Draw paints the window; the bar waits for the next update.
    Clear(kScreen);
    EXPECT_TRUE(bar.Draw(true));
    EXPECT_EQ(PixelsOf(kWindow), Rectangle(100, 200, 200, 30));
    // The second bar shares the rectangle and the range of the first, so 25 gives 48 pixels from
    // the same x 104.
    EXPECT_EQ(bar.Update(1, 25.0), 1);
    EXPECT_EQ(PixelsOf(NamedColourNavy()), Rectangle(104, 204, 48, 22));

    // No third bar: nothing drawn, a report, 0.
    TakeReports();
    Clear(kScreen);
    for (const int index : {2, -1})
        EXPECT_EQ(bar.Update(index, 10.0), 0);
    EXPECT_TRUE(PixelsNot(kScreen).empty());
    EXPECT_EQ(TakeReports(), (std::vector<std::string>(2, "index out of range CGBarGraph::Update\n")));
    // The setters check the index as well, past the end and below 0, and answer false.
    EXPECT_FALSE(bar.SetBarColour(2, kOther));
    EXPECT_FALSE(bar.SetBarMaximum(-1, 5.0));

    // Resize sets the bars up from the current rectangle, whatever it is told.
    bar.MoveTo(150, 300);
    EXPECT_TRUE(bar.Resize(20, 20));
    EXPECT_EQ(bar.GetGeometry(), (Geometry{150, 300, 200, 30}));
    // The start is the window's x without the inset, while the length already has both insets
    // taken off. ValueToPixel adds the inset back, so start and end are not the painted edges.
    EXPECT_EQ(bar.GetBar(0).start, 150);
    EXPECT_EQ(bar.GetBar(1).end, 150 + 192);

    // A new range sets that bar up again.
    EXPECT_TRUE(bar.SetBarMaximum(0, 200.0));
    // 192 pixels over the new range of 200 give 0.96 per unit. The second bar keeps 192 over 100,
    // which shows that only the bar named is set up again.
    EXPECT_DOUBLE_EQ(bar.GetBar(0).scale, 0.96);
    EXPECT_DOUBLE_EQ(bar.GetBar(1).scale, 1.92);
    EXPECT_EQ(bar.ValueToPixel(0, 100.0), 150 + 4 + 96);
}

// ---- X-y graph -------------------------------------------------------------

TEST_F(Graphs, ThePenDrawsClampedSegments)
{
    // The plot area runs from x 101 to 301 and from y 101 to 201, both ends included, so one unit
    // is one pixel on either axis. Screen y grows downwards: the y maximum is row 101.
    cGXYGraph graph(At(100, 100, 202, 102), Style());
    graph.PenUp();
    // With the pen up the first point only moves the position; the second one draws the segment
    // from it.
    EXPECT_EQ(graph.PlotTo(0.0, 0.0), 1);
    EXPECT_TRUE(PixelsNot(kScreen).empty());
    EXPECT_EQ(graph.GetScreenPoint(), (Point{201, 151}));
    graph.PlotTo(100.0, 50.0);
    const auto line = PixelsOf(kLine);
    // The segment covers 100 pixels across and 50 up, with one pixel per column, so both end
    // points included make 101. The set is ordered by x first, hence begin is the left end.
    EXPECT_EQ(line.size(), 101u);
    EXPECT_EQ(*line.begin(), std::make_pair(201, 151));
    EXPECT_EQ(*line.rbegin(), std::make_pair(301, 101));

    // Beyond the limits: on the edge of the plot area.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, y;
        Point screen;
    } points[] = {
        {-110.0, 60.0, {101, 101}}, {500.0, -500.0, {301, 201}}, {-100.0, 50.0, {101, 101}},
        {100.0, -50.0, {301, 201}}, {nan, nan, {101, 201}},
    };
    for (const auto& p : points) {
        graph.PenUp();
        graph.PlotTo(p.x, p.y);
        EXPECT_EQ(graph.GetScreenPoint(), p.screen) << p.x << "," << p.y;
        // The stored position is the clamped one, not the value passed in, so the next segment
        // also starts inside the limits.
        EXPECT_GE(graph.GetX(), -100.0);
        EXPECT_LE(graph.GetY(), 50.0);
    }
    // A segment between two far points stays inside.
    Clear(kScreen);
    graph.PenUp();
    graph.PlotTo(-1e9, 1e9);
    graph.PlotTo(1e9, -1e9);
    for (const auto& pixel : PixelsNot(kScreen))
        EXPECT_TRUE(pixel.first >= 101 && pixel.first <= 301 && pixel.second >= 101 && pixel.second <= 201);

    // A new line colour lifts the pen.
    Clear(kScreen);
    graph.SetLineColour(kOther);
    // Only moves the pen, to x 251. The next call draws from 251 to 301, 51 pixels, in the new
    // colour.
    graph.PlotTo(50.0, 0.0);
    EXPECT_TRUE(PixelsNot(kScreen).empty());
    graph.PlotTo(100.0, 0.0);
    EXPECT_EQ(PixelsOf(kOther), Rectangle(251, 151, 51, 1));
}

TEST_F(Graphs, LabelsShowTheYLimits)
{
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    // The language decides the decimal sign, so it is fixed before the first text is read.
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_ENGLISH_US));
    cGXYGraph graph(At(300, 100, 202, 102), Style());
    // Asks the label's first text slot for its string, as shown at this moment. A label that is
    // not set up yet has none, which reads as "(none)".
    const auto text = [&](bool upper) {
        const cMString* shown = graph.GetLabel(upper).TextSlots().CallFunctor(0, false);
        return shown ? shown->ToBytes() : std::string("(none)");
    };
    // Nothing until the x setters set the labels up.
    EXPECT_EQ(graph.GetLabel(false).GetSize(), (Point{0, 0}));
    EXPECT_EQ(text(false), "(none)");
    graph.SetYMin(-12.3456);
    graph.SetYMax(1.5);
    // SetXMin sets up the lower label alone; the upper one stays at size 0 until SetXMax. The text
    // is that of the y limit set before.
    graph.SetXMin(-20.0);
    // Screen percentages turned into pixels: 2 percent of 800 is 16, and 92 percent of 480 is
    // 441.6, rounded to 442.
    EXPECT_EQ(graph.GetLabel(false).GetGeometry(), (Geometry{16, 442, 160, 30}));
    EXPECT_EQ(text(false), "-12.346%");
    EXPECT_EQ(graph.GetLabel(true).GetSize(), (Point{0, 0}));
    graph.SetXMax(80.0);
    EXPECT_EQ(graph.GetLabel(true).GetGeometry(), (Geometry{16, 82, 160, 30}));

    // Three decimals, rounded, with the decimal sign of the language and no grouping of thousands.
    // The upper label carries a plus sign, even for 0.
    const struct {
        int language;
        double yMin, yMax;
        const char* lower;
        const char* upper;
    } cases[] = {
        {LANGUAGE_ENGLISH_US, -12.3456, 1.5, "-12.346%", "+1.500%"},
        {LANGUAGE_GERMAN, -12.3456, 1.5, "-12,346%", "+1,500%"},
        {LANGUAGE_ENGLISH_GB, -0.0125, 0.05, "-0.013%", "+0.050%"},
        {LANGUAGE_FRENCH, -0.0125, 0.05, "-0,013%", "+0,050%"},
        {LANGUAGE_JAPANESE, -1234567.0, 0.0, "-1234567.000%", "+0.000%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(cLanguage::SetLanguage(c.language));
        // The labels follow the limits without being set up again.
        graph.SetYMin(c.yMin);
        graph.SetYMax(c.yMax);
        EXPECT_EQ(text(false), c.lower);
        EXPECT_EQ(text(true), c.upper);
    }
    // The last case leaves Japanese selected; this puts back the language chosen at the start.
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_ENGLISH_US));

    // The labels' look is the style catalogue's.
    for (const bool upper : {true, false}) {
        const WindowAttributes a = cGXYGraph::LabelAttributes(upper);
        EXPECT_EQ(a.geometry, ScreenPercentToGeometry(2.0f, upper ? 17.0f : 92.0f, 20.0f, 6.2f));
        EXPECT_TRUE(ColourSetEquals(a.colours, ColoursClear()));
        EXPECT_TRUE(FrameStyleEquals(a.frame, FrameStyleNone()));
    }
    const TextStyle style = cGXYGraph::LabelTextStyle();
    const TextStyle font2Left = TextStyleFont2Left();
    // Compared byte for byte, so a difference in a field not named here shows up too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&style), sizeof style),
              std::string(reinterpret_cast<const char*>(&font2Left), sizeof font2Left));
}

TEST_F(Graphs, TheToleranceBand)
{
    // Plot area x 101 to 301, y 101 (y maximum 1) to 201 (y minimum -1).
    const struct {
        const char* name;
        double xMin, xMax;
        BandParameters band;
        // One unit of y is 50 pixels around row 151, so 0.1 percent of full scale is 5 rows either
        // way. Full scale is the larger magnitude of the x limits: at x -20, 1 percent of reading
        // is 0.2, or 0.25 percent of 80, about 12.5 rows. The additive case makes that 0.35
        // percent, about 17.5 rows. At x 80 the reading term alone reaches 1, the limits of the
        // plot, and larger sums are clamped there.
        std::set<int> left, right;  // rows of the band at x 101 and 301
    } cases[] = {
        {"0.1 % of full scale 80", -20.0, 80.0, {0, 0.1, 0.0}, {146, 156}, {146, 156}},
        {"full scale 100", -100.0, 50.0, {0, 0.1, 0.0}, {146, 156}, {146, 156}},
        {"1 % of reading", -20.0, 80.0, {1, 0.0, 1.0}, {138, 163}, {101, 201}},
        {"additive", -20.0, 80.0, {0x101, 0.1, 1.0}, {133, 169}, {101, 201}},
        {"the larger term (low byte 0)", -20.0, 80.0, {0x100, 0.1, 1.0}, {138, 163}, {101, 201}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kScreen);
        cGXYGraph graph(At(100, 100, 202, 102), Style(0.0, 1.0, -1.0, 1.0));
        // The limits change after construction, so the band must be worked out from the current
        // ones and not from the 0 to 1 of the style.
        graph.SetXMin(c.xMin);
        graph.SetXMax(c.xMax);
        graph.SetBandParameters(c.band);
        graph.SetBandOn(true);
        EXPECT_TRUE(graph.Draw(false));
        EXPECT_EQ(RowsOf(101, kBand), c.left);
        EXPECT_EQ(RowsOf(301, kBand), c.right);
        // The line colour is back and the pen up.
        EXPECT_EQ(graph.GetStyle().lineColour, kLine);
        // Had Draw left the pen down at the end of the band, this point would already draw a
        // segment in the line colour.
        graph.PlotTo(0.0, 0.0);
        EXPECT_TRUE(PixelsOf(kLine).empty());
        graph.PlotTo(c.xMax, 0.0);
        EXPECT_FALSE(PixelsOf(kLine).empty());
    }
    // A flat band: two straight lines across the x range.
    Clear(kScreen);
    cGXYGraph graph(At(100, 100, 202, 102), Style(-20.0, 80.0, -1.0, 1.0));
    graph.SetBandParameters({0, 0.1, 0.0});
    graph.SetBandOn(true);
    graph.Draw(false);
    // Both ends of the x range are plotted, so each line is 201 pixels long.
    auto band = Rectangle(101, 146, 201, 1);
    band.merge(Rectangle(101, 156, 201, 1));
    EXPECT_EQ(PixelsOf(kBand), band);
    // Off: no band.
    Clear(kScreen);
    graph.SetBandOn(false);
    graph.Draw(false);
    EXPECT_TRUE(PixelsOf(kBand).empty());
}

TEST_F(Graphs, GoldenXYGraphWithItsBand)
{
    LinkGeneratedFonts();
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    XYGraphStyle style = DefaultXYGraphStyle;
    cGXYGraph graph({{300, 100, 202, 122}, ColoursClear(), FrameStyleLine()}, style);
    graph.SetLineColour(NamedColourSteelBlue());
    graph.SetYMin(-0.05);
    graph.SetYMax(0.05);
    graph.SetXMin(-10.0);
    graph.SetXMax(100.0);
    graph.SetBandParameters({1, 0.01, 0.02});
    // Paints the patch compared with the golden image, 4 pixels larger than the window on each
    // side, so that the pixels around and behind the graph are known as well.
    FillGradient({296, 96}, {210, 130}, NamedColourIvory(), 0, 0);
    graph.Draw(false);
    graph.PenUp();
    // The last value lies above the y maximum of 0.05, so the image also holds a segment clamped
    // to the top edge. The x values run from -10 to 98 in steps of 12, within the limits.
    const double errors[] = {0.004, -0.006, 0.012, 0.02, 0.011, -0.003, -0.018, -0.03, -0.01, 0.06};
    for (int k = 0; k < 10; ++k)
        graph.PlotTo(-10.0 + k * 12.0, errors[k]);
    EXPECT_TRUE(MatchesGolden("xy-graph-band", {296, 96}, {210, 130}));
}

// ---- Line graph ------------------------------------------------------------

TEST_F(Graphs, LineGraphPixels)
{
    LineGraphLayout layout;
    layout.orientation = 1;
    layout.pointColour = kLine;
    layout.background = kWindow;
    layout.samples = 100;
    layout.minimum = 0.0;
    layout.maximum = 100.0;
    cGLineGraph graph(At(10, 20, 100, 100), layout);
    // The middle band is black like kScreen, so the buffer is cleared to another colour to tell
    // the two apart.
    Clear(kSentinel);
    EXPECT_TRUE(graph.Draw(false));
    // The window in the background colour, a black band 4 wide across the
    // middle of the value axis.
    EXPECT_EQ(Pixel(20, 30), kWindow);
    EXPECT_EQ(RowsOf(58, 0xff000000), RowsOf(61, 0xff000000));
    EXPECT_EQ(RowsOf(58, 0xff000000).size(), 100u);
    EXPECT_EQ(Pixel(57, 30), kWindow);
    EXPECT_EQ(Pixel(62, 30), kWindow);

    EXPECT_TRUE(graph.PlotPoint(10, 30.0));
    // In this orientation the index runs down and the value across: x is 10 + 30 and y is 20 + 10,
    // with one pixel per sample and per unit.
    EXPECT_EQ(Pixel(40, 30), kLine);
    const struct {
        int index;
        double value;
    } ignored[] = {{10, 100.5}, {10, -0.5}, {-1, 50.0}, {101, 50.0}, {5, std::nan("")}};
    // Clearing does not make the graph forget its last point: the repeat below is refused by what
    // the graph remembers, not by what the buffer holds. 30.2 falls on the same pixel as 30.0.
    Clear(kSentinel);
    for (const auto& p : ignored)
        EXPECT_FALSE(graph.PlotPoint(p.index, p.value)) << p.index << "," << p.value;
    // The pixel plotted last is not plotted again.
    EXPECT_FALSE(graph.PlotPoint(10, 30.2));
    EXPECT_TRUE(PixelsNot(kSentinel).empty());
    // An index equal to the number of samples is still accepted; 101 above was not.
    EXPECT_TRUE(graph.PlotPoint(100, 100.0));
    EXPECT_EQ(Pixel(110, 120), kLine);

    graph.SetSamples(5000);
    // The sample count is capped at 1024.
    EXPECT_EQ(graph.GetLayout().samples, 1024);
}
