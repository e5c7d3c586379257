/*
 * Holds text as 16-bit units and converts it from and to UTF-8 and 8-bit bytes. There are two
 * UTF-8 readers: the lenient DecodeUtf8 behind the const char* constructor, which reports bad
 * input and goes on, and ReadUtf8Strictly, which checks each sequence against LeadOf and replaces
 * bad pieces or keeps their bytes. Both store their code points through AppendPoint, which splits
 * large ones into surrogate pairs that ToUtf8 joins again. The byte conversions work unit by unit,
 * and NextChar walks the units with a cursor that edits do not reset.
 */
#include "utility/mstring.h"

#include <cstring>

#include "utility/log.h"

namespace {

void Report(const char* text) { LogPrintf(stderr, 0, __FILE__, __LINE__, "%s", text); }

// UTF-8 to code points: never fails, never reads past the text's end.
std::vector<uint32_t> DecodeUtf8(const char* text)
{
    std::vector<uint32_t> points;
    const size_t length = strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t point = 0;
        int n = 0;
        if (b < 0x80) {
            point = b;
            n = 1;
        } else if (b < 0xC0) {
            // A stray continuation byte leaves both point and n at 0, so the loop below is skipped
            // and a 0 code point is stored in its place.
            Report("bad byte sequence 1...\n");
        } else if (b < 0xE0) {
            point = b & 0x1Fu;
            n = 2;
        } else if (b < 0xF0) {
            point = b & 0x0Fu;
            n = 3;
        } else if (b < 0xF8) {
            point = b & 0x07u;
            n = 4;
        } else {
            Report("bad byte sequence 2...\n");
        }
        // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        for (int k = 1; k < n; ++k) {
            if (i + 1 >= length) {
                // Cut short by the end: the missing bytes count as 0.
                Report(k == n - 1 ? "bad byte sequence 4...\n" : "bad byte sequence 3...\n");
                // Shifts for all the missing bytes at once: E2 82 at the end has 0x82 so far and
                // one byte missing, which gives 0x2080.
                point <<= 6 * (n - k);
                break;
            }
            ++i;
            const auto d = static_cast<unsigned char>(text[i]);
            if (d < 0x80 || d > 0xBF)
                Report("bad byte sequence 4...\n");
            point = (point << 6) | (d & 0x3Fu);
        }
        // These checks only report. A surrogate is still stored, which is what lets a lone one
        // written by ToUtf8 in three bytes be read back.
        if (point >= 0xD800 && point <= 0xDFFF)
            Report("bad byte sequence 5...\n");
        else if (point > 0x10FFFF)
            Report("bad byte sequence 6...\n");
        points.push_back(point);
    }
    return points;
}

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// A lead byte of well-formed UTF-8: the sequence's length (0: no lead), the
// payload bits of the lead, and the range of the second byte, which rules
// out overlong forms, surrogates and points past U+10FFFF.
struct Utf8Lead {
    size_t length;
    uint32_t bits;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Utf8Lead LeadOf(unsigned char b)
{
    if (b < 0x80)
        return {1, b, 0, 0};
    // C0 and C1 are left out because they could only start overlong forms of points below 0x80.
    if (b >= 0xC2 && b <= 0xDF)
        return {2, b & 0x1Fu, 0x80, 0xBF};
    // After E0 a second byte below A0 would be overlong (E0 9F BF is U+07FF, which fits two
    // bytes); after ED one above 9F would give a surrogate.
    if (b >= 0xE0 && b <= 0xEF)
        return {3, b & 0x0Fu, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    // After F0 a second byte below 90 would give a point under U+10000; F4 8F BF BF is exactly
    // U+10FFFF, so 8F is the limit after F4.
    if (b >= 0xF0 && b <= 0xF4)
        return {4, b & 0x07u, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0, 0};
}

std::string& SharedBuffer()
{
    static std::string buffer;
    return buffer;
}

} // namespace

// Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would be widened
// to 0xFFE9.
cMString::cMString(char byte) : m_units{static_cast<uint16_t>(static_cast<unsigned char>(byte))} {}

cMString::cMString(unsigned short unit) : m_units{unit} {}

cMString::cMString(const char* utf8)
{
    if (!utf8)
        return;
    for (uint32_t point : DecodeUtf8(utf8))
        AppendPoint(point);
}

cMString cMString::FromUtf8Replacing(const char* utf8) { return ReadUtf8Strictly(utf8, false); }

cMString cMString::FromUtf8OrBytes(const char* text) { return ReadUtf8Strictly(text, true); }

cMString cMString::ReadUtf8Strictly(const char* utf8, bool illFormedAsBytes)
{
    cMString result;
    if (!utf8)
        return result;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    const size_t length = strlen(utf8);
    for (size_t i = 0; i < length;) {
        const Utf8Lead lead = LeadOf(text[i]);
        uint32_t point = lead.bits;
        // The bytes that fit are taken; the first that does not starts anew.
        size_t taken = 1;
        for (; taken < lead.length; ++taken) {
            // Past the end the byte counts as 0, which fits no range, so a cut sequence stops here
            // without a read beyond the text.
            const unsigned char next = i + taken < length ? text[i + taken] : 0;
            const bool fits = taken == 1 ? next >= lead.secondLow && next <= lead.secondHigh : next >= 0x80 && next <= 0xBF;
            if (!fits)
                break;
            point = (point << 6) | (next & 0x3Fu);
        }
        // A byte that is no lead has length 0 but taken 1, so it is never whole. In E2 82 41 two
        // bytes are taken: they form one bad piece, and 41 is read anew as "A".
        const bool whole = lead.length != 0 && taken == lead.length;
        if (whole)
            result.AppendPoint(point);
        else if (!illFormedAsBytes)
            result.AppendPoint(kReplacementCharacter);
        else
            for (size_t byte = i; byte < i + taken; ++byte)
                result.m_units.push_back(text[byte]);
        // At least one byte has been taken on every pass, so the loop always moves on.
        i += taken;
    }
    return result;
}

void cMString::AppendPoint(uint32_t point)
{
    if (point <= 0xFFFF) {
        m_units.push_back(static_cast<uint16_t>(point));
    } else {
        // U+1F600 gives v = 0xF600: the upper ten bits are 0x3D and the lower ten 0x200, so the
        // pair is D83D DE00.
        const uint32_t v = point - 0x10000;
        m_units.push_back(static_cast<uint16_t>(0xD800 + (v >> 10)));
        m_units.push_back(static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
    }
}

cMString::cMString(const std::string& bytes)
{
    // No decoding here: each byte becomes one unit from 1 to 255, and the first zero byte ends the
    // text even when the string goes on.
    for (char c : bytes) {
        if (c == '\0')
            break;
        m_units.push_back(static_cast<unsigned char>(c));
    }
}

cMString::cMString(unsigned int number) : cMString(std::string(std::to_string(number))) {}

cMString::cMString(unsigned long number) : cMString(std::string(std::to_string(number))) {}

// Only the units are taken over. The cursor stays where it was, so call Rewind before reading the
// new text with NextChar.
cMString& cMString::operator=(const cMString& other)
{
    if (this != &other)
        m_units = other.m_units;
    return *this;
}

cMString& cMString::operator+=(const cMString& other)
{
    // Copy first: other may be this string.
    std::vector<uint16_t> tail = other.m_units;
    m_units.insert(m_units.end(), tail.begin(), tail.end());
    return *this;
}

std::string cMString::ToBytes() const
{
    std::string bytes;
    bytes.reserve(m_units.size());
    // Units above 0xFF lose their high byte: U+20AC becomes 0xAC. FitsBytes tells beforehand
    // whether that happens, and 0 units are kept as zero bytes.
    for (uint16_t unit : m_units)
        bytes.push_back(static_cast<char>(unit & 0xFF));
    return bytes;
}

bool cMString::FitsBytes() const
{
    for (uint16_t unit : m_units)
        if (unit > 0xFF)
            return false;
    return true;
}

std::string cMString::ToReplyBytes() const
{
    constexpr char kNoByte = '?';
    std::string bytes;
    bytes.reserve(m_units.size());
    for (size_t i = 0; i < m_units.size(); ++i) {
        const uint16_t unit = m_units[i];
        // The gap from 0x7F to 0x9F holds DEL and the control codes of ISO 8859-1, which are not
        // printable.
        const bool printable = (unit >= 0x20 && unit < 0x7F) || (unit >= 0xA0 && unit <= 0xFF);
        bytes.push_back(printable ? static_cast<char>(unit) : kNoByte);
        // The low half of a pair belongs to the '?' of its high half.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < m_units.size() && m_units[i + 1] >= 0xDC00 &&
            m_units[i + 1] <= 0xDFFF)
            ++i;
    }
    return bytes;
}

std::string cMString::ToUtf8() const
{
    std::string text;
    for (size_t i = 0; i < m_units.size() && m_units[i] != 0; ++i) {
        uint32_t point = m_units[i];
        const bool pair = point >= 0xD800 && point <= 0xDBFF && i + 1 < m_units.size() && m_units[i + 1] >= 0xDC00 &&
                          m_units[i + 1] <= 0xDFFF;
        // Joins a pair and steps over its low half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600. A half without its partner goes on as a point of its own.
        if (pair)
            point = 0x10000 + ((point - 0xD800) << 10) + (m_units[++i] - 0xDC00);
        if (point < 0x80) {
            text += static_cast<char>(point);
        } else if (point < 0x800) {
            text += static_cast<char>(0xC0 | (point >> 6));
            text += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            text += static_cast<char>(0xE0 | (point >> 12));
            text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (point >> 18));
            text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return text;
}

// Do not use two results in one expression: the second call rewrites the buffer that the first
// pointer refers to, even when the strings differ.
const char* cMString::c_str() const
{
    SharedBuffer() = ToBytes();
    return SharedBuffer().c_str();
}

bool cMString::Contains(const char* text) const
{
    const std::string bytes = ToBytes();
    // Compare as 0-terminated text: a 0 unit ends the copy.
    return strstr(bytes.c_str(), text) != nullptr;
}

bool cMString::HasDigit() const
{
    const std::string bytes = ToBytes();
    for (const char* p = bytes.c_str(); *p; ++p)
        if (*p >= '0' && *p <= '9')
            return true;
    return false;
}

int cMString::FindLast(unsigned char byte) const
{
    // The index runs one above the unit looked at, so the unsigned counter can stop at 0 without
    // wrapping.
    for (size_t i = m_units.size(); i > 0; --i)
        if (m_units[i - 1] == byte)
            return static_cast<int>(i - 1);
    return -1;
}

bool cMString::Replace(unsigned char from, unsigned char to)
{
    for (uint16_t& unit : m_units)
        if (unit == from)
            unit = to;
    return true;
}

bool cMString::SetAt(unsigned index, unsigned char byte)
{
    if (index >= m_units.size())
        return false;
    // A zero byte cuts the text at the index instead of being stored: index 2 of "ABCD" leaves
    // "AB". The result is false then too, although the text has changed.
    if (byte == 0) {
        m_units.resize(index);
        return false;
    }
    m_units[index] = byte;
    return true;
}

// Cuts this string itself, not a copy, for a range that ends before the last unit: start 1 and
// count 3 of "ABCDE" end at 4, below 5, and leave "BCD".
cMString& cMString::Substring(unsigned start, unsigned count)
{
    const size_t end = static_cast<size_t>(start) + count;
    if (end < m_units.size())
        m_units = std::vector<uint16_t>(m_units.begin() + start, m_units.begin() + static_cast<long>(end));
    return *this;
}

bool cMString::TrimLeft()
{
    size_t n = 0;
    while (n < m_units.size() && m_units[n] == ' ')
        ++n;
    m_units.erase(m_units.begin(), m_units.begin() + static_cast<long>(n));
    return true;
}

int cMString::LineCount() const
{
    // Counts from 1, so an empty text is one line and "A\n" is two.
    int count = 1;
    for (uint16_t unit : m_units)
        if (unit == 10)
            ++count;
    return count;
}

// Gives 0 at the end without moving the cursor, so further calls keep giving 0. A 0 unit inside
// the text looks the same to the caller, but the cursor moves past it.
uint16_t cMString::NextChar()
{
    if (m_cursor < 0 || static_cast<size_t>(m_cursor) >= m_units.size())
        return 0;
    return m_units[static_cast<size_t>(m_cursor++)];
}

uint16_t cMString::PopFront()
{
    if (m_units.empty())
        return 0;
    uint16_t first = m_units.front();
    // The units move down by one while the cursor keeps its number, so a pop between NextChar
    // calls makes the cursor pass over a unit.
    m_units.erase(m_units.begin());
    return first;
}
