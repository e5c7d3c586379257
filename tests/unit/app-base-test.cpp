// The application-screen base drawn in the test's process: the title bar's
// layout, the five indicators following their queries and drawn only when
// they change, the redraws of events 1 and 4, and one golden title bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui-button.h"
#include "gui/icon-window.h"
#include "screens/app/app-base.h"
#include "screens/app/app-settings.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/error.h"

namespace {

// A screen on the base whose USB indicator the test can take out.
class cTestScreen : public cAppBase {
public:
    using cAppBase::cAppBase;
    void DropUsbIndicator() { Remove(&m_usbIcon); }
    cGIconButton& Indicator(int child) { return *dynamic_cast<cGIconButton*>(GetChild(child)); }
};

// The children of the base in drawing order.
enum eChild { TITLE, REMOTE, LOCK, ERRORS, USB, HEAD, PANEL };

const cScreenBench::tRectangles kIndicators = {{"usb", {276, 4, 52, 36}},
                                               {"remote", {328, 4, 52, 36}},
                                               {"lock", {380, 4, 52, 36}},
                                               {"errors", {432, 4, 52, 36}},
                                               {"head", {484, 4, 52, 36}}};

class AppBase : public cScreenBench {
protected:
    // The queries of the indicators; errors pending or not.
    void SetStates(bool usb, bool errors, bool lock, bool remote, bool head)
    {
        m_bus.Answer(QRY_USB_DETECTED, usb ? "YES" : "NO", usb);
        m_bus.Answer(QRY_KLOCK, lock ? "YES" : "NO");
        m_bus.Answer(QRY_REMOTE_STATE, remote ? "YES" : "NO");
        m_bus.Answer(QRY_HEADEN_ANY_CHAN, head ? "YES" : "NO");
        cError::ClearAll();
        if (errors) {
            cError error;
            error.SetMessage("a pending error");
            error.Push();
        }
    }

    // The states of the lock, remote and head-pressure indicators: 'd' down, 'u' up.
    static std::string Downs(cTestScreen& screen)
    {
        std::string downs;
        for (int child : {LOCK, REMOTE, HEAD})
            downs += screen.Indicator(child).IsDown() ? 'd' : 'u';
        return downs;
    }
};

} // namespace

TEST_F(AppBase, TheTitleBarHoldsTheTitleAndTheIndicatorsAboveThePanel)
{
    cTestScreen screen(StyleAppArea());
    const struct {
        Geometry at;
        int id;
    } children[] = {
        {{0, 0, 538, 44}, 0},   {{328, 4, 52, 36}, 0}, {{380, 4, 52, 36}, 0},   {{432, 4, 52, 36}, 0},
        {{276, 4, 52, 36}, '?'}, {{484, 4, 52, 36}, 0}, {{0, 49, 538, 430}, 0},
    };
    ASSERT_EQ(screen.GetChildCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(screen.GetChild(i)->GetGeometry(), children[i].at) << i;
        EXPECT_EQ(screen.GetChild(i)->GetId(), children[i].id) << i;
    }
    const auto* title = dynamic_cast<cGIconWindow*>(screen.GetChild(TITLE));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetTextStyle(0).font, 4);
    EXPECT_EQ(title->GetTextStyle(0).xOffset, 48);
    EXPECT_EQ(title->GetTextId(), 197);
    // Only the error indicator (while errors are pending) and the USB
    // indicator (while a stick is mounted) take presses.
    for (int child : {REMOTE, LOCK, ERRORS, USB, HEAD})
        EXPECT_TRUE(screen.Indicator(child).IsDisabled()) << child;
}

