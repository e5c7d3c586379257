// remote-view: the board's remote-view service, hosted. A web page on the
// loopback address shows the live screen and turns a click into a touch
// (tools/remote-view/README.md).
//
//   remote-view [--port N] [BOARD]
//
// BOARD is the board root (default: $KTR_ROOT). GET / is the page,
// GET /screen.png the display as it is now (its header says whether the
// instrument runs), POST /touch with "X,Y" a touch at that screen point,
// written as the line of the remote-view feed file and answered once the
// instrument has taken it.
#include <fcntl.h>
#include <getopt.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hosted-board/touch-pace.h"
#include "tools/common/instrument-state.h"
#include "tools/common/number-text.h"
#include "tools/fb-png/png-file.h"
#include "tools/fb-png/screen-image.h"
#include "tools/remote-view/remote-view-options.h"

namespace {

constexpr int kDefaultPort = 8470;
// Where the board's service writes touches (the instrument reads it once a pass).
constexpr const char* kTouchFeed = "/dev/http_xy";
constexpr const char* kDisplay = "/dev/fb0";
// The service's threads: touches that wait for the instrument take at most
// kMostWaitingTouches of them, the rest serve the page and its pictures.
constexpr size_t kServiceThreads = 32;
constexpr size_t kMostWaitingTouches = 16;
// A burst of clicks from a page, or of posts from a script, each opens a
// connection: the queue of connections not yet accepted holds a burst.
// The library is built with a queue of 5, which a loaded machine overflows
// (connections dropped without an answer): the socket is listened on again
// with this one once bound.
constexpr int kListenBacklog = 128;

const char* const kUsage = "usage: remote-view [--port N] [BOARD]\n"
                           "  BOARD     the board root (default: $KTR_ROOT)\n"
                           "  --port N  the loopback port to serve on (default 8470; 0 takes a free one)\n";

// The page: the screen refreshed about four times a second, a click on it
// posted as a touch. While the instrument is not running (the picture's
// header says so, or this service has ended with it) the last picture
// shows dimmed under a line that says so, until a picture of a running
// instrument comes; while the touch calibration runs, a line says that it
// needs the panel. A click that was not taken says why below the screen
// until a later click is answered (an earlier click answered late leaves
// it). "?click=X,Y" clicks there once the first picture shows, through the
// same handler, one click for each such parameter in turn (for tests in a
// browser without a mouse).
const char* const kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>KTR4700</title>
<style>
body { margin: 0; background: #202020; }
#view { position: relative; width: 800px; height: 480px; }
#screen { display: block; width: 800px; height: 480px; cursor: pointer; }
#notice { display: none; position: absolute; left: 0; right: 0; top: 210px; line-height: 60px; text-align: center;
          font: bold 30px sans-serif; color: #ffffff; background: rgba(0, 0, 0, 0.7); pointer-events: none; }
#touch-note { width: 800px; min-height: 24px; font: 16px sans-serif; color: #ffd060; text-align: center; }
body[data-state="ended"] #screen { filter: brightness(35%); }
body[data-state="ended"] #notice, body[data-state="calibrating"] #notice { display: block; }
</style>
</head><body data-state="running">
<div id="view"><img id="screen" width="800" height="480" alt="KTR4700 screen"><div id="notice"></div></div>
<div id="touch-note"></div>
<script>
const screen = document.getElementById('screen');
const notices = {ended: 'The instrument is not running', calibrating: 'The touch calibration needs the panel'};
const states = {ended: 'ended', 'touch-calibration': 'calibrating'};
let frames = 0;
function showState(state) {
  document.body.dataset.state = state;
  document.getElementById('notice').textContent = notices[state] || '';
  document.title = state === 'ended' ? 'KTR4700 (not running)' : 'KTR4700';
}
function refresh() {
  fetch('/screen.png?' + Date.now(), {cache: 'no-store'})
    .then(reply => {
      if (!reply.ok) throw new Error(reply.status);
      const state = states[reply.headers.get('X-Instrument')] || 'running';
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
// Clicks are numbered; the note shows the answer to the latest click
// answered so far.
let clicks = 0;
let shownClick = 0;
function showTouch(click, point, result, why) {
  if (click < shownClick) return;
  shownClick = click;
  document.body.dataset.touch = point + ' ' + result;
  document.getElementById('touch-note').textContent = why ? 'The touch at ' + point + ' was not taken: ' + why : '';
}
screen.addEventListener('click', event => {
  const box = screen.getBoundingClientRect();
  const point = Math.floor((event.clientX - box.left) * 800 / box.width) + ',' +
                Math.floor((event.clientY - box.top) * 480 / box.height);
  const click = ++clicks;
  fetch('/touch', {method: 'POST', body: point})
    .then(reply => reply.text().then(text => showTouch(click, point, reply.status, reply.ok ? '' : text.trim() || reply.statusText)))
    .catch(() => showTouch(click, point, 'failed', 'the page has no answer from the instrument'));
});
function clickFromAddress() {
  for (const click of new URLSearchParams(location.search).getAll('click')) {
    const point = /^(\d+),(\d+)$/.exec(click);
    if (!point) continue;
    const box = screen.getBoundingClientRect();
    screen.dispatchEvent(new MouseEvent('click', {clientX: box.left + Number(point[1]), clientY: box.top + Number(point[2])}));
  }
}
refresh();
</script>
</body></html>
)";

// The display as a PNG, one whole frame; empty when it cannot be read.
std::vector<uint8_t> ScreenPng(const std::string& display)
{
    std::vector<uint8_t> frame;
    std::vector<uint8_t> png;
    std::string error;
    if (!ReadScreenFrame(display, frame) ||
        !EncodePng(ScreenToRgb(frame.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4), png, error))
        return {};
    return png;
}

// A coordinate: decimal digits only, below the limit.
bool ParseCoordinate(std::string_view digits, int limit, int& value)
{
    return digits.find_first_not_of("0123456789") == std::string_view::npos &&
           ReadNumberText(digits, 0, limit - 1, value);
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

// True while the touch calibration runs: the driver's pace beside the
// panel FIFO says so. The calibration reads the panel only.
bool TouchCalibrationRuns(const std::string& board)
{
    const int fd = open((board + kInstrumentPanelFifo + kTouchPaceSuffix).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[128] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    sTouchPace pace;
    return got > 0 && ParseTouchPace(text, pace) && pace.calibrating;
}

// What became of a touch, and its answer.
enum class eTouch { Taken, NotRunning, Calibrating, Busy, Crowded, NotTaken, Ended, Failed };

struct sTouchAnswer {
    eTouch touch;
    int status;
    const char* text;
};

constexpr sTouchAnswer kTouchAnswers[] = {
    {eTouch::Taken, 204, ""},
    {eTouch::NotRunning, 503, "the instrument is not running\n"},
    {eTouch::Calibrating, 503, "the touch calibration needs the panel: touch its targets there\n"},
    {eTouch::Busy, 503, "the instrument is busy: it has not taken the touch before\n"},
    {eTouch::Crowded, 503, "too many touches wait for the instrument\n"},
    {eTouch::NotTaken, 503, "the instrument did not take the touch within 10 s; it was withdrawn\n"},
    {eTouch::Ended, 503, "the instrument ended before it took the touch\n"},
    {eTouch::Failed, 503, "the touch feed cannot be written\n"},
};

const sTouchAnswer& AnswerOf(eTouch touch)
{
    return *std::find_if(std::begin(kTouchAnswers), std::end(kTouchAnswers),
                         [touch](const sTouchAnswer& answer) { return answer.touch == touch; });
}

// The feed's writer. The instrument takes a touch from the feed and empties
// it to its line end once the tap is done; a touch is answered once that
// has happened. Touches go in one at a time, in the order they came, each
// once the touch before has been taken. A touch the instrument has not
// taken within 10 s is withdrawn from the feed; the touches waiting behind
// one that has not been taken for 2 s are refused at once, as are those
// that come meanwhile: the instrument is held, and a tap done seconds late
// is not the tap the user gave. None is written while the instrument is
// not running or calibrates its panel (which reads the panel only). A touch
// the instrument reads in the very moment of its withdrawal is done and
// answered as withdrawn.
class cTouchFeed {
    using tSteadyClock = std::chrono::steady_clock;

public:
    explicit cTouchFeed(std::string board)
        : m_board(std::move(board)), m_feed(m_board + kTouchFeed), m_heldAfter(HeldAfter())
    {
    }

    eTouch Write(int x, int y)
    {
        if (const std::optional<eTouch> refused = Refusal())
            return *refused;
        const auto deadline = tSteadyClock::now() + kTakeWait;
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_queue.size() >= kMostWaitingTouches)
            return eTouch::Crowded;
        const uint64_t ticket = m_nextTicket++;
        m_queue.push_back(ticket);
        while (m_written || m_queue.front() != ticket) {
            const auto now = tSteadyClock::now();
            const bool held = m_written && now - m_writtenAt >= m_heldAfter;
            if (held || now >= deadline) {
                m_queue.erase(std::find(m_queue.begin(), m_queue.end(), ticket));
                m_turn.notify_all();
                return held ? eTouch::Busy : eTouch::NotTaken;
            }
            m_turn.wait_until(lock, m_written ? std::min(deadline, m_writtenAt + m_heldAfter) : deadline);
        }
        m_queue.pop_front();
        m_written = true;
        m_writtenAt = tSteadyClock::now();
        lock.unlock();
        const eTouch touch = WriteAndAwait(x, y, deadline);
        lock.lock();
        m_written = false;
        m_turn.notify_all();
        return touch;
    }

private:
    // How long a touch may wait to be taken; how long the instrument may
    // keep one before the touches behind it are refused; how often a
    // written touch looks at the feed, and at the instrument.
    static constexpr std::chrono::seconds kTakeWait{10};
    static constexpr std::chrono::seconds kHeldAfter{2};
    static constexpr std::chrono::milliseconds kFeedLook{5};
    static constexpr std::chrono::milliseconds kInstrumentLook{250};

    // The instrument's hold of a touch before those behind it are refused.
    // A test of a burst of touches on a loaded machine, where the test's
    // own stand-in for the instrument may be kept off the processor for
    // seconds, lengthens it with KTR_TOUCH_HELD_MS=N (N milliseconds, up to
    // the 10 s a touch may wait); ./run sets nothing.
    static std::chrono::milliseconds HeldAfter()
    {
        const char* text = getenv("KTR_TOUCH_HELD_MS");
        if (!text || !*text)
            return kHeldAfter;
        long milliseconds = 0;
        if (!ReadNumberText(text, milliseconds) || milliseconds <= kHeldAfter.count() * 1000)
            return kHeldAfter;
        return std::min(std::chrono::milliseconds(milliseconds),
                        std::chrono::duration_cast<std::chrono::milliseconds>(kTakeWait));
    }

    // Why no touch is written now; none when the instrument takes touches.
    std::optional<eTouch> Refusal() const
    {
        if (InstrumentEnded(m_board))
            return eTouch::NotRunning;
        if (TouchCalibrationRuns(m_board))
            return eTouch::Calibrating;
        return std::nullopt;
    }

    eTouch WriteAndAwait(int x, int y, tSteadyClock::time_point deadline) const
    {
        if (const std::optional<eTouch> refused = Refusal())
            return *refused;
        const std::string line = std::to_string(x) + "," + std::to_string(y) + "\n";
        if (!Replace(line))
            return eTouch::Failed;
        auto instrumentLooked = tSteadyClock::now();
        for (;;) {
            if (FeedEmpty())
                return eTouch::Taken;
            const auto now = tSteadyClock::now();
            if (now - instrumentLooked >= kInstrumentLook) {
                instrumentLooked = now;
                if (const std::optional<eTouch> refused = Refusal())
                    return Withdraw(line, *refused == eTouch::NotRunning ? eTouch::Ended : *refused);
            }
            if (now >= deadline)
                return Withdraw(line, eTouch::NotTaken);
            std::this_thread::sleep_for(kFeedLook);
        }
    }

    // True once the feed holds no touch (it is missing, empty or begins
    // with a line end).
    bool FeedEmpty() const
    {
        const std::string text = ReadStart(m_feed);
        return text.empty() || text[0] == '\r' || text[0] == '\n';
    }

    static std::string ReadStart(const std::string& path)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return "";
        char text[64];
        const ssize_t got = read(fd, text, sizeof text);
        close(fd);
        return got > 0 ? std::string(text, static_cast<size_t>(got)) : "";
    }

    // The feed's line, replaced whole so the instrument never reads half of
    // it: written beside it under a name of its own, then renamed.
    bool Replace(const std::string& line) const
    {
        std::string part = m_feed + ".XXXXXX";
        const int fd = mkostemp(part.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written =
            fchmod(fd, 0644) == 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (close(fd) == 0 && written && rename(part.c_str(), m_feed.c_str()) == 0)
            return true;
        unlink(part.c_str());
        return false;
    }

    // The touch out of the feed, moved aside whole: the instrument never
    // finds it after this. Taken when the feed held its line end by then.
    eTouch Withdraw(const std::string& line, eTouch why) const
    {
        const std::string aside = m_feed + ".withdrawn";
        if (rename(m_feed.c_str(), aside.c_str()) != 0)
            return FeedEmpty() ? eTouch::Taken : why;
        const bool ours = ReadStart(aside) == line;
        unlink(aside.c_str());
        return ours ? why : eTouch::Taken;
    }

    const std::string m_board;
    const std::string m_feed;
    const std::chrono::milliseconds m_heldAfter;
    std::mutex m_lock;
    std::condition_variable m_turn;
    // The touches waiting for their turn, by ticket, in the order they came.
    std::deque<uint64_t> m_queue;
    uint64_t m_nextTicket = 0;
    // A touch is in the feed, written at m_writtenAt and not yet answered.
    bool m_written = false;
    tSteadyClock::time_point m_writtenAt;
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
    using namespace RemoteViewOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    for (int option; (option = getopt_long(argc, argv, "h", kOptions.data(), nullptr)) != -1;) {
        switch (option) {
        case kPort:
            if (!ReadNumberText(optarg, 0, 65535, port)) {
                fputs(kUsage, stderr);
                return 2;
            }
            break;
        case kHelp:
        case 'h': fputs(kUsage, stdout); return 0;
        default: fputs(kUsage, stderr); return 2;
        }
    }
    // At most the board.
    if (optind < argc - 1) {
        fputs(kUsage, stderr);
        return 2;
    }
    if (optind == argc - 1)
        board = argv[optind];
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
        const char* state = InstrumentEnded(board) ? "ended" : TouchCalibrationRuns(board) ? "touch-calibration" : "running";
        reply.set_header("X-Instrument", state);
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
        const sTouchAnswer& answer = AnswerOf(feed.Write(x, y));
        reply.status = answer.status;
        if (*answer.text)
            reply.set_content(answer.text, "text/plain");
    });

    server.new_task_queue = [] { return new httplib::ThreadPool(kServiceThreads); };
    // The options are set on the socket that is then bound (the last one).
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t sock) {
        ExclusivePortOptions(sock);
        listening = sock;
    });
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound > 0 && listen(listening, kListenBacklog) != 0) {
        fprintf(stderr, "remote-view: cannot listen on 127.0.0.1:%d: %s\n", bound, strerror(errno));
        return 1;
    }
    if (bound <= 0) {
        fprintf(stderr, "remote-view: cannot serve on 127.0.0.1:%d\n", port);
        return 1;
    }
    printf("remote-view: http://127.0.0.1:%d/\n", bound);
    fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
