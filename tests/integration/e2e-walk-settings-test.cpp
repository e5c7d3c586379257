// The settings, logging and remote family by touch: from a fresh start with
// modules on A, B and the barometer, each screen reached from the menu, its
// dialogs opened at their rows, used and left, every change confirmed by a
// host's native query over TCP. Touch points come from the screens' layout
// (per cent of 800 x 480), never from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/touch-instrument.h"
#include "support/wait.h"

namespace {

// The middle of a box given in per cent of the screen.
constexpr sScreenPoint SettingsWalkMiddle(double left, double top, double width, double height)
{
    return {static_cast<int>((left + width / 2) / 100 * 800), static_cast<int>((top + height / 2) / 100 * 480)};
}

// A row of a screen's list: 1 % from the left, 65.4 % wide, from 9.7 %
// down, 9 % a row; hidden rows keep their places.
constexpr sScreenPoint SettingsWalkScreenRow(int row) { return SettingsWalkMiddle(1, 9.7 + 9 * row, 65.4, 9); }
// A row of a choice dialog's list: 67.4 % from the left, 28.5 % wide, from
// 9.7 % down, 9 % a row.
constexpr sScreenPoint SettingsWalkDialogRow(int row) { return SettingsWalkMiddle(67.4, 9.7 + 9 * row, 28.5, 9); }
// The dialog's menu button at the left end of its title.
constexpr sScreenPoint kSettingsWalkMenuButton = SettingsWalkMiddle(67.4, 0.5, 5, 8.2);
// The information box's OK key.
constexpr sScreenPoint kSettingsWalkBoxOk = SettingsWalkMiddle(68.4, 92.9, 10.725, 7);

// The settings screen's rows.
enum eSettingsWalkRow { SETTINGS_BRIGHTNESS = 1, SETTINGS_VOLUME = 2, SETTINGS_MODE = 8, SETTINGS_CONFIGURATION = 9 };
// The brightness column: eleven segments of 7 % from 15.2 % down, 100 % on
// top, 10 % steps, then 5 %.
constexpr sScreenPoint SettingsWalkBrightness(int percent)
{
    const int segment = percent >= 10 ? 10 - percent / 10 : 10;
    return SettingsWalkMiddle(67.4, 15.2 + 7 * segment, 32.5, 7);
}
// The configuration dialog: four slots as a choice list, three actions
// 20.5 x 8.2 at 71.4 %, their tops at 55, 72.9 and 90.8 %.
constexpr sScreenPoint SettingsWalkSlot(int slot) { return SettingsWalkDialogRow(slot - 1); }
constexpr sScreenPoint kSettingsWalkLoad = SettingsWalkMiddle(71.4, 55, 20.5, 8.2);
constexpr sScreenPoint kSettingsWalkSave = SettingsWalkMiddle(71.4, 72.9, 20.5, 8.2);

// The logging screen's rows (nine; rows 2 and 7 never shown).
enum eLoggingWalkRow { LOGGING_FORMAT = 5, LOGGING_GRAPH = 6 };
// The keyboard: key rows at x, y, width in per cent, 10.21 % high, the
// keys spread over them with 2 px margins and 6 px gaps; OK under them.
struct sSettingsWalkKeyRow {
    double left;
    double top;
    double width;
    int keys;
    const char* characters;
};
constexpr sSettingsWalkKeyRow kSettingsWalkKeyRows[] = {
    {1, 22, 88, 11, "1234567890_"},
    {5, 32.96, 88, 11, "QWERTYUIOP"},
    {9, 43.92, 80, 10, "ASDFGHJKL-"},
    {13, 54.88, 56, 7, "ZXCVBNM"},
};
constexpr sScreenPoint kSettingsWalkKeyOk = SettingsWalkMiddle(33, 79.84, 11, 10);

sScreenPoint SettingsWalkKey(char character)
{
    for (const sSettingsWalkKeyRow& row : kSettingsWalkKeyRows)
        for (int key = 0; row.characters[key] != '\0'; ++key)
            if (row.characters[key] == character) {
                const double left = row.left / 100 * 800 + 2;
                const double width = (row.width / 100 * 800 - 4 - 6 * (row.keys - 1)) / row.keys;
                return {static_cast<int>(left + key * (width + 6) + width / 2),
                        static_cast<int>((row.top + 10.21 / 2) / 100 * 480)};
            }
    return {-1, -1};
}

// The remote interface screen's rows.
enum eRemoteWalkRow { REMOTE_CMDSET = 0, REMOTE_DHCP = 6, REMOTE_BAUD = 7, REMOTE_FORMAT = 8, REMOTE_ECHO = 9 };
// The serial format dialog: three groups at 68.4 %, 26.5 % wide, from
// 11.2 % down, 9 % a row, 9 % between groups (data bits 7 and 8, stop bits
// 1 and 2, parity Even, Odd and None).
enum eSerialWalkGroup { SERIAL_DATA, SERIAL_STOP, SERIAL_PARITY };
constexpr sScreenPoint SettingsWalkSerialRow(eSerialWalkGroup group, int row)
{
    return SettingsWalkMiddle(68.4, 11.2 + 27 * group + 9 * row, 26.5, 9);
}
// The transducer screen's eleven rows of 9 % would run off the screen: its
// list ends at the screen's bottom edge, and the rows share its 90.3 %.
// Shown rows fill the list from the top; on channel C with option 64 the
// Baud row is the ninth.
constexpr sScreenPoint SettingsWalkSensorRow(int row)
{
    return SettingsWalkMiddle(1, 9.7 + 90.3 / 11 * row, 65.4, 90.3 / 11);
}
constexpr int kSensorWalkChannelRow = 0;
constexpr int kSensorWalkBaudRow = 8;

const cTouchWalkClaims kSettingsWalk(
    "E2eWalkSettings.BrightnessVolumeModeAndAConfigurationSlot",
    {"cInputConfiguration", "cInputBrightness", "cInputLoudness", "cInputInstrumentMode"});
const cTouchWalkClaims kLoggingWalk("E2eWalkSettings.DataLogToTheStickInTheChosenFormat",
                                    {"cInputGrapherFormat", "cInputAlpha"});
const cTouchWalkClaims kRemoteWalk("E2eWalkRemote.SerialFormatCommandSetEchoDhcpAndBaud",
                                   {"cInputSerialFormat", "cInputParser", "cInputEcho", "cInputDHCP", "cInputBaud"});

class E2eWalkSettings : public TouchInstrument {
protected:
    // A native query over TCP: its reply without the leading blank and CR LF.
    std::string Native(const std::string& query)
    {
        std::string reply = TcpReply(query + "\r\n");
        if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0)
            reply.resize(reply.size() - 2);
        if (!reply.empty() && reply[0] == ' ')
            reply.erase(0, 1);
        return reply;
    }
    // The reply once it reads as wanted, or the last one at the deadline.
    std::string NativeOnce(const std::string& query, const std::string& wanted)
    {
        std::string reply;
        WaitUntil([&] { return (reply = Native(query)) == wanted; });
        return reply;
    }
    // A DHCP switch restarts the server in the other mode: the host
    // finds its connection closed and connects again.
    bool ReconnectHost()
    {
        if (!m_host.WaitClosed(10000))
            return false;
        m_host.Close();
        m_tcpInput.clear();
        return WaitUntil([&] { return m_host.Connect(m_tcpPort); });
    }
    // The value a screen's row shows beside its label, as the probe reads it.
    std::string RowValue(const std::string& label)
    {
        for (const sProbedWindow& window : Probe())
            if (window.level == 2 && window.texts.size() == 2 && window.texts[0] == label)
                return window.texts[1];
        return "<no row " + label + ">";
    }
    bool ShowsRow(const std::string& label) { return RowValue(label).rfind("<no row ", 0) != 0; }
    std::string RowValueOnce(const std::string& label, const std::string& wanted)
    {
        std::string value;
        WaitUntil([&] { return (value = RowValue(label)) == wanted; });
        return value;
    }
    // A text on show at the dialog level.
    bool WaitDialogText(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& window) {
            if (window.level != 3)
                return false;
            for (const std::string& shown : window.texts)
                if (shown == text)
                    return true;
            return false;
        });
    }
    // The keyboard's entry line.
    bool WaitEntry(const std::string& text)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 2 && w.texts == std::vector<std::string>{text}; });
    }
    // A dialog opened by a screen's row.
    bool OpenAt(sScreenPoint row, const std::string& dialog) { return Touch(row) && WaitWindow(dialog); }
    // A choice that hands the side column back to the menu.
    bool ChooseAt(sScreenPoint row, const std::string& dialog)
    {
        return Touch(row) && WaitGone(dialog) && WaitWindow("cInputMenu");
    }
    // A dialog left by its menu button, nothing changed.
    bool LeaveDialog(const std::string& dialog)
    {
        return Touch(kSettingsWalkMenuButton) && WaitGone(dialog) && WaitWindow("cInputMenu");
    }
    // A slot chosen and an action pressed; the box's outcome, and its OK
    // back to the dialog.
    void SlotAction(int slot, sScreenPoint action, const std::string& outcome)
    {
        ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(SETTINGS_CONFIGURATION), "cInputConfiguration"));
        ASSERT_TRUE(Touch(SettingsWalkSlot(slot)));
        ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) {
            return w.level == 3 && w.id == 'l' && w.enabled == "1";  // "Load"
        }));
        ASSERT_TRUE(Touch(action));
        ASSERT_TRUE(WaitWindow("cInputInformation"));
        EXPECT_TRUE(WaitDialogText(outcome));
        ASSERT_TRUE(Touch(kSettingsWalkBoxOk));
        ASSERT_TRUE(WaitGone("cInputInformation"));
        ASSERT_TRUE(WaitWindow("cInputConfiguration"));
        ASSERT_TRUE(LeaveDialog("cInputConfiguration"));
    }
};

