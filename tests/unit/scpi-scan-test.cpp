// The SCPI scanning core on the SCPI tree, with recording rules: character
// sets, the working line, rows found (short and long forms, default nodes,
// cross-branch candidates), separators, parameters, common commands and the
// syntax switches another parser sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/parser-scpi.h"
#include "command/scpi-scan.h"

namespace {

// What the scanner asked of the rules, in order, as text.
class cRecordingRules : public cScpiScanner::cRules {
public:
    void StartLine() override { events.push_back("start"); }
    void NextCommand(bool fromRoot) override { events.push_back(fromRoot ? ";:" : ";"); }
    void TakeSuffix(int level, const std::string& keyword) override
    {
        events.push_back("suffix " + std::to_string(level) + " " + keyword);
    }
    cScpiScanner::eStep Complete(const sScpiCommand& command) override
    {
        std::string event = "row " + std::to_string(command.row) + " code " + std::to_string(command.code);
        if (command.hasParameter)
            event += " [" + command.parameter + "] " + std::to_string(command.parameterLength);
        events.push_back(event);
        return completeStep;
    }
    void CompleteCommon(int code, const std::string& parameter) override
    {
        events.push_back("common " + std::to_string(code) + " [" + parameter + "]");
    }

    std::vector<std::string> events;
    cScpiScanner::eStep completeStep = cScpiScanner::STEP_ON;
};

constexpr sScpiSyntax kScpiSyntax = {5, true, false};
// The other parser's switches: no blank before "?", a common command needs
// its line end.
constexpr sScpiSyntax kOtherSyntax = {5, false, true};

struct sScan {
    bool accepted;
    std::vector<std::string> events;
};

sScan Scan(const std::string& line, const sScpiSyntax& syntax = kScpiSyntax)
{
    cRecordingRules rules;
    cLog log;
    cScpiScanner scanner(cScpiParser::Tree(), cScpiParser::CommonCommands(), syntax, rules, log);
    const bool accepted = scanner.Scan(line);
    return {accepted, rules.events};
}

using tEvents = std::vector<std::string>;

} // namespace

TEST(ScpiScan, CharacterSets)
{
    const struct {
        int byte;
        bool blank;
        bool headerEnd;
        bool parameterEnd;
    } cases[] = {
        {0x00, false, false, false}, {0x01, true, true, true},   {0x09, true, true, true},
        {'\n', false, true, true},   {0x0B, true, true, true},   {'\r', true, true, true},
        {0x1F, true, true, true},    {' ', true, true, false},   {'=', true, true, true},
        {0xFF, false, true, true},   {':', false, true, true},   {';', false, true, true},
        {'?', false, false, false},  {'*', false, false, false}, {'A', false, false, false},
        {'1', false, false, false},  {0x7F, false, false, false},
    };
    for (const auto& c : cases) {
        const char ch = static_cast<char>(c.byte);
        EXPECT_EQ(IsScpiBlank(ch), c.blank) << c.byte;
        EXPECT_EQ(IsScpiHeaderEnd(ch), c.headerEnd) << c.byte;
        EXPECT_EQ(IsScpiParameterEnd(ch), c.parameterEnd) << c.byte;
    }
}

TEST(ScpiScan, CleanAndWorkingLine)
{
    EXPECT_EQ(cScpiScanner::CleanLine("\r\n\r meas?\r\n"), " meas?\r\n");
    EXPECT_EQ(cScpiScanner::CleanLine("\bMEAX\bS?"), "MEAS?");
    EXPECT_EQ(cScpiScanner::CleanLine("\r\n"), "");

    EXPECT_EQ(cScpiScanner::WorkingLine("meas:pres?"), "MEAS:PRES?\n");
    EXPECT_EQ(cScpiScanner::WorkingLine("meas?\r\n"), "MEAS?\n\n");
    EXPECT_EQ(cScpiScanner::WorkingLine("a\rb\r"), "A\nB\r");
    // 78 characters keep their LF, 79 lose it.
    EXPECT_EQ(cScpiScanner::WorkingLine(std::string(78, 'x')), std::string(78, 'X') + "\n");
    EXPECT_EQ(cScpiScanner::WorkingLine(std::string(79, 'x') + "\r\n"), std::string(79, 'X'));
    EXPECT_EQ(cScpiScanner::WorkingLine(std::string("ab\0cd", 5)), "AB");
}

