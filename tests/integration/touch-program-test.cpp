// The touch panel and the boot-progress screen in the sandboxed program and
// the command-bus driver: the calibration screen at start-up and through
// CMD_TOUCHCAL, answered by taps of the injector on the hosted panel and
// watched in the display file; the boot lines by their pixel bands.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/colour.h"
#include "gui/framebuffer.h"
#include "gui/gfont.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/touch-pace.h"
#include "modules/touchscreen.h"
#include "screens/touch-calibration.h"
#include "support/process.h"
#include "support/sandbox.h"
#include "support/touch-panel.h"
#include "support/wait.h"
#include "utility/clock.h"

namespace {

using namespace std::chrono_literals;


constexpr Colour kBlack = 0xff000000;
constexpr Colour kTitleBackground = 0xff3c3f3c;
constexpr Colour kStartFill = 0xff000414;
constexpr Colour kNavy = 0xff00172a;

// The display file, read a pixel or a block at a time.
class cDisplayFile {
public:
    explicit cDisplayFile(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~cDisplayFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    Colour Pixel(int x, int y) const
    {
        Colour colour;
        const off_t at = (static_cast<off_t>(y) * cFrameBuffer::kWidth + x) * 4;
        return pread(m_fd, &colour, sizeof colour, at) == sizeof colour ? colour : Colour(0);
    }

    // A block holds a colour other than black (a target's picture).
    bool HasPicture(int x, int y, int w, int h) const
    {
        std::vector<Colour> row(static_cast<size_t>(w));
        for (int r = y; r < y + h; ++r) {
            const off_t at = (static_cast<off_t>(r) * cFrameBuffer::kWidth + x) * 4;
            if (pread(m_fd, row.data(), row.size() * 4, at) != static_cast<ssize_t>(row.size() * 4))
                return false;
            if (std::any_of(row.begin(), row.end(), [](Colour c) { return c != kBlack; }))
                return true;
        }
        return false;
    }

    // The calibration screen with target A, with target B, with the check
    // target, and after it.
    bool ShowsTargetA() const { return Pixel(100, 20) == kTitleBackground && TargetA() && !TargetB(); }
    bool ShowsTargetB() const { return Pixel(100, 20) == kTitleBackground && !TargetA() && TargetB(); }
    bool ShowsCheckTarget() const
    {
        return Pixel(100, 20) == kTitleBackground && !TargetA() && !TargetB() && CheckTarget();
    }
    bool ShowsCalibrationEnd() const { return Pixel(100, 20) == kBlack && !TargetA() && !TargetB(); }

private:
    bool TargetA() const { return HasPicture(1, 415, 64, 64); }
    // The left part of target B only: the main menu's forward button and
    // its first cells take the rest of its place once the calibration ends.
    bool TargetB() const { return HasPicture(735, 1, 20, 50); }
    // Its upper part, above the status line's frame.
    bool CheckTarget() const { return HasPicture(735, 415, 64, 20); }

    int m_fd;
};

class TouchProgram : public ::testing::Test {
protected:
    explicit TouchProgram(const std::vector<std::string>& flags = {}) : m_sandbox(flags) {}

    void SetUp() override { ASSERT_TRUE(m_sandbox.Ok()); }

    void Start(const std::vector<std::string>& argv)
    {
        cProcess::sOptions options = m_sandbox.Launch(argv);
        options.outputFile = m_sandbox.Path("/tmp/output.txt");
        m_program = std::make_unique<cProcess>(options);
        ASSERT_TRUE(m_program->Started());
        m_display = std::make_unique<cDisplayFile>(m_sandbox.Path("/dev/fb0"));
    }

    std::string Output() const { return cSandbox::ReadFile(m_sandbox.Path("/tmp/output.txt")); }

