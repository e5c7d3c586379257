// The framebuffer: the hosted display file mapped and cleared at start-up,
// the substitute without a display, and the devices it cannot use.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framebuffer.h"
#include "gui/raster.h"
#include "support/board-root.h"
#include "support/ends-program.h"
#include "support/screen-test.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

constexpr size_t kDisplay = static_cast<size_t>(cScreenBuffer::kBytes);

// Every 4 bytes of the text are the pixel.
bool AllPixelsAre(const std::string& bytes, const std::string& pixel)
{
    if (bytes.size() != static_cast<size_t>(cScreenBuffer::kBytes))
        return false;
    for (size_t i = 0; i < bytes.size(); i += 4)
        if (bytes.compare(i, 4, pixel) != 0)
            return false;
    return true;
}

std::string BufferText(const uint8_t* buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cScreenBuffer::kBytes));
}

class Display : public cScreenTest {
protected:
    std::string DisplayFile() const { return m_board.ReadFile(m_board.Path("/dev/fb0")); }
};

// A board whose display is not the hosted file; the stores are deleted at the end.
class DisplayDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        m_board.MakeDirectory(m_board.Path("/dev"));
        m_board.WriteFile(m_board.Path("/media/sdcard1/ktr4700ii"), "program");
    }
    void TearDown() override
    {
        SetDroppedDiagnosticRecorder(nullptr);
        SetScreenInfoQueries(nullptr, nullptr);
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }

    // Diagnostics to standard error, where a death test reads them.
    static void ShowDiagnostics()
    {
        SetDroppedDiagnosticRecorder([](const std::string& text) { std::fputs(text.c_str(), stderr); });
    }

    cBoardRoot m_board;
};

bool LineOf3200(int, sFixedScreenInfo& info)
{
    info.lineLength = 3200;
    return true;
}

template <uint32_t kBits>
bool ScreenOf(int, sVariableScreenInfo& info)
{
    info.width = 800;
    info.height = 480;
    info.bitsPerPixel = kBits;
    return true;
}

bool Refused(int, sFixedScreenInfo&)
{
    errno = EINVAL;
    return false;
}

bool RefusedVariable(int, sVariableScreenInfo&)
{
    errno = EINVAL;
    return false;
}

} // namespace

TEST_F(Display, StartsClearedAndMapsTheHostedFile)
{
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_EQ(GetScreenHeight(), 480);
    EXPECT_EQ(GetBytesPerPixel(), 4);
    EXPECT_EQ(ScreenInfo().size, 1536000);

    const std::string start("\x14\x04\x00\xff", 4);
    EXPECT_TRUE(AllPixelsAre(BufferText(cScreenBuffer::Back()), start));
    EXPECT_TRUE(AllPixelsAre(BufferText(cScreenBuffer::Background()), start));
    // The display changes only at the flush, and the file is the display.
    EXPECT_TRUE(AllPixelsAre(DisplayFile(), std::string(4, '\0')));
    EXPECT_TRUE(FlushScreen());
    EXPECT_TRUE(AllPixelsAre(DisplayFile(), start));

    SetPixel({799, 479}, 0xff3f3f3f);
    FlushScreen();
    EXPECT_EQ(DisplayFile().substr(cScreenBuffer::kBytes - 4), std::string("\x3f\x3f\x3f\xff", 4));
}

TEST_F(Display, AnUndrawnScreenIsNotCopiedAgain)
{
    EXPECT_TRUE(ScreenAwaitsCopy());
    FlushScreen();
    EXPECT_FALSE(ScreenAwaitsCopy());
    // Something else writes the display file: only a drawing brings a copy.
    m_board.WriteFile(m_board.Path("/dev/fb0"), std::string(kDisplay, '\x01'));
    FlushScreen();
    EXPECT_TRUE(AllPixelsAre(DisplayFile(), std::string(4, '\x01')));
    EXPECT_EQ(GetPixel({10, 10}), GetPixel({10, 11})); // reading draws nothing
    EXPECT_FALSE(ScreenAwaitsCopy());
    FlushScreen();
    EXPECT_TRUE(AllPixelsAre(DisplayFile(), std::string(4, '\x01')));

    // A drawing brings a copy of the part of the rows it drew, from its
    // leftmost to its rightmost pixel there, and of nothing else.
    SetPixel({2, 0}, 0xff3f3f3f);
    SetPixel({100, 0}, 0xff3f3f3f);
    SetPixel({50, 1}, 0xff3f3f3f);
    EXPECT_TRUE(ScreenAwaitsCopy());
    FlushScreen();
    EXPECT_FALSE(ScreenAwaitsCopy());
    const std::string display = DisplayFile();
    const std::string back = BufferText(cScreenBuffer::BackPixels());
    const size_t row = cScreenBuffer::kLineLength;
    EXPECT_EQ(display.substr(0, 8), std::string(8, '\x01'));
    EXPECT_EQ(display.substr(8, 99 * 4), back.substr(8, 99 * 4));
    EXPECT_EQ(display.substr(101 * 4, row - 101 * 4), std::string(row - 101 * 4, '\x01'));
    EXPECT_EQ(display.substr(row, 50 * 4), std::string(50 * 4, '\x01'));
    EXPECT_EQ(display.substr(row + 50 * 4, 4), std::string("\x3f\x3f\x3f\xff", 4));
    EXPECT_EQ(display.substr(row + 51 * 4), std::string(display.size() - row - 51 * 4, '\x01'));
}

