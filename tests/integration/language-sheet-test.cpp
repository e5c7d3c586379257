/*
 * Runs the language-sheet tool as a child process in a sandbox and checks its exit code and parts
 * of the listing it prints, for a language chosen by code or by number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"

namespace {

// The tool's path becomes argv[0] and args follow it unchanged. Every run in one sandbox names the
// same sheet.out.
sFinishedRun RunSheet(const cSandbox& sandbox, const std::vector<std::string>& args)
{
    cProcess::sOptions options;
    options.argv = {ToolPath("language-sheet")};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    return RunToEnd(options, sandbox.Root() + "/sheet.out");
}

} // namespace

// Each id shows English, then the language's text with its source table, the
// length of its longest line, escapes and U+ codes.
TEST(LanguageSheet, PrintsALanguageBesideEnglish)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());

    const sFinishedRun swiss = RunSheet(sandbox, {"de_CH"});
    EXPECT_EQ(swiss.exitCode, 0) << swiss.output;
    // Only id 18 comes from de_CH itself; the other rows name de_DE, so they pin the fallback.
    // Lengths count characters, not UTF-8 bytes: "Fuß" is 3 though it takes 4 bytes, and id 620
    // gives 18 for its second line alone.
    for (const char* rows : {
             "   18  en_US  16  \"English (U.S.A.)\"\n"
             "       de_CH  12  \"Deutsch (CH)\"\n",
             "  620  en_US  13  \"Local Gravity\"\n"
             "       de_DE  18  \"Locale\\nFallbeschleunigung\"\n",
             "  810  en_US   4  \"Feet\"\n"
             "       de_DE   3  \"Fu\u00DF\"  [U+00DF]\n",
             "  417  en_US   1  \"\\r\"\n"
             "       de_DE   1  \"\\r\"\n",
             "   64  none   14  \"Not Translated\"\n"
             "       de_DE  10  \"Verh\u00E4ltnis\"  [U+00E4]\n",
             "# own texts: 11\n"})
        EXPECT_NE(swiss.output.find(rows), std::string::npos) << rows;

    const sFinishedRun own = RunSheet(sandbox, {"3", "--own"});
    EXPECT_EQ(own.exitCode, 0) << own.output;
    // A text equal to the English one still counts as the language's own and is marked.
    EXPECT_NE(own.output.find("   15  en_US   6  \"Remote\"\n       de_DE   6  \"Remote\"  same\n"),
              std::string::npos);
    // The leading line break and padding tie the match to the id column, so 727 elsewhere cannot
    // fail it.
    EXPECT_EQ(own.output.find("\n  727 "), std::string::npos);  // German lacks it
    EXPECT_NE(own.output.find("# own texts: 361\n"), std::string::npos);

    EXPECT_EQ(RunSheet(sandbox, {"xx_YY"}).exitCode, 2);
    EXPECT_EQ(RunSheet(sandbox, {}).exitCode, 2);
}
