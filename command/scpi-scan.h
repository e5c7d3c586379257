// The scanning core of the SCPI parsers (plain SCPI and the PACE
// emulation): the clean-up of a line, the working line and its limits, the
// three character sets, the walk over a command tree (levels, short and long
// forms, default nodes), the parameter of a header, the separators ";" and
// ":", and the common commands.
//
// A parser brings its tree (through cScpiTree), its common-command table,
// its syntax (deepest level, the blank before "?", whether a common command
// needs its line end) and its rules (cScpiScanner::cRules): what a numeric
// suffix means, what ";" and ";:" reset, and what happens when a command is
// complete (channel selection, conversion). The scanner does the rest.
#pragma once

#include <cstddef>
#include <string>

#include "utility/log.h"

// Limits of every SCPI line.
constexpr size_t kScpiWorkingLength = 79;    // the working line, without its zero byte
constexpr size_t kScpiHeaderLimit = 13;      // one header keyword
constexpr size_t kScpiParameterLimit = 78;   // a parameter, to its end character

// Blank set: 0x01-0x09, 0x0B-0x1F, the space and "=" (LF and the zero byte
// are not blanks, so skipping stops at them).
bool IsScpiBlank(char ch);
// Header end set: 0x01-0x1F (LF included), the space, "=", 0xFF, ":", ";".
bool IsScpiHeaderEnd(char ch);
// Parameter end set: as the header end set without the space, so a
// parameter may hold blanks.
bool IsScpiParameterEnd(char ch);

// Whether a header holding digits is a keyword, its numeric suffix and at
// most a closing "?": the suffix ends the header ("CEN2X", "PRES?2" are no
// headers).
bool IsScpiSuffixedHeader(const std::string& header);

// One row of a common-command table {keyword, parser code}; a table ends
// with a row whose keyword is empty.
struct ScpiCommonRecord {
    const char* keyword;
    int code;
};

// The parser code of a common header (exact comparison); -1 when the table
// has none.
int FindScpiCommonCode(const ScpiCommonRecord* table, const std::string& header);

// A command tree read row by row. A row at level L has non-zero node numbers
// at levels 0 to L; a row whose level-0 node is 0 is a sentinel and ends
// every scan (the first and the last row of a table are sentinels).
class cScpiTree {
public:
    virtual ~cScpiTree() = default;
    virtual int Rows() const = 0;
    // 0 for a level beyond the row's path and for a row outside the table.
    virtual int Node(int row, int level) const = 0;
    virtual const char* LongKeyword(int row) const = 0;
    virtual const char* ShortKeyword(int row) const = 0;
    virtual bool IsDefault(int row) const = 0;
    virtual int Code(int row) const = 0;
    bool IsSentinel(int row) const { return Node(row, 0) == 0; }
};

// A constant table of records with the fields path[], longKeyword,
// shortKeyword, isDefault and code, seen as a cScpiTree.
template <class Record, size_t N>
class tcScpiTreeTable : public cScpiTree {
public:
    explicit tcScpiTreeTable(const Record (&rows)[N]) : m_rows(rows) {}

    int Rows() const override { return static_cast<int>(N); }
    int Node(int row, int level) const override
    {
        constexpr int levels = static_cast<int>(sizeof(Record::path) / sizeof(Record::path[0]));
        return InTable(row) && level >= 0 && level < levels ? m_rows[row].path[level] : 0;
    }
    const char* LongKeyword(int row) const override { return InTable(row) ? m_rows[row].longKeyword : ""; }
    const char* ShortKeyword(int row) const override { return InTable(row) ? m_rows[row].shortKeyword : ""; }
    bool IsDefault(int row) const override { return InTable(row) && m_rows[row].isDefault; }
    int Code(int row) const override { return InTable(row) ? m_rows[row].code : 0; }

private:
    static bool InTable(int row) { return row >= 0 && row < static_cast<int>(N); }
    const Record (&m_rows)[N];
};

// How a parser's syntax differs from the other's.
struct sScpiSyntax {
    int deepestLevel;          // ":" beyond it fails; the search gives up one level above it
    bool blankJoinsQuery;      // "PRES ?" reads as "PRES?"
    bool commonNeedsLineEnd;   // a common command without LF (a cut line) fails
};

// A tree header resolved by the scan, as the parser gets it to complete.
struct sScpiCommand {
    int row;                 // the matched tree row
    int code;                // its parser code
    bool hasParameter;
    size_t parameterLength;  // from its first character to its end character
    std::string parameter;   // from its first character to the line end
};

class cScpiScanner {
public:
    // What completing a command, or a rule, makes of the rest of the line.
    enum eStep { STEP_ON, STEP_ACCEPT, STEP_FAIL };

    // What one parser adds to the scan.
    class cRules {
    public:
        virtual ~cRules() = default;
        // A non-empty line starts (after its leading blanks and ":").
        virtual void StartLine() = 0;
        // ";" began the next command; fromRoot when a ":" followed it.
        virtual void NextCommand(bool fromRoot) = 0;
        // A header keyword holds a numeric suffix (the keyword as sent); the
        // level is that of the row it resolved to, below any default node
        // the header left out.
        virtual void TakeSuffix(int level, const std::string& keyword) = 0;
        // A tree command ended at ";" or at the line end.
        virtual eStep Complete(const sScpiCommand& command) = 0;
        // A common command of the table; the line is then accepted.
        virtual void CompleteCommon(int code, const std::string& parameter) = 0;
    };

    // The working line holds at most workingLength characters (without its
    // zero byte).
    cScpiScanner(const cScpiTree& tree, const ScpiCommonRecord* common, const sScpiSyntax& syntax, cRules& rules,
                 cLog& log, size_t workingLength = kScpiWorkingLength);
    cScpiScanner(const cScpiScanner&) = delete;
    cScpiScanner& operator=(const cScpiScanner&) = delete;

    // One line: false when it is not in the syntax (the remote road then
    // records a syntax error). Commands completed before a failure stay
    // completed.
    bool Scan(const std::string& line);

    // Leading CR and LF removed, then each backspace with the character
    // before it.
    static std::string CleanLine(const std::string& line);
    // Upper case, the first CR made LF (LF appended when there is none), at
    // most 79 characters (or the length given) up to a zero byte: a line
    // longer than 78 characters before its end loses its LF.
    static std::string WorkingLine(const std::string& cleaned, size_t length = kScpiWorkingLength);

private:
    char At(size_t at) const { return at < m_line.size() ? m_line[at] : '\0'; }
    char Current() const { return At(m_at); }
    void SkipBlanks();
    // The first position from `from` whose character is in the set; npos
    // when the zero byte comes first.
    size_t Find(size_t from, bool (*inSet)(char)) const;

    eStep NextCommand();
    eStep Descend();
    // Reads one header and what follows it, completing its command at ";"
    // or at the line end.
    eStep Header();
    bool Resolve(std::string keyword);
    bool Search(const std::string& keyword);
    bool Common();

    const cScpiTree& m_tree;
    const ScpiCommonRecord* m_common;
    sScpiSyntax m_syntax;
    cRules& m_rules;
    cLog& m_log;
    size_t m_workingLength;

    // Scan state of one line.
    std::string m_line;
    size_t m_at = 0;
    int m_level = 0;
    int m_row = 1;
};
