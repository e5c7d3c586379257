// The tools beside the pictures: the icon maker run as the build runs it,
// and the PNG tool turning a screen capture into the picture of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/raster.h"
#include "gui/screen-buffer.h"
#include "gui/screen-capture.h"
#include "gui/xpm-image.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/screen-test.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

namespace {

// The tool's own path goes in as the first argument and the caller's arguments follow in their
// order. Callers name an output file inside their sandbox, so runs of different tests do not share
// one.
sFinishedRun RunTool(const std::string& name, const std::vector<std::string>& args, const std::string& output)
{
    cProcess::sOptions options;
    options.argv = {ToolPath(name)};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    return RunToEnd(options, output, std::chrono::seconds(120));
}

class CaptureFile : public cScreenTest {
protected:
    std::string Path(const std::string& name) const { return m_board.Path("/tmp/" + name); }
    void SetUp() override
    {
        cScreenTest::SetUp();
        // Made after the base set-up, because the capture, the PNG files and the tool's output are
        // all written into this folder.
        m_board.MakeDirectory(m_board.Path("/tmp"));
    }
};

} // namespace

TEST(IconMaker, TheListGivesTheSameSourceEveryRun)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    const std::string made = sandbox.Path("/tmp/icon-images.cpp");
    const sFinishedRun run = RunTool("icon-maker", {made}, sandbox.Path("/tmp/icon-maker.out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    // Compared as a plain truth value, so a difference does not print both whole sources into the
    // test log.
    EXPECT_TRUE(cSandbox::ReadFile(made) == cSandbox::ReadFile(KTR_BINARY_DIR "/generated/icon-images.cpp"));
    EXPECT_FALSE(std::filesystem::exists(made + ".new"));

    // The two failures have their own exit codes: 2 when no output path is given, 1 when the
    // path's folder does not exist.
    EXPECT_EQ(RunTool("icon-maker", {}, sandbox.Path("/tmp/icon-maker.out")).exitCode, 2);
    EXPECT_EQ(RunTool("icon-maker", {sandbox.Path("/no/such/folder/icons.cpp")}, sandbox.Path("/tmp/icon-maker.out"))
                  .exitCode,
              1);
}

TEST(IconMaker, TheContactSheetShowsThePicturesAsTheScreenDoes)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    const std::string sheet = sandbox.Path("/tmp/sheet.png");
    const sFinishedRun run = RunTool("icon-maker", {"--sheet", sheet}, sandbox.Path("/tmp/icon-maker.out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    sRgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPng(sheet, picture, error)) << error;

    // Room for every picture at its real size, in rows 1280 wide.
    int64_t area = 0;
    // The summed area is the least that a sheet without overlaps can have. A smaller sheet would
    // mean that some picture is missing, shrunk or covered.
    for (IconId id = 0; id < kIconCount; ++id) {
        cXpmImage image;
        image.LoadXpmIcon(id);
        area += int64_t{image.GetWidth()} * image.GetHeight();
    }
    EXPECT_EQ(picture.width, 1280);
    EXPECT_GE(int64_t{picture.width} * picture.height, area);
    EXPECT_LE(picture.height, 2000);

    // The first picture, at the top left, shows as on the screen.
    cXpmImage first;
    first.LoadXpmIcon(0);
    // The sheet's margin as the test knows it. If the icon maker places its first picture
    // elsewhere, these two numbers must change with it.
    const int left = 15, top = 15;
    int compared = 0;
    for (int y = 0; y < first.GetHeight(); ++y)
        for (int x = 0; x < first.GetWidth(); ++x) {
            const Colour colour = first.GetPixels()[y * first.GetWidth() + x];
            // Where the icon is transparent the sheet shows its own background, about which this
            // test says nothing.
            if (colour.alpha == 0)
                continue;
            // Three bytes a pixel, row after row: the icon's pixel 0,0 is at (15 * 1280 + 15) * 3
            // = 57645.
            const uint8_t* shown = &picture.rgb[(static_cast<size_t>(top + y) * picture.width + left + x) * 3];
            // Six bits become eight by repeating the top two bits at the bottom, so the ends of
            // the range meet: 0 stays 0, 32 gives 130 and 63 gives 255.
            const auto widened = [](int six) { return six << 2 | six >> 4; };
            ASSERT_EQ(shown[0], widened(colour.red)) << x << "," << y;
            ASSERT_EQ(shown[1], widened(colour.green)) << x << "," << y;
            ASSERT_EQ(shown[2], widened(colour.blue)) << x << "," << y;
            ++compared;
        }
    // Without this, a picture that loaded as mostly transparent would pass with hardly a pixel
    // compared.
    EXPECT_GT(compared, first.GetWidth() * first.GetHeight() / 2);
}

TEST_F(CaptureFile, ThePictureToolTurnsACaptureIntoThePictureOfTheScreen)
{
    // A gradient, pictures over it, and a channel past 63.
    FillGradient({0, 0}, {800, 480}, 0xff081020, 40, 4);
    // The positions follow from the id, from 0,0 for icon 0 to 485,291 for icon 97.
    for (IconId id : {0, 24, 48, 80, 97}) {
        cXpmImage image;
        image.LoadXpmIcon(id);
        image.DrawAt(id * 5, id * 3);
    }
    // 0x40 is 64, one more than six bits can hold. The pixel is the last of the screen, so a
    // picture that loses its end is noticed too.
    SetPixel({799, 479}, 0xff40ff00);
    ASSERT_EQ(CaptureScreen(Path("screen.xpm").c_str()), 1);

    const sFinishedRun run = RunTool("fb-png", {Path("screen.xpm"), Path("screen.png")}, Path("fb-png.out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    sRgbImage picture;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("screen.png"), picture, error)) << error;
    // The expected picture is taken from the back buffer, on which nothing has been drawn since
    // the capture.
    const sRgbImage screen = ScreenToRgb(cScreenBuffer::BackPixels(), 800, 480, cScreenBuffer::kLineLength);
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 480);
    EXPECT_TRUE(picture.rgb == screen.rgb);

    // A capture cut short is refused.
    const std::string whole = m_board.ReadFile(Path("screen.xpm"));
    // The first half still begins like a proper capture, so the tool must notice the early end and
    // leave no PNG behind.
    m_board.WriteFile(Path("cut.xpm"), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(RunTool("fb-png", {Path("cut.xpm"), Path("cut.png")}, Path("fb-png.out")).exitCode, 1);
    EXPECT_FALSE(m_board.Exists(Path("cut.png")));
}
