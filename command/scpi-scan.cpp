#include "command/scpi-scan.h"

#include <algorithm>
#include <utility>

#include "command/message.h"
#include "command/password-mask.h"
#include "utility/line-edit.h"

namespace {

constexpr const char* kDigits = "0123456789";

bool IsControl(unsigned char byte) { return byte >= 0x01 && byte <= 0x1F; }

} // namespace

bool IsScpiBlank(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return (IsControl(byte) && byte != '\n') || byte == ' ' || byte == '=';
}

bool IsScpiParameterEnd(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return IsControl(byte) || byte == '=' || byte == 0xFF || byte == ':' || byte == ';';
}

bool IsScpiHeaderEnd(char ch) { return ch == ' ' || IsScpiParameterEnd(ch); }

int FindScpiCommonCode(const ScpiCommonRecord* table, const std::string& header)
{
    for (const ScpiCommonRecord* row = table; row && row->keyword && row->keyword[0] != '\0'; ++row)
        if (header == row->keyword)
            return row->code;
    return -1;
}

cScpiScanner::cScpiScanner(const cScpiTree& tree, const ScpiCommonRecord* common, const sScpiSyntax& syntax,
                           cRules& rules, cLog& log, size_t workingLength)
    : m_tree(tree), m_common(common), m_syntax(syntax), m_rules(rules), m_log(log), m_workingLength(workingLength)
{
}

std::string cScpiScanner::CleanLine(const std::string& line)
{
    const size_t start = line.find_first_not_of("\r\n");
    return ApplyBackspaces(start == std::string::npos ? std::string() : line.substr(start));
}

std::string cScpiScanner::WorkingLine(const std::string& cleaned, size_t length)
{
    std::string line = cMessage::Upper(cleaned);
    const size_t cr = line.find('\r');
    if (cr != std::string::npos)
        line[cr] = '\n';
    if (line.find('\n') == std::string::npos)
        line += '\n';
    line.resize(std::min(line.size(), length));
    const size_t zero = line.find('\0');
    if (zero != std::string::npos)
        line.resize(zero);
    return line;
}

void cScpiScanner::SkipBlanks()
{
    while (IsScpiBlank(Current()))
        ++m_at;
}

size_t cScpiScanner::Find(size_t from, bool (*inSet)(char)) const
{
    for (size_t at = from; at < m_line.size(); ++at)
        if (inSet(m_line[at]))
            return at;
    return std::string::npos;
}

bool cScpiScanner::Scan(const std::string& line)
{
    const std::string cleaned = CleanLine(line);
    // A password in the line is never logged. The masking scans lines
    // itself, with its log off: only a log that is on shows them.
    const bool logging = m_log.Writes();
    if (logging)
        m_log.Write(MaskPasswords(cleaned));
    if (cleaned.empty())
        return true;
    m_line = WorkingLine(cleaned, m_workingLength);
    if (logging)
        m_log.Write(MaskPasswords(m_line));

    m_at = 0;
    m_level = 0;
    m_row = 1;
    SkipBlanks();
    if (Current() == '\n')
        return false;
    if (Current() == ':')
        ++m_at;
    m_rules.StartLine();

    for (;;) {
        eStep step = STEP_ON;
        if (Current() == ';')
            step = NextCommand();
        else if (Current() == ':')
            step = Descend();
        else if (Current() == '*')
            return Common();
        if (step == STEP_ON)
            step = Header();
        if (step != STEP_ON)
            return step == STEP_ACCEPT;
    }
}

// ";": the next header is resolved from the root.
cScpiScanner::eStep cScpiScanner::NextCommand()
{
    ++m_at;
    m_level = 0;
    SkipBlanks();
    if (Current() == '\n')
        return STEP_FAIL;
    const bool fromRoot = Current() == ':';
    if (fromRoot)
        ++m_at;
    m_row = 1;
    m_rules.NextCommand(fromRoot);
    return STEP_ON;
}

// ":": one level down, to the first child of the row reached.
cScpiScanner::eStep cScpiScanner::Descend()
{
    ++m_level;
    if (m_level > m_syntax.deepestLevel)
        return STEP_FAIL;
    const int start = m_row;
    while (m_tree.Node(m_row, m_level) == 0) {
        if (m_tree.IsSentinel(m_row))
            return STEP_FAIL;
        for (int level = 0; level < m_level; ++level)
            if (m_tree.Node(m_row, level) != m_tree.Node(start, level))
                return STEP_FAIL;
        ++m_row;
    }
    ++m_at;
    return STEP_ON;
}

