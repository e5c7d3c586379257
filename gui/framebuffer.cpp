/*
 * Opens the framebuffer device, maps it and makes the mapping the target of the back buffer's
 * copies, or carries on without a mapping when the device does not open. FlushScreen copies the
 * back buffer when something was drawn or the display keeps no copies, and calls the observer
 * whether or not it copied. The constructor has to run before the first flush, because it sets the
 * screen info from which the flush takes its byte count.
 */
#include "gui/framebuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gui/raster.h"
#include "hosted-board/board-display.h"
#include "hosted-board/board-path.h"
#include "hosted-board/display-frames.h"
#include "hosted-board/pass-record.h"
#include "utility/log.h"
#include "utility/option.h"

namespace {

constexpr Colour kStartBackground = 0xff000414;
constexpr Colour kPrivateLabelStartBackground = 0xff142e22;  // with option CORLIN

// A static inside a function is constructed at first use, so the observer can be set whatever the
// order in which static objects are initialised.
std::function<void()>& FlushObserver()
{
    static std::function<void()> observer;
    return observer;
}

// std::exit does not unwind, and an object still under construction is not destroyed, so an open
// descriptor is left to the system.
[[noreturn]] void Fail() { std::exit(-1); }

} // namespace

cFrameBuffer::cFrameBuffer()
{
    using Buffer = cScreenBuffer;
    // The program's first option query: creates the settings store, then
    // the option store. The handle is for this constructor only: the stores
    // are deleted when the main loop ends, this object later.
    const cOption* options = cOption::GetInstance();

    m_initialised = false;
    m_fd = open(BoardPath("/dev/fb0").c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        KTR_DIAG(stderr, 0, "Could not open /dev/fb0: %s", strerror(errno));
        m_fixed.lineLength = Buffer::kLineLength;
        m_variable.width = Buffer::kWidth;
        m_variable.height = Buffer::kHeight;
        m_variable.bitsPerPixel = Buffer::kBytesPerPixel * 8;
        SetScreenInfo({Buffer::kWidth, Buffer::kHeight, Buffer::kBytesPerPixel, Buffer::kBytes});
        Buffer::SetTarget(nullptr);
    } else {
        if (!GetFixedScreenInfo(m_fd, m_fixed)) {
            KTR_DIAG(stderr, 0, "Could not get framebuffer fixed screen info: %s", strerror(errno));
            Fail();
        }
        if (!GetVariableScreenInfo(m_fd, m_variable)) {
            KTR_DIAG(stderr, 0, "Could not get framebuffer variable screen info: %s", strerror(errno));
            Fail();
        }
        sScreenInfo screen;
        screen.bytesPerPixel = static_cast<int32_t>(m_variable.bitsPerPixel / 8);
        if (screen.bytesPerPixel != Buffer::kBytesPerPixel) {
            KTR_DIAG(stderr, 0, "This program is optimized for %u bytes per pixel.",
                     static_cast<unsigned>(Buffer::kBytesPerPixel));
            KTR_DIAG(stderr, 0, "It won't work properly with %d bytes per pixel.", screen.bytesPerPixel);
            Fail();
        }
        screen.width = static_cast<int32_t>(m_variable.width);
        screen.height = static_cast<int32_t>(m_variable.height);
        screen.size = screen.width * screen.height * screen.bytesPerPixel;
        SetScreenInfo(screen);
        m_mapBytes = static_cast<size_t>(screen.size);
        void* map = mmap(nullptr, m_mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (map == MAP_FAILED) {
            KTR_DIAG(stderr, 0, "Could not map framebuffer memory: %s", strerror(errno));
            Fail();
        }
        m_map = map;
        Buffer::SetTarget(static_cast<uint8_t*>(map));
        // On a PC, readers of the display file take whole frames only.
        OpenDisplayFrames(m_fd, BoardPath("/dev/fb0"));
    }

    const bool privateLabel = options->IsSet(OPTION_CORLIN);
    FillGradient({0, 0}, {Buffer::kWidth, Buffer::kHeight},
                 privateLabel ? kPrivateLabelStartBackground : kStartBackground, 0, 0);
    m_initialised = true;
}

cFrameBuffer::~cFrameBuffer()
{
    // The target is taken away before the unmapping, so no later copy is aimed at an address that
    // is gone. On the substitute m_map is null and nothing is undone here.
    if (m_initialised && m_map) {
        cScreenBuffer::SetTarget(nullptr);
        CloseDisplayFrames();
        munmap(m_map, m_mapBytes);
    }
    if (m_fd >= 0)
        close(m_fd);
}

bool FlushScreen()
{
    // A display that keeps its pixels needs no copy of an unchanged screen.
    NoteFlushBegin();
    const bool keeps = DisplayKeepsCopies();
    // TakeDrawn stands first so that it runs on every flush; the other way round, || would skip it
    // whenever the display keeps no copies.
    const bool copy = cScreenBuffer::TakeDrawn() || !keeps;
    if (copy) {
        NotePassWork(PASS_DISPLAY);
        // The size may come from the device, so the clamp keeps the copy inside the back buffer; a
        // negative size becomes 0 bytes.
        const size_t bytes = static_cast<size_t>(std::clamp(ScreenInfo().size, 0, cScreenBuffer::kBytes));
        BeginDisplayCopy();
        cScreenBuffer::CopyToTarget(bytes, !keeps);
        EndDisplayCopy();
    }
    NoteFlushEnd(copy);
    // An empty std::function tests false; calling one would throw.
    if (FlushObserver())
        FlushObserver()();
    return true;
}

bool ScreenAwaitsCopy() { return cScreenBuffer::IsDrawn() || !DisplayKeepsCopies(); }

void SetFlushObserver(std::function<void()> observer) { FlushObserver() = std::move(observer); }
