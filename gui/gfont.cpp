/*
 * Turns character codes into cells of coloured pixels, using font files that are read piece by
 * piece. A count of live cGFont objects decides when the files are opened and closed. Measuring
 * needs just a code's record; rendering also places the bitmap in the cell, reads it and paints
 * ink and paper into one raster. That raster, the loaded fonts and the count are shared by every
 * font object without a lock, so calls must not run at the same time on several threads.
 */
#include "gui/gfont.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utility/log.h"

namespace {

constexpr int kHeaderBytes = 96;
constexpr int kRecordBytes = 9;
constexpr uint32_t kLastCode = 0xFFFF;
constexpr int kMaxCharWidthByte = 84;
constexpr int kLineHeightByte = 85;
constexpr int kCellBottomByte = 87;
// Ink columns of each row of the missing-glyph block: 1001 0110 1001.
constexpr unsigned kMissingGlyphRow = 0x969;

struct sFontFile {
    const char* name;
    int cutAbove;    // rows the loaded copy loses above the glyphs' cell
    int cutBelow;    // and below it
    int addedAbove;  // rows the line height reports beyond the file's
};

// The entries land in the order of the rows in font-table.def, since the macro drops its index
// argument. The rows must therefore stay in index order, or a font number would open another
// font's file.
const sFontFile kFontFiles[kFontCount] = {
#define KTR_FONT(index, name, face, pixels, cutAbove, cutBelow, addedAbove) {#name, cutAbove, cutBelow, addedAbove},
#include "gui/font-table.def"
#undef KTR_FONT
};

// The record of a code.
struct sRecord {
    int width;
    int height;
    int xOffset;
    int yOffset;
    int advance;
    uint32_t offset;
};

// Records are read from a file a block of codes at a time.
constexpr uint32_t kCodesPerBlock = 256;
using tRecordBlock = std::array<sRecord, kCodesPerBlock>;

// A loaded font: its file kept open, and the header bytes the program reads,
// the cell trimmed. A glyph's record and bitmap are read from the file when
// first asked for and kept, so that only the glyphs drawn take memory (a
// mapping of the files holds whole pages, even whole folios, of them).
struct sLoadedFont {
    // A negative descriptor is what marks a font as not loaded; Loaded tests nothing else.
    int fd = -1;
    long size = 0;
    int maxCharWidth = 0;
    int lineHeight = 0;
    int cellBottom = 0;
    // 65536 codes in blocks of 256 make 256 pointers, each null until a code of its block is asked
    // for.
    std::unique_ptr<tRecordBlock> records[(kLastCode + 1) / kCodesPerBlock];
    std::unordered_map<uint32_t, std::vector<uint8_t>> bitmaps;
};

sLoadedFont g_fonts[kFontCount];
int g_fontObjects = 0;

// Every font object renders into these, one character at a time.
Colour g_raster[kGlyphRasterPixels];
// The widest cell has advance 127 and x offset -128, which makes 255. The tallest is a height of
// 255 with 2 added rows, 257. Together they take 65535 pixels, so a larger addedAbove in the font
// table would need a larger raster.
static_assert(255 * (255 + 2) <= kGlyphRasterPixels, "the raster holds the largest cell");

bool IsFont(int font) { return font >= 0 && font < kFontCount; }

sLoadedFont* Loaded(int font) { return IsFont(font) && g_fonts[font].fd >= 0 ? &g_fonts[font] : nullptr; }

// The bytes at the offset of the file; false unless all were read.
bool ReadAt(int fd, long offset, uint8_t* bytes, size_t length)
{
    size_t done = 0;
    while (done < length) {
        // pread may deliver less than asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated; the end of the file (0) counts as failure, or the loop
        // would not end.
        const ssize_t got = pread(fd, bytes + done, length - done, static_cast<off_t>(offset + static_cast<long>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The record of a code (0 to 65535); a block that cannot be read gives
// empty records.
const sRecord& RecordOf(sLoadedFont& font, uint32_t code)
{
    // Code 0x4E2D (20013) is entry 45 of block 78, and that block starts at file byte 96 + 9 x
    // 19968 = 179808. Callers must keep the code at 65535 or below, as the index is not checked
    // here.
    std::unique_ptr<tRecordBlock>& block = font.records[code / kCodesPerBlock];
    if (!block) {
        uint8_t bytes[kRecordBytes * kCodesPerBlock] = {};
        const long first = static_cast<long>(code / kCodesPerBlock * kCodesPerBlock);
        // A failed read may have filled part of the buffer, so all of it is zeroed. The block is
        // kept like any other and not read again until the font is reloaded; its codes measure 0
        // wide.
        if (!ReadAt(font.fd, kHeaderBytes + kRecordBytes * first, bytes, sizeof bytes))
            std::fill(std::begin(bytes), std::end(bytes), 0);
        block = std::make_unique<tRecordBlock>();
        for (uint32_t index = 0; index < kCodesPerBlock; ++index) {
            // The offsets and the advance are signed bytes: 0xFE means -2. The top byte of the
            // bitmap offset is made unsigned before its shift, because 0x80 << 24 does not fit an
            // int.
            const uint8_t* at = bytes + kRecordBytes * index;
            (*block)[index] = {at[0],
                               at[1],
                               static_cast<int8_t>(at[2]),
                               static_cast<int8_t>(at[3]),
                               static_cast<int8_t>(at[4]),
                               static_cast<uint32_t>(at[5] | at[6] << 8 | at[7] << 16) |
                                   static_cast<uint32_t>(at[8]) << 24};
        }
    }
    return (*block)[code % kCodesPerBlock];
}

// The bitmap of a code, its bytes as the record gives them; empty when the
// file cannot give them.
const std::vector<uint8_t>& BitmapOf(sLoadedFont& font, uint32_t code, const sRecord& record, long bytes)
{
    const auto found = font.bitmaps.find(code);
    if (found != font.bitmaps.end())
        return found->second;
    std::vector<uint8_t> bitmap(static_cast<size_t>(bytes));
    if (!ReadAt(font.fd, static_cast<long>(record.offset), bitmap.data(), bitmap.size()))
        bitmap.clear();
    // A failed read is kept as an empty vector, so it is not tried again for each drawing. The
    // reference stays good while other bitmaps are added, since unordered_map does not move its
    // elements.
    return font.bitmaps.emplace(code, std::move(bitmap)).first->second;
}

// Advance 10 with x offset -3 gives a cell of 13. DrawGlyph then uses no left margin, so the part
// reaching left of the origin still falls inside the cell.
int CellWidth(const sRecord& record)
{
    const int width = record.xOffset < 0 ? record.advance - record.xOffset : record.advance;
    return std::max(width, 0);
}

// Assigning a fresh sLoadedFont frees the records and bitmaps and sets the descriptor back to -1.
// References from RecordOf or BitmapOf are dangling after this.
void CloseFont(sLoadedFont& font)
{
    if (font.fd >= 0)
        close(font.fd);
    font = sLoadedFont();
}

// One font file opened and its header read, the cell cut; a failure leaves
// it unloaded.
void LoadFont(int font)
{
    // Closing first lets LoadFonts be called again without leaking descriptors, and means that a
    // failure below leaves the font unloaded instead of keeping the old one.
    CloseFont(g_fonts[font]);
    const std::string path = FontFilePath(font);
    struct stat status;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &status) != 0) {
        KTR_DIAG(stderr, 0, "Could not find %s fontfile\n", path.c_str());
        if (fd >= 0)
            close(fd);
        return;
    }
    const long size = static_cast<long>(status.st_size);
    // The minimum is 96 + 9 x 65536 = 589920 bytes, so every record lies inside a file that
    // passes.
    if (size < kFontFileMinimum) {
        KTR_DIAG(stderr, 0, "%s fontfile too short:%ld\n", path.c_str(), size);
        close(fd);
        return;
    }
    uint8_t header[kHeaderBytes];
    if (!ReadAt(fd, 0, header, sizeof header)) {
        KTR_DIAG(stderr, 0, "%s fontfile unreadable\n", path.c_str());
        close(fd);
        return;
    }
    // The files are the program's own and never written while it runs.
    const sFontFile& file = kFontFiles[font];
    sLoadedFont& loaded = g_fonts[font];
    loaded.fd = fd;
    loaded.size = size;
    loaded.maxCharWidth = header[kMaxCharWidthByte];
    // With height byte 30, 3 rows cut above and 2 below, the line height is 25. A bottom byte of
    // 0xFA (-6) becomes -4, because the rows cut below raise the cell's bottom towards the
    // baseline.
    loaded.lineHeight = static_cast<uint8_t>(header[kLineHeightByte] - file.cutAbove - file.cutBelow);
    loaded.cellBottom = static_cast<int8_t>(header[kCellBottomByte] + file.cutBelow);
}

void FreeFonts()
{
    for (sLoadedFont& font : g_fonts)
        CloseFont(font);
}

// How a glyph lies in its cell.
enum eGlyphFit { GLYPH_FITS, GLYPH_ABOVE_CELL, GLYPH_OUTSIDE_FILE };

struct sGlyphPlace {
    sRecord record;
    int cellWidth;
    int lineHeight;
    int top;      // blank rows above the bitmap
    long bitmapBytes;
    bool cutBelow;
    eGlyphFit fit;
};

sGlyphPlace PlaceGlyph(sLoadedFont& font, int lineHeight, uint32_t code)
{
    sGlyphPlace place;
    place.record = RecordOf(font, code);
    place.cellWidth = CellWidth(place.record);
    place.lineHeight = lineHeight;
    const int bottom = font.cellBottom;
    // The baseline lies lineHeight + bottom rows down: 24 and -5 give row 19, so a bitmap 16 high
    // with y offset 0 has top 3 and fills rows 3 to 18. Rows added to the line height end up above
    // the glyph.
    place.top = lineHeight + bottom - place.record.height - place.record.yOffset;
    // With bottom -5, a y offset of -7 puts the bitmap's two lowest rows under the cell. This does
    // not change fit: the glyph is still drawn, without those rows.
    place.cutBelow = place.record.yOffset < bottom;
    place.bitmapBytes = static_cast<long>(place.record.height) * ((place.record.width + 7) / 8);
    if (place.top < 0)
        place.fit = GLYPH_ABOVE_CELL;
    else if (static_cast<long>(place.record.offset) + place.bitmapBytes > font.size)
        place.fit = GLYPH_OUTSIDE_FILE;
    else
        place.fit = GLYPH_FITS;
    return place;
}

// The missing-glyph block from the top-left corner of a cell, cut to it.
void DrawMissingGlyph(int width, int height, Colour ink, Colour paper)
{
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // The pattern inks columns 0, 3, 5, 6, 8 and 11 of each row. The column test comes
            // before the shift, whose count would otherwise go negative in cells wider than 12.
            const bool set = row < kMissingGlyphHeight && column < kMissingGlyphWidth &&
                             (kMissingGlyphRow >> (kMissingGlyphWidth - 1 - column) & 1) != 0;
            g_raster[row * width + column] = set ? ink : paper;
        }
}

void DrawGlyph(const uint8_t* bitmap, const sGlyphPlace& place, Colour ink, Colour paper)
{
    const sRecord& record = place.record;
    const int margin = std::max(record.xOffset, 0);
    const int bytesPerRow = (record.width + 7) / 8;
    for (int row = 0; row < place.lineHeight; ++row) {
        const int bitmapRow = row - place.top;
        const bool inBitmap = bitmapRow >= 0 && bitmapRow < record.height;
        for (int column = 0; column < place.cellWidth; ++column) {
            const int x = column - margin;
            // The range tests come first, so the bitmap is read only inside its own rows and
            // columns. For x 10 the bit is 0x20 of the row's second byte.
            const bool set = inBitmap && x >= 0 && x < record.width &&
                             (bitmap[bitmapRow * bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0;
            g_raster[row * place.cellWidth + column] = set ? ink : paper;
        }
    }
}

} // namespace

std::string FontFilePath(int font)
{
    return IsFont(font) ? std::string("fonts/") + kFontFiles[font].name + ".mff" : std::string();
}

void LoadFonts()
{
    for (int font = 0; font < kFontCount; ++font)
        LoadFont(font);
}

cGFont::cGFont()
{
    // When the last object goes and a new one is made, all the files are opened and read afresh;
    // one object kept alive avoids that.
    if (g_fontObjects == 0)
        LoadFonts();
    ++g_fontObjects;
}

cGFont::~cGFont()
{
    if (--g_fontObjects == 0)
        FreeFonts();
}

cGFont::cGFont(const cGFont& other)
    : m_font(other.m_font), m_substitutable(other.m_substitutable), m_foreground(other.m_foreground),
      m_background(other.m_background)
{
    // Nothing needs loading here: the object copied from is alive and already counted. Assignment
    // leaves the count alone, because both objects exist before and after it.
    ++g_fontObjects;
}

cGFont& cGFont::operator=(const cGFont& other)
{
    m_font = other.m_font;
    m_substitutable = other.m_substitutable;
    m_foreground = other.m_foreground;
    m_background = other.m_background;
    return *this;
}

void cGFont::SetFont(int index)
{
    // Any index is accepted. One outside the table is treated as a font not loaded, so it measures
    // and draws as the missing-glyph block.
    m_font = index;
    m_substitutable = (index >= 0 && index <= 9) || index == kFontCjkSmall || index == kFontCjkLarge;
}

bool cGFont::IsLoaded(int font) { return Loaded(font) != nullptr; }

int cGFont::GetLineHeight() const
{
    const sLoadedFont* font = Loaded(m_font);
    if (!font)
        return kMissingGlyphHeight;
    return font->lineHeight + kFontFiles[m_font].addedAbove;
}

int cGFont::GetMaxCharWidth(int font)
{
    const sLoadedFont* loaded = Loaded(font);
    return loaded ? loaded->maxCharWidth : kMissingGlyphWidth;
}

int cGFont::GetCharWidth(uint32_t code) const
{
    sLoadedFont* font = Loaded(m_font);
    if (!font)
        return kMissingGlyphWidth;
    // Codes above 65535 become code 0 here as in RenderGlyph, so the measured width is that of the
    // cell rendered.
    return CellWidth(RecordOf(*font, code > kLastCode ? 0 : code));
}

int cGFont::GetStringWidth(const cMString& text) const
{
    int width = 0;
    // Each 16-bit unit is measured by itself, so a surrogate pair counts as two characters.
    for (uint16_t unit : text.Units())
        width += GetCharWidth(unit);
    return width;
}

int cGFont::GetStringWidth(const char* text) const
{
    int width = 0;
    // Where char is signed, byte 0xE9 without the cast would turn into a huge code and be measured
    // as code 0. A null text measures 0.
    for (const char* at = text; at && *at; ++at)
        width += GetCharWidth(static_cast<unsigned char>(*at));
    return width;
}

int cGFont::GetStringExtent(int font, const cMString& text)
{
    return GetMaxCharWidth(font) * static_cast<int>(text.Length());
}

const Colour* cGFont::RenderGlyph(uint32_t code)
{
    if (code > kLastCode)
        code = 0;
    sLoadedFont* font = Loaded(m_font);
    if (!font) {
        KTR_DIAG(stderr, 0, "default glyph 2 ");
        DrawMissingGlyph(kMissingGlyphWidth, kMissingGlyphHeight, m_foreground, m_background);
        return g_raster;
    }
    const sGlyphPlace place = PlaceGlyph(*font, GetLineHeight(), code);
    const int bottom = font->cellBottom;
    const char character = static_cast<char>(code);
    const std::vector<uint8_t>* bitmap =
        place.fit == GLYPH_FITS ? &BitmapOf(*font, code, place.record, place.bitmapBytes) : nullptr;
    // A record without pixels expects 0 bytes and passes with its empty vector; an empty vector
    // where bytes were expected means the read failed. The block drawn instead keeps the cell's
    // size, so the text around it does not shift.
    if (bitmap && static_cast<long>(bitmap->size()) != place.bitmapBytes) {
        KTR_DIAG(stderr, 0, "%c glyph bitmap unreadable:%u\n", character, place.record.offset);
        DrawMissingGlyph(place.cellWidth, place.lineHeight, m_foreground, m_background);
        return g_raster;
    }
    switch (place.fit) {
    case GLYPH_ABOVE_CELL:
        KTR_DIAG(stderr, 0, "%c glyph top y coordinates to not match ht:%d mh:%d gh:%d my:%d gy:%d\n", character,
                 place.lineHeight, place.lineHeight + bottom, place.record.height, bottom, place.record.yOffset);
        DrawMissingGlyph(place.cellWidth, place.lineHeight, m_foreground, m_background);
        return g_raster;
    case GLYPH_OUTSIDE_FILE:
        KTR_DIAG(stderr, 0, "%c glyph bitmap outside the font file:%u\n", character, place.record.offset);
        DrawMissingGlyph(place.cellWidth, place.lineHeight, m_foreground, m_background);
        return g_raster;
    case GLYPH_FITS:
        break;
    }
    if (place.cutBelow)
        KTR_DIAG(stderr, 0, "%c glyph bottom y coordinates do not match ht:%d my:%d gy:%d\n", character,
                 place.lineHeight, bottom, place.record.yOffset);
    // The bitmap pointer is set only for GLYPH_FITS, and the switch has returned for the other two
    // cases, so it is not null here.
    DrawGlyph(bitmap->data(), place, m_foreground, m_background);
    return g_raster;
}

bool cGFont::HasRealGlyph(uint32_t code) const
{
    sLoadedFont* font = Loaded(m_font);
    if (!font || code > kLastCode)
        return false;
    // The answer comes from the record and the file's size without reading the bitmap, so asking
    // about many codes costs no bitmap memory.
    const sGlyphPlace place = PlaceGlyph(*font, GetLineHeight(), code);
    return place.cellWidth > 0 && place.fit == GLYPH_FITS && !place.cutBelow;
}
