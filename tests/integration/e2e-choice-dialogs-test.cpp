// The choice dialogs in the hosted program with simulated modules on A and
// B: opened from their screens' keys or by their opening command with the
// owner screen made current, picked by console key and by touch, read back
// through the window probe and the queries of the values they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosted-board/board-facts.h"
#include "support/probed-instrument.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

class E2eChoiceDialogs : public ProbedInstrument {
protected:
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    bool Ok(const std::string& arguments) { return Exec(arguments).rfind("ok=1", 0) == 0; }
    // The reply text of a query, line end cut.
    std::string Text(const std::string& arguments)
    {
        const std::string answer = Exec(arguments);
        const size_t start = answer.find("text=\"");
        if (start == std::string::npos)
            return "?";
        const size_t end = answer.find_first_of("\\\"", start + 6);
        return answer.substr(start + 6, end - start - 6);
    }
    std::string Number(const std::string& arguments)
    {
        const std::string answer = Exec(arguments);
        const size_t start = answer.find("number=");
        return start == std::string::npos ? "?" : answer.substr(start + 7, answer.find(' ', start) - start - 7);
    }
    bool WaitForDialog(const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 3 && w.depth == 0 && w.className == className; });
    }
    bool WaitForMenuOn(const std::string& screen)
    {
        return WaitForDialog("cInputMenu") && WaitUntil([&] { return Text("QRY_CURRENT_APP") == screen; });
    }
    // The rows of the dialog's grid: "text:state", "-" for a hidden place
    // (the probe leaves hidden windows out, so rows are told by their place).
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const sProbedWindow& w : Probe())
            if (w.level == 3 && w.depth == 2 && w.className == "cGIconButton" && w.at.x > 540 && w.at.y > 40)
                rows.push_back((w.texts.empty() ? "" : w.texts[0]) + ":" + w.state);
        return rows;
    }
    bool WaitForRows(const std::vector<std::string>& rows)
    {
        return WaitUntil([&] { return Rows() == rows; });
    }
};

} // namespace

TEST_F(E2eChoiceDialogs, TheInstrumentDialogsSetTheirValueAndReturnTheMenu)
{
    StartProgram();

    // Frames: key '!' opens the frame format, '3' makes it triple.
    ASSERT_TRUE(Ok("CMD_APP_FRAMES"));
    ASSERT_TRUE(Key("!"));
    ASSERT_TRUE(WaitForDialog("cInputFrameFormat"));
    ASSERT_TRUE(Key("3"));
    EXPECT_TRUE(WaitForMenuOn("2"));
    EXPECT_EQ(Number("QRY_DISPLAY_FORMAT"), "2");

    // The transducer screen on B, auxiliary line 3: Peak, then None.
    ASSERT_TRUE(Ok("CMD_APP_SENSORS"));
    ASSERT_TRUE(Ok("--channel 1 --index 2 CMD_INPUT_AUXDISP"));
    ASSERT_TRUE(WaitForDialog("cInputAuxiliaryDisplay"));
    ASSERT_TRUE(Key("2"));
    EXPECT_TRUE(WaitForMenuOn("3"));
    EXPECT_EQ(Number("--channel 1 --index 2 QRY_AUXDISP"), "1");
    ASSERT_TRUE(Ok("--channel 1 --index 2 CMD_INPUT_AUXDISP"));
    ASSERT_TRUE(WaitForDialog("cInputAuxiliaryDisplay"));
    const bool temperature = Text("--channel 1 QRY_HAS_TEMPERATURE") == "YES";
    std::vector<std::string> rows = {"None:up", "Peak:down", "Rate:up", "Units:up", "Uncertainty:up"};
    if (temperature)
        rows.push_back("Temperature:up");
    EXPECT_TRUE(WaitForRows(rows));
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForMenuOn("3"));
    EXPECT_EQ(Number("--channel 1 --index 2 QRY_AUXDISP"), "0");

    // Cal function on the barometer: None and Zero closed up; the value
    // in force marked.
    ASSERT_TRUE(Ok("--channel 3 CMD_INPUT_CALDISP"));
    ASSERT_TRUE(WaitForDialog("cInputCalFunctionDisplay"));
    EXPECT_TRUE(WaitForRows({"None:down", "Zero:up"}));
    ASSERT_TRUE(Key("M"));
    EXPECT_TRUE(WaitForMenuOn("3"));

    // Delta function with A and B only: their three rows in their places.
    ASSERT_TRUE(Ok("--channel 4 CMD_INPUT_DELTAF"));
    ASSERT_TRUE(WaitForDialog("cInputDeltaFunc"));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> shown = Rows();
        return shown.size() == 3 && shown[0].rfind("A-B:", 0) == 0 && shown[1].rfind("B-A:", 0) == 0 &&
               shown[2].rfind("A+B:", 0) == 0;
    }));
    ASSERT_TRUE(Key("M"));
    EXPECT_TRUE(WaitForMenuOn("3"));

    // Linearity direction for C, which has no sensor: refused, the dialog
    // stays with the row down; the menu button leaves it.
    ASSERT_TRUE(Ok("CMD_APP_LINEARIZE"));
    ASSERT_TRUE(Ok("--channel 2 CMD_INPUT_LINEARITY_DIRECTION"));
    ASSERT_TRUE(WaitForDialog("cInputLinearityDirection"));
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForRows({"On:down", "Off:up"}));
    EXPECT_EQ(Text("QRY_CURRENT_INPUT"), "27");
    ASSERT_TRUE(Key("M"));
    EXPECT_TRUE(WaitForMenuOn("16"));
}

