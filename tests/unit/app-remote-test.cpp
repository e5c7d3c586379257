// The remote-interface screen drawn in the test's process, the remote
// manager played by the test on the recording bus: the rows' values read
// from the queries at every draw, the keypad of each typed row, the pending
// setting command through a refusal, and the address rows following DHCP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-remote.h"
#include "screens/display-codes.h"
#include "screens/input/entry-state.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"

namespace {

// The fixture gives each query an answer that a test can replace singly, and hands over an
// activated screen. Rows are named by number throughout, 0 for the command set to 9 for the echo.
class AppRemote : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_bus.Answer(QRY_CMDSET, "SCPI");
        m_bus.Answer(QRY_ADDR, "7");
        m_bus.Answer(QRY_IP, "10.0.0.20");
        m_bus.Answer(QRY_NETMASK, "255.255.255.0");
        m_bus.Answer(QRY_GATEWAY, "10.0.0.1");
        m_bus.Answer(QRY_PORT, "49405");
        // With DHCP answered "NO" the address rows start out live; the reset test switches this
        // answer and expects rows 2 to 4 to follow.
        m_bus.Answer(QRY_DHCP, "NO");
        m_bus.Answer(QRY_SBAUD, "9600");
        m_bus.Answer(QRY_SDATA, "8");
        m_bus.Answer(QRY_SSTOP, "1");
        m_bus.Answer(QRY_SPARITY, "NONE");
        m_bus.Answer(QRY_ECHO, "YES");
        for (int id : {CMD_INPUT_MENU, CMD_ADDR, CMD_IP, CMD_NETMASK, CMD_GATEWAY, CMD_PORT})
            m_bus.Answer(id, "");
        m_screen = std::make_unique<cAppRemote>(StyleAppArea());
        m_screen->Activate(cMessage());
        // Cleared after the activation, so the counts in the tests start from zero.
        m_bus.Clear();
    }
    void TearDown() override
    {
        m_screen.reset();
        cScreenBench::TearDown();
    }

    static const cResponse* Run(int id, int index = 0)
    {
        cMessage message;
        message.SetIndex(index);
        return cCommand::Instance()->Execute(id, message);
    }
    std::string Value(unsigned row) { return m_screen->RowValueText(false, row)->ToUtf8(); }
    // The keypad opened for the row, the text typed and OK pressed: the
    // keypad's entry state afterwards.
    int Enter(unsigned row, const std::string& text)
    {
        Run(CMD_APP_REMOTE_NUMERIC, static_cast<int>(row));
        return Retype(text);
    }
    // Types and presses OK without opening a row, so the text goes to whatever setting command is
    // pending. This is how a correction after a refusal is played.
    int Retype(const std::string& text)
    {
        m_screen->Keypad().SetText(cMString(text));
        Run(CMD_INPUT_NUMERIC_KEY_OK);
        return m_screen->Keypad().GetEntryState();
    }
    // Counts menu commands whatever their index; the test that needs the index checks it on the
    // call itself.
    size_t MenuReturns() const { return m_bus.CallsOf(CMD_INPUT_MENU).size(); }
    // True only when the button is disabled and also painted in the dimmed background. A false
    // result therefore does not prove a live button, which is why the reset test checks the
    // enabled state and the colour separately.
    bool Dimmed(unsigned row)
    {
        cGIconButton* button = m_screen->Rows().GetButton(row, 0);
        return button->IsDisabled() && button->GetColours().background == ColoursDimmed().background;
    }

    std::unique_ptr<cAppRemote> m_screen;
};

} // namespace

