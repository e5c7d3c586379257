#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/board-root.h"
#include "utility/error.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

// A board with a card holding its settings; the option file is written
// before the store is created.
class OptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(board.Root().empty());
        board.MakeDirectory(board.Path("/media/sdcard1/nvmem"));
        board.WriteFile(board.Path("/media/sdcard1/ktr4700ii"), "program");
    }
    void TearDown() override
    {
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }

    std::string File() const { return board.Path("/media/sdcard1/nvmem/.options"); }

    std::set<int> Installed() const
    {
        std::set<int> installed;
        cOption* options = cOption::GetInstance();
        for (int n = 0; n < cOption::kOptions; ++n) {
            EXPECT_NE(options->IsSet(n), options->IsNotSet(n));
            if (options->IsSet(n))
                installed.insert(n);
        }
        return installed;
    }

    cBoardRoot board;
};

} // namespace

TEST_F(OptionTest, OnlyAByteOneInstallsItsOption)
{
    // 66 bytes: '1' at 0, 1, 3 and 65; '2', 'Y', blank and NUL elsewhere;
    // bytes after the 66th are never read.
    std::string bytes = "1101" + std::string(61, '0') + "1" + "1111";
    bytes[10] = '2';
    bytes[11] = 'Y';
    bytes[12] = ' ';
    bytes[13] = '\0';
    board.WriteFile(File(), bytes);
    EXPECT_EQ(Installed(), (std::set<int>{0, 1, 3, 65}));
}

TEST_F(OptionTest, AShortFileSetsWhatItCovers)
{
    board.WriteFile(File(), "1101");
    EXPECT_EQ(Installed(), (std::set<int>{0, 1, 3}));
    EXPECT_EQ(board.ReadFile(File()), "1101"); // reading never writes
}

TEST_F(OptionTest, AMissingFileIsCreatedWithSixtySixZeros)
{
    EXPECT_TRUE(Installed().empty());
    EXPECT_EQ(board.ReadFile(File()), std::string(66, '0'));
    EXPECT_EQ(board.Mode(File()), 0600);
}

TEST_F(OptionTest, SaveWritesTheWholeTableFromMemory)
{
    board.WriteFile(File(), "001");
    cOption* options = cOption::GetInstance();
    options->Set(1);
    options->Set(65);
    options->Clear(2);
    options->Set(66); // out of range: ignored
    options->Clear(-1);
    EXPECT_TRUE(options->Save());
    std::string expected(66, '0');
    expected[1] = expected[65] = '1';
    EXPECT_EQ(board.ReadFile(File()), expected);
    EXPECT_FALSE(options->IsSet(66));
    EXPECT_TRUE(options->IsNotSet(-1));

    options->ClearAll();
    EXPECT_TRUE(Installed().empty());
}

TEST_F(OptionTest, ASaveThatCannotOpenItsFileFails)
{
    cOption* options = cOption::GetInstance();
    options->Set(4);
    std::filesystem::remove(File());
    board.MakeDirectory(File());
    EXPECT_FALSE(options->Save());
    EXPECT_TRUE(options->IsSet(4));
}

TEST_F(OptionTest, OneStoreReadOnceWithTheSettingsStoreCreatedFirst)
{
    board.WriteFile(File(), "01");
    cOption* first = cOption::GetInstance();
    board.WriteFile(File(), "10");
    EXPECT_EQ(cOption::GetInstance(), first);
    EXPECT_TRUE(first->IsSet(1));
    EXPECT_FALSE(first->IsSet(0));
}

TEST(OptionNoCard, TheFileIsRelativeToTheWorkingDirectory)
{
    cBoardRoot board;
    board.MakeDirectory(board.Path("/zentar/nvmem"));
    cOption* options = cOption::GetInstance();
    // The settings store came first: its check of the card found none.
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(board.ReadFile(board.Path("nvmem/.options")), std::string(66, '0'));
    options->Set(0);
    EXPECT_TRUE(options->Save());
    EXPECT_EQ(board.ReadFile(board.Path("nvmem/.options")), "1" + std::string(65, '0'));
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}

TEST(OptionNoCard, NoSettingsDirectoryMeansNoFileAndNothingInstalled)
{
    cBoardRoot board;
    cOption* options = cOption::GetInstance();
    EXPECT_TRUE(options->IsNotSet(0));
    EXPECT_FALSE(board.Exists(board.Path("nvmem/.options")));
    EXPECT_FALSE(options->Save());
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}
