// The calibration family by touch: the calibration page opened with the
// fresh card's password on the Calibrate screen's keypad, then a two-point
// and a one-point calibration entered and applied, and a linearization
// edited, adjusted and saved, each confirmed by a host over TCP and by what
// the module received. Touch points come from the screens' layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/menu-cells.h"
#include "support/touch-instrument.h"
#include "support/wait.h"

namespace {

// The walk reads the cells' pictures alone, without the mark.
constexpr int kNoMarkedCell = -1;

const cTouchWalkClaims kCalibrationPointsWalk("E2eWalkCalibration.TwoPointAndOnePointCalibrationsByTouch",
                                              {"cAppTwoPoint", "cAppOnePoint"});

const cTouchWalkClaims kLinearizationWalk("E2eWalkCalibration.LinearizationPointsAdjustedAndSavedByTouch",
                                          {"cAppLinearize", "cInputLinearization", "cInputLinearityDirection"});

// The screen in per cent of 800 x 480.
constexpr sScreenPoint CalibrationWalkPoint(double xPct, double yPct)
{
    return {static_cast<int>(xPct * 8), static_cast<int>(yPct * 4.8)};
}
// The two-point screen's action rows: 6 rows of 9 % from 7 %, 45.7 %, 59.4 % wide.
constexpr sScreenPoint TwoPointRow(int row) { return CalibrationWalkPoint(7 + 59.4 / 2, 45.7 + 9 * row + 4.5); }
// The one-point screen's rows (and every list of application rows): 9 %
// each from 1 %, 9.7 %, 65.4 % wide.
constexpr sScreenPoint AppRow(int row) { return CalibrationWalkPoint(1 + 65.4 / 2, 9.7 + 9 * row + 4.5); }
// The calibration screens' reading: 1.5 %, 19.7 %, 64.4 x 16 %.
constexpr sScreenPoint kCalibrationReading = CalibrationWalkPoint(1.5 + 64.4 / 2, 19.7 + 8);
// The prompt's OK key: 68.4 %, 71.2 %, 10.725 x 9 %.
constexpr sScreenPoint kPromptOk = CalibrationWalkPoint(68.4 + 10.725 / 2, 71.2 + 4.5);
// The information box's OK key: 68.4 %, 92.9 %, 10.725 x 7 %.
constexpr sScreenPoint kInformationOk = CalibrationWalkPoint(68.4 + 10.725 / 2, 92.9 + 3.5);
// A side-column list (choice dialogs, the linearization panel): rows of
// 9 % from 67.4 %, 9.7 %, 28.5 % wide.
constexpr sScreenPoint DialogRow(int row) { return CalibrationWalkPoint(67.4 + 28.5 / 2, 9.7 + 9 * row + 4.5); }
// The linearization panel's table key: 87.75 %, 88.75 %, 9 x 10.8 %.
constexpr sScreenPoint kTableKey = CalibrationWalkPoint(87.75 + 4.5, 88.75 + 5.4);
// The keypad's extra key: 86.07 %, 88.65 %, 8.83 x 11 %.
constexpr sScreenPoint kKeypadExtraKey = CalibrationWalkPoint(86.07 + 8.83 / 2, 88.65 + 5.5);
// The linearization pages: the back key (1.5 %, 10.2 %, 4.8 x 6.2 %), the
// reading (34 %, 10.2 %, 15 x 6.2 %) and the grid of 11 x 4 cells (6 %,
// 22.1 %, 60.4 x 77.4 %).
constexpr sScreenPoint kLinearizeBack = CalibrationWalkPoint(1.5 + 2.4, 10.2 + 3.1);
constexpr sScreenPoint kLinearizeReading = CalibrationWalkPoint(34 + 7.5, 10.2 + 3.1);
constexpr sScreenPoint LinearizeCell(int row, int column)
{
    return CalibrationWalkPoint(6 + 60.4 * (column + 0.5) / 4, 22.1 + 77.4 * (row + 0.5) / 11);
}

class E2eWalkCalibration : public TouchInstrument {
protected:
    // A module's frames received since the mark, those holding the text.
    std::vector<std::string> Received(eModule module, size_t mark, const std::string& text)
    {
        const std::vector<std::string> frames = Module(module).Records("RX");
        std::vector<std::string> found;
        for (size_t i = mark; i < frames.size(); ++i)
            if (frames[i].find(text) != std::string::npos)
                found.push_back(frames[i]);
        return found;
    }
    std::vector<std::string> ReceivedByA(size_t mark, const std::string& text) { return Received(MODULE_A, mark, text); }
    size_t Mark(eModule module) { return Module(module).Records("RX").size(); }
    // The number after the text in a frame ("#1ZC -5.0e-01\r").
    static double ValueAfter(const std::string& frame, const std::string& text)
    {
        return std::atof(frame.c_str() + frame.find(text) + text.size());
    }
    // A number of a host's reply.
    double TcpNumber(const std::string& query) { return std::atof(TcpReply(query).c_str()); }
    // The value of the screen's row whose label is the text.
    std::string RowValue(const std::string& label)
    {
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.texts.size() == 2 && w.texts[0] == label)
                return w.texts[1];
        return "(none)";
    }
    bool RowEnabled(const std::string& label, const std::string& enabled)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 2 && w.texts.size() == 2 && w.texts[0] == label && w.enabled == enabled;
        });
    }
    // Every text on show at a level, for a failure's message.
    std::string TextsAt(int level)
    {
        std::string texts;
        for (const sProbedWindow& w : Probe())
            if (w.level == level)
                for (const std::string& text : w.texts)
                    texts += "[" + text + "]";
        return texts;
    }
    bool ShowsText(int level, const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == level && std::find(w.texts.begin(), w.texts.end(), text) != w.texts.end();
        });
    }
    // The grid's cell, as the probe shows it: the deepest button of the
    // screen under its middle.
    std::string CellText(int row, int column)
    {
        const sScreenPoint at = LinearizeCell(row, column);
        sProbedWindow cell;
        cell.depth = -1;
        for (const sProbedWindow& w : Probe())
            if (w.level == 2 && w.depth > cell.depth && w.className.find("Button") != std::string::npos &&
                at.x >= w.at.x && at.x < w.at.x + w.at.width && at.y >= w.at.y && at.y < w.at.y + w.at.height)
                cell = w;
        if (cell.texts.empty())
            return "(none)";
        const std::string& text = cell.texts[0];
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    bool CellShows(int row, int column, const std::string& text)
    {
        return WaitUntil([&] { return CellText(row, column) == text; });
    }
    // The keypad's entry as shown.
    bool KeypadShows(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == 3 && w.className == "cGTextWindow" && w.texts.size() == 1 && w.texts[0] == text;
        });
    }
    // Save live, its prompt answered OK: module A saves once and the menu
    // comes back on the screen's item.
    void SaveThroughPrompt(sScreenPoint save, int screen)
    {
        const size_t mark = Mark(MODULE_A);
        ASSERT_TRUE(RowEnabled("Save", "1"));
        ASSERT_TRUE(Touch(save));
        ASSERT_TRUE(ShowsText(3, "Save Cal Data?")) << TextsAt(3);
        ASSERT_TRUE(Touch(kPromptOk));
        EXPECT_TRUE(WaitUntil([&] { return ReceivedByA(mark, "SAVE").size() == 1; }));
        EXPECT_TRUE(WaitMenuOn(screen));
    }
    // The menu back in the side column on the screen's item.
    bool WaitMenuOn(int screen)
    {
        return WaitGone("cInputNumeric") && WaitGone("cInputNag") && WaitWindow("cInputMenu") &&
               WaitUntil([&] { return CurrentScreen() == screen; });
    }

    // The pictures of the menu's cells on show, row by row.
    std::string CalibrationWalkCells()
    {
        std::string cells;
        bool menu = false;
        for (const sProbedWindow& w : Probe()) {
            if (w.level != 3)
                continue;
            if (w.depth == 0)
                menu = w.className == "cInputMenu";
            if (menu && w.depth == 2 && w.className == "cGIconButton" && w.at.x >= kGridLeft && w.at.y >= kGridTop &&
                w.at.y < kGridTop + 3 * kCellHeight)
                cells += (cells.empty() ? "" : " ") + w.icons.substr(0, w.icons.find('/'));
        }
        return cells;
    }
};

} // namespace

