// The touch commands on the instrument's bus with the panel's FIFO in the
// sandbox: CMD_TOUCHCAL runs the calibration (presses scripted on the clock
// seam) and the main loop maps the next press with its result; CMD_KLOCK
// flushes the panel when it unlocks; CMD_LOG reaches the driver's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "command/command.h"
#include "hosted-board/board-facts.h"
#include "managers/instmgr.h"
#include "modules/touchscreen.h"
#include "support/instmgr-loop.h"
#include "support/touch-panel.h"
#include "utility/error.h"

using namespace TouchPackets;

namespace {

constexpr int64_t kCommandSecond = 1000000;

class TouchCommands : public InstMgrLoop {
protected:
    void SetUp() override
    {
        InstMgrLoop::SetUp();
        m_fifo = std::make_unique<cTouchFifo>(m_sandbox.Path("/dev/input/event0"));
        ASSERT_TRUE(m_fifo->IsOpen());
    }

    void TearDown() override
    {
        InstMgrLoop::TearDown();
        m_fifo.reset();
    }

    static cResponse Run(int id, const std::string& param = "")
    {
        cMessage message;
        message.SetParam(param);
        return *cCommand::Instance()->Execute(id, message);
    }

    std::string CalibrationFile() const { return cSandbox::ReadFile(m_sandbox.Path(kTouchCalibrationFile)); }

    std::unique_ptr<cTouchFifo> m_fifo;
};

// A tap: the press of raw (ABS_Y, ABS_X) at a second count, its release a
// tenth of a second later.
struct sTap {
    double second;
    int absY, absX;
};

struct sCalibrationCase {
    const char* name;
    std::vector<sTap> taps;
    bool ok;
    int absY, absX;  // a press after the calibration
    const char* point;
    bool saved;
    const char* fault;  // the error recorded; nullptr: none
};

void PrintTo(const sCalibrationCase& c, std::ostream* out) { *out << c.name; }

class TouchCalibrationCommand : public TouchCommands, public ::testing::WithParamInterface<sCalibrationCase> {
};

} // namespace

TEST_P(TouchCalibrationCommand, AnswersTheResultAndTheLoopMapsWithIt)
{
    const sCalibrationCase& c = GetParam();
    cResponse reply;
    {
        cTouchScript script(*m_clock, *m_fifo);
        const sTimeOfDay now = m_clock->Peek();
        const int64_t start = static_cast<int64_t>(now.seconds) * kCommandSecond + now.microseconds;
        for (const sTap& tap : c.taps) {
            const int64_t at = start + static_cast<int64_t>(tap.second * kCommandSecond);
            script.At(at, Press(tap.absX, tap.absY));
            script.At(at + kCommandSecond / 10, Release());
        }
        // The driver is built by the command, with the default calibration.
        cError::ClearAll();
        m_clock->SetAutoStep(1000);
        reply = Run(CMD_TOUCHCAL);
        m_clock->SetAutoStep(0);
    }
    EXPECT_EQ(reply.IsOk(), c.ok);
    EXPECT_EQ(reply.GetDCode(), 1);
    EXPECT_EQ(CalibrationFile(),
              c.saved ? kTappedCalibrationFile : kDefaultCalibrationFile);
    // A local request: the failure and its reason in the reply and in the
    // error lists.
    EXPECT_EQ(reply.GetText(), c.fault ? c.fault : "");
    EXPECT_EQ(cError::Count(), c.fault ? 1 : 0);
    if (c.fault) {
        EXPECT_EQ(cError::PeekMessage(), c.fault);
    }

    m_onPass = [this, &c](int pass) {
        if (pass == 30)
            m_fifo->Write(Press(c.absX, c.absY));
        if (pass == 40)
            m_fifo->Write(Release());
    };
    EXPECT_FALSE(RunPasses(50));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{std::string("Down ") + c.point, std::string("Up ") + c.point}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchCalibrationCommand,
    ::testing::Values(
        sCalibrationCase{"Calibrated", {{1.5, 450, 560}, {3.0, 3660, 3590}, {4.5, 3660, 560}}, true, 1000, 1000,
                         "158,388", true, nullptr},
        sCalibrationCase{"PressesInTheFirstSecondDropped",
                         {{0.5, 100, 100}, {1.5, 450, 560}, {2.0, 200, 200}, {3.0, 3660, 3590}, {3.5, 200, 200},
                          {4.5, 3660, 560}},
                         true,
                         1000,
                         1000,
                         "158,388",
                         true,
                         nullptr},
        // Refused: the default calibration stays in use, nothing is saved.
        sCalibrationCase{"EqualTouchX", {{1.5, 100, 200}, {3.0, 100, 900}}, false, 150, 300, "-24,477", false,
                         "touch calibration failed: the two touches were not apart"},
        sCalibrationCase{"FarFromTheTargets", {{1.5, 2000, 2000}, {3.0, 2200, 1800}}, false, 2000, 2000, "385,251",
                         false, "touch calibration failed: the touches were far from the targets"},
        sCalibrationCase{"CheckMissed", {{1.5, 450, 560}, {3.0, 3660, 3590}, {4.5, 3660, 900}}, false, 2000, 2000,
                         "385,251", false, "touch calibration failed: the check touch missed its target"},
        sCalibrationCase{"Untouched", {}, false, 2000, 2000, "385,251", false,
                         "touch calibration failed: target A was not touched"}),
    [](const ::testing::TestParamInfo<sCalibrationCase>& info) { return std::string(info.param.name); });

