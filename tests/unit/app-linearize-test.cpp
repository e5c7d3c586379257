// The linearization screen in the test's process, over a sensor stand-in
// that keeps the points and refuses an actual value more than 0.05 % of the
// span from its reference: the y-range rule and the spread of references,
// the setup page, the number of points, Start, the value entry in one and
// two directions, the copy of the reading and the deferred adjustment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-linearize.h"
#include "screens/input/input-nag.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "support/golden.h"
#include "support/screen-bench.h"
#include "support/window-tree.h"
#include "utility/units.h"

namespace {

TEST(LinearizeRules, GraphHalfRangeIsTheNextStepAboveTheLargestError)
{
    const struct {
        std::vector<double> errors;
        double half;
    } cases[] = {
        {{}, 0.01},           {{0, 0, 0}, 0.01},     {{0.015}, 0.02},  {{0.03}, 0.05},  {{0.05}, 0.1},
        {{0.2}, 0.5},         {{0.6}, 1},            {{8}, 10},        {{12}, 50},      {{60}, 50},
        {{100}, 100},         {{250}, 100},          {{0.04, -0.07}, 0.1}, {{-0.3}, 0.5}, {{-0.03, -0.01}, 0.05},
        // A step as the screen computes it from two readings, a few units in
        // the last place off: (75.05 - 75) is 0.04999999999999716. A value
        // truly below a step stays below it.
        {{(75.05 - 75) * 100 / 100}, 0.1}, {{(74.95 - 75) * 100 / 100}, 0.1}, {{0.0499}, 0.05},
    };
    for (const auto& c : cases) {
        std::string errors;
        for (double e : c.errors)
            errors += std::to_string(e) + " ";
        EXPECT_DOUBLE_EQ(cAppLinearize::GraphHalfRange(c.errors), c.half) << errors;
    }
}

TEST(LinearizeRules, ReferencesSpreadEvenlyOverTheRange)
{
    EXPECT_EQ(cAppLinearize::SpreadReferences(-1, 2, 3), (std::vector<double>{-1, 0.5, 2}));
    EXPECT_EQ(cAppLinearize::SpreadReferences(0, 100, 5), (std::vector<double>{0, 25, 50, 75, 100}));
    const std::vector<double> eleven = cAppLinearize::SpreadReferences(0, 20, 11);
    ASSERT_EQ(eleven.size(), 11u);
    for (size_t i = 0; i < eleven.size(); ++i)
        EXPECT_NEAR(eleven[i], 2.0 * i, 1e-12);
}

// The sensor manager as the screen sees it, on every channel: a range, a
// point count, a direction, the points with their check, and a record of
// the point commands.
class cSensorStandIn {
public:
    double low = 0;
    double high = 20;
    unsigned points = 3;
    bool two = false;
    bool present = true;
    bool calcOk = true;
    double reference[11] = {};
    double actual[11] = {};
    std::vector<std::string> log;

    cSensorStandIn()
    {
        for (int channel = 0; channel < kChannelCount; ++channel)
            for (int id : {QRY_LINEARITY_PRESENT, QRY_RANGEMIN, QRY_RANGEMAX, QRY_LINEARITY_POINTS,
                           QRY_LINEARITY_DIRECTION, QRY_DECPT, QRY_NEWACTUALPRESS, QRY_NEWTRUEPRESS_LOWERLIMIT,
                           QRY_NEWTRUEPRESS_UPPERLIMIT, QRY_NEWACTUALPRESS_LOWERLIMIT, QRY_NEWACTUALPRESS_UPPERLIMIT,
                           QRY_PRESENT, QRY_DISPLAY_READING, CMD_LINEARITY_POINTS, CMD_NEWTRUEPRESS,
                           CMD_NEWTRUEPRESS_NOMINAL, CMD_NEWTRUEPRESS_SET, CMD_NEWACTUALPRESS,
                           CMD_NEWACTUALPRESS_SET, CMD_LINEARITYCALC})
                cCommand::Instance()->RegisterCmd(channel, id, this, &cSensorStandIn::Handle);
    }
    ~cSensorStandIn() { cCommand::Forget(this); }

