#include "command/parser-scpi-ge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <vector>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "utility/channels.h"
#include "utility/typed-number.h"
#include "utility/units.h"

namespace {

constexpr const char* kScpiGeParserSource = "parser-scpi-ge";

constexpr bool HasFlag(const char* flags, char flag)
{
    for (; *flags; ++flags)
        if (*flags == flag)
            return true;
    return false;
}

// The kind of one level from the table's letters; levels past the letters
// are ignored.
constexpr int KindAt(const char* kinds, int level)
{
    for (int at = 0; kinds[at]; ++at) {
        if (at == level)
            return kinds[at] == 'm' ? SUFFIX_MODULE : kinds[at] == 's' ? SUFFIX_SENSOR
                                                  : kinds[at] == 'i' ? SUFFIX_INDEX : SUFFIX_IGNORED;
    }
    return SUFFIX_IGNORED;
}

constexpr ScpiGeTreeRecord ScpiGeCommandTree[] = {
#define KTR_SCPI_GE_NODE(l0, l1, l2, l3, l4, l5, longKeyword, shortKeyword, flags, kinds, code)                 \
    {{l0, l1, l2, l3, l4, l5, 0},                                                                              \
     longKeyword,                                                                                              \
     shortKeyword,                                                                                             \
     HasFlag(flags, 'D'),                                                                                      \
     HasFlag(flags, 'N'),                                                                                      \
     HasFlag(flags, 'X'),                                                                                      \
     {KindAt(kinds, 0), KindAt(kinds, 1), KindAt(kinds, 2), KindAt(kinds, 3), KindAt(kinds, 4), KindAt(kinds, 5), \
      SUFFIX_MODULE},                                                                                          \
     code},
#include "command/scpi-ge-tree.def"
#undef KTR_SCPI_GE_NODE
};

constexpr ScpiCommonRecord ScpiGeCommonCommands[] = {
    {"*ESR?", 3}, {"*ESR", 164}, {"*STB?", 4}, {"*STB", 164}, {nullptr, 0},
};
static_assert(ScpiGeCommonCommands[std::size(ScpiGeCommonCommands) - 1].keyword == nullptr,
              "the common commands end with their end row");

// Six levels; a blank before "?" is no part of the header; a common
// command needs its line end.
constexpr sScpiSyntax kScpiGeSyntax = {cScpiGeParser::kLevels, false, true};

// The codes whose parameter is handed over as sent.
constexpr int kVerbatimCodes[] = {10, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 32, 39, 40, 42, 44, 46, 49};

// The code of the calibration-enable password: its parameter is never shown.
constexpr int kPasswordCode = 20;
// The code whose replies stay without header.
constexpr int kStatusByteCode = 4;

constexpr int kSuffixError = 28;
constexpr int kModuleError = 30;
constexpr int kSensorError = 31;

// "#" forms: the letter after "#" and the base it names.
struct sBase {
    char letter;
    int base;
};
constexpr sBase kBases[] = {{'B', 2}, {'Q', 8}, {'H', 16}};

// Factor letters: the power of ten each one stands for.
struct sFactor {
    char letter;
    int power;
};
constexpr sFactor kFactors[] = {{'A', -18}, {'G', 9}, {'K', 3}, {'M', -3}, {'T', 12}};

// The digits of a "#" form in their base, every one a digit of it, as a
// decimal text; the text as sent when they are not, or exceed an int.
std::string BasedNumber(const std::string& digits, int base, const std::string& text)
{
    if (digits.empty())
        return text;
    long value = 0;
    for (const char ch : digits) {
        const int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : base;
        if (digit >= base || value > (0x7FFFFFFFL - digit) / base)
            return text;
        value = value * base + digit;
    }
    return std::to_string(value);
}

// A number before a factor letter, scaled by its power of ten, in the
// parameter's scientific notation; the text as sent when what stands before
// the letter is no number, or the product is none.
std::string ScaledNumber(const std::string& number, int power, const std::string& text)
{
    double value = 0.0;
    if (!cMessage::ReadNumber(number, value))
        return text;
    for (int step = 0; step < std::abs(power); ++step)
        value = power > 0 ? value * 10.0 : value / 10.0;
    if (!std::isfinite(value))
        return text;
    cMessage scaled;
    scaled.SetParam(value);
    return scaled.GetParam();
}

// The reply header of a parser code, from the rows that carry it.
struct sHeaderNode {
    std::string keyword;  // short form without its "?"
    int kind;
};
struct sReplyShape {
    bool noHeader = false;   // first row of the code: no header, no reply
    bool emptyHeader = false;
    std::vector<sHeaderNode> nodes;  // level 0 first
};

int Depth(const ScpiGeTreeRecord& row)
{
    int depth = 0;
    while (depth < 7 && row.path[depth] != 0)
        ++depth;
    return depth;
}

bool SamePath(const int (&a)[7], const int (&b)[7]) { return std::equal(std::begin(a), std::end(a), std::begin(b)); }

int FirstRowOfPath(const int (&path)[7])
{
    for (int row = 1; row < cScpiGeParser::kTreeRows - 1; ++row)
        if (SamePath(ScpiGeCommandTree[row].path, path))
            return row;
    return 0;
}

sReplyShape ShapeOf(int code)
{
    sReplyShape shape;
    int first = -1;
    int last = -1;
    int deepest = -1;
    int depth = 0;
    for (int row = 1; row < cScpiGeParser::kTreeRows - 1; ++row) {
        if (ScpiGeCommandTree[row].code != code)
            continue;
        if (first < 0)
            first = row;
        last = row;
        if (Depth(ScpiGeCommandTree[row]) >= depth) {
            depth = Depth(ScpiGeCommandTree[row]);
            deepest = row;
        }
    }
    if (first < 0)
        return shape;
    shape.noHeader = ScpiGeCommandTree[first].noHeader;
    shape.emptyHeader = ScpiGeCommandTree[last].emptyHeader;
    int path[7];
    std::copy(std::begin(ScpiGeCommandTree[deepest].path), std::end(ScpiGeCommandTree[deepest].path), path);
    const ScpiGeTreeRecord& kinds = ScpiGeCommandTree[FirstRowOfPath(ScpiGeCommandTree[deepest].path)];
    shape.nodes.resize(static_cast<size_t>(depth));
    for (int level = depth - 1; level >= 0; --level) {
        std::string keyword = ScpiGeCommandTree[FirstRowOfPath(path)].shortKeyword;
        const size_t query = keyword.rfind('?');
        if (query != std::string::npos)
            keyword.erase(query);
        shape.nodes[static_cast<size_t>(level)] = {keyword, kinds.suffixKinds[level]};
        path[level] = 0;
    }
    return shape;
}

// The shapes of every code the tree carries, computed once.
const std::map<int, sReplyShape>& Shapes()
{
    static const std::map<int, sReplyShape> shapes = [] {
        std::map<int, sReplyShape> all;
        for (int row = 1; row < cScpiGeParser::kTreeRows - 1; ++row)
            if (all.count(ScpiGeCommandTree[row].code) == 0)
                all[ScpiGeCommandTree[row].code] = ShapeOf(ScpiGeCommandTree[row].code);
        return all;
    }();
    return shapes;
}

bool ShowsSuffix(int kind, int value)
{
    switch (kind) {
    case SUFFIX_MODULE:
    case SUFFIX_INDEX:
        return value > 1;
    case SUFFIX_SENSOR:
        return value == 2 || value == 12 || value == 21 || value == 22;
    default:
        return false;
    }
}

// The number of a header's suffix digits, bounded to an int.
int LeadingNumber(const std::string& digits)
{
    constexpr unsigned long kMost = 1000000000ul;
    unsigned long value = kMost;
    ReadTypedDigits(digits.substr(0, digits.find_first_not_of("0123456789")), kMost, value);
    return static_cast<int>(value);
}

// The parameter as it may be shown in a log.
std::string Shown(int code, const std::string& parameter)
{
    return code == kPasswordCode ? std::string(parameter.size(), '*') : parameter;
}

const cResponse* RunScpiGeOnBus(int id, const cMessage& message) { return cCommand::Instance()->Execute(id, message); }

bool IsHeaderWordCharacter(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_'; }

// What may stand between a header and its parameter: blanks, '=', and the
// comma or quote that glues a code to its header.
bool IsParameterSeparator(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '=' || ch == ',' || ch == '"' || ch == '\'';
}

// The calibration-enable header in its long and short forms, upper case.
const std::vector<std::string>& PasswordHeaders()
{
    static const std::vector<std::string> headers = [] {
        std::vector<std::string> found;
        const cScpiTree& tree = cScpiGeParser::Tree();
        for (int row = 1; !tree.IsSentinel(row); ++row)
            if (tree.Code(row) == kPasswordCode)
                for (const char* keyword : {tree.LongKeyword(row), tree.ShortKeyword(row)})
                    found.push_back(cMessage::Upper(keyword));
        return found;
    }();
    return headers;
}

// Where the parameter of the password header that ends at the position
// begins, or npos when the header goes on (a longer word, ":STAT?", "?").
// Digits glued to the header are its suffix when a parameter follows them
// ("CEN2 1234567"), else the code itself ("CEN4958263"). A header that goes
// on after its suffix ("CEN2X 4958263") is no header to the parser, but
// what follows it is the code all the same, and so are digits glued into
// the rest of its word ("CEN2X4958263").
size_t PasswordParameterStart(const std::string& line, size_t at)
{
    const auto isDigit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
    size_t end = at;
    while (end < line.size() && isDigit(line[end]))
        ++end;
    const bool suffix = end > at;
    size_t word = end;
    while (word < line.size() && IsHeaderWordCharacter(line[word]))
        ++word;
    if (word < line.size() && (line[word] == ':' || line[word] == '?'))
        return std::string::npos;
    if (word > end) {
        if (!suffix)
            return std::string::npos;
        const auto digit = std::find_if(line.begin() + static_cast<std::ptrdiff_t>(end),
                                        line.begin() + static_cast<std::ptrdiff_t>(word), isDigit);
        if (digit != line.begin() + static_cast<std::ptrdiff_t>(word))
            return static_cast<size_t>(digit - line.begin());
    } else if (suffix && (end == line.size() || !IsParameterSeparator(line[end]))) {
        return at;
    }
    // A port hands a write's lines on as one line: a code on the line
    // after its header's line end is its code all the same.
    end = word;
    while (end < line.size() && (IsParameterSeparator(line[end]) || line[end] == '\r' || line[end] == '\n'))
        ++end;
    return end;
}

} // namespace

bool cScpiGeParser::MaskPasswords(std::string& text)
{
    const std::string upper = cMessage::Upper(text);
    bool masked = false;
    for (const std::string& header : PasswordHeaders()) {
        // A header inside a parameter just masked would mask a part of it
        // again: the search goes on after it, so each byte is masked once.
        size_t next = 0;
        for (size_t at = upper.find(header); at != std::string::npos; at = upper.find(header, next)) {
            next = at + 1;
            if (at > 0 && IsHeaderWordCharacter(upper[at - 1]))
                continue;  // the end of a longer word
            const size_t start = PasswordParameterStart(upper, at + header.size());
            if (start == std::string::npos)
                continue;
            const size_t end = std::min(upper.find_first_of(";\r\n", start), upper.size());
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end),
                      '*');
            if (end > start) {
                masked = true;
                next = end;
            }
        }
    }
    return masked;
}

