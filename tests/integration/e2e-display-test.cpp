// The screen manager's commands in the running program, with simulated
// modules on channels A, B and C and the barometer: the display settings
// and the remote show command over TCP and the RS-232 line (replies, the
// error list, the settings image, the backlight file), and the internal
// commands through the command-bus driver (answer, current ids, the
// windows on show), the stored configurations and a restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/module-sim.h"
#include "support/probed-program.h"
#include "support/wait.h"
#include "tools/common/text-escape.h"
#include "utility/poweron.h"

namespace {

const std::string kNoError = " NO ERROR OCCURRED\r\n";
constexpr const char* kServicePassword = "271828";
constexpr const char* kCalibrationPassword = "314159";

// The value of "key=" in an answer of the driver's exec ("" when missing);
// a quoted value with its escapes undone.
std::string AnswerField(const std::string& answer, const std::string& key)
{
    const size_t at = answer.find(key + "=");
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size() + 1;
    if (answer.compare(start, 1, "\"") == 0) {
        std::string text;
        const size_t close = answer.find('"', start + 1);
        return close != std::string::npos && UnescapeBytes(answer.substr(start + 1, close - start - 1), text) ? text
                                                                                                             : "";
    }
    return answer.substr(start, answer.find(' ', start) - start);
}

class E2eDisplay : public ProbedProgram {
protected:
    void SetUp() override
    {
        ProbedProgram::SetUp();
        struct sPlace {
            const char* device;
            const char* family;
        };
        // A, B, C and the barometer.
        const sPlace places[] = {{"/dev/ttyUSB1", "addressed"},
                                 {"/dev/ttyUSB0", "keyword"},
                                 {"/dev/ttyUSB2", "addressed"},
                                 {"/dev/ttyUSB4", "addressed"}};
        for (const sPlace& place : places) {
            cModuleSim::sConfig config;
            config.device = place.device;
            config.family = place.family;
            m_modules.push_back(std::make_unique<cModuleSim>(m_sandbox.Root(), config));
            ASSERT_TRUE(m_modules.back()->Ok()) << place.device;
        }
        ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.accesscodes",
                                        std::string("service-password=") + kServicePassword +
                                            "\ncalibration-password=" + kCalibrationPassword + "\n"));
    }
    void TearDown() override
    {
        ProbedProgram::TearDown();
        m_modules.clear();
    }
    // Starts the program and waits until it has found the modules.
    void StartWithModules()
    {
        StartProgram();
        for (int channel : {0, 1, 2, 3})
            EXPECT_TRUE(WaitUntil([&] {
                return Text("--channel " + std::to_string(channel) + " QRY_PRESENT") == "YES";
            })) << channel;
    }
    // An internal command's reply text, up to its line end.
    std::string Text(const std::string& arguments)
    {
        const std::string text = AnswerField(Exec(arguments), "text");
        return text.substr(0, text.find('\r'));
    }
    // "ok dcode" of an internal command.
    std::string Outcome(const std::string& arguments)
    {
        const std::string answer = Exec(arguments);
        return AnswerField(answer, "ok") + " " + AnswerField(answer, "dcode");
    }
    // The classes of the collections at levels 2 and 3.
    std::string Shown()
    {
        std::string levels[2];
        for (const sProbedWindow& window : Probe())
            if (window.depth == 0 && (window.level == 2 || window.level == 3))
                levels[window.level - 2] = window.className;
        return levels[0] + " " + levels[1];
    }
    std::string Backlight() const { return cSandbox::ReadFile(m_sandbox.Path("/sys/class/pwm/ecap.0/duty_percent")); }

    std::vector<std::unique_ptr<cModuleSim>> m_modules;
};

} // namespace

