// The native parser: line editing, dialects, keyword and parameter, the
// errors it records, the reverse lookup and the keyword table itself.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-zentar.h"
#include "command/zentar-codes.h"
#include "support/log-queue.h"
#include "support/recording-bus.h"

namespace {

// Each test gets its own m_parser, but within a test its dialect, its queue and its own error
// record carry over from one Parse to the next. Tables that check the parser's own record
// therefore build a local cZentarParser per row.
class ZentarParser : public ::testing::Test {
protected:
    // The pushed error records are static to cError, so anything an earlier test left behind would
    // otherwise turn up in PendingMessages().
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
        // Emptying the queue matters as much as reading it: a message left over would be counted
        // with the next line's.
        while (m_parser.HasMessage())
            queued.push_back(m_parser.NextMessage());
        return queued;
    }

    // Joins all pushed records as "[code message]", so one string comparison checks number, order,
    // code and text, as in "[7 Syntax error:FOO]"; no records give "". Reading is destructive: a
    // second call returns "".
    static std::string PendingMessages()
    {
        std::string messages;
        // The one error object is refilled by each Pop, and the loop ends when HasErrors() turns
        // false, so Pop is not called on an empty queue.
        for (cError error; cError::HasErrors();) {
            error.Pop();
            messages += "[" + std::to_string(error.GetCode()) + " " + error.Current().message + "]";
        }
        return messages;
    }

    cZentarParser m_parser;
    // The caller's message that Parse starts from: its source, channel, sensor and format pass to
    // the queued commands, so a field set here affects every later line of the test.
    cMessage m_message;
};

} // namespace

TEST_F(ZentarParser, LinesBecomeOneQueuedMessage)
{
    // An index is split off only when a comma follows it: "LINEARITY_SEG 3,12.5" gives index 3 and
    // parameter "12.5", while "LINEARITY_SEG 12" gives 12 as both. A backspace removes the
    // character before it, so "UNIX\bTS" reads as UNITS, and one at the start of the line removes
    // nothing.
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
        {"LINEARITY_SEG 12", CMD_LINEARITY_SEGMENT, "12", 12},
        {"FACTORY_LINEARITY_SLP 4,1.0002", CMD_FACTORY_LINEARITY_SLOPE, "1.0002", 4},
        {"FACTORY_LINEARITY_SLP 7", CMD_FACTORY_LINEARITY_SLOPE, "7", 7},
        {"*CLS", CMD_PARSER_SPECIFIC, "", 0},
        {"DEFAULT", CMD_DEFAULT, "", 0},  // simple rows before custom ones
        {"AUXDISP 1,PEAK", CMD_PARSER_SPECIFIC, "1,PEAK", 0},
    };
    for (const auto& c : cases) {
        // m_message serves the whole table and most rows expect index 0, so each row starts from 0
        // whatever the row before left in it.
        m_message.SetIndex(0);
        EXPECT_TRUE(m_parser.Parse(c.line, m_message, 0)) << c.line;
        const std::vector<cMessage> queued = Queued();
        // An assertion rather than an expectation, because the checks below read queued[0], which
        // an empty vector does not have.
        ASSERT_EQ(queued.size(), 1u) << c.line;
        EXPECT_EQ(queued[0].GetCommand(), c.id) << c.line;
        EXPECT_EQ(queued[0].GetParam(), c.param) << c.line;
        EXPECT_EQ(queued[0].GetIndex(), c.index) << c.line;
        EXPECT_EQ(m_parser.GetDialect(), cZentarParser::MODE_NATIVE);
    }
    // Pushed records pile up over the loop, so this single check covers all rows, though a failure
    // shows the record's text and not the row.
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
    // The test sets no units on m_message: 88 and 91 come from the command itself. A UNITS line
    // converted from an equally unset message expects 93 and 93.
    EXPECT_EQ(queued[0].GetUnitsFrom(), 88);
    EXPECT_EQ(queued[0].GetUnitsTo(), 91);
}

