// The SCPI parser: what each line hands to the command set (code, channel,
// sensor, sensor-selected flag, parameter), the channel and sensor chosen
// by a suffix, the presence check and its error, the default reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-scpi.h"
#include "support/recording-bus.h"
#include "support/scpi-forms.h"

namespace {

struct sScpiConverted {
    int code;
    int channel;
    int sensor;
    bool selected;
    std::string param;

    bool operator==(const sScpiConverted& other) const
    {
        return code == other.code && channel == other.channel && sensor == other.sensor &&
               selected == other.selected && param == other.param;
    }
};

std::ostream& operator<<(std::ostream& out, const sScpiConverted& c)
{
    return out << "{" << c.code << " ch" << c.channel << " s" << c.sensor << (c.selected ? " sel" : "") << " ["
               << c.param << "]}";
}

// Records what the parser hands over, and lets the command set queue it.
class cScpiRecordingParser : public cScpiParser {
public:
    std::vector<sScpiConverted> converted;

protected:
    bool Convert(int code, cMessage& message) override
    {
        converted.push_back(
            {code, message.GetChannel(), message.GetSensor(), message.IsSensorSelected(), message.GetParam()});
        return cScpiParser::Convert(code, message);
    }
};

// The port's channel in these tests.
constexpr int kPortChannel = kChannelC;
// Active sensor 2 of the port's channel: sensor index 1.
constexpr int kActive = 1;

class ScpiParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        cError::ClearAll();
        // Flagged queries keep the values the handlers give.
        cCommand::SetUnitServices({[](int, int, int, double value) { return value; }, [](int, int) { return 0; }});
        m_bus.Answer(QRY_ACTIVE, "2");
        m_bus.Answer(QRY_PRESENT, "YES");
        m_bus.Answer(QRY_LAST_INPUT, "MEAS2:PRES?\r\n");
        m_incoming.SetChannel(kPortChannel);
    }
    void TearDown() override
    {
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
        cError::ClearAll();
        cLog::QueueClear();
    }

    cRecordingBus m_bus;
    cMessage m_incoming;
};

using tScpiConverted = std::vector<sScpiConverted>;

} // namespace

