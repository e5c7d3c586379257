// screen-viewer: the hosted board's screen in a desktop window, touched
// with the mouse as the board's panel is touched (tools/screen-viewer/README.md).
//
//   screen-viewer [--fps N] [--frames N] [--click X,Y] [BOARD]
//
// BOARD is the board root (default: $KTR_ROOT). The screen is read from the
// board's display file, a whole frame at a time; a mouse press, its moves
// and its release go to the touch panel's FIFO as the panel's packets,
// through the card's touch calibration; typed characters go to the console
// key FIFO that ./run gives the instrument, when there is one. While the
// instrument is not running the last frame shows dimmed, with a line that
// says so.
#include <SDL.h>
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/instrument-state.h"
#include "tools/common/number-text.h"
#include "tools/fb-png/screen-image.h"
#include "tools/screen-viewer/ended-picture.h"
#include "tools/screen-viewer/screen-viewer-options.h"
#include "tools/touch-inject/screen-points.h"
#include "tools/touch-inject/touch-packets.h"

namespace {

constexpr int kMaxFramesPerSecond = 40;
// A click of --click: the release follows the press after this many frames,
// so the instrument's loop reads them apart as it would a finger's.
constexpr int kClickFrames = 4;

const char* const kUsage =
    "usage: screen-viewer [--fps N] [--frames N] [--click X,Y] [--help] [BOARD]\n"
    "  BOARD       the board root (default: $KTR_ROOT)\n"
    "  --fps N     frames a second, 1 to 40 (default 40)\n"
    "  --frames N  end after N frames (default: when the window closes)\n"
    "  --click X,Y after the first frame, a click at screen point X,Y, as the mouse gives one\n";

struct sOptions {
    std::string board;
    int fps = kMaxFramesPerSecond;
    long frames = 0;
    bool click = false;
    int clickX = 0;
    int clickY = 0;
    bool help = false;
};

bool ParseOptions(int argc, char** argv, sOptions& options)
{
    using namespace ScreenViewerOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    for (int option; (option = getopt_long(argc, argv, "h", kOptions.data(), nullptr)) != -1;) {
        const std::string_view value = optarg ? optarg : "";
        const size_t comma = value.find(',');
        switch (option) {
        case kFps:
            if (!ReadNumberText(value, 1, kMaxFramesPerSecond, options.fps))
                return false;
            break;
        case kFrames:
            if (!ReadNumberText(value, 1L, LONG_MAX, options.frames))
                return false;
            break;
        case kClick:
            options.click = comma != std::string_view::npos && ReadNumberText(value.substr(0, comma), options.clickX) &&
                            ReadNumberText(value.substr(comma + 1), options.clickY);
            if (!options.click)
                return false;
            break;
        case 'h':
        case kHelp: options.help = true; break;
        default: return false;
        }
    }
    if (optind < argc - 1)
        return false;
    if (optind == argc - 1)
        options.board = argv[optind];
    if (options.board.empty() && getenv("KTR_ROOT"))
        options.board = getenv("KTR_ROOT");
    return options.help || !options.board.empty();
}

// A FIFO the instrument reads, opened for writing once it has a reader;
// what is written before that is dropped, as a panel touched before the
// instrument runs.
class cFeed {
public:
    explicit cFeed(std::string path) : m_path(std::move(path)) {}
    ~cFeed()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    cFeed(const cFeed&) = delete;
    cFeed& operator=(const cFeed&) = delete;

    // The bytes in one write, so the reader never gets half a packet.
    void Write(const void* bytes, size_t length)
    {
        if (m_fd < 0)
            m_fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return;
        if (write(m_fd, bytes, length) != static_cast<ssize_t>(length) && errno == EPIPE) {
            close(m_fd);
            m_fd = -1;
        }
    }

private:
    std::string m_path;
    int m_fd = -1;
};

class cViewer {
public:
    explicit cViewer(const std::string& board)
        : m_board(board), m_display(board + "/dev/fb0"), m_panel(board + "/dev/input/event0"), m_keys(board + "/dev/console"),
          m_points(board + cScreenPoints::kCalibrationFile), m_frame(kScreenBytes), m_shown(kScreenBytes)
    {
    }

