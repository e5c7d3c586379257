#include "modules/touchscreen.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "hosted-board/touch-panel.h"
#include "utility/clock.h"
#include "utility/whole-file.h"

namespace {

constexpr const char* kSource = "touchscrn.cpp";

constexpr int kRawMask = 0x7fff;
// A press needs more than this since the press timer's start.
constexpr uint32_t kDebounceMicroseconds = 24999;
// Presses within this of the lockout's start are ignored.
constexpr uint32_t kLockoutMicroseconds = 499999;
// Flush drains for at most this long.
constexpr uint32_t kFlushMicroseconds = 39999;

// The calibration procedure's waits.
constexpr int64_t kTargetWaitSeconds = 10;
constexpr int64_t kIgnoredSeconds = 1;

// The file's four lines, in order, as written and as read.
constexpr const char* kLineFormats[] = {"Display A:%d,%d", "Display B:%d,%d", "Touchscreen A:%d,%d",
                                        "Touchscreen B:%d,%d"};

// Shared by every instance: the last raw coordinates read, and the lockout.
int g_lastRawX = 0;
int g_lastRawY = 0;
bool g_lockoutArmed = false;
cTimer g_lockoutTimer;
// The timers or the packets read changed since the pace was last published.
bool g_paceChanged = true;

std::function<void()>& LockoutObserver()
{
    static std::function<void()> observer;
    return observer;
}

enum class ePacket { None, Press, Release };

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

int ClampToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Truncation toward zero, saturated outside the int range.
int TruncateToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// d + truncate((raw - t) * scale + 0.5), in single precision.
int MapAxis(int raw, int touch, int display, float scale)
{
    const float offset = static_cast<float>(static_cast<int64_t>(raw) - touch) * scale + 0.5f;
    return ClampToInt(static_cast<int64_t>(display) + TruncateToInt(offset));
}

// (d2 - d1) / (t2 - t1) in single precision; 1 and false for t2 equal to t1.
bool AxisScale(int d1, int d2, int t1, int t2, float& scale)
{
    if (t2 == t1) {
        scale = 1.0f;
        return false;
    }
    scale = static_cast<float>(static_cast<int64_t>(d2) - d1) / static_cast<float>(static_cast<int64_t>(t2) - t1);
    return true;
}

void EndLockout()
{
    if (g_lockoutArmed)
        g_paceChanged = true;
    g_lockoutArmed = false;
}

bool SamePoint(const cTouchScreen::sPoint& a, const cTouchScreen::sPoint& b) { return a.x == b.x && a.y == b.y; }

// A raw press in screen pixels by a calibration and its scales.
cTouchScreen::sPoint MapPoint(const cTouchScreen::sCalibration& c, float xScale, float yScale,
                              const cTouchScreen::sPoint& raw)
{
    return {MapAxis(raw.x, c.touchA.x, c.displayA.x, xScale), MapAxis(raw.y, c.touchA.y, c.displayA.y, yScale)};
}

// Within the tolerance of the target on both axes.
bool NearTarget(const cTouchScreen::sPoint& point, const cTouchScreen::sPoint& target, int tolerance)
{
    const auto near = [tolerance](int a, int b) { return std::llabs(static_cast<long long>(a) - b) <= tolerance; };
    return near(point.x, target.x) && near(point.y, target.y);
}

// The scales of a calibration; false when its touches are not apart on an
// axis (that scale is then 1).
bool ScalesOf(const cTouchScreen::sCalibration& c, float& xScale, float& yScale)
{
    const bool x = AxisScale(c.displayA.x, c.displayB.x, c.touchA.x, c.touchB.x, xScale);
    const bool y = AxisScale(c.displayA.y, c.displayB.y, c.touchA.y, c.touchB.y, yScale);
    return x && y;
}

// Why a calibration was refused, by the driver's fault (its order).
constexpr const char* kCalibrationFaults[] = {
    "",
    "touch calibration failed: target A was not touched",
    "touch calibration failed: target B was not touched",
    "touch calibration failed: the check target was not touched",
    "touch calibration failed: the two touches were not apart",
    "touch calibration failed: the touches were far from the targets",
    "touch calibration failed: the check touch missed its target",
};

} // namespace