TEST_F(ScpiParser, LinesHandTheirCommandsOver)
{
    const sScpiConverted port87 = {87, kPortChannel, kActive, false, ""};
    const struct {
        const char* line;
        bool accepted;
        tScpiConverted converted;
    } cases[] = {
        {"MEAS:PRES?\r\n", true, {port87}},
        {"MEASURE:PRESSURE?", true, {port87}},
        {"MEAS:PRES ?", true, {port87}},
        {"meas?", true, {port87}},
        // A suffix chooses channel and sensor 0, and marks the choice.
        {"MEAS:PRES2?", true, {{87, kChannelB, 0, true, ""}}},
        {"MEAS2:PRES?", true, {{87, kChannelB, 0, true, ""}}},
        {"MEAS1:PRES?", true, {{87, kChannelA, 0, true, ""}}},
        {"MEAS3:PRES?", true, {{87, kChannelC, 0, true, ""}}},
        {"MEAS4:PRES?", true, {{87, kChannelComputed, 0, true, ""}}},
        {"MEAS6:PRES?", true, {{87, kChannelBarometric, 0, true, ""}}},
        {"MEAS5:PRES?", true, {{87, kPortChannel, 0, true, ""}}},
        {"MEAS7:PRES?", true, {{87, kPortChannel, 0, true, ""}}},
        {"SENS:2:UNIT?", true, {{106, kChannelB, 0, true, ""}}},
        // ";" keeps the suffix; ";:" clears it, the chosen channel stays.
        {"MEAS2:PRES?;MEAS:TEMP?", true, {{87, kChannelB, 0, true, ""}, {88, kChannelB, 0, true, ""}}},
        {"MEAS2:PRES?;:MEAS:PRES?", true, {{87, kChannelB, 0, true, ""}, {87, kChannelB, kActive, true, ""}}},
        {"CAL:ZERO 1.5", true, {{52, kPortChannel, kActive, false, "1.5"}}},
        {"SENS:REF 10", true, {{59, kPortChannel, kActive, false, "10"}}},
        {"SYST:ERR:NEXT?", true, {{116, kPortChannel, kActive, false, ""}}},
        {"MEAS:PRES", true, {{45, kPortChannel, kActive, false, ""}}},
        {"UNIT:PRES PSI;:MEAS?", true, {{74, kPortChannel, kActive, false, "PSI;:MEAS?"}, port87}},
        {"SENS:PRES:MODE xyz\r\n", true, {{57, kPortChannel, kActive, false, "XYZ"}}},
        // Read-back: no channel choice, no presence check.
        {"READ2:PRES:CHAN?", true, {{148, kPortChannel, 0, false, ""}}},
        // Failures after converted commands keep them converted.
        {"MEAS:PRES?;TEMP?", false, {port87}},
        {"MEAS:PRES?;", false, {port87}},
        {"MEASU?", false, {}},
        // A header goes on after its suffix.
        {"MEAS2X:PRES?", false, {}},
        {"MEAS:PRES2X?", false, {}},
        {"MEAS:PRES?;MEAS:TEMP2A?", false, {port87}},
        // Common commands: no channel choice.
        {" *IDN?", true, {{48, kPortChannel, 0, false, ""}}},
        {"*RST", true, {{45, kPortChannel, 0, false, ""}}},
        {"*CLS;*IDN?", false, {}},
        {"MEAS?;*IDN?", false, {port87}},
        {"", true, {}},
        {"  ", false, {}},
    };
    for (const auto& c : cases) {
        cScpiRecordingParser parser;
        EXPECT_EQ(parser.Parse(c.line, m_incoming, 0), c.accepted) << c.line;
        EXPECT_EQ(parser.converted, c.converted) << c.line;
    }
    EXPECT_FALSE(cError::HasErrors());
}

// Every row a header reaches past a default node, with suffix 2 on the
// row's own keyword: the short form ("SENS:RES2?") and the long form
// ("SENS:PRES:RES2?") choose channel B alike.
TEST_F(ScpiParser, ASuffixAfterALeftOutNodeChoosesTheChannelAsInTheLongForm)
{
    const cScpiTree& tree = cScpiParser::Tree();
    const auto suffixOf = [&](int row, int level) { return tree.Node(row, level + 1) == 0 ? "2" : ""; };
    const std::vector<sScpiRowForms> forms =
        OptionalNodeForms(tree, cScpiParser::CommonCommands(), kScpiFormsSyntax, suffixOf);
    for (const sScpiRowForms& form : forms) {
        cScpiRecordingParser shortParser;
        cScpiRecordingParser longParser;
        ASSERT_TRUE(shortParser.Parse(form.shortForm, m_incoming, 0)) << form.shortForm;
        ASSERT_TRUE(longParser.Parse(form.longForm, m_incoming, 0)) << form.longForm;
        ASSERT_EQ(longParser.converted.size(), 1u) << form.longForm;
        EXPECT_EQ(longParser.converted.front().channel, kChannelB) << form.longForm;
        EXPECT_EQ(shortParser.converted, longParser.converted) << form.shortForm << " against " << form.longForm;
    }
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_GE(forms.size(), 25u);
}

