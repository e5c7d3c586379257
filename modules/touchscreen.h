// The touch-panel driver.
//
// Stand-in until the driver is built: it opens no device; tests queue panel
// input with Inject, which Read then takes like panel events.
#pragma once

#include <deque>

#include "utility/log.h"

class cTouchScreen {
public:
    struct sPoint {
        int x = 0;
        int y = 0;
    };

    cTouchScreen();
    ~cTouchScreen() = default;
    cTouchScreen(const cTouchScreen&) = delete;
    cTouchScreen& operator=(const cTouchScreen&) = delete;

    // Takes all pending panel input; true when it took any.
    bool Read();
    // True once for a pending press (then cleared); the same for a release.
    bool TakePress();
    bool TakeRelease();
    // The last pressed point in screen pixels.
    sPoint GetPoint() const { return m_point; }
    // Drains the device and forgets any pending press and release.
    void Flush();
    // The two-point touch calibration; false: no calibration taken.
    bool Calibrate();
    cLog& GetLog() { return m_log; }
    // Arms the press lockout (buttons with the touch-lockout flag, the
    // numeric keypad); the stand-in only records the call.
    static void StartPressLockout();

    // Stand-in: queues one panel event (a press at x, y or a release).
    void Inject(bool press, int x, int y);

private:
    struct sEvent {
        bool press;
        sPoint point;
    };
    std::deque<sEvent> m_input;
    bool m_pressPending = false;
    bool m_releasePending = false;
    sPoint m_point;
    cLog m_log;
};
