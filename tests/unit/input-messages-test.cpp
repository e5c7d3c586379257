// The confirmation prompt and the information box drawn in the test's
// process: which keys they show, what their keys run on the bus and with
// which message, the box's text, its events, and which box answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/input/input-information.h"
#include "screens/input/input-nag.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "support/window-tree.h"

namespace {

constexpr int kPromptOkCommand = CMD_APP_USAGE_RESET_OK;
constexpr int kPromptCancelCommand = CMD_APP_USAGE_RESET_CANCEL;
constexpr int kPromptReturnCommand = CMD_APP_LOGGING_RESET;

constexpr char kOk = '\n';
constexpr char kCancel = 'x';

// The opener's message, whose channel and index the keys do not carry.
cMessage OpenerMessage()
{
    cMessage message;
    message.SetChannel(2);
    message.SetIndex(5);
    return message;
}

bool Shows(cGWinCollection& dialog, char key) { return WindowWithId(dialog, key)->IsVisible(); }

using MessageBoxes = cScreenBench;

} // namespace

TEST_F(MessageBoxes, ThePromptRunsTheStoredCommandsWithItsOwnMessage)
{
    m_bus.Answer(kPromptOkCommand, "", false);
    m_bus.Answer(kPromptCancelCommand, "");
    cInputNag prompt(StyleSideList());
    prompt.Open(OpenerMessage());
    prompt.MessageWindow().SetText(867);
    // A cancel id of 0 is a notice: the cancel key goes, and comes back
    // with a command.
    prompt.SetCommands(kPromptOkCommand, 0);
    prompt.Draw(false);
    EXPECT_TRUE(Shows(prompt, kOk));
    EXPECT_FALSE(Shows(prompt, kCancel));
    EXPECT_EQ(ShownUtf8(prompt.MessageWindow()), "Reset operating time?");
    prompt.SetCommands(kPromptOkCommand, kPromptCancelCommand);
    EXPECT_TRUE(Shows(prompt, kCancel));

    // The keys answer as the opener's commands do, which get channel 0 and
    // index 0 whatever the prompt was opened with.
    EXPECT_FALSE(prompt.PressId(kOk)->IsOk());
    EXPECT_TRUE(prompt.PressId(kCancel)->IsOk());
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{kPromptOkCommand, kPromptCancelCommand}));
    for (const cMessage& message : m_bus.Calls()) {
        EXPECT_EQ(message.GetSource(), 1);
        EXPECT_EQ(message.GetChannel(), 0);
        EXPECT_EQ(message.GetIndex(), 0);
    }

    // An OK id of 0 keeps the key, runs nothing and answers ok.
    m_bus.Clear();
    prompt.Open(OpenerMessage());
    prompt.SetCommands(0, kPromptCancelCommand);
    EXPECT_TRUE(Shows(prompt, kOk));
    EXPECT_TRUE(prompt.PressId(kOk)->IsOk());
    EXPECT_TRUE(m_bus.Calls().empty());
}

TEST_F(MessageBoxes, TheKeysReachThePromptOpenedLast)
{
    m_bus.Answer(kPromptOkCommand, "");
    m_bus.Answer(kPromptCancelCommand, "");
    cInputNag first(StyleSideList());
    cInputNag second(StyleSideList());
    first.SetCommands(kPromptOkCommand, 0);
    second.SetCommands(kPromptCancelCommand, 0);
    const cMessage key;
    const struct {
        cInputNag* opened;
        int run;
    } steps[] = {{nullptr, kPromptCancelCommand}, {&first, kPromptOkCommand}, {&second, kPromptCancelCommand}, {&first, kPromptOkCommand}};
    for (const auto& s : steps) {
        if (s.opened)
            s.opened->Open(OpenerMessage());
        m_bus.Clear();
        cCommand::Instance()->Execute(CMD_INPUT_NAG_OK, key);
        EXPECT_EQ(m_bus.Ids(), std::vector<int>{s.run});
    }
}

TEST_F(MessageBoxes, TheBoxShowsItsBodyFollowedByItsMessage)
{
    cInputInformation box(StyleSidePanel());
    const struct {
        TextId body;
        const char* message;
        const char* shown;
    } cases[] = {
        {874, "", "Loaded configuration\n successfully"},
        {0, "abc", "abc"},
        {16, " 42 psi", "Information 42 psi"},
        {0, "", ""},
    };
    for (const auto& c : cases) {
        box.SetTextFields(513, c.body, cMString(c.message));
        box.Open(OpenerMessage());
        EXPECT_EQ(ShownUtf8(box.MessageWindow()), c.shown);
    }
    // Event 35 empties the text until the next opening.
    box.HandleEvent(35, 0);
    box.SetTextFields(513, 16, cMString());
    EXPECT_EQ(ShownUtf8(box.MessageWindow()), "");
    box.Open(OpenerMessage());
    EXPECT_EQ(ShownUtf8(box.MessageWindow()), "Information");
}

