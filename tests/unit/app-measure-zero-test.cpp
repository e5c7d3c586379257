// The zero procedure of the measurement screen in the test's process, the
// instrument played by a recording bus: the zero window, the information
// box's commands in their order, the readings counted towards the zero,
// the zero log, and the vacuum of channel A under BARATRON_ZERO on the
// clock seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-measure.h"
#include "screens/display-codes.h"
#include "screens/input/input-numeric.h"
#include "screens/screen-style.h"
#include "support/screen-bench.h"
#include "support/language-check.h"
#include "utility/channel-names.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"
#include "utility/zero-log.h"

namespace {

constexpr int kBoxCommands[] = {CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK,
                                CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL,
                                CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, CMD_INPUT_INFORMATION};
constexpr int kInformationBox = 17;

class MeasureZero : public cScreenBench {
protected:
    explicit MeasureZero(std::vector<int> options = {}) : cScreenBench(std::move(options)) {}

    // Channels A, B and C present, A absolute; a zero window of -2..2 on a
    // span of 1e7, so the limits widen by 1.
    void SetUp() override
    {
        cScreenBench::SetUp();
        cAppMeasure::SetStartup(true);
        InitUnitsDefaults();
        m_bus.Answer(QRY_PRESENT, "YES");
        m_bus.Answer(QRY_MSERROR, "NO");
        m_bus.AnswerWith(QRY_ABSOLUTE, [](const cMessage& m) { return m.GetChannel() == kChannelA ? "YES" : "NO"; });
        m_bus.Answer(QRY_MIN_ZERO_PRESS, "-2");
        m_bus.Answer(QRY_MAX_ZERO_PRESS, "2");
        m_bus.Answer(QRY_RANGEMIN, "0");
        m_bus.Answer(QRY_RANGEMAX, "10000000");
        m_bus.AnswerWith(QRY_XDSN, [](const cMessage& m) { return "62000" + std::to_string(m.GetChannel()); });
        m_bus.Answer(QRY_ZERO, "+1.00000E-02\r\nmore");
        m_bus.Answer(QRY_UNITS, "PSI");
        m_bus.AnswerWith(QRY_CURRENT_INPUT, [this](const cMessage&) { return std::to_string(m_input); });
        m_bus.RespondWith(CMD_ZERO_AND_SAVE, [this](const cMessage&) { return cResponse(m_zeroTaken); });
        for (int id : kBoxCommands)
            m_bus.Answer(id, "");
        for (int id : {CMD_INPUT_MENU, CMD_TARE})
            m_bus.Answer(id, "");
    }

    // A screen after start-up, one frame per channel A, B and C.
    void Show(cAppMeasure& screen)
    {
        for (int slot = 3; slot < 6; ++slot)
            screen.SetFrameChannel(slot, slot - 3);
        screen.SetDisplayFormat(2);
        cAppMeasure::SetStartup(false);
        screen.Activate(cMessage());
        m_bus.Clear();
    }
    static const cResponse* Zero(int channel, const std::string& value)
    {
        cMessage message;
        message.SetChannel(channel);
        message.SetParam(value);
        return cCommand::Instance()->Execute(CMD_APP_MEASURE_ZERO, message);
    }
    static void Readings(cAppMeasure& screen, int channel, int count)
    {
        for (int i = 0; i < count; ++i)
            screen.HandleEvent(DCODE_NEW_READING, channel);
    }
    // The information-box commands since the last call: id, index, second
    // index and label.
    std::vector<std::string> Box()
    {
        std::vector<std::string> box;
        for (const cMessage& call : m_bus.Calls())
            for (int id : kBoxCommands)
                if (call.GetCommand() == id)
                    box.push_back(std::to_string(id) + " " + std::to_string(call.GetIndex()) + " " +
                                  std::to_string(call.GetIndex2()) + " " + Utf8(call.GetLabel()));
        m_bus.Clear();
        return box;
    }
    static std::vector<std::string> Opened(int index2, const std::string& label, int ok)
    {
        const std::string text = " " + std::to_string(index2) + " " + label;
        return {"422 16" + text, "423 " + std::to_string(ok) + text, "424 0" + text, "425 0" + text, "421 0" + text};
    }
    // The zero buttons of the shown frames that can be pressed.
    static int EnabledZeroButtons(cAppMeasure& screen)
    {
        int enabled = 0;
        for (int channel = 0; channel < 3; ++channel)
            enabled += screen.FindZeroButton(channel).IsEnabled() ? 1 : 0;
        return enabled;
    }

    bool m_zeroTaken = true;
    int m_input = 0;
};

} // namespace

// Both limits count, widened by a ten-millionth of the span; a refused
// value changes nothing.
TEST_F(MeasureZero, TheWindowTakesItsLimitsWidenedByATenMillionthOfTheSpan)
{
    cAppMeasure screen(StyleAppArea());
    Show(screen);
    const struct {
        const char* value;
        bool accepted;
    } values[] = {{"-3", true}, {"-3.0001", false}, {"3", true}, {"3.0001", false}, {"no number", true}};
    for (const auto& v : values) {
        const cResponse* answer = Zero(kChannelB, v.value);
        EXPECT_EQ(answer->IsOk(), v.accepted) << v.value;
        EXPECT_EQ(Box().empty(), !v.accepted) << v.value;
    }
}

