// The 30 bitmap fonts and the font object every text renderer carries.
//
// The fonts are the files fonts/<name>.mff of gui/font-table.def, relative
// to the working directory, opened when the first font object is made and
// closed with the last one; a glyph's record and bitmap are read from its
// file when first asked for and kept (only the glyphs drawn take memory).
// A file, little-endian: a 96-byte header (byte 84
// the widest cell, byte 85 the line height, byte 87 the cell's bottom below
// the baseline, signed), a 9-byte record for every code 0 to 65535 at byte
// 96 + 9 x code (bitmap width and height, unsigned; x offset, y offset and
// advance, signed; the bitmap's offset in the file, 4 bytes), and the
// bitmaps: rows of (width + 7) / 8 bytes, the most significant bit leftmost,
// a set bit ink.
//
// A font that is not loaded draws every character as the missing-glyph
// block, 12 x 24 pixels, and measures 12 x 24.
#pragma once

#include <cstdint>
#include <string>

#include "gui/colour.h"
#include "utility/mstring.h"

constexpr int kFontCount = 30;
// The CJK fonts that stand in for fonts 0 to 9 in Chinese, Korean and Japanese.
constexpr int kFontCjkSmall = 28;
constexpr int kFontCjkLarge = 29;
// The missing-glyph block.
constexpr int kMissingGlyphWidth = 12;
constexpr int kMissingGlyphHeight = 24;
// The pixels RenderGlyph fills at most: the widest cell a record allows
// (255 pixels) by the tallest line (255 rows and 2 added).
constexpr long kGlyphRasterPixels = 65536;
// A file holds at least its header and every record.
constexpr long kFontFileMinimum = 96 + 9 * 65536L;

// "fonts/dv8b.mff": the file of a font 0 to 29, relative to the working
// directory; "" for any other index.
std::string FontFilePath(int font);

// Reads every font file; a file that cannot be read stays unloaded (each
// failure reported through the diagnostic print).
void LoadFonts();

class cGFont {
public:
    // Font 6, ink white, paper transparent. The first font object alive
    // loads the fonts; every object, copies too, keeps them loaded.
    cGFont();
    ~cGFont();
    // Index, substitution flag and colours.
    cGFont(const cGFont& other);
    cGFont& operator=(const cGFont& other);

    // Fonts 0 to 9, 28 and 29 may be replaced by a CJK font.
    void SetFont(int index);
    int GetFont() const { return m_font; }
    bool IsSubstitutable() const { return m_substitutable != 0; }
    bool IsCjkFont() const { return m_font == kFontCjkSmall || m_font == kFontCjkLarge; }

    void SetForeground(Colour colour) { m_foreground = colour; }
    void SetBackground(Colour colour) { m_background = colour; }
    Colour GetForeground() const { return m_foreground; }
    Colour GetBackground() const { return m_background; }

    // Header byte 85 (less the loaded copy's cut), 2 more for the CJK fonts.
    int GetLineHeight() const;
    int GetMaxCharWidth() const { return GetMaxCharWidth(m_font); }
    static int GetMaxCharWidth(int font);
    // The cell width: the advance, widened by a negative x offset; never
    // below 0. Codes above 65535 count as code 0.
    int GetCharWidth(uint32_t code) const;
    // Every code unit, line feeds included; the 8-bit form up to its zero.
    int GetStringWidth(const cMString& text) const;
    int GetStringWidth(const char* text) const;
    // Maximum character width x code units.
    static int GetStringExtent(int font, const cMString& text);

    // The character's cell, GetCharWidth x GetLineHeight pixels row after
    // row, ink and paper. A glyph that cannot be drawn whole (reaching above
    // its cell, its bitmap outside the file) shows the missing-glyph block
    // from the cell's top-left corner; one reaching below is cut at the
    // cell's bottom. The pixels are shared by every font object and hold
    // only the last character rendered: copy them out at once.
    const Colour* RenderGlyph(uint32_t code);

    // The font is loaded and draws the code with a glyph of its own: a cell
    // at least one pixel wide whose bitmap lies whole in the cell and the file.
    bool HasRealGlyph(uint32_t code) const;
    static bool IsLoaded(int font);

private:
    int32_t m_font = 6;
    uint8_t m_substitutable = 1;
    Colour m_foreground = 0xffffffff;
    Colour m_background = 0x00000000;
};