TEST_F(E2eChoiceDialogs, TheSettingAndRemoteDialogsSetTheirValueAndReturnTheMenu)
{
    StartProgram();

    // Baud from the remote screen: the remote port's rate.
    ASSERT_TRUE(Ok("CMD_APP_REMOTE"));
    ASSERT_TRUE(Ok("CMD_INPUT_BAUD"));
    ASSERT_TRUE(WaitForDialog("cInputBaud"));
    ASSERT_TRUE(Key("1"));
    EXPECT_TRUE(WaitForMenuOn("4"));
    EXPECT_EQ(Text("QRY_SBAUD"), "19200");
    ASSERT_TRUE(Ok("CMD_INPUT_BAUD"));
    EXPECT_TRUE(WaitForRows({"9600:up", "19200:down", "38400:up", "57600:up", "115200:up"}));
    ASSERT_TRUE(Key("M"));
    EXPECT_TRUE(WaitForMenuOn("4"));

    // Brightness at 50 %: that segment and the five below down; a touch on
    // the 30 % segment sets the backlight, its release brings the menu on
    // the settings screen; key 'A' gives 100.
    ASSERT_TRUE(Ok("CMD_APP_SETTINGS"));
    ASSERT_TRUE(Ok("--param 50 CMD_DISPLAY_BRIGHT"));
    ASSERT_TRUE(Ok("CMD_INPUT_BRIGHTNESS"));
    ASSERT_TRUE(WaitForDialog("cInputBrightness"));
    std::vector<sProbedWindow> segments;
    ASSERT_TRUE(WaitUntil([&] {
        segments.clear();
        for (const sProbedWindow& w : Probe())
            if (w.level == 3 && w.depth == 2 && w.className == "cGIconButton" && w.at.y > 60)
                segments.push_back(w);
        return segments.size() == 11;
    }));
    for (size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ(segments[i].state, i >= 5 ? "down" : "up") << i;
    const sProbedWindow thirty = segments[7];
    ASSERT_TRUE(Tap(thirty.at.x + thirty.at.width / 2, thirty.at.y + thirty.at.height / 2));
    EXPECT_TRUE(WaitForMenuOn("1"));
    EXPECT_EQ(Text("QRY_DISPLAY_BRIGHT"), "30");
    EXPECT_EQ(cSandbox::ReadFile(m_sandbox.Path(kBacklightDuty)).substr(0, 2), "30");
    ASSERT_TRUE(Ok("CMD_INPUT_BRIGHTNESS"));
    ASSERT_TRUE(WaitForDialog("cInputBrightness"));
    ASSERT_TRUE(Key("A"));
    EXPECT_TRUE(WaitUntil([&] { return Text("QRY_DISPLAY_BRIGHT") == "100"; }));
    EXPECT_TRUE(WaitForMenuOn("1"));

    // DHCP: the state in force again sends nothing, yet the menu returns;
    // the network stand-in sees no request and no tool runs.
    ASSERT_TRUE(Ok("CMD_APP_REMOTE"));
    const std::string dhcp = Text("QRY_DHCP");
    ASSERT_TRUE(Ok("CMD_INPUT_DHCP"));
    ASSERT_TRUE(WaitForDialog("cInputDHCP"));
    const std::vector<std::string> toolsBefore = m_sandbox.ToolLog();
    ASSERT_TRUE(Key(dhcp == "YES" ? "0" : "1"));
    EXPECT_TRUE(WaitForMenuOn("4"));
    EXPECT_EQ(Text("QRY_DHCP"), dhcp);
    EXPECT_EQ(m_sandbox.ToolLog(), toolsBefore);

    // Instrument mode with options 11 and 57: only Ps Altitude and Ps
    // Pressure; Air Data is altitude, which marks row 0.
    ASSERT_TRUE(Ok("--param 11 CMD_OPTADD_ENUM"));
    ASSERT_TRUE(Ok("--param 57 CMD_OPTADD_ENUM"));
    ASSERT_TRUE(Ok("CMD_APP_SETTINGS"));
    ASSERT_TRUE(Ok("CMD_INPUT_INSTMODE"));
    ASSERT_TRUE(WaitForDialog("cInputInstrumentMode"));
    ASSERT_TRUE(Key("0"));
    EXPECT_TRUE(WaitForMenuOn("1"));
    EXPECT_EQ(Number("QRY_INSTRUMENT_MODE"), "7");
    ASSERT_TRUE(Ok("CMD_INPUT_INSTMODE"));
    EXPECT_TRUE(WaitForRows({"Ps Altitude:down", "Ps Pressure:up"}));
    ASSERT_TRUE(Key("M"));
    EXPECT_TRUE(WaitForMenuOn("1"));

    // Command set without option 63: the third place empty, its key inert;
    // key '2' puts the remote ports on SCPI.
    ASSERT_TRUE(Ok("CMD_APP_REMOTE"));
    ASSERT_TRUE(Ok("CMD_INPUT_PARSER"));
    ASSERT_TRUE(WaitForDialog("cInputParser"));
    EXPECT_TRUE(WaitUntil([&] { return Rows().size() == 2; }));
    ASSERT_TRUE(Key("3"));
    ASSERT_TRUE(Key("2"));
    EXPECT_TRUE(WaitForMenuOn("4"));
    EXPECT_EQ(Number("QRY_CMDSET"), "2");
}
