// The raster primitives, read back from the back buffer and the background
// buffer of a framebuffer built on a hosted display file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/raster.h"
#include "support/screen-test.h"

namespace {

using tPixels = std::set<std::pair<int, int>>;

// No drawn colour used in these tests equals this one, and its channels differ from each other, so
// a pixel that no longer reads back as the marker was written by the primitive under test.
constexpr Colour kMarker = 0xff010203;
constexpr Colour kRasterInk = 0xff3f3f3f;

class Raster : public cScreenTest {
protected:
    // The base set-up runs before Clear, which needs the screen to draw on. Clear has to reach the
    // background buffer too: later checks expect kMarker from BackgroundPixel where a primitive
    // wrote the back buffer alone.
    void SetUp() override
    {
        cScreenTest::SetUp();
        Clear(kMarker);
    }
};

// Each channel (not alpha) n higher.
Colour Plus(Colour colour, int n)
{
    // The cast wraps above 255 instead of stopping there, so the sum must stay in range. The
    // gradient table keeps to it: the largest channel is 15 and the largest offset 40, giving 55.
    colour.blue = static_cast<uint8_t>(colour.blue + n);
    colour.green = static_cast<uint8_t>(colour.green + n);
    colour.red = static_cast<uint8_t>(colour.red + n);
    return colour;
}

// The pixels marked '#' in a picture whose top-left character is (x, y).
tPixels Picture(int x, int y, const std::vector<std::string>& rows)
{
    // Characters other than '#' are skipped, but they still count in a test: the result is
    // compared for equality with the changed pixels, so a dot asserts an untouched pixel. Column 2
    // of row 0 in a picture at (47, 47) is the pixel (49, 47).
    tPixels pixels;
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < rows[row].size(); ++column)
            if (rows[row][column] == '#')
                pixels.insert({x + static_cast<int>(column), y + static_cast<int>(row)});
    return pixels;
}

} // namespace

