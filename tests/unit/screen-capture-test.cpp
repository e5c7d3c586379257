// Screen captures of small synthetic screens, compared byte for byte with
// the file they must give; the codes of many colours; a file that cannot be
// created; the line writer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gui/raster.h"
#include "gui/screen-capture.h"
#include "support/screen-test.h"

namespace {

std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// A pixel row of the file.
std::string Row(const std::string& codes) { return "\"" + codes + "\",\r\n"; }

// A test paints the screen with Clear and SetPixel, then compares the bytes Capture returns with a
// text built from Head, Row and Repeated, or picks single lines out of them with Lines.
class ScreenCapture : public cScreenTest {
protected:
    std::string CapturePath() const { return m_board.Path("/tmp/capture.xpm"); }

    std::string Capture()
    {
        // The folder has to exist first, since a capture into a missing one returns 0. The next
        // check is an EXPECT because the ASSERT macros need a function that returns void.
        m_board.MakeDirectory(m_board.Path("/tmp"));
        EXPECT_EQ(CaptureScreen(CapturePath().c_str()), 1);
        return m_board.ReadFile(CapturePath());
    }

    // Everything before the pixel rows.
    std::string Head(const std::string& values, const std::vector<std::string>& colourLines) const
    {
        // The value string holds width, height, number of colours and characters per pixel. The
        // None entry, coded as two spaces, counts as a colour, so a screen of one colour gives
        // "800 480 2 2". The path doubles as the array's name.
        std::string head = "/* XPM */\r\nstatic const char * " + CapturePath() + "[] = {\r\n\"" + values +
                           "\",\r\n\"   c None\",\r\n";
        for (const std::string& line : colourLines)
            head += "\"" + line + "\",\r\n";
        return head;
    }

