// The text renderer: layout in its box read back from the back buffer, the
// right-edge clip, the CJK font choice and transparent paper, on a small
// hand-made font written for the fonts a case uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/gtext.h"
#include "gui/raster.h"
#include "language/language.h"
#include "support/font-files.h"
#include "support/screen-test.h"

namespace {

constexpr Colour kRenderScreen = 0xff000000;
// Screen, ink and paper are three different colours, so a pixel read back tells which of them was
// written last.
constexpr Colour kRenderInk = 0xff3f0000;
constexpr Colour kPaper = 0xff000010;
constexpr int kRenderLineHeight = 20;
constexpr int kBoxX = 100;
constexpr int kBoxY = 100;

// Fonts written with the test glyphs: the ones the CJK choice moves between.
const int kWrittenFonts[] = {0, 1, 2, 3, 7, 9, 12, 20, 28, 29};

// A bounding box: left, top, right and bottom edges (the last two exclusive).
struct sBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const sBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// GoogleTest finds this by argument lookup and uses it to print both boxes when a comparison
// fails.
void PrintTo(const sBox& box, std::ostream* out)
{
    *out << "[" << box.left << ", " << box.top << ") to [" << box.right << ", " << box.bottom << ")";
}

class TextRender : public cScreenTest {
protected:
    // The fonts are written before the renderer is made, and the reports are emptied last, so that
    // a test sees only what its own drawing reports.
    void SetUp() override
    {
        cScreenTest::SetUp();
        Clear(kRenderScreen);
        // 'W' a full 20 x 20 cell, 'i' a full 5-wide one, 'o' a 6-wide ring.
        std::vector<std::string> ring(kRenderLineHeight, "#....#");
        ring.front() = ring.back() = "######";
        cTestFont font(20, kRenderLineHeight, -4);
        font.Glyph('W', 0, -4, 20, std::vector<std::string>(kRenderLineHeight, std::string(20, '#')))
            .Glyph('i', 0, -4, 5, std::vector<std::string>(kRenderLineHeight, "#####"))
            .Glyph('o', 0, -4, 6, ring)
            .Glyph(' ', 0, -4, 5, std::vector<std::string>(kRenderLineHeight, "....."))
            .Glyph(0x2026, 0, -4, 10, std::vector<std::string>(kRenderLineHeight, "#.#.#.#.#."));
        for (int index : kWrittenFonts)
            font.WriteAs(index);
        m_renderer = std::make_unique<CGText>();
        m_renderer->SetForeground(kRenderInk);
        m_renderer->SetBackground(kPaper);
        TakeReports();
    }

    void TearDown() override
    {
        // The renderer goes before the base class takes down the screen that was set up ahead of
        // it.
        m_renderer.reset();
        cScreenTest::TearDown();
    }

    CGText& Renderer() { return *m_renderer; }

    // The ink's bounding box.
    static sBox InkBox()
    {
        // Starts inside out, so the first ink pixel sets all four edges. Without any ink it stays
        // this way and equals no box a test expects.
        sBox box{800, 480, 0, 0};
        for (const auto& pixel : PixelsNot(kRenderScreen))
            if (Pixel(pixel.first, pixel.second) == kRenderInk) {
                box.left = std::min(box.left, pixel.first);
                box.top = std::min(box.top, pixel.second);
                // The right and bottom edges are exclusive: a last ink column of 119 gives 120.
                box.right = std::max(box.right, pixel.first + 1);
                box.bottom = std::max(box.bottom, pixel.second + 1);
            }
        return box;
    }

