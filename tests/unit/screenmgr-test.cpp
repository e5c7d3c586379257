// The screen manager in the test's process, with recording collections at
// focus levels 2 and 3: the road of keys, touches and events, the keypad
// lock's taps on the clock seam, the new readings of the troubleshoot
// screen, the screen clear and a second screen manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui-button.h"
#include "gui/gui-graph.h"
#include "gui/text-window.h"
#include "managers/screenmgr.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"
#include "utility/stand-in-journal.h"

namespace {

// A collection that writes what reaches it into a log shared by the levels.
class cRecorder : public cGWinCollection {
public:
    cRecorder(const char* name, std::vector<std::string>& log)
        : cGWinCollection(StyleAppArea()), m_name(name), m_log(log)
    {
    }
    const cResponse* PressId(int id) override { return Note("press " + std::to_string(id)); }
    const cResponse* ReleaseId(int id) override { return Note("release " + std::to_string(id)); }
    const cResponse* PressAt(int x, int y) override { return Note("press " + Point(x, y)); }
    const cResponse* ReleaseAt(int x, int y) override { return Note("release " + Point(x, y)); }
    bool HandleEvent(int code, int param) override
    {
        Note("event " + std::to_string(code) + " " + std::to_string(param));
        return true;
    }

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    const cResponse* Note(const std::string& what)
    {
        m_log.push_back(m_name + " " + what);
        return &RESPONSE_OK;
    }
    std::string m_name;
    std::vector<std::string>& m_log;
};

using tLog = std::vector<std::string>;

class ScreenMgr : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_manager = std::make_unique<cScreenMgr>();
        StandInJournal::Enable(true);
        StandInJournal::Clear();
    }
    void TearDown() override
    {
        StandInJournal::Enable(false);
        Focus(nullptr, nullptr);
        m_manager.reset();
        cScreenBench::TearDown();
    }
    static void Focus(cGWinCollection* screen, cGWinCollection* dialog)
    {
        cGWinCollection::SetFocus(screen, 2);
        cGWinCollection::SetFocus(dialog, 3);
    }
    // The log since the last call.
    tLog Take()
    {
        tLog log;
        log.swap(m_log);
        return log;
    }

    std::unique_ptr<cScreenMgr> m_manager;
    tLog m_log;
    cRecorder m_screen{"2", m_log};
    cRecorder m_dialog{"3", m_log};
};

} // namespace

TEST_F(ScreenMgr, KeysGoToTheScreenThenTheDialogEachAsAPressThenARelease)
{
    const struct {
        const char* what;
        cGWinCollection* screen;
        cGWinCollection* dialog;
        int key;
        tLog log;
    } cases[] = {
        {"screen and dialog", &m_screen, &m_dialog, 'x', {"2 press 120", "2 release 120", "3 press 120", "3 release 120"}},
        {"no dialog", &m_screen, nullptr, 'x', {"2 press 120", "2 release 120"}},
        // The keyboard: one key, one character.
        {"one collection at both levels", &m_screen, &m_screen, 'F', {"2 press 70", "2 release 70"}},
        {"the quit key", &m_screen, &m_dialog, 'q', {}},
    };
    for (const auto& c : cases) {
        Focus(c.screen, c.dialog);
        const std::string reply = m_manager->OnKey(c.key)->GetRawText();
        EXPECT_EQ(Take(), c.log) << c.what;
        EXPECT_EQ(reply.find('q') != std::string::npos, c.key == 'q') << c.what;
    }
}

TEST_F(ScreenMgr, ATouchPressesBothLevelsBeforeReleasingThem)
{
    Focus(&m_screen, &m_dialog);
    EXPECT_TRUE(m_manager->OnTouchDown(10, 20)->IsOk());
    EXPECT_TRUE(m_manager->OnTouchUp(10, 20)->IsOk());
    EXPECT_EQ(Take(), (tLog{"2 press 10,20", "3 press 10,20", "2 release 10,20", "3 release 10,20"}));
    // A collection at both levels is pressed and released once.
    Focus(&m_screen, &m_screen);
    m_manager->OnTouchDown(10, 20);
    m_manager->OnTouchUp(10, 20);
    EXPECT_EQ(Take(), (tLog{"2 press 10,20", "2 release 10,20"}));
}

