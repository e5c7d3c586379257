// The main loop, driven pass by pass: keys come from a pipe on standard
// input, time from a manual clock that moves on at every pass, and the
// stand-ins' journal shows what the loop did.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/framebuffer.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "command/command.h"
#include "communications/comm.h"
#include "communications/protocol.h"
#include "managers/screenmgr.h"
#include "managers/senmgr.h"
#include "utility/log.h"
#include "modules/touchscreen.h"
#include "screens/boot-progress.h"
#include "screens/app/app-measure.h"
#include "support/instmgr-loop.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"
#include "utility/usb-logfile.h"

TEST_F(InstMgrLoop, ConstructionInitialisesTheChannelsInTheirOrderAndShowsTheMeasurementScreen)
{
    // Rebuilt here with the journal on from the start.
    m_instMgr.reset();
    StandInJournal::Clear();
    std::vector<std::string> initialised;
    SetDroppedDiagnosticRecorder([&initialised](const std::string& text) {
        if (text.rfind("SMgrInit ", 0) == 0)
            initialised.push_back(text.substr(0, text.find('\n')));
    });
    const int lines = cBootProgress::LineCount();
    BuildInstrument();
    SetDroppedDiagnosticRecorder(nullptr);
    EXPECT_EQ(initialised, (tEntries{"SMgrInit chan:0 port:18", "SMgrInit chan:1 port:17", "SMgrInit chan:2 port:19",
                                     "SMgrInit chan:4 port:0", "SMgrInit chan:3 port:21"}));
    // The remote manager opens the USB device port (speed index 3) and the
    // RS-232 port on their numbers, and the GPIB port.
    EXPECT_EQ(m_remotePorts[REMOTE_USB].GetPortNumber(), 1);
    EXPECT_EQ(m_remotePorts[REMOTE_USB].GetBaudIndex(), 3);
    EXPECT_EQ(m_remotePorts[REMOTE_RS232].GetPortNumber(), 4);
    EXPECT_EQ(m_remotePorts[REMOTE_GPIB].GetPortNumber(), 3);
    // One progress line per step (the sensor managers were built before).
    EXPECT_EQ(cBootProgress::LineCount() - lines, 4);
    // The replay applies instrument mode 0 (no "ADTS"): the resolution of
    // channels 0, 1 and 4 is set again (display code 13), then the screens
    // take the mode. Then the measurement screen is shown and the menu
    // returns on it: its reset's code reaches it twice.
    EXPECT_EQ(Calls("cScreenMgr::"), (tEntries{"OnDcode 13 0", "OnDcode 13 1", "OnDcode 13 4", "ApplyInstrumentMode 0",
                                               "OnDcode 47 0", "OnDcode 47 0"}));
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentInput(), 0);
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 0);
    EXPECT_FALSE(cAppMeasure::IsStartup());
}