TEST_F(AppRemote, EveryRowShowsItsQueryAtEachDraw)
{
    // In row order. Most answers are shown as they came, but the DHCP and echo answers "YES" and
    // "NO" become "On" and "Off", and row 8 joins three queries.
    const std::vector<std::string> expected = {"SCPI", "7",    "10.0.0.20", "255.255.255.0", "10.0.0.1",
                                               "49405", "Off", "9600",      "8/1/None",      "On"};
    for (unsigned row = 0; row < cAppRemote::kRows; ++row)
        EXPECT_EQ(Value(row), expected[row]) << row;

    // Nothing is kept: a new answer shows at the next draw.
    m_bus.Answer(QRY_PORT, "5025");
    m_bus.Answer(QRY_DHCP, "YES");
    m_bus.Answer(QRY_ECHO, "NO");
    EXPECT_EQ(Value(5), "5025");
    EXPECT_EQ(Value(6), "On");
    EXPECT_EQ(Value(9), "Off");

    // The serial format: data bits, stop bits, and the parity compared
    // exactly; a failed query shows the text it holds.
    struct sFormat {
        const char* data;
        const char* stop;
        const char* parity;
        const char* shown;
    } formats[] = {
        {"7", "1", "EVEN", "7/1/Even"}, {"8", "2", "ODD", "8/2/Odd"}, {"8", "1", "even", "8/1/None"},
        {"8", "1", "?", "8/1/None"},    {"7", "2", "", "7/2/None"},   {"8", "1", "ODD ", "8/1/None"},
    };
    for (const sFormat& f : formats) {
        m_bus.Answer(QRY_SDATA, f.data);
        m_bus.Answer(QRY_SSTOP, f.stop);
        m_bus.Answer(QRY_SPARITY, f.parity);
        EXPECT_EQ(Value(8), f.shown) << f.parity;
    }
}

TEST_F(AppRemote, EachTypedRowOpensItsKeypad)
{
    // The lengths fit the longest valid entry: 2 digits for 31, 5 for 65535, and 15 characters for
    // an address such as 255.255.255.255.
    struct sEntry {
        unsigned row;
        int type;
        unsigned length;
        const char* minimum;
        const char* maximum;
        int command;
    } entries[] = {
        {1, 5, 2, "↓1", "31↑", CMD_ADDR},
        {2, 6, 15, "↓0", "1↑", CMD_IP},
        {3, 6, 15, "↓0", "1↑", CMD_NETMASK},
        {4, 6, 15, "↓0", "1↑", CMD_GATEWAY},
        {5, 5, 5, "↓1024", "65535↑", CMD_PORT},
    };
    // Each keypad is opened over the one before without an entry. The port row comes last, so
    // CMD_PORT is the command left pending for the second loop.
    for (const sEntry& e : entries) {
        EXPECT_TRUE(Run(CMD_APP_REMOTE_NUMERIC, static_cast<int>(e.row))->IsOk()) << e.row;
        EXPECT_TRUE(cGWinCollection::IsFocused(&m_screen->Keypad())) << e.row;
        EXPECT_EQ(m_screen->Keypad().GetType(), e.type) << e.row;
        EXPECT_EQ(m_screen->Keypad().GetMaxLength(), e.length) << e.row;
        EXPECT_EQ(m_screen->KeypadMinText(false, e.row)->ToUtf8(), e.minimum) << e.row;
        EXPECT_EQ(m_screen->KeypadMaxText(false, e.row)->ToUtf8(), e.maximum) << e.row;
        EXPECT_EQ(m_screen->PendingCommand(), e.command) << e.row;
    }
    // The rows of the dialogs are not the keypad's: nothing opens, and the
    // command pending stays.
    for (int row : {0, 6, 9, 10, -1}) {
        EXPECT_FALSE(Run(CMD_APP_REMOTE_NUMERIC, row)->IsOk()) << row;
        EXPECT_EQ(m_screen->PendingCommand(), CMD_PORT) << row;
    }
}

