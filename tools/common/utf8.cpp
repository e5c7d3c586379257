/*
 * Encodes each 16-bit unit by its value alone into one, two or three UTF-8 bytes, surrogates
 * included, so 0x20AC becomes E2 82 AC.
 */
#include "tools/common/utf8.h"

std::string Utf8FromUnits(const std::vector<uint16_t>& units)
{
    std::string out;
    for (uint16_t u : units) {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}
