// host-lines: the instrument's serial remote ports opened to host programs.
//
// The RS-232 port (board device /dev/ttyUSB3) and the USB device port
// (/dev/ttyO0) are each two pseudo-terminals joined here: the instrument
// opens the first at its rooted device path, a host program (pyserial,
// pyvisa's ASRL resources, a terminal) opens the second at ROOT/host/rs232
// or ROOT/host/usb as it opens any serial device. See README.md.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "hosted-board/board-path.h"
#include "tools/common/pty-link.h"
#include "tools/common/stop-signal.h"

namespace {

// The longest poll: how soon a host program that opened its device is
// served, and a stop signal is seen.
constexpr int kPollMilliseconds = 100;
// What a side holds for the other before it reads no more from its own.
constexpr size_t kHeldBytes = 65536;

struct sRoad {
    const char* device;  // the instrument's, a board path
    const char* host;    // the host program's, under the sandbox
};

constexpr sRoad kRoads[] = {
    {"/dev/ttyUSB3", "/host/rs232"},  // the RS-232 port
    {"/dev/ttyO0", "/host/usb"},      // the USB device port
};

void Usage(FILE* out)
{
    fprintf(out, "usage: host-lines\n"
                 "Joins the instrument's RS-232 port (/dev/ttyUSB3) to ROOT/host/rs232 and its USB\n"
                 "device port (/dev/ttyO0) to ROOT/host/usb, ROOT being KTR_ROOT: a host program\n"
                 "opens those as serial devices. Runs until a stop signal. See README.md.\n");
}

// Bytes read from a descriptor, appended, until it has none (or the text
// holds kHeldBytes); false when the other side has gone (EIO, or 0).
bool ReadInto(int fd, std::string& text)
{
    char buffer[4096];
    while (text.size() < kHeldBytes) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<size_t>(count));
            continue;
        }
        return count < 0 && (errno == EAGAIN || errno == EINTR);
    }
    return true;
}

// As much of the text as the descriptor takes now, removed from it.
void WriteFrom(int fd, std::string& text)
{
    const ssize_t count = write(fd, text.data(), text.size());
    if (count > 0)
        text.erase(0, static_cast<size_t>(count));
}

// One remote port: the instrument's line, held open so that it outlives the
// instrument's closes and reopens (a speed change), and the host program's,
// which is not: while no host program has it open, what the instrument
// sends is lost, as on a serial line without a listener, and a host
// program finds nothing left from the one before it.
class cRoad {
public:
    bool Open(const sRoad& road)
    {
        m_links = {BoardPath(road.device), BoardPath(road.host)};
        if (!m_board.Open("host-lines", m_links[0]) || !m_host.Open("host-lines", m_links[1]))
            return false;
        m_host.ReleaseSlave();
        return true;
    }

    void RemoveLinks() const
    {
        for (const std::string& link : m_links)
            unlink(link.c_str());
    }

    // The descriptors to wait for: what each side has to read while the
    // other holds little, and to write while it holds something.
    void AddPollFds(std::vector<pollfd>& fds)
    {
        m_hostThere = m_hostThere || HostOpened();
        fds.push_back({m_board.Master(), Events(m_toHost, m_toBoard), 0});
        fds.push_back({m_hostThere ? m_host.Master() : -1, Events(m_toBoard, m_toHost), 0});
    }

    void Serve(const pollfd* fds)
    {
        if (fds[0].revents & POLLIN)
            ReadInto(m_board.Master(), m_toHost);
        if (fds[0].revents & POLLOUT)
            WriteFrom(m_board.Master(), m_toBoard);
        if (!m_hostThere) {
            m_toHost.clear();
            return;
        }
        const bool gone = ((fds[1].revents & POLLIN) && !ReadInto(m_host.Master(), m_toBoard)) ||
                          (fds[1].revents & (POLLHUP | POLLERR));
        if (gone) {
            HostClosed();
            return;
        }
        if (fds[1].revents & POLLOUT)
            WriteFrom(m_host.Master(), m_toHost);
    }

private:
    static short Events(const std::string& toOther, const std::string& fromOther)
    {
        return static_cast<short>((toOther.size() < kHeldBytes ? POLLIN : 0) | (fromOther.empty() ? 0 : POLLOUT));
    }

    // Whether a host program holds its device open: the master hangs up
    // while none does.
    bool HostOpened() const
    {
        pollfd fd{m_host.Master(), 0, 0};
        return poll(&fd, 1, 0) >= 0 && (fd.revents & POLLHUP) == 0;
    }

    // What the instrument sent and the host program left unread goes, here
    // and in the device's input (the master cannot empty that).
    void HostClosed()
    {
        m_hostThere = false;
        m_toHost.clear();
        const int slave = open(m_host.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave >= 0) {
            tcflush(slave, TCIFLUSH);
            close(slave);
        }
    }

    cPtyLink m_board;
    cPtyLink m_host;
    std::vector<std::string> m_links;
    std::string m_toBoard;
    std::string m_toHost;
    bool m_hostThere = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        Usage(stdout);
        return 0;
    }
    if (argc != 1) {
        Usage(stderr);
        return 2;
    }
    // Off the board the links must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        fprintf(stderr, "host-lines: KTR_ROOT must name the sandbox board\n");
        return 2;
    }
    CatchStopSignals();
    mkdir(BoardPath("/host").c_str(), 0755);
    std::vector<cRoad> roads(std::size(kRoads));
    int status = 0;
    for (size_t i = 0; i < roads.size() && status == 0; ++i)
        status = roads[i].Open(kRoads[i]) ? 0 : 1;
    while (status == 0 && !StopRequested()) {
        std::vector<pollfd> fds;
        for (cRoad& road : roads)
            road.AddPollFds(fds);
        const int ready = poll(fds.data(), fds.size(), kPollMilliseconds);
        if (ready < 0 && errno != EINTR) {
            perror("host-lines: poll");
            status = 1;
        }
        if (ready > 0)
            for (size_t i = 0; i < roads.size(); ++i)
                roads[i].Serve(&fds[2 * i]);
    }
    for (const cRoad& road : roads)
        road.RemoveLinks();
    return status;
}
