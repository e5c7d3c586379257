#include "tools/common/instrument-state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool InstrumentEnded(const std::string& board)
{
    const std::string fifo = board + kInstrumentPanelFifo;
    struct stat info {};
    if (stat(fifo.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return false;
    // A writer's open that does not wait fails with ENXIO while no one reads.
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    return errno == ENXIO;
}
