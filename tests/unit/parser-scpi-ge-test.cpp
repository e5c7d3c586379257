// The PACE-emulation parser: what each line hands to the command set (code,
// channel, sensor-selected flag, index, second index, parameter) and the
// reply header of its code; the suffix, module and sensor errors; the
// parameter forms; the reply shaping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-scpi-ge.h"
#include "support/recording-bus.h"
#include "support/scpi-forms.h"
#include "utility/units.h"

namespace {

struct sConverted {
    int code;
    int channel;
    bool selected;
    int index;
    int index2;
    std::string param;

    bool operator==(const sConverted& other) const
    {
        return code == other.code && channel == other.channel && selected == other.selected &&
               index == other.index && index2 == other.index2 && param == other.param;
    }
};

std::ostream& operator<<(std::ostream& out, const sConverted& c)
{
    return out << "{" << c.code << " ch" << c.channel << (c.selected ? " sel" : "") << " i" << c.index << " j"
               << c.index2 << " [" << c.param << "]}";
}

class cRecordingParser : public cScpiGeParser {
public:
    std::vector<sConverted> converted;

protected:
    bool Convert(int code, cMessage& message) override
    {
        converted.push_back({code, message.GetChannel(), message.IsSensorSelected(), message.GetIndex(),
                             message.GetIndex2(), message.GetParam()});
        return cScpiGeParser::Convert(code, message);
    }
};

constexpr int kPort = kChannelA;

class ScpiGeParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        cError::ClearAll();
        InitUnitsDefaults();
        m_bus.AnswerWith(QRY_PRESENT, [this](const cMessage& m) { return m.GetChannel() == m_absent ? "NO" : "YES"; });
        m_bus.Answer(QRY_LAST_INPUT, "SENS2:PRES?\r\n");
        m_incoming.SetChannel(kPort);
    }
    void TearDown() override
    {
        cCommand::DeleteInstance();
        cError::ClearAll();
        cLog::QueueClear();
    }

    cRecordingBus m_bus;
    cMessage m_incoming;
    int m_absent = -1;
};

using tConverted = std::vector<sConverted>;

} // namespace

// The row of a node, found by its path (levels 0 to 5) and long keyword; -1
// when the tree has none.
int GeRowOf(std::vector<int> path, const char* longKeyword)
{
    path.resize(cScpiGeParser::kLevels, 0);
    for (int row = 0; row < cScpiGeParser::kTreeRows; ++row) {
        const ScpiGeTreeRecord& record = cScpiGeParser::Row(row);
        if (std::string(record.longKeyword) != longKeyword)
            continue;
        bool same = true;
        for (int level = 0; level < cScpiGeParser::kLevels; ++level)
            same = same && record.path[level] == path[static_cast<size_t>(level)];
        if (same)
            return row;
    }
    return -1;
}

TEST_F(ScpiGeParser, TreeIsTheTableOfRows)
{
    const cScpiTree& tree = cScpiGeParser::Tree();
    ASSERT_EQ(tree.Rows(), cScpiGeParser::kTreeRows);
    EXPECT_TRUE(tree.IsSentinel(0));
    EXPECT_TRUE(tree.IsSentinel(cScpiGeParser::kTreeRows - 1));
    for (int row = 1; row < cScpiGeParser::kTreeRows - 1; ++row)
        EXPECT_FALSE(tree.IsSentinel(row)) << row;
    EXPECT_EQ(cScpiGeParser::Row(cScpiGeParser::kTreeRows - 1).code, 6);

    const int usb = GeRowOf({6, 16}, "USB");
    ASSERT_GE(usb, 0);
    EXPECT_STREQ(cScpiGeParser::Row(usb).shortKeyword, "USB?");
    const int isolation = GeRowOf({8, 11}, "ISOLATION");
    ASSERT_GE(isolation, 0);
    EXPECT_TRUE(cScpiGeParser::Row(isolation).isDefault && cScpiGeParser::Row(isolation).noHeader &&
                cScpiGeParser::Row(isolation).emptyHeader);
    const int serial = GeRowOf({10, 12, 7}, "SN?");
    ASSERT_GE(serial, 0);
    EXPECT_EQ(cScpiGeParser::Row(serial).suffixKinds[0], SUFFIX_MODULE);
    EXPECT_EQ(cScpiGeParser::Row(serial).suffixKinds[1], SUFFIX_SENSOR);
    EXPECT_EQ(cScpiGeParser::Row(serial).suffixKinds[2], SUFFIX_IGNORED);
    EXPECT_GE(GeRowOf({11, 2, 2, 2, 2, 1}, "VENT?"), 0);
}

