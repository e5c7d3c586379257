// The transducer settings screen in the hosted program with simulated
// modules on A, B and the barometer: shown from the menu, driven by console
// keys, its options switched through the command-bus driver, its settings
// changed by a TCP host, read through the window probe. The dialogs it
// opens are told apart by their class at focus level 3; what they send
// back is posted as they would post it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

class E2eTransducer : public ProbedInstrument {
protected:
    bool Ok(const std::string& arguments) { return Exec(arguments).rfind("ok=1", 0) == 0; }
    // Two passes of the main loop, so keys sent before have been taken.
    bool WaitLoopPasses()
    {
        return Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0 && Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0;
    }
    // The rows on show, top to bottom: "label|value".
    std::vector<sProbedWindow> RowWindows()
    {
        std::vector<sProbedWindow> rows;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth == 3 && w.className == "cGIconButton")
                rows.push_back(w);
        return rows;
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const sProbedWindow& w : RowWindows())
            rows.push_back((w.texts.empty() ? "" : w.texts[0]) + "|" + (w.texts.size() < 2 ? "" : w.texts[1]));
        return rows;
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (const std::string& row : Rows())
            labels.push_back(row.substr(0, row.find('|')));
        return labels;
    }
    bool WaitForLabels(const std::vector<std::string>& labels)
    {
        return WaitUntil([&] { return Labels() == labels; });
    }
    bool WaitForDialog(int level, const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == level && w.depth == 0 && w.className == className; });
    }
    // The menu open on the transducer item, the screen current.
    bool WaitForMenuOnItem3()
    {
        return WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 't' && w.state == "down"; }) &&
               WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"3\\r\\n\"") != std::string::npos; });
    }
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    // A dialog stub posting its choice: the screen's reset, the menu on its item.
    bool PostChoice() { return Ok("CMD_APP_SENSORS_RESET") && Ok("--index 3 CMD_INPUT_MENU") && WaitForMenuOnItem3(); }
};

const std::vector<std::string> kAuxLabels = {"Resolution", "Auxiliary Display 1", "Auxiliary Display 2",
                                             "Auxiliary Display 3"};

std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

