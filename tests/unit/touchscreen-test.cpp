// The touch-panel driver on a FIFO at the panel's device path, with time
// from a manual clock: packets, debounce, lockout and flush as the main
// loop sees them (Read, then the press and the release taken with their
// point), the default mapping, and the calibration file on the card.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hosted-board/board-facts.h"
#include "modules/touchscreen.h"
#include "support/board-root.h"
#include "support/touch-panel.h"
#include "tools/touch-inject/paced-touch.h"
#include "utility/log.h"
#include "utility/whole-file.h"

using namespace TouchPackets;

namespace {


enum class eAction { None, Lockout, Flush };

// One moment of a sequence: at ms after the driver was built, an action,
// then the packet in one write (none when empty), then one Read and what
// the main loop takes: "down x,y", "up x,y" (the release's point), both,
// or nothing.
struct sTouchStep {
    int ms;
    std::vector<input_event> packet;
    std::string taken;
    eAction action = eAction::None;
};

std::vector<input_event> Events(std::initializer_list<input_event> events) { return events; }

class TouchPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_board.Root().empty());
        m_board.MakeDirectory(m_board.Path("/dev/input"));
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        SetDroppedDiagnosticRecorder([this](const std::string& text) { m_reports.push_back(text); });
    }

    void TearDown() override
    {
        m_touch.reset();
        SetDroppedDiagnosticRecorder(nullptr);
    }

    // The panel's FIFO at a device path, opened from the test's side.
    void MakePanel(const std::string& device = "/dev/input/event0")
    {
        ASSERT_EQ(mkfifo(m_board.Path(device).c_str(), 0600), 0);
        m_fifo = std::make_unique<cTouchFifo>(m_board.Path(device));
        ASSERT_TRUE(m_fifo->IsOpen());
    }

    void Build()
    {
        m_start = m_clock.Peek();
        m_touch = std::make_unique<cTouchScreen>();
    }

    void At(int ms) { m_clock.Set(m_start.seconds, m_start.microseconds + ms * 1000); }

    std::string Taken()
    {
        m_touch->Read();
        std::string taken;
        auto point = [this] {
            const cTouchScreen::sPoint p = m_touch->GetPoint();
            return std::to_string(p.x) + "," + std::to_string(p.y);
        };
        if (m_touch->TakePress())
            taken = "down " + point();
        if (m_touch->TakeRelease())
            taken += (taken.empty() ? "up " : " up ") + point();
        return taken;
    }

    // Runs the steps on a fresh driver; every step's outcome must match.
    void Run(const std::vector<sTouchStep>& steps)
    {
        Build();
        m_reports.clear();
        for (const sTouchStep& step : steps) {
            At(step.ms);
            if (step.action == eAction::Lockout)
                cTouchScreen::StartPressLockout();
            else if (step.action == eAction::Flush)
                m_touch->Flush();
            if (!step.packet.empty()) {
                ASSERT_TRUE(m_fifo->Write(step.packet));
            }
            EXPECT_EQ(Taken(), step.taken) << "at " << step.ms << " ms";
        }
    }

    // The point a press of raw (ABS_Y, ABS_X) maps to on a driver just built.
    std::string PressAt(int absY, int absX)
    {
        At(100);
        m_fifo->Write(Press(absX, absY));
        return Taken();
    }

    cBoardRoot m_board;
    cManualClock m_clock;
    sTimeOfDay m_start;
    std::unique_ptr<cTouchFifo> m_fifo;
    std::unique_ptr<cTouchScreen> m_touch;
    std::vector<std::string> m_reports;
};

} // namespace

TEST_F(TouchPanel, DebounceTakesAPressOnlyMoreThan25MillisecondsAfterTheLastAccepted)
{
    MakePanel();
    Run({
        // A still finger sends nothing more: one press.
        {100, Press(3000, 1000), "down 164,117"},
        {110, {}, ""},
        // A moving finger: a press, with its point, for each packet more
        // than 25 ms after the last accepted one.
        {120, Move(1000, 3000), ""},
        {130, Move(1000, 3000), "down 607,384"},
        {140, Move(3000, 1000), ""},
        {150, Move(3000, 1000), ""},
        {160, Move(3000, 1000), "down 164,117"},
        // A release has its press's point and restarts the debounce.
        {200, Release(), "up 164,117"},
        {220, Press(1000, 3000), ""},
        {230, Press(1000, 3000), "down 607,384"},
    });
}

