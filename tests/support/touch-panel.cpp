#include "support/touch-panel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "modules/touchscreen.h"

namespace {

// The raw value that maps to the screen coordinate on one axis, as the
// driver maps it: display + truncate((raw - touch) x scale + 0.5), in single
// precision; the nearest raw value to the estimate that does.
int RawOf(int screen, int display1, int display2, int touch1, int touch2)
{
    const float scale = static_cast<float>(display2 - display1) / static_cast<float>(touch2 - touch1);
    const int estimate = touch1 + static_cast<int>(static_cast<float>(screen - display1) / scale);
    for (int distance = 0; distance < 16; ++distance)
        for (const int raw : {estimate - distance, estimate + distance})
            if (display1 + static_cast<int>(static_cast<float>(raw - touch1) * scale + 0.5f) == screen)
                return raw;
    ADD_FAILURE() << "no raw value maps to " << screen;
    return estimate;
}

} // namespace

sRawPoint RawOfScreenPoint(int x, int y, const cTouchScreen::sCalibration& c)
{
    sRawPoint raw;
    // Screen x from ABS_Y, y from ABS_X.
    raw.absY = RawOf(x, c.displayA.x, c.displayB.x, c.touchA.x, c.touchB.x);
    raw.absX = RawOf(y, c.displayA.y, c.displayB.y, c.touchA.y, c.touchB.y);
    return raw;
}

cTouchFifo::cTouchFifo(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}

cTouchFifo::~cTouchFifo()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool cTouchFifo::Write(const std::vector<input_event>& events)
{
    const size_t bytes = events.size() * sizeof(input_event);
    return write(m_fd, events.data(), bytes) == static_cast<ssize_t>(bytes);
}

int cTouchFifo::Pending() const
{
    int pending = 0;
    return ioctl(m_fd, FIONREAD, &pending) == 0 ? pending : -1;
}

cTouchScript::cTouchScript(cManualClock& clock, cTouchFifo& fifo) : m_clock(clock)
{
    m_clock.SetReadingObserver([this, &fifo](int64_t now) {
        while (!m_packets.empty() && m_packets.front().first <= now) {
            fifo.Write(m_packets.front().second);
            m_packets.pop_front();
        }
    });
}

cTouchScript::~cTouchScript() { m_clock.SetReadingObserver(nullptr); }

void cTouchScript::At(int64_t microseconds, const std::vector<input_event>& packet)
{
    m_packets.emplace_back(microseconds, packet);
}
