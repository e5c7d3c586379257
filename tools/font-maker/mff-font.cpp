/*
 * Builds a font file in memory from rendered glyphs. MakeFontFile first renders every code it can,
 * then derives the cell's height from the text characters, and only then cuts glyphs to that cell,
 * fills the records and appends the bitmaps. The record table and the header are written last,
 * into space kept free at the front. Along the way the report collects the cell's measures and the
 * codes that were absent, cut or left out.
 */
#include "tools/font-maker/mff-font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The 8-bit unit names write their subscript two as code 0x91.
constexpr uint32_t kSubscriptTwoCode = 0x91;
constexpr uint32_t kSubscriptTwo = 0x2082;

// The character a code of the file shows; 0 for none (control codes).
uint32_t SourceOf(uint32_t code)
{
    // This test must come first: 0x91 lies in the control range that the next one maps to 0.
    if (code == kSubscriptTwoCode)
        return kSubscriptTwo;
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return 0;
    return code;
}

bool InRanges(const tCodeRanges& ranges, uint32_t code)
{
    for (const auto& range : ranges)
        if (code >= range.first && code <= range.second)
            return true;
    return false;
}

// One table entry before it is packed into bytes. All zeros stands for a code without a glyph;
// offset 0 can never be a bitmap's, since the header lies there.
struct sRecord {
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    int8_t advance = 0;
    uint32_t offset = 0;
};

// Keeps the rows of the glyph within the cell (ascent above the baseline,
// descent below); true when a row was cut.
bool CutToCell(sGlyph& glyph, int ascent, int descent)
{
    // Row r lies top - r rows above the baseline. With top 12 and ascent 10 the first 2 rows go;
    // with top 3, descent 4 and 8 rows, end is 7 and the last row goes.
    const int first = std::max(0, glyph.top - ascent);
    const int end = std::min(glyph.rows, glyph.top + descent);
    if (first == 0 && end == glyph.rows)
        return false;
    const size_t bytes = static_cast<size_t>(glyph.BytesPerRow());
    std::vector<uint8_t> kept;
    for (int row = first; row < end; ++row)
        kept.insert(kept.end(), glyph.bits.begin() + static_cast<long>(row * bytes),
                    glyph.bits.begin() + static_cast<long>((row + 1) * bytes));
    glyph.top -= first;
    // A glyph wholly outside the cell has end below first and keeps no rows.
    glyph.rows = std::max(0, end - first);
    glyph.bits = kept;
    return true;
}

void Put16(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    // Shifting writes the low byte first whatever the byte order of the machine.
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        file[at + static_cast<size_t>(k)] = static_cast<uint8_t>(value >> (8 * k));
}

} // namespace

const tCodeRanges& LatinTextRanges()
{
    static const tCodeRanges ranges = {
        {0x20, 0x7E},     {0xA0, 0x17F},    // Latin, Latin-1, Latin Extended-A
        {0x391, 0x3A1},   {0x3A3, 0x3A9},   {0x3B1, 0x3C9},  // Greek letters
        {0x400, 0x45F},                     // Cyrillic
        {0x2010, 0x2022}, {0x2026, 0x2026}, {0x2030, 0x2030}, {0x2039, 0x203A},  // dashes, quotes, ellipsis
        {0x2070, 0x2070}, {0x2074, 0x208E}, // superscripts and subscripts
        {0x20A4, 0x20A4}, {0x20A9, 0x20A9}, {0x20AC, 0x20AC}, {0x20B9, 0x20BA}, {0x20BD, 0x20BD},  // currency
        {0x2116, 0x2116}, {0x2122, 0x2122}, {0x2126, 0x2126},
        {0x2190, 0x2193},                   // arrows
    };
    return ranges;
}

const tCodeRanges& CjkTextRanges()
{
    // Built once, at the first call, with the Latin ranges in front, so a change to those reaches
    // the CJK fonts too.
    static const tCodeRanges ranges = [] {
        tCodeRanges all = LatinTextRanges();
        const tCodeRanges cjk = {
            {0x3000, 0x3003}, {0x3005, 0x3029},  // CJK punctuation
            {0x3041, 0x3096},  // hiragana
            {0x30A0, 0x30FE},  // katakana
            {0x4E00, 0x9FA5},  // unified ideographs
            {0xAC00, 0xD7A3},  // Hangul syllables
            {0xFF01, 0xFF5E},  // full-width forms
            {0xFFE0, 0xFFE6},
        };
        all.insert(all.end(), cjk.begin(), cjk.end());
        return all;
    }();
    return ranges;
}

std::string CodeList(const std::vector<uint32_t>& codes)
{
    std::string list;
    char text[32];
    for (size_t i = 0; i < codes.size();) {
        size_t j = i;
        // Only neighbours in the list are joined, so the codes should ascend, as the lists from
        // MakeFontFile do.
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        if (j == i)
            std::snprintf(text, sizeof text, "U+%04X", codes[i]);
        else
            std::snprintf(text, sizeof text, "U+%04X-U+%04X", codes[i], codes[j]);
        list += (list.empty() ? "" : " ") + std::string(text);
        i = j + 1;
    }
    return list;
}

