#include <gtest/gtest.h>

#include "utility/mstring.h"

namespace {

std::vector<uint16_t> Units(const cMString& text) { return text.Units(); }

struct sDecodeCase {
    const char* name;
    const char* utf8;
    std::vector<uint16_t> units;
};

} // namespace

TEST(MString, DecodesUtf8ByTheTable)
{
    const sDecodeCase cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"degree sign, two bytes", "\xC2\xB0", {0xB0}},
        {"euro sign, three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"U+1F600 becomes a surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"U+10000, lowest pair", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
        {"U+10FFFF, highest pair", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        // Stray lead bytes give one unit 0 and are skipped.
        {"stray continuation byte", "a\x80z", {'a', 0, 'z'}},
        {"lead byte 0xF8", "a\xF8z", {'a', 0, 'z'}},
        {"lead byte 0xFF", "\xFF", {0}},
        // A bad continuation byte is taken in all the same and consumed:
        // 0xC3 0x41 -> (3 << 6) | 0x01.
        {"bad continuation consumed", "\xC3\x41z", {0xC1, 'z'}},
        // An encoded surrogate stays a single unit.
        {"encoded surrogate", "\xED\xA0\x80", {0xD800}},
        // Above U+10FFFF (0x1FFFFF from F7 BF BF BF) is split by the formula:
        // v = 0x1EFFFF; 0xD800 + (v >> 10) = 0xD800 + 0x7BF; 0xDC00 + 0x3FF.
        {"above U+10FFFF", "\xF7\xBF\xBF\xBF", {0xDFBF, 0xDFFF}},
        // Cut short by the end: the missing bytes count as 0, nothing beyond
        // the text is read. E2 82 -> ((2 << 6) | 2) << 6 = 0x2080.
        {"three-byte sequence missing one", "\xE2\x82", {0x2080}},
        {"three-byte sequence missing two", "\xE2", {0x2000}},
        {"two-byte sequence missing one", "x\xC3", {'x', 0xC0}},
        // F0 9F -> (0x1F << 12) = 0x1F000 -> pair D83C DC00.
        {"four-byte sequence missing two", "\xF0\x9F", {0xD83C, 0xDC00}},
        {"empty", "", {}},
    };
    for (const sDecodeCase& c : cases)
        EXPECT_EQ(Units(cMString(c.utf8)), c.units) << c.name;
}

// The strict reading: well-formed text as the constructor reads it, each
// ill-formed piece one U+FFFD (the longest start of a sequence that could
// still be one), decoding going on at the byte that broke it.
TEST(MString, StrictUtf8ReadsEachIllFormedPieceAsOneReplacementCharacter)
{
    constexpr uint16_t R = 0xFFFD;
    const sDecodeCase cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"two, three and four bytes", "\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80", {0xB0, 0x20AC, 0xD83D, 0xDE00}},
        {"highest point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"the replacement character itself", "\xEF\xBF\xBD", {R}},
        {"overlong lead C0 before a letter", "\xC0\x41", {R, 'A'}},
        {"overlong lead C1", "\xC1\x81", {R, R}},
        {"overlong NUL", "\xC0\x80", {R, R}},
        {"overlong three bytes", "\xE0\x80\x81", {R, R, R}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
        {"stray continuation byte", "a\x80z", {'a', R, 'z'}},
        {"lead byte F8 and FF", "\xF8\xFF", {R, R}},
        {"bad continuation: the lead alone, then the byte", "\xC3\x41z", {R, 'A', 'z'}},
        {"a control character never comes of it", "\xC0\x88\xE0\x80\x8A", {R, R, R, R, R}},
        {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"three-byte sequence cut short", "\xE2\x82", {R}},
        {"four-byte sequence cut short before a letter", "\xF0\x9F\x98x", {R, 'x'}},
        {"cut short at the end", "x\xC3", {'x', R}},
        {"empty", "", {}},
    };
    for (const sDecodeCase& c : cases)
        EXPECT_EQ(Units(cMString::FromUtf8Replacing(c.utf8)), c.units) << c.name;
    EXPECT_EQ(Units(cMString::FromUtf8Replacing(nullptr)), std::vector<uint16_t>{});
    // What it reads, written as UTF-8, reads back the same.
    for (const sDecodeCase& c : cases) {
        const cMString read = cMString::FromUtf8Replacing(c.utf8);
        EXPECT_EQ(cMString::FromUtf8Replacing(read.ToUtf8().c_str()), read) << c.name;
    }
}

