// The touch calibration procedure on the hosted display: its screens
// (golden images), the waits on the clock seam with presses scripted at
// given times, the check touch that judges a calibration, the start-up
// calibration and what is saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hosted-board/board-facts.h"
#include "language/language.h"
#include "modules/touchscreen.h"
#include "screens/touch-calibration.h"
#include "support/font-files.h"
#include "support/golden.h"
#include "support/language-hook.h"
#include "support/screen-test.h"
#include "support/touch-panel.h"
#include "utility/error.h"
#include "utility/whole-file.h"

using namespace TouchPackets;

namespace {

constexpr int64_t kSecond = 1000000;
// Every reading of the clock moves it on by a millisecond.
constexpr int64_t kCalibrationStep = 1000;

class TouchCalibration : public cScreenTest {
protected:
    void SetUp() override
    {
        cScreenTest::SetUp();
        LinkGeneratedFonts();
        cLanguageTestHook::PutBuiltTables();
        m_board.MakeDirectory(m_board.Path("/dev/input"));
        ASSERT_EQ(mkfifo(m_board.Path("/dev/input/event0").c_str(), 0600), 0);
        m_fifo = std::make_unique<cTouchFifo>(m_board.Path("/dev/input/event0"));
        m_script = std::make_unique<cTouchScript>(m_clock, *m_fifo);
        SetFlushObserver([this] { OnFlush(); });
    }

    void TearDown() override
    {
        SetFlushObserver(nullptr);
        m_touch.reset();
        m_script.reset();
        cScreenTest::TearDown();
    }

    int64_t Now() const
    {
        const sTimeOfDay now = m_clock.Peek();
        return static_cast<int64_t>(now.seconds) * kSecond + now.microseconds;
    }

    // A tap of raw (ABS_Y, ABS_X) at a time from now: the press, and its
    // release a tenth of a second later.
    void TapAt(int64_t fromNow, int absY, int absX)
    {
        m_script->At(Now() + fromNow, Press(absX, absY));
        m_script->At(Now() + fromNow + kSecond / 10, Release());
    }
    void TapAt(int64_t fromNow, const sRawPoint& raw) { TapAt(fromNow, raw.absY, raw.absX); }

    void Build() { m_touch = std::make_unique<cTouchScreen>(cTouchCalibrationScreen::Make); }

    // Runs the procedure with the clock moving on at every reading.
    bool Calibrate()
    {
        m_clock.SetAutoStep(kCalibrationStep);
        const bool computed = m_touch->Calibrate();
        m_clock.SetAutoStep(0);
        return computed;
    }

    // The point a press of raw (ABS_Y, ABS_X) maps to now.
    std::string PressAt(int absY, int absX)
    {
        m_clock.AdvanceMicroseconds(kSecond);
        m_fifo->Write(Press(absX, absY));
        if (!m_touch->Read() || !m_touch->TakePress())
            return "no press";
        const cTouchScreen::sPoint point = m_touch->GetPoint();
        return std::to_string(point.x) + "," + std::to_string(point.y);
    }

    std::string CalibrationFile() const { return m_board.ReadFile(m_board.Path(kTouchCalibrationFile)); }

    virtual void OnFlush() { m_flushTimes.push_back(Now()); }

    cManualClock m_clock;
    std::unique_ptr<cTouchFifo> m_fifo;
    std::unique_ptr<cTouchScript> m_script;
    std::unique_ptr<cTouchScreen> m_touch;
    std::vector<int64_t> m_flushTimes;
};

// The screens as the display shows them, kept at each flush.
class TouchCalibrationGolden : public TouchCalibration {
protected:
    void OnFlush() override
    {
        static const char* const kPictures[] = {"touch-calibration-a", "touch-calibration-b",
                                                "touch-calibration-check"};
        const size_t n = m_shown.size();
        if (n < std::size(kPictures))
            m_shown.push_back(MatchesGolden(kPictures[n], {0, 0}, {800, 480}));
        else
            m_shown.push_back(PixelsNot(0xff000000).empty() ? ::testing::AssertionSuccess()
                                                            : ::testing::AssertionFailure() << "not all black");
    }

    std::vector<::testing::AssertionResult> m_shown;
};

} // namespace