const std::vector<std::string>& cScpiGeParser::PasswordKeywords()
{
    static const std::vector<std::string> keywords = [] {
        std::vector<std::string> found;
        for (int row = 1; !Tree().IsSentinel(row); ++row) {
            if (Tree().Code(row) != kPasswordCode)
                continue;
            std::string keyword = Tree().IsDefault(row) ? "" : Tree().ShortKeyword(row);
            if (!keyword.empty() && keyword.back() == '?')
                keyword.pop_back();
            found.push_back(keyword);
        }
        return found;
    }();
    return keywords;
}

const cScpiTree& cScpiGeParser::Tree()
{
    static const tcScpiTreeTable<ScpiGeTreeRecord, kTreeRows> tree(ScpiGeCommandTree);
    return tree;
}

const ScpiGeTreeRecord& cScpiGeParser::Row(int row)
{
    return ScpiGeCommandTree[row >= 0 && row < kTreeRows ? row : 0];
}

const ScpiCommonRecord* cScpiGeParser::CommonCommands() { return ScpiGeCommonCommands; }

cScpiGeParser::cScpiGeParser() : m_scanner(Tree(), ScpiGeCommonCommands, kScpiGeSyntax, *this, m_log)
{
    m_log.SetSource(kScpiGeParserSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kScpiGeParserSource);
}

