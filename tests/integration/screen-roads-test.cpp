// The screens on the instrument's own main loop (the instrument in the
// test's process, its remote ports played by the test, time on the clock
// seam): what start-up shows, and the roads through the indicators of the
// title bar: a host's unknown keyword to the error indicator and the
// troubleshoot screen, the keypad lock, and a USB stick to the upgrade
// screen by the console key '?'.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "gui/gui-button.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "modules/touchscreen.h"
#include "support/instmgr-loop.h"
#include "utility/stand-in-journal.h"

namespace {

// The indicators among a screen's children.
constexpr int kLockIndicator = 2;
constexpr int kErrorIndicator = 3;
constexpr int kUsbIndicator = 4;

cGIconButton& Indicator(int child)
{
    return *dynamic_cast<cGIconButton*>(cGWinCollection::GetFocus(2)->GetChild(child));
}

std::string Looks(int child)
{
    cGIconButton& indicator = Indicator(child);
    return std::to_string(indicator.GetIcon()) + "/" + std::to_string(indicator.GetPressedIcon()) +
           (indicator.IsDown() ? " down" : " up") + (indicator.IsEnabled() ? " enabled" : " disabled");
}

class ScreenRoads : public InstMgrLoop {
protected:
    explicit ScreenRoads(const std::vector<std::string>& flags = {}) : InstMgrLoop(flags) {}

    // Runs the loop one key a pass (the keys end with q).
    bool RunKeys(const std::string& keys)
    {
        EXPECT_EQ(write(m_keys, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        m_pass = 0;
        return m_instMgr->Run();
    }
    void Feed(const std::string& point) { ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/dev/http_xy"), point)); }
    cRemotePort& Host() { return m_remotePorts[REMOTE_ETHERNET]; }
};

class ScreenRoadsWithStick : public ScreenRoads {
protected:
    ScreenRoadsWithStick() : ScreenRoads({"--stick"}) {}
};

} // namespace

TEST_F(ScreenRoads, StartUpShowsTheMeasurementScreenWithTheMenu)
{
    cScreenMgr* manager = cInstMgr::ScreenMgr();
    EXPECT_EQ(cGWinCollection::GetFocus(2), manager->GetAppMeasure());
    EXPECT_NE(dynamic_cast<cInputMenu*>(cGWinCollection::GetFocus(3)), nullptr);
    EXPECT_EQ(manager->GetCurrentScreen(), 0);
    EXPECT_EQ(manager->GetCurrentInput(), 0);
}

// A new reading every fifth pass (the computed channel): the indicators
// follow at the next one.
TEST_F(ScreenRoads, TheErrorIndicatorOpensTheErrorListAndGoesOnceTheErrorIsRead)
{
    int lockouts = 0;
    cTouchScreen::SetLockoutObserver([&] { ++lockouts; });
    std::vector<std::string> looks;
    m_onPass = [&](int pass) {
        if (pass == 1)
            Host().Send("NOSUCHKEYWORD\r\n");
        if (pass == 10) {
            looks.push_back(Looks(kErrorIndicator));
            Feed("450,20\n");
        }
        if (pass == 12) {
            EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 7);
            Host().TakeWritten();
            Host().Send("ERRORNO?\r\n");
        }
        if (pass == 20)
            looks.push_back(Looks(kErrorIndicator));
    };
    EXPECT_FALSE(RunPasses(21));
    cTouchScreen::SetLockoutObserver(nullptr);
    EXPECT_EQ(looks, (std::vector<std::string>{"15/5 up enabled", "5/5 up disabled"}));
    // The indicator's command: the troubleshoot screen on its error list,
    // which took the error in; opening it emptied the lists.
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 7);
    bool listed = false;
    for (unsigned row = 0; row < cAppTroubleshoot::kLines; ++row)
        listed = listed || cAppTroubleshoot::ErrorRing().Line(row).ToBytes().find("NOSUCHKEYWORD") != std::string::npos;
    EXPECT_TRUE(listed);
    // The press armed the lockout (the release on the troubleshoot screen's
    // own indicator arms it again).
    EXPECT_GE(lockouts, 1);
    // The host finds no error left.
    EXPECT_NE(Host().TakeWritten().find("NO ERROR"), std::string::npos);
}

TEST_F(ScreenRoads, TheLockIndicatorFollowsTheKeypadLockAndTakesNoTouch)
{
    std::vector<std::string> looks;
    m_onPass = [&](int pass) {
        if (pass == 1)
            Host().Send("KEYLOCK ON\r\n");
        if (pass == 10) {
            looks.push_back(Looks(kLockIndicator));
            Host().Send("KEYLOCK OFF\r\n");
        }
        if (pass == 20) {
            looks.push_back(Looks(kLockIndicator));
            StandInJournal::Clear();
            Feed("400,20\n");
        }
    };
    EXPECT_FALSE(RunPasses(25));
    EXPECT_EQ(looks, (std::vector<std::string>{"5/38 down disabled", "5/38 up disabled"}));
    // The touch reached the screen and ran nothing.
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Down 400,20", "Up 400,20"}));
    EXPECT_TRUE(Calls("cScreenMgr::App").empty());
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 0);
}

