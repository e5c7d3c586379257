// The byte escapes the simulators' control commands and transcripts share.
#include <gtest/gtest.h>

#include <string>

#include "tools/common/text-escape.h"

TEST(TextEscape, ShowsLineEndsBackslashAndUnprintableBytes)
{
    EXPECT_EQ(EscapeBytes("#1ID?\r"), "#1ID?\\r");
    EXPECT_EQ(EscapeBytes("1 ID x\r\n"), "1 ID x\\r\\n");
    EXPECT_EQ(EscapeBytes("a\\b"), "a\\\\b");
    // The explicit length 6 keeps the leading zero byte, at which a plain C string would end.
    EXPECT_EQ(EscapeBytes(std::string("\0\x1F\x7F\xB5 ~", 6)), "\\x00\\x1F\\x7F\\xB5 ~");
}

TEST(TextEscape, EveryByteComesBackUnchanged)
{
    std::string all;
    // An int counter, since an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    std::string back;
    ASSERT_TRUE(UnescapeBytes(EscapeBytes(all), back));
    EXPECT_EQ(back, all);
}

TEST(TextEscape, TakesEitherHexCase)
{
    std::string bytes;
    ASSERT_TRUE(UnescapeBytes("R\\x0d\\x0A", bytes));
    EXPECT_EQ(bytes, "R\r\n");
}

TEST(TextEscape, RefusesBrokenEscapes)
{
    std::string bytes;
    // Nothing after the backslash, an unknown letter, too few hex digits, and a non-hex character
    // in either digit place.
    for (const char* text : {"ab\\", "\\t", "\\x", "\\x4", "\\x4G", "\\xG4", "x\\"})
        EXPECT_FALSE(UnescapeBytes(text, bytes)) << text;
}