// A host's TOUCHCAL answered by two presses at one point: the calibration
// in use stays, the host's error query says that the touch calibration
// failed (not that calibration functions are disabled), and taps on three
// menu cells land on them.
TEST_F(TouchCommands, AHostsFailedCalibrationSaysSoAndTapsStillLand)
{
    const sRawPoint point = RawOfScreenPoint(400, 240);
    const int cells[][2] = {{705, 115}, {705, 210}, {560, 440}};
    std::unique_ptr<cTouchScript> script;
    std::string replies;
    tEntries expected;
    for (const auto& cell : cells)
        for (const char* edge : {"Down ", "Up "})
            expected.push_back(edge + std::to_string(cell[0]) + "," + std::to_string(cell[1]));
    m_onPass = [&](int pass) {
        cRemotePort& host = m_remotePorts[REMOTE_ETHERNET];
        if (pass == 5) {
            script = std::make_unique<cTouchScript>(*m_clock, *m_fifo);
            const sTimeOfDay now = m_clock->Peek();
            const int64_t start = static_cast<int64_t>(now.seconds) * kCommandSecond + now.microseconds;
            for (const int64_t at : {start + 3 * kCommandSecond / 2, start + 3 * kCommandSecond}) {
                script->At(at, Press(point.absX, point.absY));
                script->At(at + kCommandSecond / 10, Release());
            }
            // The procedure spins on the clock: it moves on at every reading.
            m_clock->SetAutoStep(1000);
            host.Send("TOUCHCAL\r\n");
        }
        if (pass == 6) {
            m_clock->SetAutoStep(0);
            script.reset();
            host.Send("ERRORNO?\r\n");
        }
        if (pass == 10)
            replies = host.TakeWritten();
        for (int i = 0; i < 3; ++i) {
            const sRawPoint raw = RawOfScreenPoint(cells[i][0], cells[i][1]);
            if (pass == 100 + 100 * i)
                m_fifo->Write(Press(raw.absX, raw.absY));
            if (pass == 150 + 100 * i)
                m_fifo->Write(Release());
        }
    };
    EXPECT_FALSE(RunPasses(400));
    EXPECT_EQ(replies, " TOUCH CALIBRATION FAILED: THE TWO TOUCHES WERE NOT APART\r\n");
    tEntries touches = Calls("cScreenMgr::OnTouch");
    // The release of the procedure's last press, should the clock have
    // reached it, comes first.
    if (!touches.empty() && touches.front() == "Up 400,240")
        touches.erase(touches.begin());
    EXPECT_EQ(touches, expected);
    EXPECT_EQ(CalibrationFile(), kDefaultCalibrationFile);
}