// Taps on the remote view while the keypad is locked, one every other pass
// (pressed on the next, released and the feed cleared on the one after),
// 1 ms a pass: four leave the lock on, and after a pause of 800 ms five
// more take it off.
TEST_F(ScreenRoads, FiveQuickTapsOnTheRemoteViewTakeTheKeypadLockOffFourDoNot)
{
    const auto locked = [] {
        cMessage message;
        return cCommand::Instance()->Execute(QRY_KLOCK, message)->GetFieldBool(0);
    };
    std::vector<bool> lockedAfter;
    m_onPass = [&](int pass) {
        if (pass == 1) {
            cMessage lock;
            lock.SetParam(true);
            cCommand::Instance()->Execute(CMD_KLOCK, lock);
        }
        if (pass == 2)
            lockedAfter.push_back(locked());
        if (pass == 10) {
            lockedAfter.push_back(locked());
            m_clock->AdvanceMicroseconds(800000);
        }
        if (pass == 20)
            lockedAfter.push_back(locked());
        if (pass >= 2 && pass <= 18 && pass % 2 == 0)
            Feed("270,470\n");
    };
    EXPECT_FALSE(RunPasses(21));
    EXPECT_EQ(lockedAfter, (std::vector<bool>{true, true, false}));
    // Every tap was taken: a release for each.
    EXPECT_EQ(Calls("cScreenMgr::OnTouchUp").size(), 9u);
}

// 100 ms a pass: the stick counts as mounted 1 s after it settled; the key
// '?' presses the USB indicator while it shows.
TEST_F(ScreenRoadsWithStick, TheUsbIndicatorShowsAMountedStickAndItsKeyOpensTheUpgradeScreen)
{
    m_passMicroseconds = 100000;
    std::vector<std::string> looks;
    std::vector<int> shown;
    m_onPass = [&](int pass) {
        if (pass == 40)
            looks.push_back(Looks(kUsbIndicator));
        if (pass == 42) {
            shown.push_back(cInstMgr::ScreenMgr()->GetCurrentScreen());
            EXPECT_TRUE(m_sandbox.RemoveStick());
        }
        if (pass == 50)
            looks.push_back(Looks(kUsbIndicator));
    };
    // Keys that nothing on these screens takes fill the passes.
    std::string keys(59, 'z');
    keys[40] = '?';  // pass 41
    keys[55] = '?';  // pass 56
    EXPECT_FALSE(RunKeys(keys + "q"));
    EXPECT_EQ(looks, (std::vector<std::string>{"90/90 up enabled", "119/119 up disabled"}));
    // The first key opened the upgrade screen; pulling the stick showed the
    // measurement screen again; the second key found no indicator.
    EXPECT_EQ(shown, (std::vector<int>{24}));
    EXPECT_EQ(Calls("cScreenMgr::OnDcode 52 "), (tEntries{"0"}));
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 0);
}
