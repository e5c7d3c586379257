// The window base: drawing by frame kind, placement within the screen and
// the base's touch answers, read back from the back buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/raster.h"
#include "gui/window.h"
#include "support/screen-test.h"

namespace {

using tPixels = std::set<std::pair<int, int>>;

// Every test starts on a buffer of this colour, so PixelsNot(kWindowMarker) is the set of pixels a
// window wrote. It has to differ from the fills and the outline below, or a drawn pixel would pass
// for an untouched one.
constexpr Colour kWindowMarker = 0xff010203;
constexpr Colour kFill = 0xff0a0b0c;
constexpr Colour kPressedFill = 0xff101010;
constexpr Colour kWindowOutline = 0xff3f3f3f;

class Window : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        // After the base's SetUp, so that the marker is what the test finds in the buffer.
        Clear(kWindowMarker);
    }

    // Builds a window's whole attribute block. kFill is the normal background, kPressedFill the
    // pressed one, and f2 and f3 end the frame style, where the L-shaped kinds read their
    // percentages.
    static WindowAttributes Attributes(Geometry geometry, int kind, float f2 = 0.0f, float f3 = 0.0f)
    {
        WindowAttributes attributes;
        attributes.geometry = geometry;
        attributes.colours = {kFill, 0xff383838, kPressedFill, 0xff383838, 0xff3b3a3a, 0, 0};
        attributes.frame = {kind, 0xff000001, kWindowOutline, 0.0f, f2, f3};
        return attributes;
    }

    // Takes a by value, so the union grows in a copy; pixels the two parts share count once.
    static tPixels Union(tPixels a, const tPixels& b)
    {
        a.insert(b.begin(), b.end());
        return a;
    }
};

Geometry GeometryOf(const cGWindow& window) { return window.GetGeometry(); }

} // namespace

TEST_F(Window, EmptyHiddenAndOffScreenWindowsDrawNothing)
{
    cGWindow empty(Attributes({10, 10, 0, 0}, 0));
    EXPECT_FALSE(empty.Draw(false));
    cGWindow hidden(Attributes({10, 10, 20, 20}, 0));
    // Hiding stops Draw and DrawBackground alike, although this window has a size and lies on the
    // screen.
    hidden.Hide();
    EXPECT_FALSE(hidden.Draw(false));
    EXPECT_FALSE(hidden.DrawBackground(false));
    EXPECT_TRUE(PixelsNot(kWindowMarker).empty());
    // Empty and hidden windows are refused silently; only the off-screen refusal below leaves a
    // report.
    EXPECT_TRUE(TakeReports().empty());

    // Past x 800 or y 480: refused with its geometry and address.
    cGWindow wide(Attributes({700, 100, 101, 20}, 0));
    // 700 + 101 = 801, one column too many. The window is refused whole, not clipped, so no pixel
    // changes.
    EXPECT_FALSE(wide.Draw(false));
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    // rfind from position 0 is a prefix test: the address after "this:" changes from run to run
    // and is not compared.
    EXPECT_EQ(reports[0].rfind("off screen:700:100 101:20 this:", 0), 0u) << reports[0];
    EXPECT_TRUE(PixelsNot(kWindowMarker).empty());
    cGWindow tall(Attributes({0, 0, 10, 481}, 0));
    EXPECT_FALSE(tall.Draw(false));

    // 700 + 100 = 800 still fits, since the right edge is exclusive and the last column drawn is
    // 799. The same holds for a bottom edge of 480.
    cGWindow fits(Attributes({700, 100, 100, 20}, 0));
    EXPECT_TRUE(fits.Draw(false));
    EXPECT_EQ(PixelsNot(kWindowMarker), Rectangle(700, 100, 100, 20));
    cGWindow full(Attributes({0, 0, 10, 480}, 0));
    EXPECT_TRUE(full.Draw(false));
}

