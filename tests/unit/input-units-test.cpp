// The units dialog drawn in the test's process, the units command, the
// callers' resets and the menu played by the recording bus: the page
// tables with the keywords the rows send, the lists each opening chooses,
// the marking from the channel's units, and where an accepted unit goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"
#include "screens/input/input-units.h"
#include "screens/screen-style.h"
#include "support/dialog-bench.h"
#include "support/golden.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

class InputUnits : public cDialogBench {
protected:
    void SetUp() override
    {
        cDialogBench::SetUp();
        InitUnitsDefaults();
        for (int id : {CMD_INPUT_MENU, CMD_APP_MEASURE_RESET, CMD_APP_SETTINGS_RESET, CMD_APP_TWOPT_RESET,
                       CMD_APP_LEAKTEST_RESET, CMD_APP_SENSORS_RESET, CMD_APP_ONEPT_RESET,
                       CMD_APP_LINEARIZE_RESET_SETUP})
            m_bus.Answer(id, "");
        m_bus.Answer(QRY_MSPTYPE, "G");
        AcceptUnits(true);
    }
    void TearDown() override
    {
        for (int option : {OPTION_AVIONIC_UNITS, OPTION_RATE_MIN15S})
            cOption::GetInstance()->Clear(option);
        cDialogBench::TearDown();
    }

    void AcceptUnits(bool ok)
    {
        for (int id : {CMD_UNITS, CMD_SUB_UNITS, CMD_SUB_UNITS_AUX_TWO, CMD_TEMPERATURE_UNITS})
            m_bus.Answer(id, "", ok);
    }
    static void Open(cInputUnits& dialog, int channel, int kind, int slot, int caller = 0)
    {
        cMessage message;
        message.SetSource(SOURCE_LOCAL);
        message.SetChannel(channel);
        message.SetUnitsKind(kind);
        message.SetIndex(slot);
        dialog.SetCallerApp(caller);
        dialog.Open(message);
        dialog.Draw(false);
    }
    // The rows shown: "text", "-" for a hidden row.
    static std::vector<std::string> Rows(cInputUnits& dialog)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < kUnitsRows; ++row)
            rows.push_back(dialog.UnitGrid().GetButton(row, 0)->IsHidden()
                               ? "-"
                               : dialog.RowText(false, row)->ToBytes());
        while (!rows.empty() && rows.back() == "-")
            rows.pop_back();
        return rows;
    }
    static bool Paging(cInputUnits& dialog) { return dialog.HasId(cInputBase::kForwardKey); }
    static std::string Selectors(cInputUnits& dialog)
    {
        std::string shown;
        if (dialog.Contains(&dialog.ListSelector()))
            shown += "list ";
        if (dialog.Contains(&dialog.AvionicsSelector())) {
            shown += "avionics:";
            for (unsigned column = 0; column < 2; ++column)
                if (!dialog.AvionicsSelector().GetButton(0, column)->IsHidden())
                    shown += column == 0 ? "Altitude" : "Airspeed";
        }
        return shown;
    }
    // A touch on the middle of a button of a selector, and the redraw its
    // display code brings.
    static void Touch(cInputUnits& dialog, cGRadioButtons& selector, unsigned column)
    {
        const Geometry at = selector.GetButton(0, column)->GetGeometry();
        dialog.PressAt(at.x + at.width / 2, at.y + at.height / 2);
        dialog.ReleaseAt(at.x + at.width / 2, at.y + at.height / 2);
        dialog.HandleEvent(10, 0);
    }
    // The forward key, and the page event its command answers.
    static void Forward(cInputUnits& dialog)
    {
        PressKeys(dialog, "F");
        dialog.HandleEvent(48, 0);
    }
};

} // namespace

