// The native parser: line editing, dialects, keyword and parameter, the
// errors it records, the reverse lookup and the keyword table itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-zentar.h"
#include "support/recording-bus.h"

namespace {

class ZentarParser : public ::testing::Test {
protected:
    void SetUp() override { cError::ClearAll(); }
    void TearDown() override
    {
        cCommand::DeleteInstance();
        cError::ClearAll();
    }

    // The messages one line queues, taken from the parser.
    std::vector<cMessage> Queued()
    {
        std::vector<cMessage> queued;
        while (m_parser.HasMessage())
            queued.push_back(m_parser.NextMessage());
        return queued;
    }

    static std::string PendingMessages()
    {
        std::string messages;
        for (cError error; cError::HasErrors();) {
            error.Pop();
            messages += "[" + std::to_string(error.GetCode()) + " " + error.Current().message + "]";
        }
        return messages;
    }

    cZentarParser m_parser;
    cMessage m_message;
};

} // namespace

TEST_F(ZentarParser, LinesBecomeOneQueuedMessage)
{
    const struct {
        const char* line;
        int id;
        const char* param;
        int index;
    } cases[] = {
        {"units psi", CMD_UNITS, "PSI", 0},
        {"SEQLABEL  my test\r\n", CMD_SEQNAME, "MY TEST", 0},
        {"seqnotes = leak test, 2 bar", CMD_SEQNOTES, "LEAK TEST, 2 BAR", 0},
        {"SEQNOTES=5", CMD_SEQNOTES, "5", 0},
        {"\r\n?\r\n", QRY_STD, "", 0},
        {"UNIX\bTS psi", CMD_UNITS, "PSI", 0},
        {"\bPEAK?", QRY_PEAK, "", 0},
        {"PEAKK\b?", QRY_PEAK, "", 0},
        {"PEAK? 5\r\nUNITS PSI\r\n", QRY_PEAK, "5", 0},  // one command per line
        {"A?", QRY_SPECIFIC_READING, "A", 0},
        {"PS? 9", QRY_SPECIFIC_READING, "PS", 0},
        {"D", CMD_CHAN, "DELTA", 0},
        {"A = 5", CMD_CHAN, "A", 0},
        {"PRESSUREPT", CMD_INSTRUMENT_MODE, "PSPT", 0},
        {"LINEARITY_SEG 3,12.5", CMD_LINEARITY_SEGMENT, "12.5", 3},
        {"LINEARITY_SEG 12.5", CMD_LINEARITY_SEGMENT, "12.5", 12},
        {"FACTORY_LINEARITY_SLP 4,1.0002", CMD_FACTORY_LINEARITY_SLOPE, "1.0002", 4},
        {"FACTORY_LINEARITY_SLP 7", CMD_FACTORY_LINEARITY_SLOPE, "7", 7},
        {"*CLS", CMD_PARSER_SPECIFIC, "", 0},
        {"DEFAULT", CMD_DEFAULT, "", 0},  // simple rows before custom ones
        {"AUXDISP 1,PEAK", CMD_PARSER_SPECIFIC, "1,PEAK", 0},
    };
    for (const auto& c : cases) {
        m_message.SetIndex(0);
        EXPECT_TRUE(m_parser.Parse(c.line, m_message, 0)) << c.line;
        const std::vector<cMessage> queued = Queued();
        ASSERT_EQ(queued.size(), 1u) << c.line;
        EXPECT_EQ(queued[0].GetCommand(), c.id) << c.line;
        EXPECT_EQ(queued[0].GetParam(), c.param) << c.line;
        EXPECT_EQ(queued[0].GetIndex(), c.index) << c.line;
        EXPECT_EQ(m_parser.GetDialect(), cZentarParser::MODE_NATIVE);
    }
    EXPECT_EQ(PendingMessages(), "");
}

TEST_F(ZentarParser, ConversionKeepsTheCallersSourceChannelSensorAndFormat)
{
    m_message.SetSource(SOURCE_ETHERNET);
    m_message.SetChannel(2);
    m_message.SetSensorSelected(true);
    m_message.SetSensor(1);
    m_message.SetNumericFormat(FORMAT_FIXED_3);
    ASSERT_TRUE(m_parser.Parse("ZERO 1.5", m_message, 0));
    const std::vector<cMessage> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetSource(), SOURCE_ETHERNET);
    EXPECT_EQ(queued[0].GetChannel(), 2);
    EXPECT_TRUE(queued[0].IsSensorSelected());
    EXPECT_EQ(queued[0].GetSensor(), 1);
    EXPECT_EQ(queued[0].GetNumericFormat(), FORMAT_FIXED_3);
    EXPECT_EQ(queued[0].GetUnitsFrom(), 88);
    EXPECT_EQ(queued[0].GetUnitsTo(), 91);
}