    // A tap of raw (ABS_Y, ABS_X) by the injector: press, taken, release,
    // the panel's raw packets, since the calibration screen reads the panel
    // in a loop of its own and flushes it after a target's press. The last
    // tap may end the program that reads the panel.
    void Tap(int absY, int absX)
    {
        const sFinishedRun run =
            RunToEnd(m_sandbox.Launch({ToolPath("touch-inject"), m_sandbox.Path("/dev/input/event0"), "press",
                                       std::to_string(absX), std::to_string(absY), "taken", "release"}),
                     m_sandbox.Root() + "/inject.out");
        const bool readerGone = run.output.find("the reader has gone") != std::string::npos;
        EXPECT_TRUE(run.exitCode == 0 || readerGone) << run.output;
    }

    // Taps until the display shows what is awaited: presses in a wait's
    // first second are dropped, so the first taps may go unheard.
    template <class tShown>
    bool TapUntil(int absY, int absX, tShown shown)
    {
        return WaitUntil(
            [&] {
                if (shown())
                    return true;
                Tap(absY, absX);
                return WaitUntil(shown, 300ms);
            },
            30s);
    }

    // The three targets tapped: A at raw (450, 560), B at (3660, 3590), the
    // check target as they were (kTappedCheck).
    void CalibrateByTaps()
    {
        ASSERT_TRUE(WaitUntil([this] { return m_display->ShowsTargetA(); }, 60s)) << Output();
        ASSERT_TRUE(TapUntil(450, 560, [this] { return m_display->ShowsTargetB(); })) << Output();
        ASSERT_TRUE(TapUntil(3660, 3590, [this] { return m_display->ShowsCheckTarget(); })) << Output();
        ASSERT_TRUE(TapUntil(kTappedCheck.absY, kTappedCheck.absX, [this] {
            return m_display->ShowsCalibrationEnd() || m_program->HasExited();
        })) << Output();
    }

    // The main loop runs once it has cleared a remote-view touch.
    bool LoopRuns()
    {
        const std::string feed = m_sandbox.Path("/dev/http_xy");
        return cSandbox::WriteFile(feed, "400,240\n") && WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; }, 60s);
    }

    void Quit()
    {
        ASSERT_TRUE(m_program->Write("q"));
        ASSERT_TRUE(m_program->WaitExit(60s));
        EXPECT_EQ(m_program->ExitCode(), 0) << Output();
    }

    std::string CalibrationFile() const { return cSandbox::ReadFile(m_sandbox.Path(kTouchCalibrationFile)); }

    // The driver's pace says that the calibration runs (for the web page).
    bool PaceSaysCalibrating() const
    {
        sTouchPace pace;
        return ParseTouchPace(cSandbox::ReadFile(m_sandbox.Path("/dev/input/event0") + kTouchPaceSuffix), pace) &&
               pace.calibrating;
    }

    cSandbox m_sandbox;
    std::unique_ptr<cProcess> m_program;
    std::unique_ptr<cDisplayFile> m_display;
};

class TouchProgramWithoutPanel : public TouchProgram {
protected:
    TouchProgramWithoutPanel() : TouchProgram({"--no-touch"}) {}
};

} // namespace

// Display points other than the procedure's make start-up show the
// calibration screen (the driver's pace says that it runs, for the web
// page); taps on both targets finish it, its result is saved and the
// program goes on.
TEST_F(TouchProgram, StartUpCalibratesWhenTheFilesDisplayPointsDiffer)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path(kTouchCalibrationFile),
                                    "Display A:30,447\nDisplay B:767,32\nTouchscreen A:407,523\nTouchscreen B:3720,3633\n"));
    Start({ProgramPath()});
    ASSERT_TRUE(WaitUntil([this] { return m_display->ShowsTargetA(); }, 60s)) << Output();
    EXPECT_TRUE(PaceSaysCalibrating());
    CalibrateByTaps();
    EXPECT_TRUE(LoopRuns());
    EXPECT_FALSE(PaceSaysCalibrating());
    Quit();
    EXPECT_EQ(CalibrationFile(), kTappedCalibrationFile);
}