    // The point commands with their index and parameter, from a mark on.
    std::vector<std::string> Since(size_t mark) const { return {log.begin() + static_cast<long>(mark), log.end()}; }

private:
    const cResponse* Handle(cMessage& message)
    {
        const int id = message.GetCommand();
        const unsigned i = static_cast<unsigned>(message.GetIndex()) % 11;
        const double value = message.GetFieldDouble(0);
        const double tolerance = 0.0005 * (high - low) + 1e-9;
        m_response.Clear();
        m_response.SetOk(true);
        switch (id) {
        case QRY_LINEARITY_PRESENT:
            m_response.SetText(present);
            break;
        case QRY_RANGEMIN:
        case QRY_NEWTRUEPRESS_LOWERLIMIT:
            m_response.SetText(low);
            break;
        case QRY_RANGEMAX:
        case QRY_NEWTRUEPRESS_UPPERLIMIT:
            m_response.SetText(high);
            break;
        case QRY_NEWACTUALPRESS_LOWERLIMIT:
            m_response.SetText(reference[i] - tolerance);
            break;
        case QRY_NEWACTUALPRESS_UPPERLIMIT:
            m_response.SetText(reference[i] + tolerance);
            break;
        case QRY_LINEARITY_POINTS:
            m_response.SetText(points);
            break;
        case QRY_LINEARITY_DIRECTION:
            m_response.SetText(two);
            break;
        case QRY_DECPT:
            m_response.SetText(3);
            break;
        case QRY_NEWACTUALPRESS:
            m_response.SetText(actual[i]);
            break;
        case QRY_PRESENT:
            m_response.SetText(true);
            break;
        case QRY_DISPLAY_READING:
            m_response.SetText("    8.003");
            break;
        case CMD_LINEARITY_POINTS:
            points = static_cast<unsigned>(value);
            break;
        case CMD_NEWTRUEPRESS:
        case CMD_NEWTRUEPRESS_NOMINAL:
            reference[i] = value;
            break;
        case CMD_NEWACTUALPRESS:
            if (std::fabs(value - reference[i]) > tolerance)
                m_response.SetOk(false);
            else
                actual[i] = value;
            break;
        case CMD_LINEARITYCALC:
            m_response.SetOk(calcOk);
            break;
        default:
            break;
        }
        if (id < 3000) {
            log.push_back(cCommand::GetName(id) + " " + std::to_string(message.GetIndex()) + " " +
                          message.GetParam());
            if (m_response.IsOk() && id != CMD_LINEARITYCALC)
                m_response.SetDCode(DCODE_LINEARITY_POINT);
        }
        return &m_response;
    }

    cResponse m_response;
};

double Identity(int, int, int, double value) { return value; }
int Bar(int, int) { return 91; }

class Linearize : public cScreenBench {
protected:
    void SetUp() override
    {
        cScreenBench::SetUp();
        cCommand::SetUnitServices({&Identity, &Bar});
        cAppLinearize::ForgetRunState();
        for (int id : {CMD_ENTER_CAL_SCREEN, CMD_INPUT_MENU, CMD_INPUT_LINEARIZATION, CMD_INPUT_MENU_GO_TO_INFO,
                       CMD_INPUT_INFORMATION, CMD_INPUT_INFORMATION_SET_TEXT_FIELDS,
                       CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL,
                       CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN})
            m_bus.Answer(id, "");
        m_bus.Answer(QRY_MSSN, "620123");
        cResponse label(true);
        label.SetNumber(53);
        label.SetText("A");
        m_bus.Answer(QRY_CHAN_TO_TEXT, label);
        InitUnitsDefaults();
        SetUnit(0, 0, UNIT_BAR);
        m_screen = std::make_unique<cAppLinearize>(StyleAppArea());
        m_sensor = std::make_unique<cSensorStandIn>();
        // The screen manager's part: display codes become the screen's events.
        for (int channel = 0; channel < kChannelCount; ++channel)
            cCommand::Instance()->RegisterCmd(channel, CMD_DCODE, this, &Linearize::Dcode);
    }
    void TearDown() override
    {
        cCommand::Forget(this);
        // The screen's dialogs leave the focus table with it.
        cGWinCollection::SetFocus(nullptr, 3);
        cGWinCollection::SetFocus(nullptr, 2);
        m_sensor.reset();
        m_screen.reset();
        cCommand::RestoreUnitServices();
        cScreenBench::TearDown();
    }

