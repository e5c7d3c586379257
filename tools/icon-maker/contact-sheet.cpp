/*
 * Lays out labelled pictures in wrapped lines and writes them as one PNG. WriteContactSheet works
 * in two passes: the first renders each label and records where its cell goes, the second draws,
 * since the sheet's height is known only once the last cell is placed. cSheet holds the RGB bytes;
 * its Set and Blend do not check coordinates, so the layout has to keep cells inside the sheet.
 */
#include "tools/icon-maker/contact-sheet.h"

#include <algorithm>

#include "tools/fb-png/png-file.h"

namespace {

constexpr int kMargin = 12;   // around the sheet and between cells
constexpr int kPadding = 3;   // the backdrop around a picture
constexpr int kLabelPixels = 11;
constexpr sRgb kPaper = {0x10, 0x10, 0x10};
constexpr sRgb kInk = {0xE0, 0xE0, 0xE0};
// The backdrop shows where a picture is transparent: dark checks, near
// the screens' own black.
constexpr sRgb kChecks[2] = {{0x30, 0x30, 0x30}, {0x1C, 0x1C, 0x1C}};

// A channel as the screen shows it: kept to 6 bits, widened again.
uint8_t OnScreen(uint8_t value)
{
    // The top two of the six bits refill the two lost ones, which keeps both ends of the range
    // exact: 255 gives 63, then 252 | 3 = 255, and 200 gives 50, then 200 | 3 = 203.
    const int six = value >> 2;
    return static_cast<uint8_t>(six << 2 | six >> 4);
}

class cSheet {
public:
    cSheet(int width, int height) : m_image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)}
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, kPaper);
    }

    void Set(int x, int y, sRgb colour)
    {
        uint8_t* pixel = &m_image.rgb[(static_cast<size_t>(y) * m_image.width + x) * 3];
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
    }

    void Blend(int x, int y, sRgb colour, int cover)
    {
        uint8_t* pixel = &m_image.rgb[(static_cast<size_t>(y) * m_image.width + x) * 3];
        const uint8_t ink[3] = {colour.red, colour.green, colour.blue};
        // At cover 0 the pixel stays as it is. Ink 0xE0 on paper 0x10 at cover 128 adds (208 * 128
        // + 127) / 255 = 104, so 16 becomes 120.
        for (int i = 0; i < 3; ++i)
            pixel[i] = static_cast<uint8_t>(pixel[i] + ((ink[i] - pixel[i]) * cover + 127) / 255);
    }

    // The picture as the decoder gives it and the screen shows it.
    void Picture(int left, int top, const sSheetPicture& picture)
    {
        const cCanvas& canvas = *picture.canvas;
        // The backdrop reaches kPadding beyond the picture on each side; adding kPadding back
        // keeps the check index from going negative.
        for (int y = -kPadding; y < canvas.Height() + kPadding; ++y)
            for (int x = -kPadding; x < canvas.Width() + kPadding; ++x)
                Set(left + x, top + y, kChecks[((x + kPadding) / 4 + (y + kPadding) / 4) % 2]);
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const sPixel& pixel = canvas.At(x, y);
                const sRgb shown = {OnScreen(pixel.colour.red), OnScreen(pixel.colour.green), OnScreen(pixel.colour.blue)};
                // Dark means that the brightest shown channel is below 32: 31 >> 2 is 7, 32 >> 2
                // is 8.
                const bool dark = std::max({shown.red, shown.green, shown.blue}) >> 2 <= 7;
                if (!pixel.none && !(picture.darkTransparent && dark))
                    Set(left + x, top + y, shown);
            }
    }

    void Text(int left, int top, const cMask& text)
    {
        for (int y = 0; y < text.Height(); ++y)
            for (int x = 0; x < text.Width(); ++x)
                if (text.At(x, y) > 0)
                    Blend(left + x, top + y, kInk, text.At(x, y));
    }

    const sRgbImage& Image() const { return m_image; }

private:
    sRgbImage m_image;
};

struct sCell {
    int left, top, width;
    cMask label;
};

} // namespace

bool WriteContactSheet(const std::string& path, const std::vector<sSheetPicture>& pictures, const cSymbolFont& text,
                       std::string& error)
{
    // Cells in reading order, wrapped at the sheet's width; a line is as high
    // as its tallest cell.
    std::vector<sCell> cells;
    int x = kMargin, y = kMargin, lineHeight = 0;
    for (const sSheetPicture& picture : pictures) {
        cMask label(1, 1);
        if (!text.Text(std::to_string(picture.row) + " " + picture.label, kLabelPixels, label)) {
            error = "the text face cannot write the label of picture " + std::to_string(picture.row);
            return false;
        }
        const int width = std::max(picture.canvas->Width() + 2 * kPadding, label.Width());
        // The 2 is the gap between backdrop and label; the drawing pass repeats this sum to place
        // the text.
        const int height = picture.canvas->Height() + 2 * kPadding + 2 + label.Height();
        // A cell already at the line's start is not wrapped again. At x = 1180 a cell 100 wide
        // needs 1292 of the 1280 pixels and moves down.
        if (x + width + kMargin > kSheetWidth && x > kMargin) {
            x = kMargin;
            y += lineHeight + kMargin;
            lineHeight = 0;
        }
        cells.push_back({x, y, width, label});
        x += width + kMargin;
        lineHeight = std::max(lineHeight, height);
    }
    cSheet sheet(kSheetWidth, y + lineHeight + kMargin);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const sCell& cell = cells[i];
        const cCanvas& canvas = *pictures[i].canvas;
        sheet.Picture(cell.left + kPadding, cell.top + kPadding, pictures[i]);
        sheet.Text(cell.left, cell.top + canvas.Height() + 2 * kPadding + 2, cell.label);
    }
    return WritePng(path, sheet.Image(), error);
}
