// The screen's viewers tell an ended instrument from a running one: the
// board's panel FIFO without a reader, and the desktop viewer's picture of
// it (the last frame dimmed under a line of text).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "support/board-root.h"
#include "tools/common/instrument-state.h"
#include "tools/fb-png/screen-image.h"
#include "tools/screen-viewer/ended-picture.h"

namespace {

TEST(ViewerEnded, TheInstrumentHasEndedWhileNothingReadsItsPanelFifo)
{
    cBoardRoot board;
    // No panel at all tells nothing.
    EXPECT_FALSE(InstrumentEnded(board.Root()));
    board.MakeDirectory(board.Root() + "/dev/input");
    const std::string fifo = board.Root() + kInstrumentPanelFifo;
    board.WriteFile(fifo, "");
    EXPECT_FALSE(InstrumentEnded(board.Root())) << "a plain file";
    ASSERT_EQ(unlink(fifo.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(InstrumentEnded(board.Root()));
    // Opened as the program opens it; a writer such as a viewer is no reader.
    const int program = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(program, 0);
    EXPECT_FALSE(InstrumentEnded(board.Root()));
    const int viewer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(viewer, 0);
    close(program);
    EXPECT_TRUE(InstrumentEnded(board.Root()));
    close(viewer);
    EXPECT_TRUE(InstrumentEnded(board.Root()));
}

TEST(ViewerEnded, TheWindowShowsTheLastFrameDimmedUnderALineWhileTheInstrumentHasEnded)
{
    // A mid grey screen (6-bit channels 32, alpha 0).
    std::vector<uint8_t> frame(kScreenBytes);
    for (size_t byte = 0; byte < frame.size(); ++byte)
        frame[byte] = byte % 4 == 3 ? 0 : 32;
    const sRgbImage screen = ScreenToRgb(frame.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4);
    EXPECT_EQ(ViewerPicture(frame.data(), false).rgb, screen.rgb);

    const sRgbImage ended = ViewerPicture(frame.data(), true);
    ASSERT_EQ(ended.width, kScreenWidth);
    ASSERT_EQ(ended.height, kScreenHeight);
    // Every pixel is dimmed but for the line's and the darker band's behind
    // it across the middle; some of the line's are white.
    const uint8_t grey = screen.rgb[0];
    const uint8_t dimmed = static_cast<uint8_t>(grey * 35 / 100);
    size_t white = 0;
    int top = kScreenHeight;
    int bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint8_t* pixel = &ended.rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            if (pixel[0] == dimmed && pixel[1] == dimmed && pixel[2] == dimmed)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            white += pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
        }
    EXPECT_GT(white, 500u);
    EXPECT_GT(top, kScreenHeight / 2 - 40);
    EXPECT_LT(bottom, kScreenHeight / 2 + 40);
}

} // namespace