    // The lines of the file, without their CR LF.
    static std::vector<std::string> Lines(const std::string& file)
    {
        std::vector<std::string> lines;
        for (size_t start = 0; start < file.size();) {
            const size_t end = file.find("\r\n", start);
            if (end == std::string::npos)
                break;
            lines.push_back(file.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
};

} // namespace

TEST_F(ScreenCapture, OneColourGivesOneColourLine)
{
    // The expected channels follow v << 2 | v >> 4: 0x30 gives 192 + 3 = 0xc3, where scaling by
    // 255 / 63 would round to 0xc2.
    Clear(0xff102030);
    const std::string expected =
        Head("800 480 2 2", {"!  c #4182c3"}) + Repeated(Row(Repeated("! ", 800)), 480) + "};\r\n";
    EXPECT_EQ(Capture(), expected);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ScreenCapture, ColoursAreCodedInTheOrderTheyAppear)
{
    // Channels widen to 8 bits as the PNG tool widens them: 63 to ff, 32 to 82.
    Clear(0xff000000);
    // Codes are given row by row from the left, so the last pixel of row 0 takes # before row 1
    // begins, and the same colour at {1, 1} reuses it.
    SetPixel({799, 0}, 0xff3f2001);
    SetPixel({0, 1}, 0xff003f00);
    SetPixel({1, 1}, 0xff3f2001);
    const std::string expected = Head("800 480 4 2", {"!  c #000000", "#  c #ff8204", "$  c #00ff00"}) +
                                 Row(Repeated("! ", 799) + "# ") + Row("$ # " + Repeated("! ", 798)) +
                                 Repeated(Row(Repeated("! ", 800)), 478) + "};\r\n";
    EXPECT_EQ(Capture(), expected);
}

TEST_F(ScreenCapture, CodesSkipTheQuoteAndTheBackslashAndCarryToTheSecondCharacter)
{
    // Colour n at x = n of the first row; the rest of the screen is colour 0.
    Clear(0xff000000);
    for (int n = 1; n < 200; ++n)
        SetPixel({n, 0}, Colour(0xff000000u | static_cast<uint32_t>(n)));
    const std::vector<std::string> lines = Lines(Capture());
    ASSERT_GE(lines.size(), 204u);
    EXPECT_EQ(lines[2], "\"800 480 201 2\",");
    // Read a code as the number n + 1 in base 89, low digit first, the digits being space, then !
    // to z without the quote and the backslash. Colour 87 is digit 88, z; colour 88 is 89, so
    // space then !; colour 177 is 178 = 2 * 89, so space then #.
    const struct {
        int colour;
        const char* code;
    } cases[] = {
        {0, "! "}, {1, "# "}, {2, "$ "}, {57, "[ "}, {58, "] "}, {87, "z "}, {88, " !"}, {89, "!!"}, {90, "#!"},
        {176, "z!"}, {177, " #"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines[4 + c.colour].substr(1, 2), c.code) << "colour " << c.colour;
}

TEST_F(ScreenCapture, BeyondItsRoomTheTableStartsAgain)
{
    // 8281 colours fill the table; the colour after them is its only entry
    // then, with the code that follows 8281 others (codes wrap after 7920).
    Clear(0xff3f3f3f);
    for (int n = 0; n < 8281; ++n)
        SetPixel({n % 800, n / 800}, Colour(0xff000000u | static_cast<uint32_t>(n)));
    const std::vector<std::string> lines = Lines(Capture());
    ASSERT_EQ(lines.size(), 5u + 480u + 1u);
    EXPECT_EQ(lines[2], "\"800 480 2 2\",");
    // This is colour 8282 counted from 1; modulo 89 * 89 = 7921 that leaves 361 = 4 * 89 + 5, the
    // fifth character & followed by the fourth, %.
    EXPECT_EQ(lines[4], "\"&% c #ffffff\",");
    EXPECT_EQ(lines[5], "\"" + Repeated("  ", 800) + "\",");
    EXPECT_EQ(lines[15], "\"" + Repeated("  ", 281) + Repeated("&%", 519) + "\",");
    EXPECT_EQ(lines[16], "\"" + Repeated("&%", 800) + "\",");
    EXPECT_EQ(TakeReports(),
              (std::vector<std::string>{"CaptureScreen() 2 too many colors", "CaptureScreen() too many colors"}));
}

TEST_F(ScreenCapture, AnOldFileIsReplacedAndANewOneMadeReadable)
{
    Clear(0xff000000);
    m_board.MakeDirectory(m_board.Path("/tmp"));
    // The old file is longer than the new one, whose rows take 480 * 1605 = 770400 bytes, so a
    // capture that did not truncate would fail the size check.
    m_board.WriteFile(CapturePath(), std::string(2000000, 'x'));
    const std::string file = Capture();
    EXPECT_EQ(file.size(), Head("800 480 2 2", {"!  c #000000"}).size() + 480 * (1 + 1600 + 2 + 2) + 4);

    const std::string fresh = m_board.Path("/tmp/fresh.xpm");
    // The umask belongs to the whole process, so it is put back right after the capture.
    const mode_t mask = umask(022);
    EXPECT_EQ(CaptureScreen(fresh.c_str()), 1);
    umask(mask);
    EXPECT_EQ(m_board.Mode(fresh), 0644);
}

TEST_F(ScreenCapture, APathThatCannotBeCreatedGivesNothing)
{
    const std::string path = m_board.Path("/no/such/folder/capture.xpm");
    EXPECT_EQ(CaptureScreen(path.c_str()), 0);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"could not open screen capture file:" + path + "\n"});
    EXPECT_FALSE(m_board.Exists(path));
}

TEST_F(ScreenCapture, WriteLineEndsEachLineWithCarriageReturnAndLineFeed)
{
    m_board.MakeDirectory(m_board.Path("/tmp"));
    const std::string path = m_board.Path("/tmp/lines.txt");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteLine(fd, "one"));
    EXPECT_TRUE(WriteLine(fd, ""));
    close(fd);
    EXPECT_EQ(m_board.ReadFile(path), "one\r\n\r\n");

    const int readOnly = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A write to a read-only descriptor fails, and WriteLine has to pass that on as false.
    EXPECT_FALSE(WriteLine(readOnly, "two"));
    close(readOnly);
}