// Title (text 359), target A at the bottom left and the empty status line;
// then the status with target A's values, A cleared and target B at the top
// right; then B cleared and the check target at the bottom right, over the
// status line's end; last the background over the whole screen.
TEST_F(TouchCalibrationGolden, ScreensOfTheProcedure)
{
    Build();
    TapAt(1500 * 1000, 500, 600);
    TapAt(3000 * 1000, 3660, 3590);
    TapAt(4500 * 1000, 3660, 600);
    EXPECT_TRUE(Calibrate());
    ASSERT_EQ(m_shown.size(), 4u);
    for (const auto& shown : m_shown)
        EXPECT_TRUE(shown);
}

// Presses in a wait's first second are dropped; a press after it ends the
// wait with its raw point; a successful calibration is saved.
TEST_F(TouchCalibration, PressesAfterEachWaitsFirstSecondAreTaken)
{
    Build();
    const int64_t start = Now();
    TapAt(kSecond / 2, 100, 100);         // target A's first second: dropped
    TapAt(1500 * 1000, 450, 560);         // target A
    TapAt(2000 * 1000, 200, 200);         // target B's first second: dropped
    TapAt(3000 * 1000, 3660, 3590);       // target B
    TapAt(3500 * 1000, 200, 200);         // the check's first second: dropped
    TapAt(4500 * 1000, kTappedCheck);     // the check target
    EXPECT_TRUE(Calibrate());
    // Target B was shown when A's press was taken, the check target when
    // B's was; the end just after the check's.
    ASSERT_EQ(m_flushTimes.size(), 4u);
    EXPECT_NEAR(m_flushTimes[1] - start, 1500 * 1000, 20 * kCalibrationStep);
    EXPECT_NEAR(m_flushTimes[2] - start, 3000 * 1000, 20 * kCalibrationStep);
    EXPECT_NEAR(m_flushTimes[3] - start, 4500 * 1000, 20 * kCalibrationStep);
    EXPECT_EQ(PressAt(1000, 1000), "158,388");
    EXPECT_EQ(CalibrationFile(), kTappedCalibrationFile);
}

// A calibration that did not complete, whose touches lie elsewhere than
// its targets, or whose check touch the new mapping puts off the check
// target, is refused and says why: the site calibration stays in use and
// in its file, also after a restart, and taps land where they did. Target
// A untouched ends the procedure after its 10 s wait; B untouched after
// A's press and B's 10 s; the check untouched after B's press and 10 s.
TEST_F(TouchCalibration, ARefusedCalibrationKeepsTheOneInUseAlsoAfterARestart)
{
    const sRawPoint onA = RawOfScreenPoint(32, 447, kTappedCalibration);
    const sRawPoint wrongA = RawOfScreenPoint(400, 240, kTappedCalibration);
    const sRawPoint wrongB = RawOfScreenPoint(420, 260, kTappedCalibration);
    const sRawPoint onB = RawOfScreenPoint(767, 32, kTappedCalibration);
    const sRawPoint nearA = RawOfScreenPoint(60, 420, kTappedCalibration);
    // Both 30 px low, each on its drawn target; the check on its own.
    const sRawPoint lowA = RawOfScreenPoint(32, 477, kTappedCalibration);
    const sRawPoint lowB = RawOfScreenPoint(767, 62, kTappedCalibration);
    const sRawPoint onCheck = RawOfScreenPoint(767, 447, kTappedCalibration);
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, sRawPoint>> taps;  // microseconds from the start
        const char* fault;
        int64_t ended;  // the procedure's last flush, from the start
    } cases[] = {
        {"wrong places", {{1500000, wrongA}, {3000000, wrongB}}, "touch calibration failed: the touches were far from the targets", 3000000},
        {"B at A's target", {{1500000, onA}, {3000000, nearA}}, "touch calibration failed: the touches were far from the targets", 3000000},
        {"A elsewhere", {{1500000, wrongA}, {3000000, onB}}, "touch calibration failed: the touches were far from the targets", 3000000},
        {"one point twice", {{1500000, wrongA}, {3000000, wrongA}}, "touch calibration failed: the two touches were not apart", 3000000},
        {"none", {}, "touch calibration failed: target A was not touched", 10 * kSecond},
        {"B untouched", {{1500000, onA}}, "touch calibration failed: target B was not touched", 11500000},
        {"check untouched", {{1500000, onA}, {3000000, onB}}, "touch calibration failed: the check target was not touched", 13000000},
        {"30 px low, the check on its target", {{1500000, lowA}, {3000000, lowB}, {4500000, onCheck}},
         "touch calibration failed: the check touch missed its target", 4500000},
    };
    // Three places on the screen, the menu's Settings cell among them.
    const int places[][2] = {{705, 115}, {100, 300}, {400, 240}};
    const auto tapsLandWhereTheyDid = [&] {
        for (const auto& place : places) {
            const sRawPoint raw = RawOfScreenPoint(place[0], place[1], kTappedCalibration);
            EXPECT_EQ(PressAt(raw.absY, raw.absX), std::to_string(place[0]) + "," + std::to_string(place[1]));
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_board.WriteFile(m_board.Path(kTouchCalibrationFile), kTappedCalibrationFile);
        Build();
        m_flushTimes.clear();
        const int64_t start = Now();
        for (const auto& tap : c.taps)
            TapAt(tap.first, tap.second.absY, tap.second.absX);
        EXPECT_FALSE(Calibrate());
        EXPECT_STREQ(m_touch->CalibrationFault(), c.fault);
        ASSERT_FALSE(m_flushTimes.empty());
        EXPECT_NEAR(m_flushTimes.back() - start, c.ended, 20 * kCalibrationStep);
        tapsLandWhereTheyDid();
        EXPECT_EQ(CalibrationFile(), kTappedCalibrationFile);
        m_touch.reset();
        Build();
        tapsLandWhereTheyDid();
        m_touch.reset();
    }
    // Touches near the targets still calibrate, judged by the defaults.
    Build();
    TapAt(1500 * 1000, 450, 560);
    TapAt(3000 * 1000, 3660, 3590);
    TapAt(4500 * 1000, kTappedCheck);
    EXPECT_TRUE(Calibrate());
    EXPECT_STREQ(m_touch->CalibrationFault(), "");
}