// A touch calibration whose touches lie each near its target but towards
// each other (it would stretch the screen), the check target touched on its
// middle, is refused by a host's TOUCHCAL and from the screen (the
// question's OK), and says why: the check touch missed; the calibration in
// use stays and a finger on five menu cells lands on them.
TEST_F(TouchCommands, ACalibrationThatWouldStretchTheScreenIsRefusedByHostAndByScreen)
{
    const sRawPoint nearA = RawOfScreenPoint(70, 409);
    const sRawPoint nearB = RawOfScreenPoint(729, 70);
    const sRawPoint check = RawOfScreenPoint(cTouchScreen::kCheckPoint.x, cTouchScreen::kCheckPoint.y);
    const int cells[][2] = {{706, 115}, {706, 360}, {600, 237}, {600, 360}, {600, 115}};
    constexpr const char* kFault = "touch calibration failed: the check touch missed its target";
    std::unique_ptr<cTouchScript> script;
    std::string replies;
    tEntries expected;
    for (const auto& cell : cells)
        for (const char* edge : {"Down ", "Up "})
            expected.push_back(edge + std::to_string(cell[0]) + "," + std::to_string(cell[1]));
    // The procedure spins on the clock: it moves on at every reading.
    const auto touchesAtTheTargets = [&] {
        script = std::make_unique<cTouchScript>(*m_clock, *m_fifo);
        const sTimeOfDay now = m_clock->Peek();
        const int64_t start = static_cast<int64_t>(now.seconds) * kCommandSecond + now.microseconds;
        script->At(start + 3 * kCommandSecond / 2, Press(nearA.absX, nearA.absY));
        script->At(start + 16 * kCommandSecond / 10, Release());
        script->At(start + 3 * kCommandSecond, Press(nearB.absX, nearB.absY));
        script->At(start + 31 * kCommandSecond / 10, Release());
        script->At(start + 45 * kCommandSecond / 10, Press(check.absX, check.absY));
        script->At(start + 46 * kCommandSecond / 10, Release());
        m_clock->SetAutoStep(1000);
    };
    const auto touchesDone = [&] {
        m_clock->SetAutoStep(0);
        script.reset();
    };
    bool screenRefused = true;
    m_onPass = [&](int pass) {
        cRemotePort& host = m_remotePorts[REMOTE_ETHERNET];
        if (pass == 5) {
            touchesAtTheTargets();
            host.Send("TOUCHCAL\r\n");
        }
        if (pass == 6) {
            touchesDone();
            host.Send("ERRORNO?\r\n");
        }
        if (pass == 10)
            replies = host.TakeWritten();
        if (pass == 20) {
            EXPECT_TRUE(Run(CMD_APP_TOUCHCAL).IsOk());
            touchesAtTheTargets();
            const cResponse answer = Run(CMD_APP_TOUCHCAL_OK);
            touchesDone();
            screenRefused = cError::Count() == 1 && cError::PeekMessage() == kFault;
            // The prompt offers it again; the user leaves.
            Run(CMD_APP_TOUCHCAL_CANCEL);
        }
        for (int i = 0; i < 5; ++i) {
            const sRawPoint raw = RawOfScreenPoint(cells[i][0], cells[i][1]);
            if (pass == 100 + 100 * i)
                m_fifo->Write(Press(raw.absX, raw.absY));
            if (pass == 150 + 100 * i)
                m_fifo->Write(Release());
        }
    };
    EXPECT_FALSE(RunPasses(600));
    EXPECT_EQ(replies, " TOUCH CALIBRATION FAILED: THE CHECK TOUCH MISSED ITS TARGET\r\n");
    EXPECT_TRUE(screenRefused);
    tEntries touches = Calls("cScreenMgr::OnTouch");
    // The release of a procedure's last press, should the clock have
    // reached it, comes first.
    touches.erase(std::remove(touches.begin(), touches.end(), "Up 767,447"), touches.end());
    EXPECT_EQ(touches, expected);
    EXPECT_EQ(CalibrationFile(), kDefaultCalibrationFile);
}