// True from Parse means the line was dealt with, even if it ended in an error; false comes only
// with dialect 2, the short form. Errors have two places, the pushed records and the parser's own
// record, and they can differ: a line of blanks and an unknown emulation keyword reach only the
// own record. The parameter error joins keyword and parameter without the blank, so "LINEARITY_SEG
// X" is reported as "LINEARITY_SEGX".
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
        {"AX _TMQ7", true, 1, "", "Syntax error:_TMQ7"},  // the prefix beats the short form
    };
    for (const auto& c : cases) {
        // A fresh parser per row, so that the own record and the dialect can only come from this
        // line.
        cZentarParser parser;
        EXPECT_EQ(parser.Parse(c.line, m_message, 0), c.result) << c.line;
        EXPECT_FALSE(parser.HasMessage()) << c.line;
        EXPECT_EQ(parser.GetDialect(), c.dialect) << c.line;
        // This call also empties the pushed records, which keeps one row's error out of the next
        // row's comparison.
        EXPECT_EQ(PendingMessages(), c.pending) << c.line;
        EXPECT_EQ(parser.GetError().Current().message, c.own) << c.line;
    }
}

TEST_F(ZentarParser, ANativeLineSetsTheDialectBack)
{
    // The line is refused, yet it still changes the dialect, which the parser keeps until a later
    // line sets it again.
    EXPECT_FALSE(m_parser.Parse("1X", m_message, 0));
    EXPECT_EQ(m_parser.GetDialect(), cZentarParser::MODE_SHORT_FORM);
    EXPECT_TRUE(m_parser.Parse("?", m_message, 0));
    EXPECT_EQ(m_parser.GetDialect(), cZentarParser::MODE_NATIVE);
}

// The lookup runs from the internal id back to a keyword and has three outcomes: a keyword, an
// empty text, or the id as a number. Where several keywords lead to one id, one is chosen: "A?"
// and "PS?" both ask for QRY_SPECIFIC_READING, and the answer is "A?".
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

// The parser knows every keyword of the list, by its code, and nothing else;
// a query asks with a query code.
TEST_F(ZentarParser, TheKeywordTable)
{
    // The macro below turns each entry of the keyword list into an assignment to this map. A
    // keyword listed twice would silently keep its last code.
    std::map<std::string, int32_t> listed;
#define KTR_KEYWORD(code, keyword) listed[keyword] = code;
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD
    const auto& keywords = m_parser.Keywords();
    EXPECT_EQ(keywords, listed);
    for (const auto& [keyword, code] : keywords) {
        // The table holds an empty keyword, and back() on an empty string is undefined, so
        // emptiness is tested first.
        const bool query = !keyword.empty() && keyword.back() == '?';
        // Code 0 is exempt from the rule; for every other code the check works both ways, so a
        // command with a query code fails as surely as a query without one.
        if (code != 0) {
            EXPECT_EQ(code >= kZentarFirstQueryCode, query) << keyword;
        }
    }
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
    // The caller's 88 and FORMAT_FIXED_2 do not reach the query: the parser puts in its own target
    // units and a format that depends on its dialect.
    EXPECT_EQ(bus.Calls()[0].GetUnitsTo(), 93);
    EXPECT_EQ(bus.Calls()[0].GetNumericFormat(), FORMAT_EXP_5);

    // After an emulation line: the default numeric format.
    ASSERT_TRUE(m_parser.Parse("_TMQ7 READING?", m_message, 0));
    // The line above is parsed only for the dialect it leaves behind; its queue is not read.
    m_parser.DefaultReading(m_message);
    EXPECT_EQ(bus.Calls().back().GetNumericFormat(), FORMAT_DEFAULT);
}

namespace {

// One message an emulation line queues: the internal id, the custom code
// (custom rows) or the units (simple rows), and the parameter.
struct sQueued {
    int id;
    int codeOrFrom;
    int to;
    const char* param;
};

// The 0 for the target units is a filler: the test compares units for simple rows only.
sQueued Custom(int code, const char* param = "") { return {CMD_PARSER_SPECIFIC, code, 0, param}; }
// The parameter comes before the units because most rows keep 93 to 93; rows such as CAL ZERO,
// with 88 to 91, have to pass "" to reach them.
sQueued Simple(int id, const char* param = "", int from = 93, int to = 93) { return {id, from, to, param}; }

} // namespace