// Without modules channels 0, 1 and 3 are skipped; each fifth pass serves
// the computed channel (a notice whatever its update says) and, two passes
// before, runs one step of channel C's hot plug, which begins by setting a
// speed on the channel-C port.
TEST_F(InstMgrLoop, ServesOneChannelPerPassInTheOrder01243)
{
    cComm* portC = cInstMgr::ChannelMgr(2)->GetSensorMgr()->GetCurrentSensor()->GetProtocol()->GetComm();
    ASSERT_TRUE(portC->SetBaudIndex(0));
    std::vector<int> speeds;
    std::vector<size_t> notices;
    m_onPass = [&](int) {
        speeds.push_back(portC->GetBaudIndex());
        notices.push_back(Calls("cScreenMgr::NotifyNewData ").size());
    };
    EXPECT_FALSE(RunPasses(10));
    // The next speed after 9600 is 19200, set on the third pass.
    EXPECT_EQ(speeds, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(notices, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(Calls("cScreenMgr::NotifyNewData "), (tEntries{"4", "4"}));
}

TEST_F(InstMgrLoop, KeysGoToTheScreenManagerAndQEndsAfterThePass)
{
    EXPECT_FALSE(RunPasses(3));
    EXPECT_EQ(Calls("cScreenMgr::OnKey "), (tEntries{"120", "120", "113"}));
    // The pass of the key q is completed: three polls.
    EXPECT_EQ(m_pass, 3);
    EXPECT_EQ(m_remotePorts[REMOTE_GPIB].ChangedQuestions(), 3);
}

TEST_F(InstMgrLoop, TheEndOfTheLoopDeletesTheStores)
{
    // Stores made again after the loop start afresh: the option flags from
    // the file, the settings on the live configuration.
    ASSERT_TRUE(cPowerOn::GetInstance()->SetConfiguration(3));
    cOption::GetInstance()->Set(OPTION_500_EMUL);
    EXPECT_FALSE(RunPasses(1));
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
    EXPECT_TRUE(cOption::GetInstance()->IsNotSet(OPTION_500_EMUL));
}

TEST_F(InstMgrLoop, TestModeNotifiesChannels0To3EveryPass)
{
    cOption::GetInstance()->Set(OPTION_TESTMODE);
    EXPECT_FALSE(RunPasses(2));
    EXPECT_EQ(Calls("cScreenMgr::NotifyNewData "), (tEntries{"0", "1", "2", "3", "0", "1", "2", "3"}));
}

TEST_F(InstMgrLoop, CopiesTheDisplayAtMostEvery25Milliseconds)
{
    // 1 ms per pass: pass k ends at k ms; a copy needs more than 25 000 us
    // since the last, so copies come at passes 26, 52, ..., 182: 7 in 200.
    std::vector<long long> flushes;
    SetFlushObserver([&flushes] { flushes.push_back(Clock::NowMicroseconds()); });
    EXPECT_FALSE(RunPasses(200));
    SetFlushObserver(nullptr);
    ASSERT_EQ(flushes.size(), 7u);
    long long previous = 1000000LL * 1000000;
    for (const long long at : flushes) {
        EXPECT_EQ(at - previous, 26000);
        previous = at;
    }
}

// A point of the feed is pressed on one pass and released on the next,
// which clears the feed; anything else is cleared at once.
TEST_F(InstMgrLoop, RemoteTouchFeed)
{
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    const struct {
        const char* content;
        tEntries first;  // the touches of the first pass
        tEntries second;
        const char* between;  // the feed after the first pass
        const char* after;
    } cases[] = {
        {"400,240\n", {"Down 400,240"}, {"Up 400,240"}, "400,240\n", "\n"},
        {"801,100\n", {}, {}, "\n", "\n"},
        {"100,481\n", {}, {}, "\n", "\n"},
        {"-1,5\n", {}, {}, "\n", "\n"},
        {"800,480\n", {"Down 800,480"}, {"Up 800,480"}, "800,480\n", "\n"},
        {"0,0\n", {"Down 0,0"}, {"Up 0,0"}, "0,0\n", "\n"},
        // Without a line end the last character is dropped.
        {"400,240", {"Down 400,24"}, {"Up 400,24"}, "400,240", "\n"},
        {"garbage\n", {}, {}, "\n", "\n"},
        // Only a line end: nothing, and the feed is not cleared again.
        {"\r\n", {}, {}, "\r\n", "\r\n"},
        {"", {}, {}, "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(cSandbox::WriteFile(feed, c.content));
        StandInJournal::Clear();
        tEntries first;
        std::string between;
        m_onPass = [&](int pass) {
            if (pass != 1)
                return;
            first = Calls("cScreenMgr::OnTouch");
            between = cSandbox::ReadFile(feed);
            StandInJournal::Clear();
        };
        EXPECT_FALSE(RunPasses(2));
        EXPECT_EQ(first, c.first) << c.content;
        EXPECT_EQ(between, c.between) << c.content;
        EXPECT_EQ(Calls("cScreenMgr::OnTouch"), c.second) << c.content;
        EXPECT_EQ(cSandbox::ReadFile(feed), c.after) << c.content;
    }
}

// A press that arms the panel's press lockout (a button that closes what it
// is on) drops the release, as it drops the panel's: the lift cannot press
// what the press uncovered. The feed is cleared all the same.
TEST_F(InstMgrLoop, ARemoteTapWhosePressArmsTheLockoutIsNotReleased)
{
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    ASSERT_TRUE(cSandbox::WriteFile(feed, "400,240\n"));
    StandInJournal::Clear();
    m_onPass = [&](int pass) {
        if (pass == 1)
            cTouchScreen::StartPressLockout();
    };
    EXPECT_FALSE(RunPasses(2));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Down 400,240"}));
    EXPECT_EQ(cSandbox::ReadFile(feed), "\n");
    // The lockout ended with the dropped release: the next tap is whole,
    // and its press ends a lockout armed before it.
    ASSERT_TRUE(cSandbox::WriteFile(feed, "10,20\n"));
    cTouchScreen::StartPressLockout();
    StandInJournal::Clear();
    m_onPass = nullptr;
    EXPECT_FALSE(RunPasses(2));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Down 10,20", "Up 10,20"}));
}

namespace {

// The remote-view feed holds a touch when the instrument starts: a click
// on the page of an instrument that was not running.
class InstMgrStaleTouch : public InstMgrLoop {
protected:
    void BeforeInstrument() override { ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/dev/http_xy"), "705,115\n")); }
};

} // namespace

// The first pass drops a touch from before the start and empties the feed;
// a touch written since is tapped.
TEST_F(InstMgrStaleTouch, ATouchFromBeforeTheStartIsDropped)
{
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    StandInJournal::Clear();
    EXPECT_FALSE(RunPasses(2));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), tEntries{});
    EXPECT_EQ(cSandbox::ReadFile(feed), "\n");
    ASSERT_TRUE(cSandbox::WriteFile(feed, "705,115\n"));
    EXPECT_FALSE(RunPasses(2));
    EXPECT_EQ(Calls("cScreenMgr::OnTouch"), (tEntries{"Down 705,115", "Up 705,115"}));
    EXPECT_EQ(cSandbox::ReadFile(feed), "\n");
}

TEST_F(InstMgrLoop, CountsOperatingMinutesAfterMoreThan59Seconds)
{
    cPowerOn* store = cPowerOn::GetInstance();
    ASSERT_TRUE(store->SetUShort(SETTING_TOTAL_OPERATING_TIME, 65535));
    ASSERT_TRUE(store->SetUShort(SETTING_RESETTABLE_OPERATING_TIME, 7));
    // 1 s per pass: counts at 60 s and 120 s, not at 59 or 119.
    m_passMicroseconds = 1000000;
    EXPECT_FALSE(RunPasses(130));
    int total = -1;
    int resettable = -1;
    store = cPowerOn::GetInstance();
    ASSERT_TRUE(store->GetUShort(SETTING_TOTAL_OPERATING_TIME, total));
    ASSERT_TRUE(store->GetUShort(SETTING_RESETTABLE_OPERATING_TIME, resettable));
    EXPECT_EQ(total, 1);  // 65535 wraps to 0, then 1
    EXPECT_EQ(resettable, 9);
}

TEST_F(InstMgrLoop, OperatingMinutesCountFromZeroOnAFreshCard)
{
    // The card's image is still shorter than the counters: each reads as 0
    // and its write extends the image. (Start-up wrote channel settings
    // beyond them; the image is cut back to before the counters.)
    ASSERT_EQ(truncate((BoardPath(SettingsFolder()) + "/.poweron").c_str(),
                       cPowerOn::GetAddress(SETTING_TOTAL_OPERATING_TIME)),
              0);
    cPowerOn* store = cPowerOn::GetInstance();
    int total = -1;
    ASSERT_FALSE(store->GetUShort(SETTING_TOTAL_OPERATING_TIME, total));
    m_passMicroseconds = 1000000;
    EXPECT_FALSE(RunPasses(130));
    int resettable = -1;
    store = cPowerOn::GetInstance();
    ASSERT_TRUE(store->GetUShort(SETTING_TOTAL_OPERATING_TIME, total));
    ASSERT_TRUE(store->GetUShort(SETTING_RESETTABLE_OPERATING_TIME, resettable));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(resettable, 2);
}

TEST_F(InstMgrStick, StickMountsAfterOneSecondUnchangedAndItsRemovalClosesTheLogsAtOnce)
{
    // 100 ms per pass. Pass 1 sees /media/sda appear; at pass 12 (1.1 s
    // unchanged) /media/sda1 is linked to it; pass 13 sees sda1 appear, so
    // the stick counts as mounted at pass 24 (1.1 s after that change).
    m_passMicroseconds = 100000;
    int mountedAt = 0;
    int removedAt = 0;
    m_onPass = [&](int pass) {
        if (pass == 25) {
            EXPECT_TRUE(gGraphLogFile.AppendFile("data.csv", 0));
            ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_LOGGING, cMessage())->IsOk());
        }
        // Pulled between the remote poll and the stick step of pass 30.
        if (pass == 30) {
            EXPECT_TRUE(m_sandbox.RemoveStick());
        }
    };
    StandInJournal::SetObserver([&](const std::string& entry) {
        if (entry == "cScreenMgr::OnDcode 52 0")
            mountedAt = m_pass;
        // The logging screen shown again once the stick is gone: the menu's
        // return resets it.
        if (entry.rfind("cScreenMgr::OnDcode 24 ", 0) == 0 && m_pass > 25 && !removedAt)
            removedAt = m_pass;
    });
    EXPECT_FALSE(RunPasses(35));
    EXPECT_EQ(mountedAt, 24);
    EXPECT_EQ(removedAt, 30);
    EXPECT_FALSE(gGraphLogFile.IsOpen());
    EXPECT_TRUE(cSandbox::Exists(m_sandbox.StickDir() + "/data.csv"));
    // The link to the stick is gone, and the logging screen shown again.
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path("/media/sda1")));
    // The menu's return resets the logging screen, which gets the reset's
    // code twice.
    EXPECT_EQ(Calls("cScreenMgr::OnDcode "), (tEntries{"52 0", "24 0", "24 0"}));
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 8);
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentInput(), 0);
}

TEST_F(InstMgrStick, AStickOnTheRootFileSystemIsNeverMounted)
{
    ASSERT_TRUE(m_sandbox.RemoveStick());
    ASSERT_EQ(mkdir(m_sandbox.Path("/media/sda").c_str(), 0755), 0);
    m_passMicroseconds = 100000;
    EXPECT_FALSE(RunPasses(40));
    EXPECT_TRUE(cSandbox::Exists(m_sandbox.Path("/media/sda1")));
    EXPECT_TRUE(Calls("cScreenMgr::OnDcode ").empty());
}