namespace {

// Where the touches of one calibration land, in pixels from targets A
// (32, 447) and B (767, 32) on the panel as built, and whether the
// calibration is taken.
struct sTouchedTargets {
    int ax, ay, bx, by;
    bool taken;
};
// Both targets moved by (x, y); both moved towards the centre of the
// screen by x and y (the screen scaled about its centre), negative out.
sTouchedTargets Shifted(int x, int y, bool taken) { return {x, y, x, y, taken}; }
sTouchedTargets Scaled(int x, int y, bool taken) { return {x, -y, -x, y, taken}; }

// The calibration file of touches at screen points of the panel as built.
std::string CalibrationFileOf(int ax, int ay, int bx, int by)
{
    const sRawPoint a = RawOfScreenPoint(ax, ay);
    const sRawPoint b = RawOfScreenPoint(bx, by);
    return "Display A:32,447\nDisplay B:767,32\nTouchscreen A:" + std::to_string(a.absY) + "," +
           std::to_string(a.absX) + "\nTouchscreen B:" + std::to_string(b.absY) + "," + std::to_string(b.absX) +
           "\n";
}

// The middles of the menu's 2 x 3 cells, each 106 x 122 px.
constexpr int kFingerCells[][2] = {{600, 115}, {706, 115}, {600, 237}, {706, 237}, {600, 360}, {706, 360}};
constexpr int kHalfCellWidth = 53;
constexpr int kHalfCellHeight = 61;

} // namespace

