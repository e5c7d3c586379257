// The hosted display through the program and the capture stand-in: the
// display file the program maps, and the PNG picture made of it, of a
// screen written by hand and of the running program's boot screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/gfont.h"
#include "support/module-sim.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "tools/fb-png/png-file.h"

namespace {

constexpr size_t kDisplayBytes = 800 * 480 * 4;

bool AllPixelsAre(const std::string& bytes, const std::string& pixel)
{
    if (bytes.size() != kDisplayBytes)
        return false;
    for (size_t i = 0; i < bytes.size(); i += 4)
        if (bytes.compare(i, 4, pixel) != 0)
            return false;
    return true;
}

class HostedDisplay : public ::testing::Test {
protected:
    explicit HostedDisplay(const std::vector<std::string>& flags = {}) : m_sandbox(flags) {}

    void SetUp() override { ASSERT_TRUE(m_sandbox.Ok()); }

    void Start()
    {
        cProcess::sOptions options = m_sandbox.Launch({ProgramPath()});
        options.outputFile = m_sandbox.Path("/tmp/output.txt");
        m_program = std::make_unique<cProcess>(options);
        ASSERT_TRUE(m_program->Started());
    }

    // The display shows the start-up fill (within the deadline), under the
    // boot-progress lines drawn over it in navy.
    bool DisplayShowsFill(const std::string& fill)
    {
        const std::string navy("\x2a\x17\x00\xff", 4);
        return WaitUntil([&] {
            const std::string bytes = cSandbox::ReadFile(Display());
            bool filled = false;
            for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                if (bytes.compare(i, 4, fill) == 0)
                    filled = true;
                else if (bytes.compare(i, 4, navy) != 0)
                    return false;
            }
            return filled && bytes.size() == kDisplayBytes;
        });
    }

    int Quit()
    {
        EXPECT_TRUE(m_program->Write("q"));
        EXPECT_TRUE(m_program->WaitExit());
        return m_program->ExitCode();
    }

    std::string Display() const { return m_sandbox.Path("/dev/fb0"); }

    int RunInSandbox(const std::string& line)
    {
        cProcess shell(m_sandbox.Launch({"/bin/sh", "-c", line}));
        return shell.WaitExit() ? shell.ExitCode() : -1;
    }

    cSandbox m_sandbox;
    std::unique_ptr<cProcess> m_program;
};

class NoDisplay : public HostedDisplay {
protected:
    NoDisplay() : HostedDisplay({"--no-display"}) {}
};

} // namespace

TEST_F(HostedDisplay, TheProgramClearsTheDisplayAtStartUp)
{
    EXPECT_TRUE(AllPixelsAre(cSandbox::ReadFile(Display()), std::string(4, '\0')));
    Start();
    EXPECT_TRUE(DisplayShowsFill(std::string("\x14\x04\x00\xff", 4)));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(HostedDisplay, ThePrivateLabelEditionStartsGreen)
{
    std::string options(66, '0');
    options[39] = '1';
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    Start();
    EXPECT_TRUE(DisplayShowsFill(std::string("\x22\x2e\x14\xff", 4)));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(HostedDisplay, ADisplayFileOfAnotherSizeEndsTheProgram)
{
    ASSERT_TRUE(cSandbox::WriteFile(Display(), std::string(kDisplayBytes - 4, '\0')));
    Start();
    ASSERT_TRUE(m_program->WaitExit());
    EXPECT_EQ(m_program->ExitCode(), 255);
    EXPECT_EQ(cSandbox::ReadFile(Display()), std::string(kDisplayBytes - 4, '\0'));
}

TEST_F(NoDisplay, WithoutADisplayTheProgramRuns)
{
    Start();
    // The loop runs: it takes a remote-view touch.
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/dev/http_xy"), "400,240\n"));
    EXPECT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(m_sandbox.Path("/dev/http_xy")) == "\n"; }));
    EXPECT_EQ(Quit(), 0);
    EXPECT_FALSE(cSandbox::Exists(Display()));
}

TEST_F(HostedDisplay, TheCaptureStandInMakesAPictureOfTheDisplay)
{
    // Pixel 0: blue 63, green 32, red 1; pixel 1: a channel past 63; the rest black.
    std::string screen(kDisplayBytes, '\0');
    screen.replace(0, 8, std::string("\x3f\x20\x01\xff\x40\x00\x00\xff", 8));
    screen.replace(kDisplayBytes - 4, 4, std::string("\x00\x00\x3f\xff", 4));
    ASSERT_TRUE(cSandbox::WriteFile(Display(), screen));

    const std::string capture = m_sandbox.Path("/var/www/screenshots/capture.png");
    EXPECT_EQ(RunInSandbox("fbgrab '" + capture + "'"), 0);
    EXPECT_EQ(m_sandbox.ToolLog().back(), "fbgrab " + capture);
    sRgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPng(capture, picture, error)) << error;
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 480);
    const auto pixel = [&picture](size_t index) {
        return std::vector<int>(picture.rgb.begin() + static_cast<long>(index * 3),
                                picture.rgb.begin() + static_cast<long>(index * 3 + 3));
    };
    EXPECT_EQ(pixel(0), (std::vector<int>{0x04, 0x82, 0xff}));
    EXPECT_EQ(pixel(1), (std::vector<int>{0, 0, 0xff}));
    EXPECT_EQ(pixel(2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(800 * 480 - 1), (std::vector<int>{0xff, 0, 0}));

    // Without a display file there is nothing to capture.
    ASSERT_EQ(std::remove(Display().c_str()), 0);
    EXPECT_EQ(RunInSandbox("fbgrab '" + m_sandbox.Path("/tmp/none.png") + "'"), 1);
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path("/tmp/none.png")));
}