// CMD_TOUCHCAL on the bus runs the calibration screen, answers ok with
// display code 1 and saves the result; a driver built again maps with it
// and shows no calibration screen.
TEST_F(TouchProgram, TouchCalibrationCommandThroughTheCommandBus)
{
    Start({ToolPath("cmdbus-driver"), "CMD_TOUCHCAL"});
    CalibrateByTaps();
    ASSERT_TRUE(m_program->WaitExit(60s));
    EXPECT_EQ(m_program->ExitCode(), 0) << Output();
    EXPECT_NE(Output().find("ok: 1\ndcode: 1\n"), std::string::npos) << Output();
    EXPECT_EQ(CalibrationFile(), kTappedCalibrationFile);

    cInSandbox inSandbox(m_sandbox);
    cManualClock clock;
    int flushes = 0;
    SetFlushObserver([&flushes] { ++flushes; });
    cTouchFifo fifo(m_sandbox.Path("/dev/input/event0"));
    cTouchScreen touch(cTouchCalibrationScreen::Make);
    SetFlushObserver(nullptr);
    EXPECT_EQ(flushes, 0);
    clock.AdvanceMicroseconds(100000);
    ASSERT_TRUE(fifo.Write(TouchPackets::Press(1800, 2600)));
    ASSERT_TRUE(touch.Read());
    ASSERT_TRUE(touch.TakePress());
    EXPECT_EQ(touch.GetPoint().x, 524);
    EXPECT_EQ(touch.GetPoint().y, 278);
}

// The title and one line per start-up step in navy over the start fill, at
// the places the fonts' line heights give. They stay on the display until
// the main loop's first copy of the screens: the command-bus driver builds
// the instrument as the program does, without the loop. Without a panel
// the program runs and still writes its calibration.
TEST_F(TouchProgramWithoutPanel, BootLinesAndNoPanel)
{
    const sFinishedRun built =
        RunToEnd(m_sandbox.Launch({ToolPath("cmdbus-driver"), "QRY_CURRENT_APP"}), m_sandbox.Root() + "/driver.out");
    ASSERT_EQ(built.exitCode, 0) << built.output;
    int title = 0, line = 0;
    {
        cInSandbox inSandbox(m_sandbox);
        cGFont font;
        font.SetFont(7);
        title = font.GetLineHeight();
        font.SetFont(3);
        line = font.GetLineHeight();
    }
    // Title box at y 5 - title / 2 (at least 0), 50 high; line n's box at
    // (line + 4) n + 96, 36 high; each text centred in its box. The steps:
    // channel managers, five sensor managers, screen manager, remote
    // manager, command registration.
    constexpr int kLines = 9;
    struct sBand {
        int top, height;
    };
    std::vector<sBand> bands = {{std::max(5 - title / 2, 0) + (50 - title) / 2, title}};
    for (int n = 1; n <= kLines; ++n)
        bands.push_back({(line + 4) * n + 96 + (36 - line) / 2, line});
    std::set<int> allowed;
    for (const sBand& band : bands)
        for (int y = band.top; y < band.top + band.height; ++y)
            allowed.insert(y);

    const std::string screen = cSandbox::ReadFile(m_sandbox.Path("/dev/fb0"));
    ASSERT_EQ(screen.size(), 800u * 480u * 4u);
    std::set<int> ink;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            Colour colour;
            std::memcpy(&colour, screen.data() + (y * 800 + x) * 4, sizeof colour);
            if (colour == kNavy)
                ink.insert(y);
            else
                ASSERT_EQ(colour.Value(), kStartFill.Value()) << x << "," << y;
        }
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), ink.begin(), ink.end()));
    // Every band has ink: the title and each line are there.
    for (const sBand& band : bands) {
        const auto in = ink.lower_bound(band.top);
        EXPECT_TRUE(in != ink.end() && *in < band.top + band.height) << "band at " << band.top;
    }

    Start({ProgramPath()});
    ASSERT_TRUE(LoopRuns()) << Output();
    Quit();
    EXPECT_EQ(CalibrationFile(), kDefaultCalibrationFile);
}
