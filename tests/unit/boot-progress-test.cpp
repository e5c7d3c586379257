// The boot-progress screen on the hosted display: the title and the lines
// in navy at the places the fonts' line heights give, each on the display at
// once; lines past the bottom dropped; long lines cut at the right edge; the
// missing-glyph blocks without fonts; icon lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gui/framebuffer.h"
#include "gui/gfont.h"
#include "gui/screen-buffer.h"
#include "gui/xpm-image.h"
#include "screens/boot-progress.h"
#include "screens/screen-style.h"
#include "support/font-files.h"
#include "support/screen-test.h"

namespace {

constexpr Colour kStartFill = 0xff000414;
constexpr Colour kNavy = 0xff00172a;

// A band of rows [top, top + height).
struct sBand {
    int top;
    int height;
};

class BootProgress : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        cBootProgress::ResetLineCount();
        SetFlushObserver([this] { ++m_flushes; });
    }

    void TearDown() override
    {
        SetFlushObserver(nullptr);
        cBootProgress::ResetLineCount();
        cScreenTest::TearDown();
    }

    static int LineHeight(int font)
    {
        cGFont object;
        object.SetFont(font);
        return object.GetLineHeight();
    }

    // The title's band: its box starts at 5 less half the line height (at
    // least 0) and is 50 high; the text is centred in it.
    static sBand TitleBand()
    {
        const int height = LineHeight(7);
        const int y = std::max(5 - height / 2, 0);
        return {y + (50 - height) / 2, height};
    }

    // Line n's band: its box of 36 rows starts at (line height + 4) n + 96.
    static sBand LineBand(int n)
    {
        const int height = LineHeight(3);
        return {(height + 4) * n + 96 + (36 - height) / 2, height};
    }

    // Rows that hold ink; every pixel must be ink or the start fill.
    static std::set<int> InkRows()
    {
        std::set<int> rows;
        for (const auto& [x, y] : PixelsNot(kStartFill)) {
            EXPECT_EQ(Pixel(x, y), kNavy) << x << "," << y;
            rows.insert(y);
        }
        return rows;
    }

    static std::set<int> Rows(const std::vector<sBand>& bands)
    {
        std::set<int> rows;
        for (const sBand& band : bands)
            for (int y = band.top; y < band.top + band.height; ++y)
                rows.insert(y);
        return rows;
    }

    // Ink lies in the bands only, and in each of them.
    static void ExpectInkIn(const std::vector<sBand>& bands)
    {
        const std::set<int> ink = InkRows();
        const std::set<int> allowed = Rows(bands);
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), ink.begin(), ink.end()));
        for (const sBand& band : bands) {
            const auto in = ink.lower_bound(band.top);
            EXPECT_TRUE(in != ink.end() && *in < band.top + band.height) << "no ink in the band at " << band.top;
        }
    }

    // The leftmost and rightmost ink columns.
    static std::pair<int, int> InkColumns()
    {
        int left = cScreenBuffer::kWidth, right = -1;
        for (const auto& [x, y] : PixelsNot(kStartFill)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        return {left, right};
    }

    int m_flushes = 0;
};

} // namespace

TEST_F(BootProgress, TitleAndLinesInNavyEachOnTheDisplayAtOnce)
{
    LinkGeneratedFonts();
    ASSERT_EQ(cBootProgress::LineCount(), 0);
    cBootProgress title;
    EXPECT_EQ(cBootProgress::LineCount(), 1);
    EXPECT_EQ(m_flushes, 1);
    ExpectInkIn({TitleBand()});
    // The box starts at x 20; the text is not centred across.
    EXPECT_GE(InkColumns().first, 20);
    EXPECT_LE(InkColumns().first, 24);

    {
        cBootProgress first("Create channel managers");
        cBootProgress second("Create sensor manager");
    }
    EXPECT_EQ(cBootProgress::LineCount(), 3);
    EXPECT_EQ(m_flushes, 3);
    // The lines stay when their objects go.
    ExpectInkIn({TitleBand(), LineBand(1), LineBand(2)});
}

TEST_F(BootProgress, LinesPastTheBottomAreDroppedAndReportedTheDisplayUpdatedAllTheSame)
{
    LinkGeneratedFonts();
    cBootProgress title;
    // The last line whose box ends at 480 at the latest.
    const int last = (480 - 36 - 96) / (LineHeight(3) + 4);
    std::vector<sBand> bands = {TitleBand()};
    for (int n = 1; n <= last; ++n) {
        cBootProgress line("Start-up step");
        bands.push_back(LineBand(n));
    }
    ASSERT_EQ(cBootProgress::LineCount(), last + 1);
    TakeReports();
    const std::set<std::pair<int, int>> before = PixelsNot(kStartFill);
    const int flushes = m_flushes;

    cBootProgress dropped("One step too many");
    cBootProgress later("And one more");
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"too many boot progress messages...\n",
                                                       "too many boot progress messages...\n"}));
    EXPECT_EQ(cBootProgress::LineCount(), last + 1);
    EXPECT_EQ(m_flushes, flushes + 2);
    EXPECT_EQ(PixelsNot(kStartFill), before);
    ExpectInkIn(bands);
}

TEST_F(BootProgress, AMessageLongerThanTheScreenIsCutAtItsRightEdge)
{
    LinkGeneratedFonts();
    cBootProgress title;
    cBootProgress line(std::string(120, 'W').c_str());
    // Nothing wraps into another row; the line runs up to the edge.
    ExpectInkIn({TitleBand(), LineBand(1)});
    EXPECT_GT(InkColumns().second, 760);
}

TEST_F(BootProgress, WithoutFontsMissingGlyphBlocksOn24PixelLines)
{
    cBootProgress title;
    cBootProgress line("Create channel managers");
    ASSERT_EQ(LineHeight(3), 24);
    // Title box at y 0 (5 - 12, at least 0), centred in 50: rows 13 to 36;
    // line 1 at 28 + 96 = 124, centred in 36: rows 130 to 153. Every row of
    // a block holds ink.
    EXPECT_EQ(InkRows(), Rows({{13, 24}, {130, 24}}));
}

TEST_F(BootProgress, AnIconLinePutsTheIconAtTheNextIconPlaceWithoutUpdatingTheDisplay)
{
    LinkGeneratedFonts();
    cBootProgress title;
    const int flushes = m_flushes;
    cBootProgress icon(IconId{80});
    EXPECT_EQ(cBootProgress::LineCount(), 2);
    EXPECT_EQ(m_flushes, flushes);

    // The picture's top-left corner at (10, 22 x 1 + 22).
    cXpmImage picture;
    picture.LoadXpmIcon(80);
    ASSERT_TRUE(picture.IsLoaded());
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const Colour colour = picture.GetPixels()[y * picture.GetWidth() + x];
            if (colour.alpha != 0) {
                ASSERT_EQ(Pixel(10 + x, 44 + y), colour) << x << "," << y;
            }
        }
}