    const cResponse* Dcode(cMessage& message)
    {
        m_screen->HandleEvent(message.GetIndex(), message.GetChannel());
        return &RESPONSE_OK;
    }

    const cResponse Exec(int id, const std::string& param = "", int index = 0)
    {
        cMessage message;
        message.SetSource(SOURCE_LOCAL);
        message.SetParam(param);
        message.SetIndex(index);
        return *cCommand::Instance()->Execute(id, message);
    }

    // The panel's children: the page on show.
    cGWinCollection& Panel() { return *dynamic_cast<cGWinCollection*>(m_screen->GetChild(6)); }
    cGButtonCollection& Grid() { return *dynamic_cast<cGButtonCollection*>(Panel().GetChild(6)); }
    // A cell's text without the blanks that right-justify it.
    std::string Cell(unsigned row, unsigned column)
    {
        const std::string text = ShownUtf8(*Grid().GetButton(row, column));
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    std::string Row(unsigned row)
    {
        cGButtonCollection& list = *dynamic_cast<cGButtonCollection*>(Panel().GetChild(0));
        cGIconButton& button = *list.GetButton(row, 0);
        if (button.IsHidden())
            return "-";
        return ShownUtf8(button, 0) + "|" + ShownUtf8(button, 1);
    }

    // A touch on a grid cell: selected, and its keypad opened.
    void Touch(unsigned row, unsigned column)
    {
        const Geometry& at = Grid().GetButton(row, column)->GetGeometry();
        m_screen->PressAt(at.x + at.width / 2, at.y + at.height / 2);
        m_screen->ReleaseAt(at.x + at.width / 2, at.y + at.height / 2);
    }
    // Typed on the screen's keypad and confirmed: the keypad's answer.
    cResponse Type(const std::string& text)
    {
        for (char c : text)
            Exec(CMD_INPUT_NUMERIC_KEY_CHANGE, std::string(1, c == '-' ? '/' : c));
        return Exec(CMD_INPUT_NUMERIC_KEY_OK);
    }
    void Start()
    {
        m_screen->Activate(cMessage());
        m_screen->Draw(false);
        Exec(CMD_APP_LINEARIZE_DATA, "YES", 8);
    }

    std::unique_ptr<cAppLinearize> m_screen;
    std::unique_ptr<cSensorStandIn> m_sensor;
};

TEST_F(Linearize, SetupPageOffersItsRowsOnlyWithALinearityCorrection)
{
    m_sensor->two = true;
    m_screen->Activate(cMessage());
    EXPECT_EQ(Row(1).substr(0, 6), "Units|");
    EXPECT_EQ(Row(2), "-");
    EXPECT_EQ(Row(3), "Points|3");
    EXPECT_EQ(Row(4), "Upscale and Downscale|On");
    EXPECT_EQ(Row(6), "Restore Factory Cal|");
    EXPECT_EQ(Row(7), "Clear existing linearity|");
    EXPECT_EQ(Row(8), "Start|");
    EXPECT_EQ(Row(5), "-");
    EXPECT_EQ(Row(9), "-");

    m_sensor->present = false;
    m_screen->Activate(cMessage());
    for (unsigned row : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u})
        EXPECT_EQ(Row(row), "-") << row;
    EXPECT_EQ(Row(2), "Linearity correction not available|");
    EXPECT_NE(Row(0), "-");
}

TEST_F(Linearize, PointCountsOutside3To11NeverReachTheSensorManager)
{
    m_screen->Activate(cMessage());
    const struct {
        const char* typed;
        bool sent;
    } cases[] = {{"2", false}, {"12", false}, {"3", true}, {"11", true}};
    for (const auto& c : cases) {
        m_bus.Clear();
        const size_t mark = m_sensor->log.size();
        cMessage message;
        message.SetIndex(3);
        message.SetIndex2(3);
        message.SetParam(c.typed);
        const cResponse answer = *cCommand::Instance()->Execute(CMD_APP_LINEARIZE_NUMERIC_EX, message);
        EXPECT_EQ(answer.IsOk(), c.sent) << c.typed;
        EXPECT_EQ(m_sensor->Since(mark).size(), c.sent ? 1u : 0u) << c.typed;
        const std::vector<cMessage> menus = m_bus.CallsOf(CMD_INPUT_MENU);
        ASSERT_EQ(menus.size(), c.sent ? 1u : 0u) << c.typed;
        if (c.sent) {
            EXPECT_EQ(menus[0].GetIndex(), cAppLinearize::kScreenId);
        }
    }
    EXPECT_EQ(m_sensor->points, 11u);
}

TEST_F(Linearize, StartSpreadsTheReferencesAndOpensTheKeypadOnPointZero)
{
    m_sensor->low = -1;
    m_sensor->high = 2;
    Start();
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(m_sensor->reference[i], -1 + 1.5 * i);
        EXPECT_DOUBLE_EQ(m_sensor->actual[i], m_sensor->reference[i]);
    }
    EXPECT_EQ(Cell(0, 0), "-1.000");
    EXPECT_EQ(Cell(1, 0), "0.500");
    EXPECT_EQ(Cell(2, 1), "2.000");
    for (unsigned row = 3; row < 11; ++row)
        EXPECT_TRUE(Grid().GetButton(row, 0)->IsHidden()) << row;
    EXPECT_TRUE(Grid().GetButton(0, 0)->IsDown());
    EXPECT_EQ(cGWinCollection::GetFocus(3)->GetWindow() != nullptr, true);
}

