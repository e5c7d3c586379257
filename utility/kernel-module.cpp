/*
 * Compares the digest of the installed driver module with the one carried in the program, and
 * rewrites the module on the flash when they differ. Digests come from md5sum run through the
 * shell, with its output passed back in a result file. The same digest step serves twice: on the
 * installed module to decide, and on the new temporary file before it is renamed into place. Shell
 * lines take ShellPath and direct file calls take BoardPath, so both forms must name the same
 * file.
 */
#include "utility/kernel-module.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/nand-flash.h"
#include "utility/system-call.h"
#include "utility/whole-file.h"

namespace {

constexpr const char* kResultFile = "/tmp/kernel_module_result";

int Run(const std::string& line) { return cSystemCall::Run(line); }

// The first line md5sum gives for a file, lower-cased; false when its
// result file could not be read.
bool DigestLine(const std::string& boardFile, std::string& line)
{
    // A result left from an earlier run must go first, or it could be taken for this file's
    // digest.
    Run("rm " + ShellPath(kResultFile) + " > /dev/null 2>&1");
    Run("md5sum " + ShellPath(boardFile) + " > " + ShellPath(kResultFile));
    FILE* result = fopen(BoardPath(kResultFile).c_str(), "r");
    if (result) {
        char buffer[512] = {};
        // An empty result still counts as read: when md5sum prints nothing for a missing module,
        // the line is "" and matches no digest, so the update goes ahead.
        line = fgets(buffer, sizeof buffer, result) ? buffer : "";
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        fclose(result);
    } else {
        KTR_DIAG(stderr, 2, "Could not load result file!!!");
    }
    Run("rm " + ShellPath(kResultFile) + " > /dev/null");
    return result != nullptr;
}

bool Matches(const std::string& digestLine) { return digestLine.find(kKernelModuleDigest) != std::string::npos; }

// Puts the carried image in place of the flash's module: written beside it,
// checked, then renamed over the old one. The step that failed, or "" when
// the module is in place.
std::string InstallImage()
{
    const std::string target = std::string(kFlashMount) + "/" + kSerialDriverModule;
    const std::string temporary = cFileReplacement::TemporaryPath(target);
    cFileReplacement file(BoardPath(target), 0644);
    struct stat info;
    if (!file.Write(kKernelModuleImage, kKernelModuleImageSize)) {
        KTR_DIAG(stderr, 2, "Error when writing file. Should have written %zu bytes!", kKernelModuleImageSize);
        return "write";
    }
    if (stat(BoardPath(temporary).c_str(), &info) != 0 ||
        static_cast<size_t>(info.st_size) != kKernelModuleImageSize)
        return "size check";
    // The digest is taken from the written file, not from the image in memory, and Commit comes
    // last, so a failure up to here leaves the old module under its name.
    std::string line;
    if (!DigestLine(temporary, line) || !Matches(line))
        return "digest check";
    if (!file.Commit())
        return "rename";
    return "";
}

} // namespace

bool UpdateKernelModule()
{
    std::string line;
    if (!DigestLine(kSerialDriverModule, line) || Matches(line))
        return false;

    KTR_DIAG(stderr, 0, "Updating CP210x module!");
    std::string failed;
    WithFlashMounted(Run, eFlashEnd::Unmount, [&failed] { failed = InstallImage(); });

    if (!failed.empty()) {
        cError error;
        error.SetSource("kernel-module");
        error.SetType(1);
        error.SetCode(ERR_FAILED_COMMAND);
        error.SetMessage("Serial driver update failed: " + failed);
        error.Push();
        return false;
    }
    KTR_DIAG(stderr, 0, "Finished updating CP210x module!");
    return true;
}