TEST_F(AppRemote, ARefusedEntryKeepsTheKeypadAndItsCommand)
{
    // The played command judges the value and accepts just "31" and "7"; the screen has to go by
    // its answer.
    m_bus.RespondWith(CMD_ADDR, [](const cMessage& m) {
        cResponse answer(m.GetParam() == "31" || m.GetParam() == "7");
        answer.SetDCode(DCODE_REMOTE_SETTING);
        return answer;
    });
    EXPECT_EQ(Enter(1, "99"), ENTRY_REFUSED);
    EXPECT_EQ(m_screen->PendingCommand(), CMD_ADDR);
    EXPECT_EQ(MenuReturns(), 0u);
    EXPECT_TRUE(cGWinCollection::IsFocused(&m_screen->Keypad()));

    // Corrected without opening again.
    EXPECT_EQ(Retype("7"), ENTRY_EMPTY);
    // Two calls, because the refused "99" was sent as well: the entry reaches the command before
    // anything is known about its range.
    ASSERT_EQ(m_bus.CallsOf(CMD_ADDR).size(), 2u);
    EXPECT_EQ(m_bus.CallsOf(CMD_ADDR).back().GetParam(), "7");
    EXPECT_EQ(m_screen->PendingCommand(), CMD_NONE);
    // An ASSERT, since the next line reads the first element and would run past an empty vector.
    ASSERT_EQ(MenuReturns(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), cAppRemote::kScreenId);

    // Another row replaces the command; the entry reaches it as typed.
    Run(CMD_APP_REMOTE_NUMERIC, 1);
    EXPECT_EQ(Enter(2, "192.168.1.200"), ENTRY_EMPTY);
    EXPECT_EQ(m_bus.CallsOf(CMD_ADDR).size(), 2u);
    ASSERT_EQ(m_bus.CallsOf(CMD_IP).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_IP)[0].GetParam(), "192.168.1.200");
}

TEST_F(AppRemote, TheResetPutsTheRowsUpAndTheAddressRowsFollowDhcp)
{
    // Row 8 is put down by hand so that the reset has a row to raise.
    m_screen->Rows().SetButtonState(8, 0, cGButton::kDown);
    m_bus.Answer(QRY_DHCP, "YES");
    const cResponse* reset = Run(CMD_APP_REMOTE_RESET);
    EXPECT_TRUE(reset->IsOk());
    EXPECT_EQ(reset->GetDCode(), DCODE_RESET);
    EXPECT_EQ(m_screen->Rows().GetButtonState(8, 0), cGButton::kUp);
    // Exactly rows 2 to 4, the address, mask and gateway, are dimmed while DHCP is on. The port in
    // row 5 stays live.
    for (unsigned row = 0; row < cAppRemote::kRows; ++row)
        EXPECT_EQ(Dimmed(row), row >= 2 && row <= 4) << row;
    EXPECT_TRUE(m_screen->Rows().GetButton(5, 0)->IsEnabled());

    m_bus.Answer(QRY_DHCP, "NO");
    // The reset is run again so that the screen takes up the new DHCP answer and gives the three
    // rows their normal colours back.
    Run(CMD_APP_REMOTE_RESET);
    for (unsigned row = 0; row < cAppRemote::kRows; ++row) {
        EXPECT_TRUE(m_screen->Rows().GetButton(row, 0)->IsEnabled()) << row;
        EXPECT_EQ(m_screen->Rows().GetButton(row, 0)->GetColours().background, ColoursButton().background) << row;
    }
}

TEST_F(AppRemote, ARemoteSettingRedrawsTheRowThatIsDown)
{
    // The whole screen is drawn first, so that what DrawnBy finds afterwards comes from the event
    // alone.
    m_screen->Draw(false);
    // Inside the rounded corners.
    const auto inner = [&](unsigned row) {
        // Eight pixels are taken off each side, so width and height shrink by 16.
        Geometry at = m_screen->Rows().GetButton(row, 0)->GetGeometry();
        return Geometry{at.x + 8, at.y + 8, at.width - 16, at.height - 16};
    };
    tRectangles rows;
    for (unsigned row = 0; row < cAppRemote::kRows; ++row)
        rows.push_back({"row " + std::to_string(row), inner(row)});
    // One row drawn whole; its corners lie outside the rectangles.
    EXPECT_EQ(DrawnBy([&] { m_screen->HandleEvent(DCODE_REMOTE_SETTING, 0); }, rows),
              (std::vector<std::string>{"row 0", "elsewhere"}));
    // Set outside DrawnBy, so that any drawing by the state change is not counted as the event's.
    m_screen->Rows().SetButtonState(8, 0, cGButton::kDown);
    EXPECT_EQ(DrawnBy([&] { m_screen->HandleEvent(DCODE_REMOTE_SETTING, 0); }, rows),
              (std::vector<std::string>{"row 8", "elsewhere"}));
}