    // Takes all the reports, not just the matching one, so a second look for another part would
    // find nothing.
    bool HasReport(const std::string& part)
    {
        for (const std::string& report : TakeReports())
            if (report.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<CGText> m_renderer;
};

} // namespace

// Fitting a text to a box: 'W' is 20 wide, 'i' 5, a blank 5 and the
// ellipsis 10; centred, a line fits when it is narrower than the box.
TEST_F(TextRender, WrapAndKeepEndFitEachLineToTheBox)
{
    // In "W iiii WW" at 70, "W iiii" is 45 wide and one more blank and W make exactly 70, which is
    // not narrower, so the line breaks at the second blank. Kept from the end, the ellipsis and
    // "ii WW" make 65, and another i would make 70. The ellipsis alone stays even in a box of 10,
    // as a single W does when wrapping.
    const struct {
        const char* name;
        const char* text;
        int width;
        const char* wrapped;
        const char* end;
    } cases[] = {
        {"fits", "WW WW", 90, "WW WW", "WW WW"},
        {"at the blank", "WW WW", 50, "WW\nWW", "\xE2\x80\xA6W"},
        {"the last blank that fits", "W iiii WW", 70, "W iiii\nWW", "\xE2\x80\xA6ii WW"},
        {"a word wider than the box", "WWWWW", 50, "WW\nWW\nW", "\xE2\x80\xA6W"},
        {"line by line", "WWW\nii", 50, "WW\nW\nii", "\xE2\x80\xA6W\nii"},
        {"a character wider than the box stays", "W", 10, "W", "\xE2\x80\xA6"},
        {"empty", "", 10, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Renderer().Wrap(cMString(c.text), c.width).ToUtf8(), c.wrapped) << c.name;
        EXPECT_EQ(Renderer().KeepEnd(cMString(c.text), c.width).ToUtf8(), c.end) << c.name;
    }
    // The width is that of the widest line: 25 and 45 give 45, not their sum.
    EXPECT_EQ(Renderer().GetWidth(cMString("Wi\nWWi")), 45);

    // Drawn, a wrapped text loses no character at the box's edge.
    Renderer().DrawText(kBoxX, kBoxY, 50, 100, Renderer().Wrap(cMString("W iiii WWWWW"), 50));
    // Wrapped at 50, the lines are "W iiii" at 45, two of "WW" at 40 and a single W, so all of
    // them fit. Unwrapped, the same text is 150 wide.
    EXPECT_FALSE(HasReport("too wide"));
    Renderer().DrawText(kBoxX, kBoxY, 50, 100, cMString("W iiii WWWWW"));
    EXPECT_TRUE(HasReport("too wide"));
}

TEST_F(TextRender, AnEmptyTextDrawsNothing)
{
    // An empty text counts as drawn: the result is 1 although no pixel changes.
    EXPECT_EQ(Renderer().DrawText(kBoxX, kBoxY, 100, 20, cMString("")), 1);
    EXPECT_EQ(Renderer().DrawCString(kBoxX, kBoxY, 100, 20, ""), 1);
    EXPECT_TRUE(PixelsNot(kRenderScreen).empty());
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(TextRender, LinesArePlacedInTheBox)
{
    struct sCase {
        const char* name;
        const char* text;
        int w, h, alignment, rightJustify, xOffset, yOffset;
        sBox ink;  // relative to the box's corner
        const char* report;
    };
    // Centring takes half the free space, rounded down: (101 - 20) / 2 gives 40 and (45 - 20) / 2
    // gives 12; offsets are added afterwards. Right-justified text ends one column before the
    // box's edge: 100 - 90 - 1 gives 9, and 100 - 20 - 1 - 8 gives 71. Two lines need 40 rows, so
    // in a box of 39 they start at the top plus the offset instead of above it. A cell must end
    // before the edge: the second W ends at 40, which is dropped in a box of 40 and drawn in one
    // of 41.
    const sCase cases[] = {
        {"centred across", "W", 100, 20, TEXT_ALIGN_HORIZONTAL, 0, 3, 2, {43, 2, 63, 22}, nullptr},
        {"centred both ways, halves floored", "W", 101, 45, TEXT_ALIGN_BOTH, 0, 0, 0, {40, 12, 60, 32}, nullptr},
        {"right-justified, 10 narrower", "WWWWii", 100, 20, TEXT_ALIGN_NONE, 1, 0, 0, {9, 0, 99, 20}, nullptr},
        {"right-justified, moved left", "W", 100, 20, TEXT_ALIGN_NONE, 1, -8, 0, {71, 0, 91, 20}, nullptr},
        {"centring wins over justifying", "W", 100, 20, TEXT_ALIGN_BOTH, 1, 0, 0, {40, 0, 60, 20}, nullptr},
        {"two lines centred down", "W\nW", 30, 60, TEXT_ALIGN_VERTICAL, 0, 0, 0, {0, 10, 20, 50}, nullptr},
        {"two lines taller than the box", "W\nW", 30, 39, TEXT_ALIGN_VERTICAL, 0, 0, 5, {0, 5, 20, 45},
         "text taller than window. l:2 y:100 h:20 sp:0 st:-1 str:__W\nW__"},
        {"a cell ending at the box's edge", "WW", 40, 20, TEXT_ALIGN_NONE, 0, 0, 0, {0, 0, 20, 20},
         "too wide for window:W last:W lx:100 sx:40 x:100 w:20 str:__WW__"},
        {"one pixel more", "WW", 41, 20, TEXT_ALIGN_NONE, 0, 0, 0, {0, 0, 40, 20}, nullptr},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(kRenderScreen);
        // A fresh style for each case, so no offset or alignment carries over from the one before.
        TextStyle style = DefaultTextStyle();
        style.alignment = c.alignment;
        style.rightJustify = c.rightJustify;
        style.xOffset = c.xOffset;
        style.yOffset = c.yOffset;
        style.background = kPaper;
        style.text = kRenderInk;
        Renderer().SetStyle(style);
        EXPECT_EQ(Renderer().DrawText(kBoxX, kBoxY, c.w, c.h, cMString(c.text)), 1);
        const sBox expected{kBoxX + c.ink.left, kBoxY + c.ink.top, kBoxX + c.ink.right, kBoxY + c.ink.bottom};
        EXPECT_EQ(InkBox(), expected);
        const std::vector<std::string> reports = TakeReports();
        if (c.report) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], std::string(c.report) + "\n");
        } else {
            // The message is evaluated only when the check fails, and then the list has a first
            // element.
            EXPECT_TRUE(reports.empty()) << reports[0];
        }
    }
}

