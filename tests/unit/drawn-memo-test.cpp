#include <gtest/gtest.h>

#include <string>

#include "gui/drawn-memo.h"
#include "gui/raster.h"
#include "gui/window.h"

namespace {

WindowAttributes DrawnMemoAttributes(int x, int y, int width, int height)
{
    WindowAttributes attributes = DefaultWindowAttributes;
    attributes.geometry = {x, y, width, height};
    return attributes;
}

} // namespace

// A redraw may be skipped only while the window's pixels are as it left them
// and it would draw the same thing.
TEST(DrawnMemo, SkipsOnlyWhatWouldPutTheSamePixelsBack)
{
    cGWindow window(DrawnMemoAttributes(100, 200, 40, 10));
    // The window's pixels as a new process has them, whatever drew there before.
    for (int y = 200; y < 210; ++y)
        for (int x = 100; x < 140; ++x)
            SetPixel({x, y}, 0);
    cDrawnMemo memo;
    EXPECT_FALSE(memo.PixelsUnchanged(window)); // nothing noted yet

    SetPixel({100, 200}, 0xff102030);
    memo.Note(window, "12.5 psi");
    EXPECT_TRUE(memo.Unchanged(window, "12.5 psi"));
    EXPECT_FALSE(memo.Unchanged(window, "12.6 psi"));

    // Drawn beside the window: still unchanged.
    SetPixel({99, 200}, 0xff405060);
    SetPixel({140, 209}, 0xff405060);
    SetPixel({100, 210}, 0xff405060);
    EXPECT_TRUE(memo.Unchanged(window, "12.5 psi"));

    // Drawn over its far corner: changed, whatever the key.
    SetPixel({139, 209}, 0xff405060);
    EXPECT_FALSE(memo.PixelsUnchanged(window));
    memo.Note(window, "12.5 psi");
    EXPECT_TRUE(memo.PixelsUnchanged(window));

    // Drawn over and put back as it was: unchanged, and a change after
    // that is still seen.
    SetPixel({139, 209}, 0xff000000);
    SetPixel({139, 209}, 0xff405060);
    EXPECT_TRUE(memo.PixelsUnchanged(window));
    SetPixel({120, 205}, 0xff000000);
    EXPECT_FALSE(memo.PixelsUnchanged(window));
    EXPECT_FALSE(memo.PixelsUnchanged(window)); // and stays so
    SetPixel({120, 205}, 0xff102030);
    memo.Note(window, "12.5 psi");

    // Moved: changed.
    window.MoveBy(1, 0);
    EXPECT_FALSE(memo.PixelsUnchanged(window));
}

// Of a window partly off the screen, the part on it counts.
TEST(DrawnMemo, APartlyShownWindowIsComparedWhereItIsShown)
{
    cGWindow window(DrawnMemoAttributes(-20, 470, 60, 30));
    cDrawnMemo memo;
    SetPixel({0, 479}, 0xff102030);
    SetPixel({39, 470}, 0xff102030);
    memo.Note(window, "x");
    EXPECT_TRUE(memo.PixelsUnchanged(window));
    SetPixel({0, 479}, 0xff302010);
    EXPECT_FALSE(memo.PixelsUnchanged(window));
    memo.Note(window, "x");
    SetPixel({39, 470}, 0xff302010);
    EXPECT_FALSE(memo.PixelsUnchanged(window));
}

TEST(DrawnMemo, AWindowOffTheScreenIsNeverUnchanged)
{
    cGWindow window(DrawnMemoAttributes(900, 100, 20, 20));
    cDrawnMemo memo;
    memo.Note(window, "x");
    EXPECT_FALSE(memo.Unchanged(window, "x"));
}