// A host's or a file's text: UTF-8 where it is well-formed, the bytes of
// an ill-formed piece each a character of ISO 8859-1.
TEST(MString, TextFromOutsideIsUtf8OrEightBitByteForByte)
{
    const sDecodeCase cases[] = {
        {"well-formed", "caf\xC3\xA9 \xE2\x82\xAC", {'c', 'a', 'f', 0xE9, ' ', 0x20AC}},
        {"8-bit text", "CAF\xC9", {'C', 'A', 'F', 0xC9}},
        {"both in one text", "\xC9 \xC3\x89", {0xC9, ' ', 0xC9}},
        {"a sequence cut short, then a letter", "\xE2\x82x", {0xE2, 0x82, 'x'}},
        {"overlong newline: no control byte", "\xC0\x8A", {0xC0, 0x8A}},
        {"stray bytes", "\xFF\xFE", {0xFF, 0xFE}},
    };
    for (const sDecodeCase& c : cases)
        EXPECT_EQ(Units(cMString::FromUtf8OrBytes(c.utf8)), c.units) << c.name;
    EXPECT_EQ(cMString::FromUtf8OrBytes("CAF\xC9").ToReplyBytes(), "CAF\xC9");
}

TEST(MString, TruncatedSequenceIsNeverReadPastItsEnd)
{
    // The lead byte sits at the very end of an exactly sized buffer; ASan
    // reports any read beyond it.
    for (const char lead : {'\xC3', '\xE2', '\xF0'}) {
        std::vector<char> buffer = {'a', lead, '\0'};
        cMString text(buffer.data());
        EXPECT_EQ(text.Length(), 2u);
        EXPECT_EQ(cMString::FromUtf8Replacing(buffer.data()).Length(), 2u);
    }
}

TEST(MString, EightBitTextAndCopy)
{
    EXPECT_STREQ(cMString("plain text").c_str(), "plain text");
    // A byte string is taken byte for byte, no decoding.
    const cMString latin(std::string("caf\xE9"));
    EXPECT_EQ(Units(latin), (std::vector<uint16_t>{'c', 'a', 'f', 0xE9}));
    EXPECT_STREQ(latin.c_str(), "caf\xE9");
    // Units above 255 keep only their low byte; a 0 unit ends the copy.
    EXPECT_STREQ(cMString("\xE2\x82\xAC").c_str(), "\xAC");
    // Whether the copy keeps the text: every unit up to 255.
    EXPECT_TRUE(latin.FitsBytes());
    EXPECT_TRUE(cMString().FitsBytes());
    EXPECT_TRUE(cMString("\xC3\xBF").FitsBytes());      // U+00FF
    EXPECT_FALSE(cMString("\xC4\x80").FitsBytes());     // U+0100
    EXPECT_FALSE(cMString("\xE2\x82\xAC").FitsBytes());
    EXPECT_STREQ(cMString("ab\x80z").c_str(), "ab");
    EXPECT_EQ(std::string(cMString(std::string("ab\0cd", 5)).c_str()), "ab");
    EXPECT_EQ(cMString('\0').Length(), 1u);
    EXPECT_STREQ(cMString(4070u).c_str(), "4070");
    EXPECT_STREQ(cMString(0ul).c_str(), "0");
}

