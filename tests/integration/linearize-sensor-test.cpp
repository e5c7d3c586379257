// The linearization screen over the real sensor managers on simulated
// modules: one module with a linearity correction, one without. The
// sensor manager checks and stores every point the screen sends, and the
// save reaches the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-linearize.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"
#include "screens/input/input-nag.h"
#include "support/sensor-bench.h"
#include "support/sensor-commands.h"
#include "support/window-tree.h"
#include "utility/units.h"

namespace {

class LinearizeOnSensors : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        // The modules answer on the real clock.
        m_clock.reset();
        cAppLinearize::ForgetRunState();
        m_sensors = std::make_unique<cSensorBench>();
        ASSERT_TRUE(m_sensors->AddModule(kChannelA, cSensorBench::BarModule(20.0)));
        ASSERT_TRUE(m_sensors->AddModule(
            kChannelB, cSensorBench::BarModule(20.0, 'A', "ZENTAR, TESTMOD, 620124, V4.99")));
        ASSERT_TRUE(m_sensors->Start());
        SetUnit(kChannelA, 0, UNIT_BAR);
        SetUnit(kChannelB, 0, UNIT_BAR);
        // What the instrument manager and the screen manager would answer.
        for (int id : {CMD_ENTER_CAL_SCREEN, CMD_INPUT_MENU, CMD_INPUT_INFORMATION,
                       CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK,
                       CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN})
            m_bus.Answer(id, "");
        cResponse label(true);
        label.SetNumber(53);
        m_bus.Answer(QRY_CHAN_TO_TEXT, label);
        m_screen = std::make_unique<cAppLinearize>(StyleAppArea());
    }
    void TearDown() override
    {
        cGWinCollection::SetFocus(nullptr, 3);
        cGWinCollection::SetFocus(nullptr, 2);
        m_screen.reset();
        m_sensors.reset();
        cScreenBench::TearDown();
    }

    static cResponse Exec(int id, int channel, const std::string& param = "", int index = 0, int index2 = 0)
    {
        cMessage message;
        message.SetChannel(channel);
        message.SetParam(param);
        message.SetIndex(index);
        message.SetIndex2(index2);
        message.SetUnitsTo(kUnitsNoConversion);
        return *cCommand::Instance()->Execute(id, message);
    }
    // A stored point of channel A, in bar.
    static double Point(int query, int index) { return Exec(query, kChannelA, "", index).GetDouble(); }

    cGWinCollection& Panel() { return *dynamic_cast<cGWinCollection*>(m_screen->GetChild(6)); }
    cGButtonCollection& List() { return *dynamic_cast<cGButtonCollection*>(Panel().GetChild(0)); }
    cGButtonCollection& Grid() { return *dynamic_cast<cGButtonCollection*>(Panel().GetChild(6)); }
    std::vector<unsigned> ShownRows()
    {
        std::vector<unsigned> rows;
        for (unsigned row = 0; row < cAppLinearize::kSetupRowCount; ++row)
            if (List().GetButton(row, 0)->IsVisible())
                rows.push_back(row);
        return rows;
    }
    std::string Cell(unsigned row, unsigned column)
    {
        const std::string text = ShownUtf8(*Grid().GetButton(row, column));
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    void Touch(unsigned row, unsigned column)
    {
        const Geometry& at = Grid().GetButton(row, column)->GetGeometry();
        m_screen->PressAt(at.x + at.width / 2, at.y + at.height / 2);
        m_screen->ReleaseAt(at.x + at.width / 2, at.y + at.height / 2);
    }
    cResponse Type(const std::string& text)
    {
        for (char c : text)
            Exec(CMD_INPUT_NUMERIC_KEY_CHANGE, kChannelA, std::string(1, c));
        return Exec(CMD_INPUT_NUMERIC_KEY_OK, kChannelA);
    }

    std::unique_ptr<cSensorBench> m_sensors;
    std::unique_ptr<cAppLinearize> m_screen;
};

