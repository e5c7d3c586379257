// The measurement family walked by touch, as a person at the instrument
// meets it: from the measurement screen, the frames, units, user-base,
// channel, transducer, zero, language and usage roads, each dialog opened
// at its place on the screen, used for its purpose and left, and each
// change read back by a host over TCP. Touch points come from the screen's
// layout in per cent of 800 x 480, never from the code under test; the
// window probe only says what is on show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/touch-instrument.h"
#include "support/wait.h"
#include "utility/poweron.h"

namespace {

// A row of a one-column list of the layout: from (left %, 9.7 %), 9 % of the
// height a row, the list cut at the screen's bottom edge and shared out
// among its rows with 2 px margins and 4 px between rows.
constexpr sScreenPoint MeasureWalkListRow(double leftPct, double widthPct, int rows, int row)
{
    const int top = static_cast<int>(9.7 * 480 / 100 + 0.5);
    const int left = static_cast<int>(leftPct * 800 / 100 + 0.5);
    const int width = static_cast<int>(widthPct * 800 / 100 + 0.5);
    const int height = std::min(static_cast<int>(9.0 * rows * 480 / 100 + 0.5), 480 - top);
    const int pitch = static_cast<int>(static_cast<float>(height + 4 - 2 * 2) / static_cast<float>(rows));
    return {left + width / 2, top + 2 + row * pitch + (pitch - 4) / 2};
}

// The application area's row lists (from 1 %, 65.4 % wide): the frames and
// settings screens' ten rows and the transducer screen's eleven.
constexpr sScreenPoint MeasureWalkAppRow(int row) { return MeasureWalkListRow(1, 65.4, 10, row); }
constexpr sScreenPoint MeasureWalkSensorRow(int row) { return MeasureWalkListRow(1, 65.4, 11, row); }

// A choice dialog's rows in the side column (from 67.4 %, 28.5 % wide).
constexpr sScreenPoint MeasureWalkDialogRow(int rows, int row) { return MeasureWalkListRow(67.4, 28.5, rows, row); }

// The dialogs' menu button, 5 x 8.2 at (67.4 %, 0.5 %).
constexpr sScreenPoint kMeasureWalkMenuButton = {static_cast<int>((0.674 + 0.025) * 800),
                                                 static_cast<int>((0.005 + 0.041) * 480)};
// The units dialog's list selector, 32.5 x 9.2 at (67.4 %, 90.7 %): Imperial
// on the left half, Metric on the right.
constexpr sScreenPoint kMeasureWalkMetric = {static_cast<int>((0.674 + 0.325 * 0.75) * 800),
                                             static_cast<int>((0.907 + 0.046) * 480)};
// The information box's OK button, 10.725 x 7 at (68.4 %, 92.9 %).
constexpr sScreenPoint kMeasureWalkInfoOk = {static_cast<int>((0.684 + 0.10725 / 2) * 800),
                                             static_cast<int>((0.929 + 0.035) * 480)};
// The confirmation prompt's OK key, 10.725 x 9 at (68.4 %, 71.2 %).
constexpr sScreenPoint kMeasureWalkNagOk = {static_cast<int>((0.684 + 0.10725 / 2) * 800),
                                            static_cast<int>((0.712 + 0.045) * 480)};
// The usage screen's Reset button, 15 x 8 centred in the side panel at
// (50.4 %, 10.2 %), 16.8 x 89.6.
constexpr sScreenPoint kMeasureWalkUsageReset = {static_cast<int>((0.504 + 0.168 / 2) * 800),
                                                 static_cast<int>((0.102 + 0.896 / 2) * 480)};
// The measurement screen's single frame (slot 0), in pixels: its channel
// and units buttons; the zero button of the dual format's top frame (slot
// 1), the format the instrument starts with.
constexpr sScreenPoint kMeasureWalkChannelButton = {4 + 530 / 2, 54 + 38 / 2};
constexpr sScreenPoint kMeasureWalkUnitsButton = {272 + 154 / 2, 299 + 31 / 2};
constexpr sScreenPoint kMeasureWalkTopZeroButton = {4 + 80 / 2, 81 + 32 / 2};

// The transducer screen's rows with the averaging option on a sensor
// channel; on the computed channel the delta function takes the cal
// function's place.
constexpr int kMeasureWalkChannelRow = 0;
constexpr int kMeasureWalkFilterRow = 2;
constexpr int kMeasureWalkAveragingRow = 3;
constexpr int kMeasureWalkResolutionRow = 4;
constexpr int kMeasureWalkAux1Row = 5;
constexpr int kMeasureWalkCalFunctionRow = 8;
constexpr int kMeasureWalkDeltaFunctionRow = 8;

// The service page's usage cell.
constexpr sMenuCell kMeasureWalkUsageCell = {3, 1, 1, 19, "cAppUsage"};

const sMenuCell& MeasureWalkCell(int screen)
{
    for (const sMenuCell& cell : kMenuCells)
        if (cell.screen == screen)
            return cell;
    return kMenuCells[0];
}

class E2eWalkMeasure : public TouchInstrument {
protected:
    // The averaging filter's row; without air data the channels keep their
    // letters and the computed channel offers its delta function.
    std::vector<size_t> WalkOptions() const override { return {61}; }