// Armed: the box without buttons, every zero button disabled. The seventh
// reading of the channel runs the zero with the value in the display unit,
// logs it and shows the result; readings of other channels do not count.
TEST_F(MeasureZero, TheSeventhReadingOfItsChannelRunsTheZero)
{
    cAppMeasure screen(StyleAppArea());
    Show(screen);
    ASSERT_TRUE(Zero(kChannelA, "0.5")->IsOk());
    EXPECT_EQ(Box(), Opened(529, "Channel A", 0));
    EXPECT_EQ(EnabledZeroButtons(screen), 0);

    Readings(screen, kChannelA, 6);
    Readings(screen, kChannelB, 3);
    EXPECT_TRUE(m_bus.CallsOf(CMD_ZERO_AND_SAVE).empty());
    Readings(screen, kChannelA, 1);
    const std::vector<cMessage> zeros = m_bus.CallsOf(CMD_ZERO_AND_SAVE);
    ASSERT_EQ(zeros.size(), 1u);
    EXPECT_EQ(zeros[0].GetChannel(), kChannelA);
    EXPECT_DOUBLE_EQ(zeros[0].GetFieldDouble(0), 0.5);
    EXPECT_EQ(zeros[0].GetUnitsFrom(), 88);
    EXPECT_EQ(zeros[0].GetUnitsTo(), 91);
    EXPECT_EQ(Box(), Opened(532, "Channel A", CMD_APP_MEASURE_ZERO_OK));
    EXPECT_EQ(EnabledZeroButtons(screen), 3);
    // The line names A and C, whatever channel was zeroed.
    EXPECT_EQ(m_board.ReadFile(m_board.Path("zerolog.txt")), "620000,620002,ZOFFS,+1.00000E-02,PSI,VAC,0.5,PSI\n");

    // The box's OK: the screen reset, the menu on the measurement screen.
    m_bus.Answer(CMD_APP_MEASURE_RESET, "");
    m_bus.Clear();
    cCommand::Instance()->Execute(CMD_APP_MEASURE_ZERO_OK, cMessage());
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_APP_MEASURE_RESET, CMD_INPUT_MENU}));
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU)[0].GetIndex(), 0);
}

// Arming again keeps the count: the gauge zero armed after three readings
// of an absolute zero completes on the fourth next reading, to 0. A zero
// the sensor refuses is shown and not logged.
TEST_F(MeasureZero, ArmingAgainKeepsTheCountAndARefusedZeroIsNotLogged)
{
    cAppMeasure screen(StyleAppArea());
    Show(screen);
    Zero(kChannelA, "1.5");
    Readings(screen, kChannelA, 3);
    Zero(kChannelA, "0.0");
    Readings(screen, kChannelA, 3);
    EXPECT_TRUE(m_bus.CallsOf(CMD_ZERO_AND_SAVE).empty());
    Readings(screen, kChannelA, 1);
    ASSERT_EQ(m_bus.CallsOf(CMD_ZERO_AND_SAVE).size(), 1u);
    EXPECT_DOUBLE_EQ(m_bus.CallsOf(CMD_ZERO_AND_SAVE)[0].GetFieldDouble(0), 0.0);

    m_zeroTaken = false;
    Zero(kChannelB, "0");
    Box();
    Readings(screen, kChannelB, 7);
    EXPECT_EQ(Box(), Opened(533, "Channel B", CMD_APP_MEASURE_ZERO_OK));
    EXPECT_EQ(m_board.ReadFile(m_board.Path("zerolog.txt")), "620000,620002,ZOFFS,+1.00000E-02,PSI,VAC,0.0,PSI\n");
    EXPECT_EQ(EnabledZeroButtons(screen), 3);
}

// 32 lines kept, the oldest dropped; an index below 0 or above 31 answers
// the out-of-range text, still ok.
TEST_F(MeasureZero, TheZeroLogKeepsItsLast32Lines)
{
    std::string lines;
    for (int i = 0; i < 32; ++i)
        lines += "line " + std::to_string(i) + "\n";
    m_board.WriteFile(m_board.Path("zerolog.txt"), lines);
    cAppMeasure screen(StyleAppArea());
    Show(screen);
    Zero(kChannelB, "0");
    Readings(screen, kChannelB, 7);
    const std::string file = m_board.ReadFile(m_board.Path("zerolog.txt"));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 32);
    EXPECT_EQ(file.substr(0, 7), "line 1\n");

    const struct {
        int index;
        const char* text;
    } entries[] = {{0, "line 1"}, {31, "620000,620002,ZOFFS,+1.00000E-02,PSI,VAC,0,PSI"},
                   {32, "Zero log index out of range"}, {-1, "Zero log index out of range"}};
    for (const auto& e : entries) {
        cMessage query;
        query.SetIndex(e.index);
        const cResponse* answer = cCommand::Instance()->Execute(QRY_ZERO_LOG, query);
        EXPECT_TRUE(answer->IsOk()) << e.index;
        EXPECT_EQ(answer->GetText(), e.text) << e.index;
        EXPECT_EQ(answer->GetNumber(), e.index);
    }
    EXPECT_TRUE(cCommand::Instance()->Execute(CMD_ZERO_LOG_CLEAR, cMessage())->IsOk());
    EXPECT_EQ(m_board.ReadFile(m_board.Path("zerolog.txt")), "");
}

