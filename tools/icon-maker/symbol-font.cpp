/*
 * Draws glyph outlines from a FreeType face into anti-aliased masks. Open has to succeed before
 * Symbol or Text, because both use m_face without a check. Each loads a glyph into the face's one
 * glyph slot, changes the outline there and hands it to RenderOutline; the next load replaces it.
 * Symbol works from unscaled font units and fits one glyph to a box, while Text lets FreeType size
 * and hint the glyphs and sets them side by side.
 */
#include "tools/icon-maker/symbol-font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <vector>

namespace {

// Renders the outline, in 26.6 pixels with y up from the mask's bottom
// edge, onto the mask.
void RenderOutline(FT_Library library, FT_Outline& outline, cMask& mask)
{
    std::vector<unsigned char> grey(static_cast<size_t>(mask.Width()) * static_cast<size_t>(mask.Height()), 0);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = static_cast<unsigned>(mask.Height());
    bitmap.width = static_cast<unsigned>(mask.Width());
    bitmap.pitch = mask.Width();
    bitmap.buffer = grey.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    // The grey buffer covers the whole mask, so a plain copy would wipe the glyphs drawn earlier;
    // the maximum keeps them. The positive pitch puts the top row first, which turns the outline's
    // upward y into the mask's row order.
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            mask.Set(x, y, std::max(mask.At(x, y), static_cast<int>(grey[static_cast<size_t>(y * mask.Width() + x)])));
}

// Nearest multiple of 64, halves upward: 95 gives 64, 96 gives 128 and -33 gives -64.
FT_Pos RoundToPixel(FT_Pos value) { return (value + 32) & ~FT_Pos{63}; }

} // namespace

cSymbolFont::~cSymbolFont()
{
    // The face goes first: FT_Done_FreeType also frees the faces of its library, so the other
    // order would free it twice.
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool cSymbolFont::Open(const std::string& path, std::string& error)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
        m_face = nullptr;
        error = "cannot read the face " + path;
        return false;
    }
    return true;
}

bool cSymbolFont::Symbol(uint32_t code, int width, int height, cMask& mask) const
{
    mask = cMask(width, height);
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    // Index 0 is the face's missing-glyph box. By now the caller's mask is already a blank one of
    // the asked size, even when this returns false.
    if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline& outline = m_face->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // At least 1, so that a blank glyph does not divide by zero below.
    const FT_Pos unitsWide = std::max<FT_Pos>(box.xMax - box.xMin, 1);
    const FT_Pos unitsHigh = std::max<FT_Pos>(box.yMax - box.yMin, 1);
    // Font units to 26.6 pixels, as a 16.16 factor: integers only, so every
    // machine draws the same pixels.
    const FT_Fixed scale = std::min(static_cast<FT_Fixed>(int64_t{width} * 64 * 65536 / unitsWide),
                                    static_cast<FT_Fixed>(int64_t{height} * 64 * 65536 / unitsHigh));
    // One factor for both axes keeps the proportions. A 1000-unit width in a 64-pixel box gives 64
    // * 64 * 65536 / 1000 = 268435, about 4.096 per unit, so 4096 in 26.6 or 64 pixels.
    const FT_Matrix matrix = {scale, 0, 0, scale};
    FT_Outline_Transform(&outline, &matrix);
    FT_Outline_Get_CBox(&outline, &box);
    // Half the spare room, rounded to a pixel, less the outline's own offset: 3000 wide in 4096
    // leaves 548, which rounds to 576 or 9 pixels.
    FT_Outline_Translate(&outline, RoundToPixel((width * 64 - (box.xMax - box.xMin)) / 2) - box.xMin,
                         RoundToPixel((height * 64 - (box.yMax - box.yMin)) / 2) - box.yMin);
    RenderOutline(m_library, outline, mask);
    return true;
}

bool cSymbolFont::Text(const std::string& text, int pixels, cMask& mask) const
{
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels)) != 0)
        return false;
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    // Both extents round up to whole pixels. The descender is negative below the baseline, hence
    // the sign: -210 gives 4 rows.
    const int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-metrics.descender + 63) >> 6);
    // First the pens, then the glyphs at them.
    std::vector<int> pens;
    int pen = 0;
    for (char c : text) {
        if (FT_Load_Char(m_face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) != 0)
            return false;
        pens.push_back(pen);
        pen += static_cast<int>((m_face->glyph->advance.x + 32) >> 6);
    }
    // The width is known only after all advances are added. Empty text still gets one column.
    mask = cMask(std::max(pen, 1), ascender + descender);
    for (size_t i = 0; i < text.size(); ++i) {
        if (FT_Load_Char(m_face, static_cast<unsigned char>(text[i]), FT_LOAD_DEFAULT) != 0 ||
            m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        // The baseline sits descender rows above the mask's bottom edge, leaving room for the
        // parts below it.
        FT_Outline_Translate(&m_face->glyph->outline, pens[i] * 64, descender * 64);
        RenderOutline(m_library, m_face->glyph->outline, mask);
    }
    return true;
}
