// The access lock, the options, the troubleshoot screen and the tunnel
// panel in the hosted program with simulated modules: driven by console
// keys, touches and remote hosts on TCP and the RS-232 line, read through
// the window probe, the settings image, the option file and the marks the
// stand-in service tools leave.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"
#include "utility/poweron.h"

namespace {

constexpr const char* kCalibrationPassword = "135799";
constexpr const char* kServicePassword = "246800";
// Contained in the calibration password: typing that runs the tool.
constexpr const char* kRemoteViewCode = "3579";
constexpr const char* kScreenshotCode = "4455";

class E2eService : public ProbedInstrument {
protected:
    void SetUp() override
    {
        ProbedInstrument::SetUp();
        ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.accesscodes",
                                        std::string("calibration-password=") + kCalibrationPassword +
                                            "\nservice-password=" + kServicePassword + "\nscreenshot-service-code=" +
                                            kScreenshotCode + "\nremote-view-service-code=" + kRemoteViewCode + "\n"));
        // The service tools leave their names in a file of the sandbox.
        for (const char* tool : {"enable_screenshots", "enable_remote_view"}) {
            const std::string path = m_sandbox.WorkDir() + "/" + tool;
            ASSERT_TRUE(cSandbox::WriteFile(path, std::string("#!/bin/sh\necho ") + tool + " >> '" + Marks() + "'\n"));
            ASSERT_EQ(chmod(path.c_str(), 0755), 0);
        }
    }
    std::string Marks() const { return m_sandbox.Root() + "/service-tools"; }
    bool Key(const std::string& keys)
    {
        m_keysSent = keys.size();
        return m_program->Write(keys);
    }
    // The main loop takes one console key a pass, and answers one probe
    // line between two passes: a pass for each key sent last, and two more.
    bool WaitLoopPasses()
    {
        for (size_t pass = 0; pass < m_keysSent + 2; ++pass)
            if (Exec("QRY_CURRENT_APP").rfind("ok=", 0) != 0)
                return false;
        return true;
    }
    size_t m_keysSent = 0;
    bool WaitForApp(int screen)
    {
        const std::string text = "text=\"" + std::to_string(screen) + "\\r\\n\"";
        return WaitUntil([&] { return Exec("QRY_CURRENT_APP").find(text) != std::string::npos; });
    }
    bool WaitForDialog(int level, const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == level && w.depth == 0 && w.className == className; });
    }
    // The window of a console key at a level, as the probe shows it now.
    sProbedWindow Find(int level, int id)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == level && w.id == id)
                return w;
        return sProbedWindow();
    }
    std::string TextOf(int level, int id)
    {
        const sProbedWindow w = Find(level, id);
        return w.texts.empty() ? "(none)" : w.texts[0];
    }
    bool Shows(int level, const std::string& text)
    {
        const std::vector<std::string> texts = Texts(level);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The service screen's lock picture: 36 locked, 35 unlocked.
    bool WaitForLockIcon(int icon)
    {
        const std::string icons = std::to_string(icon) + "/" + std::to_string(icon);
        return WaitForWindow([&](const sProbedWindow& w) { return w.level == 2 && w.icons == icons; });
    }
    // The six bytes of the stored calibration password.
    std::string StoredCalibrationPassword() const
    {
        const std::string image = cSandbox::ReadFile(SettingsFolder() + "/.poweron");
        const int address = cPowerOn::GetAddress(8, 0);
        return address >= 0 && image.size() >= static_cast<size_t>(address) + 6 ? image.substr(address, 6) : "";
    }
    bool WaitForMarks(const std::string& marks)
    {
        return WaitUntil([&] { return cSandbox::ReadFile(Marks()) == marks; });
    }
};

} // namespace