// Equal touch values on an axis fail the calibration; the calibration in
// use stays and nothing is saved. (Taps that do map near both targets
// calibrate.)
TEST_F(TouchCalibration, EqualTouchValuesOnAnAxisFailAndKeepTheCalibrationInUse)
{
    const struct {
        int aY, aX, bY, bX;
        bool computed;
        int absY, absX;
        const char* point;
    } cases[] = {
        {100, 200, 100, 900, false, 150, 300, "-24,477"},  // x not apart: the defaults stay
        {100, 200, 800, 200, false, 200, 300, "-13,477"},  // y not apart
        {450, 560, 3660, 3590, true, 1000, 1000, "158,388"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        m_board.WriteFile(m_board.Path(kTouchCalibrationFile), kDefaultCalibrationFile);
        Build();
        TapAt(1500 * 1000, c.aY, c.aX);
        TapAt(3000 * 1000, c.bY, c.bX);
        if (c.computed)
            TapAt(4500 * 1000, c.bY, c.aX);
        EXPECT_EQ(Calibrate(), c.computed);
        EXPECT_EQ(PressAt(c.absY, c.absX), c.point);
        EXPECT_EQ(CalibrationFile(), c.computed ? kTappedCalibrationFile : kDefaultCalibrationFile);
    }
}

// A calibration file whose display points are not the procedure's runs the
// procedure at construction; its result is saved.
TEST_F(TouchCalibration, DisplayPointsOtherThanTheProceduresCalibrateAtStartUp)
{
    m_board.WriteFile(m_board.Path(kTouchCalibrationFile),
                      "Display A:30,447\nDisplay B:767,32\nTouchscreen A:407,523\nTouchscreen B:3720,3633\n");
    TapAt(1500 * 1000, 450, 560);
    TapAt(3000 * 1000, 3660, 3590);
    TapAt(4500 * 1000, kTappedCheck);
    m_clock.SetAutoStep(kCalibrationStep);
    Build();
    m_clock.SetAutoStep(0);
    EXPECT_EQ(m_flushTimes.size(), 4u);
    EXPECT_EQ(CalibrationFile(), kTappedCalibrationFile);
    EXPECT_EQ(PressAt(1000, 1000), "158,388");
}

// A calibration that cannot be saved stays in use and is reported.
TEST_F(TouchCalibration, ACalibrationThatCannotBeSavedStaysInUse)
{
    Build();
    cError::ClearAll();
    m_board.MakeDirectory(cFileReplacement::TemporaryPath(m_board.Path(kTouchCalibrationFile)));
    TapAt(1500 * 1000, 450, 560);
    TapAt(3000 * 1000, 3660, 3590);
    TapAt(4500 * 1000, kTappedCheck);
    EXPECT_TRUE(Calibrate());
    EXPECT_EQ(PressAt(1000, 1000), "158,388");
    EXPECT_EQ(CalibrationFile(), kDefaultCalibrationFile);
    EXPECT_EQ(cError::PeekMessage(), "touch calibration not saved");
    const std::vector<std::string> reports = TakeReports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "touch calibration not saved\n"), reports.end());
}