TEST_F(Linearize, OneDirectionKeepsTheStoredActualAndRefusesOneBeyondTheLimit)
{
    Start();  // 0, 10, 20 bar: 0.01 bar allowed
    Touch(1, 1);
    EXPECT_FALSE(Type("10.02").IsOk());
    EXPECT_EQ(Cell(1, 1), "10.000");
    EXPECT_TRUE(Type("10.008").IsOk());
    EXPECT_EQ(Cell(1, 1), "10.008");
    EXPECT_DOUBLE_EQ(m_sensor->actual[1], 10.008);

    // A new reference resets the point's actual value to it.
    Touch(1, 0);
    EXPECT_TRUE(Type("9").IsOk());
    EXPECT_EQ(Cell(1, 0), "9.000");
    EXPECT_EQ(Cell(1, 1), "9.000");
    EXPECT_DOUBLE_EQ(m_sensor->actual[1], 9.0);
}

TEST_F(Linearize, TwoDirectionsSendTheMeanAndKeepTheCellsOnARefusal)
{
    m_sensor->two = true;
    m_sensor->points = 11;
    Start();
    EXPECT_EQ(Cell(4, 0), "8.000");
    Touch(4, 1);
    EXPECT_TRUE(Type("8.004").IsOk());
    Touch(4, 2);
    EXPECT_TRUE(Type("8.008").IsOk());
    EXPECT_EQ(Cell(4, 1), "8.004");
    EXPECT_EQ(Cell(4, 2), "8.008");
    EXPECT_EQ(Cell(4, 3), "8.006");
    EXPECT_DOUBLE_EQ(m_sensor->actual[4], 8.006);

    EXPECT_FALSE(Type("8.03").IsOk());
    EXPECT_EQ(Cell(4, 2), "8.008");
    EXPECT_EQ(Cell(4, 3), "8.006");
    EXPECT_TRUE(Grid().GetButton(4, 3)->IsDisabled());
}

TEST_F(Linearize, TheReadingButtonEntersTheReadingIntoTheSelectedCell)
{
    Start();
    Touch(1, 1);
    m_sensor->reference[1] = 8.0;  // the reading, 8.003, is within its limits
    cMessage touch;
    cCommand::Instance()->Execute(CMD_APP_LINEARIZE_COPY_READING_TO_ACTUAL, touch);
    EXPECT_DOUBLE_EQ(m_sensor->actual[1], 8.003);
    EXPECT_EQ(Cell(1, 1), "8.003");
}

