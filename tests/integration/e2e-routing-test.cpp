// The roads of a touch and of a return to the menu in the hosted program,
// as its users meet them: a tap on the remote view (or a host's TOUCH) acts
// once, as a tap on the panel does; after every road that returns to the
// menu, the screen on show is the one the instrument reports, and the
// menu's cells show their screens. Read back through the window probe and
// the host's queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/probed-instrument.h"
#include "support/sandbox.h"
#include "support/wait.h"

namespace {

// The keyboard's entry line, as the probe shows it.
constexpr int kEntryLineX = 0;
constexpr int kEntryLineY = 58;
// The menu's Measure cell: its hot key.
constexpr int kMeasureCell = 'm';

class E2eRouting : public ProbedInstrument {
protected:
    bool Console(const std::string& keys) { return m_program->Write(keys); }
    static std::pair<int, int> Centre(const sProbedWindow& w) { return {w.at.x + w.at.width / 2, w.at.y + w.at.height / 2}; }
    bool TapOn(const sProbedWindow& w) { return Tap(Centre(w).first, Centre(w).second); }

    // A button of the level by its id (console key).
    sProbedWindow Button(int level, int id)
    {
        sProbedWindow button;
        WaitForWindow([&](const sProbedWindow& w) { return w.level == level && w.id == id && w.state != "-"; },
                      &button);
        return button;
    }
    bool WaitForDialog(int level, const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == level && w.depth == 0 && w.className == className; });
    }
    // The class of the collection at the level now; "" for none.
    std::string Shown(int level)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == level && w.depth == 0)
                return w.className;
        return "";
    }
    bool WaitForText(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 2 && w.at.x == kEntryLineX && w.at.y == kEntryLineY && !w.texts.empty() &&
                   w.texts[0] == text;
        });
    }
    bool WaitForBoxText(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && w.className == "cGTextWindow" && !w.texts.empty() && w.texts[0] == text;
        });
    }
    // The ids of the menu's cells that are down.
    std::string MarkedCells()
    {
        std::string marked;
        for (const sProbedWindow& w : Probe())
            if (w.level == 3 && w.depth == 2 && w.className == "cGIconButton" && w.state == "down" &&
                w.at.width > 60)
                marked += static_cast<char>(w.id);
        return marked;
    }
    int CurrentScreen()
    {
        const std::string reply = Exec("QRY_CURRENT_APP");
        const size_t at = reply.find("text=\"");
        return at == std::string::npos ? -1 : atoi(reply.c_str() + at + 6);
    }
    std::string OnStick(const std::string& name) const { return m_sandbox.StickDir() + "/" + name; }
};

// The class of the screen a ScreenId names.
std::string ScreenClass(int screen)
{
    switch (screen) {
    case 0:
        return "cAppMeasure";
    case 5:
        return "cAppInformation";
    case 8:
        return "cAppLogging";
    case 24:
        return "cAppUpgrade";
    default:
        return "(screen " + std::to_string(screen) + ")";
    }
}

} // namespace

// The keyboard's OK over the logging screen's "Remove USB Device" row,
// tapped on the remote view: the data log starts under the one character
// typed on the console, and the row beneath is not pressed (its question
// would replace the menu). A host's TOUCH is a tap too, its numbers read
// as every command's. (The keypad lock's five quick taps on the remote
// view: ScreenRoads, on the clock seam.)
TEST_F(E2eRouting, ARemoteTapActsOnceAsATapOnThePanel)
{
    ASSERT_TRUE(m_sandbox.InsertStick());
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return Exec("QRY_USB_DETECTED").rfind("ok=1", 0) == 0; }));
    ASSERT_NE(Exec("CMD_APP_LOGGING").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForPageRow("Remove USB Device|"));
    const sProbedWindow removeRow = PageRow("Remove USB Device");

    ASSERT_TRUE(TapOn(PageRow("Start", 1)));
    ASSERT_TRUE(WaitForDialog(2, "cInputAlpha"));
    // One console key, one character.
    ASSERT_TRUE(Console("T"));
    EXPECT_TRUE(WaitForText("T.csv"));
    const sProbedWindow ok = Button(2, '\n');
    const auto [x, y] = Centre(ok);
    ASSERT_TRUE(x >= removeRow.at.x && x < removeRow.at.x + removeRow.at.width && y >= removeRow.at.y &&
                y < removeRow.at.y + removeRow.at.height)
        << "the keyboard's OK at " << x << "," << y << " is not over the row";
    // Tap waits until the program has cleared the feed: the tap is done.
    ASSERT_TRUE(Tap(x, y));
    EXPECT_EQ(Shown(3), "cInputMenu");
    EXPECT_EQ(Shown(2), "cAppLogging");
    EXPECT_TRUE(WaitForPageRow("Stop saving to|T.csv"));
    EXPECT_TRUE(cSandbox::Exists(OnStick("T.csv")));
    EXPECT_EQ(TcpReply("LOG_GRAPH?\r\n"), " YES\r\n");

    // A host's tap on the row stops the log: the row's command runs on the
    // release, which comes on a later pass, before the host's next line.
    const auto stop = Centre(PageRow("Stop saving to"));
    EXPECT_EQ(TcpReply("TOUCH " + std::to_string(stop.first) + " " + std::to_string(stop.second) +
                       "\r\nLOG_GRAPH?\r\nERRORNO?\r\n"),
              " NO\r\n");
    EXPECT_EQ(NextTcpLine(), " NO ERROR OCCURRED\r\n");
    for (const char* line : {"TOUCH 2147483648 0\r\n", "TOUCH 99999999999999999999 5\r\n", "TOUCH 1 2 3\r\n"})
        EXPECT_NE(TcpErrorAfter(line), " NO ERROR OCCURRED\r\n") << line;
}

