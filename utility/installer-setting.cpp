/*
 * Reads the switch from its file at each query and keeps no copy in memory, so a change takes
 * effect at the next request.
 */
#include "utility/installer-setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/whole-file.h"

namespace RemoteInstallSetting {

std::string FilePath() { return BoardPath(SettingsFolder()) + "/" + kFileName; }

bool IsEnabled()
{
    const int fd = open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char first = 0;
    const bool read1 = read(fd, &first, 1) == 1;
    close(fd);
    return read1 && first == '1';
}

bool SetEnabled(bool enabled)
{
    const std::string folder = BoardPath(SettingsFolder());
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        // With the mask cleared the folder gets exactly 0700. The mask belongs to the whole
        // process, so it is put back at once.
        const mode_t old = umask(0);
        mkdir(folder.c_str(), 0700);
        umask(old);
    }
    return ReplaceFile(FilePath(), enabled ? "1\n" : "0\n");
}

} // namespace RemoteInstallSetting
