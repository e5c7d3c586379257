// The screens of the hosted program, read through the window probe of the
// command-bus driver, which runs the program: the measurement screen and
// the menu after start-up, the indicators of the title bar following the
// keypad lock set over TCP, a pending error and the USB stick, and the
// screens they open through the remote-view feed and the console.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/probed-program.h"
#include "support/wait.h"

namespace {

// The indicators of a screen's title bar, at level 2.
constexpr int kUsbX = 276;
constexpr int kLockX = 380;
constexpr int kErrorsX = 432;
constexpr int kIndicatorY = 4;

class E2eScreens : public ProbedProgram {
protected:
    // The level-2 indicator at x as soon as it reads as wanted.
    bool WaitForIndicator(int x, const std::string& state, const std::string& enabled, const std::string& icons)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 2 && w.depth == 1 && w.at.x == x && w.at.y == kIndicatorY && w.state == state &&
                   w.enabled == enabled && w.icons == icons;
        });
    }
    bool WaitForScreen(const std::string& className)
    {
        return WaitForWindow([&](const sProbedWindow& w) { return w.level == 2 && w.depth == 0 && w.className == className; });
    }
    std::string KeypadLock() { return TcpReply("KEYLOCK?\r\n"); }
    // A pixel of the display file as the program wrote it (6-bit channels).
    uint32_t DisplayPixel(int x, int y) const
    {
        const std::string display = cSandbox::ReadFile(m_sandbox.Path("/dev/fb0"));
        uint32_t pixel = 0;
        const size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
        if (display.size() >= at + 4)
            std::memcpy(&pixel, display.data() + at, sizeof pixel);
        return pixel;
    }
};

} // namespace

TEST_F(E2eScreens, TheTitleBarFollowsTheKeypadLockAndAPendingError)
{
    StartProgram();
    // The measurement screen at level 2 with its title and indicators; the
    // menu at level 3.
    std::vector<std::string> shown;
    for (const sProbedWindow& w : Probe())
        if (w.depth <= 1 && w.level == 2)
            shown.push_back(w.className + " " + std::to_string(w.at.x) + "," + std::to_string(w.at.y) + " " +
                            std::to_string(w.at.width) + "x" + std::to_string(w.at.height) + " " +
                            std::to_string(w.id) + (w.texts.empty() ? "" : " " + w.texts[0]));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "cAppMeasure 0,0 539x480 0", "cGIconWindow 0,0 538x44 0 Measure",
                         "cGIconButton 328,4 52x36 0 ", "cGIconButton 380,4 52x36 0 ", "cGIconButton 432,4 52x36 0 ",
                         "cGIconButton 276,4 52x36 63 ", "cGIconButton 484,4 52x36 0 ", "cGWinCollection 0,49 538x430 0"}));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.depth == 0 && w.className == "cInputMenu"; }));

    // Locked over TCP: the next reading shows the lock pressed. Five quick
    // taps on the feed unlock it. The program counts five releases within
    // 750 ms on its own clock; a series the test saw begin and end within
    // 750 ms holds five such releases and must unlock, a slower one (a
    // loaded machine) need not, and another follows. The lock is asked
    // after each tap, so no tap lands on the unlocked screen.
    ASSERT_TRUE(m_host.Send("KEYLOCK ON\r\n"));
    EXPECT_TRUE(WaitForIndicator(kLockX, "down", "0", "5/38"));
    EXPECT_EQ(KeypadLock(), " YES\r\n");
    bool locked = true;
    bool judged = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (locked && std::chrono::steady_clock::now() < giveUp) {
        const auto begun = std::chrono::steady_clock::now();
        for (int tap = 0; locked && tap < 5; ++tap) {
            ASSERT_TRUE(Tap(400, 240));
            locked = KeypadLock() != " NO\r\n";
        }
        const bool quick = std::chrono::steady_clock::now() - begun < std::chrono::milliseconds(750);
        judged = judged || quick || !locked;
        EXPECT_FALSE(locked && quick) << "five taps within 750 ms left the keypad locked";
    }
    // Only on a machine too loaded for one quick series in a minute: the
    // host unlocks, and the rest goes on.
    if (!judged) {
        ASSERT_TRUE(m_host.Send("KEYLOCK OFF\r\n"));
    }
    EXPECT_EQ(KeypadLock(), " NO\r\n");
    EXPECT_TRUE(WaitForIndicator(kLockX, "up", "0", "5/38"));

    // An unknown keyword leaves an error: its indicator shows, and a touch
    // on it opens the troubleshoot screen.
    ASSERT_TRUE(m_host.Send("NOSUCHKEYWORD\r\n"));
    EXPECT_TRUE(WaitForIndicator(kErrorsX, "up", "1", "15/5"));
    ASSERT_TRUE(Tap(450, 20));
    EXPECT_TRUE(WaitForScreen("cAppTroubleshoot"));
    // Opening it empties the error lists: the indicator goes blank and
    // takes no touch, and the host finds no error left.
    EXPECT_TRUE(WaitForIndicator(kErrorsX, "up", "0", "5/5"));
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), " NO ERROR OCCURRED\r\n");

    // Back to the measurement screen through the driver.
    EXPECT_EQ(Exec("CMD_APP_MEASURE"), "ok=1 dcode=0 error=0 number=0 textid=1 text=\"\"");
    EXPECT_TRUE(WaitForScreen("cAppMeasure"));
}

