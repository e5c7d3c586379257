// The usage screen drawn in the test's process, the instrument core played
// by the test: the hour figures, the five lines, what the Reset button
// sends and what each event redraws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-usage.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"

namespace {

class AppUsage : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_bus.Answer(QRY_MODEL, "KTR4700\r\n");
        m_bus.Answer(QRY_SERIAL_NUMBER, "470012\r\nrest");
        m_bus.Answer(QRY_DOM, "03/15/2024");
        m_bus.AnswerWith(QRY_TOTAL_OPERATING_TIME, [this](const cMessage&) { return m_total; });
        m_bus.AnswerWith(QRY_RESET_OPERATING_TIME, [this](const cMessage&) { return m_sinceReset; });
        m_bus.Answer(CMD_APP_USAGE_RESET_NAG, "", false);
    }
    // The screen as the screen manager shows it.
    static void Show(cAppUsage& screen)
    {
        screen.Activate(cMessage());
        screen.Draw(false);
    }
    std::string Text(cAppUsage& screen)
    {
        cMessage message;
        return screen.GetUsageText(message)->ToUtf8();
    }

    std::string m_total = "90";
    std::string m_sinceReset = "";
};

} // namespace

TEST(UsageHours, MinutesShowAsHoursWithAPointInTenCharacters)
{
    struct sCase {
        double minutes;
        const char* hours;
    };
    const sCase cases[] = {
        {0, "      0.00"}, {59, "      0.98"}, {90, "      1.50"}, {1234, "     20.57"},
        {65535, "   1092.25"}, {600000, "  10000.00"}, {6e10, "1000000000.00"},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(cAppUsage::HoursText(c.minutes), c.hours) << c.minutes;
}

TEST_F(AppUsage, FiveLinesOfTheReplies)
{
    cAppUsage screen(StyleAppArea());
    Show(screen);
    // Replies up to their line end; an empty counter is 0 minutes.
    EXPECT_EQ(Text(screen), "Model: KTR4700\nS/N: 470012\nDate of Manufacture: 03/15/2024\n"
                            "Lifetime operating time:       1.50 Hours\n"
                            "Operating time since reset:       0.00 Hours");
    // Asked again at each draw.
    m_sinceReset = "65535";
    EXPECT_NE(Text(screen).find("since reset:    1092.25 Hours"), std::string::npos);
}

// The button asks for the screen manager's prompt as it goes down, with
// the screen's message reset to a new message's defaults; its lift sends
// nothing. The reset command sets the screen up again and answers 47.
TEST_F(AppUsage, ResetAsksTheScreenManager)
{
    cAppUsage screen(StyleAppArea());
    cMessage opening;
    opening.SetChannel(2);
    opening.SetIndex(19);
    opening.SetParam("X");
    screen.Activate(opening);
    screen.Draw(false);
    m_bus.Clear();
    const Geometry& at = screen.ResetButton().GetGeometry();
    screen.PressAt(at.x + at.width / 2, at.y + at.height / 2);
    ASSERT_EQ(m_bus.CallsOf(CMD_APP_USAGE_RESET_NAG).size(), 1u);
    const cMessage sent = m_bus.CallsOf(CMD_APP_USAGE_RESET_NAG)[0];
    EXPECT_EQ(sent.GetChannel(), 0);
    EXPECT_EQ(sent.GetIndex(), 0);
    EXPECT_EQ(sent.GetParam(), "");
    EXPECT_EQ(sent.GetSource(), SOURCE_LOCAL);
    screen.ReleaseAt(at.x + at.width / 2, at.y + at.height / 2);
    EXPECT_EQ(m_bus.CallsOf(CMD_APP_USAGE_RESET_NAG).size(), 1u);
    EXPECT_FALSE(screen.ResetButton().IsDown());

    const cResponse* reset = cCommand::Instance()->Execute(CMD_APP_USAGE_RESET, opening);
    EXPECT_TRUE(reset->IsOk());
    EXPECT_EQ(reset->GetDCode(), DCODE_RESET);
}

TEST_F(AppUsage, EventsRedrawTheScreenOrTheSidePanel)
{
    cAppUsage screen(StyleAppArea());
    Show(screen);
    const tRectangles areas = {{"text", screen.InfoPanel().GetGeometry()},
                               {"button", screen.ResetButton().GetGeometry()}};
    struct sCase {
        int code;
        std::vector<std::string> drawn;
    };
    const sCase cases[] = {
        {DCODE_REDRAW, {"text", "button", "elsewhere"}},
        {DCODE_LANGUAGE, {"text", "button", "elsewhere"}},
        {DCODE_RESET, {"text", "button", "elsewhere"}},
        {DCODE_BUTTONS, {"button", "elsewhere"}},
        {DCODE_FILTER, {}},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(DrawnBy([&] { screen.HandleEvent(c.code, 0); }, areas), c.drawn) << c.code;
    // The counters of the last draw: a new count shows at the next one.
    m_total = "600";
    const size_t before = m_bus.CallsOf(QRY_TOTAL_OPERATING_TIME).size();
    screen.HandleEvent(DCODE_BUTTONS, 0);
    EXPECT_EQ(m_bus.CallsOf(QRY_TOTAL_OPERATING_TIME).size(), before);
    screen.HandleEvent(DCODE_RESET, 0);
    EXPECT_EQ(m_bus.CallsOf(QRY_TOTAL_OPERATING_TIME).size(), before + 1);
}

TEST_F(AppUsage, GoldenScreen)
{
    m_total = "1234";
    m_sinceReset = "90";
    cAppUsage screen(StyleAppArea());
    Show(screen);
    EXPECT_TRUE(MatchesGolden("usage-screen", {0, 0}, {539, 480}));
}