namespace {

class MeasureVacuum : public MeasureZero {
protected:
    MeasureVacuum() : MeasureZero({OPTION_BARATRON_ZERO}) {}

    void SetUp() override
    {
        MeasureZero::SetUp();
        m_bus.AnswerWith(QRY_PRESSURE, [this](const cMessage&) {
            return cResponse::FormatNumber(1, 10, cCommand::ConvertUnits(kChannelA, 27, 91, m_mTorr));
        });
        m_bus.Answer(QRY_IN_TOLERANCE, "YES");
        m_bus.Answer(QRY_DECPT, "2");
    }
    // A reading of A, then one of C, then a touch on C's zero button: the
    // text of the box it opened, 0 for none.
    int TouchAfterReadings(cAppMeasure& screen)
    {
        Readings(screen, kChannelA, 1);
        Readings(screen, kChannelC, 1);
        m_bus.Clear();
        cGIconButton& zero = screen.FindZeroButton(kChannelC);
        screen.Draw(false);
        const Geometry at = zero.GetGeometry();
        screen.PressAt(at.x + at.width / 2, at.y + at.height / 2);
        screen.ReleaseAt(at.x + at.width / 2, at.y + at.height / 2);
        const std::vector<cMessage> texts = m_bus.CallsOf(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS);
        return texts.empty() ? 0 : texts[0].GetIndex2();
    }
    void Seconds(int seconds) { m_clock->AdvanceMicroseconds(seconds * 1000000LL); }

    double m_mTorr = 600.0;
};

} // namespace

// Channel A in the band makes C's zero wait until more than 3 whole
// seconds have passed; leaving the band at any moment starts the wait again.
TEST_F(MeasureVacuum, TheZeroOfChannelCWaitsForASettledVacuumOnA)
{
    cAppMeasure screen(StyleAppArea());
    Show(screen);
    const struct {
        int seconds;
        double mTorr;
        int state;
    } steps[] = {
        {0, 600, cAppMeasure::VACUUM_UNSTABLE},  {3, 600, cAppMeasure::VACUUM_UNSTABLE},
        {1, 600, cAppMeasure::VACUUM_GOOD},      {0, 649, cAppMeasure::VACUUM_GOOD},
        {0, 651, cAppMeasure::VACUUM_TOO_HIGH},  {0, 551, cAppMeasure::VACUUM_UNSTABLE},
        {4, 549, cAppMeasure::VACUUM_TOO_LOW},  {0, 560, cAppMeasure::VACUUM_UNSTABLE},
        {3, 560, cAppMeasure::VACUUM_UNSTABLE},  {1, 560, cAppMeasure::VACUUM_GOOD},
    };
    int step = 0;
    for (const auto& s : steps) {
        ++step;
        Seconds(s.seconds);
        m_mTorr = s.mTorr;
        EXPECT_EQ(screen.GetVacuumState(), s.state) << step;
    }
    // Green on A while the vacuum is good.
    Readings(screen, kChannelA, 1);
    EXPECT_TRUE(
        ColourSetEquals(screen.FindReadingWindow(kChannelA).GetColours(), ChannelReadingColoursGreen(kChannelA)));
}

// C's dimmed zero button tells why the zero waits; the open box follows a
// change of state and closes once the vacuum is good, when a touch zeroes.
TEST_F(MeasureVacuum, TheDimmedButtonTellsWhyAndTheBoxFollows)
{
    cAppMeasure screen(StyleAppArea());
    Show(screen);
    m_mTorr = 500.0;
    ASSERT_EQ(TouchAfterReadings(screen), 760);
    const std::string limit =
        "\n<" + cResponse::FormatNumber(1, 2, cCommand::ConvertUnits(kChannelA, 27, 88, 600.0)) + " PSI";
    EXPECT_EQ(Utf8(m_bus.CallsOf(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS)[0].GetLabel()), limit);
    EXPECT_TRUE(ColourSetEquals(screen.FindZeroButton(kChannelC).GetColours(), ColoursDimmed()));

    // The box open: a new state refreshes it, without a limit.
    m_bus.Clear();
    m_input = kInformationBox;
    m_mTorr = 600.0;
    Readings(screen, kChannelC, 1);
    EXPECT_EQ(Box(), Opened(762, "", 0));
    // Settled: the box closed, the button a gauge zero again.
    Seconds(4);
    Readings(screen, kChannelC, 1);
    EXPECT_EQ(m_bus.CallsOf(CMD_INPUT_MENU).size(), 1u);
    m_input = 0;
    EXPECT_EQ(TouchAfterReadings(screen), 529);
}