    bool Open()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return Fail("SDL", SDL_GetError());
        m_window = SDL_CreateWindow("KTR4700", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth,
                                    kScreenHeight, SDL_WINDOW_RESIZABLE);
        m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, 0) : nullptr;
        m_texture = m_renderer ? SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                                   kScreenWidth, kScreenHeight)
                               : nullptr;
        if (!m_texture)
            return Fail("SDL", SDL_GetError());
        // The mouse reads in screen pixels however the window is sized.
        SDL_RenderSetLogicalSize(m_renderer, kScreenWidth, kScreenHeight);
        SDL_StartTextInput();
        return true;
    }

    ~cViewer()
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
    cViewer(const cViewer&) = delete;
    cViewer& operator=(const cViewer&) = delete;

    // Shows the screen when it changed since the last frame shown, or the
    // instrument ended or started since.
    void ShowFrame()
    {
        const bool ended = InstrumentEnded(m_board);
        const bool read = ReadFrame();
        if (!m_drawn && !read)
            return;
        if (m_drawn && ended == m_ended && (!read || m_frame == m_shown))
            return;
        if (read)
            m_shown.swap(m_frame);
        if (!m_drawn || ended != m_ended)
            SDL_SetWindowTitle(m_window, ended ? "KTR4700 (not running)" : "KTR4700");
        m_ended = ended;
        const sRgbImage image = ViewerPicture(m_shown.data(), ended);
        SDL_UpdateTexture(m_texture, nullptr, image.rgb.data(), kScreenWidth * 3);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
        m_drawn = true;
    }

    // False when the window closed.
    bool Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                m_pressed = true;
                Touch(TouchPackets::Press, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_pressed)
                Touch(TouchPackets::Move, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_pressed) {
                m_pressed = false;
                Send(TouchPackets::Release());
            }
            break;
        case SDL_TEXTINPUT:
            // Console keys are single bytes: characters beyond ASCII have none.
            for (const char* key = event.text.text; *key; ++key)
                if (static_cast<unsigned char>(*key) < 0x80)
                    m_keys.Write(key, 1);
            break;
        default:
            break;
        }
        return true;
    }

private:
    static bool Fail(const char* what, const char* why)
    {
        fprintf(stderr, "screen-viewer: %s: %s\n", what, why);
        return false;
    }

    // A whole frame; false while the display file is not there.
    bool ReadFrame() { return ReadScreenFrame(m_display, m_frame); }

    template <typename tPacket>
    void Touch(tPacket packet, int x, int y)
    {
        sRawTouch raw;
        if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight && m_points.RawOf(x, y, raw))
            Send(packet(raw.absX, raw.absY));
    }

    void Send(const std::vector<input_event>& packet)
    {
        m_panel.Write(packet.data(), packet.size() * sizeof(input_event));
    }

    std::string m_board;
    std::string m_display;
    cFeed m_panel;
    cFeed m_keys;
    cScreenPoints m_points;
    std::vector<uint8_t> m_frame;
    std::vector<uint8_t> m_shown;
    bool m_drawn = false;
    bool m_ended = false;
    bool m_pressed = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

// The mouse event of a click of --click, as the window would queue it.
void PushMouseButton(Uint32 type, int x, int y)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

} // namespace

int main(int argc, char** argv)
{
    sOptions options;
    if (!ParseOptions(argc, argv, options)) {
        fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        fputs(kUsage, stdout);
        return 0;
    }
    signal(SIGPIPE, SIG_IGN);
    cViewer viewer(options.board);
    if (!viewer.Open())
        return 1;
    const Uint32 framePeriod = 1000 / static_cast<Uint32>(options.fps);
    Uint32 nextFrame = SDL_GetTicks();
    long frames = 0;
    for (;;) {
        SDL_Event event;
        const Uint32 now = SDL_GetTicks();
        const int wait = SDL_TICKS_PASSED(now, nextFrame) ? 0 : static_cast<int>(nextFrame - now);
        if (SDL_WaitEventTimeout(&event, wait)) {
            if (!viewer.Handle(event))
                break;
            continue;
        }
        viewer.ShowFrame();
        ++frames;
        nextFrame += framePeriod;
        if (SDL_TICKS_PASSED(SDL_GetTicks(), nextFrame))
            nextFrame = SDL_GetTicks() + framePeriod;
        if (options.click && frames == 1)
            PushMouseButton(SDL_MOUSEBUTTONDOWN, options.clickX, options.clickY);
        if (options.click && frames == 1 + kClickFrames)
            PushMouseButton(SDL_MOUSEBUTTONUP, options.clickX, options.clickY);
        if (options.frames > 0 && frames >= options.frames)
            break;
    }
    return 0;
}
