#include "support/silence-clock.h"

#include <utility>

cSilenceClock::cSilenceClock(std::function<unsigned long()> frames, unsigned long answered)
    : m_clock(Clock::Now().seconds, 0)
{
    const unsigned long silent = frames() + answered;
    m_clock.SetReadingObserver([this, silent, frames = std::move(frames)](int64_t) {
        if (frames() > silent)
            m_clock.SetAutoStep(kStep);
    });
}