// A line far longer than its box is measured and drawn only as far as the
// box shows it: its characters up to the edge, one report for the first
// that does not fit, whatever follows on the line. The next line is drawn.
TEST_F(TextRender, ALongLineIsDrawnToTheBoxEdgeAndReportedOnce)
{
    Renderer().SetAlignment(TEXT_ALIGN_NONE);
    const std::string longLine(2000, 'W');
    // The box ends at 150. Two W end at 140, a third would end at 160, so the ink is 40 wide; its
    // height of 40 comes from the i on the second line.
    Renderer().DrawText(kBoxX, kBoxY, 50, 40, cMString((longLine + "\ni").c_str()));
    EXPECT_EQ(InkBox(), (sBox{kBoxX, kBoxY, kBoxX + 40, kBoxY + 40}));
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning and leaves out the long text that follows.
    EXPECT_EQ(reports[0].rfind("too wide for window:W last:W lx:100 sx:50 x:120 w:20", 0), 0u) << reports[0].substr(0, 80);

    Clear(kRenderScreen);
    Renderer().DrawCString(kBoxX, kBoxY, 50, 40, longLine.c_str());
    EXPECT_EQ(InkBox(), (sBox{kBoxX, kBoxY, kBoxX + 40, kBoxY + 20}));
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"text wider than window.\n"});
}

TEST_F(TextRender, CellsOffTheScreenAreSkipped)
{
    Renderer().SetAlignment(TEXT_ALIGN_NONE);
    // The i covers 790 to 795. The W would reach 815 on a screen 800 wide and is left out whole,
    // not cut at the edge; the box itself has room for both.
    Renderer().DrawText(790, kBoxY, 100, 20, cMString("iW"));
    EXPECT_EQ(InkBox(), (sBox{790, kBoxY, 795, kBoxY + 20}));
    EXPECT_TRUE(HasReport("offscreen at CGText::putchar"));
}

TEST_F(TextRender, EightBitTextTakesItsBoxAsGiven)
{
    // No offsets, no CJK font, a too-wide character skipped without a word.
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_KOREAN));
    TextStyle style = DefaultTextStyle();
    style.font = 0;
    style.alignment = TEXT_ALIGN_NONE;
    style.xOffset = 7;
    style.yOffset = 7;
    style.text = kRenderInk;
    Renderer().SetStyle(style);
    Renderer().DrawCString(kBoxX, kBoxY, 40, 20, "WW");
    EXPECT_EQ(Renderer().GetFontObject().GetFont(), 0);
    EXPECT_EQ(InkBox(), (sBox{kBoxX, kBoxY, kBoxX + 20, kBoxY + 20}));
    const std::vector<std::string> reports = TakeReports();
    EXPECT_TRUE(reports.empty()) << reports[0];

    Clear(kRenderScreen);
    // The report depends on the whole text's width: 40 is not wider than the box of 40 above, but
    // it is wider than 30. The second W is missing in both cases.
    Renderer().DrawCString(kBoxX, kBoxY, 30, 20, "WW");
    EXPECT_TRUE(HasReport("text wider than window."));
    EXPECT_EQ(InkBox(), (sBox{kBoxX, kBoxY, kBoxX + 20, kBoxY + 20}));
}