// Every page of every list as the rows show it, the row's message carrying
// the unit's keyword and code.
TEST_F(InputUnits, PageTablesAndTheirKeywords)
{
    const struct {
        int list;
        int kind;
        int page;
        std::vector<unsigned> units;
    } pages[] = {
        {UNIT_LIST_IMPERIAL, 0, 0, {0, 5, 6, 7, 8, 9, 10, 11}},
        {UNIT_LIST_IMPERIAL, 0, 1, {12, 13, 2, 1, 3, 4, 14, 26}},
        {UNIT_LIST_IMPERIAL, 0, 2, {27, 44, 39, 40}},
        {UNIT_LIST_METRIC, 0, 0, {16, 17, 18, 19, 20, 21, 29, 30}},
        {UNIT_LIST_METRIC, 0, 1, {31, 32, 33, 34, 35, 23, 24, 25}},
        {UNIT_LIST_METRIC, 0, 2, {26, 27, 22, 36, 37, 38, 39, 40}},
        {UNIT_LIST_AVIONICS, 1, 2, {48, 50}},
        {UNIT_LIST_AVIONICS_PICKED, 2, 0, {52, 53, 56, 55}},
        {UNIT_LIST_RATE_TIME, 4, 1, {58, 59, 60, 61, 92}},
        {UNIT_LIST_TEMPERATURE, 5, 0, {63, 62, 64}},
    };
    for (const auto& p : pages) {
        std::vector<unsigned> units;
        for (unsigned row = 0; row < kUnitsRows; ++row)
            if (UnitsPageUnit(p.list, p.kind, p.page, row) != UNIT_NONE)
                units.push_back(UnitsPageUnit(p.list, p.kind, p.page, row));
        EXPECT_EQ(units, p.units) << p.list << "/" << p.page;
    }
    EXPECT_EQ(UnitsPageUnit(UNIT_LIST_METRIC, 0, 3, 0), UNIT_NONE);

    // Keywords: upper case, no blanks or degree signs, the two as '2'.
    const struct {
        unsigned unit;
        const char* keyword;
    } keywords[] = {{17, "MBAR"}, {7, "INH2O4C"}, {32, "MMH2O20C"}, {22, "DYN/CM2"}, {64, "K"}, {44, "%OFRANGE"}};
    for (const auto& k : keywords)
        EXPECT_STREQ(GetUnitKeyword(k.unit), k.keyword) << k.unit;

    // The Metric list's second row sends mbar's keyword with its code.
    cInputUnits dialog(StyleSideArea());
    SetUnit(0, 0, UNIT_BAR);
    Open(dialog, 0, 0, 0);
    ASSERT_EQ(dialog.GetUnitList(), UNIT_LIST_METRIC);
    PressKeys(dialog, "2");
    const std::vector<cMessage> sent = m_bus.CallsOf(CMD_UNITS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetParam(), "MBAR");
    EXPECT_EQ(sent[0].GetIndex(), 17);
    EXPECT_EQ(sent[0].GetUnitsTo(), static_cast<int>(UNIT_NONE));
}

// The page is kept across pages, list switches and openings; the marking
// follows the channel's unit on the page shown only.
TEST_F(InputUnits, PagesListsAndMarking)
{
    cInputUnits dialog(StyleSideArea());
    SetUnit(0, 0, UNIT_PSI);
    Open(dialog, 0, 0, 0);
    EXPECT_EQ(dialog.GetPageInfo(), 0);
    EXPECT_EQ(dialog.CurrentChoice(), 0);
    EXPECT_EQ(Selectors(dialog), "list ");
    EXPECT_TRUE(Paging(dialog));
    EXPECT_EQ(dialog.CurrentCategory(), UNIT_LIST_IMPERIAL);

    for (int info : {1, 2, 0, 1, 2}) {
        Forward(dialog);
        EXPECT_EQ(dialog.GetPageInfo(), info);
    }
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"mTorr", "% of Range", "User 1", "User 2"}));
    EXPECT_EQ(dialog.CurrentChoice(), static_cast<int>(kUnitsRows));

    // Imperial page 3 to Metric: Metric page 3; a new opening keeps it.
    Touch(dialog, dialog.ListSelector(), 1);
    EXPECT_EQ(dialog.GetPageInfo(), 12);
    EXPECT_EQ(dialog.CurrentCategory(), UNIT_LIST_METRIC);
    Open(dialog, 0, 0, 0);
    EXPECT_EQ(dialog.GetPageInfo(), 2);
    EXPECT_FALSE(dialog.ShowPage(3));
    EXPECT_EQ(dialog.GetPage(), 2);

    // mbar marked on Metric page 1, not on page 2.
    SetUnit(0, 0, UNIT_MBAR);
    Open(dialog, 0, 0, 0);
    Forward(dialog);
    EXPECT_EQ(dialog.GetPageInfo(), 10);
    EXPECT_EQ(dialog.CurrentChoice(), 1);
    Forward(dialog);
    EXPECT_EQ(dialog.CurrentChoice(), static_cast<int>(kUnitsRows));
}