TEST_F(E2eService, PasswordsUnlockAndLockTheMenuPagesAndServiceCodesRunTheirTools)
{
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_SERVICE").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(18));
    EXPECT_TRUE(WaitForLockIcon(36));
    EXPECT_EQ(TextOf(2, 'e'), "Enter");
    EXPECT_EQ(Find(2, 'u').className, "");
    EXPECT_EQ(Find(2, 'a').className, "");

    // A wrong entry: the keypad keeps it masked in its refused state.
    ASSERT_TRUE(Key("e"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key("999\n"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(Shows(3, "***"));
    EXPECT_FALSE(Shows(3, "999"));
    EXPECT_TRUE(WaitForApp(18));

    // The calibration password contains the remote-view code: its tool
    // runs, its box shows, the lock stays; the box's OK opens the keypad.
    ASSERT_TRUE(Key(std::string(kCalibrationPassword) + "\n"));
    EXPECT_TRUE(WaitForMarks("enable_remote_view\n"));
    EXPECT_TRUE(WaitForDialog(3, "cInputNag"));
    EXPECT_TRUE(WaitForLockIcon(36));
    ASSERT_TRUE(Key("\n"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    // The default screenshot code is replaced by the configured one.
    ASSERT_TRUE(Key("9061735\n"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key(std::string("66") + kScreenshotCode + "1\n"));
    EXPECT_TRUE(WaitForMarks("enable_remote_view\nenable_screenshots\n"));
    ASSERT_TRUE(Key("\n"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));

    // The service password typed on the calibration screen: both change
    // rows, ScreenId 18, the service page usable.
    ASSERT_NE(Exec("CMD_APP_CALIBRATION").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(12));
    ASSERT_TRUE(Key("e"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key(std::string(kServicePassword) + "\n"));
    EXPECT_TRUE(WaitForLockIcon(35));
    EXPECT_TRUE(WaitForApp(18));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    EXPECT_EQ(TextOf(2, 'e'), "Lock");
    EXPECT_NE(Find(2, 'u').className, "");
    EXPECT_NE(Find(2, 'a').className, "");
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'o' && w.enabled == "1"; }));

    // A new calibration password: seven digits are refused, six taken.
    const std::string stored = StoredCalibrationPassword();
    ASSERT_TRUE(TapWindow(2, 'u'));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key("1234567\n"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(Shows(3, "*******"));
    EXPECT_EQ(StoredCalibrationPassword(), stored);
    ASSERT_TRUE(Key("246810\n"));
    EXPECT_TRUE(WaitUntil([&] { return StoredCalibrationPassword() == "246810"; }));
    // The menu comes back on the calibration page's item.
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    EXPECT_TRUE(WaitForApp(12));
    EXPECT_EQ(TextOf(2, 'e'), "Lock");

    // Lock: Enter again, no change rows, both pages locked, ScreenId 12.
    ASSERT_TRUE(Key("e"));
    EXPECT_TRUE(WaitForLockIcon(36));
    EXPECT_TRUE(WaitForApp(12));
    EXPECT_EQ(TextOf(2, 'e'), "Enter");
    EXPECT_EQ(Find(2, 'u').className, "");
    // A locked page shows only its first cell.
    EXPECT_TRUE(WaitUntil([&] { return Find(3, 'c').enabled == "1" && Find(3, 'd').className.empty(); }));

    // The new calibration password typed on the service screen: the
    // calibration level only, ScreenId 12.
    ASSERT_NE(Exec("CMD_APP_SERVICE").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(18));
    ASSERT_TRUE(Key("e"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key("246810\n"));
    EXPECT_TRUE(WaitForLockIcon(35));
    EXPECT_TRUE(WaitForApp(12));
    EXPECT_EQ(TextOf(2, 'e'), "Lock");
    EXPECT_NE(Find(2, 'u').className, "");
    EXPECT_EQ(Find(2, 'a').className, "");
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'd' && w.enabled == "1"; }));

    // A touch on a down Enter button brings the menu back, no keypad.
    ASSERT_TRUE(TapWindow(2, 'u'));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(TapWindow(2, 'u'));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    EXPECT_EQ(Exec("--index 3 CMD_APP_SERVICE_NUMERIC").rfind("ok=0", 0), 0u);
    EXPECT_EQ(cSandbox::ReadFile(Marks()), "enable_remote_view\nenable_screenshots\n");
}

TEST_F(E2eService, OptionsShowTheirStateAndTheDialogSwitchesThem)
{
    std::string options(66, '0');
    options[5] = '1';
    options[16] = '1';
    const std::string optionFile = m_sandbox.Path("/media/sdcard1/nvmem/.options");
    ASSERT_TRUE(cSandbox::WriteFile(optionFile, options));
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_OPTIONS").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(20));

    // Three rows, each its name and state.
    const auto rows = [&] {
        std::vector<std::string> shown;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.className == "cGIconButton" && w.texts.size() == 2)
                shown.push_back(w.texts[0] + "|" + w.texts[1]);
        return shown;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"Metric|On", "High resolution|On", "Averaging filter|Off"}));
    const auto rowAt = [&](const std::string& name, sProbedWindow* row) {
        return WaitForWindow(
            [&](const sProbedWindow& w) {
                return w.level == 2 && w.className == "cGIconButton" && !w.texts.empty() && w.texts[0] == name;
            },
            row);
    };
    const auto tapRow = [&](const std::string& name) {
        sProbedWindow row;
        return rowAt(name, &row) && Tap(row.at.x + row.at.width / 2, row.at.y + row.at.height / 2);
    };

    // High resolution: its dialog opens with "On" marked.
    ASSERT_TRUE(tapRow("High resolution"));
    ASSERT_TRUE(WaitForDialog(3, "cInputOption"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '1' && w.state == "down"; }));
    EXPECT_EQ(Find(3, '2').state, "up");
    ASSERT_TRUE(Key("M"));
    ASSERT_TRUE(WaitForDialog(3, "cInputMenu"));

    // Metric off: the option file keeps it, the row reads Off, the menu
    // returns on the options screen. Chosen again, the same.
    for (int pick = 0; pick < 2; ++pick) {
        ASSERT_TRUE(tapRow("Metric"));
        ASSERT_TRUE(WaitForDialog(3, "cInputOption"));
        ASSERT_TRUE(Key("2"));
        EXPECT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(optionFile).substr(5, 1) == "0"; })) << pick;
        EXPECT_TRUE(WaitForDialog(3, "cInputMenu")) << pick;
        EXPECT_TRUE(WaitForApp(20)) << pick;
        EXPECT_TRUE(WaitUntil([&] { return rows().size() == 3 && rows()[0] == "Metric|Off"; })) << pick;
    }
    EXPECT_EQ(cSandbox::ReadFile(optionFile).substr(16, 1), "1");

    // Opened without an option: the rows do nothing, M still returns.
    ASSERT_NE(Exec("--index2 66 CMD_INPUT_OPTION").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForDialog(3, "cInputOption"));
    ASSERT_TRUE(Key("1"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForDialog(3, "cInputOption"));
    EXPECT_EQ(cSandbox::ReadFile(optionFile).substr(5, 1), "0");
    ASSERT_TRUE(Key("M"));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
}

