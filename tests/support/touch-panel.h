// The touch panel for tests: the panel's FIFO written from the test (the
// packets of tools/touch-inject/touch-packets.h), and a script of packets
// that a manual clock writes when their time comes, for code that spins on
// the clock (the calibration procedure's waits).
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "modules/touchscreen.h"
#include "tools/touch-inject/touch-packets.h"
#include "utility/clock.h"

// The calibration file with the default calibration, and after the taps
// the tests give: target A at raw (ABS_Y, ABS_X) (450, 560), B at (3660, 3590),
// each some 10 px inside its target on the panel as built.
constexpr const char* kDefaultCalibrationFile =
    "Display A:32,447\nDisplay B:767,32\nTouchscreen A:407,523\nTouchscreen B:3720,3633\n";
constexpr const char* kTappedCalibrationFile =
    "Display A:32,447\nDisplay B:767,32\nTouchscreen A:450,560\nTouchscreen B:3660,3590\n";

// The calibration of kTappedCalibrationFile.
constexpr cTouchScreen::sCalibration kTappedCalibration = {{32, 447}, {767, 32}, {450, 560}, {3660, 3590}};

// The raw values a press must carry for the calibration (the default one
// unless given) to map it to the screen point.
struct sRawPoint {
    int absX = 0;
    int absY = 0;
};

// The check target touched as those taps touched A and B: at B's raw x
// and A's raw y, where kTappedCalibration puts the check target itself.
constexpr sRawPoint kTappedCheck = {560, 3660};
sRawPoint RawOfScreenPoint(int x, int y,
                           const cTouchScreen::sCalibration& calibration = cTouchScreen::kDefaultCalibration);

class cTouchFifo {
public:
    // Opens the FIFO for reading and writing, so that it opens at once.
    explicit cTouchFifo(const std::string& path);
    ~cTouchFifo();
    cTouchFifo(const cTouchFifo&) = delete;
    cTouchFifo& operator=(const cTouchFifo&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The events in one write.
    bool Write(const std::vector<input_event>& events);
    // Bytes written and not read yet.
    int Pending() const;

private:
    int m_fd = -1;
};

class cTouchScript {
public:
    // Each reading of the clock first writes the packets whose time
    // (microseconds of the clock) has come.
    cTouchScript(cManualClock& clock, cTouchFifo& fifo);
    ~cTouchScript();
    cTouchScript(const cTouchScript&) = delete;
    cTouchScript& operator=(const cTouchScript&) = delete;

    // Packets in order of their times.
    void At(int64_t microseconds, const std::vector<input_event>& packet);

private:
    cManualClock& m_clock;
    std::deque<std::pair<int64_t, std::vector<input_event>>> m_packets;
};
