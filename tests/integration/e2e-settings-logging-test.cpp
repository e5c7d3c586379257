// The settings and logging screens in the hosted program with simulated
// modules: driven by console keys and touches as the operator drives them,
// read through the window probe, and checked in the sandbox's settings
// folder, backlight file, tool log and USB stick.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

class E2eSettingsLogging : public ProbedInstrument {
protected:
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    // The n-th row (0 first) whose label is the text, touched at its middle.
    bool TouchRow(const std::string& label, int nth = 0)
    {
        const sProbedWindow row = PageRow(label, nth);
        return !row.className.empty() && Tap(row.at.x + row.at.width / 2, row.at.y + row.at.height / 2);
    }
    sProbedWindow RowWindow(const std::string& label)
    {
        sProbedWindow found;
        WaitForWindow(
            [&](const sProbedWindow& w) {
                return w.level == 2 && w.depth == 3 && !w.texts.empty() && w.texts[0] == label;
            },
            &found);
        return found;
    }
    // Taps at the window's middle until the outcome shows: a tap within
    // the touch panel's press lockout after an OK key is not taken.
    bool TapUntil(const sProbedWindow& window, const std::function<bool()>& outcome)
    {
        for (int tries = 0; tries < 10; ++tries) {
            if (!Tap(window.at.x + window.at.width / 2, window.at.y + window.at.height / 2))
                return false;
            if (WaitUntil(outcome, std::chrono::seconds(2)))
                return true;
        }
        return false;
    }
    // The box's OK arms the same lockout for keys: sent until it is taken.
    bool KeyUntil(const std::string& keys, const std::function<bool()>& outcome)
    {
        for (int tries = 0; tries < 10; ++tries) {
            if (!Key(keys))
                return false;
            if (WaitUntil(outcome, std::chrono::seconds(2)))
                return true;
        }
        return false;
    }
    bool CloseBoxToDialog()
    {
        return KeyUntil("\n", [&] { return ShowsDialog(3, "cInputConfiguration"); });
    }
    bool TouchIdUntil(int level, int id, const std::function<bool()>& outcome)
    {
        sProbedWindow window;
        return WaitForWindow([&](const sProbedWindow& w) { return w.level == level && w.id == id; }, &window) &&
               TapUntil(window, outcome);
    }
    bool ShowsDialog(int level, const std::string& className)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == level && w.depth == 0 && w.className == className)
                return true;
        return false;
    }
    bool ShowsBoxText(const std::string& text)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 3 && w.className == "cGTextWindow" && !w.texts.empty() && w.texts[0] == text)
                return true;
        return false;
    }
    // A window of the dialog level by its id, touched.
    bool TouchId(int level, int id)
    {
        sProbedWindow window;
        return WaitForWindow([&](const sProbedWindow& w) { return w.level == level && w.id == id; }, &window) &&
               Tap(window.at.x + window.at.width / 2, window.at.y + window.at.height / 2);
    }
    bool WaitForDialog(int level, const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == level && w.depth == 0 && w.className == className; });
    }
    // The information box's text.
    bool WaitForBoxText(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && w.className == "cGTextWindow" && !w.texts.empty() && w.texts[0] == text;
        });
    }
    bool WaitForCurrentScreen(int screen)
    {
        const std::string wanted = "text=\"" + std::to_string(screen) + "\\r\\n\"";
        return WaitUntil([&] { return Exec("QRY_CURRENT_APP").find(wanted) != std::string::npos; });
    }
    // Taps on the keyboard's keys (both focus levels hold it).
    bool Type(const std::string& keys)
    {
        for (char key : keys)
            if (!TouchId(2, key))
                return false;
        return true;
    }
    std::string Settings(const std::string& name) const { return m_sandbox.Path("/media/sdcard1/nvmem/" + name); }
    std::string OnStick(const std::string& name) const { return m_sandbox.StickDir() + "/" + name; }
};

} // namespace

