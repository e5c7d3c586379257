// The board writes to its media with the plain system calls.
#include "hosted-board/board-media.h"

#include <fcntl.h>
#include <unistd.h>

int OpenMediumFile(const std::string& path, int flags, mode_t mode) { return open(path.c_str(), flags, mode); }

ssize_t WriteMediumFile(int fd, const void* data, size_t length) { return write(fd, data, length); }

ssize_t WriteMediumFileAt(int fd, const void* data, size_t length, off_t offset)
{
    return pwrite(fd, data, length, offset);
}
