#include "hosted-board/touch-panel.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "hosted-board/board-path.h"

int OpenTouchPanel(const char* boardPath)
{
    const std::string path = BoardPath(boardPath);
    struct stat info {};
    const bool fifo = stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    return open(path.c_str(), (fifo ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
