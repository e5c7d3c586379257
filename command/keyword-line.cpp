/*
 * Scans a line once, left to right, for a keyword, a separator run and a parameter.
 */
#include "command/keyword-line.h"

#include <algorithm>

bool IsKeywordSeparator(char ch)
{
    // Where char is signed, 0xFF would otherwise compare as -1 and never match.
    const unsigned char byte = static_cast<unsigned char>(ch);
    return (byte >= 0x01 && byte <= 0x20) || byte == '=' || byte == 0xFF;
}

sKeywordLine SplitKeywordLine(const std::string& text, size_t start)
{
    const size_t keywordStart = std::min(start, text.size());
    size_t at = keywordStart;
    while (at < text.size() && !IsKeywordSeparator(text[at]))
        ++at;
    sKeywordLine line;
    line.keyword = text.substr(keywordStart, at - keywordStart);
    while (at < text.size() && IsKeywordSeparator(text[at]))
        ++at;
    // The text "P = 5" gives keyword P, paramStart 4 and parameter 5.
    line.paramStart = at;
    while (at < text.size() && text[at] != '\r' && text[at] != '\n')
        ++at;
    line.param = text.substr(line.paramStart, at - line.paramStart);
    return line;
}
