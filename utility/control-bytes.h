// Control bytes in texts from hosts and files: the bytes below the blank
// and DEL. A reply shows none but its line end; a text kept for the
// instrument (a serial number, a module's field, a host's label) takes
// none; a file a person reads holds none but its line ends.
#pragma once

#include <algorithm>
#include <string>

inline bool IsControlByte(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

inline bool ContainsControlByte(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), IsControlByte);
}

// Each control byte becomes a blank.
inline void BlankControlBytes(std::string& text) { std::replace_if(text.begin(), text.end(), IsControlByte, ' '); }

// Each control byte but CR and LF becomes a blank: lines as a file keeps
// them, none of which clears or retitles the terminal that shows it.
inline void BlankControlBytesInLines(std::string& text)
{
    std::replace_if(
        text.begin(), text.end(), [](char ch) { return IsControlByte(ch) && ch != '\r' && ch != '\n'; }, ' ');
}
