// The troubleshoot screen drawn in the test's process, the remote manager's
// traffic questions played by the test: the line formats, the order of the
// rings, the collection while the list is drawn and while the screen is
// hidden, and the opening from the error indicator.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-troubleshoot.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/error.h"

namespace {

class AppTroubleshoot : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        cError::ClearAll();
        cAppTroubleshoot::ClearRings();
        m_bus.AnswerWith(QRY_REMOTE_ACTIVITY, [this](const cMessage&) { return Flag(m_activity); });
        m_bus.AnswerWith(QRY_NEW_INPUT, [this](const cMessage& m) { return Flag(m_newInput[m.GetSource()]); });
        m_bus.AnswerWith(QRY_NEW_OUTPUT, [this](const cMessage& m) { return Flag(m_newOutput[m.GetSource()]); });
        m_bus.AnswerWith(QRY_LAST_INPUT, [](const cMessage& m) { return "IN" + std::to_string(m.GetSource()) + "\r\n"; });
        m_bus.AnswerWith(QRY_LAST_OUTPUT,
                         [](const cMessage& m) { return " OUT" + std::to_string(m.GetSource()) + "\r\n"; });
    }
    void TearDown() override
    {
        cError::ClearAll();
        cAppTroubleshoot::ClearRings();
        cScreenBench::TearDown();
    }
    // A traffic flag answered once, cleared by the question.
    static std::string Flag(bool& flag)
    {
        const bool was = flag;
        flag = false;
        return was ? "YES" : "NO";
    }
    static void PushError(int code, int channel, const std::string& message)
    {
        cError error;
        error.SetCode(code);
        if (channel >= 0)
            error.SetChannel(channel);
        error.SetMessage(message);
        error.Push();
    }
    static std::vector<std::string> Lines(const cAppTroubleshoot::cLineRing& ring)
    {
        std::vector<std::string> lines;
        for (unsigned row = 0; row < cAppTroubleshoot::kLines; ++row)
            lines.push_back(ring.Line(row).ToUtf8());
        return lines;
    }
    static std::vector<std::string> Shown(cAppTroubleshoot& screen)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < cAppTroubleshoot::kLines; ++row)
            rows.push_back(screen.RowText(false, row)->ToUtf8());
        return rows;
    }
    // Whether the step drew the list (the title bar's indicators may draw too).
    bool ListDrawn(const std::function<void()>& step)
    {
        const std::vector<std::string> drawn = DrawnBy(step, {{"row 0", {20, 55, 400, 25}}});
        return !drawn.empty() && drawn[0] == "row 0";
    }

    bool m_activity = false;
    std::map<int, bool> m_newInput;
    std::map<int, bool> m_newOutput;
};

} // namespace

TEST_F(AppTroubleshoot, LinesOfErrorsAndOfRemoteTraffic)
{
    const struct {
        int code;
        int channel;  // -1: the record names none
        const char* line;
    } errors[] = {
        {16, 1, "Status:message"},     // code 16: never a channel
        {17, 0, "Status:A:message"},   // the other status code keeps it
        {5, 1, "Error:B:message"},
        {5, 3, "Error:Barometer:message"},
        {5, -1, "Error:message"},
        {5, 7, "Error:message"},       // no label: the empty text, no ':'
    };
    for (const auto& e : errors)
        EXPECT_EQ(cAppTroubleshoot::ErrorLine(e.code, e.channel >= 0, e.channel, "message").ToUtf8(), e.line)
            << e.code << " " << e.channel;

    const struct {
        int source;
        bool received;
        const char* line;
    } traffic[] = {
        {SOURCE_GPIB, true, "GPIB RECV:x"}, {SOURCE_RS232, false, "RS232 SEND:x"},
        {SOURCE_USB, true, "USB RECV:x"},   {SOURCE_ETHERNET, false, "ENET SEND:x"},
        {SOURCE_LOCAL, true, ""},           {3, true, ""},
    };
    for (const auto& t : traffic)
        EXPECT_EQ(cAppTroubleshoot::TrafficLine(t.source, t.received, "x").ToUtf8(), t.line) << t.source;
}