// A text wider than the column goes on in the lines below, every character
// drawn.
TEST_F(MessageBoxes, GoldenATextWiderThanTheColumnWraps)
{
    cInputInformation box(StyleSidePanel());
    box.SetTextFields(16, 746, cMString("\nMultiple lines are corrupt starting at 1234567"));
    box.SetCommands(kPromptOkCommand, kPromptCancelCommand, 0);
    box.Open(OpenerMessage());
    TakeReports();
    box.Draw(false);
    for (const std::string& report : TakeReports())
        EXPECT_EQ(report.find("too wide"), std::string::npos) << report;
    // The text the box holds is the opener's; only its drawing is wrapped.
    EXPECT_EQ(ShownUtf8(box.MessageWindow()), "Could Not\nCopy File\nMultiple lines are corrupt starting at 1234567");
    EXPECT_TRUE(MatchesGolden("information-wrapped-text", {539, 54}, {260, 307}));
}

// OK: event 49 for the button, the OK command and the return command with
// index 49, then the menu on item 0, whose answer is the box's. Cancel the
// same with the menu on the screen on show.
TEST_F(MessageBoxes, TheBoxsButtonsRunTheirCommandAndReturnToTheMenu)
{
    m_bus.Answer(CMD_DCODE, "");
    m_bus.Answer(CMD_INPUT_MENU, "menu");
    m_bus.Answer(kPromptOkCommand, "");
    m_bus.Answer(kPromptCancelCommand, "");
    m_bus.Answer(kPromptReturnCommand, "");
    cInputInformation box(StyleSidePanel());
    box.SetCommands(kPromptOkCommand, kPromptCancelCommand, kPromptReturnCommand);
    box.Open(OpenerMessage());
    box.Draw(false);
    const struct {
        char key;
        int command;
        int menuIndex;
    } buttons[] = {{kOk, kPromptOkCommand, 0}, {kCancel, kPromptCancelCommand, 25}};
    for (const auto& b : buttons) {
        m_bus.Clear();
        const cResponse answer = *box.PressId(b.key);
        EXPECT_TRUE(answer.IsOk());
        EXPECT_EQ(answer.GetRawText(), "menu\r\n");
        EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_DCODE, b.command, kPromptReturnCommand, CMD_INPUT_MENU}));
        const std::vector<int> indexes = {49, 49, 49, b.menuIndex};
        for (size_t i = 0; i < m_bus.Calls().size() && i < indexes.size(); ++i)
            EXPECT_EQ(m_bus.Calls()[i].GetIndex(), indexes[i]) << i;
        EXPECT_EQ(m_bus.Calls()[1].GetChannel(), 2);
        EXPECT_FALSE(dynamic_cast<cGButton*>(WindowWithId(box, b.key))->IsDown());
    }

    // A command id of 0 hides its button.
    box.SetCommands(kPromptOkCommand, 0, 0);
    box.Open(OpenerMessage());
    EXPECT_TRUE(Shows(box, kOk));
    EXPECT_FALSE(Shows(box, kCancel));
}

TEST_F(MessageBoxes, TheBoxsEventsRedrawItsTextAndButtons)
{
    cInputInformation box(StyleSidePanel());
    box.SetTextFields(16, 874, cMString());
    box.SetCommands(kPromptOkCommand, 0, 0);
    box.Open(OpenerMessage());
    box.Draw(false);
    // Inside the rounded corners, then the whole rectangles, whose corners
    // stay as they were.
    const cScreenBench::tRectangles parts = {
        {"title", {548, 9, 242, 26}},          {"text", {542, 57, 254, 301}},
        {"ok", {556, 455, 68, 16}},            {"cancel", {714, 455, 68, 16}},
        {"title outline", {539, 0, 260, 44}},  {"text outline", {539, 54, 260, 307}},
        {"ok outline", {547, 446, 86, 34}},    {"cancel outline", {705, 446, 86, 34}}};
    const struct {
        int code;
        std::vector<std::string> drawn;
    } events[] = {{50, {"text", "ok"}}, {49, {"ok"}}, {12, {}}, {10, {}}, {4,
          {"title", "text", "ok", "cancel", "title outline", "text outline", "ok outline", "cancel outline",
           "elsewhere"}}};
    for (const auto& e : events)
        EXPECT_EQ(DrawnBy([&] { box.HandleEvent(e.code, 0); }, parts), e.drawn) << e.code;
}

// The fields belong to the class: each box built resets them, and the box
// built last answers the button commands.
TEST_F(MessageBoxes, TheLastBoxBuiltAnswers)
{
    m_bus.Answer(CMD_INPUT_MENU, "");
    m_bus.Answer(kPromptOkCommand, "");
    cInputInformation first(StyleSidePanel());
    first.SetTextFields(513, 874, cMString("x"));
    first.SetCommands(kPromptOkCommand, kPromptCancelCommand, kPromptReturnCommand);
    cInputInformation last(StyleSidePanel());
    EXPECT_EQ(cInputInformation::GetTitle(), 16);
    EXPECT_EQ(cInputInformation::GetBody(), 0);
    EXPECT_EQ(cInputInformation::GetMessageText(), cMString());
    EXPECT_EQ(cInputInformation::GetOkCommand(), 0);
    EXPECT_EQ(cInputInformation::GetCancelCommand(), 0);
    EXPECT_EQ(cInputInformation::GetReturnCommand(), 0);

    // Set through the first, run by the last.
    first.SetOkCommand(kPromptOkCommand);
    last.Open(OpenerMessage());
    last.Draw(false);
    m_bus.Clear();
    cCommand::Instance()->Execute(CMD_INPUT_INFORMATION_OK, cMessage());
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{kPromptOkCommand, CMD_INPUT_MENU}));
    EXPECT_TRUE(Shows(last, kOk));
}