TEST_F(Linearize, AdjustmentRunsOnTheSeventhReadingOfItsChannelAndZeroesTheErrors)
{
    Start();
    Touch(1, 1);
    Type("10.005");
    Exec(CMD_APP_LINEARIZE_ADJ);
    for (int reading = 1; reading <= 6; ++reading) {
        m_screen->HandleEvent(DCODE_NEW_READING, 0);
        m_screen->HandleEvent(DCODE_NEW_READING, 1);  // another channel's readings do not count
    }
    const size_t mark = m_sensor->log.size();
    ASSERT_TRUE(m_sensor->Since(mark).empty());
    m_screen->HandleEvent(DCODE_NEW_READING, 0);
    const std::vector<std::string> sent = m_sensor->Since(mark);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "CMD_LINEARITYCALC 0 ");
    EXPECT_DOUBLE_EQ(m_sensor->actual[1], 10.0);
    const std::vector<cMessage> texts = m_bus.CallsOf(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].GetIndex2(), 530);
    EXPECT_EQ(texts[1].GetIndex2(), 586);
    const std::vector<cMessage> oks = m_bus.CallsOf(CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK);
    EXPECT_EQ(oks.back().GetIndex(), CMD_APP_LINEARIZE_BUTTON_OK);

    // The graph page: title, graph, back button; the y range at its least.
    ASSERT_EQ(Panel().GetChildCount(), 3);
    const auto& graph = *dynamic_cast<cGXYGraph*>(Panel().GetChild(1));
    EXPECT_DOUBLE_EQ(graph.GetStyle().yMax, 0.01);

    // Refused: the reason is in the error list.
    m_sensor->calcOk = false;
    Exec(CMD_APP_LINEARIZE_ADJ);
    for (int reading = 1; reading <= 7; ++reading)
        m_screen->HandleEvent(DCODE_NEW_READING, 0);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS).back().GetIndex2(), 587);
}

} // namespace

// Full scale is the larger magnitude of the range ends: on -20 to 5 bar an
// error of 0.012 bar is 0.06 % (not 0.048 % of the span, nor 0.24 % of 5 bar).
TEST_F(Linearize, TheGraphScalesErrorsByTheLargerRangeEnd)
{
    m_sensor->low = -20;
    m_sensor->high = 5;
    Start();  // -20, -7.5, 5
    Touch(1, 1);
    ASSERT_TRUE(Type("-7.488").IsOk());
    Exec(CMD_APP_LINEARIZE_GRAPH);
    const auto& graph = *dynamic_cast<cGXYGraph*>(Panel().GetChild(1));
    EXPECT_DOUBLE_EQ(graph.GetStyle().yMax, 0.1);
    EXPECT_DOUBLE_EQ(graph.GetStyle().yMin, -0.1);
    EXPECT_DOUBLE_EQ(graph.GetStyle().xMin, -20);
    EXPECT_DOUBLE_EQ(graph.GetStyle().xMax, 5);

    // The graph's back button: the data page again, every value kept.
    const Geometry& back = Panel().GetChild(2)->GetGeometry();
    m_screen->PressAt(back.x + back.width / 2, back.y + back.height / 2);
    m_screen->ReleaseAt(back.x + back.width / 2, back.y + back.height / 2);
    ASSERT_EQ(Panel().GetChildCount(), 7);
    EXPECT_EQ(Cell(1, 1), "-7.488");
    EXPECT_EQ(Cell(2, 0), "5.000");
}

