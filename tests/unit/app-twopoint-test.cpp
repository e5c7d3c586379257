// The two-point calibration screen drawn in the test's process, the sensor
// manager played by the test on the recording bus (its set commands accept
// or refuse as the test says, its queries answer what was stored): what an
// activation shows, the keypad's limit lines, entries accepted and refused,
// the fit accepted and refused, the copy rule of the reading button, the
// save prompt and the channel row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "command/command.h"
#include "screens/app/app-twopoint.h"
#include "screens/display-codes.h"
#include "screens/input/entry-state.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "utility/error.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

// The display unit: bar, or psi once a test sets the factor.
double s_displayPerBar = 1.0;
double DisplayUnit(int, int from, int to, double value)
{
    if (from == static_cast<int>(UNIT_BASE) && to == static_cast<int>(UNIT_DISPLAY0))
        return value * s_displayPerBar;
    if (from == static_cast<int>(UNIT_DISPLAY0) && to == static_cast<int>(UNIT_BASE))
        return value / s_displayPerBar;
    return value;
}
int NoActiveUnit(int, int) { return 16; }

struct sPoint {
    int set;
    int query;
};
constexpr sPoint kPoints[] = {{CMD_LOW_POINT_REFERENCE, QRY_LOW_POINT_REFERENCE},
                              {CMD_LOW_POINT_READING, QRY_LOW_POINT_READING},
                              {CMD_HIGH_POINT_REFERENCE, QRY_HIGH_POINT_REFERENCE},
                              {CMD_HIGH_POINT_READING, QRY_HIGH_POINT_READING}};

bool SameColours(const ColourSet& a, const ColourSet& b)
{
    return a.background == b.background && a.text == b.text && a.pressedBackground == b.pressedBackground;
}

class AppTwoPoint : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        s_displayPerBar = 1.0;
        cCommand::SetUnitServices({DisplayUnit, NoActiveUnit});
        // A's display unit is bar, as the sensor manager's answers say.
        InitUnitsDefaults();
        SetUnit(kChannelA, 0, UNIT_BAR);
        cError::ClearAll();
        m_bus.Answer(CMD_ENTER_CAL_SCREEN, "2");
        m_bus.Answer(QRY_DECPT, "3");
        m_bus.Answer(QRY_RANGEMIN, "0");
        m_bus.Answer(QRY_RANGEMAX, "10");
        m_bus.Answer(QRY_MIN_ZERO_ADJ, "-0.1");
        m_bus.Answer(QRY_MAX_ZERO_ADJ, "0.1");
        m_bus.Answer(QRY_MSSN, "620123");
        m_bus.Answer(QRY_UNITS, "bar");
        m_bus.Answer(QRY_PRESENT, "YES");
        m_bus.Answer(QRY_ABSOLUTE, "YES");
        m_bus.Answer(QRY_DISPLAY_READING, "  10.020");
        ChannelName(53);
        for (const sPoint& point : kPoints) {
            Accept(point.set, true);
            m_bus.AnswerWith(point.query, [this, point](const cMessage&) { return m_values[point.set]; });
        }
        for (int id : {CMD_2PT, CMD_SENDZERO, CMD_SENDSPAN, CMD_SAVE_CAL, CMD_INPUT_MENU, CMD_INPUT_CHANNEL,
                       CMD_INPUT_UNITS})
            m_bus.Answer(id, "");
        m_screen = std::make_unique<cAppTwoPoint>(StyleAppArea());
        cMessage opening;
        m_screen->Activate(opening);
        m_bus.Clear();
    }
    void TearDown() override
    {
        m_screen.reset();
        cCommand::RestoreUnitServices();
        InitUnitsDefaults();
        cError::ClearAll();
        cScreenBench::TearDown();
    }

    // The set command stores its value, or refuses it.
    void Accept(int set, bool ok)
    {
        cResponse response(ok);
        if (ok)
            m_bus.Answer(set, response, [this, set](cMessage& m) { m_values[set] = m.GetParam(); });
        else
            m_bus.Answer(set, response);
    }
    void ChannelName(int id)
    {
        cResponse name(true);
        name.SetNumber(id);
        m_bus.Answer(QRY_CHAN_TO_TEXT, name);
    }

    static const cResponse* Run(int id, int index = 0)
    {
        cMessage message;
        message.SetIndex(index);
        return cCommand::Instance()->Execute(id, message);
    }
    // The row's keypad opened and the text typed and confirmed; the
    // keypad's entry state afterwards.
    int Enter(unsigned row, const std::string& text)
    {
        Run(CMD_APP_TWOPT_NUMERIC, static_cast<int>(row));
        m_screen->Keypad().SetText(cMString(text));
        Run(CMD_INPUT_NUMERIC_KEY_OK);
        return m_screen->Keypad().GetEntryState();
    }

    // Label and value of each action row, "-" after a row that is disabled.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < cAppTwoPoint::kActionRows; ++row) {
            std::string text = m_screen->RowLabelText(false, row)->ToUtf8() + "|" +
                               m_screen->RowValueText(false, row)->ToUtf8();
            if (m_screen->ActionGroup().GetButton(row, 0)->IsDisabled())
                text += "-";
            rows.push_back(text);
        }
        return rows;
    }
    std::vector<int> Ids(const std::vector<int>& wanted)
    {
        std::vector<int> ids;
        for (int id : m_bus.Ids())
            for (int w : wanted)
                if (id == w)
                    ids.push_back(id);
        return ids;
    }
    int MenuReturns()
    {
        int count = 0;
        for (const cMessage& m : m_bus.CallsOf(CMD_INPUT_MENU))
            count += m.GetIndex() == cAppTwoPoint::kScreenId;
        return count;
    }

    std::map<int, std::string> m_values;
    std::unique_ptr<cAppTwoPoint> m_screen;
};

} // namespace

