// The hosted screen seen and touched from outside the instrument: the
// desktop viewer (under SDL's offscreen driver) and the remote-view web page
// (in headless Chromium), on the running instrument with its modules; once
// the instrument has ended, the page says so.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/process.h"
#include "support/wait.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

namespace {

// Cells of the main menu's 3 x 2 grid, which covers x 68.4 % to 94.9 % and
// y 11.2 % to 87.8 % of the screen: their middles.
struct sPoint {
    int x;
    int y;
};
constexpr sPoint kSettingsCell = {706, 115}; // row 0, column 1
constexpr sPoint kFramesCell = {600, 237};   // row 1, column 0
// The side column the menu takes, beside the application area.
constexpr int kSideColumnX = 540;

class ScreenViewers : public HostedInstrument {
protected:
    // The current screen's remote name, as a host reads it.
    std::string CurrentScreen() { return TcpReply("APP?\r\n"); }

    bool WaitScreen(const std::string& name)
    {
        return WaitUntil([&] { return CurrentScreen() == " " + name + "\r\n"; }, std::chrono::seconds(20));
    }

    // The display file as a picture.
    sRgbImage Display() const
    {
        std::ifstream file(m_sandbox.Root() + "/dev/fb0", std::ios::binary);
        std::vector<uint8_t> frame(kScreenBytes);
        file.read(reinterpret_cast<char*>(frame.data()), kScreenBytes);
        return ScreenToRgb(frame.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4);
    }