// A press that put up another dialog is released where its button no
// longer is: the touch or key ends it all the same, so the next press of
// any button is taken.
TEST_F(ScreenMgr, AReleaseThatMissesItsButtonStillEndsItsPress)
{
    Focus(&m_screen, &m_dialog);
    cGTextButton button(StyleSideArea(), DefaultTextStyle(), 0);
    for (const bool touch : {true, false}) {
        button.SetState(cGButton::kUp);
        ASSERT_TRUE(button.Press()->IsOk());
        ASSERT_TRUE(cGButton::IsPressPending());
        if (touch)
            m_manager->OnTouchUp(700, 400);
        else
            m_manager->OnKey('s');
        EXPECT_FALSE(cGButton::IsPressPending()) << (touch ? "touch" : "key");
    }
}

// A press whose command puts another dialog where the finger was: the lift
// meets no button there, and the next touch still reaches the new dialog.
TEST_F(ScreenMgr, ALiftThatMeetsNoButtonEndsThePendingPress)
{
    const auto button = [](float y) {
        return cGIconButton({ScreenPercentToGeometry(70.0f, y, 20.0f, 10.0f), ColoursButton(), FrameStyleRoundBlack()},
                            kNoIcon, kNoIcon, TextStyleFont3Left());
    };
    cGIconButton opener = button(10.0f);
    cGIconButton ok = button(80.0f);
    cGWinCollection first(StyleSideArea());
    cGWinCollection second(StyleSideArea());
    first.Add(&opener, 0);
    second.Add(&ok, 0);
    first.Draw(false);
    second.Draw(false);
    const int x = 640;
    Focus(nullptr, &first);
    m_manager->OnTouchDown(x, 72);
    ASSERT_TRUE(opener.IsDown());
    cGWinCollection::SetFocus(&second, 3);
    m_manager->OnTouchUp(x, 72);
    m_manager->OnTouchDown(x, 408);
    EXPECT_TRUE(ok.IsDown());
    Focus(nullptr, nullptr);
}