TEST_F(AppTwoPoint, AnActivationPresetsTheReferencesAndDimsAdjustAndSave)
{
    EXPECT_EQ(m_screen->ChannelRowText(false, 0)->ToUtf8(), "A: 620123 0.000 ... 10.000 bar");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"High Reference|10.000", "High Reading|Enter", "Low Reference|0.000",
                                                "Low Reading|Enter", "Adjust|-", "Save|-"}));
    EXPECT_EQ(std::stod(m_values[CMD_LOW_POINT_REFERENCE]), 0.0);
    EXPECT_EQ(std::stod(m_values[CMD_HIGH_POINT_REFERENCE]), 10.0);
    EXPECT_TRUE(m_screen->ChannelGroup().GetButton(0, 0)->IsEnabled());

    // With one sensor the channel row takes no touch and shows clear.
    m_bus.Answer(CMD_ENTER_CAL_SCREEN, "1");
    m_screen->Activate(cMessage());
    cGIconButton* header = m_screen->ChannelGroup().GetButton(0, 0);
    EXPECT_TRUE(header->IsDisabled());
    EXPECT_TRUE(SameColours(header->GetColours(), ColoursClear()));
}

TEST_F(AppTwoPoint, ChannelNamesOfTheChannelLine)
{
    const struct {
        int id;
        const char* line;
    } kCases[] = {{53, "A:"}, {54, "B:"}, {65, "Baro:"}, {880, "A:"}, {912, "A:"}};
    for (const auto& c : kCases) {
        ChannelName(c.id);
        EXPECT_EQ(m_screen->ChannelRowText(false, 0)->ToUtf8().substr(0, std::string(c.line).size()), c.line)
            << c.id;
    }
}

TEST_F(AppTwoPoint, TheKeypadsLimitLines)
{
    const struct {
        unsigned row;
        const char* minimum;
        const char* maximum;
    } kCases[] = {{cAppTwoPoint::kHighReference, "↓5.000", "10.100↑"},
                  {cAppTwoPoint::kHighReading, "↓9.800", "10.200↑"},
                  {cAppTwoPoint::kLowReference, "↓-0.100", "5.000↑"},
                  {cAppTwoPoint::kLowReading, "↓-0.100", "0.100↑"}};
    for (const auto& c : kCases) {
        EXPECT_TRUE(Run(CMD_APP_TWOPT_NUMERIC, static_cast<int>(c.row))->IsOk());
        EXPECT_EQ(m_screen->KeypadMinText(false, c.row)->ToUtf8(), c.minimum) << c.row;
        EXPECT_EQ(m_screen->KeypadMaxText(false, c.row)->ToUtf8(), c.maximum) << c.row;
    }
}

