// Golden images of small windows and shapes, compared pixel for pixel with
// the pictures in tests/golden (regenerated only with KTR_UPDATE_GOLDEN=1,
// see tests/golden/README.md).
#include <gtest/gtest.h>

#include <memory>

#include "gui/gtext.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/raster.h"
#include "gui/text-window.h"
#include "gui/window.h"
#include "language/language.h"
#include "screens/screen-style.h"
#include "support/font-files.h"
#include "support/golden.h"
#include "support/language-hook.h"
#include "support/screen-test.h"

namespace {

// The window, text and grid tests draw at (10, 10) and compare from (6, 6) an area 8 pixels wider
// and higher than the drawing, so a 4-pixel rim of cleared screen takes part and a stray pixel
// just outside fails the test. For the 120 x 44 button the area is 128 x 52.
class Golden : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        // The screen starts in 0xff000414, not black, so without this the rim of the pictures
        // would hold the start-up colour.
        Clear(0xff000000);
    }

    // A rounded button of 120 x 44 with a gradient of 16 over 8 sixteenths.
    static cGWindow RoundButton()
    {
        const ColourSet colours = {0xff08081a, 0xff383838, 0xff041428, 0xff383838, 0xff000000, 16, 8};
        return cGWindow({{10, 10, 120, 44}, colours, FrameStyleRoundBlack()});
    }

    // A text in the box (10, 10, w, h) with the generated fonts.
    static void DrawText(const TextStyle& style, int w, int h, const char* utf8)
    {
        // The font files must be in place before the renderer exists: the first font object loads
        // them, and without them the text would be drawn as missing-glyph blocks.
        LinkGeneratedFonts();
        CGText renderer;
        renderer.SetStyle(style);
        renderer.DrawText(10, 10, w, h, cMString(utf8));
    }

    // A rounded text button of 160 x 44: "NITROGEN" (text 615), pressed "DRY AIR" (616).
    static cGTextWindow TextButton()
    {
        LinkGeneratedFonts();
        const ColourSet colours = {0xff08081a, 0xff383838, 0xff041428, 0xff3f3f00, 0xff000000, 16, 8};
        return cGTextWindow({{10, 10, 160, 44}, colours, FrameStyleRoundBlack()}, DefaultTextStyle(), 615, 616);
    }

    // A grid of three rounded icon buttons, 3 pixels in and 4 apart: the
    // cancel key, the information box's OK (its black clear) and the delete
    // key; the middle one shows the enter key pressed.
    static std::unique_ptr<cGButtonCollection> IconGrid()
    {
        ButtonCollectionLayout layout;
        layout.rows = 1;
        layout.columns = 3;
        // These are the colours of the three buttons; the panel behind them takes ColoursButton().
        // Margins and gaps leave 180 - 2 * 3 - 2 * 4 = 166 pixels of width for the three columns.
        layout.colours = {0xff08081a, 0xff383838, 0xff041428, 0xff3f3f00, 0xff000000, 16, 8};
        layout.frame = FrameStyleRoundBlack();
        layout.xMargin = layout.yMargin = 3;
        layout.xGap = layout.yGap = 4;
        auto grid = std::make_unique<cGButtonCollection>(
            WindowAttributes{{10, 10, 180, 56}, ColoursButton(), FrameStyleRoundBlack()}, layout);
        // Row and column come first, then the icon for the button up and the one for it pressed.
        // Only the middle button has a second icon.
        grid->SetButtonIcon(0, 0, 87, kNoIcon);
        grid->SetButtonIcon(0, 1, 2, 10);
        grid->SetButtonIcon(0, 2, 9, kNoIcon);
        return grid;
    }

    static TextStyle Style(int font, int alignment, Colour paper, Colour ink)
    {
        TextStyle style = DefaultTextStyle();
        style.font = font;
        style.alignment = alignment;
        style.background = paper;
        style.text = ink;
        return style;
    }
};

} // namespace

TEST_F(Golden, RoundGradient)
{
    // The window is a temporary and already gone at the comparison, which needs only the pixels it
    // left on the screen.
    RoundButton().Draw(false);
    EXPECT_TRUE(MatchesGolden("round-gradient", {6, 6}, {128, 52}));
}

TEST_F(Golden, RoundGradientPressed)
{
    RoundButton().Draw(true);
    EXPECT_TRUE(MatchesGolden("round-gradient-pressed", {6, 6}, {128, 52}));
}