// The lists each opening chooses, with and without the avionics and the
// rate options.
TEST_F(InputUnits, ListsByKindChannelAndOptions)
{
    const struct {
        std::vector<int> options;
        int channel;
        int kind;
        const char* sensorType;
        int list;
        const char* selectors;
        bool paging;
        size_t rows;
    } cases[] = {
        {{}, 0, 5, "G", UNIT_LIST_TEMPERATURE, "", false, 3},
        {{OPTION_AVIONIC_UNITS}, 0, 5, "G", UNIT_LIST_TEMPERATURE, "", false, 3},
        {{}, 0, 4, "G", UNIT_LIST_RATE_TIME, "", false, 4},
        {{OPTION_RATE_MIN15S}, 0, 4, "G", UNIT_LIST_RATE_TIME, "", false, 5},
        {{}, 0, 1, "A", UNIT_LIST_AVIONICS, "", false, 2},
        {{OPTION_AVIONIC_UNITS}, 0, 0, "A", UNIT_LIST_METRIC, "list avionics:Altitude", true, 8},
        {{OPTION_AVIONIC_UNITS}, 1, 0, "G", UNIT_LIST_METRIC, "list avionics:Airspeed", true, 8},
        {{OPTION_AVIONIC_UNITS}, 1, 2, "G", UNIT_LIST_AVIONICS, "list avionics:Airspeed", false, 4},
        // Barometer, and C without the option: pressure lists only (the
        // default unit is bar).
        {{OPTION_AVIONIC_UNITS}, 3, 1, "B", UNIT_LIST_METRIC, "list avionics:Airspeed", true, 8},
        {{}, 2, 2, "G", UNIT_LIST_METRIC, "list ", true, 8},
    };
    for (const auto& c : cases) {
        for (int option : {OPTION_AVIONIC_UNITS, OPTION_RATE_MIN15S})
            cOption::GetInstance()->Clear(option);
        for (int option : c.options)
            cOption::GetInstance()->Set(option);
        m_bus.Answer(QRY_MSPTYPE, c.sensorType);
        cInputUnits dialog(StyleSideArea());
        Open(dialog, c.channel, c.kind, 0);
        const std::string what = std::to_string(c.channel) + " kind " + std::to_string(c.kind);
        EXPECT_EQ(dialog.GetUnitList(), c.list) << what;
        EXPECT_EQ(Selectors(dialog), c.selectors) << what;
        EXPECT_EQ(Paging(dialog), c.paging) << what;
        EXPECT_EQ(Rows(dialog).size(), c.rows) << what;
    }
    // The temperature rows.
    cInputUnits dialog(StyleSideArea());
    Open(dialog, 0, 5, 0);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"\xb0" "C", "\xb0" "F", "K"}));
}

