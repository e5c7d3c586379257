#include "utility/kernel-module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

constexpr const char* kResultFile = "/tmp/kernel_module_result";

int Run(const std::string& line) { return cSystemCall::Run(line); }

// The first line md5sum gives for a file, lower-cased; false when its
// result file could not be read.
bool DigestLine(const std::string& boardFile, std::string& line)
{
    Run("rm " + ShellPath(kResultFile) + " > /dev/null 2>&1");
    Run("md5sum " + ShellPath(boardFile) + " > " + ShellPath(kResultFile));
    FILE* result = fopen(BoardPath(kResultFile).c_str(), "r");
    if (result) {
        char buffer[512] = {};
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

// Writes the carried image to a file and forces it to the medium; the
// number of bytes written.
size_t WriteImage(int fd)
{
    size_t done = 0;
    while (done < kKernelModuleImageSize) {
        ssize_t n = write(fd, kKernelModuleImage + done, kKernelModuleImageSize - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0 ? done : 0;
}

// Puts the carried image in place of the flash's module: a temporary file
// beside it, written, flushed and checked, then renamed over the old one.
// The step that failed, or "" when the module is in place.
std::string InstallImage()
{
    const std::string target = std::string(kFlashMount) + "/" + kSerialDriverModule;
    const std::string temporary = target + ".new";
    const int fd = open(BoardPath(temporary).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        KTR_DIAG(stderr, 2, "Error when writing file. Should have written %zu bytes but wrote %u!",
                 kKernelModuleImageSize, 0u);
        return "write";
    }
    const size_t written = WriteImage(fd);
    close(fd);
    std::string line;
    std::string failed;
    struct stat info;
    if (written != kKernelModuleImageSize) {
        KTR_DIAG(stderr, 2, "Error when writing file. Should have written %zu bytes but wrote %zu!",
                 kKernelModuleImageSize, written);
        failed = "write";
    } else if (stat(BoardPath(temporary).c_str(), &info) != 0 ||
               static_cast<size_t>(info.st_size) != kKernelModuleImageSize) {
        failed = "size check";
    } else if (!DigestLine(temporary, line) || !Matches(line)) {
        failed = "digest check";
    } else if (rename(BoardPath(temporary).c_str(), BoardPath(target).c_str()) != 0) {
        failed = "rename";
    }
    if (!failed.empty())
        unlink(BoardPath(temporary).c_str());
    return failed;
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
