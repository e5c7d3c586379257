// The usage screen on the instrument's own main loop (the instrument in the
// test's process, its remote ports played by the test, time on the clock
// seam): shown from the menu's service page by its console key, its Reset
// touched through the remote-view feed, the prompt cancelled and then
// confirmed, the counter read back from the settings file, and a minute
// counted on the manual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command/command.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "screens/app/app-usage.h"
#include "screens/input/input-menu.h"
#include "screens/input/input-nag.h"
#include "support/instmgr-loop.h"
#include "utility/poweron.h"

namespace {

class UsageRoad : public InstMgrLoop {
protected:
    // Runs the loop one key a pass; the keys end with q.
    bool RunKeys(const std::string& keys)
    {
        EXPECT_EQ(write(m_keys, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        m_pass = 0;
        return m_instMgr->Run();
    }
    static cAppUsage* Usage() { return dynamic_cast<cAppUsage*>(cGWinCollection::GetFocus(2)); }
    static cInputNag* Prompt() { return dynamic_cast<cInputNag*>(cGWinCollection::GetFocus(3)); }
    static std::string UsageText()
    {
        cMessage message;
        return Usage() ? Usage()->GetUsageText(message)->ToUtf8() : "(not shown)";
    }
    // A tap on the Reset button through the remote-view feed: pressed on
    // the next pass, released on the one after.
    void TapReset()
    {
        const Geometry& at = Usage()->ResetButton().GetGeometry();
        const std::string point = std::to_string(at.x + at.width / 2) + "," + std::to_string(at.y + at.height / 2) + "\n";
        ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/dev/http_xy"), point));
    }
    // The minutes since the reset, as the settings file holds them.
    int StoredSinceReset() const
    {
        std::string folder = m_sandbox.Path("/media/sdcard1/nvmem");
        if (!cSandbox::Exists(folder))
            folder = m_sandbox.WorkDir() + "/nvmem";
        const std::string image = cSandbox::ReadFile(folder + "/.poweron");
        const int address = cPowerOn::GetAddress(SETTING_RESETTABLE_OPERATING_TIME);
        if (address < 0 || image.size() < static_cast<size_t>(address) + 4)
            return -1;
        int minutes = 0;
        for (int byte = 3; byte >= 0; --byte)
            minutes = minutes << 8 | static_cast<uint8_t>(image[static_cast<size_t>(address + byte)]);
        return minutes;
    }
    cRemotePort& Host() { return m_remotePorts[REMOTE_ETHERNET]; }
};

} // namespace

TEST_F(UsageRoad, ResetAfterAConfirmationCountsFromZero)
{
    cPowerOn* store = cPowerOn::GetInstance();
    ASSERT_TRUE(store->SetUShort(SETTING_TOTAL_OPERATING_TIME, 90));
    ASSERT_TRUE(store->SetUShort(SETTING_RESETTABLE_OPERATING_TIME, 65535));
    cScreenMgr* manager = cInstMgr::ScreenMgr();
    std::string shown;
    std::string german;
    std::string afterCancel;
    std::string afterOk;
    std::string afterMinute;
    int storedAfterCancel = -2;
    int storedAfterOk = -2;
    m_onPass = [&](int pass) {
        cMessage message;
        switch (pass) {
        case 1:
            // The service page, unlocked as its password would.
            message.SetIndex(18);
            cCommand::Instance()->Execute(CMD_INPUT_MENU_UNLOCK, message);
            cCommand::Instance()->Execute(CMD_INPUT_MENU, message);
            break;
        case 2:  // 'u': the usage item
            EXPECT_EQ(manager->GetCurrentScreen(), 19);
            shown = UsageText();
            Host().Send("LOCALE de_DE\r\n");
            break;
        case 3:
            german = UsageText();
            Host().Send("LOCALE en_US\r\n");
            TapReset();
            break;
        case 4:  // pressed: the prompt
            EXPECT_NE(Prompt(), nullptr);
            break;
        case 5:  // released; Reset again opens it again
            TapReset();
            break;
        case 6:
            ASSERT_NE(Prompt(), nullptr);
            EXPECT_EQ(Prompt()->MessageWindow().GetTextId(), 867);
            EXPECT_EQ(Prompt()->GetOkCommand(), CMD_APP_USAGE_RESET_OK);
            EXPECT_EQ(Prompt()->GetCancelCommand(), CMD_APP_USAGE_RESET_CANCEL);
            break;
        case 8:  // 'x': cancelled, the menu back on the usage item
            ASSERT_NE(dynamic_cast<cInputMenu*>(cGWinCollection::GetFocus(3)), nullptr);
            EXPECT_EQ(dynamic_cast<cInputMenu*>(cGWinCollection::GetFocus(3))->GetCurrentItem(), 19);
            EXPECT_EQ(manager->GetCurrentScreen(), 19);
            afterCancel = UsageText();
            storedAfterCancel = StoredSinceReset();
            TapReset();
            break;
        case 11:  // '\n': confirmed
            EXPECT_NE(dynamic_cast<cInputMenu*>(cGWinCollection::GetFocus(3)), nullptr);
            EXPECT_EQ(manager->GetCurrentScreen(), 19);
            afterOk = UsageText();
            storedAfterOk = StoredSinceReset();
            // A minute on the clock: counted at the end of this pass.
            m_clock->AdvanceMicroseconds(61000000);
            break;
        case 12:
            cCommand::Instance()->Execute(CMD_APP_USAGE_RESET, message);
            afterMinute = UsageText();
            break;
        default:
            break;
        }
    };
    EXPECT_FALSE(RunKeys("~u~~~~~x~~\n~q"));
    // Five lines; the counters in hours, right-aligned in ten characters.
    std::vector<std::string> lines;
    for (size_t from = 0, to = 0; to != std::string::npos; from = to + 1) {
        to = shown.find('\n', from);
        lines.push_back(shown.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    ASSERT_EQ(lines.size(), 5u) << shown;
    EXPECT_EQ(lines[0], "Model: KTR4700");
    EXPECT_EQ(lines[1].rfind("S/N: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Date of Manufacture: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Lifetime operating time:       1.50 Hours");
    EXPECT_EQ(lines[4], "Operating time since reset:    1092.25 Hours");
    EXPECT_NE(german.find(":       1.50 "), std::string::npos) << german;
    EXPECT_NE(afterCancel.find("since reset:    1092.25 Hours"), std::string::npos) << afterCancel;
    EXPECT_EQ(storedAfterCancel, 65535);
    EXPECT_NE(afterOk.find("since reset:       0.00 Hours"), std::string::npos) << afterOk;
    EXPECT_EQ(storedAfterOk, 0);
    EXPECT_NE(afterMinute.find("Lifetime operating time:       1.52 Hours"), std::string::npos) << afterMinute;
    EXPECT_NE(afterMinute.find("since reset:       0.02 Hours"), std::string::npos) << afterMinute;
}