TEST(FbPng, RefusesWhatIsNotAScreen)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    const std::string shortScreen = sandbox.Path("/tmp/short");
    ASSERT_TRUE(cSandbox::WriteFile(shortScreen, std::string(kDisplayBytes + 1, '\0')));
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{shortScreen, sandbox.Path("/tmp/out.png")}, 1},
        {{sandbox.Path("/tmp/missing"), sandbox.Path("/tmp/out.png")}, 1},
        {{sandbox.Path("/dev/fb0"), sandbox.Path("/no/such/folder/out.png")}, 1},
        {{sandbox.Path("/dev/fb0")}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {ToolPath("fb-png")};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        cProcess::sOptions options;
        options.argv = argv;
        options.input = cProcess::eInput::Null;
        options.outputFile = sandbox.Path("/tmp/fb-png.txt");
        cProcess tool(options);
        ASSERT_TRUE(tool.WaitExit());
        EXPECT_EQ(tool.ExitCode(), c.status) << c.arguments.size() << " arguments, " << c.arguments[0];
    }
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/tmp/out.png")));
}

// A picture taken by the PNG tool while the program runs shows the boot
// screen: the first start-up step's text in navy, inside its box (from x 20
// as wide as the text, the font's line height centred in the 36 rows at
// line height + 4 + 96), and around it only the start-up fill.
TEST_F(HostedDisplay, APictureOfTheRunningProgramShowsTheBootLinesText)
{
    const char* const text = "Create channel managers";
    int lineHeight = 0, textWidth = 0;
    {
        cInSandbox inSandbox(m_sandbox);
        cGFont font;
        font.SetFont(3);
        lineHeight = font.GetLineHeight();
        textWidth = font.GetStringWidth(text);
    }
    ASSERT_GT(textWidth, 100);
    const int left = 20, right = left + textWidth;
    const int top = lineHeight + 4 + 96 + (36 - lineHeight) / 2, bottom = top + lineHeight;
    // The screen's 6-bit channels widened to 8 bits (tools/fb-png/README.md):
    // navy 0x00172a and the fill 0x000414.
    const std::vector<uint8_t> navy = {0x00, 0x5d, 0xaa}, fill = {0x00, 0x10, 0x51};

    // A module on channel A that answers nothing: its detection waits out
    // the time-outs, so the line stays on the screen for seconds however
    // slowly the pictures come.
    cModuleSim::sConfig onA;
    onA.device = "/dev/ttyUSB1";
    cModuleSim silent(m_sandbox.Root(), onA);
    ASSERT_TRUE(silent.Ok());
    ASSERT_TRUE(silent.Control("silent on"));
    Start();
    const std::string png = m_sandbox.Path("/tmp/screen.png");
    sRgbImage picture;
    const auto at = [&picture](int x, int y) {
        const auto first = picture.rgb.begin() + (static_cast<long>(y) * picture.width + x) * 3;
        return std::vector<uint8_t>(first, first + 3);
    };
    // Taken again until the whole line is on the screen: a picture taken
    // while the program copies its frame to the display (slow on a loaded
    // machine) holds only part of it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::string error;
            if (RunToEnd(m_sandbox.Launch({ToolPath("fb-png"), Display(), png}), png + ".out").exitCode != 0 ||
                !ReadPng(png, picture, error) || picture.width != 800 || picture.height != 480)
                return false;
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    ink += at(x, y) == navy ? 1 : 0;
            return ink > 200;
        },
        std::chrono::seconds(30)));
    // The line's rows hold navy inside the box only, and so do the two rows
    // above and below it (the lines stand 4 rows apart).
    int inkPixels = 0;
    for (int y = top - 2; y < bottom + 2; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::vector<uint8_t> pixel = at(x, y);
            const bool inBox = x >= left && x < right && y >= top && y < bottom;
            if (pixel == navy) {
                EXPECT_TRUE(inBox) << x << "," << y;
                ++inkPixels;
            } else {
                EXPECT_EQ(pixel, fill) << x << "," << y;
            }
        }
    EXPECT_GT(inkPixels, 200);
    ASSERT_TRUE(silent.Control("unplug")); // the start-up goes on at once
    EXPECT_EQ(Quit(), 0);
}