TEST_F(Golden, FrameKind3)
{
    cGWindow window({{10, 10, 80, 40}, ColoursButton(), {3, 0, 0xff3f3f3f, 0.0f, 0.0f, 0.0f}});
    window.Draw(false);
    EXPECT_TRUE(MatchesGolden("frame-kind-3", {6, 6}, {88, 48}));
}

TEST_F(Golden, CutRectangles)
{
    // The outline drawn next lies 2 pixels outside this fill on each side: 8 to 71 across against
    // 10 to 69. The third rectangle stands apart, with other colours and a smaller cut.
    FillCutRect({10, 10}, {60, 30}, 0xff241400, 8);
    DrawCutRect({8, 8}, {64, 34}, 0xff3f3f3f, 0xff101010, 9);
    DrawCutRect({80, 10}, {40, 30}, 0xff003f00, 0xff3f0000, 6);
    EXPECT_TRUE(MatchesGolden("cut-rectangles", {4, 4}, {122, 42}));
}

TEST_F(Golden, TextFont3)
{
    DrawText(Style(3, TEXT_ALIGN_VERTICAL, 0xff0a0b0c, 0xff3f3f3f), 220, 20, "Überdruck 12,5 kPa µ°²");
    EXPECT_TRUE(MatchesGolden("text-font-3", {6, 6}, {228, 28}));
}

TEST_F(Golden, TextFont7TransparentOverAGradient)
{
    // The gradient fills exactly the text's box and has to be drawn first. The style's paper
    // colour does not occur in it, so a box painted with paper would show.
    FillGradient({10, 10}, {260, 36}, 0xff08081a, 16, 8);
    TextStyle style = Style(7, TEXT_ALIGN_BOTH, 0xff3c342c, 0xff3f3f00);
    style.transparent = 1;
    DrawText(style, 260, 36, "Channel A: Ready");
    EXPECT_TRUE(MatchesGolden("text-font-7", {6, 6}, {268, 44}));
}

TEST_F(Golden, TextFont21Reading)
{
    TextStyle style = Style(21, TEXT_ALIGN_VERTICAL, 0xff000000, 0xff003f00);
    style.rightJustify = 1;
    // Negative, to move the right-justified reading in from the right edge of its box.
    style.xOffset = -8;
    DrawText(style, 220, 50, "-1013.250");
    EXPECT_TRUE(MatchesGolden("text-font-21", {6, 6}, {228, 58}));
}

TEST_F(Golden, TextWindow)
{
    // The window gets only text numbers, so the tables and the catalogue are set up before it and
    // outlive the drawing.
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    TextButton().Draw(false);
    EXPECT_TRUE(MatchesGolden("text-window", {6, 6}, {168, 52}));
}

TEST_F(Golden, TextWindowPressed)
{
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    TextButton().Draw(true);
    EXPECT_TRUE(MatchesGolden("text-window-pressed", {6, 6}, {168, 52}));
}

TEST_F(Golden, IconWindowWithAText)
{
    cLanguageTestHook::PutBuiltTables();
    cLanguage catalogue;
    LinkGeneratedFonts();
    TextStyle style = Style(7, TEXT_ALIGN_VERTICAL, 0xff000000, 0xff3f3f3f);
    style.xOffset = 46;
    cGIconWindow window({{10, 10, 220, 48}, ColoursButton(), FrameStyleRoundBlack()}, 41, kNoIcon, style, 616);
    window.Draw(false);
    EXPECT_TRUE(MatchesGolden("icon-window-text", {6, 6}, {228, 56}));
}

TEST_F(Golden, ButtonGrid)
{
    IconGrid()->Draw(false);
    EXPECT_TRUE(MatchesGolden("button-grid", {6, 6}, {188, 64}));
}

TEST_F(Golden, ButtonGridPressed)
{
    // A touch on the middle button draws it pressed.
    auto grid = IconGrid();
    grid->Draw(false);
    const Geometry& middle = grid->GetButton(0, 1)->GetGeometry();
    ASSERT_TRUE(grid->PressAt(middle.x + 10, middle.y + 10)->IsOk());
    // An assertion and not an expectation, so that a run that regenerates the pictures stops here
    // and cannot store an unpressed button as the pressed one.
    ASSERT_TRUE(grid->GetButton(0, 1)->IsDown());
    EXPECT_TRUE(MatchesGolden("button-grid-pressed", {6, 6}, {188, 64}));
}