class E2eWalkRemote : public E2eWalkSettings {
protected:
    std::vector<size_t> WalkOptions() const override { return {11, 64}; }
};

} // namespace

// The settings screen: the backlight set from its column and kept in slot
// 2; the volume, the instrument mode and the backlight changed after it;
// slot 2 loaded back brings the backlight and the mode saved, with the
// settings screen still the current one.
TEST_F(E2eWalkSettings, BrightnessVolumeModeAndAConfigurationSlot)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    ASSERT_TRUE(OpenFromMenu(kMenuCells[1]));

    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(SETTINGS_BRIGHTNESS), "cInputBrightness"));
    ASSERT_TRUE(ChooseAt(SettingsWalkBrightness(30), "cInputBrightness"));
    EXPECT_EQ(NativeOnce("BRIGHTNESS?", "30"), "30");
    EXPECT_EQ(RowValueOnce("Brightness", "30%"), "30%");
    ASSERT_NO_FATAL_FAILURE(SlotAction(2, kSettingsWalkSave, "Saved configuration\n successfully"));

    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(SETTINGS_BRIGHTNESS), "cInputBrightness"));
    ASSERT_TRUE(ChooseAt(SettingsWalkBrightness(80), "cInputBrightness"));
    EXPECT_EQ(NativeOnce("BRIGHTNESS?", "80"), "80");

    // Volume: the row not marked now (On above 50, Off below).
    const bool loud = std::atoi(Native("LOUDNESS?").c_str()) >= 50;
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(SETTINGS_VOLUME), "cInputLoudness"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(loud ? 1 : 0), "cInputLoudness"));
    EXPECT_EQ(NativeOnce("LOUDNESS?", loud ? "0" : "100"), loud ? "0" : "100");
    EXPECT_EQ(RowValueOnce("Volume", loud ? "Off" : "On"), loud ? "Off" : "On");

    // The mode row of option 11: Ps Pressure, the second row.
    const std::string savedMode = Native("INSTMODE?");
    ASSERT_NE(savedMode, "PS");
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(SETTINGS_MODE), "cInputInstrumentMode"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(1), "cInputInstrumentMode"));
    EXPECT_EQ(NativeOnce("INSTMODE?", "PS"), "PS");
    EXPECT_EQ(RowValueOnce("Instrument Mode", "Ps Pressure"), "Ps Pressure");

    ASSERT_NO_FATAL_FAILURE(SlotAction(2, kSettingsWalkLoad, "Loaded configuration\n successfully"));
    EXPECT_EQ(NativeOnce("BRIGHTNESS?", "30"), "30");
    EXPECT_EQ(RowValueOnce("Brightness", "30%"), "30%");
    EXPECT_EQ(NativeOnce("INSTMODE?", savedMode), savedMode);
    EXPECT_EQ(CurrentScreen(), 1);
}

