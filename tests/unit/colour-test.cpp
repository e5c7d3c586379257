// Colour operations and points.
#include <gtest/gtest.h>

#include "gui/colour.h"
#include "support/screen-test.h"

TEST(Colour, Operations)
{
    const Colour white = 0xff3f3f3f, black = 0xff000000;
    const struct {
        const char* what;
        // Half of 0x3f is 31.5. The change is rounded away from zero, so rising from 0 gives 32
        // (0x20) and falling from 63 gives 31 (0x1f). At 25 percent, alpha 255 gives 63.75, hence
        // 0x40.
        Colour result, expected;
    } cases[] = {
        {"blend 50 % black to white", ColourBlend(black, white, 50), 0xff202020},
        {"blend 50 % white to black", ColourBlend(white, black, 50), 0xff1f1f1f},
        {"blend 0 %", ColourBlend(0x12345678, white, 0), 0x12345678},
        {"blend 100 %", ColourBlend(0x12345678, white, 100), white},
        {"blend 25 %, alpha too", ColourBlend(0x00000000, 0xff3f0010, 25), 0x40100004},
        {"brighten clamps at 255", ColourBrighten(white, 250), 0xffffffff},
        {"brighten keeps alpha", ColourBrighten(0x80010203, 1), 0x80020304},
        {"darken stops at 0", ColourDarken(0xff3f1002, 16), 0xff2f0000},
        {"swap red and blue", ColourSwapRedBlue(0x80123456), 0x80563412},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_TRUE(ColourEquals(0x01020304, 0x01020304));
    // The two values differ in alpha only, so alpha counts in the comparison.
    EXPECT_TRUE(ColourDiffers(0x01020304, 0x00020304));

    // Stored blue, green, red, alpha.
    const Colour c = 0xaa332211;
    EXPECT_EQ(c.blue, 0x11);
    EXPECT_EQ(c.alpha, 0xaa);
}

TEST(Point, ComparisonsHoldForBothMembers)
{
    const Point a{1, 5};
    EXPECT_EQ(a + 2, Point(3, 7));
    EXPECT_EQ(a + Point(1, -1), Point(2, 4));
    EXPECT_EQ(a - 1, Point(0, 4));
    EXPECT_EQ(a - Point(1, 5), Point(0, 0));
    EXPECT_TRUE(a < Point(2, 6));
    // One equal member is enough to fail: 1 < 2 holds, 5 < 5 does not. Two points can thus be
    // unordered, as a and (0, 6) are, so "not less" does not mean "greater or equal".
    EXPECT_FALSE(a < Point(2, 5));
    EXPECT_FALSE(a > Point(0, 6));
    EXPECT_TRUE(a >= Point(1, 5));
    EXPECT_TRUE(a <= Point(1, 5));
    EXPECT_FALSE(a <= Point(0, 9));
    EXPECT_NE(a, Point(5, 1));
}
