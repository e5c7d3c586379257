#include "hosted-board/touch-panel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "hosted-board/board-path.h"

int OpenTouchPanel(const char* boardPath)
{
    const std::string path = BoardPath(boardPath);
    struct stat info {};
    // Only a FIFO is opened for writing too; a path that stat cannot examine, or that names
    // something else, is opened read-only.
    const bool fifo = stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    return open(path.c_str(), (fifo ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Replaced whole, so that a reader never meets half a file.
void PublishTouchPace(const char* boardPath, const sTouchPace& pace)
{
    const std::string path = BoardPath(boardPath) + kTouchPaceSuffix;
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = FormatTouchPace(pace);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // After a short write or a failed rename the temporary goes, and the pace published before
    // stays in place.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0)
        unlink(temporary.c_str());
}