    // A touch that opens the dialog.
    ::testing::AssertionResult Opens(sScreenPoint point, const std::string& dialog)
    {
        if (Touch(point) && WaitWindow(dialog))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << dialog << " not shown; on show:" << Shown();
    }
    // A dialog row touched: the dialog closes and the menu comes back.
    ::testing::AssertionResult Choose(const std::string& dialog, sScreenPoint row)
    {
        if (Touch(row) && WaitGone(dialog) && WaitWindow("cInputMenu"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << dialog << " stayed; on show:" << Shown();
    }
    // A window on show at the level whose texts hold the text.
    bool WaitText(int level, const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            return w.level == level && std::find(w.texts.begin(), w.texts.end(), text) != w.texts.end();
        });
    }
    // A row of the application screen that shows the label and the value.
    ::testing::AssertionResult WaitRow(const std::string& label, const std::string& value)
    {
        if (WaitForWindow([&](const sProbedWindow& w) {
                return w.level == 2 && w.texts.size() >= 2 && w.texts[0] == label && w.texts[1] == value;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << label << " does not show " << value << "; on show:" << Shown();
    }
    // Every window on show, for a failure's message.
    std::string Shown()
    {
        std::string shown;
        for (const sProbedWindow& w : Probe()) {
            shown += "\n  " + std::to_string(w.level) + " " + w.className + " " + std::to_string(w.at.x) + "," +
                     std::to_string(w.at.y) + " " + std::to_string(w.at.width) + "x" +
                     std::to_string(w.at.height) + " " + w.state;
            for (const std::string& text : w.texts)
                shown += " [" + text + "]";
        }
        return shown;
    }
    // The answer of a host's query, its blanks and line end trimmed.
    std::string Host(const std::string& query)
    {
        const std::string answer = TcpReply(query + "\r\n");
        const size_t first = answer.find_first_not_of(' ');
        const size_t last = answer.find_last_not_of(" \r\n");
        return first == std::string::npos || last < first ? "" : answer.substr(first, last - first + 1);
    }
    double HostNumber(const std::string& query) { return std::strtod(Host(query).c_str(), nullptr); }
    ::testing::AssertionResult WaitHost(const std::string& query, const std::string& answer)
    {
        if (WaitUntil([&] { return Host(query) == answer; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << query << " answers " << Host(query) << ", not " << answer;
    }
};

const cTouchWalkClaims kMeasureWalkFramesUnits("E2eWalkMeasure.FramesChannelsAndUnitsByTouch",
                                               {"cInputFrameFormat", "cInputChannel", "cInputUnits",
                                                "cInputUserBase"});

} // namespace

// The frames screen sets the single frame and its channel, the measurement
// screen's channel button changes it back, the units button picks a metric
// unit and then user unit 1 after its base was set on the settings screen.
TEST_F(E2eWalkMeasure, FramesChannelsAndUnitsByTouch)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    ASSERT_EQ(TcpErrorAfter("UNITS PSI\r\n"), " NO ERROR OCCURRED\r\n");

    // Frames: the format row opens the frame-format dialog; "Frame dual"
    // and then "Frame single" are taken.
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(2)));
    for (const auto& [row, format] : {std::pair{1, "DUAL"}, std::pair{0, "SINGLE"}}) {
        ASSERT_TRUE(Opens(MeasureWalkAppRow(0), "cInputFrameFormat"));
        ASSERT_TRUE(Choose("cInputFrameFormat", MeasureWalkDialogRow(3, row)));
        EXPECT_TRUE(WaitHost("DISPLAY_FORMAT?", format));
        EXPECT_EQ(CurrentScreen(), 2);
    }
    // The single frame's channel row: channel B there.
    ASSERT_TRUE(Opens(MeasureWalkAppRow(2), "cInputChannel"));
    ASSERT_TRUE(Choose("cInputChannel", MeasureWalkDialogRow(5, 1)));
    EXPECT_TRUE(WaitRow("Frame single", "B"));
    EXPECT_TRUE(WaitHost("DISPLAY_CHAN? 1", "B"));

    // The measurement screen's channel button brings A back.
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(0)));
    ASSERT_TRUE(Opens(kMeasureWalkChannelButton, "cInputChannel"));
    ASSERT_TRUE(Choose("cInputChannel", MeasureWalkDialogRow(5, 0)));
    EXPECT_TRUE(WaitHost("DISPLAY_CHAN? 1", "A"));

