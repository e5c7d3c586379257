// A finger after a touch calibration, on the instrument's own main loop in
// the test's process (time on the clock seam, touches into the panel's
// FIFO, a host on the Ethernet port): calibrations of a table, by a host's
// TOUCHCAL and by the panel's own question, each taken or refused as its
// check touch says; after each a finger on the Settings rows, on a choice
// list, on the brightness levels, on the numeric keypad and on the
// alphanumeric keyboard draws what an exact TOUCH there draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "gui/screen-buffer.h"
#include "hosted-board/board-facts.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "modules/touchscreen.h"
#include "screens/input/input-nag.h"
#include "support/instmgr-loop.h"
#include "support/touch-panel.h"
#include "support/window-tree.h"

namespace {

constexpr int64_t kFingerSecond = 1000000;
// The calibration procedure spins on the clock: it moves on this much at
// every reading, less than the panel's 25 ms debounce.
constexpr int64_t kAutoStep = 5000;

struct sFingerPoint {
    int x;
    int y;
};

// The calibration screen's targets: A at the bottom left, B at the top
// right, the check target at the bottom right.
constexpr sFingerPoint kFingerTargetA = {32, 447};
constexpr sFingerPoint kFingerTargetB = {767, 32};
constexpr sFingerPoint kFingerCheck = {767, 447};

// The panel as built, and as it reads once it drifted 20 px right and 15 px
// down: what a finger's raw values are where it touches.
constexpr cTouchScreen::sCalibration kPanelAsBuilt = cTouchScreen::kDefaultCalibration;
constexpr cTouchScreen::sCalibration kPanelDrifted = {
    {52, 462}, {787, 47}, kPanelAsBuilt.touchA, kPanelAsBuilt.touchB};

// Where the touches of one calibration land, in pixels from A, B and the
// check target, on the panel as it is; whether it is taken; on the panel's
// road, whether a refusal's question is answered by trying again, touched
// right.
struct sCalibrationTouches {
    const char* name;
    const cTouchScreen::sCalibration* panel;
    sFingerPoint a, b, check;
    bool taken;
    bool again = false;
    // Tried by a host only: the panel's road is the same procedure.
    bool hostOnly = false;
};

// Parts of the screen, in pixels: the side column (dialogs, the keypad),
// the application area below the title bar (a row's value), the keyboard's
// entry line.
struct sFingerRegion {
    int x, y, w, h;
};
constexpr sFingerRegion kSideColumn = {539, 0, 261, 480};
constexpr sFingerRegion kAppArea = {0, 44, 539, 436};
constexpr sFingerRegion kEntryLine = {0, 57, 640, 39};

// The Settings rows: 9 % of the screen's height apart from 9.7 % down, the
// panel from 1 % to 66.4 % across.
constexpr int kRowsMiddle = 270;
constexpr int SettingsRow(int row) { return static_cast<int>(0.097 * 480 + (row + 0.5) * 0.09 * 480); }
// A choice dialog's rows, in the side column from 67.4 % to 95.9 % across,
// as the Settings rows down; the brightness levels from 67.4 % to 99.9 %
// across, 7 % apart from 15.2 % down.
constexpr int kChoiceMiddle = static_cast<int>((0.674 + 0.285 / 2) * 800);
constexpr int kLevelsMiddle = static_cast<int>((0.674 + 0.325 / 2) * 800);
constexpr int BrightnessLevel(int row) { return static_cast<int>(0.152 * 480 + (row + 0.5) * 0.07 * 480); }
// The numeric keypad's 5 x 3 keys: 68.4 % across, 26.5 % wide; 27.9 % down,
// rows of 12 %.
constexpr sFingerPoint KeypadKey(int row, int column)
{
    return {static_cast<int>(0.684 * 800 + (column + 0.5) * 0.265 * 800 / 3),
            static_cast<int>(0.279 * 480 + (row + 0.5) * 0.12 * 480)};
}
// The keyboard's rows of keys: 22 % down, 10.21 % high, one every 10.96 %;
// each row's place across and its number of keys.
constexpr sFingerPoint KeyboardKey(int row, int column)
{
    constexpr double kLeft[] = {0.01, 0.05, 0.09, 0.13};
    constexpr double kWidth[] = {0.88, 0.88, 0.80, 0.56};
    constexpr int kKeys[] = {11, 11, 10, 7};
    return {static_cast<int>((kLeft[row] + (column + 0.5) * kWidth[row] / kKeys[row]) * 800),
            static_cast<int>((0.22 + row * 0.1096 + 0.1021 / 2) * 480)};
}

class CalibratedFingers : public InstMgrPanel {
protected:
    using tStep = std::function<void()>;
    using tSteps = std::vector<tStep>;