TEST_F(E2eService, TheTroubleshootScreenListsRemoteLinesMaskedAndErrors)
{
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_TROUBLESHOOT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(7));
    ASSERT_TRUE(TapWindow(2, 'r'));
    const auto lines = [&] { return Texts(2); };
    const auto at = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    std::vector<std::string> shown;
    const auto listed = [&](const std::string& text) {
        return WaitUntil([&] {
            shown = lines();
            return at(shown, text) < static_cast<long>(shown.size());
        });
    };

    // A password and a query on the RS-232 line. The screen takes a port's
    // last line at each reading: the next line goes once the last is listed.
    ASSERT_TRUE(m_rs232->Send("INSTPW 123456\r\n"));
    ASSERT_TRUE(listed("RS232 RECV:INSTPW ******"));
    const std::string reply = LineReply(*m_rs232, "DECPT?\r\n");
    ASSERT_FALSE(reply.empty());
    const std::string sent = "RS232 SEND:" + reply.substr(0, reply.find_first_of("\r\n"));
    EXPECT_TRUE(listed(sent));
    EXPECT_LT(at(shown, "RS232 RECV:INSTPW ******"), at(shown, "RS232 RECV:DECPT?"));
    EXPECT_LT(at(shown, "RS232 RECV:DECPT?"), at(shown, sent));
    for (const std::string& text : shown)
        EXPECT_EQ(text.find("123456"), std::string::npos) << text;

    // An unknown keyword's error in the error view.
    ASSERT_TRUE(TapWindow(2, 'e'));
    ASSERT_TRUE(m_host.Send("NOSUCHKEYWORD\r\n"));
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& text : lines())
            if (text.rfind("Error:", 0) == 0 && text.find("NOSUCHKEYWORD") != std::string::npos)
                return true;
        return false;
    }));
}