    // The units button: the metric list, mbar.
    ASSERT_TRUE(Opens(kMeasureWalkUnitsButton, "cInputUnits"));
    ASSERT_TRUE(Touch(kMeasureWalkMetric));
    ASSERT_TRUE(WaitText(3, "mbar"));
    ASSERT_TRUE(Choose("cInputUnits", MeasureWalkDialogRow(8, 1)));
    EXPECT_TRUE(WaitHost("UNITS?", "MBAR"));
    EXPECT_TRUE(WaitScreen(0, "cAppMeasure"));
    EXPECT_TRUE(WaitText(2, "mbar"));

    // Settings: user unit 1 on bar.
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(1)));
    ASSERT_TRUE(Opens(MeasureWalkAppRow(3), "cInputUserBase"));
    ASSERT_TRUE(Choose("cInputUserBase", MeasureWalkDialogRow(3, 1)));
    EXPECT_TRUE(WaitRow("User 1 base units", "bar"));

    // Back on the measurement screen: user unit 1 from the metric list's
    // third page.
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(0)));
    ASSERT_TRUE(Opens(kMeasureWalkUnitsButton, "cInputUnits"));
    ASSERT_TRUE(WaitText(3, "mbar"));
    for (int page = 0; page < 2; ++page)
        ASSERT_TRUE(Touch(kForwardArrow));
    ASSERT_TRUE(WaitText(3, "User 1"));
    ASSERT_TRUE(Choose("cInputUnits", MeasureWalkDialogRow(8, 6)));
    EXPECT_TRUE(WaitHost("UNITS?", "USER1"));

    // The menu button leaves the dialog with nothing changed.
    ASSERT_TRUE(Opens(kMeasureWalkUnitsButton, "cInputUnits"));
    ASSERT_TRUE(Touch(kMeasureWalkMenuButton));
    ASSERT_TRUE(WaitGone("cInputUnits"));
    EXPECT_TRUE(WaitHost("UNITS?", "USER1"));
}

namespace {

const cTouchWalkClaims kMeasureWalkTransducer("E2eWalkMeasure.TransducerSettingsAndZeroByTouch",
                                              {"cInputResolution", "cInputFilter", "cInputNumeric",
                                               "cInputAuxiliaryDisplay", "cInputCalFunctionDisplay",
                                               "cInputDeltaFunc", "cInputInformation"});

} // namespace

