#include <gtest/gtest.h>

#include "hosted-board/board-path.h"

TEST(BoardPath, RelativePathsStayAndShellQuotingIsSafe)
{
    EXPECT_EQ(BoardPath("nvmem/.options"), "nvmem/.options");
    EXPECT_EQ(ShellQuote("a'b c"), "'a'\\''b c'");
}