// A calibration is judged by where the new mapping puts the check touch,
// never against the calibration in use: touches on their drawn targets but
// drawn in towards each other, on either axis alone too, are refused by the
// check (not as distorting the screen), as are touches within the
// tolerance of their targets; a finger then lands within the check's
// tolerance of where it aims, on five menu cells, also after a restart. A panel that drifted by 20 and 15 px is calibrated, and a
// stretched calibration in use is mended by touches on the targets. The
// finger's raw values come from the panel as it is (its true mapping),
// never from the calibration judged.
TEST_F(TouchCalibration, ACalibrationIsJudgedByWhereTheCheckTouchLands)
{
    const cTouchScreen::sCalibration& panel = cTouchScreen::kDefaultCalibration;
    // The panel reads 20 px to the right of and 15 px below where it did.
    const cTouchScreen::sCalibration drifted = {{52, 462}, {787, 47}, panel.touchA, panel.touchB};
    const char* const stretchedFile =
        "Display A:32,447\nDisplay B:767,32\nTouchscreen A:1074,1625\nTouchscreen B:3057,2524\n";
    constexpr const char* kMissed = "touch calibration failed: the check touch missed its target";
    const struct {
        const char* name;
        const char* inUse;  // the calibration file
        const cTouchScreen::sCalibration& truth;
        int ax, ay, bx, by;  // where the touches land on the screen; the check on its target
        const char* fault;   // nullptr: taken
    } cases[] = {
        {"on the drawn targets, 30 px towards each other on y", kDefaultCalibrationFile, panel, 32, 417, 767, 62, kMissed},
        {"38 px towards each other", kDefaultCalibrationFile, panel, 70, 409, 729, 70, kMissed},
        {"38 px towards each other on x", kDefaultCalibrationFile, panel, 70, 447, 729, 32, kMissed},
        {"38 px towards each other on y", kDefaultCalibrationFile, panel, 32, 409, 767, 70, kMissed},
        {"a drifted panel", kDefaultCalibrationFile, drifted, 32, 447, 767, 32, nullptr},
        {"the stretched one mended", stretchedFile, panel, 32, 447, 767, 32, nullptr},
    };
    // Settings, Information, Frames, Remote and Measure: the middles of
    // their menu cells.
    const int cells[][2] = {{706, 115}, {706, 360}, {600, 237}, {600, 360}, {600, 115}};
    const auto fingersLand = [&](const cTouchScreen::sCalibration& truth) {
        for (const auto& cell : cells) {
            const sRawPoint raw = RawOfScreenPoint(cell[0], cell[1], truth);
            int x = 0;
            int y = 0;
            const std::string point = PressAt(raw.absY, raw.absX);
            ASSERT_EQ(sscanf(point.c_str(), "%d,%d", &x, &y), 2) << point;
            EXPECT_LE(std::abs(x - cell[0]), cTouchScreen::kCheckTolerance) << point;
            EXPECT_LE(std::abs(y - cell[1]), cTouchScreen::kCheckTolerance) << point;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_board.WriteFile(m_board.Path(kTouchCalibrationFile), c.inUse);
        Build();
        TapAt(1500 * 1000, RawOfScreenPoint(c.ax, c.ay, c.truth));
        TapAt(3000 * 1000, RawOfScreenPoint(c.bx, c.by, c.truth));
        TapAt(4500 * 1000, RawOfScreenPoint(cTouchScreen::kCheckPoint.x, cTouchScreen::kCheckPoint.y, c.truth));
        EXPECT_EQ(Calibrate(), c.fault == nullptr);
        EXPECT_STREQ(m_touch->CalibrationFault(), c.fault ? c.fault : "");
        const std::string file = CalibrationFile();
        EXPECT_EQ(file == c.inUse, c.fault != nullptr) << file;
        fingersLand(c.truth);
        m_touch.reset();
        Build();
        fingersLand(c.truth);
        m_touch.reset();
    }
}