// The transducer screen's rows of channel A: resolution, filter, averaging
// typed on its keypad, an auxiliary line and the cal function that shows
// the zero button; the computed channel's delta function; then A zeroed on
// the measurement screen against a value typed on its keypad.
TEST_F(E2eWalkMeasure, TransducerSettingsAndZeroByTouch)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    // A host lets the sensors be zeroed.
    ASSERT_EQ(TcpErrorAfter("CALDISABLE OFF\r\n"), " NO ERROR OCCURRED\r\n");

    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(3)));
    ASSERT_TRUE(WaitRow("Channel", "A"));

    // Resolution 5.
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkResolutionRow), "cInputResolution"));
    ASSERT_TRUE(Choose("cInputResolution", MeasureWalkDialogRow(4, 1)));
    EXPECT_TRUE(WaitHost("RESOLUTION?", "5"));
    EXPECT_TRUE(WaitRow("Resolution", "5"));

    // Filter Low.
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkFilterRow), "cInputFilter"));
    ASSERT_TRUE(Choose("cInputFilter", MeasureWalkDialogRow(4, 1)));
    EXPECT_TRUE(WaitHost("FILTER?", "LOW"));

    // Averaging 2.5 s on the screen's keypad; 95 is refused and stays.
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkAveragingRow), "cInputNumeric"));
    ASSERT_TRUE(TypeOnKeypad("95\n"));
    ASSERT_TRUE(WaitText(3, "95"));
    EXPECT_EQ(HostNumber("AVGFILTER?"), 0.0);
    ASSERT_TRUE(TypeOnKeypad("x2.5\n"));
    ASSERT_TRUE(WaitGone("cInputNumeric"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    EXPECT_EQ(HostNumber("AVGFILTER?"), 2.5);

    // The first auxiliary line shows the peak.
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkAux1Row), "cInputAuxiliaryDisplay"));
    ASSERT_TRUE(Choose("cInputAuxiliaryDisplay", MeasureWalkDialogRow(7, 1)));
    EXPECT_TRUE(WaitRow("Auxiliary Display 1", "Peak"));

    // The cal function shows the zero.
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkCalFunctionRow), "cInputCalFunctionDisplay"));
    ASSERT_TRUE(Choose("cInputCalFunctionDisplay", MeasureWalkDialogRow(3, 2)));
    EXPECT_TRUE(WaitRow("Cal Function", "Zero"));

    // The computed channel: its delta function B-A.
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkChannelRow), "cInputChannel"));
    ASSERT_TRUE(Choose("cInputChannel", MeasureWalkDialogRow(5, 4)));
    ASSERT_TRUE(WaitRow("Channel", "Delta"));
    ASSERT_TRUE(Opens(MeasureWalkSensorRow(kMeasureWalkDeltaFunctionRow), "cInputDeltaFunc"));
    ASSERT_TRUE(Choose("cInputDeltaFunc", MeasureWalkDialogRow(9, 1)));
    EXPECT_TRUE(WaitHost("DELTAFUNC?", "B-A"));
    EXPECT_TRUE(WaitRow("Delta Function", "B-A"));

    // The zero of A, an absolute module: its keypad shows the window the
    // value must lie in; the middle of it is typed.
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(0)));
    ASSERT_TRUE(Opens(kMeasureWalkTopZeroButton, "cInputNumeric"));
    sProbedWindow range;
    ASSERT_TRUE(WaitForWindow(
        [](const sProbedWindow& w) {
            return w.level == 3 && w.texts.size() == 2 && w.texts[0].rfind("\xE2\x86\x93", 0) == 0;
        },
        &range));
    const double lowest = std::stod(range.texts[0].substr(3));
    const double highest = std::stod(range.texts[1].substr(0, range.texts[1].size() - 3));
    char middle[16];
    std::snprintf(middle, sizeof middle, "%.2f", (lowest + highest) / 2);
    ASSERT_NE(middle[0], '-') << middle;
    ASSERT_TRUE(TypeOnKeypad(middle + std::string("\n")));
    ASSERT_TRUE(WaitWindow("cInputInformation"));
    ASSERT_TRUE(WaitText(3, "Zero complete\nChannel A"));
    EXPECT_NE(Host("ZEROLOG? 0").find(std::string(",VAC,") + middle + ","), std::string::npos);
    ASSERT_TRUE(Touch(kMeasureWalkInfoOk));
    ASSERT_TRUE(WaitGone("cInputInformation"));
    EXPECT_TRUE(WaitWindow("cInputMenu"));
    EXPECT_EQ(CurrentScreen(), 0);
}

