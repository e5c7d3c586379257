// The zero log in a temporary working directory: the file it keeps, the
// entries it hands out, and the writes it must not make.
#include <gtest/gtest.h>

#include <string>

#include "support/board-root.h"
#include "utility/zero-log.h"

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's file. m_root is there
// before a test body creates its log and outlives it.
class ZeroLog : public ::testing::Test {
protected:
    std::string File() const { return m_root.ReadFile(m_root.Path("zerolog.txt")); }
    bool FileExists() const { return m_root.Exists(m_root.Path("zerolog.txt")); }
    void WriteFile(const std::string& content) const { m_root.WriteFile(m_root.Path("zerolog.txt"), content); }

    // "entry 0\nentry 1\n..." for the given numbers.
    static std::string Lines(int first, int last)
    {
        // Both ends are included: Lines(0, 31) is 32 entries, exactly a full log.
        std::string lines;
        for (int i = first; i <= last; ++i)
            lines += "entry " + std::to_string(i) + "\n";
        return lines;
    }

    cBoardRoot m_root;
};

} // namespace

TEST_F(ZeroLog, AMissingFileIsAnEmptyLogThatLoadingDoesNotCreate)
{
    {
        // The inner block ends the log's life before the file is looked for, so a write from the
        // destructor would show too.
        cZeroLog log;
        EXPECT_EQ(log.GetCount(), 0u);
        EXPECT_EQ(log.GetEntry(0), "No data at this index");
    }
    EXPECT_FALSE(FileExists());
}

TEST_F(ZeroLog, EachAddRewritesTheFileOneLineFeedEndedLineAnEntryOldestFirst)
{
    cZeroLog log;
    log.Add("600123,950123,ZOFFS,+1.00000E-03,bar,VAC,0,bar");
    EXPECT_EQ(File(), "600123,950123,ZOFFS,+1.00000E-03,bar,VAC,0,bar\n");
    log.Add("second");
    // An entry is one line of the file, so the text is cut at its first line feed.
    log.Add("third\nnot kept");
    EXPECT_EQ(File(), "600123,950123,ZOFFS,+1.00000E-03,bar,VAC,0,bar\nsecond\nthird\n");
    EXPECT_EQ(log.GetCount(), 3u);
    EXPECT_EQ(log.GetEntry(1), "second");
    EXPECT_EQ(log.GetEntry(5), "No data at this index");
    // The log holds 32 entries at most: 5 is a valid index with nothing in it, 32 is no index at
    // all.
    EXPECT_EQ(log.GetEntry(32), "Zero log index out of range");
}

TEST_F(ZeroLog, AFullLogDropsItsOldestEntry)
{
    WriteFile(Lines(0, 31));
    cZeroLog log;
    ASSERT_EQ(log.GetCount(), 32u);
    log.Add("entry 32");
    EXPECT_EQ(log.GetCount(), 32u);
    EXPECT_EQ(log.GetEntry(0), "entry 1");
    EXPECT_EQ(log.GetEntry(31), "entry 32");
    EXPECT_EQ(File(), Lines(1, 32));
}

TEST_F(ZeroLog, LoadKeepsTheLast32LinesAndALastLineWithoutLineFeedAndWritesNothing)
{
    // 39 full lines and one unfinished make 40; the last 32 begin at entry 40 - 32 = 8.
    const std::string content = Lines(0, 38) + "entry 39";
    WriteFile(content);
    {
        cZeroLog log;
        ASSERT_EQ(log.GetCount(), 32u);
        EXPECT_EQ(log.GetEntry(0), "entry 8");
        EXPECT_EQ(log.GetEntry(31), "entry 39");
        log.Load();
        EXPECT_EQ(log.GetCount(), 32u);
    }
    // Compared after a second Load and the log's destruction: the eight lines it did not keep are
    // still in the file.
    EXPECT_EQ(File(), content);
}

TEST_F(ZeroLog, ClearLeavesAnEmptyFile)
{
    WriteFile(Lines(0, 2));
    cZeroLog log;
    log.Clear();
    EXPECT_EQ(log.GetCount(), 0u);
    // Clear empties the file and does not remove it.
    EXPECT_TRUE(FileExists());
    EXPECT_EQ(File(), "");
    cZeroLog reloaded;
    EXPECT_EQ(reloaded.GetCount(), 0u);
}
