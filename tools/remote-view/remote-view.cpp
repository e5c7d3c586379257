// remote-view: the board's remote-view service, hosted. A web page on the
// loopback address shows the live screen and turns a click into a touch
// (tools/remote-view/README.md).
//
//   remote-view [--port N] [BOARD]
//
// BOARD is the board root (default: $KTR_ROOT). GET / is the page,
// GET /screen.png the display as it is now (its header says whether the
// instrument runs), POST /touch with "X,Y" a touch
// at that screen point, written as the line of the remote-view feed file.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/common/instrument-state.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"

namespace {

constexpr int kDefaultPort = 8470;
// Where the board's service writes touches (the instrument reads it once a pass).
constexpr const char* kTouchFeed = "/dev/http_xy";
constexpr const char* kDisplay = "/dev/fb0";

const char* const kUsage = "usage: remote-view [--port N] [BOARD]\n"
                           "  BOARD     the board root (default: $KTR_ROOT)\n"
                           "  --port N  the loopback port to serve on (default 8470; 0 takes a free one)\n";

// The page: the screen refreshed about four times a second, a click on it
// posted as a touch. While the instrument is not running (the picture's
// header says so, or this service has ended with it) the last picture
// shows dimmed under a line that says so, until a picture of a running
// instrument comes. "?click=X,Y" clicks there once the first picture shows,
// through the same handler (for tests in a browser without a mouse).
const char* const kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>KTR4700</title>
<style>
body { margin: 0; background: #202020; }
#view { position: relative; width: 800px; height: 480px; }
#screen { display: block; width: 800px; height: 480px; cursor: pointer; }
#ended { display: none; position: absolute; left: 0; right: 0; top: 210px; line-height: 60px; text-align: center;
         font: bold 30px sans-serif; color: #ffffff; background: rgba(0, 0, 0, 0.7); pointer-events: none; }
body[data-state="ended"] #screen { filter: brightness(35%); }
body[data-state="ended"] #ended { display: block; }
</style>
</head><body data-state="running">
<div id="view"><img id="screen" width="800" height="480" alt="KTR4700 screen"><div id="ended">The instrument is not running</div></div>
<script>
const screen = document.getElementById('screen');
let frames = 0;
function showState(state) {
  document.body.dataset.state = state;
  document.title = state === 'ended' ? 'KTR4700 (not running)' : 'KTR4700';
}
function refresh() {
  fetch('/screen.png?' + Date.now(), {cache: 'no-store'})
    .then(reply => {
      if (!reply.ok) throw new Error(reply.status);
      const state = reply.headers.get('X-Instrument') === 'ended' ? 'ended' : 'running';
      return reply.blob().then(picture => ({picture, state}));
    })
    .then(({picture, state}) => {
      const previous = screen.src;
      screen.src = URL.createObjectURL(picture);
      if (previous.startsWith('blob:')) URL.revokeObjectURL(previous);
      showState(state);
      screen.dataset.frames = ++frames;
      if (frames === 1) clickFromAddress();
      setTimeout(refresh, 250);
    })
    .catch(() => { showState('ended'); setTimeout(refresh, 1000); });
}
screen.addEventListener('click', event => {
  const box = screen.getBoundingClientRect();
  const x = Math.floor((event.clientX - box.left) * 800 / box.width);
  const y = Math.floor((event.clientY - box.top) * 480 / box.height);
  fetch('/touch', {method: 'POST', body: x + ',' + y})
    .then(reply => { document.body.dataset.touch = x + ',' + y + ' ' + reply.status; });
});
function clickFromAddress() {
  const point = /^(\d+),(\d+)$/.exec(new URLSearchParams(location.search).get('click') || '');
  if (!point) return;
  const box = screen.getBoundingClientRect();
  screen.dispatchEvent(new MouseEvent('click', {clientX: box.left + Number(point[1]), clientY: box.top + Number(point[2])}));
}
refresh();
</script>
</body></html>
)";

// The display as a PNG; empty when it cannot be read whole.
std::vector<uint8_t> ScreenPng(const std::string& display)
{
    std::vector<uint8_t> frame(kScreenBytes);
    const int fd = open(display.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = pread(fd, frame.data(), frame.size(), 0);
    close(fd);
    std::vector<uint8_t> png;
    std::string error;
    if (got != static_cast<ssize_t>(frame.size()) ||
        !EncodePng(ScreenToRgb(frame.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4), png, error))
        return {};
    return png;
}

// A coordinate: decimal digits only, below the limit.
bool ParseCoordinate(std::string_view digits, int limit, int& value)
{
    const auto isDigit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    return error == std::errc() && stop == end && value < limit;
}

// "X,Y" of a point on the screen, then at most one line end (LF or CR LF);
// nothing else.
bool ParsePoint(std::string_view text, int& x, int& y)
{
    for (std::string_view lineEnd : {"\r\n", "\n"})
        if (text.size() >= lineEnd.size() && text.substr(text.size() - lineEnd.size()) == lineEnd) {
            text.remove_suffix(lineEnd.size());
            break;
        }
    const size_t comma = text.find(',');
    return comma != std::string_view::npos && ParseCoordinate(text.substr(0, comma), kScreenWidth, x) &&
           ParseCoordinate(text.substr(comma + 1), kScreenHeight, y);
}

// The feed's writer. The instrument takes a touch from the feed and empties
// it to its line end once the tap is done; a touch written before that
// would replace the one not yet taken. So touches go in one at a time, each
// once the one before has been taken, or at once while the instrument is
// not running (the next run finds the last one).
class cTouchFeed {
    using tSteadyClock = std::chrono::steady_clock;

public:
    enum class eWrite { Written, NotTaken, Failed };

    explicit cTouchFeed(std::string board) : m_board(std::move(board)), m_feed(m_board + kTouchFeed) {}

    // Within 10 s of the request: its turn, and the touch before taken.
    eWrite Write(int x, int y)
    {
        const auto deadline = tSteadyClock::now() + kTakeWait;
        std::unique_lock<std::timed_mutex> turn(m_turn, deadline);
        if (!turn.owns_lock() || !AwaitTaken(deadline))
            return eWrite::NotTaken;
        return Replace(x, y) ? eWrite::Written : eWrite::Failed;
    }

private:
    // How long a touch waits, and how often it looks.
    static constexpr std::chrono::seconds kTakeWait{10};
    static constexpr std::chrono::milliseconds kFeedLook{5};
    static constexpr std::chrono::milliseconds kInstrumentLook{250};

    // True once the feed holds no touch (it is missing, empty or begins
    // with a line end), or the instrument is not running; false when it
    // still holds one at the deadline.
    bool AwaitTaken(tSteadyClock::time_point deadline) const
    {
        auto instrumentLooked = tSteadyClock::now() - kInstrumentLook;
        for (;;) {
            if (FeedEmpty())
                return true;
            const auto now = tSteadyClock::now();
            if (now - instrumentLooked >= kInstrumentLook) {
                if (InstrumentEnded(m_board))
                    return true;
                instrumentLooked = now;
            }
            if (now >= deadline)
                return false;
            std::this_thread::sleep_for(kFeedLook);
        }
    }

    bool FeedEmpty() const
    {
        const int fd = open(m_feed.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return true;
        char first = 0;
        const ssize_t got = read(fd, &first, 1);
        close(fd);
        return got <= 0 || first == '\r' || first == '\n';
    }

    // The feed's line, replaced whole so the instrument never reads half of
    // it: written beside it under a name of its own, then renamed.
    bool Replace(int x, int y) const
    {
        std::string part = m_feed + ".XXXXXX";
        const int fd = mkostemp(part.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        const std::string line = std::to_string(x) + "," + std::to_string(y) + "\n";
        const bool written =
            fchmod(fd, 0644) == 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (close(fd) == 0 && written && rename(part.c_str(), m_feed.c_str()) == 0)
            return true;
        unlink(part.c_str());
        return false;
    }

    const std::string m_board;
    const std::string m_feed;
    std::timed_mutex m_turn;
};

// Exclusively: a port another service holds is refused, where SO_REUSEPORT
// (cpp-httplib's default) would share it and the kernel would split the
// requests between the two boards. SO_REUSEADDR only lets a new run take
// the port its last run's connections still hold.
void ExclusivePortOptions(socket_t sock)
{
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

int main(int argc, char** argv)
{
    std::string board = getenv("KTR_ROOT") ? getenv("KTR_ROOT") : "";
    int port = kDefaultPort;
    bool boardGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) {
                fputs(kUsage, stderr);
                return 2;
            }
            port = static_cast<int>(value);
        } else if (!arg.empty() && arg[0] != '-' && !boardGiven) {
            board = arg;
            boardGiven = true;
        } else {
            fputs(kUsage, stderr);
            return 2;
        }
    }
    if (board.empty()) {
        fputs(kUsage, stderr);
        return 2;
    }

    // Before the server, whose handlers use it.
    cTouchFeed feed(board);
    httplib::Server server;
    server.Get("/", [](const httplib::Request&, httplib::Response& reply) {
        reply.set_content(kPage, "text/html; charset=utf-8");
    });
    server.Get("/screen.png", [&](const httplib::Request&, httplib::Response& reply) {
        const std::vector<uint8_t> png = ScreenPng(board + kDisplay);
        if (png.empty()) {
            reply.status = 503;
            reply.set_content("the display cannot be read\n", "text/plain");
            return;
        }
        reply.set_header("Cache-Control", "no-store");
        reply.set_header("X-Instrument", InstrumentEnded(board) ? "ended" : "running");
        reply.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    server.Post("/touch", [&](const httplib::Request& request, httplib::Response& reply) {
        int x = 0;
        int y = 0;
        if (!ParsePoint(request.body, x, y)) {
            reply.status = 400;
            reply.set_content("a touch is X,Y on the 800 x 480 screen\n", "text/plain");
            return;
        }
        switch (feed.Write(x, y)) {
        case cTouchFeed::eWrite::Written:
            reply.status = 204;
            break;
        case cTouchFeed::eWrite::NotTaken:
            reply.status = 503;
            reply.set_content("the instrument has not taken the touch before\n", "text/plain");
            break;
        case cTouchFeed::eWrite::Failed:
            reply.status = 503;
            reply.set_content("the touch feed cannot be written\n", "text/plain");
            break;
        }
    });

    server.set_socket_options(ExclusivePortOptions);
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        fprintf(stderr, "remote-view: cannot serve on 127.0.0.1:%d\n", port);
        return 1;
    }
    printf("remote-view: http://127.0.0.1:%d/\n", bound);
    fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
