// Pictures of the display taken from outside while the program copies a
// new frame into it every few milliseconds are each one whole frame: the
// picture tool's (tools/fb-png) and the web page's (tools/remote-view; the
// desktop viewer reads with the same reader). The test's process plays the
// program: its framebuffer on a sandbox's display file, the whole screen
// blue, then red, frame after frame; a picture read during a copy would be
// red above and blue below.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/framebuffer.h"
#include "gui/screen-buffer.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

namespace {

// The two frames' colour in the screen's bytes (blue, green, red, alpha;
// 6-bit channels) and in a picture.
struct sFrameColour {
    uint8_t bytes[4];
    uint8_t rgb[3];
};
constexpr sFrameColour kFrameColours[] = {{{63, 0, 0, 0}, {0, 0, 255}}, {{0, 0, 63, 0}, {255, 0, 0}}};

// The program's side: a new frame, the whole screen in the other colour,
// copied into the display every couple of milliseconds until stopped.
class cChangingScreen {
public:
    explicit cChangingScreen(const cSandbox& sandbox)
    {
        m_thread = std::thread([this, &sandbox] {
            cInSandbox inSandbox(sandbox);
            cFrameBuffer display;
            for (size_t frame = 0; !m_stop; ++frame) {
                const uint8_t* colour = kFrameColours[frame % 2].bytes;
                uint8_t* back = cScreenBuffer::Back();
                for (int x = 0; x < cScreenBuffer::kWidth; ++x)
                    std::memcpy(back + x * 4, colour, 4);
                for (int y = 1; y < cScreenBuffer::kHeight; ++y)
                    std::memcpy(back + y * cScreenBuffer::kLineLength, back, cScreenBuffer::kLineLength);
                FlushScreen();
                ++m_frames;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~cChangingScreen()
    {
        m_stop = true;
        m_thread.join();
    }
    cChangingScreen(const cChangingScreen&) = delete;
    cChangingScreen& operator=(const cChangingScreen&) = delete;

    long Frames() const { return m_frames; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_frames{0};
    std::thread m_thread;
};

// "whole" when every pixel of the picture has one frame's colour, else
// what it holds.
std::string Wholeness(const sRgbImage& picture)
{
    if (picture.width != kScreenWidth || picture.height != kScreenHeight)
        return "a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    for (const sFrameColour& colour : kFrameColours) {
        bool whole = true;
        for (size_t at = 0; whole && at < picture.rgb.size(); at += 3)
            whole = std::memcmp(&picture.rgb[at], colour.rgb, 3) == 0;
        if (whole)
            return "whole";
    }
    size_t red = 0;
    for (size_t at = 0; at < picture.rgb.size(); at += 3)
        red += picture.rgb[at] == 255 ? 1 : 0;
    return "torn: " + std::to_string(red) + " red pixels of " + std::to_string(picture.rgb.size() / 3);
}

sRgbImage ReadPicture(const std::string& path)
{
    sRgbImage picture;
    std::string error;
    EXPECT_TRUE(ReadPng(path, picture, error)) << error;
    return picture;
}

} // namespace

TEST(WholePictures, PicturesOfAScreenThatChangesEveryFrameAreEachOneFrame)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    cChangingScreen screen(sandbox);
    ASSERT_TRUE(WaitUntil([&] { return screen.Frames() > 10; }));
    constexpr int kPictures = 4;

    // The picture tool, as a person or the capture stand-in runs it.
    const std::string png = sandbox.Root() + "/screen.png";
    for (int i = 0; i < kPictures; ++i) {
        const sFinishedRun run = RunToEnd(sandbox.Launch({ToolPath("fb-png"), sandbox.Path("/dev/fb0"), png}),
                                          sandbox.Root() + "/fb-png.out");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Wholeness(ReadPicture(png)), "whole") << "fb-png, picture " << i;
    }

    // The web page's pictures.
    const std::string out = sandbox.Root() + "/remote-view.out";
    cProcess::sOptions options = sandbox.Launch({ToolPath("remote-view"), "--port", "0", sandbox.Root()});
    options.input = cProcess::eInput::Null;
    options.outputFile = out;
    cProcess page(options);
    int port = 0;
    ASSERT_TRUE(WaitUntil([&] {
        return sscanf(cSandbox::ReadFile(out).c_str(), "remote-view: http://127.0.0.1:%d/", &port) == 1;
    })) << cSandbox::ReadFile(out);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    for (int i = 0; i < kPictures; ++i) {
        const auto reply = client.Get("/screen.png");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
        std::ofstream(png, std::ios::binary | std::ios::trunc) << reply->body;
        EXPECT_EQ(Wholeness(ReadPicture(png)), "whole") << "web page, picture " << i;
    }
}
