/*
 * Builds a board root on disk, puts a framebuffer on it and lets tests read and compare the
 * screen's pixels. SetUp writes the files first, because the framebuffer is built on them;
 * TearDown drops the process-wide state that would otherwise reach the next test. Whole-screen
 * searches take one copy through BackValues and turn the matching positions into sets of (x, y)
 * pairs.
 */
#include "support/screen-test.h"

#include <cstring>
#include <iomanip>
#include <ostream>

#include "support/language-hook.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"

void cScreenTest::SetUp()
{
    // A failed ASSERT returns from SetUp, so nothing below runs on an empty root.
    ASSERT_FALSE(m_board.Root().empty());
    m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
    m_board.MakeDirectory(m_board.Path("/dev"));
    m_board.WriteFile(m_board.Path("/media/sdcard1/ktr4700ii"), "program");
    m_board.WriteFile(m_board.Path("/dev/fb0"), std::string(static_cast<size_t>(cScreenBuffer::kBytes), '\0'));
    // One character for each option, '1' where it is installed: options 0 and 2 make the text
    // begin with "101". The index is not checked, so each option must lie from 0 to kOptions - 1.
    std::string flags(cOption::kOptions, '0');
    for (int option : m_options)
        flags[static_cast<size_t>(option)] = '1';
    m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/.options"), flags);
    // The recorder holds this object's address, so TearDown has to take it out before the fixture
    // is destroyed.
    SetDroppedDiagnosticRecorder([this](const std::string& text) { m_reports.push_back(text); });
    m_frameBuffer = std::make_unique<cFrameBuffer>();
    // Diagnostics from building the framebuffer are dropped, so TakeReports() gives only those
    // that come after it.
    m_reports.clear();
}

void cScreenTest::TearDown()
{
    SetDroppedDiagnosticRecorder(nullptr);
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
    m_frameBuffer.reset();
    // The next test starts as a new process would.
    cLanguageTestHook::Reset();
    cError::ClearAll();
}

namespace {

Colour PixelOf(const uint8_t* buffer, int x, int y)
{
    Colour colour;
    // The position is a byte offset and is not checked against the screen, so x and y must lie
    // inside it.
    std::memcpy(&colour, buffer + y * cScreenBuffer::kLineLength + x * cScreenBuffer::kBytesPerPixel, sizeof colour);
    return colour;
}

} // namespace

Colour cScreenTest::Pixel(int x, int y) { return PixelOf(cScreenBuffer::BackPixels(), x, y); }

Colour cScreenTest::BackgroundPixel(int x, int y) { return PixelOf(cScreenBuffer::Background(), x, y); }

void cScreenTest::Clear(Colour colour)
{
    // A line of the colour copied down both buffers: a copy of the whole
    // screen would be a large allocation, which a sanitized build maps
    // and unmaps again every time (every screen test clears).
    const uint32_t value = colour.Value();
    uint8_t line[cScreenBuffer::kLineLength];
    for (int x = 0; x < cScreenBuffer::kWidth; ++x)
        std::memcpy(line + x * cScreenBuffer::kBytesPerPixel, &value, sizeof value);
    for (uint8_t* buffer : {cScreenBuffer::Back(), cScreenBuffer::Background()})
        for (int y = 0; y < cScreenBuffer::kHeight; ++y)
            std::memcpy(buffer + y * cScreenBuffer::kLineLength, line, sizeof line);
}

const std::vector<uint32_t>& cScreenTest::BackValues()
{
    // The buffer holds each pixel's bytes as the value's in memory.
    static_assert(sizeof(uint32_t) == cScreenBuffer::kBytesPerPixel, "a pixel is one 32-bit value");
    // One vector serves every call: the next call overwrites what an earlier reference shows. A
    // test that compares two pictures must copy the first.
    static std::vector<uint32_t> values(static_cast<size_t>(cScreenBuffer::kWidth * cScreenBuffer::kHeight));
    std::memcpy(values.data(), cScreenBuffer::BackPixels(), cScreenBuffer::kBytes);
    return values;
}

namespace {

// The pixels whose value is (or is not) the colour's.
std::set<std::pair<int, int>> PixelsMatching(const std::vector<uint32_t>& values, Colour colour, bool equal)
{
    const uint32_t* value = values.data();
    const uint32_t wanted = colour.Value();
    std::set<std::pair<int, int>> pixels;
    // The index runs row after row, so with a width of 800, index 1603 is x 3, y 2. Comparing the
    // match with equal lets one loop serve both PixelsOf and PixelsNot.
    for (int at = 0; at < cScreenBuffer::kWidth * cScreenBuffer::kHeight; ++at)
        if ((value[at] == wanted) == equal)
            pixels.insert({at % cScreenBuffer::kWidth, at / cScreenBuffer::kWidth});
    return pixels;
}

} // namespace

std::set<std::pair<int, int>> cScreenTest::PixelsNot(Colour colour)
{
    return PixelsMatching(BackValues(), colour, false);
}

std::set<std::pair<int, int>> cScreenTest::PixelsOf(Colour colour) { return PixelsMatching(BackValues(), colour, true); }

// The far edges are not part of it: x 10 with w 3 gives columns 10, 11 and 12. A width or height
// of zero or less gives an empty set.
std::set<std::pair<int, int>> cScreenTest::Rectangle(int x, int y, int w, int h)
{
    std::set<std::pair<int, int>> pixels;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            pixels.insert({column, row});
    return pixels;
}

std::vector<std::string> cScreenTest::TakeReports()
{
    std::vector<std::string> reports;
    // The swap hands the texts over and leaves m_reports empty for the next call.
    reports.swap(m_reports);
    return reports;
}

void PrintTo(const Colour& colour, std::ostream* out)
{
    *out << "0x" << std::hex << std::setw(8) << std::setfill('0') << colour.Value() << std::dec;
}

void PrintTo(const Geometry& geometry, std::ostream* out)
{
    *out << "(" << geometry.x << ", " << geometry.y << ", " << geometry.width << ", " << geometry.height << ")";
}

bool operator==(const Geometry& a, const Geometry& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