    void TearDown() override
    {
        m_script.reset();
        InstMgrPanel::TearDown();
    }

    // One step a pass, at the pass's remote poll: a host's line is taken in
    // the same pass, a key or a touch in the next; then the loop ends.
    void RunSteps(const tSteps& steps)
    {
        size_t next = 0;
        m_onPass = [&](int) {
            if (next < steps.size()) {
                steps[next++]();
            } else if (next++ == steps.size()) {
                EXPECT_EQ(write(m_keys, "q", 1), 1);
            }
        };
        EXPECT_FALSE(m_instMgr->Run());
        m_onPass = nullptr;
    }

    static tSteps Join(std::initializer_list<tSteps> parts)
    {
        tSteps steps;
        for (const tSteps& part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return steps;
    }
    static void Append(tSteps& to, const tSteps& more) { to.insert(to.end(), more.begin(), more.end()); }
    static tSteps Idle(int passes) { return tSteps(static_cast<size_t>(passes), [] {}); }
    cRemotePort& Host() { return m_remotePorts[REMOTE_ETHERNET]; }
    tSteps Line(const std::string& text)
    {
        return {[this, text] {
            Host().Send(text + "\r\n");
        }};
    }
    tSteps Key(char key)
    {
        return Join({{[this, key] { EXPECT_EQ(write(m_keys, &key, 1), 1); }}, Idle(1)});
    }

    // A tap by a finger on the panel as it is, or by a host's exact TOUCH,
    // once the half second of any press lockout has passed; what it did is
    // drawn by the step after these.
    tSteps Tap(sFingerPoint at, const cTouchScreen::sCalibration* finger)
    {
        if (!finger)
            return {[this, at] {
                        m_clock->AdvanceMicroseconds(kFingerSecond / 2);
                        Host().Send("TOUCH " + std::to_string(at.x) + " " + std::to_string(at.y) + "\r\n");
                    },
                    [] {}};
        const sRawPoint raw = RawOfScreenPoint(at.x, at.y, *finger);
        return {[this, raw] {
                    m_clock->AdvanceMicroseconds(kFingerSecond / 2);
                    EXPECT_TRUE(m_panel->Write(TouchPackets::Press(raw.absX, raw.absY)));
                },
                [this] { EXPECT_TRUE(m_panel->Write(TouchPackets::Release())); }};
    }

    // What the back buffer shows in the region.
    static std::string Drawn(sFingerRegion region)
    {
        const uint8_t* back = cScreenBuffer::BackPixels();
        std::string bytes;
        bytes.reserve(static_cast<size_t>(region.w * region.h * cScreenBuffer::kBytesPerPixel));
        for (int y = region.y; y < region.y + region.h; ++y)
            bytes.append(reinterpret_cast<const char*>(back) + y * cScreenBuffer::kLineLength +
                             region.x * cScreenBuffer::kBytesPerPixel,
                         static_cast<size_t>(region.w) * cScreenBuffer::kBytesPerPixel);
        return bytes;
    }

    // The Settings screen shown, its rows up, the menu beside it: a return
    // to the menu onto it.
    static tSteps Settings()
    {
        return {[] {
            cMessage back;
            back.SetIndex(1);
            cCommand::Instance()->Execute(CMD_INPUT_MENU, back);
        }};
    }

    // The walk of the screens a finger must hit, by exact TOUCHes (finger
    // null), which keeps what each target drew, or by a finger on the panel
    // as it is, which adds to `differences` each target that drew
    // otherwise. The dialogs a target needs are opened by exact TOUCHes, so
    // that each target shows what the finger did there alone.
    tSteps Walk(const cTouchScreen::sCalibration* finger, std::string* differences)
    {
        // The volume the volume list changes, as every walk finds it.
        tSteps steps = Line("LOUDNESS 0");
        size_t index = 0;
        const auto target = [&](const std::string& name, tSteps open, std::vector<sFingerPoint> taps,
                                sFingerRegion region) {
            Append(steps, open);
            for (const sFingerPoint& at : taps)
                Append(steps, Tap(at, finger));
            const tStep record = [this, name, region, differences, at = index++] {
                if (!differences) {
                    m_exact.push_back(Drawn(region));
                } else if (at >= m_exact.size() || Drawn(region) != m_exact[at]) {
                    *differences += "; " + name + " draws otherwise";
                }
            };
            steps.push_back(record);
        };
        for (int row = 0; row < 5; ++row)
            target("the Settings row at y " + std::to_string(SettingsRow(row)), Settings(),
                   {{kRowsMiddle, SettingsRow(row)}}, kSideColumn);
        target("the volume list's On", Join({Settings(), Tap({kRowsMiddle, SettingsRow(2)}, nullptr)}),
               {{kChoiceMiddle, SettingsRow(0)}}, kAppArea);
        // The level chosen first on the slider itself: a slider acts on a
        // touch of another level than the one it chose last.
        target("the brightness level 70 %",
               Join({Settings(), Tap({kRowsMiddle, SettingsRow(1)}, nullptr),
                     Tap({kLevelsMiddle, BrightnessLevel(5)}, nullptr)}),
               {{kLevelsMiddle, BrightnessLevel(3)}}, kAppArea);
        target("the numeric keypad's 4 5 6 8 0", Join({Settings(), Tap({kRowsMiddle, SettingsRow(4)}, nullptr)}),
               {KeypadKey(1, 0), KeypadKey(1, 1), KeypadKey(1, 2), KeypadKey(2, 1), KeypadKey(3, 1)}, kSideColumn);
        target("the keyboard's 1 W S X M",
               Join({Settings(), {[] {
                         cMessage start;
                         cCommand::Instance()->Execute(CMD_APP_LOGGING, start);
                         start.SetIndex(6);
                         cCommand::Instance()->Execute(CMD_APP_LOGGING_INPUT_FILE, start);
                     }}}),
               {KeyboardKey(0, 0), KeyboardKey(1, 1), KeyboardKey(2, 1), KeyboardKey(3, 1), KeyboardKey(3, 6)},
               kEntryLine);
        Append(steps, Settings());
        return steps;
    }

    // The touches of a calibration, written by the clock as the procedure
    // reads it: A, B and the check target a second and a half apart.
    void TouchTargets(const sCalibrationTouches& c)
    {
        const auto raw = [&c](sFingerPoint target, sFingerPoint off) {
            return RawOfScreenPoint(target.x + off.x, target.y + off.y, *c.panel);
        };
        const sRawPoint a = raw(kFingerTargetA, c.a);
        const sRawPoint b = raw(kFingerTargetB, c.b);
        const sRawPoint check = raw(kFingerCheck, c.check);
        m_script = std::make_unique<cTouchScript>(*m_clock, *m_panel);
        const sTimeOfDay now = m_clock->Peek();
        const int64_t start = static_cast<int64_t>(now.seconds) * kFingerSecond + now.microseconds;
        int64_t at = start;
        for (const sRawPoint& touch : {a, b, check}) {
            at += 3 * kFingerSecond / 2;
            m_script->At(at, TouchPackets::Press(touch.absX, touch.absY));
            m_script->At(at + kFingerSecond / 10, TouchPackets::Release());
        }
        // The procedure spins on the clock: it moves on at every reading.
        m_clock->SetAutoStep(kAutoStep);
    }
    void TouchesDone()
    {
        m_clock->SetAutoStep(0);
        m_script.reset();
    }

    // A calibration by a host's TOUCHCAL: its line is taken at the pass's
    // poll, its outcome read at the next.
    tSteps ByHost(const sCalibrationTouches& c, std::string& outcome)
    {
        return {[this, c] {
                    TouchTargets(c);
                    Host().Send("TOUCHCAL\r\n");
                },
                [this, &outcome] {
                    TouchesDone();
                    Host().TakeWritten();
                    outcome += *cInstMgr::TouchScreen()->CalibrationFault() ? "refused" : "taken";
                }};
    }
    // A calibration by the panel's question (the service page's cell runs
    // its command), its OK given by the console key: a refusal comes back
    // as a question that offers it again, answered with its OK key and
    // right touches, or left with its cancel key.
    tSteps ByPanel(const sCalibrationTouches& c, std::string& outcome)
    {
        const auto answer = [this, &outcome](const sCalibrationTouches& touches) {
            return tSteps{[this, touches] {
                              TouchTargets(touches);
                              EXPECT_EQ(write(m_keys, "\n", 1), 1);
                          },
                          [this, &outcome] {
                              TouchesDone();
                              outcome += *cInstMgr::TouchScreen()->CalibrationFault() ? "refused" : "taken";
                              if (cInputNag* prompt = Prompt())
                                  outcome += ", asks \"" + ShownUtf8(prompt->MessageWindow()) + "\"";
                          }};
        };
        const tStep open = [] {
            cMessage cell;
            cCommand::Instance()->Execute(CMD_APP_TOUCHCAL, cell);
        };
        const sCalibrationTouches right = {"right", c.panel, {0, 0}, {0, 0}, {0, 0}, true};
        const tSteps again = Join({{[this, &outcome] {
                                        outcome += "; again: ";
                                        m_clock->AdvanceMicroseconds(kFingerSecond / 2);
                                    }},
                                   answer(right)});
        const tStep leave = [this] {
            if (Prompt()) {
                EXPECT_EQ(write(m_keys, "x", 1), 1);
            }
        };
        return Join({{open}, answer(c), c.again ? again : tSteps{}, {leave}, Idle(1),
                     {[this] { m_clock->AdvanceMicroseconds(kFingerSecond / 2); }}});
    }
    static cInputNag* Prompt()
    {
        return dynamic_cast<cInputNag*>(cGWinCollection::GetFocus(cScreenMgr::kLevelDialog));
    }

    std::unique_ptr<cTouchScript> m_script;
    // What each target of the walk drew by exact TOUCHes.
    std::vector<std::string> m_exact;
};

} // namespace

// Each calibration of the table, by a host and by the panel, one after the
// other on the calibration the last one left: right touches and touches a
// little off are taken, also on a panel that drifted; touches 30 px low on
// their targets, or drawn in towards each other, with the check target
// touched on its middle, are refused, the panel's question saying so. After
// each, a finger on the nine Settings rows, the volume list, a brightness
// level, seven keys of the numeric keypad and six of the keyboard draws
// what an exact TOUCH at that place draws.
TEST_F(CalibratedFingers, AfterEveryCalibrationAFingerDrawsWhatAnExactTouchDraws)
{
    const auto* built = &kPanelAsBuilt;
    const auto* drifted = &kPanelDrifted;
    const sCalibrationTouches cases[] = {
        {"right touches", built, {0, 0}, {0, 0}, {0, 0}, true},
        {"A and B 30 px low on their targets", built, {0, 30}, {0, 30}, {0, 0}, false, false, true},
        {"A and B 30 px low, then again touched right", built, {0, 30}, {0, 30}, {0, 0}, false, true},
        {"touches a little off", built, {6, -10}, {-9, 6}, {3, -4}, true, false, true},
        {"A and B on their targets, 30 px in towards each other on y", built, {0, -30}, {0, 30}, {0, 0}, false},
        {"a panel that drifted, touched right", drifted, {0, 0}, {0, 0}, {0, 0}, true},
        {"the drifted panel, A and B 30 px low", drifted, {0, 30}, {0, 30}, {0, 0}, false, false, true},
        {"the drifted panel, the check 30 px left", drifted, {0, 0}, {0, 0}, {-30, 0}, false},
    };

    tSteps steps = Walk(nullptr, nullptr);
    std::vector<std::string> expected;
    std::vector<std::string> seen(2 * std::size(cases));
    size_t next = 0;
    for (const bool byHost : {true, false}) {
        // The panel as built, its calibration as written at the factory.
        steps.push_back([this] {
            ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path(kTouchCalibrationFile), kDefaultCalibrationFile));
            cInstMgr::TouchScreen()->LoadCalibration();
        });
        for (const sCalibrationTouches& c : cases) {
            if (c.hostOnly && !byHost)
                continue;
            std::string result = std::string(byHost ? "host, " : "panel, ") + c.name + ": ";
            std::string& outcome = seen[next++];
            outcome = result;
            result += c.taken ? "taken" : "refused";
            if (!c.taken && !byHost)
                result += ", asks \"Touches missed\nthe targets:\ncalibration\nnot changed.\nTry again?\"";
            if (c.again && !byHost)
                result += "; again: taken";
            expected.push_back(result);
            Append(steps, byHost ? ByHost(c, outcome) : ByPanel(c, outcome));
            Append(steps, Walk(c.panel, &outcome));
        }
    }
    RunSteps(steps);
    seen.resize(expected.size());
    EXPECT_EQ(seen, expected);
}