namespace {

const cTouchWalkClaims kMeasureWalkLanguage("E2eWalkMeasure.LanguageAndUsageByTouch",
                                            {"cInputLanguage", "cAppUsage", "cInputNag"});

} // namespace

// German from the settings screen's language row: the measurement screen
// speaks it; English back. Then the service password typed on the calibrate
// screen's keypad opens the service page, whose usage screen resets the
// operating time after its confirmation.
TEST_F(E2eWalkMeasure, LanguageAndUsageByTouch)
{
    ASSERT_TRUE(WaitScreen(0, "cAppMeasure"));
    ASSERT_TRUE(WaitWindow("cInputMenu"));
    ASSERT_TRUE(WaitText(2, "Measure"));

    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(1)));
    ASSERT_TRUE(Opens(MeasureWalkAppRow(0), "cInputLanguage"));
    ASSERT_TRUE(Choose("cInputLanguage", MeasureWalkDialogRow(8, 1)));
    EXPECT_TRUE(WaitHost("LANGUAGE?", "DEUTSCH (DE)")) << Host("LANGUAGE?");
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(0)));
    EXPECT_TRUE(WaitText(2, "Messen"));

    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(1)));
    ASSERT_TRUE(Opens(MeasureWalkAppRow(0), "cInputLanguage"));
    ASSERT_TRUE(Choose("cInputLanguage", MeasureWalkDialogRow(8, 0)));
    EXPECT_TRUE(WaitHost("LANGUAGE?", "ENGLISH (USA)")) << Host("LANGUAGE?");
    ASSERT_TRUE(OpenFromMenu(MeasureWalkCell(0)));
    EXPECT_TRUE(WaitText(2, "Measure"));

    // The service page, opened by the service password typed on the
    // Calibrate screen's keypad.
    ASSERT_TRUE(UnlockServicePage());

    // Usage, on the service page's second row: its Reset, confirmed on the
    // prompt, clears the time since the last reset (put in the settings
    // file here) and keeps the lifetime.
    ASSERT_TRUE(OpenFromMenu(kMeasureWalkUsageCell));
    const std::string lifetime = Host("INSTRUMENT_TOTAL_TIME_ON?");
    ASSERT_TRUE(StoreByte(SETTING_RESETTABLE_OPERATING_TIME, 0x34));
    ASSERT_TRUE(Opens(kMeasureWalkUsageReset, "cInputNag"));
    ASSERT_TRUE(WaitText(3, "Reset operating time?"));
    EXPECT_EQ(StoredByte(SETTING_RESETTABLE_OPERATING_TIME), 0x34);
    ASSERT_TRUE(Choose("cInputNag", kMeasureWalkNagOk));
    EXPECT_EQ(CurrentScreen(), 19);
    EXPECT_EQ(StoredByte(SETTING_RESETTABLE_OPERATING_TIME), 0);
    EXPECT_EQ(Host("INSTRUMENT_TIME_ON?"), "0");
    EXPECT_EQ(Host("INSTRUMENT_TOTAL_TIME_ON?"), lifetime);

    // The arrow leaves the service page for the first.
    EXPECT_TRUE(OpenFromMenu(MeasureWalkCell(0)));
}