TEST_F(LinearizeOnSensors, PointsGoToTheSensorManagerWhichChecksTheMeanAndSavesTheCorrection)
{
    // A channel without a linearity correction offers only its channel row
    // and the line that says so.
    Exec(CMD_APP_LINEARIZE_CHAN, kChannelB);
    EXPECT_EQ(ShownRows(), (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(ShownUtf8(*List().GetButton(2, 0)), "Linearity correction not available");

    Exec(CMD_APP_LINEARIZE_CHAN, kChannelA);
    EXPECT_EQ(m_screen->GetChannel(), kChannelA);
    EXPECT_EQ(ShownRows(), (std::vector<unsigned>{0, 1, 3, 4, 6, 7, 8}));
    // The range as the front panel formats numbers: right-justified.
    EXPECT_EQ(ShownUtf8(*List().GetButton(0, 0)), "A:  620123    0.000 ...  20.000 bar");
    m_screen->Draw(false);

    // 11 points in two directions; Start spreads them by 2 bar.
    ASSERT_TRUE(Exec(CMD_APP_LINEARIZE_NUMERIC_EX, kChannelA, "11", 3, 3).IsOk());
    EXPECT_EQ(Exec(QRY_LINEARITY_POINTS, kChannelA).GetInt(), 11);
    ASSERT_TRUE(Exec(CMD_LINEARITY_DIRECTION, kChannelA, "YES").IsOk());
    Exec(CMD_APP_LINEARIZE_DATA, kChannelA, "YES", 8);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(Point(QRY_NEWTRUEPRESS, i), 2.0 * i, 1e-9) << i;
    EXPECT_EQ(Cell(10, 0), "20.000");

    // Upscale 8.004 and downscale 8.008 at 8 bar: the mean, 8.006, stored.
    Touch(4, 1);
    ASSERT_TRUE(Type("8.004").IsOk());
    Touch(4, 2);
    ASSERT_TRUE(Type("8.008").IsOk());
    EXPECT_EQ(Cell(4, 3), "8.006");
    EXPECT_NEAR(Point(QRY_NEWACTUALPRESS, 4), 8.006, 1e-9);
    // A downscale of 8.03 takes the mean beyond 0.05 % of the span.
    EXPECT_FALSE(Type("8.03").IsOk());
    EXPECT_EQ(Cell(4, 2), "8.008");
    EXPECT_EQ(Cell(4, 3), "8.006");
    EXPECT_NEAR(Point(QRY_NEWACTUALPRESS, 4), 8.006, 1e-9);

    // The save waits for the seventh new reading of the channel.
    cModuleSim& module = m_sensors->Sim(kChannelA);
    Exec(CMD_APP_LINEARIZE_SAVE, kChannelA);
    const auto writes = [&] {
        const std::vector<std::string> frames = module.Records("RX");
        return std::count_if(frames.begin(), frames.end(),
                             [](const std::string& frame) { return frame.find("LCC ") != std::string::npos; });
    };
    for (int reading = 1; reading <= 6; ++reading) {
        ASSERT_TRUE(m_sensors->NextReading(kChannelA));
        m_screen->HandleEvent(DCODE_NEW_READING, kChannelA);
    }
    EXPECT_EQ(writes(), 0);
    ASSERT_TRUE(m_sensors->NextReading(kChannelA));
    m_screen->HandleEvent(DCODE_NEW_READING, kChannelA);
    EXPECT_GT(writes(), 0);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS).back().GetIndex2(), 588);
}

// Restore, clear and save on a channel whose module keeps no linearity
// correction (reached by the commands, as the setup page hides their
// rows): each is refused, and the error list holds why, so that the box's
// "Check error" points at a reason.
TEST_F(LinearizeOnSensors, WithoutALinearityCorrectionTheErrorsSayWhy)
{
    Exec(CMD_APP_LINEARIZE_CHAN, kChannelB);
    SensorCommands::TakeErrors();
    const std::vector<std::string> why = {"15 1 Linearity correction not supported"};
    const auto shownText = [] {
        return dynamic_cast<cInputNag&>(*cGWinCollection::GetFocus(3)).MessageWindow().GetTextId();
    };
    const struct {
        int confirm;
        TextId outcome;
    } prompts[] = {{CMD_APP_LINEARIZE_RESTORE_OK, 565}, {CMD_APP_LINEARIZE_CLEAR_OK, 567}};
    for (const auto& prompt : prompts) {
        EXPECT_FALSE(Exec(prompt.confirm, kChannelB).IsOk());
        EXPECT_EQ(shownText(), prompt.outcome);
        EXPECT_EQ(SensorCommands::TakeErrors(), why);
    }

    Exec(CMD_APP_LINEARIZE_SAVE, kChannelB);
    for (int reading = 1; reading <= 7; ++reading) {
        ASSERT_TRUE(m_sensors->NextReading(kChannelB));
        m_screen->HandleEvent(DCODE_NEW_READING, kChannelB);
    }
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS).back().GetIndex2(), 589);
    EXPECT_EQ(SensorCommands::TakeErrors(), why);
}

} // namespace