    // The side column's pixels of a picture.
    static std::vector<uint8_t> SideColumn(const sRgbImage& image)
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < image.height; ++y)
            pixels.insert(pixels.end(), image.rgb.begin() + (y * image.width + kSideColumnX) * 3,
                          image.rgb.begin() + (y + 1) * image.width * 3);
        return pixels;
    }

    // A PNG served by the page's tool, decoded, and the state it gives.
    sRgbImage Served(httplib::Client& client, std::string* state = nullptr)
    {
        sRgbImage image;
        const auto reply = client.Get("/screen.png");
        if (!reply || reply->status != 200)
            return image;
        if (state)
            *state = reply->get_header_value("X-Instrument");
        const std::string path = m_sandbox.Root() + "/served.png";
        std::ofstream(path, std::ios::binary) << reply->body;
        std::string error;
        EXPECT_TRUE(ReadPng(path, image, error)) << error;
        return image;
    }

    std::unique_ptr<cProcess> StartTool(const std::vector<std::string>& argv, const std::string& output,
                                        std::vector<std::string> env = {})
    {
        cProcess::sOptions options;
        options.argv = argv;
        options.env = env.empty() ? EnvironmentWithRoot(m_sandbox.Root()) : env;
        options.input = cProcess::eInput::Null;
        options.outputFile = output;
        return std::make_unique<cProcess>(options);
    }

    // The page at the address in headless Chromium, its document once the
    // page has run a few seconds of its own time. That time stands still
    // while a picture is on its way, which a loaded machine draws out: the
    // deadline only bounds a browser that hangs.
    std::string LoadPage(int port, const std::string& address)
    {
        const std::string dom = m_sandbox.Root() + "/page.html";
        auto browser = StartTool({"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                  "--user-data-dir=" + m_sandbox.Root() + "/chromium", "--virtual-time-budget=4000",
                                  "--dump-dom", "http://127.0.0.1:" + std::to_string(port) + address},
                                 dom);
        EXPECT_TRUE(browser->WaitExit(std::chrono::seconds(180)));
        return ReadFile(dom);
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(ScreenViewers, AClickOnTheWebPageOrInTheWindowTouchesTheScreenTheyShow)
{
    Start();
    ASSERT_TRUE(WaitScreen("MEASURE"));

    // The web page, on a free loopback port: at start-up the measurement
    // screen with the menu beside it.
    const std::string out = m_sandbox.Root() + "/remote-view.out";
    auto page = StartTool({ToolPath("remote-view"), "--port", "0", m_sandbox.Root()}, out);
    int port = 0;
    ASSERT_TRUE(WaitUntil([&] { return sscanf(ReadFile(out).c_str(), "remote-view: http://127.0.0.1:%d/", &port) == 1; }))
        << ReadFile(out);
    httplib::Client client("127.0.0.1", port);
    // A picture is encoded while the machine runs what else it runs: the
    // read's time-out only bounds a tool that hangs.
    client.set_read_timeout(std::chrono::seconds(60));
    // The picture is the display's (whose readings may change between two looks).
    sRgbImage before;
    ASSERT_TRUE(WaitUntil([&] {
        before = Served(client);
        return before.width == kScreenWidth && before.height == kScreenHeight &&
               SideColumn(before) == SideColumn(Display());
    }));
    const auto refused = client.Post("/touch", "800,10", "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    std::string state;
    EXPECT_TRUE(WaitUntil([&] {
        Served(client, &state);
        return !state.empty();
    }));
    EXPECT_EQ(state, "running");

    // Chromium loads the page, which clicks the Settings cell once its first
    // picture shows.
    const std::string click = std::to_string(kSettingsCell.x) + "," + std::to_string(kSettingsCell.y);
    const std::string html = LoadPage(port, "/?click=" + click);
    EXPECT_NE(html.find("data-frames=\""), std::string::npos) << html;
    EXPECT_NE(html.find("data-state=\"running\""), std::string::npos) << html;
    EXPECT_NE(html.find("data-touch=\"" + click + " 204\""), std::string::npos) << html;
    EXPECT_TRUE(WaitScreen("SETTINGS"));
    sRgbImage after;
    EXPECT_TRUE(WaitUntil([&] {
        after = Served(client);
        return after.width == kScreenWidth && after.rgb != before.rgb && SideColumn(after) == SideColumn(Display());
    }));

    // The window: a few frames under the offscreen driver, one click on the
    // menu's Frames cell. SDL keeps some of its own allocations to the end.
    std::vector<std::string> env;
    for (const std::string& entry : EnvironmentWithRoot(m_sandbox.Root()))
        if (entry.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::string viewerOut = m_sandbox.Root() + "/viewer.out";
    auto viewer = StartTool({ToolPath("screen-viewer"), "--frames", "20", "--click",
                             std::to_string(kFramesCell.x) + "," + std::to_string(kFramesCell.y), m_sandbox.Root()},
                            viewerOut, env);
    ASSERT_TRUE(viewer->WaitExit(std::chrono::seconds(120))) << ReadFile(viewerOut);
    EXPECT_EQ(viewer->ExitCode(), 0) << ReadFile(viewerOut);
    EXPECT_TRUE(WaitScreen("FRAMES"));

    // The instrument ends: the picture is the last frame, the state "ended",
    // and the page shows it dimmed under its line; a click on it is refused
    // and the page says why.
    Stop();
    sRgbImage last;
    EXPECT_TRUE(WaitUntil([&] {
        last = Served(client, &state);
        return last.width == kScreenWidth && last.rgb == Display().rgb;
    }));
    EXPECT_EQ(state, "ended");
    const std::string ended = LoadPage(port, "/?click=" + click);
    EXPECT_NE(ended.find("data-frames=\""), std::string::npos) << ended;
    EXPECT_NE(ended.find("data-state=\"ended\""), std::string::npos) << ended;
    EXPECT_NE(ended.find("data-touch=\"" + click + " 503\""), std::string::npos) << ended;
    EXPECT_NE(ended.find(">The touch at " + click + " was not taken: the instrument is not running<"), std::string::npos)
        << ended;
    // The window draws its ended picture (tests/unit/viewer-ended-test.cpp).
    viewer = StartTool({ToolPath("screen-viewer"), "--frames", "5", m_sandbox.Root()}, viewerOut, env);
    ASSERT_TRUE(viewer->WaitExit(std::chrono::seconds(120))) << ReadFile(viewerOut);
    EXPECT_EQ(viewer->ExitCode(), 0) << ReadFile(viewerOut);
    EXPECT_EQ(ReadFile(viewerOut), "");
}

} // namespace
