// The two dialects of the native parser besides its own syntax: the
// emulation dialect of the sibling instrument (lines carrying "_TMQ7", with
// keywords of their own, some two words long) and the short form, which
// has no commands.
#include <algorithm>
#include <iterator>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-zentar.h"
#include "command/password-mask.h"

namespace {

struct sEmulationRow {
    int32_t code;
    const char* keyword;
};

constexpr sEmulationRow kEmulationRows[] = {
#define KTR_EMULATION_KEYWORD(code, keyword) {code, keyword},
#include "command/zentar-emulation-keywords.def"
#undef KTR_EMULATION_KEYWORD
};

// Separators of the dialect: blank, comma and tab. CR and LF end a
// parameter but separate nothing.
constexpr const char* kSeparators = " ,\t";
constexpr const char* kLineEnds = "\r\n";
constexpr size_t kNone = std::string::npos;

// A text holding any of these takes two-word keywords, for every command.
constexpr const char* kTwoWordMarks[] = {"FUNC", "CAL ", "TEST"};

// The end of the word starting at the position: its first separator, but
// never past the line end.
size_t WordEnd(const std::string& text, size_t from, size_t lineEnd)
{
    return std::min(text.find_first_of(kSeparators, from), lineEnd);
}

// One command of an emulation line: its keyword, and its parameter to the
// line end.
struct sEmulationCommand {
    size_t keywordStart;
    size_t keywordEnd;
    size_t paramStart;
    size_t lineEnd;
};

// Calls the function with each command of the (upper-cased) text.
template <typename tEach>
void ForEachEmulationCommand(const std::string& text, tEach each)
{
    const bool twoWords = std::any_of(std::begin(kTwoWordMarks), std::end(kTwoWordMarks),
                                      [&](const char* mark) { return text.find(mark) != kNone; });

    // The first command follows the line's first separator run: on a line
    // that begins with the prefix, it is the second word.
    size_t start = text.find_first_of(kSeparators);
    if (start != kNone)
        start = text.find_first_not_of(kSeparators, start);
    while (start != kNone) {
        const size_t lineEnd = std::min(text.find_first_of(kLineEnds, start), text.size());
        size_t end = WordEnd(text, start, lineEnd);
        if (twoWords && end < lineEnd) {
            // The separator run and the second word belong to the keyword.
            const size_t second = text.find_first_not_of(kSeparators, end);
            end = second == kNone ? lineEnd : WordEnd(text, second, lineEnd);
        }
        const size_t paramStart = std::min(text.find_first_not_of(kSeparators, end), lineEnd);
        each(sEmulationCommand{start, end, paramStart, lineEnd});

        // The next command: past the first separator at or after the line
        // end. Every round moves forward, since that separator lies at or
        // after this keyword's start.
        const size_t separator = text.find_first_of(kSeparators, lineEnd);
        start = separator == kNone ? kNone : text.find_first_not_of(kSeparators, separator);
    }
}

int EmulationCode(const std::string& keyword)
{
    for (const sEmulationRow& row : kEmulationRows)
        if (keyword == row.keyword)
            return row.code;
    return -1;
}

} // namespace

void cZentarParser::BuildEmulationTable()
{
    m_emulationKeywords.clear();
    for (const sEmulationRow& row : kEmulationRows)
        m_emulationKeywords[row.keyword] = row.code;
}

bool cZentarParser::ParseEmulation(const std::string& text, cMessage& message)
{
    WriteMasked(m_log, "tmq7:", text);
    ForEachEmulationCommand(text, [&](const sEmulationCommand& command) {
        const auto found = m_emulationKeywords.find(text.substr(command.keywordStart, command.keywordEnd - command.keywordStart));
        if (found == m_emulationKeywords.end()) {
            // Recorded here only: the host gets no reply and no error. Password
            // parameters masked; the positions are those of the text.
            const std::string shown = ::MaskPasswords(text);
            m_error.SetCode(ERR_SYNTAX);
            m_error.SetMessage("Syntax error:" +
                               shown.substr(command.keywordStart, command.keywordEnd - command.keywordStart));
            return;
        }
        message.SetParam(text.substr(command.paramStart, command.lineEnd - command.paramStart));
        // A code without a row (or a refused split parameter) runs
        // nothing, silently.
        m_commandSet.Convert(found->second, message);
    });
    return true;
}

const std::vector<std::string>& cZentarParser::PasswordKeywords()
{
    static const std::vector<std::string> keywords = [] {
        std::vector<std::string> found = NativePasswordKeywords();
        for (const sEmulationRow& row : kEmulationRows)
            if (cZentarCommand::IsPasswordCode(row.code))
                found.emplace_back(row.keyword);
        return found;
    }();
    return keywords;
}

bool cZentarParser::MaskEmulationPasswords(std::string& text)
{
    const std::string upper = cMessage::Upper(text);
    if (upper.find(kEmulationPrefix) == kNone)
        return false;
    // Read as the parser reads the line: from its first character that is
    // no line end.
    const size_t offset = std::min(upper.find_first_not_of(kLineEnds), upper.size());
    bool masked = false;
    ForEachEmulationCommand(upper.substr(offset), [&](const sEmulationCommand& command) {
        const size_t length = command.keywordEnd - command.keywordStart;
        const sCommandSpan span = {offset + command.keywordStart, length, offset + command.paramStart,
                                   command.lineEnd - command.paramStart};
        masked |= MaskCommand(text, span, EmulationCode(upper.substr(span.keywordStart, length)));
    });
    return masked;
}

// The short form has no commands: every such line is refused as a whole.
bool cZentarParser::ParseShortForm(const std::string& /*text*/) { return false; }