// With the avionics option: nothing marked in the avionics selector until
// it is pressed; the pressed list then marks its button and the unit.
TEST_F(InputUnits, AvionicsSelectorMarksOnlyWhenPressed)
{
    cOption::GetInstance()->Set(OPTION_AVIONIC_UNITS);
    m_bus.Answer(QRY_MSPTYPE, "A");
    cInputUnits dialog(StyleSideArea());
    SetUnit(0, 0, UNIT_METERS);
    Open(dialog, 0, 1, 0);
    EXPECT_EQ(dialog.CurrentAvionics(), 2);
    EXPECT_EQ(dialog.CurrentChoice(), 1);
    Open(dialog, 0, 0, 0);
    Touch(dialog, dialog.AvionicsSelector(), 0);
    EXPECT_EQ(dialog.GetPageInfo() / 10, UNIT_LIST_AVIONICS_PICKED);
    EXPECT_EQ(dialog.CurrentAvionics(), 0);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Feet", "Meters"}));
    EXPECT_FALSE(Paging(dialog));
    PressKeys(dialog, "1");
    ASSERT_EQ(Handed(CMD_UNITS), (std::vector<std::string>{"FEET"}));
}

// The command of the display slot and kind, then the caller's reset and
// the menu on the caller; a refused unit leaves everything as it was.
TEST_F(InputUnits, AcceptedUnitGoesBackToItsCaller)
{
    const struct {
        int caller;
        int slot;
        int kind;
        int command;
        int reset;
        int menuIndex;
    } cases[] = {
        {15, 0, 0, CMD_UNITS, CMD_APP_TWOPT_RESET, 15},
        {1, 0, 0, CMD_UNITS, CMD_APP_SETTINGS_RESET, 1},
        {3, 0, 0, CMD_UNITS, CMD_APP_SENSORS_RESET, 3},
        {6, 0, 0, CMD_UNITS, CMD_APP_LEAKTEST_RESET, 6},
        {14, 0, 0, CMD_UNITS, CMD_APP_ONEPT_RESET, 14},
        {16, 0, 0, CMD_UNITS, CMD_APP_LINEARIZE_RESET_SETUP, 16},
        {5, 0, 0, CMD_UNITS, CMD_APP_MEASURE_RESET, 0},
        {0, 1, 0, CMD_SUB_UNITS, CMD_APP_MEASURE_RESET, 0},
        {0, 2, 0, CMD_SUB_UNITS_AUX_TWO, CMD_APP_MEASURE_RESET, 0},
        {0, 0, 5, CMD_TEMPERATURE_UNITS, CMD_APP_MEASURE_RESET, 0},
        {0, 0, 4, CMD_UNITS, CMD_APP_MEASURE_RESET, 0},
    };
    cInputUnits dialog(StyleSideArea());
    for (const auto& c : cases) {
        Open(dialog, 1, c.kind, c.slot, c.caller);
        m_bus.Clear();
        PressKeys(dialog, "1");
        const std::vector<int> ids = m_bus.Ids();
        EXPECT_EQ(ids, (std::vector<int>{c.command, c.reset, CMD_INPUT_MENU})) << c.caller << "/" << c.slot;
        if (ids.size() == 3) {
            EXPECT_EQ(m_bus.Calls()[0].GetChannel(), 1);
            EXPECT_EQ(m_bus.Calls()[2].GetIndex(), c.menuIndex) << c.caller;
        }
    }
    AcceptUnits(false);
    Open(dialog, 0, 0, 0, 15);
    Forward(dialog);
    const int page = dialog.GetPageInfo();
    m_bus.Clear();
    PressKeys(dialog, "3");
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_UNITS}));
    EXPECT_EQ(dialog.GetPageInfo(), page);
}

// The dialog on Metric page 2, its first row "m H2O 4°C" marked.
TEST_F(InputUnits, GoldenMetricPage)
{
    cInputUnits dialog(StyleSideArea());
    SetUnit(0, 0, 31);
    Open(dialog, 0, 0, 0);
    Forward(dialog);
    ASSERT_EQ(dialog.GetPageInfo(), 11);
    dialog.Draw(false);
    EXPECT_TRUE(MatchesGolden("units-dialog-metric", {539, 0}, {261, 480}));
}