TEST_F(TouchPanel, PacketsAreMarkedByTheirLastMarkingEvent)
{
    const struct {
        const char* name;
        std::vector<sTouchStep> steps;
        std::vector<std::string> reports;
    } cases[] = {
        {"pressure 0 marks a release and swallows the next end-of-packet marker once",
         {{100, Press(3000, 1000), "down 164,117"},
          {200, Events({Event(EV_ABS, ABS_PRESSURE, 0)}), "up 164,117"},
          {300, Events({Event(EV_SYN, SYN_REPORT, 0)}), ""},
          {400, Events({Event(EV_SYN, SYN_REPORT, 0)}), "down 164,117"}},
         {}},
        {"reading goes on after the swallowed marker; the last marking event wins",
         {{100, Press(3000, 1000), "down 164,117"},
          {200, Events({Event(EV_KEY, BTN_TOUCH, 1), Event(EV_ABS, ABS_PRESSURE, 0), Event(EV_SYN, SYN_REPORT, 0)}),
           "up 164,117"},
          {300,
           Events({Event(EV_ABS, ABS_PRESSURE, 0), Event(EV_SYN, SYN_REPORT, 0), Event(EV_ABS, ABS_X, 1000),
                   Event(EV_ABS, ABS_Y, 3000), Event(EV_SYN, SYN_REPORT, 0)}),
           "down 607,384"},
          {400, Events({Event(EV_ABS, ABS_PRESSURE, 0), Event(EV_KEY, BTN_TOUCH, 1), Event(EV_SYN, SYN_REPORT, 0)}),
           "down 607,384"}},
         {}},
        {"a dropped-events marker stops reading and swallows the next marker",
         {{100,
           Events({Event(EV_SYN, SYN_DROPPED, 0), Event(EV_ABS, ABS_X, 1000), Event(EV_ABS, ABS_Y, 3000),
                   Event(EV_SYN, SYN_REPORT, 0)}),
           ""},
          {150, {}, ""},
          {200, Events({Event(EV_SYN, SYN_REPORT, 0)}), "down 607,384"}},
         {}},
        {"another key reports and changes nothing",
         {{100, Events({Event(EV_KEY, 272, 1)}), ""}, {150, Press(3000, 1000), "down 164,117"}},
         {"code:272 KEY:1\n"}},
        {"coordinates and an end-of-packet marker without BTN_TOUCH are a press",
         {{100, Move(3000, 1000), "down 164,117"}},
         {}},
        {"raw values keep 15 bits", {{100, Press(0x8000 | 3000, 0x18000 | 1000), "down 164,117"}}, {}},
        {"other types and absolute codes are reported",
         {{100, Events({Event(EV_REL, REL_X, 1), Event(EV_ABS, ABS_MT_POSITION_X, 5)}), ""}},
         {"unknown type:2", "unknown code:53"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakePanel();
        Run(c.steps);
        EXPECT_EQ(m_reports, c.reports);
        m_touch.reset();
        m_fifo.reset();
        unlink(m_board.Path("/dev/input/event0").c_str());
    }
}

TEST_F(TouchPanel, LockoutIgnoresPressesForHalfASecondAndSwallowsTheNextRelease)
{
    const struct {
        const char* name;
        std::vector<sTouchStep> steps;
    } cases[] = {
        {"a release within the lockout is not reported and ends it",
         {{100, Press(3000, 1000), "down 164,117"},
          {200, {}, "", eAction::Lockout},
          {300, Move(1000, 3000), ""},
          {400, Release(), ""},
          {1000, Press(1000, 3000), "down 607,384"},
          {1100, Release(), "up 607,384"}}},
        {"a press after the window is reported and ends it",
         {{200, {}, "", eAction::Lockout}, {800, Press(1000, 3000), "down 607,384"}, {900, Release(), "up 607,384"}}},
        {"a flush restarts the window",
         {{200, {}, "", eAction::Lockout},
          {600, {}, "", eAction::Flush},
          {900, Press(1000, 3000), ""},
          {1200, Press(1000, 3000), "down 607,384"}}},
    };
    MakePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.steps);
    }
}