TEST_F(Window, BackgroundsByFrameKind)
{
    const int x = 100, y = 100;
    const struct {
        int kind;
        // Percentages for the four L-shaped kinds: f2 of the width gives the narrow part, f3 of
        // the height the full-width band. Kind 59 on 80 by 40 with 25 and 50 has a band of 40 *
        // 50% = 20 rows on top, then a part 80 * 25% = 20 wide at x + 60.
        float f2, f3;
        int w, h;
        tPixels filled;
    } cases[] = {
        {0, 0, 0, 80, 40, Rectangle(x, y, 80, 40)},
        {23, 0, 0, 80, 40, Rectangle(x, y, 80, 40)},
        {62, 0, 0, 80, 40, Rectangle(x, y, 80, 40)},
        {53, 50, 50, 100, 40, Union(Rectangle(x, y, 50, 20), Rectangle(x, y + 20, 100, 20))},
        {55, 50, 25, 100, 40, Union(Rectangle(x + 50, y, 50, 30), Rectangle(x, y + 30, 100, 10))},
        {57, 10, 25, 100, 40, Union(Rectangle(x, y, 100, 10), Rectangle(x, y + 10, 10, 30))},
        {59, 25, 50, 80, 40, Union(Rectangle(x, y, 80, 20), Rectangle(x + 60, y + 20, 20, 20))},
        {31, 0, 0, 80, 40, {}},
        {39, 0, 0, 80, 40, {}},
        {63, 0, 0, 80, 40, {}},
        {64, 0, 0, 80, 40, {}},
    };
    for (const auto& c : cases) {
        // All cases draw at the same place, so the pixels of the case before must go first.
        Clear(kWindowMarker);
        cGWindow window(Attributes({x, y, c.w, c.h}, c.kind, c.f2, c.f3));
        // Draw answers true for the kinds that fill nothing too; the answer does not say that
        // pixels changed.
        EXPECT_TRUE(window.Draw(false)) << c.kind;
        EXPECT_EQ(PixelsNot(kWindowMarker), c.filled) << "kind " << c.kind;
        // A finished Draw leaves the flag down, whereas a DrawBackground that fills raises it when
        // called by itself.
        EXPECT_FALSE(window.IsDirty());
    }

    // Kind 28: a circle outline about (x, y) with the width as radius.
    Clear(kWindowMarker);
    cGWindow circle(Attributes({400, 240, 20, 10}, 28));
    circle.Draw(false);
    // Kept before the next Clear, because the expected circle is drawn into the same buffer.
    const tPixels drawn = PixelsNot(kWindowMarker);
    Clear(kWindowMarker);
    DrawCircle({400, 240}, 20, kFill);
    EXPECT_EQ(drawn, PixelsNot(kWindowMarker));
}

TEST_F(Window, OutlinesOfKinds1And3)
{
    // One pixel of outline: the far corner is 10 + 20 - 1 = 29 and 10 + 10 - 1 = 19, and the fill
    // begins at (11, 11).
    cGWindow one(Attributes({10, 10, 20, 10}, 1));
    one.Draw(false);
    EXPECT_EQ(Pixel(10, 10), kWindowOutline);
    EXPECT_EQ(Pixel(29, 19), kWindowOutline);
    EXPECT_EQ(Pixel(11, 11), kFill);

    cGWindow three(Attributes({50, 50, 20, 10}, 3));
    three.Draw(false);
    // Walks inward along the diagonal from two opposite corners. Steps 0 to 2 must be outline,
    // (50, 50) to (52, 52) and (69, 59) to (67, 57), so the frame is three pixels thick.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Pixel(50 + i, 50 + i), kWindowOutline) << i;
        EXPECT_EQ(Pixel(69 - i, 59 - i), kWindowOutline) << i;
    }
    EXPECT_EQ(Pixel(53, 53), kFill);
    // The same thickness in the middle of the top side, away from the corners.
    EXPECT_EQ(Pixel(60, 50), kWindowOutline);
    EXPECT_EQ(Pixel(60, 53), kFill);

    // Other kinds have no outline, even when asked.
    cGWindow none(Attributes({100, 100, 20, 10}, 2));
    none.Draw(false);
    // True here means only that nothing failed: the corner below still has the fill colour.
    EXPECT_TRUE(none.DrawFrame());
    EXPECT_EQ(Pixel(100, 100), kFill);
}

