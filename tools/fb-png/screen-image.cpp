/*
 * Turns the display's four-byte pixels into packed RGB, row by row, and fetches a frame of the
 * fixed screen size for that.
 */
#include "tools/fb-png/screen-image.h"

#include "hosted-board/display-frames.h"

uint8_t WidenChannel(uint8_t value)
{
    // 32 gives 128 | 2 = 130. Without the test 64 would give 260, which a byte wraps to 4, nearly
    // black.
    return value > 63 ? 255 : static_cast<uint8_t>(value << 2 | value >> 4);
}

sRgbImage ScreenToRgb(const uint8_t* pixels, int width, int height, int lineLength)
{
    sRgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* out = image.rgb.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = pixels + static_cast<long>(y) * lineLength;
        for (int x = 0; x < width; ++x, pixel += 4) {
            *out++ = WidenChannel(pixel[2]);
            *out++ = WidenChannel(pixel[1]);
            *out++ = WidenChannel(pixel[0]);
        }
    }
    return image;
}

bool ReadScreenFrame(const std::string& display, std::vector<uint8_t>& frame)
{
    return ReadWholeDisplay(display, static_cast<size_t>(kScreenBytes), frame);
}
