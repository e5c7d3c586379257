/*
 * Turns a received line into queued commands of the native command set, and blanks passwords in
 * text that is to be logged or shown. Parse upper-cases and edits the line, picks a dialect and
 * passes the text on; the native path looks the keyword up in a map built by the constructor and
 * leaves the parameter in the caller's message for Convert. The masking functions are static and
 * need no parser object. They find positions in an upper-cased copy and write asterisks at the
 * same positions of the original, so masking must never change a length.
 */
#include "command/parser-zentar.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <vector>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "command/keyword-line.h"
#include "command/password-mask.h"
#include "utility/line-edit.h"

namespace {

constexpr const char* kZentarParserSource = "parser-zentar";

struct sKeywordRow {
    int32_t code;
    const char* keyword;
};

// Each entry of the included list becomes one row, so parsing and masking work from the same
// keywords.
constexpr sKeywordRow kKeywordRows[] = {
#define KTR_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-keywords.def"
#undef KTR_KEYWORD
};

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

bool IsKeywordDigit(char ch) { return ch >= '0' && ch <= '9'; }

} // namespace

const std::vector<std::string>& cZentarParser::NativePasswordKeywords()
{
    static const std::vector<std::string> keywords = [] {
        std::vector<std::string> found;
        for (const sKeywordRow& row : kKeywordRows)
            if (cZentarCommand::IsPasswordCode(row.code))
                found.emplace_back(row.keyword);
        return found;
    }();
    return keywords;
}

bool cZentarParser::MaskCommand(std::string& text, const sCommandSpan& command, int code)
{
    size_t from = command.paramStart;
    if (code < 0) {
        // A keyword this reading does not know that is a password keyword
        // (an emulation line's "INSTPW") or begins with one, the password
        // glued on ("INSTPW,205938"); a letter or '_' after it makes another
        // word.
        const std::string keyword = cMessage::Upper(text.substr(command.keywordStart, command.keywordLength));
        const auto& passwords = NativePasswordKeywords();
        const auto prefix = std::find_if(passwords.begin(), passwords.end(), [&](const std::string& word) {
            if (keyword.compare(0, word.size(), word) != 0)
                return false;
            // The blank stands for the end of the keyword, so an exact match passes the test below
            // like one followed by a comma.
            const char next = keyword.size() > word.size() ? keyword[word.size()] : ' ';
            return !(next >= 'A' && next <= 'Z') && next != '_';
        });
        if (prefix == passwords.end())
            return false;
        const size_t keywordEnd = command.keywordStart + command.keywordLength;
        size_t at = command.keywordStart + prefix->size();
        // Skips the glue, so only the password is blanked: for "INSTPW,205938" the search starts
        // at offset 6, stops at 7 and gives "INSTPW,******".
        while (at < keywordEnd && !std::isalnum(static_cast<unsigned char>(text[at])))
            ++at;
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(keywordEnd),
                  '*');
    } else if (!cZentarCommand::IsPasswordCode(code)) {
        return false;
    }
    // Reached for a known password code and for an unknown keyword that matched above. An empty
    // parameter fills nothing, yet the result is still true.
    const size_t to = command.paramStart + command.paramLength;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to), '*');
    return true;
}

bool cZentarParser::MaskPasswords(std::string& text)
{
    // Each line read as the native syntax reads a line: a keyword, its
    // separators (line ends among them) and the parameter to the line end.
    const std::string upper = cMessage::Upper(text);
    bool masked = false;
    size_t at = 0;
    for (;;) {
        at = std::find_if_not(upper.begin() + static_cast<std::ptrdiff_t>(at), upper.end(), IsKeywordSeparator) -
             upper.begin();
        if (at >= upper.size())
            break;
        const sKeywordLine line = SplitKeywordLine(upper, at);
        const sCommandSpan command = {at, line.keyword.size(), line.paramStart, line.param.size()};
        const auto code = [&] {
            const auto found = std::find_if(std::begin(kKeywordRows), std::end(kKeywordRows),
                                            [&](const sKeywordRow& row) { return line.keyword == row.keyword; });
            return found == std::end(kKeywordRows) ? -1 : found->code;
        }();
        masked |= MaskCommand(text, command, code);
        // Goes on at the end of the parameter; the line end there counts as a separator and is
        // skipped by the next round.
        at = line.paramStart + line.param.size();
    }
    masked |= MaskEmulationPasswords(text);
    // The upper-cased copy dates from before the first pass, so a keyword that an earlier pass has
    // blanked in the text is still found.
    masked |= MaskPasswordKeywords(text, upper);
    return masked;
}

