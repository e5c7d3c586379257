// The two dialects of the native parser besides its own syntax: the
// emulation dialect of the sibling instrument (lines carrying "_TMQ7", with
// keywords of their own, some two words long) and the short form, which
// has no commands.
#include <algorithm>
#include <iterator>

#include "command/cmd-internal.h"
#include "command/parser-zentar.h"
#include "utility/usb-logfile.h"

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
static_assert(std::size(kEmulationRows) == 41, "the build enters 41 emulation rows");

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

} // namespace

void cZentarParser::BuildEmulationTable()
{
    m_emulationKeywords.clear();
    for (const sEmulationRow& row : kEmulationRows)
        m_emulationKeywords[row.keyword] = row.code;
}

bool cZentarParser::ParseEmulation(const std::string& text, cMessage& message)
{
    // Password parameters masked; the positions are those of the text.
    const std::string shown = RemoteLogFile::MaskPassword(text);
    m_log.Write("tmq7:" + shown);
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

        const auto found = m_emulationKeywords.find(text.substr(start, end - start));
        if (found == m_emulationKeywords.end()) {
            // Recorded here only: the host gets no reply and no error.
            m_error.SetCode(ERR_SYNTAX);
            m_error.SetMessage("Syntax error:" + shown.substr(start, end - start));
        } else {
            message.SetParam(text.substr(paramStart, lineEnd - paramStart));
            // A code without a row (or a refused split parameter) runs
            // nothing, silently.
            m_commandSet.Convert(found->second, message);
        }

        // The next command: past the first separator at or after the line
        // end. Every round moves forward, since that separator lies at or
        // after this keyword's start.
        const size_t separator = text.find_first_of(kSeparators, lineEnd);
        start = separator == kNone ? kNone : text.find_first_not_of(kSeparators, separator);
    }
    return true;
}

// The short form has no commands: every such line is refused as a whole.
bool cZentarParser::ParseShortForm(const std::string& /*text*/) { return false; }