// Restore and clear ask first; the answer goes to the screen's channel
// although the prompt's keys carry channel 0, and the outcome's OK, like a
// cancel, reopens the menu on the linearization item.
TEST_F(Linearize, RestoreAndClearAskThenActOnTheScreensChannel)
{
    const struct {
        int ask;
        int command;
        TextId question;
        bool ok;
        TextId outcome;
    } cases[] = {
        {CMD_APP_LINEARIZE_RESTORE, CMD_LINEARITY_RESTORE_FACTORY, 563, true, 564},
        {CMD_APP_LINEARIZE_RESTORE, CMD_LINEARITY_RESTORE_FACTORY, 563, false, 565},
        {CMD_APP_LINEARIZE_CLEAR, CMD_LINEARITY_SET_DEFAULT, 569, true, 566},
        {CMD_APP_LINEARIZE_CLEAR, CMD_LINEARITY_SET_DEFAULT, 569, false, 567},
    };
    cMessage channelB;
    channelB.SetChannel(1);
    cCommand::Instance()->Execute(CMD_APP_LINEARIZE_CHAN, channelB);
    const auto shownText = [] {
        return dynamic_cast<cInputNag&>(*cGWinCollection::GetFocus(3)).MessageWindow().GetTextId();
    };
    for (const auto& c : cases) {
        m_bus.Answer(c.command, "", c.ok);
        m_bus.Clear();
        Exec(c.ask);
        EXPECT_EQ(shownText(), c.question);
        Exec(CMD_INPUT_NAG_OK);
        const std::vector<cMessage> sent = m_bus.CallsOf(c.command);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].GetChannel(), 1);
        EXPECT_EQ(shownText(), c.outcome);
        EXPECT_TRUE(m_bus.CallsOf(CMD_INPUT_MENU).empty());
        Exec(CMD_INPUT_NAG_OK);
        const std::vector<cMessage> menus = m_bus.CallsOf(CMD_INPUT_MENU);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].GetIndex(), cAppLinearize::kScreenId);

        m_bus.Clear();
        Exec(c.ask);
        Exec(CMD_INPUT_NAG_CANCEL);
        EXPECT_TRUE(m_bus.CallsOf(c.command).empty());
        ASSERT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
        EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), cAppLinearize::kScreenId);
    }
}

// Pictures: the data page of a two-direction grid after an upscale and a
// downscale entry, and the error graph of two points off their references
// against an additive band of 0.01 % of full scale and 0.02 % of reading.
TEST_F(Linearize, GoldenTwoDirectionGrid)
{
    m_sensor->two = true;
    m_sensor->points = 5;
    Start();
    Touch(1, 1);
    Type("5.004");
    Touch(1, 2);
    Type("5.008");
    EXPECT_TRUE(MatchesGolden("linearize-two-directions", {8, 47}, {523, 431}));
}

// An error of exactly 0.05 % of full scale, typed in both directions on
// 0 to 100 bar, takes the next step: the y range is 0.1 %.
TEST_F(Linearize, AnErrorOfAStepTakesTheNextStep)
{
    m_sensor->low = 0;
    m_sensor->high = 100;
    m_sensor->two = true;
    m_sensor->points = 5;
    Start();  // 0, 25, 50, 75, 100
    Touch(3, 1);
    ASSERT_TRUE(Type("75.05").IsOk());
    Touch(3, 2);
    ASSERT_TRUE(Type("75.05").IsOk());
    Exec(CMD_APP_LINEARIZE_GRAPH);
    const auto& graph = *dynamic_cast<cGXYGraph*>(Panel().GetChild(1));
    EXPECT_DOUBLE_EQ(graph.GetStyle().yMax, 0.1);
    EXPECT_DOUBLE_EQ(graph.GetStyle().yMin, -0.1);
}

TEST_F(Linearize, GoldenErrorGraph)
{
    m_bus.Answer(QRY_UNCERTAINTY_INFO_ADDITIVE, "YES");
    m_bus.Answer(QRY_UNCERTAINTY_INFO_FSERROR, "0.01");
    m_bus.Answer(QRY_UNCERTAINTY_INFO_READINGERROR, "0.02");
    m_sensor->points = 5;
    Start();
    Touch(1, 1);
    Type("5.006");
    Touch(3, 1);
    Type("14.992");
    Exec(CMD_APP_LINEARIZE_GRAPH);
    const auto& graph = *dynamic_cast<cGXYGraph*>(Panel().GetChild(1));
    EXPECT_DOUBLE_EQ(graph.GetStyle().yMax, 0.05);
    EXPECT_TRUE(MatchesGolden("linearize-error-graph", {8, 47}, {523, 431}));
}