TEST_F(DisplayDevice, PrivateLabelEditionStartsGreen)
{
    std::string flags(cOption::kOptions, '0');
    flags[39] = '1';
    m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/.options"), flags);
    m_board.WriteFile(m_board.Path("/dev/fb0"), std::string(kDisplay, '\0'));
    cFrameBuffer frameBuffer;
    FlushScreen();
    EXPECT_TRUE(AllPixelsAre(m_board.ReadFile(m_board.Path("/dev/fb0")), std::string("\x22\x2e\x14\xff", 4)));
}

TEST_F(DisplayDevice, WithoutADisplayItDrawsIntoTheSubstitute)
{
    std::vector<std::string> reports;
    SetDroppedDiagnosticRecorder([&reports](const std::string& text) { reports.push_back(text); });
    {
        cFrameBuffer frameBuffer;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), "Could not open /dev/fb0: No such file or directory");
        EXPECT_EQ(ScreenInfo().size, 1536000);
        EXPECT_EQ(GetScreenWidth(), 800);
        SetPixel({3, 2}, 0xff3f0000);
        FlushScreen();
        EXPECT_EQ(BufferText(cScreenBuffer::Target()), BufferText(cScreenBuffer::Back()));
    }
    // After the framebuffer, a flush still lands in memory of the program's own.
    EXPECT_TRUE(FlushScreen());
}

TEST_F(DisplayDevice, AFlushAfterTheFramebufferLeavesTheFileAlone)
{
    m_board.WriteFile(m_board.Path("/dev/fb0"), std::string(kDisplay, '\0'));
    {
        cFrameBuffer frameBuffer;
    }
    SetPixel({0, 0}, 0xff3f3f3f);
    EXPECT_TRUE(FlushScreen());
    EXPECT_TRUE(AllPixelsAre(m_board.ReadFile(m_board.Path("/dev/fb0")), std::string(4, '\0')));
}

TEST_F(DisplayDevice, UnusableDisplaysEndTheProgram)
{
    const auto build = [] {
        EndChildAtItsExit();
        ShowDiagnostics();
        cFrameBuffer frameBuffer;
    };
    const struct {
        size_t fileBytes;
        tFixedScreenQuery fixed;
        tVariableScreenQuery variable;
        const char* reports;
    } cases[] = {
        // A regular file of another size is refused as a device would refuse it.
        {1000, nullptr, nullptr, "Could not get framebuffer fixed screen info: Inappropriate ioctl for device"},
        {kDisplay, Refused, ScreenOf<32>, "Could not get framebuffer fixed screen info: Invalid argument"},
        {kDisplay, LineOf3200, RefusedVariable, "Could not get framebuffer variable screen info: Invalid argument"},
        {kDisplay, LineOf3200, ScreenOf<16>,
         "This program is optimized for 4 bytes per pixel\\.It won't work properly with 2 bytes per pixel\\."},
        {kDisplay, LineOf3200, ScreenOf<24>,
         "This program is optimized for 4 bytes per pixel\\.It won't work properly with 3 bytes per pixel\\."},
    };
    for (const auto& c : cases) {
        m_board.WriteFile(m_board.Path("/dev/fb0"), std::string(c.fileBytes, '\0'));
        SetScreenInfoQueries(c.fixed, c.variable);
        EXPECT_EXIT(build(), ::testing::ExitedWithCode(255), c.reports);
    }
}
