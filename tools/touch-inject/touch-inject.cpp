// touch-inject: plays the touch panel on the hosted board. Writes press,
// move and release packets of Linux input events, in the host's own
// struct input_event layout, into the panel's FIFO. A test tool.
//
//   touch-inject [--together] [--deadline SECONDS] [--screen] FIFO STEP...
//
// Steps, in order (X is the raw ABS_X value, Y the raw ABS_Y value; with
// --screen X and Y are screen pixels, turned into the raw values that the
// board's touch calibration maps to them, see screen-points.h):
//   press X Y   BTN_TOUCH 1, ABS_X, ABS_Y, ABS_PRESSURE 255, end of packet
//   move X Y    ABS_X, ABS_Y, end of packet
//   release     BTN_TOUCH 0, ABS_PRESSURE 0, end of packet
//   taken       waits until the program has read all written so far, then
//               writes an event the driver ignores (SYN_MT_REPORT) and waits
//               until that is read too, so that the flush that follows a
//               press has passed
//   ready       waits until the program takes a press: its debounce and
//               press lockout have passed (the pace it keeps in FIFO.pace)
//   tap X Y     a touch the program takes: ready, press X Y, waits until
//               the program has read and handled it, release, waits again
//
// press, move, release and taken are the panel's raw packets: written
// without waiting for the program, a press may fall into its debounce or
// lockout and be dropped, as a finger's would. Each packet is one write;
// with --together all packets are one write.
// The FIFO is opened for writing once a reader has it open (retried until
// the deadline, 10 s by default), which is also the longest wait of a
// "taken". Exit status: 0 done, 1 no reader, a failed write, a reader that
// went away or a wait past the deadline, 2 usage.
#include <fcntl.h>
#include <getopt.h>
#include <linux/input.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hosted-board/board-path.h"
#include "tools/common/number-text.h"
#include "tools/touch-inject/paced-touch.h"
#include "tools/touch-inject/screen-points.h"
#include "tools/touch-inject/touch-inject-options.h"
#include "tools/touch-inject/touch-packets.h"

namespace {

using namespace TouchPackets;
using tClock = std::chrono::steady_clock;

struct sStep {
    enum eKind { Packet, Taken, Ready, Tap } kind = Packet;
    std::vector<input_event> events;
    sRawTouch at;  // of a tap
};

void PrintUsage(FILE* out)
{
    fprintf(out, "usage: touch-inject [--together] [--deadline SECONDS] [--screen] FIFO "
                 "(press X Y | move X Y | release | taken | ready | tap X Y)...\n"
                 "Writes touch-panel packets into the panel's FIFO (see README.md).\n");
}

int Usage(const char* why)
{
    fprintf(stderr, "touch-inject: %s\n", why);
    PrintUsage(stderr);
    return 2;
}

class cPanel {
public:
    explicit cPanel(tClock::time_point deadline) : m_deadline(deadline) {}
    ~cPanel()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // Opens the FIFO once a reader has it open.
    bool Open(const std::string& path)
    {
        for (;;) {
            m_fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_fd >= 0)
                return true;
            if ((errno != ENXIO && errno != ENOENT) || !Pause())
                return false;
        }
    }

    // One write of whole events; waits while the FIFO is full.
    bool Write(const std::vector<input_event>& events)
    {
        const size_t bytes = events.size() * sizeof(input_event);
        for (;;) {
            const ssize_t n = write(m_fd, events.data(), bytes);
            if (n == static_cast<ssize_t>(bytes))
                return true;
            m_readerGone = n < 0 && errno == EPIPE;
            if (n >= 0 || errno != EAGAIN || !Pause())
                return false;
        }
    }

    // Everything written has been read; false at once when the reader has
    // gone.
    bool WaitDrained()
    {
        for (;;) {
            pollfd poll_fd = {m_fd, POLLOUT, 0};
            if (poll(&poll_fd, 1, 0) < 0 || (poll_fd.revents & POLLERR) != 0) {
                m_readerGone = true;
                return false;
            }
            int pending = 0;
            if (ioctl(m_fd, FIONREAD, &pending) != 0)
                return false;
            if (pending == 0)
                return true;
            if (!Pause())
                return false;
        }
    }

    bool ReaderGone() const { return m_readerGone; }