cScpiScanner::eStep cScpiScanner::Header()
{
    size_t end = Find(m_at, IsScpiHeaderEnd);
    if (end == std::string::npos)
        return STEP_FAIL;
    if (m_syntax.blankJoinsQuery && m_line[end] == ' ' && At(end + 1) == '?') {
        // The blank and the "?" change places: the "?" ends the header.
        std::swap(m_line[end], m_line[end + 1]);
        end = Find(end + 1, IsScpiHeaderEnd);
        if (end == std::string::npos)
            return STEP_FAIL;
    }
    // No row has an empty keyword; refusing it here also keeps the scan
    // moving.
    if (end == m_at || end - m_at > kScpiHeaderLimit)
        return STEP_FAIL;
    if (!Resolve(m_line.substr(m_at, end - m_at)))
        return STEP_FAIL;

    // What follows the header: the line end, a separator or a parameter.
    m_at = end;
    bool done = Current() == '\n';
    bool hasParameter = false;
    size_t parameterStart = 0;
    size_t parameterEnd = 0;
    if (!done) {
        SkipBlanks();
        done = Current() == '\n';
        if (!done && Current() != ';' && Current() != ':') {
            parameterStart = m_at;
            parameterEnd = Find(m_at, IsScpiParameterEnd);
            if (parameterEnd == std::string::npos)
                return STEP_FAIL;
            hasParameter = true;
            m_at = parameterEnd;
            SkipBlanks();
            done = Current() == '\n';
        }
    }
    if (done)
        m_log.Write("quit...");
    if (Current() != ';' && !done)
        return STEP_ON;

    sScpiCommand command;
    command.row = m_row;
    command.code = m_tree.Code(m_row);
    command.hasParameter = hasParameter;
    command.parameterLength = parameterEnd - parameterStart;
    command.parameter = hasParameter ? cMessage::Line(m_line.substr(parameterStart)) : std::string();
    const eStep step = m_rules.Complete(command);
    if (step != STEP_ON)
        return step;
    return done ? STEP_ACCEPT : STEP_ON;
}

bool IsScpiSuffixedHeader(const std::string& header)
{
    const size_t digit = header.find_first_of(kDigits);
    if (digit == std::string::npos || header.find('?') < digit)
        return false;
    const size_t end = header.find_first_not_of(kDigits, digit);
    return end == std::string::npos || (end + 1 == header.size() && header[end] == '?');
}

// The keyword without its numeric suffix, then its row in the tree. The
// rules take the suffix at the level of the row found: after a default node
// the header left out, that is the level of the node the suffix follows.
bool cScpiScanner::Resolve(std::string keyword)
{
    const std::string sent = keyword;
    const bool suffixed = keyword.find_first_of(kDigits) != std::string::npos;
    if (suffixed) {
        if (!IsScpiSuffixedHeader(keyword))
            return false;
        const size_t query = keyword.find('?');
        if (query != std::string::npos)
            keyword.erase(query);
        keyword.erase(keyword.find_first_of(kDigits));
        if (keyword.empty()) {
            // A suffix alone stands for the first default node here.
            int row = m_row;
            while (!m_tree.IsSentinel(row) && !(m_tree.Node(row, m_level + 1) == 0 && m_tree.IsDefault(row)))
                ++row;
            if (m_tree.IsSentinel(row))
                return false;
            keyword = m_tree.ShortKeyword(row);
        }
        if (query != std::string::npos)
            keyword += '?';
    }
    if (!Search(keyword))
        return false;
    if (suffixed)
        m_rules.TakeSuffix(m_level, sent);
    return true;
}

// The first candidate in table order whose short or long form is the
// keyword: a row below the same parent node (only the node one level up is
// compared) with no node deeper than the level. Past the last candidate the
// search goes one level down below the first default row it passed.
bool cScpiScanner::Search(const std::string& keyword)
{
    int row = m_row;
    int level = m_level;
    int parent = level == 0 ? 0 : m_tree.Node(row, level - 1);
    int noted = -1;
    for (;;) {
        if (level > m_syntax.deepestLevel - 1) {
            if (m_log.Writes())
                m_log.Write("could not find command " + keyword);
            return false;
        }
        if (m_tree.IsSentinel(row)) {
            if (noted < 0)
                return false;
            row = noted + 1;
            parent = m_tree.Node(row, level);
            ++level;
            noted = -1;
            continue;
        }
        const bool candidate =
            (level == 0 || m_tree.Node(row, level - 1) == parent) && m_tree.Node(row, level + 1) == 0;
        if (candidate) {
            if (m_tree.IsDefault(row) && noted < 0)
                noted = row;
            if (keyword == m_tree.ShortKeyword(row) || keyword == m_tree.LongKeyword(row))
                break;
        }
        ++row;
    }
    m_row = row;
    m_level = level;
    m_log.Write("match");
    return true;
}

// A common command: the header runs to the first blank ("; " and ":" belong
// to it), one token after it is the parameter, the rest is ignored.
bool cScpiScanner::Common()
{
    std::string text = m_line.substr(m_at);
    const size_t lineEnd = text.find('\n');
    if (lineEnd != std::string::npos)
        text.erase(lineEnd);
    else if (m_syntax.commonNeedsLineEnd)
        return false;

    size_t at = 0;
    while (at < text.size() && !IsScpiBlank(text[at]))
        ++at;
    const std::string header = text.substr(0, at);
    while (at < text.size() && IsScpiBlank(text[at]))
        ++at;
    const size_t start = at;
    while (at < text.size() && !IsScpiBlank(text[at]))
        ++at;
    const std::string parameter = text.substr(start, std::min(at - start, kScpiWorkingLength));

    const int code = FindScpiCommonCode(m_common, header);
    if (code < 0)
        return false;
    m_rules.CompleteCommon(code, parameter);
    return true;
}