TEST_F(AppTwoPoint, EntriesAcceptedAndRefusedAndTheFitAccepted)
{
    // Refused by its set command: the keypad keeps the text, nothing moves.
    Accept(CMD_LOW_POINT_READING, false);
    EXPECT_EQ(Enter(cAppTwoPoint::kLowReading, "0.5"), ENTRY_REFUSED);
    EXPECT_EQ(MenuReturns(), 0);
    Accept(CMD_LOW_POINT_READING, true);

    EXPECT_EQ(Enter(cAppTwoPoint::kLowReading, "0.02"), ENTRY_EMPTY);
    EXPECT_EQ(MenuReturns(), 1);
    EXPECT_EQ(Rows()[cAppTwoPoint::kAdjust], "Adjust|-");
    EXPECT_EQ(Enter(cAppTwoPoint::kHighReading, "10.02"), ENTRY_EMPTY);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"High Reference|10.000", "High Reading|10.020", "Low Reference|0.000",
                                                "Low Reading|0.020", "Adjust|", "Save|-"}));

    m_bus.Clear();
    EXPECT_TRUE(Run(CMD_APP_TWOPT_ADJ, cAppTwoPoint::kAdjust)->IsOk());
    const std::vector<cMessage> fits = m_bus.CallsOf(CMD_2PT);
    ASSERT_EQ(fits.size(), 1u);
    const double expected[] = {0.0, 0.02, 10.0, 10.02};
    for (int field = 0; field < 4; ++field)
        EXPECT_NEAR(std::stod(fits[0].GetParamField(field)), expected[field], 1e-9) << field;
    // The fit goes into the module with CMD_2PT itself: nothing is sent after it.
    EXPECT_EQ(Ids({CMD_2PT, CMD_SENDZERO, CMD_SENDSPAN}), std::vector<int>{CMD_2PT});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"High Reference|10.000", "High Reading|Enter", "Low Reference|0.000",
                                                "Low Reading|Enter", "Adjust|-", "Save|"}));
    EXPECT_EQ(MenuReturns(), 1);
}

TEST_F(AppTwoPoint, ARefusedFitLeavesTheEntriesAndPushesAnError)
{
    Enter(cAppTwoPoint::kLowReading, "0");
    Enter(cAppTwoPoint::kHighReading, "9.85");
    m_bus.Answer(CMD_2PT, "", false);
    m_bus.Clear();
    EXPECT_FALSE(Run(CMD_APP_TWOPT_ADJ, cAppTwoPoint::kAdjust)->IsOk());
    EXPECT_EQ(Ids({CMD_SENDZERO, CMD_SENDSPAN}), std::vector<int>{});
    EXPECT_EQ(MenuReturns(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"High Reference|10.000", "High Reading|9.850", "Low Reference|0.000",
                                                "Low Reading|0.000", "Adjust|", "Save|-"}));
    ASSERT_TRUE(cError::HasErrors());
    EXPECT_EQ(cError::PeekCode(), 8);
    EXPECT_EQ(cError::PeekMessage(), "OUT OF RANGE");
}

// A fit the module did not take (the sensor manager's failure marked as
// the module's, whose record is on the error list): the screen stays as
// after a refused fit, Save not offered, and it adds no error of its own.
TEST_F(AppTwoPoint, AFitTheModuleDidNotTakeIsNoAcceptedFit)
{
    Enter(cAppTwoPoint::kLowReading, "0.02");
    Enter(cAppTwoPoint::kHighReading, "10.02");
    cResponse notTaken = RESPONSE_FAIL;
    notTaken.SetErrorCode(ERR_COMMUNICATION);
    m_bus.Answer(CMD_2PT, notTaken);
    m_bus.Clear();
    EXPECT_FALSE(Run(CMD_APP_TWOPT_ADJ, cAppTwoPoint::kAdjust)->IsOk());
    EXPECT_EQ(Ids({CMD_2PT, CMD_SENDZERO, CMD_SENDSPAN}), std::vector<int>{CMD_2PT});
    EXPECT_EQ(MenuReturns(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"High Reference|10.000", "High Reading|10.020", "Low Reference|0.000",
                                                "Low Reading|0.020", "Adjust|", "Save|-"}));
    EXPECT_FALSE(cError::HasErrors());
}

// A unit change: the references and an entered reading follow (a reading
// kept in bar would read as psi beside them), and event 10 draws the
// channel line and the rows again.
TEST_F(AppTwoPoint, AfterAUnitChangeEveryValueFollowsAndIsDrawnAgain)
{
    Enter(cAppTwoPoint::kLowReading, "0.02");
    s_displayPerBar = 14.5038;
    EXPECT_EQ(m_screen->RowValueText(false, cAppTwoPoint::kHighReference)->ToUtf8(), "145.038");
    EXPECT_EQ(m_screen->RowValueText(false, cAppTwoPoint::kLowReading)->ToUtf8(), "0.290");

    m_screen->Draw(false);
    const auto row = [this](unsigned r) { return m_screen->ActionGroup().GetButton(r, 0)->GetGeometry(); };
    EXPECT_EQ(DrawnBy([&] { m_screen->HandleEvent(DCODE_UNITS, 0); },
                      {{"channel line", m_screen->ChannelGroup().GetButton(0, 0)->GetGeometry()},
                       {"high reference", row(cAppTwoPoint::kHighReference)},
                       {"low reading", row(cAppTwoPoint::kLowReading)}}),
              (std::vector<std::string>{"channel line", "high reference", "low reading", "elsewhere"}));
}