// Beside the panel's FIFO the driver keeps its pace for the panel's
// writers: the packets read, the moment from which a press is taken and
// whether a lockout is armed, replaced once what was read is handled (the
// Read that finds nothing pending) and only when something changed.
TEST_F(TouchPanel, ThePaceTellsHowFarTheDriverReadAndWhenItTakesAPress)
{
    const struct {
        int ms;
        std::vector<input_event> packet;
        eAction action;
        uint64_t packets;
        int nextPressMs;  // from the start
        bool lockout;
    } steps[] = {
        {100, Press(3000, 1000), eAction::None, 1, 125, false},
        {110, {}, eAction::None, 1, 125, false},
        {200, {}, eAction::Lockout, 1, 700, true},
        {300, Move(1000, 3000), eAction::None, 2, 700, true},
        {400, Release(), eAction::None, 3, 425, false},
        {500, {}, eAction::Flush, 3, 525, false},
    };
    MakePanel();
    Build();
    const int64_t start = int64_t{m_start.seconds} * 1000000 + m_start.microseconds;
    const cPacedTouch pace(m_board.Path("/dev/input/event0"), nullptr);
    sTouchPace published;
    ASSERT_TRUE(pace.Read(published));
    EXPECT_EQ(published.packets, 0u);
    EXPECT_EQ(published.nextPress, start + 25000);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ms);
        At(step.ms);
        if (step.action == eAction::Lockout)
            cTouchScreen::StartPressLockout();
        else if (step.action == eAction::Flush)
            m_touch->Flush();
        if (!step.packet.empty()) {
            ASSERT_TRUE(m_fifo->Write(step.packet));
        }
        // The main loop's reading: until nothing is pending.
        while (m_touch->Read()) {
            m_touch->TakePress();
            m_touch->TakeRelease();
        }
        ASSERT_TRUE(pace.Read(published));
        EXPECT_EQ(published.packets, step.packets);
        EXPECT_EQ(published.nextPress, start + step.nextPressMs * 1000);
        EXPECT_EQ(published.lockout, step.lockout);
    }
}

// The flush reads whole events for at most 40 ms: what it leaves begins
// with an event, and a pending press or release is forgotten.
TEST_F(TouchPanel, FlushDrainsWholeEventsForAtMost40Milliseconds)
{
    MakePanel();
    Build();
    At(100);
    ASSERT_TRUE(m_fifo->Write(Press(3000, 1000)));
    ASSERT_TRUE(m_touch->Read());
    std::vector<input_event> backlog(100, Filler());
    const std::vector<input_event> press = Press(1000, 3000);
    backlog.insert(backlog.end(), press.begin(), press.end());
    ASSERT_TRUE(m_fifo->Write(backlog));

    m_clock.SetAutoStep(1000);
    m_touch->Flush();
    m_clock.SetAutoStep(0);
    EXPECT_FALSE(m_touch->TakePress());
    const int left = m_fifo->Pending();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, static_cast<int>(backlog.size() * sizeof(input_event)));
    EXPECT_EQ(left % static_cast<int>(sizeof(input_event)), 0);

    m_clock.AdvanceMicroseconds(30000);
    EXPECT_EQ(Taken(), "down 607,384");
}

