// End to end, the copy to permanent storage asked for over TCP: the shell
// lines run on the board's stand-in tools (the tool log shows the mount,
// the sync and the unmount), the flash's folder receives the card's program
// and settings files byte for byte, and "DONE" comes only when every
// essential step succeeded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"

namespace {

const std::string kSave = "SAVE_SETTINGS_AND_EXECUTABLE_TO_PERMANENT_STORAGE\r\n";

// The card's files and where the flash keeps them.
const struct {
    const char* card;
    const char* flash;
} kCopied[] = {
    {"/media/sdcard1/ktr4700ii", "/flash/zentar/ktr4700ii"},
    {"/media/sdcard1/nvmem/.options", "/flash/zentar/nvmem/.options"},
    {"/media/sdcard1/nvmem/.ifconfig", "/flash/zentar/nvmem/.ifconfig"},
    {"/media/sdcard1/nvmem/.poweron", "/flash/zentar/nvmem/.poweron"},
    {"/media/sdcard1/nvmem/.poweron.written", "/flash/zentar/nvmem/.poweron.written"},
};

} // namespace

class E2ePermanent : public RemoteHost {
protected:
    explicit E2ePermanent(const std::vector<std::string>& flags = {}) : RemoteHost(flags) {}

    std::string File(const char* boardPath) const { return cSandbox::ReadFile(m_sandbox.Path(boardPath)); }
    // The flash as the copy leaves it: unmounted, its folder shown nowhere.
    bool FlashUnmounted() const { return !cSandbox::Exists(m_sandbox.Path("/media/nand2/zentar")); }
};

TEST_F(E2ePermanent, TheCardsProgramAndSettingsReachTheFlashAndDoneSaysSo)
{
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/ktr4700ii"), "the card's program"));
    Start();
    ASSERT_TRUE(m_host.Send("LOG_TIME_INTERVAL 250\r\n"));
    ASSERT_EQ(TcpReply("LOG_TIME_INTERVAL?\r\n"), " 250\r\n");

    // The flash cannot be mounted: nothing is copied, no "DONE"; the first
    // error names the step, the second the command that failed.
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/tool-status/mount"), "32"));
    EXPECT_EQ(TcpErrorAfter(kSave), "ECOPY TO PERMANENT STORAGE FAILED: MOUNT\r\n");
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " COMMAND ERROR: SAVE_SETTINGS_AND_EXECUTABLE_TO_PERMANENT_STORAGE : \r\n");
    for (const auto& file : kCopied)
        EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path(file.flash))) << file.flash;
    EXPECT_TRUE(FlashUnmounted());

    ASSERT_TRUE(std::remove(m_sandbox.Path("/tool-status/mount").c_str()) == 0);
    const std::vector<std::string> toolsBefore = m_sandbox.ToolLog();
    EXPECT_EQ(TcpReply(kSave), " DONE\r\n");
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " NO ERROR OCCURRED\r\n");
    for (const auto& file : kCopied) {
        EXPECT_FALSE(File(file.card).empty()) << file.card;
        EXPECT_EQ(File(file.flash), File(file.card)) << file.flash;
    }
    const std::vector<std::string> tools = m_sandbox.ToolLog();
    const std::vector<std::string> expected = {
        "mount " + m_sandbox.Path("/dev/nand2") + " " + m_sandbox.Path("/media/nand2"),
        "sync",
        "umount " + m_sandbox.Path("/media/nand2"),
    };
    EXPECT_EQ(std::vector<std::string>(tools.begin() + static_cast<long>(toolsBefore.size()), tools.end()), expected);
    EXPECT_TRUE(FlashUnmounted());
}

class E2ePermanentNoCard : public E2ePermanent {
protected:
    E2ePermanentNoCard() : E2ePermanent({"--no-card"}) {}
};

TEST_F(E2ePermanentNoCard, WithoutACardNothingIsMountedOrCopied)
{
    Start();
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " NO SD CARD FOUND. CHANGES CANNOT SAVE.\r\n"); // from the start
    const std::vector<std::string> toolsBefore = m_sandbox.ToolLog();
    EXPECT_EQ(TcpErrorAfter(kSave), " PARAMETER ERROR: SAVE_SETTINGS_AND_EXECUTABLE_TO_PERMANENT_STORAGE\r\n");
    EXPECT_EQ(m_sandbox.ToolLog(), toolsBefore);
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path("/flash/zentar/nvmem/.poweron")));
}
