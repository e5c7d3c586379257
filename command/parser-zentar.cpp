#include "command/parser-zentar.h"

#include "command/cmd-internal.h"
#include "command/command.h"
#include "utility/line-edit.h"
#include "utility/usb-logfile.h"

namespace {

constexpr const char* kZentarParserSource = "parser-zentar";
constexpr const char* kParserEmulationPrefix = "_TMQ7";

struct sKeywordRow {
    int32_t code;
    const char* keyword;
};

constexpr sKeywordRow kKeywordRows[] = {
#define KTR_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD
};
static_assert(sizeof kKeywordRows / sizeof kKeywordRows[0] == 441, "the build enters 441 keyword rows");

// Separators of the native syntax: control bytes, blank, '=' and 0xFF;
// NUL is none.
bool IsSeparator(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return (byte >= 0x01 && byte <= 0x20) || byte == '=' || byte == 0xFF;
}

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A text as logs may show it: password parameters masked.
std::string Shown(const std::string& text) { return RemoteLogFile::MaskPassword(text); }

} // namespace

cZentarParser::cZentarParser()
{
    m_log.SetSource(kZentarParserSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kZentarParserSource);
    BuildKeywordTable();
    BuildEmulationTable();
}

void cZentarParser::BuildKeywordTable()
{
    m_keywords.clear();
    for (const sKeywordRow& row : kKeywordRows)
        m_keywords[row.keyword] = row.code;
}

void cZentarParser::SetMode(eMode mode)
{
    m_mode = mode;
    m_dialect = mode;
}

void cZentarParser::Record(int code, const std::string& text, bool push)
{
    m_error.SetCode(code);
    m_error.SetMessage(text);
    if (push)
        m_error.Push();
    m_log.Write(cError::PeekMessage());
}

bool cZentarParser::Parse(const std::string& line, cMessage& message, int /*portValue*/)
{
    m_log.Write("received:" + Shown(line));
    std::string text = ApplyBackspaces(cMessage::Upper(line));
    m_log.Write("edited:" + Shown(text));
    size_t start = 0;
    while (start < text.size() && IsLineEnd(text[start]))
        ++start;
    text.erase(0, start);
    m_log.Write("stripped:" + Shown(text));
    if (text.empty())
        return true;

    if (text.find(kParserEmulationPrefix) != std::string::npos) {
        SetMode(MODE_EMULATION);
        return ParseEmulation(text, message);
    }
    if (text.size() > 1 && (text[1] == 'X' || IsDigit(text[1]) || (text[1] == '?' && text.size() > 2 && text[2] == 'X'))) {
        SetMode(MODE_SHORT_FORM);
        return ParseShortForm(text);
    }
    SetMode(MODE_NATIVE);
    return ParseNative(text, message);
}

bool cZentarParser::ParseNative(const std::string& text, cMessage& message)
{
    size_t at = 0;
    while (at < text.size() && IsSeparator(text[at]))
        ++at;
    if (at == text.size()) {
        Record(ERR_SYNTAX, "Only whitespace", false);
        return true;
    }
    const size_t keywordStart = at;
    while (at < text.size() && !IsSeparator(text[at]))
        ++at;
    const std::string keyword = text.substr(keywordStart, at - keywordStart);
    while (at < text.size() && IsSeparator(text[at]))
        ++at;
    const size_t paramStart = at;
    while (at < text.size() && !IsLineEnd(text[at]))
        ++at;
    const std::string param = text.substr(paramStart, at - paramStart);

    const auto found = m_keywords.find(keyword);
    m_log.Write("keyword:" + keyword);
    if (found == m_keywords.end()) {
        Record(ERR_SYNTAX, "Syntax error:" + keyword, true);
        return true;
    }
    message.SetParam(param);
    if (!m_commandSet.Convert(found->second, message)) {
        // Masking keeps every position, so the parameter shows as masked.
        const std::string shownParam = Shown(text).substr(paramStart, param.size());
        Record(ERR_PARAMETER, "Parameter error:" + keyword + shownParam, true);
    }
    return true;
}

std::string cZentarParser::ResponseText(int id)
{
    const int code = m_commandSet.CodeOfCommand(id);
    for (const auto& [keyword, keywordCode] : m_keywords)
        if (keywordCode == code)
            return keyword;
    return std::to_string(id) + "\r\n";
}

const cResponse* cZentarParser::DefaultReading(cMessage& message)
{
    message.SetUnitsTo(kUnitsNoConversion);
    message.SetNumericFormat(m_mode == MODE_EMULATION ? FORMAT_DEFAULT : FORMAT_EXP_5);
    return cCommand::Instance()->Execute(QRY_STD, message);
}
