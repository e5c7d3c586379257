/*
 * Compares a block of the back buffer with a stored picture, or stores the block as that picture
 * when the environment asks for it. The block is first converted to packed RGB, so both sides are
 * compared byte by byte in one format. On a mismatch the drawn picture is kept in the build
 * folder, with a difference picture beside it if the sizes agree, and the failure message tells
 * where to look.
 */
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/screen-buffer.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

namespace {

// The drawn picture and a picture of where it differs (the golden dimmed,
// differing pixels magenta), in the build's golden-differences folder;
// the folder's path, or why they could not be written.
std::string DifferenceFolder()
{
    const std::string folder = std::string(KTR_BINARY_DIR) + "/golden-differences";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// Both pictures must have the same size, since one index runs through both; MatchesGolden checks
// that before it gets here.
std::string WriteDifference(const std::string& name, const sRgbImage& drawn, const sRgbImage& golden)
{
    const std::string folder = DifferenceFolder();
    sRgbImage difference = golden;
    for (size_t i = 0; i + 2 < difference.rgb.size(); i += 3) {
        const bool differs = drawn.rgb[i] != golden.rgb[i] || drawn.rgb[i + 1] != golden.rgb[i + 1] ||
                             drawn.rgb[i + 2] != golden.rgb[i + 2];
        // Full red and blue with no green make magenta. Pixels that agree keep a quarter of their
        // brightness, so a golden value of 200 becomes 50.
        for (size_t c = 0; c < 3; ++c)
            difference.rgb[i + c] = differs ? (c == 1 ? 0 : 255) : static_cast<uint8_t>(golden.rgb[i + c] / 4);
    }
    std::string error;
    if (!WritePng(folder + "/" + name + ".png", drawn, error) ||
        !WritePng(folder + "/" + name + ".diff.png", difference, error))
        return "(not written: " + error + ")";
    // The braces are shell notation for the two files, NAME.png and NAME.diff.png.
    return folder + "/" + name + "{,.diff}.png";
}

} // namespace

::testing::AssertionResult MatchesGolden(const std::string& name, Point at, Point size)
{
    const std::string path = std::string(KTR_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const uint8_t* block = cScreenBuffer::BackPixels() + at.y * cScreenBuffer::kLineLength + at.x * 4;
    const sRgbImage drawn = ScreenToRgb(block, size.x, size.y, cScreenBuffer::kLineLength);
    std::string error;
    const char* update = std::getenv("KTR_UPDATE_GOLDEN");
    // Only the value "1" rewrites the golden; unset or set to anything else, the comparison runs.
    if (update && std::string(update) == "1") {
        if (!WritePng(path, drawn, error))
            return ::testing::AssertionFailure() << "cannot write " << path << ": " << error;
        return ::testing::AssertionSuccess() << "written " << path;
    }
    sRgbImage golden;
    if (!ReadPng(path, golden, error))
        return ::testing::AssertionFailure() << "cannot read " << path << ": " << error;
    // Sizes are compared first because the loop below indexes the golden by the drawn picture's
    // length.
    if (golden.width != drawn.width || golden.height != drawn.height) {
        WritePng(DifferenceFolder() + "/" + name + ".png", drawn, error);
        return ::testing::AssertionFailure() << name << " is " << golden.width << " x " << golden.height
                                             << ", drawn " << drawn.width << " x " << drawn.height;
    }
    for (size_t i = 0; i < drawn.rgb.size(); ++i)
        if (drawn.rgb[i] != golden.rgb[i]) {
            // Three bytes make a pixel: in a block 100 wide, byte 605 belongs to pixel 201, which
            // is reported as (1, 2).
            const size_t pixel = i / 3;
            return ::testing::AssertionFailure()
                   << name << " differs first at (" << pixel % static_cast<size_t>(drawn.width) << ", "
                   << pixel / static_cast<size_t>(drawn.width) << ") of the block; drawn and difference: "
                   << WriteDifference(name, drawn, golden);
        }
    return ::testing::AssertionSuccess();
}