// The logging screen with a stick: DAT chosen in the format dialog, a data
// log started under a name typed on the keyboard, records on the stick,
// stopped at the same row.
TEST_F(E2eWalkSettings, DataLogToTheStickInTheChosenFormat)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(m_sandbox.InsertStick());
    ASSERT_TRUE(OpenFromMenu(kMenuCells[8]));
    ASSERT_EQ(RowValueOnce("File Format", "CSV"), "CSV");

    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(LOGGING_FORMAT), "cInputGrapherFormat"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(0), "cInputGrapherFormat"));
    EXPECT_EQ(RowValueOnce("File Format", "DAT"), "DAT");

    ASSERT_TRUE(Touch(SettingsWalkScreenRow(LOGGING_GRAPH)));
    ASSERT_TRUE(WaitWindow("cInputAlpha"));
    EXPECT_TRUE(WaitEntry(".dat"));
    for (char key : std::string("RUN7"))
        ASSERT_TRUE(Touch(SettingsWalkKey(key))) << key;
    EXPECT_TRUE(WaitEntry("RUN7.dat"));
    ASSERT_TRUE(Touch(kSettingsWalkKeyOk));
    ASSERT_TRUE(WaitGone("cInputAlpha"));
    ASSERT_TRUE(WaitScreen(8, "cAppLogging"));
    EXPECT_EQ(RowValueOnce("Stop saving to", "RUN7.dat"), "RUN7.dat");
    EXPECT_EQ(NativeOnce("LOG_GRAPH?", "YES"), "YES");
    const std::string log = m_sandbox.StickDir() + "/RUN7.dat";
    // A record or two after the file's head.
    EXPECT_TRUE(WaitUntil([&] {
        const std::string text = cSandbox::ReadFile(log);
        return std::count(text.begin(), text.end(), '\n') >= 3;
    }));

    ASSERT_TRUE(Touch(SettingsWalkScreenRow(LOGGING_GRAPH)));
    EXPECT_TRUE(WaitUntil([&] { return !ShowsRow("Stop saving to"); }));
    EXPECT_EQ(NativeOnce("LOG_GRAPH?", "NO"), "NO");
    EXPECT_EQ(RowValue("File Format"), "DAT");
}