// Calibrations shifted, and scaled about the screen's centre, on one axis
// and on both by 10 to 150 px, alone and in chains that walk further each
// time, the check target touched on its middle, by a host's TOUCHCAL and by
// the panel's own question: only those whose check touch lands within
// 16 px are taken, none that would move a point of the screen by half a
// menu cell, and after each case a finger on every menu cell lands on it.
// Right touches are taken, also over a calibration in use that is off;
// touches on the drawn targets that the check shows off are refused.
TEST_F(TouchCommands, NoCalibrationTakenMovesAFingerOffItsMenuCell)
{
    const std::string factory = kDefaultCalibrationFile;
    // The calibration an earlier judge took: x squeezed by 80 px a side.
    const std::string off = CalibrationFileOf(112, 447, 687, 32);
    const struct {
        const char* name;
        const std::string& inUse;
        std::vector<sTouchedTargets> chain;
    } cases[] = {
        {"right touches", factory, {Shifted(0, 0, true)}},
        {"touches near the targets' middles", factory, {Scaled(12, 12, true), Scaled(-10, -12, true), Shifted(-12, 8, true)}},
        {"touches on the drawn targets", factory, {Scaled(25, 20, false), Scaled(-25, -20, false), Shifted(-20, 25, false)}},
        {"shifted on x by 45", factory, {Shifted(45, 0, false)}},
        {"shifted on y by 60", factory, {Shifted(0, -60, false)}},
        {"shifted on both by 100", factory, {Shifted(100, 100, false)}},
        {"shifted on x by 150", factory, {Shifted(-150, 0, false)}},
        {"scaled on x by 40", factory, {Scaled(40, 0, false)}},
        {"scaled on x by 80", factory, {Scaled(80, 0, false)}},
        {"scaled on y by 55", factory, {Scaled(0, 55, false)}},
        {"scaled on both by 100", factory, {Scaled(100, 100, false)}},
        {"scaled out on both by 40", factory, {Scaled(-40, -40, false)}},
        {"scaled on x by 150", factory, {Scaled(150, 0, false)}},
        {"a chain of shifts on x", factory,
         {Shifted(12, 0, true), Shifted(30, 0, false), Shifted(60, 0, false), Shifted(90, 0, false)}},
        {"a chain of shifts on both", factory,
         {Shifted(-12, 12, true), Shifted(-30, 30, false), Shifted(-60, 60, false), Shifted(-90, 90, false)}},
        {"a chain of scales on x", factory, {Scaled(12, 0, true), Scaled(40, 0, false), Scaled(80, 0, false)}},
        {"a chain of scales on both", factory, {Scaled(12, 12, true), Scaled(50, 50, false), Scaled(100, 100, false)}},
        {"right touches over one that is off", off, {Shifted(0, 0, true)}},
        {"the same squeeze again over it", off, {Scaled(80, 0, false), Scaled(160, 0, false), Shifted(0, 0, true)}},
    };
    cTouchScreen* touch = cInstMgr::TouchScreen();
    std::unique_ptr<cTouchScript> script;
    // The procedure spins on the clock: it moves on at every reading.
    const sRawPoint check = RawOfScreenPoint(cTouchScreen::kCheckPoint.x, cTouchScreen::kCheckPoint.y);
    const auto touchTargets = [&](const sTouchedTargets& t) {
        const sRawPoint a = RawOfScreenPoint(32 + t.ax, 447 + t.ay);
        const sRawPoint b = RawOfScreenPoint(767 + t.bx, 32 + t.by);
        script = std::make_unique<cTouchScript>(*m_clock, *m_fifo);
        const sTimeOfDay now = m_clock->Peek();
        const int64_t start = static_cast<int64_t>(now.seconds) * kCommandSecond + now.microseconds;
        script->At(start + 3 * kCommandSecond / 2, Press(a.absX, a.absY));
        script->At(start + 16 * kCommandSecond / 10, Release());
        script->At(start + 3 * kCommandSecond, Press(b.absX, b.absY));
        script->At(start + 31 * kCommandSecond / 10, Release());
        script->At(start + 45 * kCommandSecond / 10, Press(check.absX, check.absY));
        script->At(start + 46 * kCommandSecond / 10, Release());
        m_clock->SetAutoStep(1000);
    };
    const auto touchesDone = [&] {
        m_clock->SetAutoStep(0);
        script.reset();
    };
    // The cells a finger missed, with where it landed, from the touches the
    // screen manager was given since the mark.
    size_t mark = 0;
    const auto misses = [&] {
        std::vector<std::string> downs;
        const tEntries touches = Calls("cScreenMgr::OnTouch");
        for (size_t i = mark; i < touches.size(); ++i)
            if (touches[i].rfind("Down ", 0) == 0)
                downs.push_back(touches[i].substr(5));
        std::string missed;
        for (size_t i = 0; i < std::size(kFingerCells); ++i) {
            const int* cell = kFingerCells[i];
            int x = -1000;
            int y = -1000;
            if (i >= downs.size() || sscanf(downs[i].c_str(), "%d,%d", &x, &y) != 2 ||
                std::abs(x - cell[0]) >= kHalfCellWidth || std::abs(y - cell[1]) >= kHalfCellHeight)
                missed += " " + std::to_string(cell[0]) + "," + std::to_string(cell[1]) + " at " +
                          (i < downs.size() ? downs[i] : std::string("nothing"));
        }
        return missed.empty() ? std::string(" every cell") : missed;
    };

    // Per road and case, one step a pass: the calibration in use put in
    // place, each calibration of the chain (a host's line is taken at the
    // pass's remote poll, its outcome read at the next), then a finger on
    // each cell, where the panel as built reads it, and the check.
    std::vector<std::string> expected;
    std::vector<std::string> seen;
    std::vector<std::function<void()>> steps;
    const auto outcome = [&] { seen.back() += *touch->CalibrationFault() ? " refused" : " taken"; };
    for (const bool byHost : {true, false})
        for (const auto& c : cases) {
            const std::string title = std::string(byHost ? "host, " : "panel, ") + c.name + ":";
            std::string result = title;
            steps.push_back([&, title] {
                ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path(kTouchCalibrationFile), c.inUse));
                touch->LoadCalibration();
                cError::ClearAll();
                seen.push_back(title);
            });
            for (const sTouchedTargets& t : c.chain) {
                result += t.taken ? " taken" : " refused";
                if (byHost) {
                    steps.push_back([&, t] {
                        touchTargets(t);
                        m_remotePorts[REMOTE_ETHERNET].Send("TOUCHCAL\r\n");
                    });
                    steps.push_back([&] {
                        touchesDone();
                        m_remotePorts[REMOTE_ETHERNET].TakeWritten();
                        outcome();
                    });
                } else {
                    steps.push_back([&, t] {
                        Run(CMD_APP_TOUCHCAL);
                        touchTargets(t);
                        Run(CMD_APP_TOUCHCAL_OK);
                        touchesDone();
                        outcome();
                        // A refusal's prompt offers it again; the user leaves.
                        if (*touch->CalibrationFault())
                            Run(CMD_APP_TOUCHCAL_CANCEL);
                    });
                }
            }
            steps.push_back([&] { mark = Calls("cScreenMgr::OnTouch").size(); });
            for (const auto& cell : kFingerCells) {
                const sRawPoint raw = RawOfScreenPoint(cell[0], cell[1]);
                steps.push_back([&, raw] {
                    m_clock->AdvanceMicroseconds(kCommandSecond);
                    m_fifo->Write(Press(raw.absX, raw.absY));
                });
                steps.push_back([&] { m_fifo->Write(Release()); });
            }
            steps.push_back([&] { seen.back() += ", lands on" + misses(); });
            expected.push_back(result + ", lands on every cell");
        }
    size_t next = 0;
    m_onPass = [&](int pass) {
        if (pass >= 5 && next < steps.size())
            steps[next++]();
    };
    EXPECT_FALSE(RunPasses(static_cast<int>(steps.size()) + 10));
    EXPECT_EQ(seen, expected);
}

