// host-lines: the instrument's serial remote ports opened to host programs.
//
// The RS-232 port (board device /dev/ttyUSB3) and the USB device port
// (/dev/ttyO0) are each two pseudo-terminals joined here: the instrument
// opens the first at its rooted device path, a host program (pyserial,
// pyvisa's ASRL resources, a terminal) opens the second at ROOT/host/rs232
// or ROOT/host/usb as it opens any serial device. See README.md.

#include <getopt.h>
#include <poll.h>
#include <sys/inotify.h>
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
#include "tools/host-lines/host-lines-options.h"

namespace {

// The longest poll: how soon a stop signal that came just before it is seen.
constexpr int kPollMilliseconds = 200;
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
// holds kHeldBytes).
void ReadInto(int fd, std::string& text)
{
    char buffer[4096];
    ssize_t count = 0;
    while (text.size() < kHeldBytes && (count = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(count));
}

// As much of the text as the descriptor takes now, removed from it.
void WriteFrom(int fd, std::string& text)
{
    const ssize_t count = write(fd, text.data(), text.size());
    if (count > 0)
        text.erase(0, static_cast<size_t>(count));
}

// One remote port: two lines, each held open here, so that the road
// outlives the closes and reopens of either side (a speed change, one host
// program after another). The opens and closes of the host program's
// device are watched: while no host program has it open, what the
// instrument sends is lost, as on a serial line without a listener, and
// what a host program left unread goes when it closes, so the next one
// finds nothing of it.
class cRoad {
public:
    ~cRoad()
    {
        if (m_watch >= 0)
            close(m_watch);
        for (const std::string& link : m_links)
            unlink(link.c_str());
    }

    bool Open(const sRoad& road)
    {
        if (!m_board.Open("host-lines", BoardPath(road.device)))
            return false;
        m_links.push_back(BoardPath(road.device));
        if (!m_host.Open("host-lines", BoardPath(road.host)))
            return false;
        m_links.push_back(BoardPath(road.host));
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch < 0 || inotify_add_watch(m_watch, m_host.SlaveName().c_str(), IN_OPEN | IN_CLOSE) < 0) {
            perror("host-lines: inotify");
            return false;
        }
        return true;
    }

    // The descriptors to wait for: the watch, and what each line has to
    // read while the other holds little, and to write while it holds
    // something.
    void AddPollFds(std::vector<pollfd>& fds) const
    {
        fds.push_back({m_watch, POLLIN, 0});
        fds.push_back({m_board.Master(), Events(m_toHost, m_toBoard), 0});
        fds.push_back({m_host.Master(), Events(m_toBoard, m_toHost), 0});
    }

    // The watch first: a host program that closed is done with before what
    // the instrument answers the next one is passed on.
    void Serve(const pollfd* fds)
    {
        if (fds[0].revents & POLLIN)
            CountOpens();
        if (fds[1].revents & POLLIN)
            ReadInto(m_board.Master(), m_toHost);
        if (m_hostOpens == 0)
            m_toHost.clear();
        if (fds[1].revents & POLLOUT)
            WriteFrom(m_board.Master(), m_toBoard);
        if (fds[2].revents & POLLIN)
            ReadInto(m_host.Master(), m_toBoard);
        if (fds[2].revents & POLLOUT)
            WriteFrom(m_host.Master(), m_toHost);
    }

    static constexpr size_t kPollFds = 3;

private:
    static short Events(const std::string& toOther, const std::string& fromOther)
    {
        return static_cast<short>((toOther.size() < kHeldBytes ? POLLIN : 0) | (fromOther.empty() ? 0 : POLLOUT));
    }

    // How many host programs hold the device open; when the last closes,
    // what it left unread goes, here and in the device's input.
    void CountOpens()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t count = 0;
        while ((count = read(m_watch, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) {
                    ++m_hostOpens;
                } else if ((event->mask & IN_CLOSE) && m_hostOpens > 0 && --m_hostOpens == 0) {
                    m_toHost.clear();
                    tcflush(m_host.Slave(), TCIFLUSH);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    cPtyLink m_board;
    cPtyLink m_host;
    std::vector<std::string> m_links;
    int m_watch = -1;
    int m_hostOpens = 0;
    std::string m_toBoard;
    std::string m_toHost;
};

} // namespace

int main(int argc, char** argv)
{
    static constexpr auto kOptions = GetoptRows(HostLinesOptions::kRows);
    bool help = false;
    for (int option; (option = getopt_long(argc, argv, "h", kOptions.data(), nullptr)) != -1;) {
        if (option != 'h') {
            Usage(stderr);
            return 2;
        }
        help = true;
    }
    if (help || optind != argc) {
        Usage(help ? stdout : stderr);
        return help ? 0 : 2;
    }
    // Off the board the links must lie in a sandbox, never in /dev.
    if (!IsHostedBoard()) {
        fprintf(stderr, "host-lines: KTR_ROOT must name the sandbox board\n");
        return 2;
    }
    CatchStopSignals();
    mkdir(BoardPath("/host").c_str(), 0755);
    std::vector<cRoad> roads(std::size(kRoads));
    for (size_t i = 0; i < roads.size(); ++i)
        if (!roads[i].Open(kRoads[i]))
            return 1;
    while (!StopRequested()) {
        std::vector<pollfd> fds;
        for (const cRoad& road : roads)
            road.AddPollFds(fds);
        const int ready = poll(fds.data(), fds.size(), kPollMilliseconds);
        if (ready < 0 && errno != EINTR) {
            perror("host-lines: poll");
            return 1;
        }
        if (ready > 0)
            for (size_t i = 0; i < roads.size(); ++i)
                roads[i].Serve(&fds[cRoad::kPollFds * i]);
    }
    return 0;
}