TEST(ScpiScan, HeadersFindTheirRows)
{
    const struct {
        const char* line;
        bool accepted;
        tEvents events;
    } cases[] = {
        {"MEAS:PRES?", true, {"start", "row 8 code 87"}},
        {"measure:pressure?", true, {"start", "row 8 code 87"}},
        {"MEAS:PRES ?", true, {"start", "row 8 code 87"}},
        {"  :MEAS?", true, {"start", "row 7 code 87"}},
        {"STAT:OPER:COND?", true, {"start", "row 3 code 86"}},
        {"STAT:OPER:EVENT:COND?", true, {"start", "row 5 code 86"}},
        // Default nodes left out.
        {"CAL:ZERO", true, {"start", "row 20 code 52"}},
        {"CAL:ZERO:RUN", true, {"start", "row 21 code 53"}},
        {"SENS:UNIT?", true, {"start", "row 36 code 106"}},
        {"SENS:REF 10", true, {"start", "row 41 code 59 [10] 2"}},
        {"SYST:ERR?", true, {"start", "row 58 code 116"}},
        {"SYST:ERR:NEXT?", true, {"start", "row 60 code 116"}},
        // No child of MEASURE is PRES: below the default row 8 the search
        // compares only the node one level up and finds SENSe:PRESsure.
        {"MEAS:PRES", true, {"start", "row 26 code 45"}},
        // Partial long forms are no abbreviations.
        {"MEASU?", false, {"start"}},
        {"MEAS:PRESS?", false, {"start"}},
        // A suffix alone stands for the default node of its level.
        {"SENS:2:UNIT?", true, {"start", "suffix 1 2", "row 36 code 106"}},
        // The default node's short form already ends in "?": PRES?? is no
        // keyword.
        {"MEAS:2?", false, {"start"}},
        {"MEAS2:PRES12?", true, {"start", "suffix 0 MEAS2", "suffix 1 PRES12?", "row 8 code 87"}},
        {"2?", false, {"start"}},
        // A suffix after a default node left out is taken at the level of
        // the node it follows.
        {"SENS:RES2?", true, {"start", "suffix 2 RES2?", "row 31 code 103"}},
        {"SENS:PRES:RES2?", true, {"start", "suffix 2 RES2?", "row 31 code 103"}},
        // A suffix ends its header: letters after it, or after the "?",
        // make no header.
        {"MEAS2X:PRES?", false, {"start"}},
        {"MEAS:PRES2X?", false, {"start"}},
        {"MEAS:PRES?2", false, {"start"}},
        {"MEAS:PRES2?X", false, {"start"}},
        {"CAL2ZERO", false, {"start"}},
        {"UNIT?", true, {"start", "row 84 code 128"}},
        {"READ:PRES:CHAN?", true, {"start", "row 106 code 148"}},
    };
    for (const auto& c : cases) {
        const sScan scan = Scan(c.line);
        EXPECT_EQ(scan.accepted, c.accepted) << c.line;
        EXPECT_EQ(scan.events, c.events) << c.line;
    }
}

TEST(ScpiScan, SeparatorsAndParameters)
{
    const struct {
        const char* line;
        bool accepted;
        tEvents events;
    } cases[] = {
        {"MEAS:PRES?;MEAS:TEMP?", true, {"start", "row 8 code 87", ";", "row 9 code 88"}},
        {"MEAS:PRES?; :MEAS:TEMP?", true, {"start", "row 8 code 87", ";:", "row 9 code 88"}},
        {"MEAS:PRES?;TEMP?", false, {"start", "row 8 code 87", ";"}},
        {"MEAS:PRES?;", false, {"start", "row 8 code 87"}},
        {"MEAS:PRES?;  \r\n", false, {"start", "row 8 code 87"}},
        // The parameter runs to the line end.
        {"UNIT:PRES PSI;:MEAS?", true, {"start", "row 78 code 74 [PSI;:MEAS?] 3", ";:", "row 7 code 87"}},
        {"SENS:PRES:MODE  gauge abs \r\n", true, {"start", "row 29 code 57 [GAUGE ABS ] 10"}},
        {"SENS:REF=10", true, {"start", "row 41 code 59 [10] 2"}},
        // ":" after a parameter goes on from the header's row; the header
        // before it is not completed.
        {"SENS:REF 10:MODE?", true, {"start", "row 44 code 109"}},
        {"MEAS: PRES?", false, {"start"}},
        {"   ", false, {}},
        {"\t\r\n", false, {}},
        {"", true, {}},
        {"\r\n", true, {}},
        // 13 characters in a header, then 14.
        {"MEAS:TEMPERATURE2?", true, {"start", "suffix 1 TEMPERATURE2?", "row 9 code 88"}},
        {"MEASUREMEASURE", false, {"start"}},
        {"MEAS:TEMPERATURE22?", false, {"start"}},
    };
    for (const auto& c : cases) {
        const sScan scan = Scan(c.line);
        EXPECT_EQ(scan.accepted, c.accepted) << c.line;
        EXPECT_EQ(scan.events, c.events) << c.line;
    }
}

