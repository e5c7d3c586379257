// The instrument as a person at it meets it, driven by touches alone on the
// hosted panel: from a fresh start with modules on A, B and the barometer,
// every screen of the main menu reached and left, and the keypad lock's
// five quick taps. Touch points come from the screen's layout, never from
// the code under test.
#include <gtest/gtest.h>

#include <chrono>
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