TEST_F(TextRender, ChineseKoreanAndJapaneseDrawFontsZeroToNineInTheCjkFonts)
{
    struct sCase {
        int language;
        int font;
        int drawnIn;
    };
    // In the three languages fonts 0 and 2 become 28, while 3 and 9 become 29. Font 28 itself also
    // becomes 29, but 12 and 20 stay as they are, and so does every font in the other languages.
    const sCase cases[] = {
        {LANGUAGE_KOREAN, 0, 28}, {LANGUAGE_KOREAN, 2, 28},  {LANGUAGE_JAPANESE, 9, 29}, {LANGUAGE_CHINESE, 3, 29},
        {LANGUAGE_CHINESE, 20, 20}, {LANGUAGE_CHINESE, 12, 12}, {LANGUAGE_RUSSIAN, 1, 1},   {LANGUAGE_ENGLISH_US, 7, 7},
        {LANGUAGE_CHINESE, 28, 29}, {LANGUAGE_KOREAN, 28, 29}, {LANGUAGE_JAPANESE, 29, 29}, {LANGUAGE_ENGLISH_US, 28, 28},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " font " << c.font);
        ASSERT_TRUE(cLanguage::SetLanguage(c.language));
        Renderer().SetFont(c.font);
        Renderer().DrawText(kBoxX, kBoxY, 100, 40, cMString("W"));
        EXPECT_EQ(Renderer().GetFontObject().GetFont(), c.drawnIn);
        // Chosen again so that PutChar starts from the case's font and not from what DrawText left
        // behind.
        Renderer().SetFont(c.font);
        Renderer().PutChar(kBoxX, kBoxY, 'W');
        EXPECT_EQ(Renderer().GetFontObject().GetFont(), c.drawnIn);
    }
    // Back in a Latin language the renderer's own font draws again.
    Renderer().SetFont(1);
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_JAPANESE));
    Renderer().DrawText(kBoxX, kBoxY, 100, 40, cMString("W"));
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_GERMAN));
    // The font object was moved to a CJK font by the draw before. Getting 1 back shows that the
    // renderer remembers the chosen font apart from the one it last drew in.
    Renderer().DrawText(kBoxX, kBoxY, 100, 40, cMString("W"));
    EXPECT_EQ(Renderer().GetFontObject().GetFont(), 1);
}

TEST_F(TextRender, SwitchingToACjkFontKeepsTheTransparentPaper)
{
    Renderer().SetFont(4);
    Renderer().SetTransparent(true);
    // Puts an opaque paper straight into the font object, behind the renderer's transparent
    // setting. After the switch to font 29 the paper must be Colour(0) again, not this one.
    Renderer().GetFontObject().SetBackground(kPaper);
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_CHINESE));
    Renderer().DrawText(kBoxX, kBoxY, 100, 40, cMString("W"));
    EXPECT_EQ(Renderer().GetFontObject().GetFont(), 29);
    EXPECT_EQ(Renderer().GetFontObject().GetBackground(), Colour(0));
}

TEST_F(TextRender, TransparentTextShowsTheBackgroundBetweenItsStrokes)
{
    // The fill is 60 wide and the W only 20, so the columns to its right can be checked for being
    // left alone.
    FillGradient({kBoxX, kBoxY}, {60, 20}, 0xff102030, 16, 8);
    TextStyle style = DefaultTextStyle();
    style.alignment = TEXT_ALIGN_NONE;
    style.transparent = 1;
    style.text = kRenderInk;
    style.background = kPaper;
    Renderer().SetStyle(style);
    Renderer().DrawText(kBoxX, kBoxY, 60, 20, cMString("W"));
    // The ring's cell covers the first six columns of the W: its inside
    // shows the background again, the rest of the W stays.
    Renderer().DrawText(kBoxX, kBoxY, 60, 20, cMString("o"));
    for (int y = kBoxY; y < kBoxY + 20; ++y)
        for (int x = kBoxX; x < kBoxX + 30; ++x) {
            const bool ring = x < kBoxX + 6 && (x == kBoxX || x == kBoxX + 5 || y == kBoxY || y == kBoxY + 19);
            const bool inside = x > kBoxX && x < kBoxX + 5 && y > kBoxY && y < kBoxY + 19;
            // The order of the choices matters: the ring and its inside lie within the W's
            // columns, so they must be decided before the rest of the W. The loop runs ten columns
            // past the W, where the background must still show.
            const Colour expected = ring ? kRenderInk : inside ? BackgroundPixel(x, y) : x < kBoxX + 20 ? kRenderInk : BackgroundPixel(x, y);
            ASSERT_EQ(Pixel(x, y), expected) << x << ", " << y;
        }
    // Guards the check itself: on an even fill, a background pixel taken from the wrong row would
    // go unnoticed.
    EXPECT_NE(BackgroundPixel(kBoxX + 2, kBoxY + 1), BackgroundPixel(kBoxX + 2, kBoxY + 18)) << "a gradient";
}