TEST_F(E2eTransducer, RowsKeypadDialogsAndEvents)
{
    StartProgram();
    ASSERT_TRUE(Ok("--param AVGFILTER CMD_OPTADD"));
    // The menu's Transducer cell ('t', first page).
    ASSERT_TRUE(Key("t"));
    ASSERT_TRUE(WaitForDialog(2, "cAppSensor"));
    EXPECT_TRUE(WaitForLabels(Join({"Channel", "Filter", "Averaging Filter"},
                                   Join(kAuxLabels, {"Cal Function"}))));
    EXPECT_TRUE(WaitForPageRow("Channel|A"));
    // The gap keeps its place: the filter row is two rows below the channel's.
    std::vector<sProbedWindow> windows = RowWindows();
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows[1].at.y - windows[0].at.y, 2 * (windows[2].at.y - windows[1].at.y));

    // The host's settings, shown as the screen writes them.
    ASSERT_TRUE(m_host.Send("AVGFILTER 45.5\r\n"));
    EXPECT_TRUE(WaitForPageRow("Averaging Filter|    45.5 Sec"));
    // The German locale's decimal comma (and its language).
    ASSERT_TRUE(m_host.Send("LOCALE de_DE\r\n"));
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> rows = Rows();
        return rows.size() > 2 && rows[2].substr(rows[2].find('|'), 10) == "|    45,5 ";
    }));
    ASSERT_TRUE(m_host.Send("LOCALE en_US\r\n"));
    ASSERT_TRUE(m_host.Send("FILTER HIGH\r\n"));
    EXPECT_TRUE(WaitForPageRow("Filter|High"));
    ASSERT_TRUE(m_host.Send("AUXDISP 3,RATE\r\n"));
    EXPECT_TRUE(WaitForPageRow("Auxiliary Display 3|Rate"));

    // The averaging keypad: its limits; 0 accepted, the menu back on this
    // screen's item; 100 refused by the setting, the keypad keeps it.
    ASSERT_TRUE(Key("a"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.texts == std::vector<std::string>{"\xE2\x86\x93" "0.0", "90.0\xE2\x86\x91"};
    }));
    ASSERT_TRUE(Key("0\n"));
    EXPECT_TRUE(WaitForPageRow("Averaging Filter|     0.0 Sec"));
    EXPECT_TRUE(WaitForMenuOnItem3());
    ASSERT_TRUE(m_host.Send("AVGFILTER 12\r\n"));
    EXPECT_TRUE(WaitForPageRow("Averaging Filter|    12.0 Sec"));
    ASSERT_TRUE(Key("a"));
    ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
    ASSERT_TRUE(Key("100\n"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForDialog(3, "cInputNumeric"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && !w.texts.empty() && w.texts[0] == "100";
    }));
    EXPECT_EQ(TcpReply("AVGFILTER?\r\n"), " +1.20000E+01\r\n");
    EXPECT_TRUE(WaitForPageRow("Averaging Filter|    12.0 Sec"));

    // Each row opens its dialog; the choice comes back as the dialogs post it.
    const struct {
        const char* key;
        const char* dialog;
    } openings[] = {{"!", "cInputChannel"},          {"f", "cInputFilter"},
                    {"#", "cInputResolution"},       {"$", "cInputAuxiliaryDisplay"},
                    {"^", "cInputAuxiliaryDisplay"}, {"&", "cInputCalFunctionDisplay"}};
    for (const auto& opening : openings) {
        ASSERT_TRUE(Key(opening.key));
        EXPECT_TRUE(WaitForDialog(3, opening.dialog)) << opening.key;
        EXPECT_TRUE(PostChoice()) << opening.key;
    }

    // Without averaging, shown by a host, the resolution moves up; 'a'
    // does nothing, '#' still opens the resolution dialog.
    ASSERT_TRUE(Ok("--param AVGFILTER CMD_OPTDEL"));
    ASSERT_EQ(TcpReply("APP SENSORS\r\nAPP?\r\n"), " SENSORS\r\n");
    EXPECT_TRUE(WaitForLabels(Join({"Channel", "Filter"}, Join(kAuxLabels, {"Cal Function"}))));
    ASSERT_TRUE(Key("a"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));
    ASSERT_TRUE(Key("#"));
    EXPECT_TRUE(WaitForDialog(3, "cInputResolution"));
    EXPECT_TRUE(PostChoice());

    // A place that holds no row opens nothing.
    EXPECT_EQ(Exec("--index 9 CMD_APP_SENSORS_NUMERIC").rfind("ok=0", 0), 0u);
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));

    // Channel C is absent: the lowest present channel takes its place;
    // under option 64 it stays, with its sensor's baud rate below the gap
    // the hidden cal function leaves.
    ASSERT_TRUE(Ok("--channel 2 CMD_APP_SENSORS_CHAN"));
    EXPECT_TRUE(WaitForPageRow("Channel|A"));
    ASSERT_TRUE(Ok("--param BARATRON_ZERO CMD_OPTADD"));
    ASSERT_TRUE(Ok("--channel 2 CMD_APP_SENSORS_CHAN"));
    EXPECT_TRUE(WaitForLabels(Join({"Channel", "Filter"}, Join(kAuxLabels, {"Baud"}))));
    windows = RowWindows();
    ASSERT_EQ(windows.size(), 7u);
    EXPECT_EQ(windows[6].at.y - windows[5].at.y, 2 * (windows[5].at.y - windows[4].at.y));
    const std::string baud = windows[6].texts.size() > 1 ? windows[6].texts[1] : "";
    EXPECT_TRUE(baud == "9600" || baud == "19200" || baud == "38400" || baud == "57600" || baud == "115200") << baud;
    ASSERT_TRUE(Key("b"));
    EXPECT_TRUE(WaitForDialog(3, "cInputBaud"));
    EXPECT_TRUE(PostChoice());
    ASSERT_TRUE(Ok("--param BARATRON_ZERO CMD_OPTDEL"));

    // The computed channel: no cal function, the delta function.
    ASSERT_TRUE(Ok("--param DELTA CMD_OPTADD"));
    ASSERT_TRUE(Ok("--channel 4 CMD_APP_SENSORS_CHAN"));
    EXPECT_TRUE(WaitForLabels(Join({"Channel", "Filter"}, Join(kAuxLabels, {"Delta Function"}))));
    ASSERT_TRUE(Key("d"));
    EXPECT_TRUE(WaitForDialog(3, "cInputDeltaFunc"));
}