// Each road back to the menu ends with the screen on show that the
// instrument reports (the host's APP? too), the menu marking that screen's
// cell (none for the Software screen, which has none), and a touch on the
// Measure cell showing the measurement screen.
TEST_F(E2eRouting, TheScreenOnShowIsTheScreenTheInstrumentReports)
{
    ASSERT_TRUE(cSandbox::WriteFile(OnStick("ktr4700iiA.gz"), "not a program"));
    ASSERT_TRUE(m_sandbox.InsertStick());
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return Exec("QRY_USB_DETECTED").rfind("ok=1", 0) == 0; }));
    const auto logging = [&] {
        return Exec("CMD_APP_LOGGING").find("ok=1") != std::string::npos && WaitForPageRow("Remove USB Device|");
    };
    const struct {
        const char* road;
        std::function<bool()> walk;
        int screen;
        const char* name;    // APP?; "" none
        const char* marked;  // the menu's cells down
    } roads[] = {
        {"Remove USB Device, OK",
         [&] {
             return logging() && TapOn(PageRow("Remove USB Device")) && WaitForBoxText("Ok To Remove\nUSB Device") &&
                    TapOn(Button(3, '\n'));
         },
         0, "MEASURE", "m"},
        {"a channel chosen in the dialog opened over the logging screen",
         [&] {
             return logging() && Exec("CMD_INPUT_CHANNEL").find("ok=1") != std::string::npos &&
                    WaitForDialog(3, "cInputChannel") && TapOn(Button(3, '2'));
         },
         0, "MEASURE", "m"},
        {"OK on an information box over the information screen",
         [&] {
             return Exec("CMD_APP_INFO").find("ok=1") != std::string::npos &&
                    Exec("--index 16 --index2 874 CMD_INPUT_INFORMATION_SET_TEXT_FIELDS").find("ok=1") !=
                        std::string::npos &&
                    Exec("--index 7 CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK").find("ok=1") != std::string::npos &&
                    Exec("--index 0 CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL").find("ok=1") != std::string::npos &&
                    Exec("CMD_INPUT_INFORMATION").find("ok=1") != std::string::npos &&
                    WaitForDialog(3, "cInputInformation") && TapOn(Button(3, '\n'));
         },
         0, "MEASURE", "m"},
        {"Cancel on the Software screen",
         [&] {
             return TapOn(Button(2, '?')) && WaitForDialog(2, "cAppUpgrade") && Console("i") &&
                    WaitForDialog(3, "cInputFile") && Console("1") && WaitForBoxText("Load \ninstrument Software?") &&
                    TapOn(Button(3, 'x'));
         },
         24, "", ""},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_TRUE(r.walk());
        EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
        EXPECT_EQ(CurrentScreen(), r.screen);
        EXPECT_EQ(Shown(2), ScreenClass(r.screen));
        // A host's APP? names the screen (the Software screen has no name).
        if (*r.name != '\0') {
            EXPECT_EQ(TcpReply("APP?\r\n"), std::string(" ") + r.name + "\r\n");
        }
        EXPECT_EQ(MarkedCells(), r.marked);
        ASSERT_TRUE(TapOn(Button(3, kMeasureCell)));
        EXPECT_TRUE(WaitUntil([&] { return Shown(2) == "cAppMeasure" && CurrentScreen() == 0; }))
            << Shown(2) << " " << CurrentScreen();
    }
}