// Blanks, tabs and a comma separate the prefix from the keyword, and case does not matter. A last
// line holding only a blank still counts as a command with the empty keyword, hence the third
// message, Custom(0), after ID? and UNIT?. In the last row the second line's "UNIT PSI" is taken
// as one keyword and queues nothing.
TEST_F(ZentarParser, EmulationLinesQueueTheirCommands)
{
    const struct {
        const char* line;
        std::vector<sQueued> queued;
    } cases[] = {
        {"_TMQ7 UNIT PSI", {Simple(CMD_UNITS, "PSI")}},
        {"_tmq7 unit psi\r\n", {Simple(CMD_UNITS, "PSI")}},
        {"_TMQ7\tUNIT\t\tPSI", {Simple(CMD_UNITS, "PSI")}},
        {"_TMQ7,OUTFORM, 2, 3", {Simple(CMD_OUTFORM, "2, 3")}},  // separators inside the parameter stay
        {"_TMQ7 CAL ZERO", {Simple(CMD_ZERO, "", 88, 91)}},
        {"_TMQ7 CAL SPAN 1.5\r\n", {Simple(CMD_SPAN, "1.5", 88, 91)}},
        {"_TMQ7 CAL_DISABLE ON", {Simple(CMD_CALDISABLE, "ON")}},  // no "CAL" and a blank: one word
        {"_TMQ7 FILTERWINDOW 0.5", {Simple(CMD_WINDOW, "0.5", 88, 91)}},
        {"_TMQ7 DEFAULT", {Simple(CMD_DEFAULT)}},
        {"_TMQ7 CAL ATM", {Custom(542)}},
        {"_TMQ7 FUNC F1", {Custom(516)}},
        {"_TMQ7 FUNC F2", {Custom(0)}},
        {"_TMQ7 AUTORANGE", {Custom(0)}},
        {"_TMQ7 RATEUNIT 2", {Custom(520, "2")}},
        {"_TMQ7 RATEUNIT?", {Custom(521)}},
        {"_TMQ7 XDUCER 1", {Custom(524, "1")}},
        {"_TMQ7 ERR?\r\n", {Custom(527)}},
        {"_TMQ7 \r\n", {Custom(0)}},  // the empty keyword
        // Several lines in one text: one command each.
        {"_TMQ7 UNIT PSI\r\n_TMQ7 OUTFORM 2\r\n", {Simple(CMD_UNITS, "PSI"), Simple(CMD_OUTFORM, "2")}},
        {"_TMQ7 ID?\r\n_TMQ7 UNIT?\r\n \r\n", {Custom(525), Custom(537), Custom(0)}},
        // A mark of two-word keywords anywhere applies to every command.
        {"_TMQ7 FUNC F2\r\n_TMQ7 UNIT PSI", {Custom(0)}},
    };
    for (const auto& c : cases) {
        cZentarParser parser;
        EXPECT_TRUE(parser.Parse(c.line, m_message, 0)) << c.line;
        EXPECT_EQ(parser.GetDialect(), cZentarParser::MODE_EMULATION) << c.line;
        std::vector<cMessage> queued;
        while (parser.HasMessage())
            queued.push_back(parser.NextMessage());
        // The loop indexes both lists with i, so unequal sizes must stop the test here.
        ASSERT_EQ(queued.size(), c.queued.size()) << c.line;
        for (size_t i = 0; i < queued.size(); ++i) {
            const sQueued& expected = c.queued[i];
            EXPECT_EQ(queued[i].GetCommand(), expected.id) << c.line;
            EXPECT_EQ(queued[i].GetParam(), expected.param) << c.line;
            if (expected.id == CMD_PARSER_SPECIFIC) {
                EXPECT_EQ(queued[i].GetParserCode(), expected.codeOrFrom) << c.line;
            } else {
                EXPECT_EQ(queued[i].GetUnitsFrom(), expected.codeOrFrom) << c.line;
                EXPECT_EQ(queued[i].GetUnitsTo(), expected.to) << c.line;
            }
        }
    }
    EXPECT_EQ(PendingMessages(), "");
}