TEST_F(AppTroubleshoot, TheRingFillsFromTheTopThenShowsTheOldestFirst)
{
    cAppTroubleshoot::cLineRing ring;
    for (int line = 1; line <= 3; ++line)
        ring.Write(cMString(std::to_string(line)));
    EXPECT_EQ(Lines(ring), (std::vector<std::string>{"1", "2", "3", "", "", "", "", ""}));
    for (int line = 4; line <= 9; ++line)
        ring.Write(cMString(std::to_string(line)));
    EXPECT_EQ(Lines(ring), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
}

// One pass takes the ports in the order GPIB, RS-232, USB, Ethernet, each
// line received before its reply; each row drawn takes one error.
TEST_F(AppTroubleshoot, ADrawCollectsThePortsInOrderAndOneErrorPerRow)
{
    cAppTroubleshoot screen(StyleAppArea());
    for (int source : {SOURCE_ETHERNET, SOURCE_USB, SOURCE_RS232, SOURCE_GPIB}) {
        m_newInput[source] = true;
        m_newOutput[source] = source != SOURCE_USB;
    }
    PushError(5, 0, "first");
    PushError(16, 2, "second\nmore");
    PushError(5, -1, "third");
    cGWinCollection::SetFocus(&screen, 2);
    screen.Draw(false);

    EXPECT_EQ(Shown(screen), (std::vector<std::string>{"Error:A:first", "Status:second", "Error:third", "", "", "",
                                                       "", ""}));
    EXPECT_FALSE(cError::HasHistory());
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_TROUBLESHOOT_MENU, [] {
        cMessage view;
        view.SetIndex(cAppTroubleshoot::VIEW_REMOTE);
        return view;
    }())->IsOk());
    EXPECT_EQ(screen.CurrentView(), cAppTroubleshoot::VIEW_REMOTE);
    EXPECT_EQ(Shown(screen), (std::vector<std::string>{"GPIB RECV:IN2", "GPIB SEND: OUT2", "RS232 RECV:IN4",
                                                       "RS232 SEND: OUT4", "USB RECV:IN5", "ENET RECV:IN6",
                                                       "ENET SEND: OUT6", ""}));
}

// Hidden, or behind a collection focused later, the screen only collects
// at a reading: one error per event, nothing drawn. Holding the focus of
// the current level, it draws its list.
TEST_F(AppTroubleshoot, AReadingCollectsWhileHiddenAndDrawsOnlyWithTheFocus)
{
    cAppTroubleshoot screen(StyleAppArea());
    cGWinCollection other(StyleSideArea());
    cGWinCollection::SetFocus(&other, 2);
    PushError(5, 0, "one");
    PushError(5, 0, "two");
    EXPECT_FALSE(ListDrawn([&] { screen.HandleEvent(DCODE_NEW_READING, 0); }));
    EXPECT_EQ(Lines(cAppTroubleshoot::ErrorRing())[0], "Error:A:one");
    EXPECT_TRUE(cError::HasHistory());
    screen.HandleEvent(DCODE_NEW_READING, 0);
    EXPECT_FALSE(cError::HasHistory());

    // Shown at level 2 with focus: activity redraws the list.
    cGWinCollection::SetFocus(&screen, 2);
    screen.Draw(false);
    m_activity = true;
    EXPECT_TRUE(ListDrawn([&] { screen.HandleEvent(DCODE_NEW_READING, 0); }));
    // Nothing new: nothing drawn. The menu focused after it: collected only.
    EXPECT_FALSE(ListDrawn([&] { screen.HandleEvent(DCODE_NEW_READING, 0); }));
    cGWinCollection::SetFocus(&other, 3);
    m_newInput[SOURCE_RS232] = true;
    m_activity = true;
    EXPECT_FALSE(ListDrawn([&] { screen.HandleEvent(DCODE_NEW_READING, 0); }));
    EXPECT_EQ(Lines(cAppTroubleshoot::RemoteRing())[0], "RS232 RECV:IN4");
}

TEST_F(AppTroubleshoot, OpeningOnErrorsSelectsTheErrorViewAndEmptiesBothLists)
{
    cAppTroubleshoot screen(StyleAppArea());
    cMessage remote;
    remote.SetIndex(cAppTroubleshoot::VIEW_REMOTE);
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_TROUBLESHOOT_MENU, remote)->IsOk());
    PushError(5, 0, "pending");

    cMessage opening;
    opening.SetParam("MENU");
    screen.Activate(opening);
    EXPECT_EQ(screen.CurrentView(), cAppTroubleshoot::VIEW_REMOTE);
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_FALSE(cError::HasHistory());

    PushError(5, 0, "pending");
    opening.SetParam("ERROR");
    screen.Activate(opening);
    EXPECT_EQ(screen.CurrentView(), cAppTroubleshoot::VIEW_ERRORS);
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_FALSE(cError::HasHistory());
}

// The list in the screen's own colours: an error line in the grey text on
// black, the rows without a line as empty as the screen around them.
TEST_F(AppTroubleshoot, GoldenListInTheScreensColours)
{
    PushError(5, 0, "Sensor timeout");
    cAppTroubleshoot screen(StyleAppArea());
    screen.Draw(false);
    const Geometry list = ScreenPercentToGeometry(AppPanelLeftPct(), AppPanelTopPct(), AppPanelWidthPct(),
                                                  cAppTroubleshoot::kLines * RowHeightPct());
    const int row = list.height / cAppTroubleshoot::kLines;
    for (int empty = 1; empty < cAppTroubleshoot::kLines; ++empty)
        EXPECT_EQ(Pixel(list.x + list.width / 2, list.y + empty * row + row / 2), ColoursDefault().background) << empty;
    int text = 0;
    for (const auto& [x, y] : Rectangle(list.x + 2, list.y + 2, list.width - 4, row - 4))
        text += Pixel(x, y) == ColoursDefault().text;
    EXPECT_GT(text, 50);
    EXPECT_TRUE(MatchesGolden("troubleshoot-list", {list.x, list.y}, {list.width, 3 * row}));
}
