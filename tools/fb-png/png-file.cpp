/*
 * Carries RGB pictures between memory and PNG through libpng's simplified API. Both writers start
 * at DescribePng, which checks the picture and fills the description libpng works from; one then
 * fills a byte vector, the other a temporary file that takes the final name by a rename. Reading
 * changes the caller's image only after decoding has succeeded.
 */
#include "tools/fb-png/png-file.h"

#include <png.h>

#include <cstdio>

namespace {

// The simplified writer's description of the image; false when the image
// holds no picture.
bool DescribePng(const sRgbImage& image, png_image& png, std::string& error)
{
    // libpng gets a bare pointer without a length, so the buffer must match the dimensions
    // exactly: 2 x 2 pixels need 12 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        error = "no image to write";
        return false;
    }
    png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return true;
}

} // namespace

bool EncodePng(const sRgbImage& image, std::vector<uint8_t>& bytes, std::string& error)
{
    png_image png {};
    if (!DescribePng(image, png, error))
        return false;
    // With no buffer the first call only reports the size needed; the second one encodes into the
    // resized vector.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    bytes.resize(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    bytes.resize(size);
    return true;
}

bool WritePng(const std::string& path, const sRgbImage& image, std::string& error)
{
    png_image png {};
    if (!DescribePng(image, png, error))
        return false;
    // The same directory keeps the rename within one file system.
    const std::string part = path + ".part";
    if (!png_image_write_to_file(&png, part.c_str(), 0, image.rgb.data(), 0, nullptr)) {
        error = png.message;
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + part;
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, sRgbImage& image, std::string& error)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = png.message;
        return false;
    }
    // PNG_IMAGE_SIZE computes from the format, so this must come first.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb = std::move(rgb);
    return true;
}
