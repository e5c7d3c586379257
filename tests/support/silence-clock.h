// A test clock for a module that leaves a write unanswered: it stands still
// while the answers the module does give are on their way (they come in
// their own time), and while the frame that gets none is the last one out
// it moves at each reading, so that that frame's time-out passes at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "utility/clock.h"

class cPSensor;

class cSilenceClock {
public:
    // frames: the frames the instrument has written so far; answered: how
    // many of the writes from now on the module still answers (none after).
    cSilenceClock(std::function<unsigned long()> frames, unsigned long answered);
    // unanswered: whether the frame last written gets no answer.
    explicit cSilenceClock(std::function<bool()> unanswered);
    cSilenceClock(const cSilenceClock&) = delete;
    cSilenceClock& operator=(const cSilenceClock&) = delete;

private:
    static constexpr int64_t kStep = 50000;  // microseconds a reading
    cManualClock m_clock;
};

// Which frames a module leaves unanswered, by the frame the sensor's
// protocol wrote last: every set (its queries it answers), or the sets of
// one command ("SC", "CAL_SPAN", "SAVE").
std::function<bool()> SetsGoUnanswered(cPSensor& sensor);
std::function<bool()> CommandGoesUnanswered(cPSensor& sensor, const std::string& command);
