// Font files for tests: small hand-made ones with just the glyphs a test
// needs, and the build's generated ones linked into the working directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "gui/colour.h"
#include "utility/mstring.h"

class cTestFont {
public:
    // Header bytes 84, 85 and 87; every record zero.
    cTestFont(int maxWidth, int lineHeight, int cellBottom);

    // A glyph from rows of '#' (ink) and '.' (paper), all of one width; its
    // bitmap is appended to the file.
    cTestFont& Glyph(uint32_t code, int xOffset, int yOffset, int advance, const std::vector<std::string>& rows);
    // A record as it is, for bitmaps the file does not hold.
    cTestFont& Record(uint32_t code, int width, int height, int xOffset, int yOffset, int advance, uint32_t offset);
    // Keeps only the first bytes of the file.
    cTestFont& Truncate(size_t bytes);

    size_t Size() const { return m_bytes.size(); }
    // Writes the file of the font index under fonts/ in the working directory.
    void WriteAs(int font) const;

private:
    std::string m_bytes;
};

// fonts/ in the working directory holds links to the build's font files,
// all but the fonts left out.
void LinkGeneratedFonts(const std::set<int>& leftOut = {});
// The build's font file of a font index, as it lies on disk.
std::string GeneratedFontPath(int font);

// A cell of a rendered glyph as rows of '#' (the colour) and '.' (any other).
std::vector<std::string> CellRows(const Colour* pixels, int width, int height, Colour ink);

// The characters of a text, control characters left out.
void AddCharacters(std::set<uint16_t>& characters, const cMString& text);
// Every font of the list draws every character with a glyph of its own
// (cGFont::HasRealGlyph: no missing-glyph block, no glyph leaving its cell,
// a cell at least a pixel wide); the failure lists, per font, the
// characters it lacks. Reads the fonts of fonts/ in the working directory
// unless they are loaded.
::testing::AssertionResult FontsDrawEveryCharacter(const std::vector<int>& fonts, const std::set<uint16_t>& characters);