// The calibration password opens the calibration page. Two-point on
// channel A (0 to 100 bar): readings 0.5 typed and 100.2 copied from the
// reading against the preset references 0 and 100; Adjust writes zero and
// span into the module, which then reads the references; Save stores them.
// One-point: a reference outside the window around the reading refused,
// one inside moves the zero.
TEST_F(E2eWalkCalibration, TwoPointAndOnePointCalibrationsByTouch)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(m_host.Send("CHAN A\r\nUNITS BAR\r\nFILTER OFF\r\n"));
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 100.2"));
    ASSERT_TRUE(UnlockCalibrationPage());
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == MenuPageCells(2, kNoMarkedCell); })) << CalibrationWalkCells();

    ASSERT_TRUE(OpenFromMenu(kCalibrationCells[2])) << CurrentScreen() << " " << ScreenClass();
    EXPECT_TRUE(RowEnabled("Adjust", "0"));
    EXPECT_TRUE(RowEnabled("Save", "0"));
    EXPECT_EQ(RowValue("High Reference"), "100.000");
    EXPECT_EQ(RowValue("Low Reference"), "0.000");

    ASSERT_TRUE(Touch(TwoPointRow(3)));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    ASSERT_TRUE(TypeOnKeypad("0.5\n"));
    ASSERT_TRUE(WaitMenuOn(15));
    EXPECT_TRUE(WaitUntil([&] { return RowValue("Low Reading") == "0.500"; })) << RowValue("Low Reading");

    // The reading turns into a button while a reading row is selected.
    ASSERT_TRUE(Touch(TwoPointRow(1)));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    ASSERT_TRUE(WaitForWindow(
        [](const sProbedWindow& w) { return w.level == 2 && w.className == "cGTextButton" && w.enabled == "1"; }));
    // Applied as by the keypad's OK, which arms the press lockout.
    ASSERT_TRUE(Touch(kCalibrationReading));
    ASSERT_TRUE(WaitMenuOn(15));
    EXPECT_TRUE(WaitUntil([&] { return RowValue("High Reading") == "100.200"; })) << RowValue("High Reading");

    size_t mark = Mark(MODULE_A);
    ASSERT_TRUE(RowEnabled("Adjust", "1"));
    ASSERT_TRUE(Touch(TwoPointRow(4)));
    ASSERT_TRUE(WaitUntil([&] { return ReceivedByA(mark, "SC ").size() == 1; }));
    const std::vector<std::string> zero = ReceivedByA(mark, "ZC ");
    ASSERT_EQ(zero.size(), 1u);
    const double span = ValueAfter(ReceivedByA(mark, "SC ")[0], "SC ");
    EXPECT_NEAR(span, 100.0 / 99.7, 1e-6);
    EXPECT_NEAR(ValueAfter(zero[0], "ZC "), -0.5 * span, 1e-6);
    EXPECT_NEAR(TcpNumber("SPAN?\r\n"), span, 1e-5);
    EXPECT_NEAR(TcpNumber("ZERO?\r\n"), -0.5 * span, 1e-5);
    // The module applies them: 100.2 bar at it reads as the reference.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(TcpNumber("A?\r\n") - 100.0) < 1e-3; })) << TcpReply("A?\r\n");
    EXPECT_TRUE(WaitUntil([&] { return RowValue("Low Reading") == "Enter" && RowValue("High Reading") == "Enter"; }));
    EXPECT_TRUE(RowEnabled("Adjust", "0"));

    ASSERT_NO_FATAL_FAILURE(SaveThroughPrompt(TwoPointRow(5), 15));

    // One point at 50 bar applied: the reading 49.649; 51 lies outside its
    // 1 bar window, 50 inside.
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 50"));
    const double reading = 50 * span - 0.5 * span;
    ASSERT_TRUE(WaitUntil([&] { return std::abs(TcpNumber("A?\r\n") - reading) < 1e-3; }));
    ASSERT_TRUE(OpenFromMenu(kCalibrationCells[1])) << CurrentScreen() << " " << ScreenClass();
    EXPECT_TRUE(RowEnabled("Save", "0"));
    mark = Mark(MODULE_A);
    ASSERT_TRUE(Touch(AppRow(5)));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    ASSERT_TRUE(TypeOnKeypad("51\n"));
    EXPECT_TRUE(KeypadShows("51"));
    EXPECT_TRUE(ReceivedByA(mark, "ZC ").empty());
    ASSERT_TRUE(TypeOnKeypad("50\n"));
    ASSERT_TRUE(WaitMenuOn(14));
    // The sensor mirrors its zero into the module, and the zero command
    // writes it once more: the last write counts.
    ASSERT_TRUE(WaitUntil([&] { return !ReceivedByA(mark, "ZC ").empty(); }));
    const double shifted = ValueAfter(ReceivedByA(mark, "ZC ").back(), "ZC ");
    EXPECT_NEAR(shifted, -0.5 * span + (50 - reading), 1e-5);
    EXPECT_NEAR(TcpNumber("ZERO?\r\n"), shifted, 1e-5);
    EXPECT_TRUE(WaitUntil([&] { return std::abs(TcpNumber("A?\r\n") - 50.0) < 1e-3; })) << TcpReply("A?\r\n");

    ASSERT_NO_FATAL_FAILURE(SaveThroughPrompt(AppRow(9), 14));
}

