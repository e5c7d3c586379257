/*
 * Runs the built command-reference tool in a sandbox and judges it by its exit status: 0 for a
 * current file, 1 for a stale one, 2 for a missing argument. The stale file is a copy of the
 * committed one with a single character changed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"

namespace {

// KTR_SOURCE_DIR must be a string literal, because it is joined to the path at compile time.
const char* const kCommittedReference = KTR_SOURCE_DIR "/docs/commands.md";

sFinishedRun RunReferenceTool(const cSandbox& sandbox, const std::vector<std::string>& args)
{
    cProcess::sOptions options;
    options.argv = {ToolPath("command-reference")};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    return RunToEnd(options, sandbox.Root() + "/reference.out");
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// The committed command reference is what the tool makes from today's
// tables (make it again: tools/command-reference/README.md), and the check
// notices a reference that differs by one character.
TEST(CommandReference, CommittedFileIsCurrent)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());

    const sFinishedRun check = RunReferenceTool(sandbox, {"--check", kCommittedReference});
    EXPECT_EQ(check.exitCode, 0) << check.output;

    std::string stale = ReadWhole(kCommittedReference);
    ASSERT_FALSE(stale.empty());
    // The name with its backquotes is 10 characters long. If the committed file lacks it, find
    // returns npos and replace throws, which fails the test.
    stale.replace(stale.find("`ERRORNO?`"), 10, "`ERRORNO!`");
    const std::string stalePath = sandbox.Root() + "/commands.md";
    // The temporary stream closes at the end of this statement, so the copy is complete before the
    // tool reads it.
    std::ofstream(stalePath, std::ios::binary) << stale;
    const sFinishedRun staleCheck = RunReferenceTool(sandbox, {"--check", stalePath});
    EXPECT_EQ(staleCheck.exitCode, 1) << staleCheck.output;
    EXPECT_NE(staleCheck.output.find("not what the tables make today"), std::string::npos) << staleCheck.output;

    EXPECT_EQ(RunReferenceTool(sandbox, {"--check"}).exitCode, 2);
}