TEST_F(ScpiGeParser, LinesGiveCodesChannelsIndexesAndHeaders)
{
    const struct {
        const char* line;
        tConverted converted;
        const char* header;  // of the last code, after the line (nullptr: not asked)
    } cases[] = {
        {"SENS:PRES?", {{75, kPort, false, 1, 1, ""}}, ":SENS:PRES"},
        {"SENSE:PRESSURE?", {{75, kPort, false, 1, 1, ""}}, ":SENS:PRES"},
        {"SENS?", {{75, kPort, false, 1, 1, ""}}, ":SENS:PRES"},
        {":sens:pres?", {{75, kPort, false, 1, 1, ""}}, ":SENS:PRES"},
        {"SENS2:PRES?", {{75, kChannelB, true, 1, 1, ""}}, ":SENS2:PRES"},
        {"SENS1:PRES?", {{75, kChannelA, true, 1, 1, ""}}, ":SENS:PRES"},
        {"SENS:PRES:AUX2?", {{101, kPort, false, 2, 1, ""}}, ":SENS:PRES:AUX2"},
        {"INST:SENS2:SN?", {{112, kChannelB, true, 1, 2, ""}}, ":INST:SENS2:SN"},
        {"INST:SENS3:SN?", {{112, kChannelC, true, 1, 2, ""}}, ":INST:SENS:SN"},
        {"INST:SN2?", {{107, kPort, false, 2, 1, ""}}, ":INST:SN2"},
        {"STAT:OPER?", {{69, kPort, false, 1, 1, ""}}, ":STAT:OPER:EVEN"},
        {"STAT:OPER:EVEN?", {{69, kPort, false, 1, 1, ""}}, ":STAT:OPER:EVEN"},
        {"STAT:QUES?", {{73, kPort, false, 1, 1, ""}}, ":STAT:QUES:EVEN"},
        {"UNIT?", {{133, kPort, false, 1, 1, ""}}, ":UNIT:PRES"},
        // Default nodes; a digit-only keyword takes the default's short form.
        {"SENS:RES?", {{86, kPort, false, 1, 1, ""}}, ":SENS:PRES:RES"},
        {"SENS:2?", {{75, kPort, false, 1, 1, ""}}, ":SENS:PRES"},
        // Cross-branch matches: only the parent's node number is compared.
        {"STAT:OPER:ZERO?", {{159, kPort, false, 1, 1, ""}}, ""},
        {"CAL:PRES:INIT", {{161, kPort, false, 1, 1, ""}}, ""},
        {"STAT:OPER:PRES:EVEN?", {{71, kPort, false, 1, 1, ""}}, ":STAT:OPER:PRES:EVEN"},
        // No blank-before-"?" rule: "?" is a parameter of the node.
        {"SENS:PRES ?", {{159, kPort, false, 1, 1, "?"}}, ""},
        // After ";" from the root; suffixes stay for the line.
        {"SENS:PRES?;SYST:ERR?", {{75, kPort, false, 1, 1, ""}, {121, kPort, false, 1, 1, ""}}, ":SYST:ERR"},
        {"SENS2:PRES?;SENS:PRES?", {{75, kChannelB, true, 1, 1, ""}, {75, kChannelB, true, 1, 1, ""}}, ":SENS2:PRES"},
        {"UNIT:PRES PSI;:SENS:PRES?",
         {{44, kPort, false, 1, 1, "PSI;:SENS:PRES?"}, {75, kPort, false, 1, 1, ""}},
         ":SENS:PRES"},
        {"SYST:KLOC 1", {{17, kPort, false, 1, 1, "1"}}, ":SYST:KLOC"},
        {"SENS:PRES:CORR:OFFS 1", {{33, kPort, false, 1, 1, "1"}}, ":SENS:PRES:CORR:OFFS"},
        // Common commands: the parameter as sent.
        {"*STB?", {{4, kPort, false, 1, 1, ""}}, ""},
        {" :*ESR 5", {{164, kPort, false, 1, 1, "5"}}, ""},
        // Accepted: nothing, or a path node the command set does not map.
        {"", {}, nullptr},
        {"STAT", {{6, kPort, false, 1, 1, ""}}, nullptr},
    };
    for (const auto& c : cases) {
        cRecordingParser parser;
        EXPECT_TRUE(parser.Parse(c.line, m_incoming, 0)) << c.line;
        EXPECT_EQ(parser.converted, c.converted) << c.line;
        if (c.header) {
            EXPECT_EQ(parser.ReplyHeader(c.converted.back().code), c.header) << c.line;
        }
        EXPECT_FALSE(cError::HasErrors()) << c.line;
    }
}