std::vector<uint8_t> MakeFontFile(const sFontPlan& plan, sFontReport& report)
{
    report = sFontReport();
    // All glyphs stay in memory, because the cell is known only after the last code has been
    // rendered.
    std::vector<sGlyph> glyphs(kMffCodes);
    std::vector<bool> present(kMffCodes, false);
    for (uint32_t code = 0; code < static_cast<uint32_t>(kMffCodes); ++code) {
        const uint32_t source = SourceOf(code);
        const cFace* face = nullptr;
        for (const cFace* candidate : plan.faces)
            if (source != 0 && candidate->Has(source)) {
                // The first face that has the character decides: if it fails to render it, later
                // faces are not tried and a text character counts as absent.
                face = candidate;
                break;
            }
        if (face && face->Render(source, glyphs[code]))
            present[code] = true;
        else if (source != 0 && InRanges(plan.textRanges, code))
            report.absent.push_back(code);
    }

    // The cell: just high enough for every text character.
    for (uint32_t code = 0; code < static_cast<uint32_t>(kMffCodes); ++code)
        if (present[code] && InRanges(plan.textRanges, code) && glyphs[code].rows > 0) {
            report.ascent = std::max(report.ascent, glyphs[code].top);
            // Top 12 with 15 rows reaches 3 rows below the baseline. Both maxima start at 0, so
            // neither becomes negative.
            report.descent = std::max(report.descent, glyphs[code].rows - glyphs[code].top);
        }

    // Reserves 96 + 9 * 65536 = 589920 zero bytes, so the bitmaps appended below start behind the
    // table and file.size() is the next one's offset.
    std::vector<uint8_t> file(static_cast<size_t>(kMffHeaderBytes + kMffRecordBytes * kMffCodes), 0);
    std::vector<sRecord> records(kMffCodes);
    int widest = 0;
    for (uint32_t code = 0; code < static_cast<uint32_t>(kMffCodes); ++code) {
        if (!present[code])
            continue;
        sGlyph& glyph = glyphs[code];
        if (CutToCell(glyph, report.ascent, report.descent) && InRanges(plan.textRanges, code))
            report.cut.push_back(code);
        // The cell holds the whole bitmap: an overhang to the right widens it.
        const int advance = std::max(glyph.advance, glyph.left + glyph.width);
        // A left overhang widens the cell as well: left -2, width 10 and advance 7 give an advance
        // of 8 and a cell of 10.
        const int cellWidth = advance - std::min(glyph.left, 0);
        // These are the limits of the record's signed and unsigned bytes. A code left out keeps
        // its zero record and does not count for the widest cell.
        if (advance > 127 || glyph.left < -128 || glyph.left > 127 || glyph.width > 255 || cellWidth > 255) {
            report.leftOut.push_back(code);
            continue;
        }
        sRecord& record = records[code];
        record.width = static_cast<uint8_t>(glyph.width);
        record.height = static_cast<uint8_t>(glyph.rows);
        record.xOffset = static_cast<int8_t>(glyph.left);
        // The bitmap's bottom edge relative to the baseline: top 12 and 15 rows give -3.
        record.yOffset = static_cast<int8_t>(glyph.rows == 0 ? 0 : glyph.top - glyph.rows);
        record.advance = static_cast<int8_t>(advance);
        if (!glyph.bits.empty()) {
            record.offset = static_cast<uint32_t>(file.size());
            file.insert(file.end(), glyph.bits.begin(), glyph.bits.end());
        }
        widest = std::max(widest, cellWidth);
        ++report.glyphs;
    }

    for (size_t code = 0; code < records.size(); ++code) {
        const sRecord& record = records[code];
        // Code 65 has its record at 96 + 65 * 9 = 681.
        const size_t at = static_cast<size_t>(kMffHeaderBytes) + code * kMffRecordBytes;
        file[at] = record.width;
        file[at + 1] = record.height;
        file[at + 2] = static_cast<uint8_t>(record.xOffset);
        file[at + 3] = static_cast<uint8_t>(record.yOffset);
        file[at + 4] = static_cast<uint8_t>(record.advance);
        Put32(file, at + 5, record.offset);
    }

    // Header: a mark, the size and the name (free bytes, for people), then
    // the three the program reads.
    std::memcpy(file.data(), "MFF1", 4);
    Put16(file, 4, static_cast<uint32_t>(plan.pixels));
    Put32(file, 8, static_cast<uint32_t>(report.glyphs));
    // At most 63 bytes from byte 16 on leave byte 79 zero, so the name stays terminated and clear
    // of the fields from byte 84.
    std::memcpy(file.data() + 16, plan.name.data(), std::min<size_t>(plan.name.size(), 63));
    const int lineHeight = report.ascent + report.descent + plan.cutAbove + plan.cutBelow;
    // Descent 4 and cutBelow 1 give -5, stored as 0xFB. The casts below keep only the low byte, so
    // the caller has to check the same sums from the report before using the file, as main does.
    const int bottom = -(report.descent + plan.cutBelow);
    file[84] = static_cast<uint8_t>(widest);
    file[85] = static_cast<uint8_t>(lineHeight);
    file[87] = static_cast<uint8_t>(static_cast<int8_t>(bottom));
    return file;
}