TEST_F(AppTwoPoint, TheReadingButtonCopiesOnlyWhileAReadingRowIsSelected)
{
    // No row down: the toolkit reports row 0, no reading row.
    m_screen->HandleEvent(DCODE_NEW_READING, 3);
    EXPECT_TRUE(m_screen->ReadingButton().IsDisabled());

    Run(CMD_APP_TWOPT_NUMERIC, cAppTwoPoint::kHighReading);
    m_screen->ActionGroup().SetButtonState(cAppTwoPoint::kHighReading, 0, cGButton::kDown);
    m_screen->HandleEvent(DCODE_NEW_READING, 1);
    EXPECT_TRUE(m_screen->ReadingButton().IsEnabled());
    EXPECT_FALSE(m_screen->UpdateCopyButton());

    m_bus.Clear();
    EXPECT_TRUE(Run(CMD_APP_TWOPT_COPY_READING_TO_ACTUAL)->IsOk());
    EXPECT_EQ(m_screen->RowValueText(false, cAppTwoPoint::kHighReading)->ToUtf8(), "10.020");
    EXPECT_NEAR(std::stod(m_values[CMD_HIGH_POINT_READING]), 10.02, 1e-9);
    EXPECT_EQ(MenuReturns(), 2);

    // The reset put the row up: the next reading takes the button away.
    m_screen->HandleEvent(DCODE_NEW_READING, 0);
    EXPECT_TRUE(m_screen->ReadingButton().IsDisabled());
}

TEST_F(AppTwoPoint, TheSavePrompt)
{
    EXPECT_TRUE(Run(CMD_APP_TWOPT_SAVE, cAppTwoPoint::kSave)->IsOk());
    EXPECT_TRUE(cGWinCollection::IsFocused(&m_screen->Prompt()));
    EXPECT_EQ(m_screen->Prompt().GetOkCommand(), CMD_APP_TWOPT_SAVE_OK);
    EXPECT_EQ(m_screen->Prompt().GetCancelCommand(), CMD_APP_TWOPT_SAVE_CANCEL);

    // Cancel sends nothing to the sensor.
    EXPECT_EQ(Run(CMD_APP_TWOPT_SAVE_CANCEL)->GetDCode(), DCODE_RESET);
    EXPECT_EQ(Ids({CMD_SAVE_CAL}), std::vector<int>{});
    EXPECT_EQ(MenuReturns(), 1);

    // A failed save stays with the prompt.
    m_bus.Clear();
    m_bus.Answer(CMD_SAVE_CAL, "", false);
    EXPECT_FALSE(Run(CMD_APP_TWOPT_SAVE_OK)->IsOk());
    EXPECT_EQ(MenuReturns(), 0);
    m_bus.Answer(CMD_SAVE_CAL, "");
    EXPECT_TRUE(Run(CMD_APP_TWOPT_SAVE_OK)->IsOk());
    EXPECT_EQ(m_bus.CallsOf(CMD_SAVE_CAL).back().GetChannel(), m_screen->GetChannel());
    EXPECT_EQ(MenuReturns(), 1);
}

TEST_F(AppTwoPoint, TheChannelRowAndAChosenChannel)
{
    EXPECT_TRUE(Run(CMD_APP_TWOPT_HEADER, 2)->IsOk());
    EXPECT_EQ(Ids({CMD_INPUT_CHANNEL}), std::vector<int>{});

    m_screen->ChannelGroup().SetButtonState(0, 0, cGButton::kDown);
    EXPECT_TRUE(Run(CMD_APP_TWOPT_HEADER, 0)->IsOk());
    EXPECT_EQ(Ids({CMD_INPUT_CHANNEL}), std::vector<int>{CMD_INPUT_CHANNEL});
    EXPECT_TRUE(m_screen->ChannelGroup().GetButton(0, 0)->IsDown());
    // One reset later it is up.
    Run(CMD_APP_TWOPT_RESET);
    EXPECT_FALSE(m_screen->ChannelGroup().GetButton(0, 0)->IsDown());

    // A channel chosen: a new calibration on it.
    Enter(cAppTwoPoint::kHighReference, "9");
    Enter(cAppTwoPoint::kLowReading, "0.01");
    cMessage chosen;
    chosen.SetChannel(1);
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_APP_TWOPT_CHAN, chosen)->IsOk());
    EXPECT_EQ(m_screen->GetChannel(), 1);
    EXPECT_EQ(m_bus.CallsOf(CMD_ENTER_CAL_SCREEN).back().GetChannel(), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"High Reference|10.000", "High Reading|Enter", "Low Reference|0.000",
                                                "Low Reading|Enter", "Adjust|-", "Save|-"}));
}

TEST_F(AppTwoPoint, GoldenScreen)
{
    m_screen->Draw(false);
    EXPECT_TRUE(MatchesGolden("app-twopoint", {0, 0}, {539, 480}));
}
