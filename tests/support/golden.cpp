#include "support/golden.h"

#include <cstdlib>
#include <string>

#include "gui/screen-buffer.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

::testing::AssertionResult MatchesGolden(const std::string& name, Point at, Point size)
{
    const std::string path = std::string(KTR_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const uint8_t* block = cScreenBuffer::Back() + at.y * cScreenBuffer::kLineLength + at.x * 4;
    const sRgbImage drawn = ScreenToRgb(block, size.x, size.y, cScreenBuffer::kLineLength);
    std::string error;
    const char* update = std::getenv("KTR_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!WritePng(path, drawn, error))
            return ::testing::AssertionFailure() << "cannot write " << path << ": " << error;
        return ::testing::AssertionSuccess() << "written " << path;
    }
    sRgbImage golden;
    if (!ReadPng(path, golden, error))
        return ::testing::AssertionFailure() << "cannot read " << path << ": " << error;
    if (golden.width != drawn.width || golden.height != drawn.height)
        return ::testing::AssertionFailure() << name << " is " << golden.width << " x " << golden.height
                                             << ", drawn " << drawn.width << " x " << drawn.height;
    for (size_t i = 0; i < drawn.rgb.size(); ++i)
        if (drawn.rgb[i] != golden.rgb[i]) {
            const size_t pixel = i / 3;
            return ::testing::AssertionFailure()
                   << name << " differs first at (" << pixel % static_cast<size_t>(drawn.width) << ", "
                   << pixel / static_cast<size_t>(drawn.width) << ") of the block";
        }
    return ::testing::AssertionSuccess();
}