TEST_F(Raster, DrawLineRunsStraightOrNotAtAll)
{
    // A size counts pixels, the starting one included, and its sign gives the direction: 4 from x
    // 10 covers 10 to 13, -4 covers 10 down to 7. A side of 1 makes a straight line and equal
    // magnitudes make a diagonal. Sizes such as 4 by 2 are neither, so nothing is drawn, yet the
    // answer is still true.
    const struct {
        Point at, size;
        tPixels drawn;
    } cases[] = {
        {{10, 10}, {4, 1}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {{10, 10}, {-4, 1}, {{10, 10}, {9, 10}, {8, 10}, {7, 10}}},
        {{10, 10}, {1, 3}, {{10, 10}, {10, 11}, {10, 12}}},
        {{10, 10}, {1, -5}, {{10, 10}, {10, 9}, {10, 8}, {10, 7}, {10, 6}}},
        {{10, 10}, {3, -3}, {{10, 10}, {11, 9}, {12, 8}}},
        {{10, 10}, {-2, 2}, {{10, 10}, {9, 11}}},
        {{10, 10}, {4, 2}, {}},
        {{10, 10}, {5, 3}, {}},
        {{10, 10}, {0, 0}, {}},
        // Leftwards past the edge: nothing lands at the end of the row above.
        {{2, 10}, {-6, 1}, {{2, 10}, {1, 10}, {0, 10}}},
        // Off the right and bottom edges: reported, the on-screen part drawn.
        {{797, 478}, {5, 1}, {{797, 478}, {798, 478}, {799, 478}}},
        {{798, 477}, {4, 4}, {{798, 477}, {799, 478}}},
    };
    for (const auto& c : cases) {
        // Without this the pixels of the case before would count as drawn by this one.
        Clear(kMarker);
        EXPECT_TRUE(DrawLine(c.at, c.size, kRasterInk));
        EXPECT_EQ(PixelsNot(kMarker), c.drawn) << c.at.x << "," << c.at.y << " size " << c.size.x << "," << c.size.y;
    }
    EXPECT_EQ(Pixel(799, 9), kMarker);
}

TEST_F(Raster, LinesToAPointCirclesAndOutlines)
{
    // Both end points are drawn, with one pixel per column and y rounded to the nearest row: x 1
    // gives 0.4 and row 0, x 2 gives 0.8 and row 1, x 4 gives 1.6 and row 2.
    DrawLineTo({0, 0}, {5, 2}, kRasterInk);
    EXPECT_EQ(PixelsNot(kMarker), (tPixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));

    Clear(kMarker);
    // A line of no length still marks its single point.
    DrawLineTo({30, 30}, {30, 30}, kRasterInk);
    EXPECT_EQ(PixelsNot(kMarker), (tPixels{{30, 30}}));

    Clear(kMarker);
    // Quadrant 1 is the one where x and y both grow from the centre. The arc includes its ends on
    // both axes, (53, 50) and (50, 53).
    EXPECT_TRUE(DrawQuarterCircle({50, 50}, 3, 1, kRasterInk));
    EXPECT_EQ(PixelsNot(kMarker), (tPixels{{50, 53}, {51, 53}, {52, 52}, {53, 50}, {53, 51}}));

    // All four quadrants, and the answer false.
    Clear(kMarker);
    EXPECT_FALSE(DrawCircle({50, 50}, 3, kRasterInk));
    EXPECT_EQ(PixelsNot(kMarker), Picture(47, 47, {"..###..",
                                                   ".#...#.",
                                                   "#.....#",
                                                   "#.....#",
                                                   "#.....#",
                                                   ".#...#.",
                                                   "..###.."}));

    Clear(kMarker);
    // The first colour draws the top and left edges, the second the right and bottom. At the
    // top-right and bottom-left corners, where the two meet, the second colour is the one left
    // standing.
    DrawRect2({100, 100}, {4, 3}, 0xff3f0000, 0xff00003f);
    EXPECT_EQ(Pixel(100, 100), Colour(0xff3f0000));
    EXPECT_EQ(Pixel(103, 100), Colour(0xff00003f));
    EXPECT_EQ(Pixel(100, 102), Colour(0xff00003f));
    EXPECT_EQ(Pixel(100, 101), Colour(0xff3f0000));
    EXPECT_EQ(PixelsNot(kMarker), Picture(100, 100, {"####", "#..#", "####"}));

    Clear(kMarker);
    // The middle of the left edge takes the first colour and the middle of the right edge the
    // second. The third shows at the top-left corner and the fourth at the bottom-right, so there
    // they cover the side colours.
    DrawRect4({100, 100}, {3, 3}, 0xff000001, 0xff000002, 0xff000003, 0xff000004);
    EXPECT_EQ(Pixel(100, 100), Colour(0xff000003));
    EXPECT_EQ(Pixel(102, 102), Colour(0xff000004));
    EXPECT_EQ(Pixel(100, 101), Colour(0xff000001));
    EXPECT_EQ(Pixel(102, 101), Colour(0xff000002));
}

TEST_F(Raster, RoundAndCutRectangles)
{
    // Radius 0: an outline of (w + 1) x (h + 1).
    EXPECT_TRUE(DrawRoundRect({100, 50}, {6, 4}, kRasterInk, kRasterInk, 0));
    // The expected outline is the 7 x 5 block less its 5 x 3 interior, 35 - 15 = 20 pixels.
    tPixels outline = Rectangle(100, 50, 7, 5);
    for (const auto& inner : Rectangle(101, 51, 5, 3))
        outline.erase(inner);
    EXPECT_EQ(PixelsNot(kMarker), outline);

    Clear(kMarker);
    // As with radius 0, the outline is one pixel larger each way than the size: 8 x 6 gives a
    // picture of 9 x 7.
    EXPECT_TRUE(DrawRoundRect({10, 10}, {8, 6}, kRasterInk, kRasterInk, 2));
    EXPECT_EQ(PixelsNot(kMarker), Picture(10, 10, {".#######.",
                                                   "#.......#",
                                                   "#.......#",
                                                   "#.......#",
                                                   "#.......#",
                                                   "#.......#",
                                                   ".#######."}));

    // A radius above half the height or width, or below 0: nothing, false.
    Clear(kMarker);
    // Reports left from earlier calls are dropped here, so that the comparison below sees those of
    // the loop alone.
    TakeReports();
    // Half the height of 5 is 2.5, so 3 is the smallest whole radius refused. 5 would suit the
    // width of 10 but not the height. The order of the radii is the order of the expected reports.
    for (int radius : {3, 5, -1})
        EXPECT_FALSE(DrawRoundRect({10, 10}, {10, 5}, kRasterInk, kRasterInk, radius)) << radius;
    EXPECT_TRUE(PixelsNot(kMarker).empty());
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"illegal radius value:3 x:10 y:5\n",
                                                       "illegal radius value:5 x:10 y:5\n",
                                                       "illegal radius value:-1 x:10 y:5\n"}));

    // The fill covers exactly 6 x 4 pixels, whereas the outline of the same size further down
    // spans 7 x 5. The corners are not cut alike: the top row loses two pixels on the left and one
    // on the right.
    EXPECT_TRUE(FillCutRect({20, 20}, {6, 4}, kRasterInk, 2));
    EXPECT_EQ(PixelsNot(kMarker), Picture(20, 20, {"..###.",
                                                   ".#####",
                                                   "######",
                                                   ".#####"}));
    // This pixel is inside the filled shape, so the marker here shows that the fill wrote the back
    // buffer alone.
    EXPECT_EQ(BackgroundPixel(22, 20), kMarker);

    Clear(kMarker);
    EXPECT_TRUE(DrawCutRect({20, 20}, {6, 4}, kRasterInk, kRasterInk, 1));
    EXPECT_EQ(PixelsNot(kMarker), Picture(20, 20, {".#####.",
                                                   "#.....#",
                                                   "#.....#",
                                                   "#.....#",
                                                   ".#####."}));
    // An illegal cut is reported and drawn all the same.
    TakeReports();
    DrawCutRect({40, 40}, {6, 4}, kRasterInk, kRasterInk, 3);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"illegal cut value:3\n"}));
}