bool cScpiGeParser::Parse(const std::string& line, cMessage& message, int /*portValue*/)
{
    m_incoming = &message;
    const bool accepted = m_scanner.Scan(line);
    m_incoming = nullptr;
    return accepted;
}

void cScpiGeParser::StartLine()
{
    for (sSuffix& suffix : m_suffix)
        suffix = {};
    m_message.SetChannel(m_incoming->GetChannel());
    m_message.SetSensor(0);
    m_message.SetIndex(1);
    m_message.SetIndex2(1);
}

// The suffixes stay for the rest of the line, also after ";:".
void cScpiGeParser::NextCommand(bool /*fromRoot*/) {}

void cScpiGeParser::TakeSuffix(int level, const std::string& keyword)
{
    const size_t digit = keyword.find_first_of("0123456789");
    if (level < 0 || level >= kLevels || digit == std::string::npos)
        return;
    m_suffix[level] = {LeadingNumber(keyword.substr(digit)), true};
}

cScpiScanner::eStep cScpiGeParser::Complete(const sScpiCommand& command)
{
    const ScpiGeTreeRecord& row = Row(command.row);
    if (!SelectChannel(row))
        return cScpiScanner::STEP_ACCEPT;
    if (command.parameterLength > kScpiParameterLimit)
        return cScpiScanner::STEP_FAIL;
    HandOver(command.code, command.parameter);
    return cScpiScanner::STEP_ON;
}

