// The card's start-up seeding from the NAND flash and the copy back to it,
// run in this test process on a sandbox board: its stand-in mount shows the
// flash folder at media/nand2, umount hides it; cp, md5sum are real tools.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "hosted-board/board-path.h"
#include "support/sandbox.h"
#include "utility/error.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/sdcard.h"
#include "utility/system-call.h"

namespace {

// Puts this test process on the sandbox board: its environment, working
// directory and a shell-command process started with them.
class cOnBoard {
public:
    explicit cOnBoard(const cSandbox& sandbox)
    {
        // Only KTR_ROOT and PATH are taken from the sandbox; the rest of the test process's
        // environment stays as it was. The last argument of setenv lets a later test replace the
        // values an earlier one left, since the tests can share one process.
        for (const std::string& entry : sandbox.Environment()) {
            const size_t equals = entry.find('=');
            // Both prefixes end in '=', so an entry that passes has an equals sign: "PATH=/a:/b"
            // splits at 4 into "PATH" and "/a:/b".
            if (entry.rfind("KTR_ROOT=", 0) == 0 || entry.rfind("PATH=", 0) == 0)
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        // The order counts: the root is reloaded once KTR_ROOT is set, and the shell process comes
        // last because a process takes its environment and working directory over when it starts;
        // later changes here would not reach it.
        ReloadBoardRoot();
        std::filesystem::current_path(sandbox.WorkDir());
        m_shell = std::make_unique<cSystemCall>();
    }

private:
    std::unique_ptr<cSystemCall> m_shell;
};

// Compares whole lines, so a command with other arguments does not count. Where the line stands in
// the log is not looked at.
bool Logged(const cSandbox& sandbox, const std::string& line)
{
    const std::vector<std::string> log = sandbox.ToolLog();
    return std::find(log.begin(), log.end(), line) != log.end();
}

class SdCardSeeding : public ::testing::Test {
protected:
    // The option and power-on singletons outlive a test body. Deleting them makes the next test's
    // GetInstance load from its own sandbox instead of answering with this one's values. The
    // sandbox and board are locals of the body, so they are already destroyed when this runs.
    void TearDown() override
    {
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }
};

class CopyToPermanent : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.Ok());
        // Each file's content names its own path, so a copy that landed under the wrong name shows
        // up in the comparison. No .poweron-1 is put on the card; the flash alone gets one below.
        for (const char* name : {"/media/sdcard1/nvmem/.options", "/media/sdcard1/nvmem/.poweron",
                                 "/media/sdcard1/nvmem/.poweron-2", "/media/sdcard1/nvmem/.touchrc"})
            cSandbox::WriteFile(sandbox.Path(name), std::string("card ") + name);
        cSandbox::WriteFile(sandbox.Path("/media/sdcard1/ktr4700ii"), "card program");
        cSandbox::WriteFile(sandbox.Path("/flash/zentar/nvmem/.poweron-1"), "flash poweron-1");
    }

    // Reads the flash folder itself rather than media/nand2, so it also works once the flash is
    // unmounted.
    std::string Flash(const std::string& name) const
    {
        return cSandbox::ReadFile(sandbox.Path("/flash/zentar/" + name));
    }

    // The sandbox must be declared before the board: members are built in this order, and the
    // board reads the sandbox's environment and directory.
    cSandbox sandbox;
    cOnBoard board{sandbox};
};

} // namespace

