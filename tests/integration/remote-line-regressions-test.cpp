// The inputs the fuzz target of the remote line road found faults with
// (tests/fuzz/regressions) and its seeds, replayed through the same road on
// a test instrument: none may crash it, and it answers afterwards; each as
// a sequence file loads back as it was saved. A designed hold an input
// reaches (TOUCHCAL) is left out by the road, so the fuzzer runs on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/remote-line-road.h"
#include "hosted-board/board-path.h"
#include "support/sandbox.h"

TEST(RemoteLineRegressions, FoundInputsAndSeedsRunThroughTheRoad)
{
    cSandbox sandbox({"--no-display"});
    ASSERT_TRUE(sandbox.Ok());
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    char oldDirectory[4096] = {};
    ASSERT_NE(getcwd(oldDirectory, sizeof oldDirectory), nullptr);
    setenv("KTR_ROOT", sandbox.Root().c_str(), 1);
    setenv("PATH", (sandbox.Root() + "/bin:" + oldPath).c_str(), 1);
    ReloadBoardRoot();
    ASSERT_EQ(chdir(sandbox.WorkDir().c_str()), 0);
    {
        cRemoteLineRoad road;
        auto feed = [&](const std::string& bytes) {
            return road.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        };
        int replayed = 0;
        for (const char* folder : {"regressions", "seeds"})
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::string(KTR_SOURCE_DIR) + "/tests/fuzz/" + folder)) {
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                    const std::string bytes = cSandbox::ReadFile(entry.path());
                    feed(bytes);
                    const cRemoteLineRoad::sSavedTwice saved = road.SequenceFileRoundTrip(
                        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                    EXPECT_EQ(saved.first, saved.second) << entry.path();
                    ++replayed;
                }
            }
        EXPECT_GT(replayed, 0);
        EXPECT_GT(road.HoldsLeftOut(), 0);
        // The errors the inputs left are read away (at most 200 are kept).
        for (int i = 0; i < 200 && feed("ERRORNO?\r\n") != " NO ERROR OCCURRED\r\n"; ++i) {
        }
        EXPECT_EQ(feed("*IDN?\r\n"), " ZENTAR,KTR4700,00000000,1.29.0\r\n");
    }
    ASSERT_EQ(chdir(oldDirectory), 0);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
}