// A lift that came while the press was being handled is drained by the
// flush after it, but kept: the release follows the press; under a press
// lockout it is swallowed as any release is, and ends the lockout, so the
// next press is taken at once.
TEST_F(TouchPanel, ALiftTheFlushDrainsIsKept)
{
    MakePanel();
    const struct {
        const char* name;
        bool lockout;  // armed while the press is handled
        const char* released;
        const char* next;  // a press 100 ms later
    } cases[] = {
        {"no lockout", false, "up 607,384", "down 164,117"},
        {"a lockout armed by the press", true, "", "down 164,117"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        At(100);
        std::vector<input_event> tap = Press(1000, 3000);
        const std::vector<input_event> lift = Release();
        tap.insert(tap.end(), lift.begin(), lift.end());
        ASSERT_TRUE(m_fifo->Write(tap));
        ASSERT_TRUE(m_touch->Read());
        ASSERT_TRUE(m_touch->TakePress());
        if (c.lockout)
            cTouchScreen::StartPressLockout();
        m_touch->Flush();
        EXPECT_EQ(m_fifo->Pending(), 0);
        EXPECT_EQ(Taken(), c.released);
        At(200);
        ASSERT_TRUE(m_fifo->Write(Press(3000, 1000)));
        EXPECT_EQ(Taken(), c.next);
        m_touch.reset();
    }
}

TEST_F(TouchPanel, DefaultCalibrationMapsRawPointsWithoutClamping)
{
    // Raw press point (ABS_Y, ABS_X) and the screen point.
    const struct {
        int absY, absX;
        const char* point;
    } cases[] = {
        {1000, 3000, "down 164,117"}, {3000, 1000, "down 607,384"}, {100, 100, "down -35,503"},
        {407, 523, "down 32,447"},    {3720, 3633, "down 767,33"},  {2000, 2000, "down 385,251"},
    };
    MakePanel();
    for (const auto& c : cases) {
        Build();
        EXPECT_EQ(PressAt(c.absY, c.absX), c.point) << c.absY << "," << c.absX;
    }
}

// The first of the three device paths that opens is the panel.
TEST_F(TouchPanel, OpensTheFirstDeviceThatOpens)
{
    for (const char* device : {"/dev/hidraw0", "/dev/input/event0", "/dev/hidraw1"}) {
        SCOPED_TRACE(device);
        MakePanel(device);
        Build();
        EXPECT_EQ(PressAt(1000, 3000), "down 164,117");
        m_touch.reset();
        m_fifo.reset();
        unlink(m_board.Path(device).c_str());
    }
    EXPECT_EQ(std::count(m_reports.begin(), m_reports.end(), "no touchscreen found..."), 0);
}

TEST_F(TouchPanel, WithoutADeviceNothingIsReadAndTheCalibrationIsStillWritten)
{
    Build();
    EXPECT_EQ(m_reports.at(0), "no touchscreen found...");
    EXPECT_FALSE(m_touch->Read());
    m_touch->Flush();
    EXPECT_FALSE(m_touch->TakePress());
    EXPECT_EQ(m_board.ReadFile(m_board.Path(kTouchCalibrationFile)), kDefaultCalibrationFile);
    EXPECT_FALSE(m_board.Exists(m_board.Path(kTouchCalibrationLock)));
}

TEST_F(TouchPanel, CalibrationFile)
{
    enum eCard { Card, NoSettingsFolder, NoReplacement, FileIsAFolder };
    const struct {
        const char* name;
        eCard card;
        const char* content;  // null: no file
        bool lockLeftBehind;
        const char* pressOf1000_1000;
        const char* contentAfter;  // null: no file
    } cases[] = {
        {"no file: defaults, written", Card, nullptr, false, "down 164,384", kDefaultCalibrationFile},
        {"a file of its own is used as it is", Card, kTappedCalibrationFile, false, "down 158,388", kTappedCalibrationFile},
        {"a lock file left behind: defaults, written", Card, kTappedCalibrationFile, true, "down 164,384", kDefaultCalibrationFile},
        {"a line that does not read keeps its default", Card,
         "Display A:32,447\nDisplay B:767,32\nTouchscreen A:x,y\nTouchscreen B:3500,3400\n", false, "down 173,379",
         "Display A:32,447\nDisplay B:767,32\nTouchscreen A:x,y\nTouchscreen B:3500,3400\n"},
        {"a file that cannot be written: defaults in memory, the lock removed", NoReplacement, kTappedCalibrationFile, true,
         "down 164,384", kTappedCalibrationFile},
        {"a card without its settings folder: defaults in memory", NoSettingsFolder, nullptr, false,
         "down 164,384", nullptr},
        {"a calibration path that is no file: defaults in memory", FileIsAFolder, nullptr, false, "down 164,384",
         nullptr},
    };
    MakePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_board.Path("/media/sdcard1"));
        m_board.MakeDirectory(m_board.Path(c.card == NoSettingsFolder ? "/media/sdcard1" : "/media/sdcard1/nvmem"));
        if (c.card == FileIsAFolder)
            m_board.MakeDirectory(m_board.Path(kTouchCalibrationFile));
        if (c.card == NoReplacement)
            m_board.MakeDirectory(cFileReplacement::TemporaryPath(m_board.Path(kTouchCalibrationFile)));
        if (c.content)
            m_board.WriteFile(m_board.Path(kTouchCalibrationFile), c.content);
        if (c.lockLeftBehind)
            m_board.WriteFile(m_board.Path(kTouchCalibrationLock), "");

        Build();
        EXPECT_EQ(PressAt(1000, 1000), c.pressOf1000_1000);
        EXPECT_FALSE(m_board.Exists(m_board.Path(kTouchCalibrationLock)));
        struct stat info {};
        const bool isFile = stat(m_board.Path(kTouchCalibrationFile).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        EXPECT_EQ(isFile, c.contentAfter != nullptr);
        if (c.contentAfter) {
            EXPECT_EQ(m_board.ReadFile(m_board.Path(kTouchCalibrationFile)), c.contentAfter);
        }
    }
}