bool cZentarParser::MaskPasswordKeywords(std::string& text, const std::string& upper)
{
    // A password keyword wherever it stands (behind a prefix, in another
    // command's parameter, after a ';'), but not the start of a longer word.
    bool masked = false;
    for (const std::string& keyword : PasswordKeywords()) {
        // A keyword inside a parameter just masked would mask a part of it
        // again: the search goes on after it, so each byte is masked once.
        size_t next = 0;
        for (size_t at = upper.find(keyword); at != std::string::npos; at = upper.find(keyword, next)) {
            // Restarts one character on when nothing gets masked, so the loop always advances; a
            // masked parameter moves this to its end instead.
            next = at + 1;
            size_t start = at + keyword.size();
            // Reads the character at start, so the caller tests the bound first. A digit does not
            // continue the word: in "INSTPW205938" the digits are masked.
            const auto wordGoesOn = [&] {
                return std::isalpha(static_cast<unsigned char>(upper[start])) != 0 || upper[start] == '_';
            };
            if (start < upper.size() && wordGoesOn())
                continue;
            const auto separates = [&] {
                // Line ends are left out although they are keyword separators, so a keyword at the
                // end of its line does not mask the next line.
                return !IsLineEnd(upper[start]) && (IsKeywordSeparator(upper[start]) || upper[start] == ',');
            };
            while (start < upper.size() && separates())
                ++start;
            // In "UNITS PSI;INSTPW 205938" the keyword stands at 10, start moves from 16 to 17 and
            // end is 23, which blanks the six digits.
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
    // A keyword listed twice keeps the code of its last row.
    for (const sKeywordRow& row : kKeywordRows)
        m_keywords[row.keyword] = row.code;
}

// Keeps the mode used by DefaultReading and the dialect reported by the base class in step.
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
    WriteMasked(m_log, "received:", line);
    std::string text = ApplyBackspaces(cMessage::Upper(line));
    WriteMasked(m_log, "edited:", text);
    size_t start = 0;
    // Done after backspace editing, which can bring a line end to the front. The dialect test
    // below counts characters from the start of the text.
    while (start < text.size() && IsLineEnd(text[start]))
        ++start;
    text.erase(0, start);
    WriteMasked(m_log, "stripped:", text);
    // An empty line is accepted, queues nothing and leaves the mode of the previous line in force.
    if (text.empty())
        return true;

    // Tested first, so the prefix wins even where the second character would mean the short form.
    if (text.find(kEmulationPrefix) != std::string::npos) {
        SetMode(MODE_EMULATION);
        return ParseEmulation(text, message);
    }
    // "A1" and "A?X" are short form, while a single character is native; the size checks keep the
    // indexes within the text.
    if (text.size() > 1 &&
        (text[1] == 'X' || IsKeywordDigit(text[1]) || (text[1] == '?' && text.size() > 2 && text[2] == 'X'))) {
        SetMode(MODE_SHORT_FORM);
        return ParseShortForm(text);
    }
    SetMode(MODE_NATIVE);
    return ParseNative(text, message);
}

bool cZentarParser::ParseNative(const std::string& text, cMessage& message)
{
    const size_t start = std::find_if_not(text.begin(), text.end(), IsKeywordSeparator) - text.begin();
    if (start == text.size()) {
        Record(ERR_SYNTAX, "Only whitespace", false);
        // True although nothing was queued: false would make the caller report a syntax error for
        // the line.
        return true;
    }
    const sKeywordLine line = SplitKeywordLine(text, start);
    // Masked only for a log line that is written or an error text; masking
    // keeps every position, so keyword and parameter show as masked.
    std::optional<std::string> shownText;
    auto shown = [&](size_t from, size_t length) {
        if (!shownText)
            shownText = ::MaskPasswords(text);
        return shownText->substr(from, length);
    };

    const auto found = m_keywords.find(line.keyword);
    if (m_log.Writes())
        m_log.Write("keyword:" + shown(start, line.keyword.size()));
    if (found == m_keywords.end()) {
        Record(ERR_SYNTAX, "Syntax error:" + shown(start, line.keyword.size()), true);
        // The error is already pushed, so false would have the caller report the same line again.
        return true;
    }
    // Convert takes the parameter from the message, so it must be set first.
    message.SetParam(line.param);
    if (!m_commandSet.Convert(found->second, message))
        Record(ERR_PARAMETER, "Parameter error:" + line.keyword + shown(line.paramStart, line.param.size()), true);
    return true;
}

std::string cZentarParser::ResponseText(int id)
{
    const int code = m_commandSet.CodeOfCommand(id);
    // Searches the map backwards, from code to keyword. The map is sorted, so of several keywords
    // with one code the first in byte order is returned.
    for (const auto& [keyword, keywordCode] : m_keywords)
        if (keywordCode == code)
            return keyword;
    return std::to_string(id) + "\r\n";
}

const cResponse* cZentarParser::DefaultReading(cMessage& message)
{
    message.SetUnitsTo(kUnitsNoConversion);
    // The mode of the last line that was not empty decides; short-form lines get the same format
    // as native ones.
    message.SetNumericFormat(m_mode == MODE_EMULATION ? FORMAT_DEFAULT : FORMAT_EXP_5);
    return cCommand::Instance()->Execute(QRY_STD, message);
}
