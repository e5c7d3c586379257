// The serial-driver module check on a sandbox board, run in this test
// process: md5sum, rm and cp are real tools; the sandbox installs the carried
// module on the running system and on the flash, and its stand-in mount
// shows the flash folder at media/nand2.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "hosted-board/board-path.h"
#include "support/sandbox.h"
#include "utility/error.h"
#include "utility/kernel-module.h"
#include "utility/system-call.h"

namespace {

constexpr const char* kModule = "/lib/modules/3.2.0/kernel/drivers/usb/serial/cp210x.ko";

class KernelModuleCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.Ok());
        setenv("KTR_ROOT", sandbox.Root().c_str(), 1);
        ReloadBoardRoot();
    }
    // Starts the shell-command process; stand-ins written before it starts
    // are on its PATH.
    void StartShell()
    {
        for (const std::string& entry : sandbox.Environment())
            if (entry.rfind("PATH=", 0) == 0)
                setenv("PATH", entry.substr(5).c_str(), 1);
        shell = std::make_unique<cSystemCall>();
    }
    void WriteTool(const std::string& name, const std::string& script) const
    {
        const std::string path = sandbox.Path("/bin/" + name);
        ASSERT_TRUE(cSandbox::WriteFile(path, "#!/bin/sh\n" + script + "\n"));
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    std::string Carried() const
    {
        return std::string(reinterpret_cast<const char*>(kKernelModuleImage), kKernelModuleImageSize);
    }
    std::string FlashModule() const { return cSandbox::ReadFile(sandbox.Path(std::string("/flash") + kModule)); }
    bool Mounted() const
    {
        for (const std::string& line : sandbox.ToolLog())
            if (line.rfind("mount ", 0) == 0)
                return true;
        return false;
    }

    cSandbox sandbox;
    std::unique_ptr<cSystemCall> shell;
};

} // namespace

TEST_F(KernelModuleCheck, TheCarriedModuleInstalledNeedsNoUpdate)
{
    ASSERT_EQ(cSandbox::ReadFile(sandbox.Path(kModule)), Carried());
    StartShell();
    EXPECT_FALSE(UpdateKernelModule());
    EXPECT_FALSE(Mounted());
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path("/tmp/kernel_module_result")));
}

TEST_F(KernelModuleCheck, AnUpperCaseDigestLineStillMatches)
{
    WriteTool("md5sum", "PATH=/usr/bin:/bin md5sum \"$@\" | tr a-f A-F");
    StartShell();
    EXPECT_FALSE(UpdateKernelModule());
    EXPECT_FALSE(Mounted());
}

TEST_F(KernelModuleCheck, AMissingModuleIsWrittenToTheFlash)
{
    std::filesystem::remove(sandbox.Path(kModule));
    cSandbox::WriteFile(sandbox.Path(std::string("/flash") + kModule), "old module");
    StartShell();
    EXPECT_TRUE(UpdateKernelModule());
    EXPECT_EQ(FlashModule(), Carried());
    // No temporary file left beside it; the flash unmounted again.
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path(std::string("/flash") + kModule + ".new")));
    const std::vector<std::string> log = sandbox.ToolLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "umount " + sandbox.Path("/media/nand2"));
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(KernelModuleCheck, WithoutAResultFileNothingIsUpdated)
{
    std::filesystem::remove_all(sandbox.Path("/tmp"));
    cSandbox::WriteFile(sandbox.Path("/tmp"), "a file where the folder was");
    cSandbox::WriteFile(sandbox.Path(kModule), "another module");
    StartShell();
    EXPECT_FALSE(UpdateKernelModule());
    EXPECT_FALSE(Mounted());
}

TEST_F(KernelModuleCheck, AFailedWriteKeepsTheOldModuleAndReportsIt)
{
    // The module directory missing on the flash: nothing can be created.
    cSandbox::WriteFile(sandbox.Path(kModule), "another module");
    std::filesystem::remove_all(sandbox.Path("/flash/lib/modules/3.2.0/kernel/drivers/usb/serial"));
    StartShell();
    EXPECT_FALSE(UpdateKernelModule());
    EXPECT_EQ(cSandbox::ReadFile(sandbox.Path(kModule)), "another module");
    ASSERT_EQ(cError::Count(), 1u);
    cError reader;
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().code, 15);
    const std::vector<std::string> log = sandbox.ToolLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "umount " + sandbox.Path("/media/nand2"));
}

TEST_F(KernelModuleCheck, AWrittenModuleThatFailsItsCheckIsNotPutInPlace)
{
    // The digest tool sees the installed module as different and the newly
    // written one as corrupt.
    WriteTool("md5sum", "echo 00000000000000000000000000000000 \"$@\"");
    cSandbox::WriteFile(sandbox.Path(std::string("/flash") + kModule), "old module");
    StartShell();
    EXPECT_FALSE(UpdateKernelModule());
    EXPECT_EQ(FlashModule(), "old module");
    EXPECT_FALSE(cSandbox::Exists(sandbox.Path(std::string("/flash") + kModule + ".new")));
    ASSERT_EQ(cError::Count(), 1u);
    cError reader;
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().code, 15);
    EXPECT_NE(reader.Current().message.find("digest"), std::string::npos);
}