// Over TCP: each line's reply, the error it leaves and what it stores.
// Passwords open the calibration and service screens to the port they came
// on, for the host's session there.
TEST_F(E2eDisplay, RemoteHostsSetTheDisplayAndShowScreensBehindTheirPortsPasswords)
{
    StartWithModules();
    const struct {
        const char* line;
        const char* reply;  // the query's reply, or the error the command leaves
        int setting;        // a setting and the value it holds after; -1 none
        int value;
        const char* backlight;  // "" not looked at
    } exchanges[] = {
        {"BRIGHTNESS 100", " NO ERROR OCCURRED", 53, 100, "100\n"},
        {"BRIGHTNESS?", " 100", -1, 0, ""},
        {"BRIGHTNESS 300", " PARAMETER ERROR: BRIGHTNESS 300", 53, 100, "100\n"},
        {"BRIGHTNESS 3", " NO ERROR OCCURRED", 53, 5, "5\n"},
        {"LOUDNESS 100", " NO ERROR OCCURRED", 54, 100, ""},
        {"LOUDNESS?", " 100", -1, 0, ""},
        {"LOUDNESS 0", " NO ERROR OCCURRED", 54, 0, ""},
        {"DISPLAY_FORMAT dual", " NO ERROR OCCURRED", 16, 1, ""},
        {"DISPLAY_FORMAT?", " DUAL", -1, 0, ""},
        {"DISPLAY_FORMAT quad", " PARAMETER ERROR: DISPLAY_FORMAT QUAD", 16, 1, ""},
        // Frames count within the format shown: frame 2 of two is slot 2,
        // frame 0 is frame 1, frame 3 is not there.
        {"DISPLAY_CHAN 2,C", " NO ERROR OCCURRED", 19, 2, ""},
        {"DISPLAY_CHAN 0,B", " NO ERROR OCCURRED", 18, 1, ""},
        {"DISPLAY_CHAN 3,A", " PARAMETER ERROR: DISPLAY_CHAN 3,A", 18, 1, ""},
        {"DISPLAY_CHAN? 2", " C", -1, 0, ""},
        {"DISPLAY_FORMAT triple", " NO ERROR OCCURRED", 16, 2, ""},
        {"DISPLAY_CHAN 3,A", " NO ERROR OCCURRED", 22, 0, ""},
        // Without BARATRON_ZERO "VAC" names C through its "C".
        {"DISPLAY_CHAN 3,VAC", " NO ERROR OCCURRED", 22, 2, ""},
        {"DISPLAY_CHAN 3,X", " PARAMETER ERROR: DISPLAY_CHAN 3,X", 22, 2, ""},
        {"DISPLAY_CHAN 4,A", " PARAMETER ERROR: DISPLAY_CHAN 4,A", 22, 2, ""},
        // With modules on A and B the computed channel has its sensor.
        {"DISPLAY_CHAN 1,D", " NO ERROR OCCURRED", 20, 4, ""},
        {"DISPLAY_CHAN? 3", " C", -1, 0, ""},
        {"APP?", " MEASURE", -1, 0, ""},
        {"APP CALDATA", " CAL PASSWORD REQUIRED. SEE COMMAND: INSTPW", -1, 0, ""},
        {"APP NOTHING", " PARAMETER ERROR: APP NOTHING", -1, 0, ""},
        {"INSTPW 12345", " PARAMETER ERROR: INSTPW", -1, 0, ""},
        {"INSTPW 271828", " NO ERROR OCCURRED", -1, 0, ""},
        {"APP OPTIONS", " NO ERROR OCCURRED", -1, 0, ""},
        {"APP?", " OPTIONS", -1, 0, ""},
        {"APP CALDATA", " CAL PASSWORD REQUIRED. SEE COMMAND: INSTPW", -1, 0, ""},
        {"APP?", " OPTIONS", -1, 0, ""},
        {"APP LEAK", " NO ERROR OCCURRED", -1, 0, ""},
        {"APP?", " LEAK", -1, 0, ""},
    };
    for (const auto& x : exchanges) {
        const std::string line = std::string(x.line) + "\r\n";
        const bool query = std::string(x.line).find('?') != std::string::npos;
        EXPECT_EQ(query ? TcpReply(line) : TcpErrorAfter(line), std::string(x.reply) + "\r\n") << x.line;
        if (x.setting >= 0) {
            EXPECT_EQ(StoredByte(x.setting), x.value) << x.line;
        }
        if (*x.backlight) {
            EXPECT_EQ(Backlight(), x.backlight) << x.line;
        }
    }
    EXPECT_EQ(Text("QRY_SPEAKER_VOLUME"), "0");

    // The password given over TCP opens nothing on the RS-232 line.
    const std::string serviceRequired = " SERVICE PASSWORD REQUIRED. SEE COMMAND: INSTPW\r\n";
    EXPECT_EQ(ErrorOf(*m_rs232, "APP USAGE\r\n"), serviceRequired);
    EXPECT_EQ(TcpReply("APP?\r\n"), " LEAK\r\n");
    EXPECT_EQ(TcpErrorAfter("APP USAGE\r\n"), kNoError);
    EXPECT_EQ(TcpReply("APP?\r\n"), " USAGE\r\n");

    // A new TCP session needs it again.
    m_host.Close();
    ASSERT_TRUE(WaitUntil([&] { return m_host.Connect(m_tcpPort) && TcpReply("APP?\r\n") == " USAGE\r\n"; }));
    EXPECT_EQ(TcpErrorAfter("APP OPTIONS\r\n"), serviceRequired);

    // On the RS-232 line: given there, it holds there until go-to-local.
    ASSERT_TRUE(m_rs232->Send("INSTPW 271828\r\n"));
    ASSERT_TRUE(WaitForRs232Line("INSTPW ******"));
    ASSERT_TRUE(m_rs232->Send("APP OPTIONS\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return Text("QRY_CURRENT_APP") == "20"; }));
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    EXPECT_EQ(Outcome("CMD_GTL"), "1 17");
    // Go-to-local ends the TCP session as well.
    m_host.Close();
    ASSERT_TRUE(WaitUntil([&] { return m_host.Connect(m_tcpPort) && TcpReply("APP?\r\n") == " OPTIONS\r\n"; }));
    EXPECT_EQ(ErrorOf(*m_rs232, "APP USAGE\r\n"), serviceRequired);
    EXPECT_EQ(Text("QRY_CURRENT_APP"), "20");

    // Setting the RS-232 line up again ends its session too.
    ASSERT_TRUE(m_rs232->Send("INSTPW 271828\r\n"));
    ASSERT_TRUE(WaitForRs232Line("INSTPW ******"));
    ASSERT_TRUE(m_rs232->Send("APP USAGE\r\n"));
    ASSERT_TRUE(WaitForRs232Line("APP USAGE"));
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
    EXPECT_EQ(Outcome("--param 8 CMD_SDATA"), "1 17");
    EXPECT_EQ(ErrorOf(*m_rs232, "APP OPTIONS\r\n"), serviceRequired);
    EXPECT_EQ(Text("QRY_CURRENT_APP"), "19");
}

// The internal commands through the driver: every show and open command
// with the ids it leaves and the windows at levels 2 and 3; the menu's
// return; the usage prompt; the display enables.
TEST_F(E2eDisplay, ShowAndOpenCommandsSetTheCurrentIdsAndTheFocus)
{
    StartWithModules();
    const struct {
        const char* command;
        const char* outcome;  // "ok dcode"
        int screen;
        int input;
        const char* shown;  // the classes at levels 2 and 3
    } commands[] = {
        {"CMD_APP_SETTINGS", "1 0", 1, 0, "cAppSettings cInputMenu"},
        {"CMD_APP_FRAMES", "1 0", 2, 0, "cAppFrames cInputMenu"},
        {"CMD_APP_SENSORS", "1 0", 3, 0, "cAppSensor cInputMenu"},
        {"CMD_APP_REMOTE", "1 0", 4, 0, "cAppRemote cInputMenu"},
        {"CMD_APP_INFO", "1 0", 5, 0, "cAppInformation cInputMenu"},
        {"CMD_APP_LEAKTEST", "1 0", 6, 0, "cAppLeakTest cInputMenu"},
        {"CMD_APP_LOGGING", "1 0", 8, 0, "cAppLogging cInputMenu"},
        {"CMD_APP_CALIBRATION", "1 0", 12, 0, "cAppService cInputMenu"},
        {"CMD_APP_CALDATA", "1 0", 13, 0, "cAppCalData cInputMenu"},
        {"CMD_APP_ONEPT", "1 0", 14, 0, "cAppOnePoint cInputMenu"},
        {"CMD_APP_TWOPT", "1 0", 15, 0, "cAppTwoPoint cInputMenu"},
        {"CMD_APP_LINEARIZE", "1 0", 16, 0, "cAppLinearize cInputMenu"},
        {"CMD_APP_HEADPRESS", "1 0", 17, 0, "cAppHeadPressure cInputMenu"},
        {"CMD_APP_SERVICE", "1 0", 18, 0, "cAppService cInputMenu"},
        {"CMD_APP_USAGE", "1 0", 19, 0, "cAppUsage cInputMenu"},
        {"CMD_APP_OPTIONS", "1 0", 20, 0, "cAppOptions cInputMenu"},
        {"CMD_APP_UPGRADE", "1 0", 24, 0, "cAppUpgrade cInputMenu"},
        {"CMD_INPUT_LANGUAGE", "1 0", 24, 1, "cAppUpgrade cInputLanguage"},
        {"CMD_INPUT_BRIGHTNESS", "1 0", 24, 2, "cAppUpgrade cInputBrightness"},
        {"CMD_INPUT_LOUDNESS", "1 0", 24, 3, "cAppUpgrade cInputLoudness"},
        {"CMD_INPUT_CONFIG", "1 0", 24, 4, "cAppUpgrade cInputConfiguration"},
        {"CMD_INPUT_FRAME_FORMAT", "1 0", 24, 5, "cAppUpgrade cInputFrameFormat"},
        {"CMD_INPUT_CHANNEL", "1 0", 24, 6, "cAppUpgrade cInputChannel"},
        {"CMD_INPUT_HEADPRESS_CHANNEL", "1 0", 24, 6, "cAppUpgrade cInputHeadPressChannel"},
        {"CMD_INPUT_AUXDISP", "1 0", 24, 8, "cAppUpgrade cInputAuxiliaryDisplay"},
        {"CMD_INPUT_CALDISP", "1 0", 24, 9, "cAppUpgrade cInputCalFunctionDisplay"},
        {"CMD_INPUT_FILTER", "1 0", 24, 10, "cAppUpgrade cInputFilter"},
        {"CMD_INPUT_RESOLUTION", "1 0", 24, 11, "cAppUpgrade cInputResolution"},
        {"CMD_INPUT_USER_BASE", "1 0", 24, 12, "cAppUpgrade cInputUserBase"},
        {"CMD_INPUT_UNITS", "1 0", 24, 13, "cAppUpgrade cInputUnits"},
        {"CMD_INPUT_NUMERIC", "1 0", 24, 15, "cAppUpgrade cInputNumeric"},
        {"CMD_INPUT_FILE", "1 0", 24, 16, "cAppUpgrade cInputFile"},
        {"CMD_INPUT_INFORMATION", "1 0", 24, 17, "cAppUpgrade cInputInformation"},
        {"CMD_INPUT_GRAPHER_FORMAT", "1 0", 24, 18, "cAppUpgrade cInputGrapherFormat"},
        {"CMD_INPUT_DELTAF", "1 0", 24, 19, "cAppUpgrade cInputDeltaFunc"},
        {"CMD_INPUT_INSTMODE", "1 0", 24, 20, "cAppUpgrade cInputInstrumentMode"},
        {"CMD_INPUT_PARSER", "1 0", 24, 21, "cAppUpgrade cInputParser"},
        {"CMD_INPUT_DHCP", "1 0", 24, 22, "cAppUpgrade cInputDHCP"},
        {"CMD_INPUT_BAUD", "1 0", 24, 23, "cAppUpgrade cInputBaud"},
        {"CMD_INPUT_SERIAL_FORMAT", "1 0", 24, 24, "cAppUpgrade cInputSerialFormat"},
        {"CMD_INPUT_ECHO", "1 0", 24, 25, "cAppUpgrade cInputEcho"},
        {"CMD_INPUT_LINEARIZATION", "1 0", 24, 26, "cAppUpgrade cInputLinearization"},
        {"CMD_INPUT_LINEARITY_DIRECTION", "1 0", 24, 27, "cAppUpgrade cInputLinearityDirection"},
        {"CMD_INPUT_OPTION", "1 0", 24, 28, "cAppUpgrade cInputOption"},
        // The keyboard covers the whole screen: both levels.
        {"CMD_INPUT_ALPHA", "1 0", 24, 14, "cInputAlpha cInputAlpha"},
        // A screen shown over it closes it: the menu comes back beside it.
        {"CMD_APP_MEASURE", "1 0", 0, 0, "cAppMeasure cInputMenu"},
        // The troubleshoot screen brings the menu along.
        {"CMD_APP_TROUBLESHOOT", "1 0", 7, 0, "cAppTroubleshoot cInputMenu"},
        // The menu's return: the screen stays, reset with its own code.
        {"CMD_APP_OPTIONS", "1 0", 20, 0, "cAppOptions cInputMenu"},
        {"CMD_INPUT_LANGUAGE", "1 0", 20, 1, "cAppOptions cInputLanguage"},
        {"--index 20 CMD_INPUT_MENU", "1 49", 20, 0, "cAppOptions cInputMenu"},
        {"CMD_APP_LOGGING", "1 0", 8, 0, "cAppLogging cInputMenu"},
        {"--index 8 CMD_INPUT_MENU", "1 24", 8, 0, "cAppLogging cInputMenu"},
        {"CMD_APP_CALIBRATION", "1 0", 12, 0, "cAppService cInputMenu"},
        {"--index 26 CMD_INPUT_MENU", "1 47", 12, 0, "cAppService cInputMenu"},
        {"CMD_APP_SERVICE", "1 0", 18, 0, "cAppService cInputMenu"},
        {"--index 25 CMD_INPUT_MENU", "1 47", 18, 0, "cAppService cInputMenu"},
        // A return that makes another screen current shows it.
        {"--index 5 CMD_INPUT_MENU", "1 0", 5, 0, "cAppInformation cInputMenu"},
        // The usage prompt keeps the InputId.
        {"CMD_INPUT_LANGUAGE", "1 0", 5, 1, "cAppInformation cInputLanguage"},
        {"CMD_APP_USAGE_RESET_NAG", "0 0", 5, 1, "cAppInformation cInputNag"},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(Outcome(c.command), c.outcome) << c.command;
        EXPECT_EQ(Text("QRY_CURRENT_APP"), std::to_string(c.screen)) << c.command;
        EXPECT_EQ(Text("QRY_CURRENT_MENU"), std::to_string(c.screen)) << c.command;
        EXPECT_EQ(Text("QRY_CURRENT_INPUT"), std::to_string(c.input)) << c.command;
        EXPECT_EQ(Shown(), c.shown) << c.command;
    }
    // The prompt's question; its OK zeroes the operating time and brings
    // the usage screen with the menu on it.
    sProbedWindow question;
    EXPECT_TRUE(WaitForWindow(
        [](const sProbedWindow& w) { return w.level == 3 && w.depth == 1 && w.className == "cGTextWindow"; },
        &question));
    EXPECT_EQ(question.texts, (std::vector<std::string>{"Reset operating time?"}));
    const int address = cPowerOn::GetAddress(SETTING_RESETTABLE_OPERATING_TIME);
    std::string image = cSandbox::ReadFile(SettingsFolder() + "/.poweron");
    ASSERT_GE(image.size(), static_cast<size_t>(address + 4));
    image.replace(static_cast<size_t>(address), 4, "\x12\x34\x00\x00", 4);
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.poweron", image));
    EXPECT_EQ(Outcome("CMD_APP_USAGE_RESET_OK"), "1 1");
    for (int byte = 0; byte < 4; ++byte)
        EXPECT_EQ(static_cast<uint8_t>(cSandbox::ReadFile(SettingsFolder() + "/.poweron")[address + byte]), 0);
    EXPECT_EQ(Text("QRY_CURRENT_APP"), "19");
    EXPECT_EQ(Shown(), "cAppUsage cInputMenu");

    // The display enables: fields and settings; the beep enable its setting.
    const struct {
        const char* command;
        const char* query;
        int setting;
    } enables[] = {{"CMD_DRSTATEN", "QRY_DRSTATEN", 93},
                   {"CMD_DZEROEN", "QRY_DZEROEN", 212},
                   {"CMD_DBAROEN", "QRY_DBAROEN", 95},
                   {"CMD_DBEEPEN", "QRY_DBEEPEN", 46}};
    for (const auto& e : enables) {
        EXPECT_EQ(Text(e.query), "NO") << e.command;
        EXPECT_EQ(Outcome(std::string("--param YES ") + e.command), "1 26") << e.command;
        EXPECT_EQ(Text(e.query), "YES") << e.command;
        EXPECT_EQ(StoredByte(e.setting), 1) << e.command;
    }
}

// A saved configuration keeps the display settings without changing the
// display, and a load brings them back through the handlers; the "next"
// commands store nothing, so a restart shows the stored layout, and the
// display enables start off whatever their settings hold.
TEST_F(E2eDisplay, StoredLayoutsComeBackFromConfigurationsAndAfterARestart)
{
    StartWithModules();
    ASSERT_EQ(Outcome("--param 70 CMD_DISPLAY_BRIGHT"), "1 0");
    ASSERT_EQ(Outcome("--index 2 CMD_DISPLAY_FORMAT"), "1 47");
    ASSERT_EQ(Outcome("--index 5 --channel 1 CMD_DISPLAY_CHANNEL"), "1 1");
    ASSERT_EQ(Outcome("--param YES CMD_DRSTATEN"), "1 26");
    ASSERT_EQ(Outcome("--index 3 CMD_SAVE"), "1 0");
    EXPECT_EQ(StoredByte(53, 3), 70);
    EXPECT_EQ(StoredByte(16, 3), 2);
    EXPECT_EQ(StoredByte(22, 3), 1);
    EXPECT_EQ(Text("QRY_DISPLAY_FORMAT"), "TRIPLE");

    ASSERT_EQ(Outcome("--param 20 CMD_DISPLAY_BRIGHT"), "1 0");
    ASSERT_EQ(Outcome("--index 0 CMD_DISPLAY_FORMAT"), "1 47");
    ASSERT_EQ(Outcome("--index 5 --channel 0 CMD_DISPLAY_CHANNEL"), "1 1");
    EXPECT_EQ(Outcome("--index 3 CMD_LOAD"), "1 1");
    EXPECT_EQ(Text("QRY_DISPLAY_FORMAT"), "TRIPLE");
    EXPECT_EQ(Text("--index 5 QRY_DISPLAY_CHANNEL"), "B");
    EXPECT_EQ(Text("QRY_DISPLAY_BRIGHT"), "70");
    EXPECT_EQ(Backlight(), "70\n");
    EXPECT_EQ(StoredByte(16), 2);
    EXPECT_EQ(StoredByte(22), 1);
    ASSERT_EQ(Outcome("--param 40 CMD_DISPLAY_BRIGHT"), "1 0");
    EXPECT_EQ(StoredByte(53), 40);
    EXPECT_EQ(StoredByte(53, 3), 70);

    // Shown, not stored.
    EXPECT_EQ(Outcome("CMD_DISPLAY_CHANNEL_NEXT"), "1 47");
    EXPECT_EQ(Text("--index 5 QRY_DISPLAY_CHANNEL"), "C");
    EXPECT_EQ(Outcome("CMD_DISPLAY_FORMAT_NEXT"), "1 47");
    EXPECT_EQ(Text("QRY_DISPLAY_FORMAT"), "SINGLE");
    EXPECT_EQ(StoredByte(16), 2);
    EXPECT_EQ(StoredByte(22), 1);

    Stop();
    StartWithModules();
    EXPECT_EQ(Text("QRY_DISPLAY_FORMAT"), "TRIPLE");
    EXPECT_EQ(Text("--index 5 QRY_DISPLAY_CHANNEL"), "B");
    EXPECT_EQ(Text("QRY_DISPLAY_BRIGHT"), "40");
    EXPECT_EQ(Backlight(), "40\n");
    EXPECT_EQ(StoredByte(93), 1);
    EXPECT_EQ(Text("QRY_DRSTATEN"), "NO");
}