// The keypad lock on the clock seam: only the first release of a series
// starts the timer, and the fifth within 750 000 us of it unlocks; the
// count lives for the run, also across locks.
TEST_F(ScreenMgr, FiveReleasesWithin750MillisecondsOfTheFirstUnlockTheKeypad)
{
    bool locked = false;
    m_bus.AnswerWith(QRY_KLOCK, [&](const cMessage&) { return locked ? "YES" : "NO"; });
    m_bus.Answer(CMD_KLOCK, "", true, [&](cMessage& message) { locked = message.GetFieldBool(0); });
    Focus(&m_screen, &m_dialog);
    enum eAction { LOCK, UNLOCK, PRESS, RELEASE };
    const struct {
        int64_t at;  // microseconds from the start
        eAction action;
        bool ok;       // the answer to a touch
        bool reached;  // the touch reached the windows
        bool lockedAfter;
    } steps[] = {
        {0, LOCK, false, false, true},
        {0, RELEASE, false, false, true},
        {100000, PRESS, false, false, true},
        {200000, RELEASE, false, false, true},
        {300000, RELEASE, false, false, true},
        {400000, RELEASE, false, false, true},
        // The fifth release exactly 750 000 us after the first.
        {750000, RELEASE, true, false, false},
        {900000, PRESS, true, true, false},
        {900000, RELEASE, true, true, false},
        // One microsecond later: that release starts a new series of 1,
        // whose fifth release unlocks.
        {1000000, LOCK, false, false, true},
        {1000000, RELEASE, false, false, true},
        {1100000, RELEASE, false, false, true},
        {1200000, RELEASE, false, false, true},
        {1300000, RELEASE, false, false, true},
        {1750001, RELEASE, false, false, true},
        {1800000, RELEASE, false, false, true},
        {1900000, RELEASE, false, false, true},
        {2000000, RELEASE, false, false, true},
        {2100000, RELEASE, true, false, false},
        // Three releases, an unlock, touches that reach the windows without
        // counting, a lock: two more within 750 ms of the first unlock.
        {3000000, LOCK, false, false, true},
        {3000000, RELEASE, false, false, true},
        {3100000, RELEASE, false, false, true},
        {3200000, RELEASE, false, false, true},
        {3300000, UNLOCK, false, false, false},
        {3350000, PRESS, true, true, false},
        {3360000, RELEASE, true, true, false},
        {3400000, LOCK, false, false, true},
        {3500000, RELEASE, false, false, true},
        {3600000, RELEASE, true, false, false},
    };
    int64_t now = 0;
    for (const auto& s : steps) {
        m_clock->AdvanceMicroseconds(s.at - now);
        now = s.at;
        Take();
        if (s.action == LOCK || s.action == UNLOCK) {
            locked = s.action == LOCK;
            continue;
        }
        const cResponse* reply = s.action == PRESS ? m_manager->OnTouchDown(400, 240) : m_manager->OnTouchUp(400, 240);
        EXPECT_EQ(reply->IsOk(), s.ok) << s.at;
        EXPECT_EQ(!Take().empty(), s.reached) << s.at;
        EXPECT_EQ(locked, s.lockedAfter) << s.at;
    }
    // Every unlock was the keypad-lock command with false.
    const std::vector<cMessage> unlocks = m_bus.CallsOf(CMD_KLOCK);
    ASSERT_EQ(unlocks.size(), 3u);
    for (const cMessage& unlock : unlocks)
        EXPECT_EQ(unlock.GetParam(), "FALSE");
}

// Display codes and new readings reach the screen, then the dialog on
// show; a hidden screen gets nothing, except the troubleshoot screen, which
// gets every new reading directly, and twice while it is shown.
TEST_F(ScreenMgr, EventsReachTheLevelsAndNewReadingsTheTroubleshootScreen)
{
    cResponse answer(true);
    answer.SetDCode(26);
    m_bus.Answer(CMD_AUXDISP, answer);
    cResponse silent(true);
    m_bus.Answer(CMD_CALDISP, silent);
    Focus(&m_screen, &m_dialog);
    cMessage message;
    message.SetChannel(1);

    cCommand::Instance()->Execute(CMD_AUXDISP, message);
    EXPECT_EQ(Take(), (tLog{"2 event 26 1", "3 event 26 1"}));
    cCommand::Instance()->Execute(CMD_CALDISP, message);
    EXPECT_EQ(Take(), tLog{});

    // The troubleshoot screen asks for remote activity at each reading it gets.
    m_bus.Answer(QRY_REMOTE_ACTIVITY, "NO");
    m_manager->NotifyNewData(2);
    EXPECT_EQ(Take(), (tLog{"2 event 12 2", "3 event 12 2"}));
    EXPECT_EQ(m_bus.CallsOf(QRY_REMOTE_ACTIVITY).size(), 1u);

    // Shown from another screen, it comes with the menu at level 3.
    message.SetParam("ERROR");
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_TROUBLESHOOT, message)->IsOk());
    EXPECT_EQ(m_manager->GetCurrentScreen(), 7);
    m_bus.Clear();
    m_manager->NotifyNewData(4);
    EXPECT_EQ(m_bus.CallsOf(QRY_REMOTE_ACTIVITY).size(), 2u);
    EXPECT_NE(dynamic_cast<cInputMenu*>(cGWinCollection::GetFocus(3)), nullptr);
    EXPECT_TRUE(Take().empty());
}