TEST_F(ZentarParser, LinesQueuingNothing)
{
    const struct {
        const char* line;
        bool result;
        int dialect;
        const char* pending;  // pushed records, "[code message]"
        const char* own;      // the parser's own record
    } cases[] = {
        {"", true, 0, "", ""},
        {"\r\n", true, 0, "", ""},
        {" \t  \t", true, 0, "", "Only whitespace"},
        {"FOO", true, 0, "[7 Syntax error:FOO]", "Syntax error:FOO"},
        {"SET ZERO", true, 0, "[7 Syntax error:SET]", "Syntax error:SET"},
        {"LINEARITY_SEG X", true, 0, "[8 Parameter error:LINEARITY_SEGX]", "Parameter error:LINEARITY_SEGX"},
        {"LINEARITY_SEG", true, 0, "[8 Parameter error:LINEARITY_SEG]", "Parameter error:LINEARITY_SEG"},
        {"A1 5", false, 2, "", ""},
        {"AX", false, 2, "", ""},
        {"a?x", false, 2, "", ""},
        {"AX _TMQ7", true, 1, "", ""},  // the prefix beats the short form
        {"_tmq7 unit psi", true, 1, "", ""},
    };
    for (const auto& c : cases) {
        cZentarParser parser;
        EXPECT_EQ(parser.Parse(c.line, m_message, 0), c.result) << c.line;
        EXPECT_FALSE(parser.HasMessage()) << c.line;
        EXPECT_EQ(parser.GetDialect(), c.dialect) << c.line;
        EXPECT_EQ(PendingMessages(), c.pending) << c.line;
        EXPECT_EQ(parser.GetError().Current().message, c.own) << c.line;
    }
}

TEST_F(ZentarParser, ANativeLineSetsTheDialectBack)
{
    EXPECT_FALSE(m_parser.Parse("1X", m_message, 0));
    EXPECT_EQ(m_parser.GetDialect(), cZentarParser::MODE_SHORT_FORM);
    EXPECT_TRUE(m_parser.Parse("?", m_message, 0));
    EXPECT_EQ(m_parser.GetDialect(), cZentarParser::MODE_NATIVE);
}

TEST_F(ZentarParser, ResponseTextIsTheFirstKeywordOfTheFirstRow)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {QRY_ID, "*IDN?"},
        {CMD_SEQNAME, "SEQLABEL"},
        {CMD_SEQWAIT, "SEQWAIT"},
        {CMD_SEQSTART, "SEQSTART"},
        {CMD_CHAN, "CHAN"},
        {QRY_SPECIFIC_READING, "A?"},
        {QRY_STD, "?"},
        {CMD_PARSER_SPECIFIC, ""},
        {QRY_ADDR, ""},  // reached only through a custom handler
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_parser.ResponseText(c.id), c.text) << c.id;
    // A row whose code no keyword has: the id and a line end.
    EXPECT_EQ(m_parser.ResponseText(CMD_DISPLAY_CLEAR), std::to_string(CMD_DISPLAY_CLEAR) + "\r\n");
}

TEST_F(ZentarParser, TheKeywordTable)
{
    const auto& keywords = m_parser.Keywords();
    EXPECT_EQ(keywords.size(), 435u);
    std::set<int> codes;
    for (const auto& [keyword, code] : keywords) {
        codes.insert(code);
        const bool query = !keyword.empty() && keyword.back() == '?';
        if (code >= 1 && code <= 252) {
            EXPECT_FALSE(query) << keyword;
        }
        if (code >= 253) {
            EXPECT_TRUE(query) << keyword;
        }
    }
    EXPECT_EQ(codes.size(), 370u);
    // Byte order: the empty keyword first, then the common commands.
    EXPECT_EQ(keywords.begin()->first, "");
    EXPECT_EQ(std::next(keywords.begin())->first, "*AAD");
}

TEST_F(ZentarParser, TheDefaultReadingIsTheStandardReadingUnconverted)
{
    cRecordingBus bus;
    bus.Answer(QRY_STD, "1.5");
    m_message.SetUnitsTo(88);
    m_message.SetNumericFormat(FORMAT_FIXED_2);
    EXPECT_EQ(m_parser.DefaultReading(m_message)->GetText(), "1.5");
    ASSERT_EQ(bus.Calls().size(), 1u);
    EXPECT_EQ(bus.Calls()[0].GetCommand(), QRY_STD);
    EXPECT_EQ(bus.Calls()[0].GetUnitsTo(), 93);
    EXPECT_EQ(bus.Calls()[0].GetNumericFormat(), FORMAT_EXP_5);

    // After an emulation line: the default numeric format.
    ASSERT_TRUE(m_parser.Parse("_TMQ7 READING?", m_message, 0));
    m_parser.DefaultReading(m_message);
    EXPECT_EQ(bus.Calls().back().GetNumericFormat(), FORMAT_DEFAULT);
}
