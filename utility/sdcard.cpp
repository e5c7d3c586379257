#include "utility/sdcard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/nand-flash.h"
#include "utility/system-call.h"
#include "utility/written-map.h"

namespace {

// What the copy to permanent storage takes from the card, in order. An
// essential file must be copied; any other is copied when the card has it.
// A settings image the store keeps goes with its map of written bytes, or
// without one, so that the flash never pairs an image with a map of another.
struct sCopyItem {
    const char* name;
    bool inSettings;
    bool essential;
    bool mapped;
};

constexpr sCopyItem kCopyItems[] = {
    {"ktr4700ii", false, true, false},   {".ifconfig", true, false, false},   {".options", true, true, false},
    {".poweron", true, true, true},      {".poweron-1", true, false, true},   {".poweron-2", true, false, true},
    {".poweron-3", true, false, true},   {".poweron-4", true, false, true},   {".poweron-5", true, false, false},
    {".poweron-6", true, false, false},  {".poweron-7", true, false, false},  {".poweron-8", true, false, false},
    {".touchrc", true, false, false},
};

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

bool IsDirectory(const std::string& boardPath)
{
    struct stat info;
    return stat(BoardPath(boardPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
int Shell(const std::string& line)
{
    const int status = system(line.c_str());
    if (status != 0)
        KTR_DIAG(stderr, 1, "failed: %s\n", line.c_str());
    return status;
}

int Run(const std::string& line) { return cSystemCall::Run(line); }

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
    if (!SdCardPresent())
        return false;
    KTR_DIAG(stderr, 0, "Found SD Card...\n");
    if (!IsDirectory(kCardSettings)) {
        KTR_DIAG(stderr, 0, "Copying NAND nvmem to sdcard!");
        MakePrivateDirectory(BoardPath(kCardSettings));
        if (Exists(kFlashDevice)) {
            rmdir(BoardPath(kFlashMount).c_str());
            MakePrivateDirectory(BoardPath(kFlashMount));
            // The flash stays mounted after the seeding.
            WithFlashMounted(Shell, eFlashEnd::StayMounted, [] {
                Shell("cp -R " + ShellPath(kFlashSettings) + " " + ShellPath(std::string(kCardMount) + "/."));
                ProtectSettingsFiles(kCardSettings);
            });
        }
    }
    if (!Exists(kCardProgram)) {
        Shell("cp " + ShellPath(kWorkProgram) + " " + ShellPath(kCardProgram));
        sync();
    }
    return true;
}

sPermanentCopyResult CopyToPermanentStorage()
{
    sPermanentCopyResult result;
    if (!SdCardPresent())
        return result;

    WithFlashMounted(Run, eFlashEnd::Unmount, [&result] {
        // The flash counts as mounted when its program directory shows (it
        // may still be mounted from the start-up seeding).
        if (!IsDirectory(kFlashWorkDir)) {
            result.failedStep = "mount";
            return;
        }
        const auto copy = [&result](const std::string& from, const std::string& to, const std::string& name) {
            if (Run("cp " + ShellPath(from) + " " + ShellPath(to)) != 0 && result.failedStep.empty())
                result.failedStep = name;
        };
        for (const sCopyItem& item : kCopyItems) {
            const std::string from = std::string(item.inSettings ? kCardSettings : kCardMount) + "/" + item.name;
            const std::string to = std::string(item.inSettings ? kFlashSettings : kFlashWorkDir) + "/" + item.name;
            if (!item.essential && !Exists(from))
                continue;
            copy(from, to, item.name);
            if (!item.mapped)
                continue;
            const std::string fromMap = cWrittenMap::PathOf(from);
            const std::string toMap = cWrittenMap::PathOf(to);
            if (Exists(fromMap))
                copy(fromMap, toMap, cWrittenMap::PathOf(item.name));
            else
                unlink(BoardPath(toMap).c_str());
        }
        ProtectSettingsFiles(kFlashSettings);
    });

    if (result.failedStep.empty()) {
        result.outcome = ePermanentCopy::Copied;
        return result;
    }
    result.outcome = ePermanentCopy::Failed;
    cError error;
    error.SetSource("sdcard");
    error.SetType(1);
    error.SetCode(ERR_FAILED_COMMAND);
    error.SetMessage("Copy to permanent storage failed: " + result.failedStep);
    error.Push();
    return result;
}
