/*
 * Wraps one FreeType face so that glyphs come out as packed one-bit bitmaps. Open must succeed
 * before Has or Render is called, since both use the face without a check. Render copies the
 * bitmap out of the face's single glyph slot, which the next load overwrites.
 */
#include "tools/font-maker/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

cFace::~cFace()
{
    // Either pointer may be null after a failed Open. The face goes first, because closing the
    // library would also destroy its faces.
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool cFace::Open(const std::string& path, const std::string& family, int pixels, std::string& error)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    // A collection's faces one after another until the family is found.
    for (FT_Long index = 0; !m_face; ++index) {
        FT_Face face = nullptr;
        // An index past the last face fails here, which ends the search when no family matches.
        if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) {
            error = "no face " + (family.empty() ? std::string() : "\"" + family + "\" ") + "in " + path;
            return false;
        }
        if (family.empty() || (face->family_name && family == face->family_name))
            m_face = face;
        else
            FT_Done_Face(face);
    }
    // Width 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels)) != 0) {
        error = "the face " + path + " has no size " + std::to_string(pixels);
        return false;
    }
    return true;
}

// Index 0 is FreeType's missing glyph.
bool cFace::Has(uint32_t code) const { return FT_Get_Char_Index(m_face, code) != 0; }

bool cFace::Render(uint32_t code, sGlyph& glyph) const
{
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_TARGET_MONO) != 0)
        return false;
    FT_GlyphSlot slot = m_face->glyph;
    // A bitmap embedded in the font is ready after loading; only outlines still need rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph = sGlyph();
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    // The advance counts 64ths of a pixel; adding 32 rounds to the nearest: 672 (10.5 pixels)
    // becomes 11.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const int bytes = glyph.BytesPerRow();
    glyph.bits.assign(static_cast<size_t>(bytes) * static_cast<size_t>(glyph.rows), 0);
    for (int row = 0; row < glyph.rows; ++row) {
        // A negative pitch stores the rows bottom up.
        const long stored = bitmap.pitch >= 0 ? row : glyph.rows - 1 - row;
        const unsigned char* in = bitmap.buffer + stored * std::labs(bitmap.pitch);
        uint8_t* out = glyph.bits.data() + static_cast<size_t>(row) * static_cast<size_t>(bytes);
        // Pixels are copied singly because the source may pad its rows differently or hold a byte
        // a pixel, where 128 and above counts as ink.
        for (int x = 0; x < glyph.width; ++x) {
            bool ink = false;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                ink = (in[x / 8] & (0x80 >> (x % 8))) != 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                ink = in[x] >= 128;
            else
                return false;
            if (ink)
                out[x / 8] = static_cast<uint8_t>(out[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return true;
}