TEST(ScpiScan, LongLinesFailWhereTheCutFalls)
{
    // 78 characters before the line end still scan; from 79 on the line
    // has lost its end, after the commands before the cut.
    const std::string fits = "UNIT:PRES " + std::string(68, 'X');
    EXPECT_EQ(Scan(fits).events, (tEvents{"start", "row 78 code 74 [" + fits.substr(10) + "] 68"}));
    EXPECT_FALSE(Scan(fits + "X").accepted);

    std::string line;
    for (int i = 0; i < 8; ++i)
        line += "MEAS:PRES?;";
    const sScan scan = Scan(line);
    EXPECT_FALSE(scan.accepted);
    int completed = 0;
    for (const std::string& event : scan.events)
        completed += event == "row 8 code 87" ? 1 : 0;
    EXPECT_EQ(completed, 7);
}

TEST(ScpiScan, CommonCommands)
{
    const struct {
        const char* line;
        bool accepted;
        tEvents events;
    } cases[] = {
        {"*IDN?", true, {"start", "common 48 []"}},
        {" *idn?\r\n", true, {"start", "common 48 []"}},
        {":*RST", true, {"start", "common 45 []"}},
        {"*ESE 5 6", true, {"start", "common 45 [5]"}},
        {"*ESE=5", true, {"start", "common 45 [5]"}},
        {"*XYZ", false, {"start"}},
        // ";" belongs to the common header; after ";" a "*" header is looked
        // for in the tree.
        {"*CLS;*IDN?", false, {"start"}},
        {"MEAS?;*IDN?", false, {"start", "row 7 code 87", ";"}},
    };
    for (const auto& c : cases) {
        const sScan scan = Scan(c.line);
        EXPECT_EQ(scan.accepted, c.accepted) << c.line;
        EXPECT_EQ(scan.events, c.events) << c.line;
    }
}

TEST(ScpiScan, SyntaxSwitchesOfTheOtherParser)
{
    // Without the blank rule, "?" after a blank is a parameter.
    EXPECT_EQ(Scan("MEAS:PRES ?", kOtherSyntax).events, (tEvents{"start", "row 26 code 45 [?] 1"}));
    // A cut line: the common command needs its line end there.
    const std::string longCommon = "*ESE " + std::string(80, '1');
    EXPECT_TRUE(Scan(longCommon).accepted);
    EXPECT_FALSE(Scan(longCommon, kOtherSyntax).accepted);
    // RUN sits at level 3 (ZERO reached through the default node): the
    // search needs a deepest level of 4.
    EXPECT_FALSE(Scan("CAL:ZERO:RUN", {3, true, false}).accepted);
    EXPECT_TRUE(Scan("CAL:ZERO:RUN", {4, true, false}).accepted);
}

TEST(ScpiScan, RulesEndTheLine)
{
    cRecordingRules rules;
    cLog log;
    cScpiScanner scanner(cScpiParser::Tree(), cScpiParser::CommonCommands(), kScpiSyntax, rules, log);
    rules.completeStep = cScpiScanner::STEP_ACCEPT;
    EXPECT_TRUE(scanner.Scan("MEAS:PRES?;FOO"));
    rules.completeStep = cScpiScanner::STEP_FAIL;
    EXPECT_FALSE(scanner.Scan("MEAS:PRES?"));
    EXPECT_EQ(rules.events, (tEvents{"start", "row 8 code 87", "start", "row 8 code 87"}));
}

TEST(ScpiScan, TheTreeAsData)
{
    const cScpiTree& tree = cScpiParser::Tree();
    const int last = tree.Rows() - 1;
    ASSERT_EQ(tree.Rows(), cScpiParser::kTreeRows);
    EXPECT_TRUE(tree.IsSentinel(0));
    EXPECT_TRUE(tree.IsSentinel(last));
    for (int row = 1; row < last; ++row) {
        EXPECT_FALSE(tree.IsSentinel(row)) << row;
        // No node below a level the row does not use.
        int level = 0;
        while (tree.Node(row, level) != 0)
            ++level;
        for (int deeper = level; deeper < 6; ++deeper)
            EXPECT_EQ(tree.Node(row, deeper), 0) << row;
        EXPECT_LE(std::string(tree.ShortKeyword(row)).size(), kScpiHeaderLimit) << row;
        EXPECT_LE(std::string(tree.LongKeyword(row)).size(), kScpiHeaderLimit) << row;
    }
    EXPECT_EQ(tree.Node(tree.Rows(), 0), 0);
    int systemSave = 1;
    while (systemSave < last && std::string(tree.LongKeyword(systemSave)) != "SYSTEMSAVE")
        ++systemSave;
    EXPECT_STREQ(tree.ShortKeyword(systemSave), "SYSTSAV");
    EXPECT_EQ(FindScpiCommonCode(cScpiParser::CommonCommands(), "*IDN?"), 48);
    EXPECT_EQ(FindScpiCommonCode(cScpiParser::CommonCommands(), "*WAI"), 45);
    EXPECT_EQ(FindScpiCommonCode(cScpiParser::CommonCommands(), ""), -1);
}
