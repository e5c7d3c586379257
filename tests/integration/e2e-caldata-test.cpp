// The calibration-data screen in the hosted program with simulated modules
// on A (no interval, no certificate), B (both) and the barometer: shown
// from the menu's calibration page, driven by console keys, read through
// the window probe and checked on the module's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

class E2eCalData : public ProbedInstrument {
protected:
    // Two passes of the main loop, so keys sent before have been taken.
    bool WaitLoopPasses()
    {
        return Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0 && Exec("QRY_CURRENT_APP").rfind("ok=", 0) == 0;
    }
    // The rows on show: "label|value".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth == 3 && w.className == "cGIconButton")
                rows.push_back((w.texts.empty() ? "" : w.texts[0]) + "|" + (w.texts.size() < 2 ? "" : w.texts[1]));
        return rows;
    }
    // The row whose label starts with the text, as the probe shows it now.
    std::string Row(const std::string& label)
    {
        for (const std::string& row : Rows())
            if (row.compare(0, label.size(), label) == 0)
                return row;
        return "(none)";
    }
    // The value of the shown row (0 first), whatever the language.
    bool WaitForValue(size_t row, const std::string& value)
    {
        return WaitUntil([&] {
            const std::vector<std::string> rows = Rows();
            return row < rows.size() && rows[row].substr(rows[row].find('|') + 1) == value;
        });
    }
    bool WaitForRow(const std::string& row)
    {
        return WaitUntil([&] { return Row(row.substr(0, row.find('|') + 1)) == row; });
    }
    bool WaitForDialog(int level, const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == level && w.depth == 0 && w.className == className; });
    }
    // The prompt's question.
    bool WaitForQuestion(const std::string& question)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && w.className == "cGTextWindow" && !w.texts.empty() && w.texts[0] == question;
        });
    }
    // The menu open on this screen's item, the screen current.
    bool WaitForMenuOnItem13()
    {
        return WaitForDialog(3, "cInputMenu") &&
               WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"13\\r\\n\"") != std::string::npos; });
    }
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    // Taps on the keyboard's keys.
    bool Type(const std::string& keys)
    {
        for (char key : keys) {
            sProbedWindow window;
            if (!WaitForWindow([key](const sProbedWindow& w) { return w.level == 2 && w.id == key; }, &window) ||
                !Tap(window.at.x + window.at.width / 2, window.at.y + window.at.height / 2))
                return false;
        }
        return true;
    }
};

} // namespace

