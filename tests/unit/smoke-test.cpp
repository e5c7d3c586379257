/*
 * Checks that absolute device paths are placed below the directory named in KTR_ROOT, and that
 * paths are quoted for a shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hosted-board/board-path.h"

TEST(BoardPath, RelativePathsStayAndShellQuotingIsSafe)
{
    EXPECT_EQ(BoardPath("nvmem/.options"), "nvmem/.options");
    // A single quote cannot appear inside single quotes, so the quoting closes, adds an escaped
    // quote and reopens.
    EXPECT_EQ(ShellQuote("a'b c"), "'a'\\''b c'");
}

TEST(BoardPath, RootIsAbsoluteWithoutTrailingSlashes)
{
    const struct {
        const char* root;
        std::string expected;
    } cases[] = {
        {"/tmp/sbx//", "/tmp/sbx/dev/http_xy"},
        {"/", "/dev/http_xy"},
        {"", "/dev/http_xy"},
        {"rel", std::filesystem::current_path().string() + "/rel/dev/http_xy"},
    };
    for (const auto& c : cases) {
        setenv("KTR_ROOT", c.root, 1);
        ReloadBoardRoot();
        EXPECT_EQ(BoardPath("/dev/http_xy"), c.expected) << c.root;
        EXPECT_EQ(ShellPath("/dev/http_xy"), "'" + c.expected + "'") << c.root;
    }
    // The environment outlasts this test, so the variable is removed again.
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
    EXPECT_FALSE(IsHostedBoard());
}