    bool WaitTaken()
    {
        return WaitDrained() && Write({Filler()}) && WaitDrained();
    }

private:
    // A short pause; false once the deadline has passed.
    bool Pause()
    {
        if (tClock::now() >= m_deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    tClock::time_point m_deadline;
    int m_fd = -1;
    bool m_readerGone = false;
};

} // namespace

int main(int argc, char** argv)
{
    bool together = false;
    bool screen = false;
    int deadlineSeconds = 10;
    using namespace TouchInjectOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    // The options come first: "+" stops at the FIFO, so steps are never
    // taken for options.
    opterr = 0;
    for (int option; (option = getopt_long(argc, argv, "+:h", kOptions.data(), nullptr)) != -1;) {
        switch (option) {
        case kTogether: together = true; break;
        case kScreen: screen = true; break;
        case ':':
        case kDeadline:
            if (!optarg || !ReadNumberText(optarg, 0, INT_MAX / 2, deadlineSeconds))
                return Usage("--deadline needs a number of seconds");
            break;
        case kHelp:
        case 'h':
            PrintUsage(stdout);
            return 0;
        default: return Usage("unknown option");
        }
    }
    int i = optind;
    if (i >= argc)
        return Usage("no FIFO");
    const std::string path = argv[i++];

    const cScreenPoints screenPoints(BoardPath(cScreenPoints::kCalibrationFile));
    std::vector<sStep> steps;
    for (; i < argc; ++i) {
        const std::string name = argv[i];
        int x = 0, y = 0;
        const bool point = name == "press" || name == "move" || name == "tap";
        if (point && (i + 2 >= argc || !ReadNumberText(argv[i + 1], x) || !ReadNumberText(argv[i + 2], y)))
            return Usage("press, move and tap take X and Y");
        if (point)
            i += 2;
        sRawTouch raw;
        if (point && screen) {
            if (!screenPoints.RawOf(x, y, raw))
                return Usage("no raw value maps to the screen point");
            x = raw.absX;
            y = raw.absY;
        }
        if (name == "press")
            steps.push_back({sStep::Packet, Press(x, y), {}});
        else if (name == "move")
            steps.push_back({sStep::Packet, Move(x, y), {}});
        else if (name == "tap")
            steps.push_back({sStep::Tap, {}, {x, y}});
        else if (name == "release")
            steps.push_back({sStep::Packet, Release(), {}});
        else if (name == "taken")
            steps.push_back({sStep::Taken, {}, {}});
        else if (name == "ready")
            steps.push_back({sStep::Ready, {}, {}});
        else
            return Usage("unknown step");
    }
    if (steps.empty())
        return Usage("no step");
    if (together) {
        sStep joined;
        for (const sStep& step : steps) {
            if (step.kind != sStep::Packet)
                return Usage("--together writes no step that waits");
            joined.events.insert(joined.events.end(), step.events.begin(), step.events.end());
        }
        if (joined.events.size() * sizeof(input_event) > PIPE_BUF)
            return Usage("too many packets for one write");
        steps = {joined};
    }

    // A reader that goes away makes the write fail, not the tool die.
    signal(SIGPIPE, SIG_IGN);
    const tClock::time_point deadline = tClock::now() + std::chrono::seconds(deadlineSeconds);
    cPanel panel(deadline);
    if (!panel.Open(path)) {
        fprintf(stderr, "touch-inject: %s: no reader: %s\n", path.c_str(), strerror(errno));
        return 1;
    }
    const cPacedTouch paced(path, [&panel](const std::vector<input_event>& packet) { return panel.Write(packet); });
    for (const sStep& step : steps) {
        bool done = false;
        std::string why;
        switch (step.kind) {
        case sStep::Packet:
            done = panel.Write(step.events);
            why = "write failed";
            break;
        case sStep::Taken:
            done = panel.WaitTaken();
            why = "not taken in time";
            break;
        case sStep::Ready:
            done = paced.WaitReady(deadline);
            why = paced.Why();
            break;
        case sStep::Tap:
            done = paced.Tap(step.at.absX, step.at.absY, deadline);
            why = paced.Why();
            break;
        }
        if (!done) {
            fprintf(stderr, "touch-inject: %s: %s\n", path.c_str(), panel.ReaderGone() ? "the reader has gone" : why.c_str());
            return 1;
        }
    }
    return 0;
}
