// The head-pressure screen of the hosted program with simulated modules:
// reached from the unlocked calibration page of the menu, its rows pressed
// with their console keys, values typed on its keypad in the unit shown,
// read back through the window probe, the sensor manager and a TCP host.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

// The rows' console keys, from the top: gravity, channel, media, height,
// density, temperature; the units row's.
constexpr char kHeadHeightKey = '#';
constexpr char kHeadMediaKey = '@';
constexpr char kHeadUnitsKey = '&';

class E2eHeadPressure : public ProbedInstrument {
protected:
    // The screen's row whose label starts with the text: its value (the
    // second text), or "(none)".
    std::string RowValue(const std::string& label)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.texts.size() > 1 && w.texts[0].compare(0, label.size(), label) == 0)
                return w.texts[1];
        return "(none)";
    }
    bool HasRow(const std::string& label) { return RowValue(label) != "(none)"; }
    bool WaitForValue(const std::string& label, const std::function<bool(const std::string&)>& wanted)
    {
        return WaitUntil([&] { return wanted(RowValue(label)); });
    }
    // The text after "text=" of an internal command's answer.
    std::string ExecText(const std::string& arguments)
    {
        const std::string answer = Exec(arguments);
        const size_t at = answer.find("text=\"");
        return at == std::string::npos ? "" : answer.substr(at + 6, answer.find("\\r\\n", at) - at - 6);
    }
    double HeightInMetres() { return std::atof(ExecText("--format 11 QRY_HEADHEIGHT").c_str()); }
    bool Keys(const std::string& keys) { return m_program->Write(keys); }
    bool WaitForDialog(const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 3 && w.depth == 0 && w.className == className; });
    }
};

} // namespace

// The units row turns imperial into metric, as a host reads it; a height typed in
// cm is kept in metres, one beyond its limits is refused; the media row
// shows and hides the temperature row.
TEST_F(E2eHeadPressure, RowsKeypadAndToggles)
{
    StartProgram();
    // The calibration page opened as its password would, then its Head
    // Pressure cell.
    ASSERT_NE(Exec("--index 12 CMD_INPUT_MENU_UNLOCK").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("--index 17 CMD_INPUT_MENU_SELECT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return ExecText("QRY_CURRENT_APP") == "17"; }));
    for (const char* label : {"Local Gravity", "Channel", "Media", "Height (KTR4700-DUT)", "Media Density", "Units"})
        EXPECT_TRUE(WaitUntil([&] { return HasRow(label); })) << label;

    // A fresh card starts imperial; the units row turns it metric, as a
    // host reads the category too.
    EXPECT_TRUE(WaitForValue("Units", [](const std::string& v) { return v == "Imperial"; })) << RowValue("Units");
    EXPECT_EQ(TcpReply("HEADUNITS?\r\n"), " IMPERIAL\r\n");
    EXPECT_NE(RowValue("Local Gravity").find("32.1740 ft/s"), std::string::npos) << RowValue("Local Gravity");
    ASSERT_TRUE(Keys(std::string(1, kHeadUnitsKey)));
    EXPECT_TRUE(WaitForValue("Local Gravity", [](const std::string& v) { return v.find("9.80665 m/s") != std::string::npos; }))
        << RowValue("Local Gravity");
    EXPECT_EQ(TcpReply("HEADUNITS?\r\n"), " METRIC\r\n");

    // 50 typed in cm is half a metre; a height far beyond the limits is
    // refused and the keypad stays.
    ASSERT_TRUE(Keys(std::string(1, kHeadHeightKey)));
    ASSERT_TRUE(WaitForDialog("cInputNumeric"));
    ASSERT_TRUE(Keys("50\n"));
    EXPECT_TRUE(WaitUntil([&] { return std::abs(HeightInMetres() - 0.5) < 1e-9; })) << HeightInMetres();
    EXPECT_TRUE(WaitForValue("Height", [](const std::string& v) { return v.find("50.0 cm") != std::string::npos; }))
        << RowValue("Height");
    ASSERT_TRUE(Keys(std::string(1, kHeadHeightKey)));
    ASSERT_TRUE(WaitForDialog("cInputNumeric"));
    ASSERT_TRUE(Keys("99999\n"));
    EXPECT_TRUE(WaitForDialog("cInputNumeric"));
    EXPECT_DOUBLE_EQ(HeightInMetres(), 0.5);

    // Leave the keypad, then a gas shows its temperature row and a liquid
    // hides it again.
    ASSERT_TRUE(Keys("M"));
    const bool liquid = RowValue("Media") == "Hydraulic";
    ASSERT_TRUE(Keys(std::string(1, kHeadMediaKey)));
    EXPECT_TRUE(WaitUntil([&] { return HasRow("Media Temperature") == liquid; }));
    ASSERT_TRUE(Keys(std::string(1, kHeadMediaKey)));
    EXPECT_TRUE(WaitUntil([&] { return HasRow("Media Temperature") != liquid; }));
}
