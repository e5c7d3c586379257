// The head-pressure screen drawn in the test's process, the sensor managers'
// and the instrument manager's answers played by the test: the values in
// each unit category, and what the rows show under ALL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-headpressure.h"
#include "screens/screen-style.h"
#include "support/channel-answers.h"
#include "support/golden.h"
#include "support/screen-bench.h"

namespace {

std::string Trimmed(const cMString& text)
{
    std::string bytes = text.ToBytes();
    return bytes.erase(0, bytes.find_first_not_of(' '));
}

class AppHeadPressure : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        m_answers.SetAll(QRY_PRESENT, "NO");
        for (int channel : {0, 1})
            m_answers.Set(QRY_PRESENT, channel, "YES");
        m_answers.SetAll(QRY_HEADPRESS_CHAN, "ALL", 0);
        m_answers.SetAll(QRY_HEADPRESS_CHAN_ALL, "YES");
        m_answers.SetAll(QRY_HEADUNITSCATEGORY, "METRIC", 1);
        m_answers.SetAll(QRY_LGRAVITY, "9.80665");
        m_answers.SetAll(QRY_MEDIATEMP, "20");
        m_answers.SetAll(QRY_MEDIADENSITY, "1000");
        m_answers.SetAll(QRY_HEADPRESSUREGASTYPE, "", 0);
        m_answers.Set(QRY_HEADPRESSUREMED, 0, "LIQUID", 1);
        m_answers.Set(QRY_HEADPRESSUREMED, 1, "GAS", 0);
        m_answers.Set(QRY_HEADHEIGHT, 0, "0.5");
        m_answers.Set(QRY_HEADHEIGHT, 1, "0.25");
        for (int id : {CMD_HEADPRESSUREMED, CMD_HEADPRESSUREGASTYPE, CMD_INPUT_MENU})
            m_answers.SetAll(id, "");
    }

    // Each row: "label|value", "-" for a hidden row.
    static std::vector<std::string> Rows(cAppHeadPressure& screen)
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < cAppHeadPressure::kRows; ++row) {
            if (screen.Rows().GetButton(row, 0)->IsHidden()) {
                rows.push_back("-");
                continue;
            }
            std::string text = screen.GetRowLabel(false, row)->ToBytes();
            rows.push_back(text + "|" + Trimmed(*screen.GetRowValue(false, row)));
        }
        return rows;
    }

    cChannelAnswers m_answers;
};

} // namespace

// Internal values in the units of each category, in the row's decimals
// (texts as the screen's 8-bit bytes: "\xb0" is the degree sign).
TEST_F(AppHeadPressure, ValuesInBothCategories)
{
    struct sCase {
        int row;
        double internal;
        const char* metric;
        const char* imperial;
    };
    const sCase cases[] = {
        {cAppHeadPressure::kGravityRow, 9.80665, " 9.80665 m/s\xb2", " 32.1740 ft/s\xb2"},
        {cAppHeadPressure::kHeightRow, 1.0, "   100.0 cm", "    39.4 inch"},
        // (the imperial density is left to the unit conversion's own tests)
        {cAppHeadPressure::kDensityRow, 1000.0, "1000.000 kg/m\xb3", nullptr},
        {cAppHeadPressure::kTemperatureRow, 20.0, "    20.0 \xb0" "C", "    68.0 \xb0" "F"},
    };
    for (const sCase& c : cases) {
        const sHeadSetting* setting = HeadSettingOfRow(c.row);
        ASSERT_NE(setting, nullptr) << c.row;
        EXPECT_EQ(cAppHeadPressure::DisplayValue(*setting, true, c.internal).ToBytes(), c.metric);
        if (c.imperial) {
            EXPECT_EQ(cAppHeadPressure::DisplayValue(*setting, false, c.internal).ToBytes(), c.imperial);
        }
    }
    for (int row : {1, 2, 6, 9})
        EXPECT_EQ(HeadSettingOfRow(row), nullptr) << row;
}

// Under ALL with A on liquid and B on gas at other heights: no medium, no
// density, the height's unit alone, no temperature row; the rows in the
// plain button colours.
TEST_F(AppHeadPressure, AllShowsOnlyWhatTheChannelsShare)
{
    cAppHeadPressure screen(StyleAppArea());
    cMessage opening;
    screen.Activate(opening);
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{"Local Gravity|9.80665 m/s\xb2", "Channel|ALL", "Media|",
                                                     "Height (KTR4700-DUT)|cm", "Media Density|", "-", "-", "|", "-",
                                                     "Units|Metric"}));
    EXPECT_TRUE(ColourSetEquals(screen.Rows().GetButton(3, 0)->GetColours(), ColoursButton()));

    // Both on gas at one height: every row agrees.
    m_answers.Set(QRY_HEADPRESSUREMED, 0, "GAS", 0);
    m_answers.Set(QRY_HEADHEIGHT, 0, "0.25");
    screen.HandleEvent(24, 0);
    EXPECT_EQ(Rows(screen)[2], "Media|Pneumatic");
    EXPECT_EQ(Rows(screen)[3], "Height (KTR4700-DUT)|25.0 cm");
    EXPECT_EQ(Rows(screen)[4], "Media Density|Nitrogen");
    EXPECT_EQ(Rows(screen)[5], "Media Temperature|20.0 \xb0" "C");
}

