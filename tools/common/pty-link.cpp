/*
 * Sets up a pseudo-terminal as a serial line and publishes its slave under a symbolic link. Open
 * creates the pair and makes it raw; Write then sends through the master, while Baud reads back
 * the speed set on the terminal. The kSpeeds table serves both IsLineSpeed and Baud, so the two
 * agree on which speeds exist.
 */
#include "tools/common/pty-link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct sSpeed {
    long baud;
    speed_t code;
};

constexpr sSpeed kSpeeds[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

} // namespace

bool cPtyLink::IsLineSpeed(long baud)
{
    for (const sSpeed& speed : kSpeeds)
        if (speed.baud == baud)
            return true;
    return false;
}

long cPtyLink::Baud() const
{
    struct termios line {};
    if (tcgetattr(m_master, &line) != 0)
        return 0;
    const speed_t code = cfgetospeed(&line);
    for (const sSpeed& speed : kSpeeds)
        if (speed.code == code)
            return speed.baud;
    return 0;
}

bool cPtyLink::Open(const char* tool, const std::string& link)
{
    struct stat info {};
    // lstat looks at the link itself, so a dangling link left by an earlier run is found and
    // replaced too.
    if (lstat(link.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            fprintf(stderr, "%s: %s exists and is not a link\n", tool, link.c_str());
            return false;
        }
        unlink(link.c_str());
    }
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        fprintf(stderr, "%s: pty: %s\n", tool, strerror(errno));
        Close();
        return false;
    }
    const char* slave = ptsname(m_master);
    // Copied because ptsname returns a static buffer that a later call may overwrite.
    m_slaveName = slave ? slave : "";
    m_slave = slave ? open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (m_slave < 0) {
        fprintf(stderr, "%s: slave: %s\n", tool, strerror(errno));
        Close();
        return false;
    }
    // Raw mode stops the terminal from echoing input or translating carriage returns and newlines.
    // It is set before the link exists, so whoever opens the link finds the line ready.
    struct termios line {};
    tcgetattr(m_slave, &line);
    cfmakeraw(&line);
    tcsetattr(m_slave, TCSANOW, &line);
    if (symlink(m_slaveName.c_str(), link.c_str()) != 0) {
        fprintf(stderr, "%s: cannot link %s: %s\n", tool, link.c_str(), strerror(errno));
        Close();
        return false;
    }
    return true;
}

void cPtyLink::Close()
{
    if (m_slave >= 0)
        close(m_slave);
    if (m_master >= 0)
        close(m_master);
    m_slave = m_master = -1;
}

size_t cPtyLink::Write(const std::string& bytes) const
{
    size_t done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        ssize_t count = write(m_master, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<size_t>(count);
        } else if (count < 0 && errno == EAGAIN) {
            // The master is non-blocking, so a full line shows as EAGAIN; poll waits for room up
            // to 100 ms at a time, then the write is tried again from done.
            pollfd fd{m_master, POLLOUT, 0};
            poll(&fd, 1, 100);
        } else {
            break;
        }
    }
    return done;
}

int64_t cPtyLink::WireMicroseconds(size_t bytes, long baud)
{
    // At 9600 baud, 12 bytes are 120 bits and take 12500 microseconds. Multiplying in 64 bits
    // before dividing keeps the fraction of a bit time.
    constexpr int64_t kBitsPerCharacter = 10;
    return baud > 0 ? static_cast<int64_t>(bytes) * kBitsPerCharacter * 1000000 / baud : 0;
}
