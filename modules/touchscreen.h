// The touch-panel driver: reads the panel's Linux input events, turns them
// into single press and release notices with a 25 ms debounce and an
// optional 0.5 s press lockout, maps a press to screen pixels with the
// two-point calibration kept in .touchrc on the card, and runs the
// calibration procedure: two targets, then a third that checks the result.
//
// The device is the first of kTouchDevices (hosted-board/board-facts.h)
// that opens, read without blocking; on a PC the sandbox makes a FIFO there
// that tools/touch-inject feeds. The calibration screen is drawn by a
// higher layer (screens/touch-calibration.h), handed in at construction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

// What the calibration procedure shows; one object lives for one procedure.
class cTouchCalibrationView {
public:
    virtual ~cTouchCalibrationView() = default;
    // Background, title, target A and the empty status line, on the display.
    virtual void ShowTargetA() = 0;
    // The status line's text, drawn into the back buffer.
    virtual void ShowStatus(const char* text) = 0;
    // Target A cleared, target B drawn, on the display.
    virtual void ShowTargetB() = 0;
    // Target B cleared, the check target drawn, on the display.
    virtual void ShowCheckTarget() = 0;
    // The background over the whole screen, on the display.
    virtual void Close() = 0;
};

class cTouchScreen {
public:
    struct sPoint {
        int x = 0;
        int y = 0;
    };
    // Display points A and B in pixels and the panel's raw values there
    // (x from the panel's ABS_Y axis, y from its ABS_X axis).
    struct sCalibration {
        sPoint displayA;
        sPoint displayB;
        sPoint touchA;
        sPoint touchB;
    };
    using tViewMaker = std::function<std::unique_ptr<cTouchCalibrationView>()>;

    // The display points the calibration procedure uses, and the defaults.
    static constexpr sCalibration kDefaultCalibration = {{32, 447}, {767, 32}, {407, 523}, {3720, 3633}};
    // Where the check target stands: the corner neither A nor B takes (the
    // title holds the fourth). Its x is B's and its y A's, so the check
    // sees the new mapping at B's x and at A's y: a bias of both touches,
    // and touches drawn in towards each other, are both seen there.
    static constexpr sPoint kCheckPoint = {767, 447};
    // How far on each axis, in pixels, a touch on target A or B may map
    // from its target by the default calibration (the panel as built): a
    // touch anywhere on a drawn 64 px target of a panel that drifted up to
    // 8 px, or near the targets' centres of one that drifted up to 40 px.
    static constexpr int kTargetTolerance = 40;
    // How far on each axis the new mapping may put the check touch from the
    // check target: less than half the pitch of the finest grid a finger
    // must hit (the brightness slider's levels and the linearization
    // points, 7 % of the screen's height apart: 33.6 px; a list's rows are
    // 43.2 px apart). Two touches cannot tell a panel that drifted from
    // touches that missed their targets by as much; the third touch can.
    static constexpr int kCheckTolerance = 16;

    // Opens the device (or reports "no touchscreen found..." and works on
    // without one), installs the defaults, flushes and loads the
    // calibration, which may run the calibration procedure. Without a view
    // maker the procedure draws nothing.
    explicit cTouchScreen(tViewMaker makeView = nullptr);
    ~cTouchScreen();
    cTouchScreen(const cTouchScreen&) = delete;
    cTouchScreen& operator=(const cTouchScreen&) = delete;