TEST_F(E2eCalData, RowsKeypadKeyboardAndPrompts)
{
    StartProgram();
    ASSERT_NE(Exec("--index 13 CMD_INPUT_MENU_UNLOCK").find("ok=1"), std::string::npos);
    // The menu on the calibration page's first item; its calibration-data
    // cell ('d') shows the screen.
    ASSERT_NE(Exec("--index 12 CMD_INPUT_MENU").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == 'd'; }));
    ASSERT_TRUE(Key("d"));
    ASSERT_TRUE(WaitForDialog(2, "cAppCalData"));

    // Channel A: its range in the display unit; no certificate. Three
    // sensors: the channel row can be pressed, the record's rows cannot.
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].rfind("Channel:A ", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find(" ...1450.3774 psi|"), std::string::npos) << rows[0];
    const std::vector<std::string> labels = {"S/N|", "Zero|", "Span|1.0000000", "Date of Cal|", "Cal Interval|",
                                             "Restore Factory Cal|"};
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(rows[i + 1].rfind(labels[i], 0), 0u) << rows[i + 1];
    sProbedWindow channelRow;
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 2 && w.id == '!'; }, &channelRow));
    EXPECT_EQ(channelRow.enabled, "1");
    ASSERT_TRUE(Key("@#$"));
    ASSERT_TRUE(WaitLoopPasses());
    EXPECT_TRUE(WaitForDialog(3, "cInputMenu"));

    // The channel row opens the channel dialog on the screen's channel;
    // channel B chosen there: its certificate row too.
    ASSERT_TRUE(Key("!"));
    ASSERT_TRUE(WaitForDialog(3, "cInputChannel"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.id == '1' && w.state == "down" && !w.texts.empty() && w.texts[0] == "Channel A";
    }));
    ASSERT_TRUE(Key("2"));
    EXPECT_TRUE(WaitForRow("Certificate|CERT 0001"));
    EXPECT_TRUE(WaitForMenuOnItem13());
    EXPECT_EQ(Row("Channel:").rfind("Channel:B ", 0), 0u);

    // The date in the language's order and separator (the separator key
    // '/' types it), shown month first with four digits.
    struct sDate {
        const char* locale;
        const char* keys;
        const char* shown;
    };
    constexpr size_t kDateRow = 4;
    for (const sDate& date : {sDate{"en_GB", "24/12/25\n", "12/24/2025"}, sDate{"de_DE", "5/3/2031\n", "03/05/2031"},
                              sDate{"de_DE", "1/13/25\n", "01/01/2025"}}) {
        ASSERT_TRUE(m_host.Send(std::string("LOCALE ") + date.locale + "\r\n"));
        ASSERT_TRUE(Key("%"));
        ASSERT_TRUE(WaitForDialog(3, "cInputNumeric"));
        ASSERT_TRUE(Key(date.keys));
        EXPECT_TRUE(WaitForValue(kDateRow, date.shown)) << date.keys;
        EXPECT_TRUE(WaitForMenuOnItem13());
    }
    ASSERT_TRUE(m_host.Send("LOCALE en_US\r\n"));

    // The interval: its range line, five digits.
    ASSERT_TRUE(Key("^"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 3 && w.texts == std::vector<std::string>{"\xE2\x86\x93" "0", "99999\xE2\x86\x91"};
    }));
    ASSERT_TRUE(Key("999999\n"));
    EXPECT_TRUE(WaitForRow("Cal Interval|99999"));
    EXPECT_TRUE(WaitForMenuOnItem13());

    // The certificate, typed over the whole screen, reaches the module.
    ASSERT_TRUE(Key("&"));
    ASSERT_TRUE(WaitForDialog(2, "cInputAlpha"));
    ASSERT_TRUE(Type("CERT-2025_A1\n"));
    ASSERT_TRUE(WaitForDialog(2, "cAppCalData"));
    EXPECT_TRUE(WaitForRow("Certificate|CERT-2025_A1"));
    EXPECT_TRUE(WaitForMenuOnItem13());
    EXPECT_EQ(TcpReply("CHAN B\r\nCERTIFICATE?\r\n"), " CERT-2025_A1\r\n");
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& record : Module(MODULE_B).Records("RX"))
            if (record.find("CERT-2025_A1") != std::string::npos)
                return true;
        return false;
    }));

    // Restore: the question, then the outcome with OK alone; the module
    // gets the save.
    const auto saves = [&] {
        size_t count = 0;
        for (const std::string& record : Module(MODULE_B).Records("RX"))
            count += record.find("SAVE") != std::string::npos;
        return count;
    };
    size_t saved = saves();
    ASSERT_TRUE(Key("("));
    ASSERT_TRUE(WaitForQuestion("Restore Factory Cal?"));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForQuestion("Restore factory cal\ncomplete"));
    EXPECT_TRUE(WaitUntil([&] { return saves() == saved + 1; }));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '\n'; }));
    EXPECT_FALSE(Shows([](const sProbedWindow& w) { return w.level == 3 && w.id == 'x'; }));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForMenuOnItem13());

    // The save, which no row sends: cancelled, nothing written; confirmed,
    // the record written.
    saved = saves();
    ASSERT_NE(Exec("CMD_APP_CALDATA_SAVE").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForQuestion("Save Cal Data?"));
    ASSERT_TRUE(Key("x"));
    EXPECT_TRUE(WaitForMenuOnItem13());
    ASSERT_NE(Exec("CMD_APP_CALDATA_SAVE").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForQuestion("Save Cal Data?"));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitForMenuOnItem13());
    EXPECT_TRUE(WaitUntil([&] { return saves() == saved + 1; }));

    // A sensor without a certificate refuses one: the keyboard stays, the
    // error is listed, the screen does not come back.
    ASSERT_NE(Exec("--channel 0 CMD_APP_CALDATA_CHAN").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("CMD_APP_CALDATA_CERTIFICATE").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForDialog(2, "cInputAlpha"));
    ASSERT_TRUE(Type("X1\n"));
    std::string error;
    EXPECT_TRUE(WaitUntil([&] {
        error = Exec("QRY_ERROR");
        return error.find("number=15") != std::string::npos;
    }));
    EXPECT_NE(error.find("text=\"Sensor does not supply certificate"), std::string::npos) << error;
    EXPECT_TRUE(WaitForDialog(2, "cInputAlpha"));
}