TEST_F(Window, NoFillLeavesTheAreaAndTheDirtyFlag)
{
    WindowAttributes attributes = Attributes({10, 10, 20, 10}, 1);
    // A background of 0x00000000 stands for no fill, not for black; the outline is drawn all the
    // same.
    attributes.colours.background = 0x00000000;
    cGWindow window(attributes);
    EXPECT_TRUE(window.Draw(false));
    EXPECT_FALSE(window.IsDirty());
    EXPECT_EQ(Pixel(10, 10), kWindowOutline);
    EXPECT_EQ(Pixel(15, 15), kWindowMarker);
    // With nothing to fill the call still answers true, and the flag stays down because no pixel
    // was touched.
    EXPECT_TRUE(window.DrawBackground(false));
    EXPECT_FALSE(window.IsDirty());

    // Pressed, the pressed background fills; it sets the dirty flag.
    EXPECT_TRUE(window.DrawBackground(true));
    EXPECT_TRUE(window.IsDirty());
    EXPECT_EQ(Pixel(15, 15), kPressedFill);
    // The fill also reaches the saved background, the layer that an icon's transparent pixels
    // show.
    EXPECT_EQ(BackgroundPixel(15, 15), kPressedFill);
}

TEST_F(Window, RoundedGradientNormalAndPressed)
{
    // Height 40, shade 8, step 16: the fade spans 32 rows.
    WindowAttributes attributes = Attributes({200, 200, 60, 40}, 24);
    // 32 rows over 8 levels make 4 rows a level: row 200 is brightened by 8, row 204 by 7, and
    // from row 232 on the plain fill is left.
    attributes.colours.shade = 8;
    attributes.colours.shadeStep = 16;
    cGWindow window(attributes);
    window.Draw(false);
    EXPECT_FALSE(window.IsPressed());
    // Read in the middle column, where the rounded corners cannot interfere.
    EXPECT_EQ(Pixel(230, 200), ColourBrighten(kFill, 8));
    EXPECT_EQ(Pixel(230, 204), ColourBrighten(kFill, 7));
    EXPECT_EQ(Pixel(230, 239), kFill);
    // The corners stay clear.
    EXPECT_EQ(Pixel(200, 200), kWindowMarker);
    EXPECT_EQ(Pixel(259, 200), kWindowMarker);

    // Pressed: the pressed background, brightening towards the bottom.
    window.Draw(true);
    // Draw's argument is also kept as the window's state, which IsPressed reports.
    EXPECT_TRUE(window.IsPressed());
    EXPECT_EQ(Pixel(230, 200), kPressedFill);
    // Rows 209 and 210 pin the first step of the pressed fade. It is no mirror image of the normal
    // one: ten plain rows come first, and the bottom row reaches 6, not the full shade of 8.
    EXPECT_EQ(Pixel(230, 209), kPressedFill);
    EXPECT_EQ(Pixel(230, 210), ColourBrighten(kPressedFill, 1));
    EXPECT_EQ(Pixel(230, 239), ColourBrighten(kPressedFill, 6));
}

TEST_F(Window, PlacementStaysOnTheScreen)
{
    const struct {
        Geometry asked, placed;
        // What SetGeometry answers: true only if the request was taken as it stood. The position
        // is brought into 0 to 800 and 0 to 480, then the size is cut to the room left, so (700,
        // 470) leaves 800 - 700 = 100 by 480 - 470 = 10. Negative sizes become 0.
        bool unchanged;
    } cases[] = {
        {{700, 470, 200, 30}, {700, 470, 100, 10}, false},
        {{-5, 10, 900, 20}, {0, 10, 800, 20}, false},
        {{900, 500, 10, 10}, {800, 480, 0, 0}, false},
        {{10, 10, -4, -4}, {10, 10, 0, 0}, false},
        {{0, 0, 800, 480}, {0, 0, 800, 480}, true},
        {{799, 479, 1, 1}, {799, 479, 1, 1}, true},
    };
    for (const auto& c : cases) {
        cGWindow window;
        EXPECT_EQ(window.SetGeometry(c.asked.x, c.asked.y, c.asked.width, c.asked.height), c.unchanged);
        EXPECT_EQ(GeometryOf(window), c.placed);
    }

    // The constructor keeps what it was given; the operations clamp.
    cGWindow window(Attributes({-10, 0, 50, 50}, 0));
    EXPECT_EQ(GeometryOf(window), (Geometry{-10, 0, 50, 50}));
    // Moving by 0 still clamps: x goes from -10 to 0 with the width kept at 50, and the height is
    // cut to 480 - 450 = 30.
    EXPECT_FALSE(window.MoveBy(0, 450));
    EXPECT_EQ(GeometryOf(window), (Geometry{0, 450, 50, 30}));
    EXPECT_TRUE(window.MoveTo(10, 10));
    // From x 10 there is room for 800 - 10 = 790 columns.
    EXPECT_FALSE(window.Resize(900, 20));
    EXPECT_EQ(GeometryOf(window), (Geometry{10, 10, 790, 20}));
    EXPECT_FALSE(window.SetAttributes(Attributes({0, 0, 801, 10}, 0)));
    EXPECT_EQ(window.GetSize(), Point(800, 10));
}

