// A test clock for a module that leaves a write unanswered: it stands still
// while the answers the module does give are on their way (they come in
// their own time), and once the write that gets none has gone out it moves
// at each reading, so that the write's time-out passes at once.
#pragma once

#include <cstdint>
#include <functional>

#include "utility/clock.h"

class cSilenceClock {
public:
    // frames: the frames the instrument has written so far; answered: how
    // many of the writes from now on the module still answers.
    cSilenceClock(std::function<unsigned long()> frames, unsigned long answered);
    cSilenceClock(const cSilenceClock&) = delete;
    cSilenceClock& operator=(const cSilenceClock&) = delete;

private:
    static constexpr int64_t kStep = 50000;  // microseconds a reading
    cManualClock m_clock;
};