    // Reads the waiting events up to the end of a packet; true when a press
    // or a release is pending afterwards.
    bool Read();
    // True once for a pending press (then cleared); the same for a release.
    bool TakePress();
    bool TakeRelease();
    // The last accepted press in screen pixels; a release has the point of
    // its press. Single precision, truncated toward zero; nothing clamps.
    sPoint GetPoint() const;
    // Presses are ignored for 0.5 s (the window restarts at each Flush) and
    // the next release is not reported; an accepted press or a release ends it.
    static void StartPressLockout();
    // A tap that does not come through the panel (the remote view's feed, a
    // host's TOUCH) meets the same lockout: its press is taken at once and
    // ends the lockout, as a press the panel takes does; its release is
    // dropped when the press armed the lockout again, and ends it, as the
    // panel's release does. TakeRemoteRelease: true when the release is
    // given.
    static void TakeRemotePress();
    static bool TakeRemoteRelease();
    // Tests: called whenever the press lockout is armed (an empty function
    // removes it).
    static void SetLockoutObserver(std::function<void()> observer);
    // Drains the device (whole events, for at most 40 ms), forgets both
    // pending notices and restarts the press and lockout timers. A lift it
    // drains is kept as a release packet read is (below): no press is left
    // without its release.
    void Flush();
    // The calibration procedure: a press on targets A and B, then on the
    // check target, each waited for up to 10 s on the monotonic clock,
    // presses in a wait's first second dropped. True when the new
    // calibration was taken; it is then saved (a failed save is reported
    // and the new calibration stays in use). Refused (false, the
    // calibration in use stays, unsaved, and CalibrationFault says why): a
    // target not touched within its wait; A and B not apart on both axes,
    // or either mapped by the defaults more than kTargetTolerance from its
    // target on an axis (the check target is then not shown); the check
    // touch mapped by the new calibration more than kCheckTolerance from
    // the check target on an axis. The calibration in use plays no part:
    // right touches mend a wrong one, and calibrations taken one after
    // another cannot walk away from the panel.
    bool Calibrate();
    // Why the last calibration was refused: "touch calibration failed: ...";
    // empty after one that was taken.
    const char* CalibrationFault() const;
    // The default calibration with its scales.
    void SetDefaults();
    // Scales from the calibration points; 1 for an axis whose touch values
    // are equal, and then false.
    bool ComputeScales();
    // Writes the calibration under the lock file; when the file cannot be
    // written, the defaults are installed instead. True.
    bool SaveCalibration();
    // A lock file left behind, or no file: defaults, written. Else the
    // file's lines (a line that does not read keeps its values); display
    // points other than the procedure's run Calibrate. True.
    bool LoadCalibration();
    cLog& GetLog() { return m_log; }

private:
    enum class eFault { None, TargetA, TargetB, CheckTarget, NotApart, FarFromTargets, CheckMissed };

    // A release packet: the press pending forgotten, the release pending
    // unless the lockout is armed, the lockout ended, the press timer
    // restarted.
    void TakeLift();
    // The fault of a calibration whose two touches were taken.
    eFault Judge(const sCalibration& candidate) const;
    // The fault of a calibration whose check touch (raw) was taken.
    eFault JudgeCheck(const sCalibration& candidate, const sPoint& check) const;
    // The procedure starts or ends: on a PC the pace tells it.
    void SetCalibrating(bool calibrating);
    // Locks, writes and unlocks; false when the file could not be written.
    bool StoreCalibration();
    // Waits for a press on a target; false after 10 s without one.
    bool WaitForTarget(bool dropReleases, sPoint& raw);
    // On a PC, tells the panel's writers how far the driver has read and
    // when it takes the next press (hosted-board/touch-pace.h).
    void PublishPace();

    cLog m_log;
    cError m_error;
    int m_device = -1;
    const char* m_devicePath = "";
    uint64_t m_packetsRead = 0;
    cTimer m_pressTimer;
    bool m_pressPending = false;
    bool m_releasePending = false;
    bool m_skipNextReport = false;
    // ABS_Y and ABS_X of the last accepted press.
    sPoint m_rawPress;
    sCalibration m_calibration = kDefaultCalibration;
    float m_xScale = 1.0f;
    float m_yScale = 1.0f;
    tViewMaker m_makeView;
    eFault m_fault = eFault::None;
    // The calibration procedure runs: the panel's writers are told (on a PC).
    bool m_calibrating = false;
};