cTouchScreen::cTouchScreen(tViewMaker makeView) : m_makeView(std::move(makeView))
{
    m_log.SetSource(kSource);
    m_log.SetOutput(LOG_STDERR, kDiagnosticLogFile);
    m_error.SetSource(kSource);
    for (const char* device : kTouchDevices) {
        m_device = OpenTouchPanel(device);
        m_devicePath = device;
        if (m_device >= 0)
            break;
    }
    if (m_device < 1)
        KTR_DIAG(stderr, 0, "no touchscreen found...");
    else
        WatchForInput(m_device);
    SetDefaults();
    m_pressPending = false;
    m_releasePending = false;
    g_lockoutArmed = false;
    m_skipNextReport = false;
    m_rawPress = {};
    Flush();
    LoadCalibration();
    // A file left by an earlier run is replaced before the first pass.
    PublishPace();
}

cTouchScreen::~cTouchScreen()
{
    if (m_device > 0) {
        StopWatching(m_device);
        close(m_device);
    }
}

bool cTouchScreen::Read()
{
    if (m_device < 1)
        return m_pressPending || m_releasePending;

    // The last marking event of the read decides.
    ePacket packet = ePacket::None;
    input_event event {};
    bool packetEnded = false;
    // A short read (nothing, or part of an event) ends the read.
    while (!packetEnded && ReadInput(m_device, &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
        switch (event.type) {
        case EV_KEY:
            if (event.code == BTN_TOUCH)
                packet = ePacket::Press;
            else
                KTR_DIAG(stderr, 0, "code:%d KEY:%ld\n", event.code, static_cast<long>(event.value));
            break;
        case EV_ABS:
            if (event.code == ABS_X) {
                g_lastRawX = event.value & kRawMask;
            } else if (event.code == ABS_Y) {
                g_lastRawY = event.value & kRawMask;
            } else if (event.code == ABS_PRESSURE) {
                if (event.value == 0) {
                    packet = ePacket::Release;
                    m_skipNextReport = true;
                }
            } else {
                KTR_DIAG(stderr, 0, "unknown code:%d", event.code);
            }
            break;
        case EV_SYN:
            if (event.code == SYN_REPORT) {
                ++m_packetsRead;
                g_paceChanged = true;
                if (m_skipNextReport) {
                    m_skipNextReport = false;
                } else {
                    packet = ePacket::Press;
                    packetEnded = true;
                }
            } else if (event.code == SYN_DROPPED) {
                m_skipNextReport = true;
                packetEnded = true;
            }
            break;
        default:
            KTR_DIAG(stderr, 0, "unknown type:%d", event.type);
            break;
        }
    }

    if (packet == ePacket::Press) {
        if (m_pressTimer.ElapsedMicroseconds() > kDebounceMicroseconds) {
            if (g_lockoutArmed && g_lockoutTimer.ElapsedMicroseconds() <= kLockoutMicroseconds) {
                m_pressPending = false;
            } else {
                g_lockoutArmed = false;
                m_pressPending = true;
                m_rawPress = {g_lastRawY, g_lastRawX};
            }
        }
        if (m_pressPending)
            m_pressTimer.Start();
    } else if (packet == ePacket::Release) {
        TakeLift();
    }
    const bool pending = m_pressPending || m_releasePending;
    // The caller reads until nothing is pending: what was read is handled.
    if (!pending)
        PublishPace();
    return pending;
}

void cTouchScreen::PublishPace()
{
    if (!g_paceChanged || m_device < 1)
        return;
    g_paceChanged = false;
    // The time of day is read before the monotonic clock: the time given
    // is never earlier than the driver's own reckoning.
    int64_t wait = static_cast<int64_t>(kDebounceMicroseconds) + 1 - m_pressTimer.ElapsedMicroseconds();
    if (g_lockoutArmed)
        wait = std::max(wait, static_cast<int64_t>(kLockoutMicroseconds) + 1 - g_lockoutTimer.ElapsedMicroseconds());
    PublishTouchPace(m_devicePath, {m_packetsRead, Clock::MonotonicMicroseconds() + std::max<int64_t>(wait, 0),
                                    g_lockoutArmed, m_calibrating});
}

void cTouchScreen::TakeLift()
{
    m_pressPending = false;
    if (!g_lockoutArmed)
        m_releasePending = true;
    EndLockout();
    m_pressTimer.Start();
}

bool cTouchScreen::TakePress()
{
    const bool pending = m_pressPending;
    m_pressPending = false;
    return pending;
}

bool cTouchScreen::TakeRelease()
{
    const bool pending = m_releasePending;
    m_releasePending = false;
    return pending;
}

cTouchScreen::sPoint cTouchScreen::GetPoint() const { return MapPoint(m_calibration, m_xScale, m_yScale, m_rawPress); }

void cTouchScreen::StartPressLockout()
{
    g_lockoutArmed = true;
    g_lockoutTimer.Start();
    g_paceChanged = true;
    if (LockoutObserver())
        LockoutObserver()();
}

void cTouchScreen::TakeRemotePress() { EndLockout(); }

bool cTouchScreen::TakeRemoteRelease()
{
    const bool given = !g_lockoutArmed;
    EndLockout();
    return given;
}

void cTouchScreen::SetLockoutObserver(std::function<void()> observer) { LockoutObserver() = std::move(observer); }

void cTouchScreen::Flush()
{
    // A lift among what is drained is no stale input but the end of the
    // press just taken: it is kept, or the press's button would stay held
    // (its one-press lock set) and the next tap be spent releasing it.
    bool lifted = false;
    if (m_device > 0) {
        cTimer timer;
        // Whole events, so that the stream never stops inside one.
        input_event event {};
        while (read(m_device, &event, sizeof event) > 0 && timer.ElapsedMicroseconds() <= kFlushMicroseconds) {
            if (event.type == EV_ABS && event.code == ABS_PRESSURE && event.value == 0) {
                lifted = true;
                m_skipNextReport = true;
            } else if (event.type == EV_SYN && event.code == SYN_REPORT) {
                m_skipNextReport = false;
            }
        }
    }
    m_pressPending = false;
    m_releasePending = false;
    if (lifted)
        TakeLift();
    m_pressTimer.Start();
    g_lockoutTimer.Start();
    g_paceChanged = true;
}

bool cTouchScreen::Calibrate()
{
    // The procedure's display points; the touch points are the user's.
    sCalibration candidate = kDefaultCalibration;
    SetCalibrating(true);
    std::unique_ptr<cTouchCalibrationView> view = m_makeView ? m_makeView() : nullptr;
    if (view)
        view->ShowTargetA();

    m_fault = eFault::None;
    char text[96];
    const sCalibration& c = candidate;
    if (!WaitForTarget(false, candidate.touchA)) {
        // Nothing to wait for on B: the calibration cannot complete.
        m_fault = eFault::TargetA;
    } else {
        KTR_DIAG(stderr, 0, "tAx:%d tAy:%d dAx:%d dAy:%d ", c.touchA.x, c.touchA.y, c.displayA.x, c.displayA.y);
        snprintf(text, sizeof text, "tAx:%d tAy:%d dAx:%d dAy:%d ", c.touchA.x, c.touchA.y, c.displayA.x,
                 c.displayA.y);
        if (view)
            view->ShowStatus(text);
        KTR_DIAG(stderr, 0, "%s\n", text);
        Read();
        Flush();

        if (view)
            view->ShowTargetB();
        if (WaitForTarget(true, candidate.touchB)) {
            KTR_DIAG(stderr, 0, "tBx:%d tBy:%d dBx:%d dBy:%d ", c.touchB.x, c.touchB.y, c.displayB.x, c.displayB.y);
            snprintf(text, sizeof text, "tBx:%d tBy:%d dBx:%d dBy:%d\n", c.touchB.x, c.touchB.y, c.displayB.x,
                     c.displayB.y);
            KTR_DIAG(stderr, 0, "%s", text);
            m_fault = Judge(candidate);
        } else {
            m_fault = eFault::TargetB;
        }
    }
    // Two touches that are each near their targets still say nothing of
    // where the finger lands: the check target does.
    if (m_fault == eFault::None) {
        Read();
        Flush();
        if (view)
            view->ShowCheckTarget();
        sPoint check;
        if (WaitForTarget(true, check)) {
            KTR_DIAG(stderr, 0, "tCx:%d tCy:%d dCx:%d dCy:%d\n", check.x, check.y, kCheckPoint.x, kCheckPoint.y);
            m_fault = JudgeCheck(candidate, check);
        } else {
            m_fault = eFault::CheckTarget;
        }
    }
    if (view)
        view->Close();
    view.reset();
    SetCalibrating(false);
    if (m_fault != eFault::None) {
        KTR_DIAG(stderr, 0, "%s\n", CalibrationFault());
        return false;
    }

    m_calibration = candidate;
    ComputeScales();
    // A user's calibration survives a restart; a failed save keeps it in use.
    if (!StoreCalibration()) {
        KTR_DIAG(stderr, 0, "touch calibration not saved\n");
        m_error.SetCode(ERR_DEVICE_OPEN);
        m_error.SetMessage("touch calibration not saved");
        m_error.Push();
    }
    return true;
}

const char* cTouchScreen::CalibrationFault() const { return kCalibrationFaults[static_cast<int>(m_fault)]; }

// Judged against the panel as built, never against the calibration in use:
// a calibration in use that has gone wrong does not stop right touches.
cTouchScreen::eFault cTouchScreen::Judge(const sCalibration& candidate) const
{
    float xScale = 1.0f;
    float yScale = 1.0f;
    if (!ScalesOf(candidate, xScale, yScale))
        return eFault::NotApart;
    const sCalibration& factory = kDefaultCalibration;
    float factoryX = 1.0f;
    float factoryY = 1.0f;
    ScalesOf(factory, factoryX, factoryY);
    const auto onTarget = [&](const sPoint& raw, const sPoint& target) {
        return NearTarget(MapPoint(factory, factoryX, factoryY, raw), target, kTargetTolerance);
    };
    return onTarget(candidate.touchA, candidate.displayA) && onTarget(candidate.touchB, candidate.displayB)
               ? eFault::None
               : eFault::FarFromTargets;
}

// The new mapping where the finger touched the check target: a calibration
// taken puts the check within kCheckTolerance, whatever came before it.
cTouchScreen::eFault cTouchScreen::JudgeCheck(const sCalibration& candidate, const sPoint& check) const
{
    float xScale = 1.0f;
    float yScale = 1.0f;
    ScalesOf(candidate, xScale, yScale);
    return NearTarget(MapPoint(candidate, xScale, yScale, check), kCheckPoint, kCheckTolerance) ? eFault::None
                                                                                                : eFault::CheckMissed;
}

void cTouchScreen::SetCalibrating(bool calibrating)
{
    m_calibrating = calibrating;
    g_paceChanged = true;
    PublishPace();
}

bool cTouchScreen::WaitForTarget(bool dropReleases, sPoint& raw)
{
    const int64_t start = Clock::MonotonicMicroseconds();
    for (;;) {
        const int64_t seconds = (Clock::MonotonicMicroseconds() - start) / 1000000;
        if (seconds >= kTargetWaitSeconds)
            return false;
        Read();
        if (dropReleases)
            TakeRelease();
        if (TakePress() && seconds >= kIgnoredSeconds) {
            raw = m_rawPress;
            return true;
        }
    }
}

void cTouchScreen::SetDefaults()
{
    m_calibration = kDefaultCalibration;
    ComputeScales();
}

bool cTouchScreen::ComputeScales() { return ScalesOf(m_calibration, m_xScale, m_yScale); }

bool cTouchScreen::StoreCalibration()
{
    const std::string lock = BoardPath(kTouchCalibrationLock);
    const int lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
    if (lockFd >= 0)
        close(lockFd);

    const sCalibration& c = m_calibration;
    const sPoint* points[] = {&c.displayA, &c.displayB, &c.touchA, &c.touchB};
    std::string content;
    for (size_t i = 0; i < 4; ++i) {
        char line[64];
        snprintf(line, sizeof line, kLineFormats[i], points[i]->x, points[i]->y);
        content += line;
        content += '\n';
    }
    const bool written = ReplaceFile(BoardPath(kTouchCalibrationFile), content, 0644);

    unlink(lock.c_str());
    SyncFolder(FolderOf(lock));
    return written;
}

bool cTouchScreen::SaveCalibration()
{
    if (!StoreCalibration())
        SetDefaults();
    KTR_DIAG(stderr, 0, "xScale:%f yScale:%f ", static_cast<double>(m_xScale), static_cast<double>(m_yScale));
    return true;
}

bool cTouchScreen::LoadCalibration()
{
    const std::string lock = BoardPath(kTouchCalibrationLock);
    const std::string path = BoardPath(kTouchCalibrationFile);
    // A lock file left behind: a save was interrupted.
    if (Exists(lock)) {
        unlink(lock.c_str());
        SetDefaults();
        return SaveCalibration();
    }
    if (!Exists(path)) {
        SetDefaults();
        return SaveCalibration();
    }

    sCalibration& c = m_calibration;
    sPoint* points[] = {&c.displayA, &c.displayB, &c.touchA, &c.touchB};
    std::ifstream file(path);
    std::string line;
    for (size_t i = 0; i < 4 && std::getline(file, line); ++i)
        sscanf(line.c_str(), kLineFormats[i], &points[i]->x, &points[i]->y);

    // The file's calibration is the one in use, also while the procedure
    // judges a new one.
    ComputeScales();
    if (!SamePoint(c.displayA, kDefaultCalibration.displayA) || !SamePoint(c.displayB, kDefaultCalibration.displayB))
        Calibrate();
    return true;
}
