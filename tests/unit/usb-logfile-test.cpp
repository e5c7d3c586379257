#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "hosted-board/board-path.h"
#include "support/sandbox.h"
#include "utility/usb-logfile.h"

namespace {

// A sandbox with the stick mounted as /media/sda1, rooting the board paths.
class UsbLogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Ok());
        ASSERT_EQ(symlink(m_sandbox.StickDir().c_str(), m_sandbox.Path("/media/sda1").c_str()), 0);
        setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
        ReloadBoardRoot();
    }
    void TearDown() override
    {
        USBLogFile::CloseAll();
        unsetenv("KTR_ROOT");
        ReloadBoardRoot();
    }
    std::string OnStick(const std::string& name) const { return m_sandbox.StickDir() + "/" + name; }
    cSandbox m_sandbox;
};

} // namespace

TEST_F(UsbLogFileTest, TheTwoGlobalLogsAreRegisteredInOrder)
{
    const auto& files = USBLogFile::Files();
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], &gGraphLogFile);
    EXPECT_EQ(files[1], &gRemoteLogFile);
}

TEST_F(UsbLogFileTest, OpenRefusesAnExistingFileAndAppendCreatesOne)
{
    ASSERT_TRUE(cSandbox::WriteFile(OnStick("old.csv"), "kept"));
    EXPECT_FALSE(gGraphLogFile.OpenFile("old.csv", 1));
    EXPECT_EQ(cSandbox::ReadFile(OnStick("old.csv")), "kept");

    EXPECT_TRUE(gGraphLogFile.OpenFile("new.csv", 2));
    EXPECT_TRUE(gGraphLogFile.IsOpen());
    EXPECT_EQ(gGraphLogFile.GetFileName(), "new.csv");
    EXPECT_EQ(gGraphLogFile.GetSelection(), 2);
    EXPECT_TRUE(cSandbox::Exists(OnStick("new.csv")));

    EXPECT_TRUE(gRemoteLogFile.AppendFile("old.csv"));
    EXPECT_EQ(cSandbox::ReadFile(OnStick("old.csv")), "kept");

    // Records only while open; CloseAll closes every log and empties names.
    gGraphLogFile.WriteRecord();
    gRemoteLogFile.LogSent(4, "ab\r\n", 2);
    USBLogFile::CloseAll();
    EXPECT_FALSE(gGraphLogFile.IsOpen());
    EXPECT_FALSE(gRemoteLogFile.IsOpen());
    EXPECT_EQ(gRemoteLogFile.GetFileName(), "");
    gGraphLogFile.WriteRecord();
    gRemoteLogFile.LogReceived(4, "late");
    EXPECT_EQ(gGraphLogFile.Calls(),
              (std::vector<std::string>{"OpenFile old.csv", "OpenFile new.csv", "WriteRecord", "Close"}));
    EXPECT_EQ(gRemoteLogFile.Calls(), (std::vector<std::string>{"AppendFile old.csv", "TX 4 ab", "Close"}));
}

TEST_F(UsbLogFileTest, NothingOpensWithoutTheStick)
{
    ASSERT_EQ(unlink(m_sandbox.Path("/media/sda1").c_str()), 0);
    EXPECT_FALSE(gRemoteLogFile.AppendFile("remote.txt"));
    EXPECT_FALSE(gRemoteLogFile.IsOpen());
}

TEST(RemoteLogMaskTest, PasswordParametersBecomeOneAsteriskPerCharacter)
{
    const struct {
        const char* line;
        const char* masked;
    } cases[] = {
        {"INSTPW 123456\r\n", "INSTPW ******\r\n"},
        {"instpw=abc", "instpw=***"},
        {"\r\n  INSTPW \t secret word\r\nnext", "\r\n  INSTPW \t ***********\r\nnext"},
        {"INSTPW\r\n123456", "INSTPW\r\n******"},  // the native parser reads 123456 as its parameter
        {"INSTPW\r\n", "INSTPW\r\n"},
        {":SYST:PASS:CEN 4321\n", ":SYST:PASS:CEN ****\n"},
        {"system:password:cenable 4321", "system:password:cenable ****"},
        {"INSTPX\bW 123456", "INSTPW ******"},  // edited into a password line
        // Not password commands: kept as received.
        {"INSTPWX 123456", "INSTPWX 123456"},
        {"LEAK_PASS_RATE 5", "LEAK_PASS_RATE 5"},
        {"SOUR:LPASS 5", "SOUR:LPASS 5"},
        {"UNITS PSI\b\bA", "UNITS PSI\b\bA"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoteLogFile::MaskPassword(c.line), c.masked) << c.line;
}

TEST_F(UsbLogFileTest, TheRemoteLogRecordsReceivedPasswordsMasked)
{
    ASSERT_TRUE(gRemoteLogFile.AppendFile("remote.txt"));
    gRemoteLogFile.LogReceived(6, "INSTPW 123456\r\n");
    ASSERT_FALSE(gRemoteLogFile.Calls().empty());
    EXPECT_EQ(gRemoteLogFile.Calls().back(), "RX 6 INSTPW ******\r\n");
}
