// The hosted path look answers as stat and lstat do at the moment of the
// look, whatever changed on the way to the path since the last one; a
// change leaves the idle wait alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hosted-board/idle-wait.h"
#include "hosted-board/path-look.h"

namespace {

class PathLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/ktr-path-look.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_top = folder;
    }
    void TearDown() override
    {
        if (!m_top.empty())
            (void)!system(("rm -rf '" + m_top + "'").c_str());
    }

    std::string At(const std::string& name) const { return m_top + "/" + name; }
    static void MakeFile(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr) << path;
        fclose(file);
    }
    // The look's answers for both kinds of examination equal a plain stat's.
    static void ExpectAsStat(const std::string& path, const std::string& when)
    {
        const cPathLook look;
        for (bool follow : {true, false}) {
            const sPathFacts seen = follow ? look.Stat(path) : look.Lstat(path);
            const sPathFacts real = ExaminePathNow(path, follow);
            EXPECT_EQ(seen.exists, real.exists) << path << (follow ? " stat " : " lstat ") << when;
            EXPECT_EQ(seen.isLink, real.isLink) << path << (follow ? " stat " : " lstat ") << when;
            EXPECT_EQ(seen.device, real.device) << path << (follow ? " stat " : " lstat ") << when;
        }
    }

    std::string m_top;
};

} // namespace

TEST_F(PathLook, AFileCreatedOrRemovedBetweenTwoLooksIsSeenByTheNext)
{
    const std::string file = At("http_xy");
    EXPECT_FALSE(cPathLook().Stat(file).exists);
    MakeFile(file);
    EXPECT_TRUE(cPathLook().Stat(file).exists);
    ASSERT_EQ(unlink(file.c_str()), 0);
    EXPECT_FALSE(cPathLook().Stat(file).exists);
}

TEST_F(PathLook, APathBelowFoldersThatDoNotExistYetIsSeenWhenTheyCome)
{
    const std::string file = At("media/sda/log.csv");
    EXPECT_FALSE(cPathLook().Stat(file).exists);
    ASSERT_EQ(mkdir(At("media").c_str(), 0755), 0);
    EXPECT_FALSE(cPathLook().Stat(file).exists);
    ASSERT_EQ(mkdir(At("media/sda").c_str(), 0755), 0);
    MakeFile(file);
    EXPECT_TRUE(cPathLook().Stat(file).exists);
    // The folder on the way renamed away, then back.
    ASSERT_EQ(rename(At("media").c_str(), At("elsewhere").c_str()), 0);
    EXPECT_FALSE(cPathLook().Stat(file).exists);
    ASSERT_EQ(rename(At("elsewhere").c_str(), At("media").c_str()), 0);
    EXPECT_TRUE(cPathLook().Stat(file).exists);
}

// The stick as the hosted board makes it: sda a link to a folder elsewhere,
// sda1 the program's link to sda.
TEST_F(PathLook, LinksAreFollowedToWhereTheyPointAndTheirChangesSeen)
{
    char stick[] = "/dev/shm/ktr-path-look-stick.XXXXXX";
    ASSERT_NE(mkdtemp(stick), nullptr);
    ASSERT_EQ(mkdir(At("media").c_str(), 0755), 0);
    const std::string sda = At("media/sda");
    const std::string sda1 = At("media/sda1");
    ASSERT_EQ(symlink(stick, sda.c_str()), 0);
    ASSERT_EQ(symlink(sda.c_str(), sda1.c_str()), 0);
    struct stat real {};
    ASSERT_EQ(stat(stick, &real), 0);
    {
        const cPathLook look;
        EXPECT_TRUE(look.Lstat(sda1).isLink);
        EXPECT_TRUE(look.Stat(sda1).exists);
        EXPECT_EQ(look.Stat(sda1).device, real.st_dev);
    }
    // The stick pulled: its folder goes, both links stay and lead nowhere.
    ASSERT_EQ(rmdir(stick), 0);
    {
        const cPathLook look;
        EXPECT_FALSE(look.Stat(sda).exists);
        EXPECT_FALSE(look.Stat(sda1).exists);
        EXPECT_TRUE(look.Lstat(sda1).exists);
    }
    // Back, then sda pointed at a folder beside it (another device).
    ASSERT_EQ(mkdir(stick, 0755), 0);
    EXPECT_TRUE(cPathLook().Stat(sda1).exists);
    ASSERT_EQ(mkdir(At("local").c_str(), 0755), 0);
    ASSERT_EQ(unlink(sda.c_str()), 0);
    ASSERT_EQ(symlink("../local", sda.c_str()), 0);
    ExpectAsStat(sda1, "after sda was pointed beside it");
    ASSERT_EQ(rmdir(stick), 0);
}

// Random changes of a small tree of folders, files and links (some of them
// dangling or in a loop); after each, every path of the tree is looked at.
TEST_F(PathLook, AnswersEqualStatAfterEveryChangeOfATree)
{
    const std::vector<std::string> names = {"a", "b", "a/c", "b/c", "a/c/d", "b/d"};
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(At(name));
    paths.push_back(At("a/c/d/"));
    std::mt19937 random(4700);
    for (int change = 0; change < 300; ++change) {
        const std::string path = At(names[random() % names.size()]);
        const std::string other = names[random() % names.size()];
        switch (random() % 6) {
        case 0: (void)!mkdir(path.c_str(), 0755); break;
        case 1: (void)!close(creat(path.c_str(), 0644)); break;
        case 2: (void)!symlink((random() % 2 ? At(other) : other).c_str(), path.c_str()); break;
        case 3: (void)!unlink(path.c_str()); break;
        case 4: (void)!rmdir(path.c_str()); break;
        default: (void)!rename(path.c_str(), At(other).c_str()); break;
        }
        for (const std::string& looked : paths)
            ExpectAsStat(looked, "after change " + std::to_string(change));
        if (HasFailure())
            return;
    }
}

// A folder on the way changes whenever any program makes a file there
// (/tmp, /dev/shm): that ends no idle wait, and the next look sees what
// changed.
TEST_F(PathLook, AChangeOnTheWayEndsNoIdleWaitAndTheNextLookSeesIt)
{
    const std::string file = At("http_xy");
    EXPECT_FALSE(cPathLook().Stat(file).exists);
    WaitForInput(0);
    MakeFile(At("another-programs-file"));
    MakeFile(file);
    const auto start = std::chrono::steady_clock::now();
    WaitForInput(20000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
    EXPECT_TRUE(cPathLook().Stat(file).exists);
}