TEST_F(Raster, FillGradientRowsFallToTheBase)
{
    // Three different channel values, so that a mix-up of channels would show.
    const Colour base = 0xff050a0f;
    const struct {
        int height, shade, step;
        std::vector<int> offsets;  // above the base, from row 0; the last repeats
    } cases[] = {
        // Flat.
        {40, 0, 16, {0}},
        {40, 20, 0, {0}},
        // 20 above the base, 1 less every 24 rows.
        {480, 20, 16, [] {
             std::vector<int> offsets;
             // Integer division makes bands of 24 rows: rows 0 to 23 are 20 above the base, and
             // the last band, rows 456 to 479, is still 1 above it.
             for (int row = 0; row < 480; ++row)
                 offsets.push_back(20 - row / 24);
             return offsets;
         }()},
        // 40 above, 2 less each row, the base from row 20.
        {100, 40, 4, {40, 38, 36, 34, 32, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0}},
        // Below 16 rows a sixteenth is one row: 3 rows of fade, 2 a row.
        {10, 6, 3, {6, 4, 2, 0}},
        // Negative: the base, brightening over the last rows only.
        {100, -10, 1, [] {
             // 92 flat rows and four pairs make up the height of 100. Rows 92 and 93 are 2 above
             // the base, and rows 98 and 99 are 8 above, so the full 10 is not reached.
             std::vector<int> offsets(92, 0);
             for (int step : {2, 4, 6, 8})
                 offsets.insert(offsets.end(), 2, step);
             return offsets;
         }()},
    };
    for (const auto& c : cases) {
        Clear(kMarker);
        EXPECT_TRUE(FillGradient({30, 0}, {50, c.height}, base, c.shade, c.step));
        for (int row = 0; row < c.height; ++row) {
            // Rows beyond the table use its last entry. With the offsets 6, 4, 2, 0, rows 3 to 9
            // all expect the base.
            const int offset = c.offsets[std::min(static_cast<size_t>(row), c.offsets.size() - 1)];
            // An assertion that ends the test, because one wrong gradient would otherwise fail
            // again on hundreds of rows.
            ASSERT_EQ(Pixel(30, row), Plus(base, offset)) << "shade " << c.shade << " row " << row;
            // x 79 is the last column filled, 30 + 50 - 1, so a row has one colour from end to
            // end.
            ASSERT_EQ(Pixel(79, row), Pixel(30, row));
            ASSERT_EQ(BackgroundPixel(50, row), Pixel(30, row));
        }
        EXPECT_EQ(Pixel(29, 0), kMarker);
        EXPECT_EQ(Pixel(80, 0), kMarker);
        // A gradient 480 rows high reaches the bottom of the screen and has no row below it to
        // look at.
        if (c.height < 480) {
            EXPECT_EQ(Pixel(30, c.height), kMarker);
        }
    }
}

