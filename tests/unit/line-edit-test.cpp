/*
 * Runs ApplyBackspaces over a table of raw and edited texts: a backspace with nothing before it
 * vanishes, and a line feed is erased like a letter.
 */
#include <gtest/gtest.h>

#include "utility/line-edit.h"

TEST(LineEditTest, BackspacesTakeTheCharacterBeforeThem)
{
    const struct {
        const char* text;
        const char* edited;
    } cases[] = {
        {"UNIX\bTS", "UNITS"},
        {"\bPEAK?", "PEAK?"},
        {"PEAKK\b?", "PEAK?"},
        {"ab\b\bc", "c"},
        {"a\b\b\bb", "b"},
        {"\b\b", ""},
        {"\r\n\b?", "\r?"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyBackspaces(c.text), c.edited) << c.text;
}