TEST_F(AppBase, IndicatorsFollowTheirQueriesAndAreDrawnOnlyWhenTheyChange)
{
    cTestScreen screen(StyleAppArea());
    screen.Draw(false);
    const struct {
        const char* what;
        bool usb, errors, lock, remote, head;
        std::vector<std::string> drawn;
        IconId usbIcon;
        IconId errorIcon;
        const char* downs;  // lock, remote, head
    } steps[] = {
        // The first reading draws the error indicator whatever the list holds.
        {"first reading", false, false, false, false, false, {"errors"}, kNoIcon, 5, "uuu"},
        {"nothing changed", false, false, false, false, false, {}, kNoIcon, 5, "uuu"},
        {"stick mounted", true, false, false, false, false, {"usb"}, 90, 5, "uuu"},
        {"an error pending", true, true, false, false, false, {"errors"}, 90, 15, "uuu"},
        {"keypad locked", true, true, true, false, false, {"lock"}, 90, 15, "duu"},
        {"remote and head pressure", true, true, true, true, true, {"remote", "head"}, 90, 15, "ddd"},
        {"nothing changed", true, true, true, true, true, {}, 90, 15, "ddd"},
        {"all off", false, false, false, false, false, {"usb", "remote", "lock", "errors", "head"}, kNoIcon, 5, "uuu"},
    };
    for (const auto& s : steps) {
        SetStates(s.usb, s.errors, s.lock, s.remote, s.head);
        EXPECT_EQ(DrawnBy([&] { EXPECT_TRUE(screen.HandleEvent(12, 0)); }, kIndicators), s.drawn) << s.what;
        EXPECT_EQ(screen.Indicator(USB).GetIcon(), s.usbIcon) << s.what;
        EXPECT_EQ(screen.Indicator(ERRORS).GetIcon(), s.errorIcon) << s.what;
        EXPECT_EQ(Downs(screen), s.downs) << s.what;
        // The stick and the errors show in pictures; their buttons stay up
        // and take presses only while they show.
        EXPECT_EQ(screen.Indicator(USB).IsEnabled(), s.usbIcon == 90) << s.what;
        EXPECT_EQ(screen.Indicator(ERRORS).IsEnabled(), s.errorIcon == 15) << s.what;
        EXPECT_FALSE(screen.Indicator(ERRORS).IsDown()) << s.what;
    }
}

TEST_F(AppBase, AScreenThatTookOutItsUsbIndicatorKeepsItOut)
{
    cTestScreen screen(StyleAppArea());
    screen.Draw(false);
    cGIconButton& usb = screen.Indicator(USB);
    SetStates(true, false, false, false, false);
    screen.HandleEvent(12, 0);
    screen.DropUsbIndicator();
    // The stick is pulled: nothing is hidden or drawn.
    SetStates(false, false, false, false, false);
    EXPECT_TRUE(DrawnBy([&] { screen.HandleEvent(12, 0); }, kIndicators).empty());
    EXPECT_EQ(usb.GetIcon(), 90);
    EXPECT_TRUE(usb.IsEnabled());
}

TEST_F(AppBase, EventsOneAndFourDrawTheWholeScreenAndOthersNothing)
{
    cTestScreen screen(StyleAppArea());
    screen.HandleEvent(12, 0);
    const tRectangles screenArea = {{"screen", {0, 0, 539, 480}}};
    const struct {
        int code;
        std::vector<std::string> drawn;
    } cases[] = {{1, {"screen"}}, {4, {"screen"}}, {2, {}}, {10, {}}, {20, {}}, {47, {}}, {52, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(DrawnBy([&] { EXPECT_TRUE(screen.HandleEvent(c.code, 0)); }, screenArea), c.drawn) << c.code;
}

TEST_F(AppBase, EventFourShowsTheTitleInTheNewLanguage)
{
    const auto titleBar = [] {
        std::vector<Colour> pixels;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 276; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    cAppSettings screen(StyleAppArea());
    screen.Draw(false);
    const std::vector<Colour> english = titleBar();
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_GERMAN));
    screen.HandleEvent(4, 0);
    const std::vector<Colour> german = titleBar();
    EXPECT_NE(german, english);
    cAppSettings fresh(StyleAppArea());
    fresh.Draw(false);
    EXPECT_EQ(titleBar(), german);
}

// The settings screen's title bar with a stick mounted, an error pending
// and the keypad locked.
TEST_F(AppBase, GoldenTitleBar)
{
    cAppSettings screen(StyleAppArea());
    SetStates(true, true, true, false, false);
    screen.Draw(false);
    screen.HandleEvent(12, 0);
    EXPECT_TRUE(MatchesGolden("app-title-bar", {0, 0}, {538, 44}));
}