TEST_F(Raster, FillGradientEdges)
{
    // Colour 0 draws nothing; a shade above 255 is 255; channels stop at 255.
    EXPECT_TRUE(FillGradient({0, 0}, {10, 10}, 0x00000000, 0, 0));
    EXPECT_TRUE(PixelsNot(kMarker).empty());
    // The shade of 1000 counts as 255, and 0x3f + 255 would be 318, so each channel stops at 255.
    FillGradient({0, 0}, {10, 100}, 0xff3f3f3f, 1000, 1);
    EXPECT_EQ(Pixel(0, 0), Colour(0xffffffff));

    // Off the left edge: the rows are cut at x 0, never wrapped to the row above.
    Clear(kMarker);
    TakeReports();
    // The block spans x -3 to 1, which leaves columns 0 and 1 of its two rows.
    FillGradient({-3, 5}, {5, 2}, kRasterInk, 0, 0);
    EXPECT_EQ(PixelsNot(kMarker), Rectangle(0, 5, 2, 2));
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Error: frame buffer negative location\n",
                                                       "l.x:-3 l.y:5 s.x:5 s.y:2\n"}));

    // Rounded: corners cut as the radius says, both buffers written; colour 0 fills.
    Clear(kMarker);
    FillRoundGradient({10, 10}, {10, 8}, kRasterInk, 3, 0, 0);
    EXPECT_EQ(PixelsNot(kMarker), Picture(10, 10, {"....###....",
                                                   ".#########.",
                                                   ".#########.",
                                                   ".#########.",
                                                   "##########.",
                                                   ".#########.",
                                                   ".#########.",
                                                   ".#########."}));
    EXPECT_EQ(BackgroundPixel(14, 10), kRasterInk);
    // Unlike FillGradient, which leaves the screen alone for colour 0, the rounded fill stores it
    // as a pixel value.
    FillRoundGradient({10, 10}, {10, 8}, 0x00000000, 3, 0, 0);
    EXPECT_EQ(Pixel(14, 14), Colour(0x00000000));
}

TEST_F(Raster, PixelsAndBounds)
{
    // The top-left pixel gets a colour of its own because GetPixel falls back to it for points off
    // the screen, and the checks below must tell it from the other corner.
    SetPixel({0, 0}, 0xff00003f);
    SetPixel({799, 479}, kRasterInk);
    // Taken as a plain offset into rows laid end to end, (800, 0) would land on (0, 1) and (-1, 1)
    // on (799, 0). Neither may appear in the set.
    SetPixel({800, 0}, kRasterInk);
    SetPixel({-1, 1}, kRasterInk);
    EXPECT_EQ(PixelsNot(kMarker), (tPixels{{0, 0}, {799, 479}}));
    EXPECT_EQ(GetPixel({799, 479}), kRasterInk);
    // Off the screen: the top-left pixel; a negative point is reported.
    TakeReports();
    EXPECT_EQ(GetPixel({800, 5}), Colour(0xff00003f));
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_EQ(GetPixel({5, -1}), Colour(0xff00003f));
    EXPECT_EQ(TakeReports().size(), 2u);

    // A block passes when its start is not negative and start plus size is at most 800 by 480. So
    // 799 + 1 passes, an empty block at (800, 480) passes, and a negative size passes even though
    // 10 - 20 lies below zero.
    const struct {
        Point at, size;
        bool on;
    } bounds[] = {
        {{0, 0}, {800, 480}, true},   {{0, 0}, {801, 480}, false}, {{0, 0}, {800, 481}, false},
        {{-1, 0}, {1, 1}, false},     {{0, -1}, {1, 1}, false},    {{10, 10}, {-20, -20}, true},
        {{799, 479}, {1, 1}, true},   {{800, 480}, {0, 0}, true},
    };
    for (const auto& b : bounds)
        EXPECT_EQ(CheckBounds(b.at, b.size), b.on) << b.at.x << "," << b.at.y << " " << b.size.x << "," << b.size.y;
}