TEST_F(E2eScreens, TheUsbIndicatorShowsAStickAndItsKeyOpensTheUpgradeScreen)
{
    StartProgram();
    EXPECT_TRUE(WaitForIndicator(kUsbX, "up", "0", "119/119"));
    ASSERT_TRUE(m_sandbox.InsertStick());
    EXPECT_TRUE(WaitForIndicator(kUsbX, "up", "1", "90/90"));
    ASSERT_TRUE(m_program->Write("?"));
    EXPECT_TRUE(WaitForScreen("cAppUpgrade"));
    // Pulled: the measurement screen comes back, without the indicator, and
    // the key opens nothing.
    ASSERT_TRUE(m_sandbox.RemoveStick());
    EXPECT_TRUE(WaitForScreen("cAppMeasure"));
    EXPECT_TRUE(WaitForIndicator(kUsbX, "up", "0", "119/119"));
    ASSERT_TRUE(m_program->Write("?"));
    ASSERT_TRUE(Tap(1, 1));
    ASSERT_TRUE(Tap(1, 1));
    EXPECT_EQ(WindowAt(2, 0, 0, 0).className, "cAppMeasure");
}

// Without a GPIB board on its link: the information screen says the board
// is not present, and the empty error list of the troubleshoot screen looks
// as empty as the screen around it. A host reads the display language's
// name in the reply's 8-bit text, or in English where its letters do not
// fit.
TEST_F(E2eScreens, ValuesReadAsTheyAreWithoutAGpibBoard)
{
    StartProgram();
    ASSERT_EQ(TcpReply("APP INFO\r\nAPP?\r\n"), " INFO\r\n");
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        const std::string end = "\nGPIB Version: Not present";
        return w.level == 2 && w.className == "cGIconWindow" && !w.texts.empty() &&
               w.texts[0].size() > end.size() && w.texts[0].compare(w.texts[0].size() - end.size(), end.size(), end) == 0;
    }));

    ASSERT_EQ(TcpReply("APP TROUBLESHOOT\r\nAPP?\r\n"), " TROUBLESHOOT\r\n");
    EXPECT_TRUE(WaitForScreen("cAppTroubleshoot"));
    // The middle of the list's last row, on the display: black as the screen.
    EXPECT_TRUE(WaitUntil([&] { return DisplayPixel(400, 370) == 0xff000000; })) << std::hex << DisplayPixel(400, 370);

    // The native set writes its replies' letters in capitals.
    const struct {
        const char* language;
        std::string own;
        std::string english;
    } names[] = {
        {"RUSSIAN", " RUSSIAN\r\n", " RUSSIAN\r\n"},
        {"JAPANESE", " JAPANESE\r\n", " JAPANESE\r\n"},
        {"FRENCH", " FRAN\xE7" "AIS (FR)\r\n", " FRENCH (FR)\r\n"},
    };
    for (const auto& name : names) {
        ASSERT_TRUE(m_host.Send(std::string("LANGUAGE ") + name.language + "\r\n"));
        EXPECT_EQ(TcpReply("LANGUAGE_PAGE?\r\n"), name.own) << name.language;
        EXPECT_EQ(TcpReply("LANGUAGE?\r\n"), name.english) << name.language;
    }
    ASSERT_TRUE(m_host.Send("LANGUAGE ENGLISH\r\n"));
}
