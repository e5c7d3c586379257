// The instrument as a person at it meets it, driven by touches alone on the
// hosted panel: from a fresh start with modules on A, B and the barometer,
// every screen of the main menu reached and left, and the keypad lock's
// five quick taps. Touch points come from the screen's layout, never from
// the code under test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "support/touch-instrument.h"
#include "support/wait.h"

namespace {

using namespace std::chrono_literals;

using E2eTouch = TouchInstrument;

const cTouchWalkClaims kMenuWalk("E2eTouch.EveryMenuScreenIsReachedByTouchAndLeft",
                                 {"cInputMenu", "cAppMeasure", "cAppSettings", "cAppFrames", "cAppSensor", "cAppRemote",
                                  "cAppInformation", "cAppLeakTest", "cAppTroubleshoot", "cAppLogging", "cAppService"});

} // namespace

// Every cell of the menu shows its screen while the menu stays; the screens
// reached are the list's, each once, and the last touch brings the
// measurement screen back.
TEST_F(E2eTouch, EveryMenuScreenIsReachedByTouchAndLeft)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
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
// 750 ms take it off. The program times the taps from the first one it
// handled; its pace tells when it read each release (its debounce runs
// 25 ms from there), so the outcome is checked against the times it saw.
TEST_F(E2eTouch, FiveQuickTapsUndoTheKeypadLockAndFourDoNot)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    EXPECT_EQ(TcpErrorAfter("KEYLOCK ON\r\n"), " NO ERROR OCCURRED\r\n");
    ASSERT_EQ(TcpReply("KEYLOCK?\r\n"), " YES\r\n");
    // The program's time from the first release to the last, in microseconds.
    const auto taps = [&](int count) {
        int64_t first = 0;
        int64_t last = 0;
        for (int i = 0; i < count; ++i) {
            sTouchPace pace;
            if (!Touch(kQuietPoint) || !m_pacedPanel->Read(pace))
                return int64_t{-1};
            (i == 0 ? first : last) = pace.nextPress;
        }
        return last - first;
    };
    ASSERT_GE(taps(4), 0);
    // The next taps come after the 750 ms: the four are forgotten.
    const auto pause = std::chrono::steady_clock::now() + 800ms;
    EXPECT_TRUE(WaitUntil([&] { return TcpReply("KEYLOCK?\r\n") == " YES\r\n" && std::chrono::steady_clock::now() > pause; }));
    const int64_t span = taps(5);
    ASSERT_GE(span, 0);
    // A release is handled in the pass that read it: a margin for that pass.
    if (span < 730000) {
        EXPECT_TRUE(WaitUntil([&] { return TcpReply("KEYLOCK?\r\n") == " NO\r\n"; }));
    } else if (span > 770000) {
        EXPECT_EQ(TcpReply("KEYLOCK?\r\n"), " YES\r\n") << "five taps over " << span << " us";
    }
}

// A host's lines act in the order sent: a line right behind TOUCH lines,
// sent with them at once, sees their taps done (pressed, drawn and
// released). The menu's cells name their screens; five taps take the key
// lock off and four leave it on. The five taps all come between the host's
// send and the reply, so an exchange quicker than the lock's 750 ms bounds
// the program's span; a slower one (a loaded machine) is not judged.
TEST_F(E2eTouch, AHostsLineRightBehindItsTouchesSeesTheTapsDone)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    const auto tapAt = [](sScreenPoint point) {
        return "TOUCH " + std::to_string(point.x) + " " + std::to_string(point.y) + "\r\n";
    };
    const struct {
        sScreenPoint cell;
        const char* screen;
    } cellTaps[] = {
        {CellMiddle(0, 1), " SETTINGS\r\n"},
        {CellMiddle(1, 0), " FRAMES\r\n"},
        {CellMiddle(0, 0), " MEASURE\r\n"},
    };
    for (const auto& tap : cellTaps)
        EXPECT_EQ(TcpReply(tapAt(tap.cell) + "APP?\r\n"), tap.screen);

    // The lock after KEYLOCK ON and quick taps; judged when the exchange
    // took less than the lock's span.
    const auto lockAfterTaps = [&](int taps, bool& quick) {
        std::string lines = "KEYLOCK ON\r\n";
        for (int i = 0; i < taps; ++i)
            lines += tapAt(kQuietPoint);
        const auto start = std::chrono::steady_clock::now();
        const std::string reply = TcpReply(lines + "KEYLOCK?\r\n");
        quick = std::chrono::steady_clock::now() - start < 700ms;
        return reply;
    };
    bool judged = false;
    int rounds = 0;
    for (int round = 0; round < 3; ++round) {
        const std::string lock = lockAfterTaps(5, judged);
        if (judged) {
            EXPECT_EQ(lock, " NO\r\n") << "round " << round;
            ++rounds;
        }
    }
    if (rounds == 0)
        std::printf("no round of five taps was quicker than 700 ms: none judged\n");
    // A judged round ended with the fifth tap, which starts the count anew.
    if (judged) {
        EXPECT_EQ(lockAfterTaps(4, judged), " YES\r\n");
    }
    EXPECT_EQ(TcpErrorAfter("KEYLOCK OFF\r\n"), " NO ERROR OCCURRED\r\n");
}