TEST_F(Raster, BlockTransfersAndGetBox)
{
    // The two colours differ in alpha alone, so alpha is what decides whether a pixel counts as
    // transparent.
    const Colour opaque = 0xff102030, clear = 0x00102030;
    const Colour pixels[] = {opaque, clear, opaque, clear};
    FillGradient({0, 0}, {4, 1}, 0xff0a0a0a, 0, 0);  // the background there
    // FillGradient wrote both buffers and SetPixel writes the back buffer alone, so at (1, 0) the
    // two now differ. That difference separates the next two transfers: one keeps the ink, the
    // other brings back the background.
    SetPixel({1, 0}, kRasterInk);  // drawn since, not background

    EXPECT_TRUE(BlitTransparent({0, 0}, {2, 2}, pixels));
    EXPECT_EQ(Pixel(0, 0), opaque);
    EXPECT_EQ(Pixel(1, 0), kRasterInk);
    EXPECT_EQ(Pixel(0, 1), opaque);
    EXPECT_EQ(Pixel(1, 1), kMarker);

    EXPECT_TRUE(BlitOverBackground({0, 0}, {2, 1}, pixels));
    EXPECT_EQ(Pixel(1, 0), Colour(0xff0a0a0a));

    // The bytes are in the order blue, green, red, alpha, and each is divided by 4: 0xfc gives
    // 0x3f, 0x80 gives 0x20, 0x04 gives 0x01 and 0xff gives 0x3f.
    const uint8_t bytes[] = {0xfc, 0x80, 0x04, 0xff};
    EXPECT_TRUE(BlitReduced({5, 5}, {1, 1}, bytes));
    EXPECT_EQ(Pixel(5, 5), Colour(0x3f01203f));

    // This transfer gives alpha no meaning: the clear pixel is stored as it is.
    EXPECT_TRUE(BlitChanged({6, 5}, {2, 1}, pixels));
    EXPECT_EQ(Pixel(6, 5), opaque);
    EXPECT_EQ(Pixel(7, 5), clear);

    // Blocks never write the background buffer.
    EXPECT_EQ(BackgroundPixel(0, 1), kMarker);
    EXPECT_EQ(BackgroundPixel(6, 5), kMarker);

    // Off the screen: nothing drawn, false.
    EXPECT_FALSE(BlitTransparent({799, 0}, {2, 1}, pixels));
    EXPECT_FALSE(BlitChanged({-1, 0}, {2, 1}, pixels));
    EXPECT_EQ(Pixel(799, 0), kMarker);

    // GetBox: every byte times 4, kept to 8 bits; the whole screen fits.
    SetPixel({0, 0}, 0xff3f0140);
    uint8_t box[4] = {};
    EXPECT_TRUE(GetBox({0, 0}, {1, 1}, box));
    EXPECT_EQ(std::vector<uint8_t>(box, box + 4), (std::vector<uint8_t>{0x00, 0x04, 0xfc, 0xfc}));
    // The spare 3200 bytes are one row of 800 pixels. A box 801 wide needs 480 x 4 = 1920 bytes
    // more than the screen, so the refused call below would stay inside the vector even if it did
    // copy.
    std::vector<uint8_t> screen(static_cast<size_t>(cScreenBuffer::kBytes) + 3200);
    EXPECT_TRUE(GetBox({0, 0}, {800, 480}, screen.data()));
    EXPECT_FALSE(GetBox({0, 0}, {801, 480}, screen.data()));
}