// The density row under ALL with media that differ sets every channel to
// gas first. A toggle answers its command's own ok flag.
TEST_F(AppHeadPressure, DensityRowAndToggles)
{
    cAppHeadPressure screen(StyleAppArea());
    cMessage opening;
    screen.Activate(opening);
    m_answers.commands.clear();
    cMessage row;
    row.SetIndex(cAppHeadPressure::kDensityRow);
    cCommand::Instance()->Execute(CMD_APP_HEADPRESS_DENSITY, row);
    ASSERT_FALSE(m_answers.commands.empty());
    EXPECT_EQ(m_answers.commands.front(), "CMD_HEADPRESSUREMED 0");

    m_answers.Set(CMD_HEADPRESSUREMED, 0, "", 0, false);
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_APP_HEADPRESS_MEDIA, row)->IsOk());
    m_answers.Set(CMD_HEADPRESSUREMED, 0, "", 0, true);
    const cResponse* toggled = cCommand::Instance()->Execute(CMD_APP_HEADPRESS_MEDIA, row);
    EXPECT_TRUE(toggled->IsOk());
    EXPECT_EQ(toggled->GetDCode(), 47);
}

// Under ALL with a single present channel every row agrees, whatever the
// absent channels' settings would say.
TEST_F(AppHeadPressure, AllWithOneChannelShowsItsValues)
{
    m_answers.Set(QRY_PRESENT, 1, "NO");
    cAppHeadPressure screen(StyleAppArea());
    cMessage opening;
    screen.Activate(opening);
    EXPECT_EQ(Rows(screen), (std::vector<std::string>{"Local Gravity|9.80665 m/s\xb2", "Channel|ALL",
                                                     "Media|Hydraulic", "Height (KTR4700-DUT)|50.0 cm",
                                                     "Media Density|1000.000 kg/m\xb3", "-", "-", "|", "-",
                                                     "Units|Metric"}));
}

// Each entry row opens the keypad with its title; only the height takes a
// sign.
TEST_F(AppHeadPressure, OnlyTheHeightKeypadTakesASign)
{
    const struct {
        int row;
        int type;
    } rows[] = {{cAppHeadPressure::kGravityRow, 2},
                {cAppHeadPressure::kHeightRow, 0},
                {cAppHeadPressure::kDensityRow, 2},
                {cAppHeadPressure::kTemperatureRow, 2}};
    cAppHeadPressure screen(StyleAppArea());
    cMessage opening;
    screen.Activate(opening);
    for (const auto& r : rows) {
        cMessage row;
        row.SetIndex(r.row);
        EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_HEADPRESS_NUMERIC, row)->IsOk()) << r.row;
        EXPECT_EQ(screen.Keypad().GetType(), r.type) << r.row;
        EXPECT_EQ(screen.Keypad().GetMaxLength(), 8u) << r.row;
    }
}

// Values typed in the shown unit reach the sensor manager in its own; the
// keypad's limits are shown in the category's unit, "?" for a row without.
TEST_F(AppHeadPressure, EntriesAndLimitsInTheShownUnits)
{
    m_answers.SetAll(QRY_LGRAVITY_LOWERLIMIT, "9.7536");
    m_answers.SetAll(QRY_LGRAVITY_UPPERLIMIT, "9.87552");
    m_answers.SetAll(CMD_HEADHEIGHT, "");
    cAppHeadPressure screen(StyleAppArea());
    cMessage opening;
    screen.Activate(opening);
    // "\xe2\x86\x93" is the down arrow, "\xe2\x86\x91" the up arrow.
    EXPECT_TRUE(*screen.GetKeypadMinText(false, 0) == cMString("\xe2\x86\x93 9.75360"));
    EXPECT_TRUE(*screen.GetKeypadMaxText(false, 0) == cMString(" 9.87552\xe2\x86\x91"));
    EXPECT_TRUE(*screen.GetKeypadMaxText(false, 2) == cMString("?\xe2\x86\x91"));
    m_answers.SetAll(QRY_HEADUNITSCATEGORY, "IMPERIAL", 0);
    EXPECT_TRUE(*screen.GetKeypadMinText(false, 0) == cMString("\xe2\x86\x93 32.0000"));
    EXPECT_TRUE(*screen.GetKeypadMaxText(false, 0) == cMString(" 32.4000\xe2\x86\x91"));

    m_answers.SetAll(QRY_HEADUNITSCATEGORY, "METRIC", 1);
    screen.Keypad().SetText(cMString("50"));
    cMessage typed;
    typed.SetIndex(cAppHeadPressure::kHeightRow);
    typed.SetParam("50");
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_HEADPRESS_NUMERIC_EX, typed)->IsOk());
    ASSERT_FALSE(m_answers.params.empty());
    EXPECT_EQ(m_answers.commands.front(), "CMD_HEADHEIGHT 0");
    EXPECT_DOUBLE_EQ(std::atof(m_answers.params.front().c_str()), 0.5);
    EXPECT_EQ(m_answers.commands.back(), "CMD_INPUT_MENU 0");
}

// Channel A alone, water at 1.5 m in metric units: every row, the
// temperature row hidden for the liquid, the picture of row 7.
TEST_F(AppHeadPressure, GoldenLiquidOnChannelA)
{
    m_answers.SetAll(QRY_HEADPRESS_CHAN, "A", 0);
    m_answers.SetAll(QRY_HEADPRESS_CHAN_ALL, "NO");
    m_answers.SetAll(QRY_CHAN_TO_TEXT, "A", 53);
    m_answers.Set(QRY_HEADHEIGHT, 0, "1.5");
    cAppHeadPressure screen(StyleAppArea());
    cMessage opening;
    screen.Activate(opening);
    screen.Draw(false);
    EXPECT_EQ(Rows(screen)[1], "Channel|A");
    EXPECT_EQ(Rows(screen)[5], "-");
    EXPECT_TRUE(MatchesGolden("head-pressure-screen", {0, 0}, {539, 480}));
}
