// The instrument as a person at it meets it, driven by touches alone on the
// hosted panel: from a fresh start with modules on A, B and the barometer,
// every screen of the main menu reached and left, and the keypad lock's
// five quick taps. Touch points come from the screen's layout, never from
// the code under test.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/probed-instrument.h"
#include "support/touch-panel.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;

// The 800 x 480 screen in per cent: the menu's 3 x 2 grid covers x 68.4 to
// 94.9 and y 11.2 to 87.8; the forward arrow is 5 x 8.2 at 94.9, 0.5.
struct sPoint {
    int x;
    int y;
};
constexpr double kGridLeft = 0.684 * 800;
constexpr double kGridTop = 0.112 * 480;
constexpr double kCellWidth = 0.265 * 800 / 2;
constexpr double kCellHeight = 0.766 * 480 / 3;
constexpr sPoint CellMiddle(int row, int column)
{
    return {static_cast<int>(kGridLeft + (column + 0.5) * kCellWidth),
            static_cast<int>(kGridTop + (row + 0.5) * kCellHeight)};
}
constexpr sPoint kForwardArrow = {static_cast<int>((0.949 + 0.025) * 800), static_cast<int>((0.005 + 0.041) * 480)};
// A point of the measurement screen's application area that no button takes.
constexpr sPoint kQuietPoint = {270, 470};

// The menu's cells: page, place, the screen a touch shows and its class.
struct sMenuCell {
    int page;
    int row;
    int column;
    int screen;
    const char* screenClass;
};
constexpr sMenuCell kMenuCells[] = {
    {0, 0, 0, 0, "cAppMeasure"},      {0, 0, 1, 1, "cAppSettings"},      {0, 1, 0, 2, "cAppFrames"},
    {0, 1, 1, 3, "cAppSensor"},       {0, 2, 0, 4, "cAppRemote"},        {0, 2, 1, 5, "cAppInformation"},
    {1, 0, 0, 6, "cAppLeakTest"},     {1, 0, 1, 7, "cAppTroubleshoot"},  {1, 1, 0, 8, "cAppLogging"},
    // The calibration page shows its first cell until a password opens
    // it; while the service page is locked the arrows do not reach it.
    {2, 0, 0, 12, "cAppService"},
};

class E2eTouch : public ProbedInstrument {
protected:
    void SetUp() override
    {
        ProbedInstrument::SetUp();
        StartProgram();
        m_panel = std::make_unique<cTouchFifo>(m_sandbox.Path("/dev/input/event0"));
        ASSERT_TRUE(m_panel->IsOpen());
    }

    // A finger on the panel: pressed, read by the program, lifted. The
    // program empties the panel after a press: an event it ignores, read
    // in its turn, shows that the emptying is over before the release.
    // A finger touches again no sooner than the panel's debounce allows
    // (25 ms after it lifted), and after a button that arms the press
    // lockout (the menu's arrows) half a second later: that is the pace of
    // the input, not a wait for the program.
    bool Touch(sPoint point, bool armsLockout = false)
    {
        std::this_thread::sleep_until(m_nextPress);
        const sRawPoint raw = RawOfScreenPoint(point.x, point.y);
        const bool done = m_panel->Write(TouchPackets::Press(raw.absX, raw.absY)) && WaitRead() &&
                          m_panel->Write({TouchPackets::Filler()}) && WaitRead() &&
                          m_panel->Write(TouchPackets::Release()) && WaitRead();
        m_nextPress = std::chrono::steady_clock::now() + (armsLockout ? kLockout : kDebounce);
        return done;
    }
    bool WaitRead() { return WaitUntil([&] { return m_panel->Pending() == 0; }); }

    // The screen on show: its ScreenId and the class of the window at level 2.
    int CurrentScreen()
    {
        const std::string answer = Exec("QRY_CURRENT_APP");
        const size_t at = answer.find("text=\"");
        return at == std::string::npos ? -1 : atoi(answer.c_str() + at + 6);
    }
    std::string ScreenClass()
    {
        for (const sProbedWindow& window : Probe())
            if (window.level == 2 && window.depth == 0)
                return window.className;
        return "";
    }
    bool WaitScreen(int screen, const std::string& screenClass)
    {
        return WaitUntil([&] { return CurrentScreen() == screen && ScreenClass() == screenClass; });
    }

    // The menu's page walked to with the forward arrow: while the service
    // page is locked the arrows cycle through pages 0, 1 and 2. Each page
    // change shows the screen of the page's marked cell: it is waited for,
    // so the next touch meets the new page.
    bool ShowPage(int page)
    {
        for (int step = 0; step < 3 && m_page != page; ++step) {
            if (!Touch(kForwardArrow, true))
                return false;
            m_page = (m_page + 1) % 3;
            if (!WaitUntil([&] { return CurrentScreen() == m_marked[m_page]; }))
                return false;
        }
        return m_page == page;
    }
    // A cell of the page on show, which it marks.
    bool TouchCell(const sMenuCell& cell)
    {
        m_marked[cell.page] = cell.screen;
        return Touch(CellMiddle(cell.row, cell.column));
    }

    static constexpr auto kDebounce = 30ms;
    static constexpr auto kLockout = 520ms;
    std::unique_ptr<cTouchFifo> m_panel;
    std::chrono::steady_clock::time_point m_nextPress = std::chrono::steady_clock::now();
    int m_page = 0;
    // The screen of each page's marked cell: the first cell at start.
    int m_marked[3] = {0, 6, 12};
};

} // namespace

// Every cell of the menu shows its screen while the menu stays; the screens
// reached are the list's, each once, and the last touch brings the
// measurement screen back.
TEST_F(E2eTouch, EveryMenuScreenIsReachedByTouchAndLeft)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    std::set<int> reached;
    for (const sMenuCell& cell : kMenuCells) {
        SCOPED_TRACE(cell.screenClass);
        ASSERT_TRUE(ShowPage(cell.page));
        ASSERT_TRUE(TouchCell(cell));
        EXPECT_TRUE(WaitScreen(cell.screen, cell.screenClass)) << "at " << CurrentScreen() << " " << ScreenClass();
        reached.insert(cell.screen);
    }
    ASSERT_TRUE(ShowPage(0));
    ASSERT_TRUE(TouchCell(kMenuCells[0]));
    EXPECT_TRUE(WaitScreen(0, "cAppMeasure")) << "at " << CurrentScreen() << " " << ScreenClass();
    EXPECT_EQ(reached.size(), std::size(kMenuCells));
}

// KEYLOCK ON from a host: four quick taps leave the lock on, five within
// 750 ms take it off.
TEST_F(E2eTouch, FiveQuickTapsUndoTheKeypadLockAndFourDoNot)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    EXPECT_EQ(TcpErrorAfter("KEYLOCK ON\r\n"), " NO ERROR OCCURRED\r\n");
    ASSERT_EQ(TcpReply("KEYLOCK?\r\n"), " YES\r\n");
    const auto taps = [&](int count) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            if (!Touch(kQuietPoint))
                return std::chrono::steady_clock::duration::max();
        return std::chrono::steady_clock::now() - start;
    };
    ASSERT_LT(taps(4), 750ms) << "the machine is too slow for quick taps";
    // The next taps come after the 750 ms: the four are forgotten.
    const auto pause = std::chrono::steady_clock::now() + 800ms;
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("KEYLOCK?\r\n") == " YES\r\n" && std::chrono::steady_clock::now() > pause; }));
    ASSERT_LT(taps(5), 750ms) << "the machine is too slow for quick taps";
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("KEYLOCK?\r\n") == " NO\r\n"; }));
}