// Unlocking the keypad drops the panel input that came in meanwhile;
// locking it does not.
TEST_F(TouchCommands, UnlockingTheKeypadFlushesThePanel)
{
    std::vector<cResponse> replies;
    m_onPass = [this, &replies](int pass) {
        if (pass == 30) {
            m_fifo->Write(Press(3000, 1000));
            replies.push_back(Run(CMD_KLOCK, "FALSE"));
        }
        if (pass == 60) {
            m_fifo->Write(Press(1000, 3000));
            replies.push_back(Run(CMD_KLOCK, "TRUE"));
            replies.push_back(Run(QRY_KLOCK));
        }
        if (pass == 90) {
            replies.push_back(Run(CMD_KLOCK, "OFF"));
            replies.push_back(Run(QRY_KLOCK));
        }
    };
    EXPECT_FALSE(RunPasses(100));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Down 607,384"}));
    ASSERT_EQ(replies.size(), 5u);
    for (const size_t i : {0, 1, 3}) {
        EXPECT_TRUE(replies[i].IsOk());
        EXPECT_EQ(replies[i].GetDCode(), 20);
    }
    EXPECT_EQ(replies[2].GetRawText(), "YES\r\n");
    EXPECT_EQ(replies[4].GetRawText(), "NO\r\n");
}

TEST_F(TouchCommands, TheLogCommandReachesTheDriversLog)
{
    EXPECT_TRUE(Run(CMD_LOG, "QUEUE TOUCHSCREEN").IsOk());
    const cLog& log = cInstMgr::TouchScreen()->GetLog();
    EXPECT_EQ(log.GetMode(), LOG_QUEUE);
    EXPECT_EQ(log.GetSource(), "touchscrn.cpp");
}
