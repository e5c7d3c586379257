// The frames screen drawn in the test's process, the screen manager's
// display queries and commands played by the test: what each row shows and
// in which colours, what a row runs when a touch or key ends on it, the
// channel coming back from the channel dialog, and what the events draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-frames.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"

namespace {

// The label text of each channel.
constexpr TextId kLabels[] = {53, 54, 55, 65, 63};

class AppFrames : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_bus.RespondWith(QRY_DISPLAY_FORMAT, [this](const cMessage&) { return Number(m_format); });
        m_bus.RespondWith(QRY_DISPLAY_CHANNEL, [this](const cMessage& m) { return Number(m_slots[m.GetIndex()]); });
        m_bus.RespondWith(QRY_DISPLAY_CHANNEL_TEXT,
                          [this](const cMessage& m) { return Number(static_cast<int>(kLabels[m_slots[m.GetIndex()]])); });
        // The display channel command as the screen manager answers it: a
        // channel without a module (here C) is refused.
        m_bus.RespondWith(CMD_DISPLAY_CHANNEL, [this](const cMessage& m) {
            if (m.GetChannel() == 2)
                return cResponse(false);
            m_slots[m.GetIndex()] = m.GetChannel();
            return cResponse(true);
        });
        for (int id : {CMD_INPUT_CHANNEL, CMD_INPUT_FRAME_FORMAT, CMD_INPUT_MENU})
            m_bus.Answer(id, "");
    }

    static cResponse Number(int number)
    {
        cResponse response(true);
        response.SetNumber(number);
        return response;
    }

    // Each row shown: its label, its value and whether its colours are
    // the button colours of the channel.
    static std::vector<std::string> Rows(cAppFrames& screen)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < cAppFrames::kRows; ++row) {
            cGIconButton* button = screen.Rows().GetButton(row, 0);
            if (!button->IsVisible())
                continue;
            // One shared 8-bit buffer: each text copied at once.
            std::string text = cLanguage::Text(button->GetTextId()).c_str();
            text += "|";
            text += screen.RowValueText(false, row)->c_str();
            for (unsigned channel = 0; channel < 5; ++channel)
                if (ColourSetEquals(button->GetColours(), ChannelButtonColours(channel)))
                    text += "|" + std::to_string(channel);
            rows.push_back(text);
        }
        return rows;
    }

    static void KeyOn(cAppFrames& screen, char key)
    {
        screen.PressId(key);
        screen.ReleaseId(key);
    }

    int m_format = 1;
    int m_slots[6] = {0, 1, 0, 3, 4, 1};
};

} // namespace

TEST_F(AppFrames, EachRowShowsItsSlotsChannelInItsColours)
{
    cAppFrames screen(StyleAppArea());
    cMessage show;
    screen.Activate(show);
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{
                                "Frame format|Frame dual", "Frame single|A|0", "Frame dual top|B|1",
                                "Frame dual bottom|A|0", "Frame triple top|Barometer|3", "Frame triple middle|Delta|4",
                                "Frame triple bottom|B|1"}));
    // The colours are asked with the internal source, slot by slot.
    std::vector<int> slots;
    for (const cMessage& call : m_bus.CallsOf(QRY_DISPLAY_CHANNEL)) {
        EXPECT_EQ(call.GetSource(), SOURCE_INTERNAL);
        slots.push_back(call.GetIndex());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // A format the screen does not know shows no name.
    m_format = 7;
    EXPECT_EQ(std::string(screen.RowValueText(false, 0)->c_str()), "");
}

// A row acts when the touch or key ends on it: the format row opens the
// frame-format dialog, a slot's row the channel dialog for its slot, each
// with the row's English label; blank rows run nothing.
TEST_F(AppFrames, RowsRunTheirCommandsOnRelease)
{
    cAppFrames screen(StyleAppArea());
    cMessage show;
    screen.Activate(show);
    screen.Draw(false);
    m_bus.Clear();

    screen.PressId('#');
    EXPECT_TRUE(m_bus.CallsOf(CMD_INPUT_CHANNEL).empty());
    screen.ReleaseId('#');
    std::vector<cMessage> calls = m_bus.CallsOf(CMD_INPUT_CHANNEL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].GetIndex(), 1);
    EXPECT_EQ(calls[0].GetParam(), "Frame dual top");
    EXPECT_EQ(calls[0].GetChannel(), 0);

    // The row already down runs its command again.
    KeyOn(screen, '#');
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_CHANNEL).size(), 2u);

    KeyOn(screen, '!');
    calls = m_bus.CallsOf(CMD_INPUT_FRAME_FORMAT);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].GetIndex(), 0);
    EXPECT_EQ(calls[0].GetParam(), "Frame format");

    KeyOn(screen, '&');
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_CHANNEL).back().GetIndex(), 5);

    // (The row set up draws again, asking its channel's label.)
    m_bus.Clear();
    KeyOn(screen, ' ');
    for (int id : m_bus.Ids())
        EXPECT_GT(id, 3000);

    // A touch that ends on a row that is up brings the menu back on Frames.
    const Geometry dualBottom = screen.Rows().GetButton(5, 0)->GetGeometry();
    screen.ReleaseAt(dualBottom.x + 10, dualBottom.y + 10);
    calls = m_bus.CallsOf(CMD_INPUT_MENU);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].GetIndex(), 2);
}

