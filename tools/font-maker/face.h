// One source face at one pixel size, through FreeType: whether it has a
// character, and the character as a one-bit bitmap with its metrics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A rendered character. Rows are packed to (width + 7) / 8 bytes, the most
// significant bit leftmost; a set bit is ink.
struct sGlyph {
    int left = 0;     // columns from the pen to the bitmap's left edge
    int top = 0;      // rows from the baseline up to the bitmap's top edge
    int width = 0;    // bitmap width in pixels
    int rows = 0;     // bitmap height in rows
    int advance = 0;  // pen movement in whole pixels
    std::vector<uint8_t> bits;

    int BytesPerRow() const { return (width + 7) / 8; }
};

class cFace {
public:
    cFace() = default;
    ~cFace();
    cFace(const cFace&) = delete;
    cFace& operator=(const cFace&) = delete;

    // Opens the file's face of the family (its first face for ""), at the
    // size; false with a reason.
    bool Open(const std::string& path, const std::string& family, int pixels, std::string& error);

    bool Has(uint32_t code) const;
    // The character rendered monochrome with the face's hinting for
    // monochrome output; false when the face cannot render it.
    bool Render(uint32_t code, sGlyph& glyph) const;

private:
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};