// The console key M on a dialog runs the menu with index 25: back to the
// main menu, the screen on show kept.
TEST_F(ScreenMgr, ConsoleKeyMOnADialogReturnsToTheMenuKeepingTheScreen)
{
    // A dialog with its menu button (the menu itself has none).
    cInputBase dialog(StyleSideArea());
    dialog.Draw(false);
    m_bus.Answer(CMD_INPUT_MENU, "");
    Focus(nullptr, &dialog);
    m_manager->OnKey('M');
    const std::vector<cMessage> menu = m_bus.CallsOf(CMD_INPUT_MENU);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].GetIndex(), 25);
    Focus(nullptr, nullptr);
}

TEST_F(ScreenMgr, ClearingTheScreenLeavesItBlackAndTheFocusAsItWas)
{
    Focus(&m_screen, &m_dialog);
    Clear(0xff123456);
    EXPECT_TRUE(m_manager->ClearScreen());
    EXPECT_TRUE(PixelsNot(0xff000000).empty());
    EXPECT_EQ(cGWinCollection::GetFocus(2), &m_screen);
    EXPECT_EQ(cGWinCollection::GetFocus(3), &m_dialog);
}

// The install screen holds its status text, progress bar and error text
// in that order; a second screen manager only says that it is one too many.
TEST_F(ScreenMgr, ASecondScreenManagerRegistersNothingAndHoldsNoInstallScreen)
{
    const cGWinCollection& install = m_manager->GetInstallScreen();
    ASSERT_EQ(install.GetChildCount(), 3);
    EXPECT_NE(dynamic_cast<cGTextWindow*>(install.GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<cGBarGraph*>(install.GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<cGTextWindow*>(install.GetChild(2)), nullptr);
    EXPECT_EQ(install.GetChild(0)->GetGeometry(), (Geometry{80, 91, 640, 67}));
    EXPECT_EQ(install.GetChild(1)->GetGeometry(), (Geometry{80, 206, 640, 67}));
    EXPECT_EQ(install.GetChild(2)->GetGeometry(), (Geometry{80, 322, 640, 67}));

    TakeReports();
    auto second = std::make_unique<cScreenMgr>();
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"Only one screen manager allowed..."}));
    EXPECT_EQ(second->GetInstallScreen().GetChildCount(), 0);
    // The first still answers the show commands and the current-screen query.
    cMessage message;
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_LOGGING, message)->IsOk());
    EXPECT_EQ(cCommand::Instance()->Execute(QRY_CURRENT_APP, message)->GetText(), "8");
}

// Each screen's reset command answers as the menu return expects: display
// code 47, the options and linearization screens 49, the logging screen 24.
TEST_F(ScreenMgr, EveryScreensResetAnswersItsDisplayCode)
{
    const struct {
        int id;
        int code;
    } resets[] = {
        {CMD_APP_MEASURE_RESET, 47},  {CMD_APP_SETTINGS_RESET, 47}, {CMD_APP_FRAMES_RESET, 47},
        {CMD_APP_SENSORS_RESET, 47},  {CMD_APP_REMOTE_RESET, 47},   {CMD_APP_LEAKTEST_RESET, 47},
        {CMD_APP_SERVICE_RESET, 47},  {CMD_APP_CALDATA_RESET, 47},  {CMD_APP_ONEPT_RESET, 47},
        {CMD_APP_TWOPT_RESET, 47},    {CMD_APP_LINEARIZE_RESET, 49}, {CMD_APP_HEADPRESS_RESET, 47},
        {CMD_APP_USAGE_RESET, 47},    {CMD_APP_OPTIONS_RESET, 49},  {CMD_APP_UPGRADE_RESET, 47},
        {CMD_APP_LOGGING_RESET, 24},
    };
    for (const auto& reset : resets)
        for (int channel = 0; channel < kChannelCount; ++channel) {
            cMessage message;
            message.SetChannel(channel);
            const cResponse answer = *cCommand::Instance()->Execute(reset.id, message);
            EXPECT_TRUE(answer.IsOk()) << cCommand::GetName(reset.id) << " " << channel;
            EXPECT_EQ(answer.GetDCode(), reset.code) << cCommand::GetName(reset.id) << " " << channel;
        }
}