// The rows open their dialogs; the multiplier keypad refuses what lies
// outside its range; configurations are saved, loaded and defaulted from
// the configuration dialog, a failed save reported, each outcome in the
// box whose OK brings the dialog back.
TEST_F(E2eSettingsLogging, SettingsRowsKeypadAndConfigurations)
{
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_SETTINGS").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForDialog(2, "cAppSettings"));
    EXPECT_TRUE(WaitForPageRow("Barometer Units|psi"));
    // No option 11: no instrument-mode row.
    EXPECT_EQ(PageRows().size(), 9u);

    const struct {
        char key;
        const char* dialog;
    } opened[] = {{'l', "cInputLanguage"}, {'b', "cInputBrightness"}, {'v', "cInputLoudness"},
                  {'!', "cInputUserBase"}, {'#', "cInputUserBase"},   {'%', "cInputUnits"}};
    for (const auto& row : opened) {
        ASSERT_TRUE(Key(std::string(1, row.key)));
        EXPECT_TRUE(WaitForDialog(3, row.dialog)) << row.key;
    }
    // The barometer's units dialog marks the barometer's unit.
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.state == "down" && !w.texts.empty() && w.texts[0] == "psi";
    }));

    // The dialog: no slot, load and save greyed. (The key reaches the
    // dialog too, once open: its 's' is the greyed "Save".)
    ASSERT_TRUE(Key("s"));
    ASSERT_TRUE(WaitForDialog(3, "cInputConfiguration"));
    sProbedWindow save;
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 's'; }, &save));
    EXPECT_EQ(save.enabled, "0");

    // Save into slot 2 (by touch: the key 's' is the settings row's).
    ASSERT_NE(Exec("--param 60 CMD_DISPLAY_BRIGHT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(Key("2"));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 's' && w.enabled == "1"; }));
    ASSERT_TRUE(TouchIdUntil(3, 's', [&] { return ShowsBoxText("Saved configuration\n successfully"); }));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '\n'; }));
    for (const sProbedWindow& w : Probe())
        EXPECT_FALSE(w.level == 3 && w.id == 'x') << "a cancel key";
    EXPECT_TRUE(cSandbox::Exists(Settings(".poweron-2")));
    ASSERT_TRUE(CloseBoxToDialog());
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 's' && w.enabled == "0"; }));

    // A brightness change, then slot 2 loaded: the backlight as saved.
    const std::string backlight = m_sandbox.Path("/sys/class/pwm/ecap.0/duty_percent");
    ASSERT_NE(Exec("--param 30 CMD_DISPLAY_BRIGHT").find("ok=1"), std::string::npos);
    EXPECT_EQ(cSandbox::ReadFile(backlight).rfind("30", 0), 0u);
    ASSERT_TRUE(Key("2"));
    ASSERT_TRUE(TouchIdUntil(3, 'l', [&] { return ShowsBoxText("Loaded configuration\n successfully"); }));
    EXPECT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(backlight).rfind("60", 0) == 0; }));
    ASSERT_TRUE(CloseBoxToDialog());

    // The store cannot write slot 3: the failure, and the dialog again.
    ASSERT_EQ(mkdir(Settings(".poweron-3").c_str(), 0755), 0);
    ASSERT_TRUE(Key("3"));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 's' && w.enabled == "1"; }));
    ASSERT_TRUE(TouchIdUntil(3, 's', [&] { return ShowsBoxText("Failed saving\n configuration"); }));
    ASSERT_TRUE(CloseBoxToDialog());

    // Default needs no slot.
    ASSERT_TRUE(Key("d"));
    EXPECT_TRUE(WaitForBoxText("Loaded default\n configuration \nsuccessfully"));
    ASSERT_TRUE(CloseBoxToDialog());

    // The multiplier: 0 and 2000000 refused, the keypad stays; 2.5 taken.
    ASSERT_TRUE(Key("@"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.texts == std::vector<std::string>{"|<  0.0", "1000000.0 >|"};
    }));
    for (const char* refused : {"0\n", "2000000\n"}) {
        ASSERT_TRUE(Key(refused));
        EXPECT_TRUE(WaitForDialog(3, "cInputNumeric")) << refused;
    }
    ASSERT_TRUE(Key("2.5\n"));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    EXPECT_TRUE(WaitForCurrentScreen(1));
    const sProbedWindow multiplier = RowWindow("User 1 multiplier");
    ASSERT_EQ(multiplier.texts.size(), 2u);
    EXPECT_EQ(multiplier.texts[1].rfind("x 2.5", 0), 0u) << multiplier.texts[1];
}

