/*
 * Turns bytes into printable text and back. A backslash is itself escaped, which keeps the form
 * unambiguous: UnescapeBytes restores whatever EscapeBytes wrote.
 */
#include "tools/common/text-escape.h"

#include <string_view>

#include "tools/common/number-text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

std::string EscapeBytes(const std::string& bytes)
{
    std::string out;
    // Unsigned, so that byte 0xE9 prints as \xE9; a signed char would be sign-extended and print
    // as FFFFFFE9.
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c > 0x7E) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

bool UnescapeBytes(const std::string& text, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case '\\': bytes += '\\'; break;
        case 'x': {
            // Two hexadecimal digits, either case.
            unsigned byte = 0;
            // i stands on the 'x' here, so both digits must lie at i + 1 and i + 2: "\x41" has
            // size 4 and i = 1, which passes, while "\x4" is refused.
            if (i + 2 >= text.size() || !ReadNumberText(std::string_view(text).substr(i + 1, 2), byte, 16))
                return false;
            bytes += static_cast<char>(byte);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}
