#include "support/screen-bench.h"

#include <cstring>

#include "command/command.h"
#include "gui/screen-buffer.h"
#include "support/font-files.h"
#include "support/language-hook.h"

namespace {

// A colour no window of the catalogue draws.
constexpr uint32_t kMarker = 0xff123456;

} // namespace

void cScreenBench::SetUp()
{
    cScreenTest::SetUp();
    LinkGeneratedFonts();
    m_clock = std::make_unique<cManualClock>();
    cLanguageTestHook::PutBuiltTables();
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
    // Scanned as values in one copy of the screen: a pixel at a time through
    // Pixel() costs a sanitized build seconds per picture.
    const std::vector<uint32_t>& values = BackValues();
    const uint32_t* value = values.data();
    const uint32_t marker = Colour(kMarker).Value();
    // Kept by the process as the values are.
    static std::vector<uint8_t> inside;
    inside.assign(values.size(), 0);
    uint8_t* marked = inside.data();
    std::vector<std::string> drawn;
    for (const auto& [name, g] : rectangles) {
        bool covered = true;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int at = y * cScreenBuffer::kWidth + g.x; at < y * cScreenBuffer::kWidth + g.x + g.width; ++at) {
                covered = covered && value[at] != marker;
                marked[at] = 1;
            }
        if (covered)
            drawn.push_back(name);
    }
    for (size_t at = 0; at < values.size(); ++at)
        if (!marked[at] && value[at] != marker) {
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