TEST_F(SdCardSeeding, AFreshCardReceivesTheFlashSettingsBeforeTheFirstRead)
{
    cSandbox sandbox({"--fresh-card"});
    ASSERT_TRUE(sandbox.Ok());
    cSandbox::WriteFile(sandbox.Path("/flash/zentar/nvmem/.options"), "0010");
    // Sixteen zero bytes, then a 5 at offset 16, the only byte that can give the language 5
    // expected below.
    cSandbox::WriteFile(sandbox.Path("/flash/zentar/nvmem/.poweron"), std::string(16, '\0') + "\x05");
    // The program is seeded from the system's own /zentar folder, the settings from /flash/zentar.
    cSandbox::WriteFile(sandbox.Path("/zentar/ktr4700ii"), "flash system program");
    cOnBoard board(sandbox);

    // Nothing here asks for the seeding: getting the options is what sets it off, so the flash
    // files have to be in place by now.
    cOption* options = cOption::GetInstance();
    EXPECT_TRUE(options->IsSet(OPTION_SEQUENCES)); // read from the seeded option file
    uint8_t language = 0;
    EXPECT_TRUE(cPowerOn::GetInstance()->GetByte(SETTING_LANGUAGE, language));
    EXPECT_EQ(language, 5);
    EXPECT_EQ(cSandbox::Mode(sandbox.Path("/media/sdcard1/nvmem")), 0700);
    EXPECT_EQ(cSandbox::Mode(sandbox.Path("/media/sdcard1/nvmem/.poweron")), 0600);
    EXPECT_EQ(cSandbox::Mode(sandbox.Path("/media/sdcard1/nvmem/.options")), 0600);
    EXPECT_EQ(cSandbox::ReadFile(sandbox.Path("/media/sdcard1/ktr4700ii")), "flash system program");
    // The flash stays mounted after seeding.
    EXPECT_TRUE(Logged(sandbox, "mount " + sandbox.Path("/dev/nand2") + " " + sandbox.Path("/media/nand2")));
    EXPECT_TRUE(cSandbox::Exists(sandbox.Path("/media/nand2/zentar/nvmem/.options")));
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(SdCardSeeding, WithoutFlashAFreshCardGetsAnEmptySettingsDirectory)
{
    cSandbox sandbox({"--fresh-card", "--no-flash"});
    ASSERT_TRUE(sandbox.Ok());
    cOnBoard board(sandbox);
    cOption::GetInstance();
    EXPECT_EQ(cSandbox::Mode(sandbox.Path("/media/sdcard1/nvmem")), 0700);
    // With nothing to seed from, the option file is still created, as 66 '0' characters.
    EXPECT_EQ(cSandbox::ReadFile(sandbox.Path("/media/sdcard1/nvmem/.options")), std::string(66, '0'));
    // No flash means no mount attempt either.
    EXPECT_TRUE(sandbox.ToolLog().empty());
}

TEST_F(SdCardSeeding, ACompleteCardIsLeftAlone)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    cSandbox::WriteFile(sandbox.Path("/media/sdcard1/ktr4700ii"), "card program");
    // These options differ from the card's, so seeding a card that needs none would overwrite
    // them.
    cSandbox::WriteFile(sandbox.Path("/flash/zentar/nvmem/.options"), "1111");
    cOnBoard board(sandbox);
    EXPECT_TRUE(cOption::GetInstance()->IsNotSet(OPTION_SECONDARY));
    EXPECT_TRUE(sandbox.ToolLog().empty());
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(CopyToPermanent, ProgramAndSettingsReachTheFlashWhichIsUnmountedAfter)
{
    // An image goes with its map of written bytes, or without one: the map
    // of an image the flash held before does not stay beside another.
    cSandbox::WriteFile(sandbox.Path("/media/sdcard1/nvmem/.poweron-2.written"), "card map 2");
    // The card has no map for .poweron, so this one must go; .poweron-2 is the case whose map
    // travels along.
    cSandbox::WriteFile(sandbox.Path("/flash/zentar/nvmem/.poweron.written"), "an old flash map");
    const sPermanentCopyResult result = CopyToPermanentStorage();
    EXPECT_EQ(result.outcome, ePermanentCopy::Copied);
    EXPECT_EQ(result.failedStep, "");
    EXPECT_EQ(Flash("ktr4700ii"), "card program");
    EXPECT_EQ(Flash("nvmem/.options"), "card /media/sdcard1/nvmem/.options");
    EXPECT_EQ(Flash("nvmem/.poweron"), "card /media/sdcard1/nvmem/.poweron");
    EXPECT_EQ(Flash("nvmem/.poweron-2"), "card /media/sdcard1/nvmem/.poweron-2");
    EXPECT_EQ(Flash("nvmem/.touchrc"), "card /media/sdcard1/nvmem/.touchrc");
    EXPECT_EQ(Flash("nvmem/.poweron-2.written"), "card map 2");
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/flash/zentar/nvmem/.poweron.written")));
    EXPECT_EQ(Flash("nvmem/.poweron-1"), "flash poweron-1"); // not on the card: skipped
    // Absent on both sides: a missing optional file is neither an error nor created empty.
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/flash/zentar/nvmem/.ifconfig")));
    EXPECT_EQ(cSandbox::Mode(sandbox.Path("/flash/zentar/nvmem/.poweron")), 0600);

    const std::vector<std::string> log = sandbox.ToolLog();
    // Stops the test before the indexing below if the log is shorter. The sync has to come before
    // the umount.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "mount " + sandbox.Path("/dev/nand2") + " " + sandbox.Path("/media/nand2"));
    EXPECT_EQ(log[1], "sync");
    EXPECT_EQ(log[2], "umount " + sandbox.Path("/media/nand2"));
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/media/nand2/zentar")));
    EXPECT_FALSE(cError::HasErrors());
}

// What breaks: "mount" makes the mount stand-in fail; a file name removes
// that file from the card.
class CopyToPermanentFailing : public CopyToPermanent, public ::testing::WithParamInterface<const char*> {
};

TEST_P(CopyToPermanentFailing, AFailingEssentialStepFailsNamingItAndStillUnmounts)
{
    const std::string step = GetParam();
    // The step's name selects what to break: the program lies at the top of the card, the settings
    // in nvmem.
    if (step == "mount")
        cSandbox::WriteFile(sandbox.Path("/tool-status/mount"), "32");
    else
        std::filesystem::remove(sandbox.Path(step == "ktr4700ii" ? "/media/sdcard1/" + step
                                                                 : "/media/sdcard1/nvmem/" + step));

    const sPermanentCopyResult result = CopyToPermanentStorage();
    EXPECT_EQ(result.outcome, ePermanentCopy::Failed);
    EXPECT_EQ(result.failedStep, step);
    // A failed mount copies nothing; any other failure leaves the rest copied.
    EXPECT_EQ(cSandbox::Exists(sandbox.Path("/flash/zentar/nvmem/.touchrc")), step != "mount");
    const std::vector<std::string> log = sandbox.ToolLog();
    // The last two entries are checked from the end, so what was logged before them does not
    // matter. They are expected even when the mount itself failed.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "sync");
    EXPECT_EQ(log.back(), "umount " + sandbox.Path("/media/nand2"));
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/media/nand2/zentar")));

    cError reader;
    // One broken step records exactly one error, whose text names the step.
    ASSERT_EQ(cError::Count(), 1u);
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().code, 15);
    EXPECT_NE(reader.Current().message.find(step), std::string::npos) << reader.Current().message;
}

// Each value is both what gets broken and the failedStep expected back.
INSTANTIATE_TEST_SUITE_P(Steps, CopyToPermanentFailing,
                         ::testing::Values("mount", "ktr4700ii", ".options", ".poweron"));

TEST(CopyToPermanentNoCard, NothingIsMountedOrCopied)
{
    cSandbox sandbox({"--no-card"});
    ASSERT_TRUE(sandbox.Ok());
    cOnBoard board(sandbox);
    const sPermanentCopyResult result = CopyToPermanentStorage();
    // A missing card has its own outcome, apart from Failed, and is noticed before any mount.
    EXPECT_EQ(result.outcome, ePermanentCopy::NoCard);
    EXPECT_TRUE(sandbox.ToolLog().empty());
    // is_empty throws if the folder does not exist, so this also relies on the sandbox having made
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.Path("/flash/zentar/nvmem")));
}