// A two-word keyword needs exactly one blank: two blanks fail as a whole, and a comma ends the
// keyword at CAL. Unlike in native lines, '=' does not separate, so "UNIT=PSI" is looked up as one
// word.
TEST_F(ZentarParser, EmulationLinesQueuingNothing)
{
    // Nothing queued and nothing pushed; an unknown keyword is recorded in
    // the parser's own record only.
    const struct {
        const char* line;
        const char* own;
    } cases[] = {
        {"_TMQ7", ""},
        {"_TMQ7\r\n", ""},
        {"_TMQ7 \t, ", ""},
        {"_TMQ7 OPT?", ""},  // no mapping row: silent
        {"_TMQ7 RATE?\r\n", ""},
        {"_TMQ7 CAL  ZERO", "Syntax error:CAL  ZERO"},
        {"_TMQ7 CAL,ZERO", "Syntax error:CAL"},
        {"_TMQ7 UNIT=PSI", "Syntax error:UNIT=PSI"},
        {"_TMQ7 UNIT? TEST", "Syntax error:UNIT? TEST"},
        {"_TMQ7 FUNC\r\n", "Syntax error:FUNC"},
        {"_TMQ7 UNITS PSI", "Syntax error:UNITS"},  // a native keyword
        {"UNITS? _TMQ7", "Syntax error:_TMQ7"},
        {"_TMQ7 INSTPW TEST12", "Syntax error:INSTPW ******"},  // a password is masked in the record too
    };
    for (const auto& c : cases) {
        cZentarParser parser;
        EXPECT_TRUE(parser.Parse(c.line, m_message, 0)) << c.line;
        EXPECT_FALSE(parser.HasMessage()) << c.line;
        EXPECT_EQ(parser.GetDialect(), cZentarParser::MODE_EMULATION) << c.line;
        EXPECT_EQ(parser.GetError().Current().message, c.own) << c.line;
        // An empty own record must also carry code 0, which tells a silent line from an error
        // without text.
        EXPECT_EQ(parser.GetError().GetCode(), c.own[0] == '\0' ? 0 : ERR_SYNTAX) << c.line;
    }
    EXPECT_EQ(PendingMessages(), "");
}

TEST_F(ZentarParser, TheEmulationTable)
{
    const auto& keywords = m_parser.EmulationKeywords();
    // The size is pinned, so adding or removing an emulation keyword means changing this number
    // too.
    EXPECT_EQ(keywords.size(), 40u);
    EXPECT_EQ(keywords.begin()->first, "");
    EXPECT_EQ(keywords.at("RATEUNIT?"), 521);

    std::set<int> nativeCodes;
    for (const auto& entry : m_parser.Keywords())
        nativeCodes.insert(entry.second);
    for (const auto& [keyword, code] : keywords) {
        // Codes from 516 up belong to the emulation alone, so a native keyword must not take one;
        // 527, the code of ERR?, is left out of the check.
        if (code >= 516 && code != 527) {
            EXPECT_EQ(nativeCodes.count(code), 0u) << keyword;
        }
        if (keyword.empty())
            continue;
        // Every keyword is reached from a line, and all but the two
        // without a row queue a message.
        cZentarParser parser;
        EXPECT_TRUE(parser.Parse("_TMQ7 " + keyword + "\r\n", m_message, 0)) << keyword;
        // An empty own record shows that the keyword was recognised, which an empty queue alone
        // could not tell for codes 531 and 532.
        EXPECT_EQ(parser.GetError().Current().message, "") << keyword;
        EXPECT_EQ(parser.HasMessage(), code != 531 && code != 532) << keyword;
    }
}

TEST_F(ZentarParser, AnEmulationLineIsLoggedWithItsPasswordMasked)
{
    m_parser.GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    // Throws away lines logged earlier, so that the count below sees only the two Parse calls.
    DrainLogQueue();
    EXPECT_TRUE(m_parser.Parse("_tmq7 instpw 123456\r\n", m_message, 0));
    EXPECT_TRUE(m_parser.Parse("INSTPW,654321 _TMQ7", m_message, 0));
    int emulationLines = 0;
    for (const std::string& line : DrainLogQueue()) {
        emulationLines += line.find("tmq7:") != std::string::npos;
        // Both codes are looked for in every drained line, not just in the emulation ones, so a
        // leak through another log message fails too.
        EXPECT_EQ(line.find("123456"), std::string::npos) << line;
        EXPECT_EQ(line.find("654321"), std::string::npos) << line;
    }
    // One line per Parse; without this count the test would pass if nothing had been logged at
    // all.
    EXPECT_EQ(emulationLines, 2);
}
