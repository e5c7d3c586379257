// An outline face read with FreeType: a symbol scaled to fill a box, or a
// line of text at a pixel size, as anti-aliased coverage masks.
#pragma once

#include <cstdint>
#include <string>

#include "tools/icon-maker/mask.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

class cSymbolFont {
public:
    cSymbolFont() = default;
    ~cSymbolFont();
    cSymbolFont(const cSymbolFont&) = delete;
    cSymbolFont& operator=(const cSymbolFont&) = delete;

    // The file's first face; false with a reason.
    bool Open(const std::string& path, std::string& error);

    // The character's outline scaled, without hinting, to the largest size
    // that fits the box, centred in it on whole pixels; false when the face
    // lacks the character.
    bool Symbol(uint32_t code, int width, int height, cMask& mask) const;

    // Printable ASCII at the size, hinted, on its own mask: as wide as the
    // pens' advance, as high as the face's line; false when a character
    // cannot be drawn.
    bool Text(const std::string& text, int pixels, cMask& mask) const;

private:
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};