// The channel dialog's choice: applied through the display channel command
// for the slot, the rows coloured again and set up; a refused channel
// leaves the row as it was.
TEST_F(AppFrames, AChosenChannelIsAppliedToItsSlot)
{
    cAppFrames screen(StyleAppArea());
    cMessage show;
    screen.Activate(show);
    KeyOn(screen, '%');
    m_bus.Clear();

    cMessage choice;
    choice.SetIndex(3);
    choice.SetChannel(1);
    const cResponse* answer = cCommand::Instance()->Execute(CMD_APP_FRAMES_CHAN, choice);
    EXPECT_TRUE(answer->IsOk());
    EXPECT_EQ(answer->GetDCode(), DCODE_NONE);
    const std::vector<cMessage> applied = m_bus.CallsOf(CMD_DISPLAY_CHANNEL);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].GetIndex(), 3);
    EXPECT_EQ(applied[0].GetChannel(), 1);
    EXPECT_EQ(Rows(screen)[4], "Frame triple top|B|1");
    EXPECT_FALSE(screen.Rows().GetButton(7, 0)->IsDown());

    choice.SetChannel(2);
    cCommand::Instance()->Execute(CMD_APP_FRAMES_CHAN, choice);
    EXPECT_EQ(Rows(screen)[4], "Frame triple top|B|1");

    // The reset answers 47 and sets every row up.
    KeyOn(screen, '!');
    answer = cCommand::Instance()->Execute(CMD_APP_FRAMES_RESET, choice);
    EXPECT_TRUE(answer->IsOk());
    EXPECT_EQ(answer->GetDCode(), DCODE_RESET);
    EXPECT_FALSE(screen.Rows().GetButton(0, 0)->IsDown());
}

// Events 2, 6 and 47 draw the rows; 1, 3 and 4 the whole screen, each in
// the colours of the channels shown now.
TEST_F(AppFrames, EventsRedrawTheRowsOrTheScreen)
{
    cAppFrames screen(StyleAppArea());
    cMessage show;
    screen.Activate(show);
    screen.Draw(false);
    // Inside the title bar and the format row; the row list around them.
    const Geometry format = screen.Rows().GetButton(0, 0)->GetGeometry();
    const tRectangles areas = {{"title", {9, 9, 500, 26}},
                               {"row", {format.x + 9, format.y + 9, format.width - 18, format.height - 18}},
                               {"list", screen.Rows().GetGeometry()}};
    const struct {
        int code;
        std::vector<std::string> drawn;
    } events[] = {
        {DCODE_DEFAULTS, {"row"}},
        {DCODE_INSTRUMENT_MODE, {"row"}},
        {DCODE_RESET, {"row"}},
        {DCODE_REDRAW, {"title", "row", "list", "elsewhere"}},
        {DCODE_CHANNEL, {"title", "row", "list", "elsewhere"}},
        {DCODE_LANGUAGE, {"title", "row", "list", "elsewhere"}},
        {DCODE_UNITS, {}},
    };
    for (const auto& e : events)
        EXPECT_EQ(DrawnBy([&] { screen.HandleEvent(e.code, 0); }, areas), e.drawn) << e.code;

    m_slots[0] = 4;
    screen.HandleEvent(DCODE_CHANNEL, 0);
    EXPECT_EQ(Rows(screen)[1], "Frame single|Delta|4");
}

// The screen in the dual format, the slots on A, B, the barometer and the
// computed channel, the dual-top row down.
TEST_F(AppFrames, GoldenScreen)
{
    cAppFrames screen(StyleAppArea());
    cMessage show;
    screen.Activate(show);
    screen.Draw(false);
    KeyOn(screen, '#');
    EXPECT_TRUE(MatchesGolden("frames-screen", {0, 0}, {539, 480}));
}
