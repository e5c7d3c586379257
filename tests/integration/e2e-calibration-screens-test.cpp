// The two-point and one-point calibration screens in the hosted program with
// simulated modules, reached from the menu's calibration page and driven by
// console keys: the readings typed inside their keypads' windows, the fit
// written into module A as zero and span, the save confirmed; then a
// one-point zero with its reference inside the window around the reading.
// What the module received is read from its transcript.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

class E2eCalibrationScreens : public ProbedInstrument {
protected:
    bool Key(const std::string& keys) { return m_program->Write(keys); }
    bool WaitForScreen(const std::string& className)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 2 && w.depth == 0 && w.className == className; });
    }
    // The keypad's range line, its ends as numbers.
    bool RangeLine(double& lowest, double& highest)
    {
        sProbedWindow line;
        if (!WaitForWindow(
                [](const sProbedWindow& w) {
                    return w.level == 3 && w.texts.size() == 2 && w.texts[0].rfind("\xE2\x86\x93", 0) == 0;
                },
                &line))
            return false;
        lowest = std::stod(line.texts[0].substr(3));
        highest = std::stod(line.texts[1].substr(0, line.texts[1].size() - 3));
        return true;
    }
    // The row's keypad opened, a value inside its window typed (a share of
    // the way from its lowest to its highest end) and confirmed; the value.
    std::string Enter(char row, double share)
    {
        double lowest = 0.0;
        double highest = 0.0;
        if (!Key(std::string(1, row)) || !RangeLine(lowest, highest))
            return "";
        char value[16];
        std::snprintf(value, sizeof value, "%.2f", lowest + share * (highest - lowest));
        return Key(std::string("x") + value + "\n") ? value : "";
    }
    // The value of the row whose label is the text.
    std::string Row(const std::string& label)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.texts.size() == 2 && w.texts[0] == label)
                return w.texts[1];
        return "(none)";
    }
    bool Enabled(char id, const std::string& enabled)
    {
        return WaitForWindow(
            [&](const sProbedWindow& w) { return w.level == 2 && w.id == id && w.enabled == enabled; });
    }
    bool WaitForMenuOnItem(int item)
    {
        const std::string current = "text=\"" + std::to_string(item) + "\\r\\n\"";
        return WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.className == "cInputMenu"; }) &&
               WaitUntil([&] { return Exec("QRY_CURRENT_APP").find(current) != std::string::npos; });
    }
    // Module A's received frames since the mark that hold the text.
    size_t Received(size_t mark, const std::string& text)
    {
        const std::vector<std::string> records = Module(MODULE_A).Records("RX");
        size_t count = 0;
        for (size_t i = mark; i < records.size(); ++i)
            count += records[i].find(text) != std::string::npos;
        return count;
    }
    size_t Mark() { return Module(MODULE_A).Records("RX").size(); }
};

} // namespace

TEST_F(E2eCalibrationScreens, ATwoPointCalibrationAndAOnePointZeroReachTheModule)
{
    StartProgram();
    ASSERT_EQ(TcpReply("CALDISABLE OFF\r\nCALDISABLE?\r\n"), " NO\r\n");
    ASSERT_NE(Exec("--index 13 CMD_INPUT_MENU_UNLOCK").find("ok=1"), std::string::npos);
    ASSERT_NE(Exec("--index 12 CMD_INPUT_MENU").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 3 && w.id == '2'; }));
    ASSERT_TRUE(Key("2"));
    ASSERT_TRUE(WaitForScreen("cAppTwoPoint"));

    // The references preset to the range ends; Adjust live once both
    // readings are in their windows, Save not before a fit.
    EXPECT_TRUE(Enabled('^', "0"));
    EXPECT_TRUE(Enabled('&', "0"));
    std::string low = Enter('%', 0.75);
    ASSERT_FALSE(low.empty());
    EXPECT_TRUE(WaitForMenuOnItem(15));
    std::string high = Enter('#', 0.25);
    ASSERT_FALSE(high.empty());
    EXPECT_TRUE(WaitForMenuOnItem(15));
    EXPECT_TRUE(WaitUntil([&] { return Row("Low Reading") == low && Row("High Reading") == high; }))
        << Row("Low Reading") << " " << Row("High Reading");

    // Readings inside their windows whose gain is not: the fit refused with
    // "OUT OF RANGE" (code 8) listed, nothing written, the entries kept.
    size_t mark = Mark();
    ASSERT_TRUE(Enabled('^', "1"));
    ASSERT_TRUE(Key("^"));
    std::string error;
    EXPECT_TRUE(WaitUntil([&] {
        error = Exec("QRY_ERROR");
        return error.find("number=8 ") != std::string::npos;
    })) << error;
    EXPECT_NE(error.find("text=\"OUT OF RANGE"), std::string::npos) << error;
    EXPECT_EQ(Received(mark, "ZC "), 0u);
    EXPECT_EQ(Row("Low Reading"), low);
    EXPECT_TRUE(Enabled('^', "1"));

    // Readings a little above both references: the gain near 1.
    low = Enter('%', 0.55);
    ASSERT_FALSE(low.empty());
    EXPECT_TRUE(WaitForMenuOnItem(15));
    high = Enter('#', 0.55);
    ASSERT_FALSE(high.empty());
    EXPECT_TRUE(WaitForMenuOnItem(15));
    EXPECT_TRUE(WaitUntil([&] { return Row("Low Reading") == low && Row("High Reading") == high; }));

    // The fit: the module unlocked, zero then span written; the readings
    // back to "Enter", Save live.
    mark = Mark();
    ASSERT_TRUE(Enabled('^', "1"));
    ASSERT_TRUE(Key("^"));
    EXPECT_TRUE(WaitUntil([&] { return Received(mark, "SC ") == 1; }));
    EXPECT_EQ(Received(mark, "ZC "), 1u);
    EXPECT_TRUE(WaitUntil([&] { return Row("Low Reading") == "Enter" && Row("High Reading") == "Enter"; }));
    EXPECT_TRUE(Enabled('^', "0"));
    ASSERT_TRUE(Enabled('&', "1"));

    // The save: asked, confirmed, written into the module; the menu back on
    // the two-point item.
    mark = Mark();
    ASSERT_TRUE(Key("&"));
    ASSERT_TRUE(WaitForWindow(
        [](const sProbedWindow& w) { return w.level == 3 && !w.texts.empty() && w.texts[0] == "Save Cal Data?"; }));
    ASSERT_TRUE(Key("\n"));
    EXPECT_TRUE(WaitUntil([&] { return Received(mark, "SAVE") == 1; }));
    EXPECT_TRUE(WaitForMenuOnItem(15));

    // One point: the reference inside the window around the reading moves
    // the zero; Save live afterwards, the menu back on the one-point item.
    ASSERT_TRUE(Key("1"));
    ASSERT_TRUE(WaitForScreen("cAppOnePoint"));
    EXPECT_TRUE(Enabled('&', "0"));
    mark = Mark();
    ASSERT_FALSE(Enter('@', 0.5).empty());
    EXPECT_TRUE(WaitUntil([&] { return Received(mark, "ZC ") >= 1; }));
    EXPECT_TRUE(WaitForMenuOnItem(14));
    EXPECT_TRUE(Enabled('&', "1"));
}