TEST_F(Window, HitsAndTouches)
{
    cGWindow window(Attributes({10, 20, 30, 40}, 0));
    EXPECT_TRUE(window.HitTest(10, 20));
    // Hits include the far edge, 10 + 30 = 40 and 20 + 40 = 60, one column and one row beyond the
    // last pixel drawn, (39, 59).
    EXPECT_TRUE(window.HitTest(40, 60));
    EXPECT_FALSE(window.HitTest(9, 20));
    EXPECT_FALSE(window.HitTest(41, 60));
    EXPECT_FALSE(window.HitTest(40, 61));
    // An area equal to the window's own contains it; one starting at x 11 leaves out the window's
    // column 10.
    EXPECT_TRUE(window.IsInside(10, 20, 30, 40));
    EXPECT_FALSE(window.IsInside(11, 20, 30, 40));
    window.Hide();
    EXPECT_TRUE(window.IsHidden());
    // (20, 30) lies well within the window, so only the hidden flag can refuse it.
    EXPECT_FALSE(window.HitTest(20, 30));
    window.Show();
    EXPECT_TRUE(window.IsVisible());

    window.SetId('A');
    EXPECT_TRUE(window.HasId('A'));
    EXPECT_FALSE(window.HasId('B'));
    EXPECT_EQ(window.GetWindow(), &window);
    // The base answers every touch with the shared RESPONSE_FAIL object, compared by address, even
    // for its own id and a point inside it.
    for (const cResponse* answer : {window.Press(), window.PressId('A'), window.PressAt(20, 30), window.Release(),
                                    window.ReleaseId('A'), window.ReleaseAt(20, 30)})
        EXPECT_EQ(answer, &RESPONSE_FAIL);

    // A copy takes the block, the flags and the id.
    window.Hide();
    // The source was hidden just before, so the copy's flag can only come from it.
    const cGWindow copy(window);
    EXPECT_TRUE(copy.IsHidden());
    EXPECT_TRUE(copy.HasId('A'));
    EXPECT_EQ(GeometryOf(copy), GeometryOf(window));
}

TEST_F(Window, ColourSetsAndFrameStylesCompare)
{
    const ColourSet colours = {kFill, 1, 2, 3, 4, 5, 6};
    ColourSet other = colours;
    EXPECT_TRUE(ColourSetEquals(colours, other));
    other.shadeStep = 7;
    EXPECT_TRUE(ColourSetDiffers(colours, other));
    // Back to equal first, so that the edge is the only difference.
    other = colours;
    other.edge = 5;
    EXPECT_TRUE(ColourSetDiffers(colours, other));

    const FrameStyle frame = {24, 0, 0, 0.25f, 50.0f, 50.0f};
    FrameStyle moved = frame;
    EXPECT_TRUE(FrameStyleEquals(frame, moved));
    // Half a unit is enough: the floats are compared with their fractions, not as whole numbers.
    moved.f2 = 50.5f;
    EXPECT_TRUE(FrameStyleDiffers(frame, moved));

    cGWindow window;
    window.SetColours(colours);
    // After SetColours, which replaces the whole set; the single setters then change their own
    // fields, and text keeps its 1.
    window.SetBackgroundColour(9);
    window.SetPressedColours(10, 11);
    window.SetFrameStyle(frame);
    const ColourSet set = window.GetColours();
    EXPECT_EQ(set.background, Colour(9));
    EXPECT_EQ(set.pressedBackground, Colour(10));
    EXPECT_EQ(set.pressedText, Colour(11));
    EXPECT_EQ(set.text, Colour(1));
    EXPECT_TRUE(FrameStyleEquals(window.GetFrameStyle(), frame));

    // The default block: nothing to draw, frame kind 7.
    EXPECT_EQ(GeometryOf(window), (Geometry{0, 0, 0, 0}));
    EXPECT_EQ(DefaultWindowAttributes.frame.kind, 7);
    // The colours set above do not help: the default size is 0 by 0, and an empty window is never
    // drawn.
    EXPECT_FALSE(window.Draw(false));
}