void cScpiGeParser::CompleteCommon(int code, const std::string& parameter)
{
    m_message.SetParam(parameter);
    if (m_log.Writes())
        m_log.Write("Add message " + parameter);
    Convert(code, m_message);
}

bool cScpiGeParser::SelectChannel(const ScpiGeTreeRecord& row)
{
    for (int level = 0; level < kLevels; ++level) {
        if (!m_suffix[level].given)
            continue;
        const int value = m_suffix[level].value;
        const int kind = row.suffixKinds[level];
        if (kind == SUFFIX_INDEX) {
            m_message.SetIndex(value);
            continue;
        }
        if (kind != SUFFIX_MODULE && kind != SUFFIX_SENSOR)
            continue;
        if (value < 1 || value > 3) {
            m_message.SetIndex2(1);
            PushError(kSuffixError, "-114,\"Header suffix out of range\"");
            return false;
        }
        m_message.SetChannel(kChannelA + value - 1);
        m_message.SetSensorSelected(true);
        if (kind == SUFFIX_SENSOR) {
            m_message.SetSensor(0);
            m_message.SetIndex2(value == 1 ? 1 : 2);
        }
        if (RunScpiGeOnBus(QRY_PRESENT, m_message)->GetFieldBool(0))
            continue;
        // The port's last input without its line end, so the words stay in
        // the record.
        const std::string input = RunScpiGeOnBus(QRY_LAST_INPUT, *m_incoming)->GetText();
        if (kind == SUFFIX_MODULE)
            PushError(kModuleError, "Parameter error:" + input + ": 601 Module not available");
        else
            PushError(kSensorError, "Parameter error:" + input + ": 602 Sensor not available");
        return false;
    }
    return true;
}

