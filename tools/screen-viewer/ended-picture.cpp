/*
 * Turns a frame of the screen into the RGB picture the viewer shows and, for an ended instrument,
 * darkens it in place and blends a centred line of white text over it. The text goes twice through
 * the same glyph loop, first to measure its width and then to draw it, so both passes move the pen
 * alike. Dimming comes before the font is opened, and a font error is only reported on stderr, so
 * the caller gets a picture either way.
 */
#include "tools/screen-viewer/ended-picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "tools/fb-png/screen-image.h"

const char* const kEndedLine = "The instrument is not running";

namespace {

// A third of the light is left, a tenth in the band behind the line; the
// line is white, in pixels this tall.
constexpr int kDimPercent = 35;
constexpr int kBandPercent = 10;
constexpr int kLinePixels = 30;

// FreeType's library and face, released however the drawing ends.
class cFreeType {
public:
    ~cFreeType()
    {
        // FT_Done_FreeType also frees the faces its library still holds, so the face has to go
        // first.
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    bool Open(const std::string& path)
    {
        return FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, path.c_str(), 0, &m_face) == 0 &&
               FT_Set_Pixel_Sizes(m_face, 0, kLinePixels) == 0;
    }
    FT_Face Face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Each glyph of the text, rendered at pen x on the baseline, to draw.
template <typename tDraw>
void ForEachGlyph(FT_Face face, const char* text, tDraw draw)
{
    int pen = 0;
    for (const char* c = text; *c; ++c) {
        // Without the cast a byte above 127 could become a negative character code; a glyph that
        // fails to load is left out and takes no width.
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0)
            continue;
        // The face has one glyph slot, overwritten by the next load, so draw must finish with it
        // before returning.
        draw(face->glyph, pen);
        // The advance comes in 1/64 pixel: 1280 moves the pen by 20.
        pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
}

} // namespace

bool MakeEndedPicture(sRgbImage& image, const std::string& face, std::string& error)
{
    // For a height of 480 the band is rows 210 to 269.
    const int bandTop = image.height / 2 - kLinePixels;
    const int bandBottom = image.height / 2 + kLinePixels;
    for (int y = 0; y < image.height; ++y) {
        const int percent = y >= bandTop && y < bandBottom ? kBandPercent : kDimPercent;
        uint8_t* row = &image.rgb[static_cast<size_t>(y) * image.width * 3];
        // Counts bytes, three to a pixel: a value of 200 becomes 70, or 20 inside the band.
        for (int x = 0; x < image.width * 3; ++x)
            row[x] = static_cast<uint8_t>(row[x] * percent / 100);
    }
    cFreeType type;
    if (!type.Open(face)) {
        error = "no face in " + face;
        return false;
    }
    int width = 0;
    ForEachGlyph(type.Face(), kEndedLine, [&](FT_GlyphSlot glyph, int pen) {
        width = std::max(width, pen + static_cast<int>(glyph->advance.x >> 6));
    });
    const int left = (image.width - width) / 2;
    const int baseline = (image.height + kLinePixels) / 2;
    ForEachGlyph(type.Face(), kEndedLine, [&](FT_GlyphSlot glyph, int pen) {
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row)
            for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
                const int x = left + pen + glyph->bitmap_left + column;
                // bitmap_top counts upwards from the baseline while y grows downwards, hence the
                // subtraction.
                const int y = baseline - glyph->bitmap_top + row;
                // A line wider than the picture makes left negative; its ends are cut off here
                // instead of being written outside the buffer.
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                // The glyph's coverage blends white over the dimmed picture.
                const int cover = bitmap.buffer[row * bitmap.pitch + column];
                uint8_t* pixel = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = static_cast<uint8_t>(pixel[channel] + (255 - pixel[channel]) * cover / 255);
            }
    });
    return true;
}

sRgbImage ViewerPicture(const uint8_t* frame, bool ended)
{
    sRgbImage image = ScreenToRgb(frame, kScreenWidth, kScreenHeight, kScreenWidth * 4);
    std::string error;
    if (ended && !MakeEndedPicture(image, KTR_VIEWER_FACE, error))
        fprintf(stderr, "screen-viewer: %s\n", error.c_str());
    return image;
}