// Every row a header reaches past a default node, its short form (default
// nodes left out, ":SENS:AUX2:FUNC") and its long form
// (":SENS:PRES:AUX2:FUNC"), with suffix 2 at each level the row reads one:
// the same command, channel, index and reply header.
TEST_F(ScpiGeParser, ASuffixAfterALeftOutNodeNamesTheNodeItFollows)
{
    const auto suffixOf = [](int row, int level) {
        return cScpiGeParser::Row(row).suffixKinds[level] == SUFFIX_IGNORED ? "" : "2";
    };
    const std::vector<sScpiRowForms> forms = OptionalNodeForms(
        cScpiGeParser::Tree(), cScpiGeParser::CommonCommands(), kScpiGeFormsSyntax, suffixOf);
    std::vector<int> indexed;
    for (const sScpiRowForms& form : forms) {
        cRecordingParser shortParser;
        cRecordingParser longParser;
        ASSERT_TRUE(shortParser.Parse(form.shortForm, m_incoming, 0)) << form.shortForm;
        ASSERT_TRUE(longParser.Parse(form.longForm, m_incoming, 0)) << form.longForm;
        ASSERT_EQ(longParser.converted.size(), 1u) << form.longForm;
        EXPECT_EQ(shortParser.converted, longParser.converted) << form.shortForm << " against " << form.longForm;
        const int code = longParser.converted.front().code;
        EXPECT_EQ(shortParser.ReplyHeader(code), longParser.ReplyHeader(code)) << form.shortForm;
        if (longParser.converted.front().index == 2)
            indexed.push_back(form.row);
    }
    EXPECT_FALSE(cError::HasErrors());
    // The auxiliary lines and the user units are read by the index of a
    // node below a default one, in both forms.
    EXPECT_EQ(indexed, (std::vector<int>{105, 107, 108, 168, 169, 170, 171}));
    EXPECT_GE(forms.size(), 60u);
}

TEST_F(ScpiGeParser, RefusedLines)
{
    for (const char* line : {"   ", "SENS:PRES?;*STB?", "*ESR?;*STB?", "*IDN?", "SENSE:PRESSUREX?", "SENS:PRES:XYZ?",
                             "SENS:PRES:CORR:HEAD:STAT:X:Y", "SENS:PRES?;",
                             // A header goes on after its suffix.
                             ":SYST:PASS:CEN2X 4958263", "SYST:PASS:CEN3ABLE 4958263", "SYST:PASS:CENABLE2X 4958263",
                             "SYST:PASS:CEN9X 4958263", "SYST:PASS:CEN2X\t4958263", "SENS2X:PRES?", "SENS:PRES?2"}) {
        cRecordingParser parser;
        EXPECT_FALSE(parser.Parse(line, m_incoming, 0)) << line;
    }
    // A keyword of 14 characters.
    cRecordingParser parser;
    EXPECT_FALSE(parser.Parse("INSTRUMENTXYZW?", m_incoming, 0));
    // A line failing after a conversion keeps it (the road discards it).
    EXPECT_FALSE(parser.Parse("SENS:PRES?;*STB?", m_incoming, 0));
    EXPECT_TRUE(parser.HasMessage());
}

