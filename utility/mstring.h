// The 16-bit text string of everything shown on screen.
//
// Built from UTF-8 text (const char*) with decoding, or byte for byte from an
// 8-bit std::string. c_str() gives an 8-bit copy (low byte of each unit) in
// one buffer shared by all strings: use or copy it at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class cMString {
public:
    cMString() = default;
    explicit cMString(char byte);
    explicit cMString(unsigned short unit);
    cMString(const char* utf8);
    cMString(const std::string& bytes);
    explicit cMString(unsigned int number);
    explicit cMString(unsigned long number);
    cMString(const cMString& other) : m_units(other.m_units) {}
    // UTF-8 text read strictly: each ill-formed piece (a byte that starts
    // nothing, an overlong form, a surrogate, a point past U+10FFFF, a
    // sequence cut short: the longest start of a sequence that could still
    // be one) becomes one U+FFFD, and decoding goes on at the next byte.
    // Well-formed text gives what the UTF-8 constructor gives.
    static cMString FromUtf8Replacing(const char* utf8);
    // Text a host or a file gives: read as FromUtf8Replacing does, but each
    // byte of an ill-formed piece is a character of its own in ISO 8859-1,
    // the 8-bit text of the replies (a host's "CAF\xC9" reads back as sent).
    static cMString FromUtf8OrBytes(const char* text);
    cMString& operator=(const cMString& other);
    cMString& operator+=(const cMString& other);
    friend bool operator==(const cMString& a, const cMString& b) { return a.m_units == b.m_units; }
    friend bool operator!=(const cMString& a, const cMString& b) { return !(a == b); }

    unsigned Length() const { return static_cast<unsigned>(m_units.size()); }
    const char* c_str() const;
    // The 8-bit copy as an owned string (the same bytes c_str gives).
    std::string ToBytes() const;
    // Every unit fits a byte: the 8-bit copy loses nothing (it is the text
    // in ISO 8859-1).
    bool FitsBytes() const;
    // The text as a reply gives it to a host: a byte a character, in ISO
    // 8859-1. A character that has no printable byte there (beyond U+00FF,
    // a surrogate pair counting as one character, a control character or a
    // 0 unit) is '?'; never its low byte.
    std::string ToReplyBytes() const;
    // The text as UTF-8, which the UTF-8 constructor reads back unit for
    // unit (a surrogate pair as one four-byte character, a lone surrogate
    // in three bytes); a 0 unit ends it, so it never holds a zero byte.
    std::string ToUtf8() const;
    bool Contains(const char* text) const;
    bool HasDigit() const;
    int FindLast(unsigned char byte) const;
    bool Replace(unsigned char from, unsigned char to);
    bool SetAt(unsigned index, unsigned char byte);
    cMString& Substring(unsigned start, unsigned count);
    bool TrimLeft();
    int LineCount() const;
    bool Rewind()
    {
        m_cursor = 0;
        return true;
    }
    uint16_t NextChar();
    uint16_t PopFront();

    const std::vector<uint16_t>& Units() const { return m_units; }
    uint16_t operator[](unsigned index) const { return m_units[index]; }

private:
    // One code point: up to U+FFFF one unit, above it a surrogate pair.
    void AppendPoint(uint32_t point);
    // UTF-8 read strictly; an ill-formed piece becomes U+FFFD, or its bytes.
    static cMString ReadUtf8Strictly(const char* utf8, bool illFormedAsBytes);

    std::vector<uint16_t> m_units;
    int32_t m_cursor = 0;
};