TEST_F(ScpiParser, ConvertedCommandsWaitInTheCommandSetsQueue)
{
    cScpiParser parser;
    EXPECT_FALSE(parser.Parse("MEAS2:PRES?;:SYST:KLOC ON;*IDN?", m_incoming, 0));
    ASSERT_TRUE(parser.HasMessage());
    EXPECT_EQ(parser.NextMessage().GetParserCode(), 87);
    ASSERT_TRUE(parser.HasMessage());
    const cMessage& klock = parser.NextMessage();
    EXPECT_EQ(klock.GetCommand(), CMD_KLOCK);
    EXPECT_EQ(klock.GetParam(), "ON;*IDN?");
    EXPECT_EQ(klock.GetNumericFormat(), FORMAT_EXP_7);
    EXPECT_FALSE(parser.HasMessage());
    EXPECT_EQ(parser.ResponseText(CMD_KLOCK), "Function not complete...");
}

TEST_F(ScpiParser, TheSensorSelectedFlagStaysSetOnLaterLines)
{
    cScpiRecordingParser parser;
    ASSERT_TRUE(parser.Parse("MEAS2:PRES?", m_incoming, 0));
    ASSERT_TRUE(parser.Parse("MEAS:PRES?", m_incoming, 0));
    ASSERT_EQ(parser.converted.size(), 2u);
    // The next line starts on the port's channel, with the flag kept.
    EXPECT_EQ(parser.converted[1], (sScpiConverted{87, kPortChannel, kActive, true, ""}));
}

TEST_F(ScpiParser, AnAbsentSensorEndsTheLineWithItsError)
{
    m_bus.Answer(QRY_PRESENT, "NO");
    cScpiRecordingParser parser;
    EXPECT_TRUE(parser.Parse("MEAS:TEMP?;MEAS2:PRES?;MEAS:TEMP?", m_incoming, 0));
    EXPECT_EQ(parser.converted, (tScpiConverted{{88, kPortChannel, kActive, false, ""}}));
    // The presence check asks for the chosen sensor, the last input for the
    // port.
    const std::vector<cMessage> checks = m_bus.CallsOf(QRY_PRESENT);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].GetChannel(), kChannelB);
    EXPECT_TRUE(checks[0].IsSensorSelected());
    ASSERT_EQ(m_bus.CallsOf(QRY_LAST_INPUT).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(QRY_LAST_INPUT)[0].GetChannel(), kPortChannel);

    ASSERT_EQ(cError::Count(), 1u);
    cError error;
    error.Pop();
    EXPECT_EQ(error.GetCode(), ERR_PARAMETER);
    EXPECT_EQ(error.Current().message, "Parameter error:MEAS2:PRES?: 602 Sensor not available");
}

TEST_F(ScpiParser, ALongLastInputLosesTheSensorWordsToTheRecordLimit)
{
    m_bus.Answer(QRY_PRESENT, "NO");
    m_bus.Answer(QRY_LAST_INPUT, "MEAS2:PRES?;MEAS:TEMP?;MEAS:RATE?\r\n");
    cScpiParser parser;
    EXPECT_TRUE(parser.Parse("MEAS2:PRES?;MEAS:TEMP?;MEAS:RATE?", m_incoming, 0));
    cError error;
    error.Pop();
    EXPECT_EQ(error.Current().message.size(), cError::kMessageLimit);
    EXPECT_EQ(error.Current().message.find("Sensor not available"), std::string::npos);
}

TEST_F(ScpiParser, DefaultReadingOfThePortsChannel)
{
    m_bus.Answer(QRY_CHAN, "B\r\n");
    m_bus.Answer(QRY_SPECIFIC_READING, "1");
    cScpiParser parser;
    cMessage message;
    message.SetChannel(kChannelB);
    message.SetSensorSelected(true);
    // In numeric format 10.
    EXPECT_EQ(parser.DefaultReading(message)->GetText(), "+1.0000000E+000");
    const cMessage reading = m_bus.CallsOf(QRY_SPECIFIC_READING).at(0);
    EXPECT_EQ(reading.GetParam(), "B");
    EXPECT_FALSE(reading.IsSensorSelected());
    EXPECT_EQ(reading.GetUnitsFrom(), 91);
    EXPECT_EQ(reading.GetUnitsTo(), 88);
}
