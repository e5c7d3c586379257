#include "utility/sdcard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "hosted-board/board-path.h"
#include "utility/log.h"

namespace {

// Board paths.
constexpr const char* kCard = "/media/sdcard1/";
constexpr const char* kCardSettings = "/media/sdcard1/nvmem/";
constexpr const char* kCardProgram = "/media/sdcard1/ktr4700ii";
constexpr const char* kFlashDevice = "/dev/nand2";
constexpr const char* kFlashMount = "/media/nand2";
constexpr const char* kFlashSettings = "/media/nand2/zentar/nvmem";
constexpr const char* kSystemProgram = "/zentar/ktr4700ii";

// Option and image files stay private wherever they are copied.
constexpr const char* kPrivateFiles[] = {
    ".options",    ".poweron",   ".poweron-1", ".poweron-2", ".poweron-3",
    ".poweron-4",  ".poweron-5", ".poweron-6", ".poweron-7", ".poweron-8",
};

bool Exists(const std::string& boardPath)
{
    struct stat info;
    return stat(BoardPath(boardPath).c_str(), &info) == 0;
}

void ProtectSettingsFiles(const std::string& boardDirectory)
{
    for (const char* name : kPrivateFiles) {
        const std::string path = BoardPath(boardDirectory + "/" + name);
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            chmod(path.c_str(), 0600);
    }
}

// Start-up lines run straight through the command interpreter; their
// statuses tell nothing the next steps need.
void Shell(const std::string& line)
{
    if (system(line.c_str()) != 0)
        KTR_DIAG(stderr, 1, "failed: %s\n", line.c_str());
}

} // namespace

bool MakePrivateDirectory(const std::string& path)
{
    const mode_t mask = umask(0);
    mkdir(path.c_str(), 0700);
    umask(mask);
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SeedSdCard()
{
    if (!Exists(kCard))
        return false;
    KTR_DIAG(stderr, 0, "Found SD Card...\n");
    if (!Exists(kCardSettings)) {
        KTR_DIAG(stderr, 0, "Copying NAND nvmem to sdcard!");
        MakePrivateDirectory(BoardPath(kCardSettings));
        if (Exists(kFlashDevice)) {
            rmdir(BoardPath(kFlashMount).c_str());
            MakePrivateDirectory(BoardPath(kFlashMount));
            Shell("mkdir -p " + ShellPath(kFlashMount));
            Shell("mount " + ShellPath(kFlashDevice) + " " + ShellPath(kFlashMount));
            Shell("cp -R " + ShellPath(kFlashSettings) + " " + ShellPath("/media/sdcard1/."));
            ProtectSettingsFiles(kCardSettings);
            sync();
        }
    }
    if (!Exists(kCardProgram)) {
        Shell("cp " + ShellPath(kSystemProgram) + " " + ShellPath(kCardProgram));
        sync();
    }
    return true;
}
