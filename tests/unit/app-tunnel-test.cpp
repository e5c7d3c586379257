// The tunnel panel drawn in the test's process: its text as the remote
// manager sets it, shown at the next redraw, its focus, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-tunnel.h"
#include "screens/display-codes.h"
#include "support/golden.h"
#include "support/screen-bench.h"

namespace {

class AppTunnel : public cScreenBench {
protected:
    static cResponse SetText(const std::string& text)
    {
        cMessage message;
        message.SetParam(text);
        return *cCommand::Instance()->Execute(CMD_APP_TUNNEL_SET_STRING, message);
    }
};

} // namespace

TEST_F(AppTunnel, TheTextIsTakenByteForByteAndThePanelTakesBothLevels)
{
    cAppTunnel panel;
    EXPECT_EQ(panel.PanelText(false)->Length(), 0u);
    const cResponse set = SetText("Tunnel active from\nRS232 to BARO\xb0");
    EXPECT_TRUE(set.IsOk());
    EXPECT_EQ(set.GetDCode(), DCODE_NONE);
    const cMString& text = *panel.PanelText(false);
    ASSERT_EQ(text.Length(), 33u);
    EXPECT_EQ(text[18], '\n');
    EXPECT_EQ(text[32], 0xb0);

    const cResponse shown = *cCommand::Instance()->Execute(CMD_APP_TUNNEL, cMessage());
    EXPECT_TRUE(shown.IsOk());
    EXPECT_EQ(shown.GetDCode(), DCODE_REDRAW);
    EXPECT_EQ(cGWinCollection::GetFocus(2), &panel);
    EXPECT_EQ(cGWinCollection::GetFocus(3), &panel);
    EXPECT_EQ(cGWinCollection::GetCurrentLevel(), 3);
    // Its one child is the disabled button that shows the text.
    ASSERT_EQ(panel.GetChildCount(), 1);
    const auto* button = dynamic_cast<const cGTextButton*>(panel.GetChild(0));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsDisabled());
}

// A new text shows at the next redraw event (1 or 4), not at once.
TEST_F(AppTunnel, GoldenPanelAndANewTextAtTheNextRedraw)
{
    cAppTunnel panel;
    SetText("Tunnel active from\nRS232 to BAROMETER");
    panel.HandleEvent(DCODE_REDRAW, 0);
    EXPECT_TRUE(MatchesGolden("tunnel-panel", {120, 72}, {560, 336}));

    const std::vector<uint8_t> before = BackBuffer();
    SetText("Tunnel active from\nETHERNET to GPIB");
    EXPECT_EQ(BackBuffer(), before);
    panel.HandleEvent(DCODE_NEW_READING, 0);
    EXPECT_EQ(BackBuffer(), before);
    panel.HandleEvent(DCODE_LANGUAGE, 0);
    EXPECT_NE(BackBuffer(), before);
}