// A line of 60 000 bytes on show in either view costs a redraw of the list
// what a row shows, not what was received: the hosts go on being answered
// at their pace, judged by the program's processor time (a redraw that
// measured or copied the whole line per character cost seconds). The
// line stays listed for the identity query and two readings; two more
// lines of each push it off the remote view's eight.
TEST_F(E2eService, ALongLineOnShowLeavesEveryHostItsPace)
{
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_TROUBLESHOOT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(7));
    constexpr double kWork = 5.0;
    const std::string line(60000, 'Q');
    const struct {
        int view;
        const char* listed;
    } views[] = {{'r', "ENET RECV:"}, {'e', "Error:Syntax error:"}};
    for (const auto& v : views) {
        SCOPED_TRACE(static_cast<char>(v.view));
        ASSERT_TRUE(TapWindow(2, v.view));
        ASSERT_TRUE(m_host.Send(line + "\r\n"));
        const std::string head = v.listed + line.substr(0, 40);
        EXPECT_TRUE(WaitForWork(
            [&] {
                for (const std::string& text : Texts(2))
                    if (text.rfind(head, 0) == 0)
                        return true;
                return false;
            },
            kWork));
        std::string reply;
        ASSERT_TRUE(m_host.Send("*IDN?\r\n"));
        EXPECT_TRUE(WaitForWork(
            [&] { return (reply += m_host.ReceiveFor(10)).find("\r\n") != std::string::npos; }, kWork));
        EXPECT_EQ(reply, "EZENTAR,KTR4700,00000000,1.29.0\r\n");
        // Two readings on the RS-232 line, the next sent once the last came.
        size_t answered = 0;
        std::string replies;
        ASSERT_TRUE(m_rs232->Send("A?\r\n"));
        EXPECT_TRUE(WaitForWork(
            [&] {
                replies += m_rs232->ReceiveAvailable();
                for (size_t end = replies.find("\r\n"); end != std::string::npos; end = replies.find("\r\n")) {
                    replies.erase(0, end + 2);
                    if (++answered < 2)
                        m_rs232->Send("A?\r\n");
                }
                return answered >= 2;
            },
            kWork))
            << answered;
        TakeErrors();
    }
}

TEST_F(E2eService, TheTunnelPanelCoversTheScreenUntilTheTunnelEnds)
{
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_SETTINGS").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForApp(1));
    sProbedWindow measureCell;
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'm'; }, &measureCell));

    ASSERT_TRUE(m_rs232->Send("TUNNEL BARO\r"));
    ASSERT_TRUE(WaitForDialog(2, "cAppTunnel"));
    ASSERT_TRUE(WaitForDialog(3, "cAppTunnel"));
    const auto panelText = [&] {
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth == 1 && w.className == "cGTextButton" && !w.texts.empty())
                return w.texts[0];
        return std::string("(none)");
    };
    EXPECT_NE(panelText().find("Tunnel active from"), std::string::npos) << panelText();
    EXPECT_NE(panelText().find("RS232 to BAROMETER"), std::string::npos) << panelText();

    // Keys do nothing; five quick taps undo the key lock, and touches still
    // do nothing, on the menu's cells too.
    ASSERT_TRUE(Key("m"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForApp(1));
    const auto locked = [&] { return Exec("QRY_KLOCK").find("YES") != std::string::npos; };
    EXPECT_TRUE(locked());
    for (int series = 0; series < 5 && locked(); ++series)
        for (int tap = 0; tap < 5; ++tap)
            ASSERT_TRUE(Tap(400, 240));
    EXPECT_FALSE(locked());
    ASSERT_TRUE(Tap(measureCell.at.x + measureCell.at.width / 2, measureCell.at.y + measureCell.at.height / 2));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForApp(1));
    EXPECT_TRUE(WaitForDialog(3, "cAppTunnel"));

    // A new text is the panel's (the probe reads it now; the display takes
    // it at the next redraw, which the panel's own test shows).
    ASSERT_NE(Exec("--param NEWTEXT CMD_APP_TUNNEL_SET_STRING").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("--index 1 CMD_DCODE").find("ok=1"), std::string::npos);
    EXPECT_EQ(panelText(), "NEWTEXT");

    // The end: the measurement screen whatever was shown, unlocked, the
    // menu at level 3.
    ASSERT_TRUE(m_rs232->Send("TUNNEL_STOP\r"));
    EXPECT_TRUE(WaitForApp(0));
    EXPECT_TRUE(WaitForDialog(2, "cAppMeasure"));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    EXPECT_FALSE(locked());
}
