/*
 * Checks the option store through its file: a test writes nvmem/.options or leaves it out, lets
 * GetInstance create the store, then compares the flags and the file. The store reads its file
 * once, at creation, so the bytes must be on disk before the first GetInstance or Installed call.
 * Set and Clear work on memory, and Save carries the table back to the file. The stores are
 * process-wide singletons, so the fixture deletes them after each test, and the two tests without
 * a card do it themselves.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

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
        // A fatal failure here makes gtest skip the test body, so no test runs without a board
        // directory.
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

    // Creates the store if there is none yet, so a test has to write its file before calling this.
    // A later call reads the flags of the same store, not the file.
    std::set<int> Installed() const
    {
        std::set<int> installed;
        cOption* options = cOption::GetInstance();
        for (int n = 0; n < cOption::kOptions; ++n) {
            // IsSet and IsNotSet must be opposites for each valid index, whatever byte the file
            // held.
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
    // The string keeps its full length past this NUL, and option 65 must still be found, so
    // reading may not stop at a NUL.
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
    // This call must come first: creating the store is what creates the file checked below.
    EXPECT_TRUE(Installed().empty());
    EXPECT_EQ(board.ReadFile(File()), std::string(66, '0'));
    EXPECT_EQ(board.Mode(File()), 0600);
}

TEST_F(OptionTest, SaveWritesTheWholeTableFromMemory)
{
    // Option 2 starts out set, so that Clear(2) has something to undo. The three-byte file must
    // also grow to 66 bytes on saving.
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
    // Creating the store has already made the file, so it has to go before a directory can take
    // its name. A directory there stops the save even for a user whom permission bits would not
    // stop.
    std::filesystem::remove(File());
    board.MakeDirectory(File());
    EXPECT_FALSE(options->Save());
    // A failed save leaves the flags in memory as they were.
    EXPECT_TRUE(options->IsSet(4));
}

// A writer process saves two tables in turn without end and is killed at a
// random point of a save: the file always holds one whole table.
TEST_F(OptionTest, AKilledSaveLeavesTheOldTableOrTheNew)
{
    std::string tables[2] = {std::string(66, '0'), std::string(66, '1')};
    for (size_t n = 0; n < 66; n += 2)
        tables[0][n] = tables[1][n + 1] = '1';
    // The file holds a whole table before the first round, so a kill that comes before a new table
    // is in place still leaves valid content.
    board.WriteFile(File(), tables[0]);

    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 40; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // With its own copy of the read end closed, the writer's write fails once the parent
            // is gone, and the endless loop ends.
            close(progress[0]);
            cOption* options = cOption::GetInstance();
            for (unsigned save = 1;; ++save) {
                const std::string& table = tables[save % 2];
                for (int option = 0; option < cOption::kOptions; ++option)
                    table[option] == '1' ? options->Set(option) : options->Clear(option);
                options->Save();
                // The byte goes out after Save has returned, so each one the parent reads stands
                // for a finished save. Leaving through _exit keeps the child out of the test
                // runner's own exit work.
                if (write(progress[1], "s", 1) != 1)
                    _exit(1);
            }
        }
        // While the parent held a write end, a read would not see end of file if the writer died.
        close(progress[1]);
        // A few whole saves, then the kill lands somewhere in a later one.
        const int saves = std::uniform_int_distribution<int>(1, 6)(random);
        bool saving = true;
        for (int seen = 0; seen < saves && saving; ++seen) {
            pollfd ready{progress[0], POLLIN, 0};
            char byte;
            // The wait ends after 20 seconds, so a stuck writer fails the round instead of hanging
            // the test.
            saving = poll(&ready, 1, 20000) == 1 && read(progress[0], &byte, 1) == 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        kill(writer, SIGKILL);
        // Once the writer is reaped it can no longer touch the file, so the content read below is
        // final.
        waitpid(writer, nullptr, 0);
        close(progress[0]);
        // Checked after the kill, the wait and the close, so that a failing round leaves no writer
        // running.
        ASSERT_TRUE(saving) << "round " << round << ": the writer stopped saving";
        const std::string content = board.ReadFile(File());
        ASSERT_TRUE(content == tables[0] || content == tables[1])
            << "round " << round << ": " << content.size() << " bytes \"" << content << "\"";
    }
}

TEST_F(OptionTest, OneStoreReadOnceWithTheSettingsStoreCreatedFirst)
{
    board.WriteFile(File(), "01");
    cOption* first = cOption::GetInstance();
    // Option 1 set and option 0 clear below show that the store still holds "01" and did not read
    // this new content.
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
    // The store is still created when its file cannot be; its options then read as not installed.
    EXPECT_TRUE(options->IsNotSet(0));
    EXPECT_FALSE(board.Exists(board.Path("nvmem/.options")));
    EXPECT_FALSE(options->Save());
    cOption::DeleteInstance();
    cPowerOn::DeleteInstance();
}