// Without a stick the page asks for one; a stick mounted while it shows
// brings the rows. The remote log and the data log start under typed
// names and stop at a touch; the format and the interval are set on the
// page; a host's start takes CSV; the stick is released from the page.
TEST_F(E2eSettingsLogging, LoggingRowsLogsFormatIntervalAndStick)
{
    StartProgram();
    ASSERT_NE(Exec("CMD_APP_LOGGING").find("ok=1"), std::string::npos);
    EXPECT_TRUE(WaitForPageRow("Please insert a USB stick|"));
    EXPECT_EQ(PageRows().size(), 1u);
    ASSERT_TRUE(m_sandbox.InsertStick());
    ASSERT_TRUE(WaitForPageRow("Remove USB Device|"));
    EXPECT_EQ(PageRows(), (std::vector<std::string>{"Remote|", "Start|", "Graph Data|", "Time Interval|100 ms",
                                                "File Format|CSV", "Start|", "Remove USB Device|"}));

    // The remote log under a typed name; its row stops it at once.
    ASSERT_TRUE(TouchRow("Start", 0));
    ASSERT_TRUE(WaitForDialog(2, "cInputAlpha"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && !w.texts.empty() && w.texts[0] == ".txt";
    }));
    ASSERT_TRUE(Type("TRAFFIC"));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForPageRow("Stop saving to|TRAFFIC.txt"));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    EXPECT_TRUE(WaitForCurrentScreen(8));
    EXPECT_TRUE(cSandbox::Exists(OnStick("TRAFFIC.txt")));
    EXPECT_FALSE(TcpReply("*IDN?\r\n").empty());
    ASSERT_TRUE(TouchRow("Stop saving to"));
    EXPECT_TRUE(WaitForPageRow("Start|"));
    EXPECT_NE(cSandbox::ReadFile(OnStick("TRAFFIC.txt")).find("*IDN?"), std::string::npos);

    // DAT: the format row, then a data log under a ".dat" name; the format
    // row greyed while the log runs.
    ASSERT_TRUE(TouchRow("File Format"));
    ASSERT_TRUE(WaitForDialog(3, "cInputGrapherFormat"));
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForPageRow("File Format|DAT"));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    ASSERT_TRUE(TouchRow("Start", 1));
    ASSERT_TRUE(WaitForDialog(2, "cInputAlpha"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && !w.texts.empty() && w.texts[0] == ".dat";
    }));
    ASSERT_TRUE(Type("RUN1"));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForPageRow("Stop saving to|RUN1.dat"));
    EXPECT_TRUE(cSandbox::Exists(OnStick("RUN1.dat")));
    EXPECT_EQ(RowWindow("File Format").enabled, "0");
    ASSERT_TRUE(TouchRow("File Format"));
    EXPECT_FALSE(Shows([](const sProbedWindow& w) { return w.level == 3 && w.className == "cInputGrapherFormat"; }));
    ASSERT_TRUE(TouchRow("Stop saving to"));
    EXPECT_TRUE(WaitForPageRow("Start|"));
    EXPECT_TRUE(WaitUntil([&] { return RowWindow("File Format").enabled == "1"; }));
    EXPECT_FALSE(cSandbox::ReadFile(OnStick("RUN1.dat")).empty());
    EXPECT_EQ(cSandbox::ReadFile(OnStick("RUN1.dat")).rfind("streaming-uncompressed-0.6.1394\r\n[Title]\r\n", 0), 0u);

    // The interval: 10001 refused, the keypad stays; 5000 taken.
    ASSERT_TRUE(TouchRow("Time Interval"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.texts == std::vector<std::string>{"|<  0", "10000 >|"};
    }));
    ASSERT_TRUE(Key("10001\n"));
    EXPECT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key("5000\n"));
    EXPECT_TRUE(WaitForPageRow("Time Interval|5000 ms"));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));

    // A host's data log while the format is DAT: CSV first.
    ASSERT_NE(Exec("--param DAT CMD_APP_LOGGING_SET_GRAPH_FORMAT").find("ok=1"), std::string::npos);
    EXPECT_NE(Exec("CMD_APP_LOGGING_GET_GRAPH_FORMAT_INDEX").find("number=0"), std::string::npos);
    ASSERT_TRUE(m_host.Send("LOG_GRAPH_START\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return cSandbox::Exists(OnStick("ZENTAR_DATA_LOG.csv")); }));
    EXPECT_TRUE(WaitForPageRow("File Format|CSV"));
    const std::string index = Exec("CMD_APP_LOGGING_GET_GRAPH_FORMAT_INDEX");
    EXPECT_NE(index.find("ok=0"), std::string::npos) << index;
    EXPECT_NE(index.find("number=1"), std::string::npos) << index;
    EXPECT_NE(Exec("--source 6 --index 5 CMD_APP_LOGGING_INPUT_FILE").find("ok=0"), std::string::npos);
    EXPECT_NE(Exec("CMD_APP_LOGGING_RESET").find("dcode=24"), std::string::npos);

    // The stick released: cancel keeps the page with the menu; OK closes
    // the logs, unmounts and opens the menu on the measure screen.
    ASSERT_TRUE(TouchRow("Remove USB Device"));
    EXPECT_TRUE(WaitForBoxText("Ok To Remove\nUSB Device"));
    ASSERT_TRUE(KeyUntil("x", [&] { return ShowsDialog(3, "cInputMenu"); }));
    EXPECT_TRUE(WaitForCurrentScreen(8));
    ASSERT_TRUE(TouchRow("Remove USB Device"));
    EXPECT_TRUE(WaitForBoxText("Ok To Remove\nUSB Device"));
    ASSERT_TRUE(KeyUntil("\n", [&] { return !ShowsDialog(3, "cInputInformation"); }));
    EXPECT_TRUE(WaitForCurrentScreen(0));
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    const std::string umount = "umount " + m_sandbox.Path("/dev/sda1");
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& line : m_sandbox.ToolLog())
            if (line.find(umount) != std::string::npos)
                return true;
        return false;
    }));
    EXPECT_NE(TcpReply("LOG_GRAPH?\r\n"), " YES\r\n");
}