// What a host reads of a 16-bit text: what fits ISO 8859-1 as it is, any
// other character one '?', never its low byte, a control byte or a NUL.
TEST(MString, ReplyBytesKeepWhatFitsAndGiveAQuestionMarkForEachCharacterThatDoesNot)
{
    const struct {
        cMString text;
        std::string bytes;
    } cases[] = {
        {cMString("Leak A"), "Leak A"},
        {cMString("\xC3\x9C" "n\xC3\xAF c\xC3\xB8" "d\xC3\xA9 \xC2\xB0 \xC2\xA0\xC3\xBF"), "\xDC" "n\xEF c\xF8" "d\xE9 \xB0 \xA0\xFF"},
        {cMString("\xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80!"), "? ?? ?!"},  // U+2713, CJK, U+1F600
        {cMString("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"), "??????"},           // Cyrillic
        {cMString::FromUtf8Replacing("a\xFF\xFE" "b"), "a??b"},                          // U+FFFD
        {cMString("\xE2\x82\xAC\xC4\x80\xC5\xBF"), "???"},                            // low bytes 0xAC, 0x00, 0x7F
        {cMString(std::string("t\tx\x7F\x85\x9F\x1F")), "t?x????"},                    // C0, DEL, C1
        {cMString(std::string("a\0b", 3)), "a"},                                          // the byte string ends at 0
        {cMString('\0'), "?"},
        {cMString(static_cast<unsigned short>(0xDE00)), "?"},                              // a lone low half
        {cMString(static_cast<unsigned short>(0xD83D)), "?"},                              // a lone high half
        {cMString(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text.ToReplyBytes(), c.bytes) << c.text.ToUtf8();
}

TEST(MString, Utf8ReadsBackUnitForUnitAndHoldsNoZeroByte)
{
    const std::vector<uint16_t> cases[] = {
        {'A', 'b'},       {0xB5, 0xE9},  {0x0100, 0x4E2D, 0x20AC}, {0xD83D, 0xDE00},
        {0xD800, 'x'},    {'x', 0xDFFF}, {0x07FF, 0x0800, 0xFFFF}, {},
    };
    for (const std::vector<uint16_t>& units : cases) {
        cMString text;
        for (uint16_t unit : units)
            text += cMString(static_cast<unsigned short>(unit));
        const std::string utf8 = text.ToUtf8();
        EXPECT_EQ(utf8.find('\0'), std::string::npos);
        EXPECT_EQ(Units(cMString(utf8.c_str())), units) << utf8;
    }
    EXPECT_EQ(cMString("\xC2\xB5m").ToUtf8(), "\xC2\xB5m");
    // A 0 unit ends the text.
    EXPECT_EQ(cMString("ab\x80z").ToUtf8(), "ab");
}

TEST(MString, Queries)
{
    EXPECT_TRUE(cMString(static_cast<unsigned short>(0x0130)).HasDigit());
    EXPECT_FALSE(cMString("abc").HasDigit());
    EXPECT_TRUE(cMString("pressure").Contains("ess"));
    EXPECT_TRUE(cMString("pressure").Contains(""));
    EXPECT_FALSE(cMString("pressure").Contains("psi"));
    EXPECT_EQ(cMString("a b c").FindLast(' '), 3);
    EXPECT_EQ(cMString("abc").FindLast(' '), -1);
    EXPECT_EQ(cMString("").LineCount(), 1);
    EXPECT_EQ(cMString("one\ntwo\n").LineCount(), 3);
    EXPECT_EQ(cMString("end\n").LineCount(), 2);
}

TEST(MString, EditingOperations)
{
    cMString six("abcdef");
    EXPECT_STREQ(cMString(six).Substring(2, 3).c_str(), "cde");
    EXPECT_STREQ(cMString(six).Substring(2, 4).c_str(), "abcdef");  // reaches the end: unchanged
    EXPECT_EQ(cMString(six).Substring(0, 0).Length(), 0u);

    cMString cut(six);
    EXPECT_FALSE(cut.SetAt(3, 0));
    EXPECT_STREQ(cut.c_str(), "abc");
    EXPECT_FALSE(cut.SetAt(3, 'x'));
    EXPECT_TRUE(cut.SetAt(1, 'X'));
    EXPECT_STREQ(cut.c_str(), "aXc");

    cMString padded("   \tx");
    padded.TrimLeft();
    EXPECT_STREQ(padded.c_str(), "\tx");

    cMString dotted("1.5.2");
    dotted.Replace('.', ',');
    EXPECT_STREQ(dotted.c_str(), "1,5,2");

    cMString joined("ab");
    joined += joined;
    EXPECT_STREQ(joined.c_str(), "abab");
    EXPECT_TRUE(joined == cMString("abab"));
    EXPECT_EQ(joined.PopFront(), 'a');
    EXPECT_STREQ(joined.c_str(), "bab");
}

TEST(MString, CursorWalksAndStopsAtTheEnd)
{
    cMString text("ab");
    text.Rewind();
    EXPECT_EQ(text.NextChar(), 'a');
    EXPECT_EQ(text.NextChar(), 'b');
    EXPECT_EQ(text.NextChar(), 0);
    EXPECT_EQ(text.NextChar(), 0);
    text.Rewind();
    EXPECT_EQ(text.NextChar(), 'a');
}