void cScpiGeParser::PushError(int code, const std::string& message)
{
    m_error.SetCode(code);
    m_error.SetMessage(message);
    m_error.Push();
    m_log.Write(cError::PeekMessage());
}

void cScpiGeParser::HandOver(int code, const std::string& parameter)
{
    if (m_log.Writes())
        m_log.Write("Add message " + Shown(code, parameter));
    m_message.SetParam(ParameterForm(code, parameter));
    Convert(code, m_message);
}

std::string cScpiGeParser::ParameterForm(int code, const std::string& text)
{
    if (std::find(std::begin(kVerbatimCodes), std::end(kVerbatimCodes), code) != std::end(kVerbatimCodes))
        return text;
    cResponse cut;
    cut.SetText(text);
    const std::string form = cut.GetTextUpperTrimmed();
    if (form.empty())
        return text;
    if (form[0] == '#' && form.size() >= 2) {
        for (const sBase& base : kBases)
            if (form[1] == base.letter)
                return BasedNumber(form.substr(2), base.base, text);
        return text;
    }
    for (const sFactor& factor : kFactors)
        if (form.back() == factor.letter)
            return ScaledNumber(form.substr(0, form.size() - 1), factor.power, text);
    return text;
}

std::string cScpiGeParser::ReplyHeader(int code) const
{
    const auto found = Shapes().find(code);
    if (found == Shapes().end() || found->second.emptyHeader)
        return "";
    std::string header;
    for (size_t level = 0; level < found->second.nodes.size(); ++level) {
        const sHeaderNode& node = found->second.nodes[level];
        header += ":" + node.keyword;
        const sSuffix& suffix = m_suffix[level];
        if (suffix.given && ShowsSuffix(node.kind, suffix.value))
            header += std::to_string(suffix.value);
    }
    return header;
}

const cResponse* cScpiGeParser::Shape(const cResponse& response, int code)
{
    m_reply = response;
    const std::string text = response.GetText();
    const auto found = Shapes().find(code);
    if (code == kStatusByteCode || found == Shapes().end()) {
        m_reply.SetText(text);
    } else if (found->second.noHeader) {
        m_reply.SetText("");
    } else {
        const std::string header = ReplyHeader(code);
        m_reply.SetText(header.empty() ? std::string() : header + " " + text);
    }
    m_reply.SetOk(true);
    return &m_reply;
}

const cResponse* cScpiGeParser::Execute(cMessage& message)
{
    const cResponse* response = m_commandSet.Execute(message);
    if (!response->IsOk()) {
        m_reply = *response;
        return &m_reply;
    }
    return Shape(*response, message.GetParserCode());
}

const cResponse* cScpiGeParser::FormatResponse(const cResponse& response, const cMessage& message)
{
    if (!response.IsOk())
        return &response;
    return Shape(response, message.GetParserCode());
}

std::string cScpiGeParser::ResponseText(int /*id*/)
{
    static const std::string text = "Function not complete...";
    return text;
}

const cResponse* cScpiGeParser::DefaultReading(cMessage& message)
{
    message.SetNumericFormat(FORMAT_FIXED_7_POINT);
    message.SetParam(RunScpiGeOnBus(QRY_CHAN, message)->GetText());
    message.SetSensorSelected(false);
    message.SetUnitsTo(static_cast<int32_t>(UNIT_DISPLAY0));
    message.SetUnitsFrom(static_cast<int32_t>(UNIT_BASE));
    return RunScpiGeOnBus(QRY_SPECIFIC_READING, message);
}
