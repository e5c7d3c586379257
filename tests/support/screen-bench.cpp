#include "support/screen-bench.h"

#include <cstring>

#include "command/command.h"
#include "gui/screen-buffer.h"
#include "support/font-files.h"

namespace {

// A colour no window of the catalogue draws.
constexpr uint32_t kMarker = 0xff123456;

} // namespace

void cScreenBench::SetUp()
{
    cScreenTest::SetUp();
    LinkGeneratedFonts();
    m_clock = std::make_unique<cManualClock>();
    m_catalogue = std::make_unique<cLanguage>();
    Clear(0xff000000);
}

void cScreenBench::TearDown()
{
    cCommand::Forget(&m_bus);
    m_clock.reset();
    cScreenTest::TearDown();
}

std::vector<std::string> cScreenBench::DrawnBy(const std::function<void()>& step, const tRectangles& rectangles)
{
    Clear(kMarker);
    step();
    std::vector<std::string> drawn;
    std::vector<bool> inside(static_cast<size_t>(cScreenBuffer::kWidth * cScreenBuffer::kHeight), false);
    for (const auto& [name, g] : rectangles) {
        bool covered = true;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) {
                covered = covered && Pixel(x, y) != kMarker;
                inside[static_cast<size_t>(y * cScreenBuffer::kWidth + x)] = true;
            }
        if (covered)
            drawn.push_back(name);
    }
    for (int y = 0; y < cScreenBuffer::kHeight; ++y)
        for (int x = 0; x < cScreenBuffer::kWidth; ++x)
            if (!inside[static_cast<size_t>(y * cScreenBuffer::kWidth + x)] && Pixel(x, y) != kMarker) {
                drawn.push_back("elsewhere");
                return drawn;
            }
    return drawn;
}

std::vector<uint8_t> cScreenBench::BackBuffer()
{
    const uint8_t* back = cScreenBuffer::BackPixels();
    return std::vector<uint8_t>(back, back + cScreenBuffer::kBytes);
}
