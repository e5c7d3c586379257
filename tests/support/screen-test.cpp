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
    ASSERT_FALSE(m_board.Root().empty());
    m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
    m_board.MakeDirectory(m_board.Path("/dev"));
    m_board.WriteFile(m_board.Path("/media/sdcard1/ktr4700ii"), "program");
    m_board.WriteFile(m_board.Path("/dev/fb0"), std::string(static_cast<size_t>(cScreenBuffer::kBytes), '\0'));
    std::string flags(cOption::kOptions, '0');
    for (int option : m_options)
        flags[static_cast<size_t>(option)] = '1';
    m_board.WriteFile(m_board.Path("/media/sdcard1/nvmem/.options"), flags);
    SetDroppedDiagnosticRecorder([this](const std::string& text) { m_reports.push_back(text); });
    m_frameBuffer = std::make_unique<cFrameBuffer>();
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
    std::memcpy(&colour, buffer + y * cScreenBuffer::kLineLength + x * cScreenBuffer::kBytesPerPixel, sizeof colour);
    return colour;
}

} // namespace

Colour cScreenTest::Pixel(int x, int y) { return PixelOf(cScreenBuffer::BackPixels(), x, y); }

Colour cScreenTest::BackgroundPixel(int x, int y) { return PixelOf(cScreenBuffer::Background(), x, y); }

void cScreenTest::Clear(Colour colour)
{
    for (uint8_t* buffer : {cScreenBuffer::Back(), cScreenBuffer::Background()})
        for (int i = 0; i < cScreenBuffer::kBytes; i += 4)
            std::memcpy(buffer + i, &colour, sizeof colour);
}

std::set<std::pair<int, int>> cScreenTest::PixelsNot(Colour colour)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < cScreenBuffer::kHeight; ++y)
        for (int x = 0; x < cScreenBuffer::kWidth; ++x)
            if (Pixel(x, y) != colour)
                pixels.insert({x, y});
    return pixels;
}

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