// The remote interface screen with options 11 and 64: the RS-232 format set
// group by group, echo, DHCP and the remote baud changed, the command set
// switched and back; then the baud dialog's sensor side from the transducer
// screen on channel C.
TEST_F(E2eWalkRemote, SerialFormatCommandSetEchoDhcpAndBaud)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    ASSERT_TRUE(OpenFromMenu(kMenuCells[4]));
    ASSERT_EQ(RowValueOnce("Serial Format", "8/1/None"), "8/1/None");

    // The format dialog stays open while its three groups are set.
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_FORMAT), "cInputSerialFormat"));
    ASSERT_TRUE(Touch(SettingsWalkSerialRow(SERIAL_DATA, 0)));
    EXPECT_EQ(NativeOnce("SDATA?", "7"), "7");
    ASSERT_TRUE(Touch(SettingsWalkSerialRow(SERIAL_STOP, 1)));
    EXPECT_EQ(NativeOnce("SSTOP?", "2"), "2");
    ASSERT_TRUE(Touch(SettingsWalkSerialRow(SERIAL_PARITY, 1)));
    EXPECT_EQ(NativeOnce("SPARITY?", "ODD"), "ODD");
    EXPECT_EQ(RowValueOnce("Serial Format", "7/2/Odd"), "7/2/Odd");
    ASSERT_TRUE(LeaveDialog("cInputSerialFormat"));

    const bool echo = Native("ECHO?") == "YES";
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_ECHO), "cInputEcho"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(echo ? 1 : 0), "cInputEcho"));
    EXPECT_EQ(NativeOnce("ECHO?", echo ? "NO" : "YES"), echo ? "NO" : "YES");
    EXPECT_EQ(RowValueOnce("Echo", echo ? "Off" : "On"), echo ? "Off" : "On");

    // DHCP on with a lease from the board's client, then off again.
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/tool-status/udhcpc"), "0\n"));
    ASSERT_EQ(Native("DHCP?"), "NO");
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_DHCP), "cInputDHCP"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(0), "cInputDHCP"));
    ASSERT_TRUE(ReconnectHost());
    EXPECT_EQ(NativeOnce("DHCP?", "YES"), "YES");
    EXPECT_EQ(RowValueOnce("DHCP", "On"), "On");
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_DHCP), "cInputDHCP"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(1), "cInputDHCP"));
    ASSERT_TRUE(ReconnectHost());
    EXPECT_EQ(NativeOnce("DHCP?", "NO"), "NO");

    // The remote side of the baud dialog, even with option 64.
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_BAUD), "cInputBaud"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(1), "cInputBaud"));
    EXPECT_EQ(NativeOnce("SBAUD?", "19200"), "19200");
    EXPECT_EQ(RowValueOnce("Baud", "19200"), "19200");

    // SCPI on every port, the TCP host's included, then the native set back.
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_CMDSET), "cInputParser"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(1), "cInputParser"));
    EXPECT_EQ(NativeOnce("CMDSET?", "SCPI TOVO"), "SCPI TOVO");
    ASSERT_TRUE(OpenAt(SettingsWalkScreenRow(REMOTE_CMDSET), "cInputParser"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(0), "cInputParser"));
    EXPECT_EQ(NativeOnce("CMDSET?", "ZENTAR"), "ZENTAR");

    // The sensor side: the transducer screen turned to channel C (DUT).
    ASSERT_TRUE(OpenFromMenu(kMenuCells[3]));
    ASSERT_TRUE(OpenAt(SettingsWalkSensorRow(kSensorWalkChannelRow), "cInputChannel"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(2), "cInputChannel"));
    ASSERT_TRUE(OpenAt(SettingsWalkSensorRow(kSensorWalkBaudRow), "cInputBaud"));
    ASSERT_TRUE(ChooseAt(SettingsWalkDialogRow(2), "cInputBaud"));
    EXPECT_EQ(NativeOnce("DUT_BAUD?", "38400"), "38400");
    EXPECT_EQ(RowValueOnce("Baud", "38400"), "38400");
    EXPECT_EQ(CurrentScreen(), 3);
    EXPECT_EQ(Native("SBAUD?"), "19200");
}
