/*
 * Builds font files byte by byte in memory, links the generated ones into the working directory,
 * and turns drawn glyphs and missing characters into text a test can compare. A test font starts
 * as a zeroed header and record table; glyph bitmaps are appended behind it and their records
 * point at them. The building calls return the font itself, so they chain up to WriteAs, which
 * puts the bytes where the path of that font index leads.
 */
#include "support/font-files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "gui/gfont.h"

namespace {

// Stores the lowest byte first: 0x0123 in four bytes becomes 23 01 00 00. With a count of 1 only
// the low byte is kept, so an offset of -1 is stored as 0xFF.
void Put(std::string& bytes, size_t at, uint32_t value, int count)
{
    for (int k = 0; k < count; ++k)
        bytes[at + static_cast<size_t>(k)] = static_cast<char>(value >> (8 * k));
}

} // namespace

cTestFont::cTestFont(int maxWidth, int lineHeight, int cellBottom)
    : m_bytes(static_cast<size_t>(kFontFileMinimum), '\0')
{
    Put(m_bytes, 84, static_cast<uint32_t>(maxWidth), 1);
    Put(m_bytes, 85, static_cast<uint32_t>(lineHeight), 1);
    Put(m_bytes, 87, static_cast<uint32_t>(cellBottom), 1);
}

cTestFont& cTestFont::Record(uint32_t code, int width, int height, int xOffset, int yOffset, int advance,
                             uint32_t offset)
{
    // Records are nine bytes each, starting at byte 96 and indexed by the character code: code 65
    // has its record at 96 + 585 = 681.
    const size_t at = 96 + 9 * static_cast<size_t>(code);
    Put(m_bytes, at, static_cast<uint32_t>(width), 1);
    Put(m_bytes, at + 1, static_cast<uint32_t>(height), 1);
    Put(m_bytes, at + 2, static_cast<uint32_t>(xOffset), 1);
    Put(m_bytes, at + 3, static_cast<uint32_t>(yOffset), 1);
    Put(m_bytes, at + 4, static_cast<uint32_t>(advance), 1);
    Put(m_bytes, at + 5, offset, 4);
    return *this;
}

cTestFont& cTestFont::Glyph(uint32_t code, int xOffset, int yOffset, int advance, const std::vector<std::string>& rows)
{
    const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    // The record must be written before the rows are appended, because the present size of the
    // file is where the bitmap will begin.
    Record(code, width, static_cast<int>(rows.size()), xOffset, yOffset, advance, static_cast<uint32_t>(m_bytes.size()));
    for (const std::string& row : rows) {
        // Each row starts on a new byte, its leftmost pixel in the highest bit. A row of 10 pixels
        // takes two bytes, and ink at x = 9 sets 0x40 in the second.
        std::string packed(static_cast<size_t>((width + 7) / 8), '\0');
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '#')
                packed[x / 8] = static_cast<char>(packed[x / 8] | (0x80 >> (x % 8)));
        m_bytes += packed;
    }
    return *this;
}

cTestFont& cTestFont::Truncate(size_t bytes)
{
    // The smaller size is taken so that a cut beyond the end leaves the file alone instead of
    // padding it with zeros.
    m_bytes.resize(std::min(bytes, m_bytes.size()));
    return *this;
}

void cTestFont::WriteAs(int font) const
{
    mkdir("fonts", 0755);
    std::ofstream(FontFilePath(font), std::ios::binary) << m_bytes;
}

std::string GeneratedFontPath(int font) { return std::string(KTR_BINARY_DIR "/") + FontFilePath(font); }

void LinkGeneratedFonts(const std::set<int>& leftOut)
{
    // Failures are passed over here: the folder may exist already, and a font file already in
    // place, such as one from WriteAs, is kept because symlink does not replace it.
    mkdir("fonts", 0755);
    for (int font = 0; font < kFontCount; ++font)
        if (leftOut.count(font) == 0)
            (void)symlink(GeneratedFontPath(font).c_str(), FontFilePath(font).c_str());
}

std::vector<std::string> CellRows(const Colour* pixels, int width, int height, Colour ink)
{
    std::vector<std::string> rows;
    for (int row = 0; row < height; ++row) {
        std::string text;
        for (int column = 0; column < width; ++column)
            text += pixels[row * width + column] == ink ? '#' : '.';
        rows.push_back(text);
    }
    return rows;
}

void AddCharacters(std::set<uint16_t>& characters, const cMString& text)
{
    for (uint16_t unit : text.Units())
        if (unit >= 0x20)
            characters.insert(unit);
}

::testing::AssertionResult FontsDrawEveryCharacter(const std::vector<int>& fonts, const std::set<uint16_t>& characters)
{
    cGFont font;
    std::string lacking;
    for (int index : fonts) {
        font.SetFont(index);
        std::string codes;
        for (uint16_t character : characters)
            if (!font.HasRealGlyph(character)) {
                char code[16];
                std::snprintf(code, sizeof code, " U+%04X", character);
                codes += code;
            }
        if (!codes.empty())
            lacking += "\n  font " + std::to_string(index) + " (" + FontFilePath(index) + ") lacks" + codes;
    }
    if (lacking.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "characters without a glyph:" << lacking;
}
