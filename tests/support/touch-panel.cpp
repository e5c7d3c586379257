#include "support/touch-panel.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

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