TEST_F(ScpiGeParser, SuffixModuleAndSensorErrorsDropTheRestOfTheLine)
{
    const struct {
        const char* line;
        int absent;
        int code;
        const char* message;
        size_t converted;
    } cases[] = {
        {"SENS4:PRES?", -1, 28, "-114,\"Header suffix out of range\"", 0},
        {"SENS:PRES?;SENS0:PRES?;SYST:ERR?", -1, 28, "-114,\"Header suffix out of range\"", 1},
        {"SENS2:PRES?", kChannelB, 30, "Parameter error:SENS2:PRES?: 601 Module not available", 0},
        {"INST:SENS3:SN?", kChannelC, 31, "Parameter error:SENS2:PRES?: 602 Sensor not available", 0},
    };
    for (const auto& c : cases) {
        cError::ClearAll();
        m_absent = c.absent;
        cRecordingParser parser;
        EXPECT_TRUE(parser.Parse(c.line, m_incoming, 0)) << c.line;
        EXPECT_EQ(parser.converted.size(), c.converted) << c.line;
        ASSERT_EQ(cError::Count(), 1u) << c.line;
        EXPECT_EQ(cError::PeekCode(), c.code) << c.line;
        EXPECT_EQ(cError::PeekMessage(), c.message) << c.line;
    }
}

TEST_F(ScpiGeParser, ParameterForms)
{
    const struct {
        int code;
        const char* text;
        const char* form;
    } cases[] = {
        {33, "#H1F", "31"},
        {33, "#h1f", "31"},
        {33, "#B101", "5"},
        {33, "#Q17", "15"},
        {33, "#H7FFFFFFF", "2147483647"},
        {33, "#ZT", "#ZT"},
        {33, "1.5M", "1.5000000000000000e-03"},
        {33, " 2k ", "2.0000000000000000e+03"},
        {33, "abc", "abc"},
        // A form that is no number in its whole stays as sent, for the
        // command's own reader to refuse.
        {33, "#h1ft", "#h1ft"},
        {33, "#Q18", "#Q18"},
        {33, "#H", "#H"},
        {33, "#H80000000", "#H80000000"},
        {33, "VENT", "VENT"},
        {33, "ABCK", "ABCK"},
        {33, "1,2K", "1,2K"},
        {33, "1e300T", "1e300T"},
        {33, "nanK", "nanK"},
        {33, "", ""},
        {44, "#H1F", "#H1F"},
        {44, "2K", "2K"},
        {20, "1.5M", "1.5M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cScpiGeParser::ParameterForm(c.code, c.text), c.form) << c.code << " " << c.text;
}

TEST_F(ScpiGeParser, RepliesAreShapedByTheCodesRows)
{
    cRecordingParser parser;
    ASSERT_TRUE(parser.Parse("SENS2:PRES?", m_incoming, 0));
    cMessage message;
    cResponse reading;
    reading.SetText("1.5");
    reading.SetOk(true);
    const struct {
        int code;
        const char* reply;
    } cases[] = {
        {75, ":SENS2:PRES 1.5\r\n"},   // the suffix of the line
        {122, ":SYST:KLOC 1.5\r\n"},
        {17, "\r\n"},                   // no-header row
        {161, "\r\n"},                  // empty header
        {4, "1.5\r\n"},                 // *STB?
        {3, "1.5\r\n"},                 // a common code
    };
    for (const auto& c : cases) {
        message.SetParserCode(c.code);
        const cResponse* shaped = parser.FormatResponse(reading, message);
        EXPECT_TRUE(shaped->IsOk()) << c.code;
        EXPECT_EQ(shaped->GetRawText(), c.reply) << c.code;
    }
    // A failed response is left to the road.
    cResponse failed;
    failed.SetText("bad");
    message.SetParserCode(75);
    EXPECT_EQ(parser.FormatResponse(failed, message), &failed);
}

TEST_F(ScpiGeParser, DefaultReadingOfThePortsChannel)
{
    m_bus.Answer(QRY_CHAN, "B");
    m_bus.Answer(QRY_SPECIFIC_READING, "2.5");
    cScpiGeParser parser;
    cMessage message;
    message.SetSensorSelected(true);
    EXPECT_TRUE(parser.DefaultReading(message)->IsOk());
    const cMessage reading = m_bus.CallsOf(QRY_SPECIFIC_READING).at(0);
    EXPECT_EQ(reading.GetParam(), "B");
    EXPECT_EQ(reading.GetUnitsFrom(), 91);
    EXPECT_EQ(reading.GetUnitsTo(), 88);
    EXPECT_FALSE(reading.IsSensorSelected());
}