// The service password typed on the Calibrate screen opens the service
// page alone: the arrows then pass from page 1 to it, never to the
// calibration page.
TEST_F(E2eWalkCalibration, TheServicePasswordOpensOnlyTheServicePage)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(UnlockServicePage());
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == MenuPageCells(3, kNoMarkedCell); })) << CalibrationWalkCells();
    ASSERT_TRUE(ShowPage(1));
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == MenuPageCells(1, kNoMarkedCell); })) << CalibrationWalkCells();
    ASSERT_TRUE(ShowPage(3));
    EXPECT_TRUE(WaitScreen(18, "cAppService"));
    EXPECT_TRUE(WaitUntil([&] { return CalibrationWalkCells() == MenuPageCells(3, kNoMarkedCell); })) << CalibrationWalkCells();
}

// Linearization by touch, on channel A (its module keeps none) and channel
// B (0 to 100 bar): the correction cleared, the number of points refused
// and taken, both directions, Start spreading five references; an upscale
// and a downscale typed, one refused, an upscale copied from the reading;
// the graph and back; Adjust and Save from the linearization panel, each on
// a later reading, with their result boxes; the point table and the way
// back to the setup page.
TEST_F(E2eWalkCalibration, LinearizationPointsAdjustedAndSavedByTouch)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(m_host.Send("CHAN B\r\nUNITS BAR\r\nFILTER OFF\r\n"));
    ASSERT_TRUE(Module(MODULE_B).Control("pressure 75.02"));
    ASSERT_TRUE(UnlockCalibrationPage());
    ASSERT_TRUE(OpenFromMenu(kCalibrationCells[3])) << CurrentScreen() << " " << ScreenClass();
    // Channel A's module keeps no linearity: the line that says so, no Start.
    EXPECT_TRUE(ShowsText(2, "Linearity correction not available")) << TextsAt(2);
    EXPECT_EQ(TextsAt(2).find("[Start]"), std::string::npos) << TextsAt(2);

    // Channel B's does: the channel row's dialog, its second row.
    ASSERT_TRUE(Touch(AppRow(0)));
    ASSERT_TRUE(WaitWindow("cInputChannel"));
    ASSERT_TRUE(Touch(DialogRow(1)));
    ASSERT_TRUE(WaitMenuOn(16));
    EXPECT_TRUE(ShowsText(2, "Start")) << TextsAt(2);

    // The simulated module keeps an empty correction: cleared to the
    // straight line first. The outcome's OK returns to the menu on the
    // Linearization item.
    size_t mark = Mark(MODULE_B);
    ASSERT_TRUE(Touch(AppRow(7)));
    ASSERT_TRUE(ShowsText(3, "Clear existing linearity\n correction?")) << TextsAt(3);
    ASSERT_TRUE(Touch(kPromptOk));
    ASSERT_TRUE(ShowsText(3, "Clear existing\nlinearity complete")) << TextsAt(3);
    EXPECT_FALSE(Received(MODULE_B, mark, "CAL_LIN_COEFF").empty());
    ASSERT_TRUE(Touch(kPromptOk));
    ASSERT_TRUE(WaitMenuOn(16));

    // Points: 12 refused on the keypad, 5 taken.
    const std::string points = TcpReply("LINEARITY_PTS?\r\n");
    ASSERT_TRUE(Touch(AppRow(3)));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    EXPECT_TRUE(ShowsText(3, "\xE2\x86\x93" "3")) << TextsAt(3);
    ASSERT_TRUE(TypeOnKeypad("12\n"));
    EXPECT_TRUE(KeypadShows("12"));
    EXPECT_EQ(TcpReply("LINEARITY_PTS?\r\n"), points);
    ASSERT_TRUE(TypeOnKeypad("5\n"));
    ASSERT_TRUE(WaitMenuOn(16));
    EXPECT_EQ(TcpReply("LINEARITY_PTS?\r\n"), " 5\r\n");

    // Upscale and downscale: the direction dialog's "On".
    ASSERT_TRUE(Touch(AppRow(4)));
    ASSERT_TRUE(WaitWindow("cInputLinearityDirection"));
    ASSERT_TRUE(Touch(DialogRow(0)));
    ASSERT_TRUE(WaitGone("cInputLinearityDirection"));
    ASSERT_TRUE(WaitMenuOn(16));
    EXPECT_TRUE(WaitUntil([&] { return RowValue("Upscale and Downscale") == "On"; })) << TextsAt(2);

    // Start: references 0, 25, 50, 75, 100, the keypad open for point 0.
    ASSERT_TRUE(Touch(AppRow(8)));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    EXPECT_TRUE(ShowsText(2, "Average")) << TextsAt(2);
    EXPECT_TRUE(CellShows(2, 0, "50.000")) << CellText(2, 0);
    EXPECT_TRUE(CellShows(4, 3, "100.000")) << CellText(4, 3);

    // Point 2: upscale 50.02, downscale 50.04, the average 50.03 sent; a
    // downscale of 50.2 is refused and the cells keep their values.
    ASSERT_TRUE(Touch(LinearizeCell(2, 1)));
    ASSERT_TRUE(TypeOnKeypad("50.02\n"));
    EXPECT_TRUE(CellShows(2, 1, "50.020")) << CellText(2, 1);
    ASSERT_TRUE(Touch(LinearizeCell(2, 2)));
    ASSERT_TRUE(TypeOnKeypad("50.04\n"));
    EXPECT_TRUE(CellShows(2, 3, "50.030")) << CellText(2, 3);
    EXPECT_NEAR(TcpNumber("ACTUALPRESS? 2\r\n"), 50.03, 1e-6);
    ASSERT_TRUE(TypeOnKeypad("50.2\n"));
    EXPECT_TRUE(KeypadShows("50.2"));
    EXPECT_EQ(CellText(2, 2), "50.040");
    EXPECT_EQ(CellText(2, 3), "50.030");
    EXPECT_NEAR(TcpNumber("ACTUALPRESS? 2\r\n"), 50.03, 1e-6);

    // Point 3's upscale from the reading, 75.02.
    ASSERT_TRUE(Touch(LinearizeCell(3, 1)));
    ASSERT_TRUE(WaitForWindow([](const sProbedWindow& w) {
        return w.level == 2 && w.className == "cGTextButton" && w.enabled == "1";
    }));
    ASSERT_TRUE(Touch(kLinearizeReading));
    EXPECT_TRUE(CellShows(3, 1, "75.020")) << CellText(3, 1);
    EXPECT_TRUE(CellShows(3, 3, "75.010")) << CellText(3, 3);

    // The graph with the panel, and back to the table with every value.
    ASSERT_TRUE(Touch(kKeypadExtraKey));
    ASSERT_TRUE(WaitWindow("cInputLinearization"));
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 2 && w.className == "cGXYGraph"; }));
    ASSERT_TRUE(Touch(kLinearizeBack));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    EXPECT_TRUE(CellShows(2, 3, "50.030")) << CellText(2, 3);
    EXPECT_TRUE(CellShows(3, 1, "75.020")) << CellText(3, 1);

    // Adjust: its box, then the fit and the graph; the box's OK brings the
    // panel back.
    ASSERT_TRUE(Touch(kKeypadExtraKey));
    ASSERT_TRUE(WaitWindow("cInputLinearization"));
    ASSERT_TRUE(Touch(DialogRow(1)));
    EXPECT_TRUE(ShowsText(3, "Linearity adjusted\nsuccessfully")) << TextsAt(3) << Exec("QRY_ERROR");
    EXPECT_TRUE(WaitForWindow([](const sProbedWindow& w) { return w.level == 2 && w.className == "cGXYGraph"; }));
    // The points sent again with each actual at its reference.
    EXPECT_NEAR(TcpNumber("ACTUALPRESS? 2\r\n"), 50.0, 1e-6);
    // The box took the place of the panel under the finger: its OK answers
    // the next touch.
    ASSERT_TRUE(Touch(kInformationOk));
    ASSERT_TRUE(WaitWindow("cInputLinearization"));

    // Save: its box, the correction written into the module and saved there.
    mark = Mark(MODULE_B);
    ASSERT_TRUE(Touch(DialogRow(3)));
    EXPECT_TRUE(ShowsText(3, "Linearity saved\nsuccessfully")) << TextsAt(3);
    EXPECT_FALSE(Received(MODULE_B, mark, "CAL_LIN_COEFF").empty());
    EXPECT_EQ(Received(MODULE_B, mark, "SAVE").size(), 1u);
    ASSERT_TRUE(Touch(kInformationOk));
    ASSERT_TRUE(WaitWindow("cInputLinearization"));
    // What a host reads is what the module keeps: segment 5's breakpoint,
    // slope and intercept are its coefficients 5, 16 and 26.
    const auto coefficient = [&](int index) {
        const std::vector<std::string> frames =
            Received(MODULE_B, mark, "CAL_LIN_COEFF " + std::to_string(index) + " ");
        return frames.empty() ? -1e9 : ValueAfter(frames.back(), "CAL_LIN_COEFF " + std::to_string(index) + " ");
    };
    EXPECT_NEAR(coefficient(5), 50.03, 1e-6);
    EXPECT_NEAR(TcpNumber("LINEARITY_SEG? 5\r\n"), coefficient(5), 1e-4);
    EXPECT_NEAR(TcpNumber("LINEARITY_SLP? 5\r\n"), coefficient(16), 1e-5);
    EXPECT_NEAR(TcpNumber("LINEARITY_INT? 5\r\n"), coefficient(26), 1e-5);

    // The table again, then its back key: the setup page and the menu.
    ASSERT_TRUE(Touch(kTableKey));
    ASSERT_TRUE(WaitWindow("cInputNumeric"));
    EXPECT_TRUE(CellShows(2, 0, "50.000")) << CellText(2, 0);
    ASSERT_TRUE(Touch(kLinearizeBack));
    ASSERT_TRUE(WaitMenuOn(16));
    EXPECT_TRUE(ShowsText(2, "Start")) << TextsAt(2);
}
