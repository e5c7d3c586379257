#include "command/password-mask.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "command/parser-scpi-ge.h"
#include "command/parser-zentar.h"
#include "utility/line-edit.h"

namespace {

char UpperByte(char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); }

// The keywords one of which, in any case, every text the parsers would mask
// holds: the native and emulation password keywords, and what every header
// of the SCPI calibration-enable password spells. An empty one (no keyword
// is sure) holds in every text.
class cPasswordKeywords {
public:
    cPasswordKeywords()
    {
        m_keywords = cZentarParser::PasswordKeywords();
        const auto& scpi = cScpiGeParser::PasswordKeywords();
        m_keywords.insert(m_keywords.end(), scpi.begin(), scpi.end());
        for (std::string& keyword : m_keywords) {
            std::transform(keyword.begin(), keyword.end(), keyword.begin(), UpperByte);
            if (keyword.empty()) {
                m_everyText = true;
                continue;
            }
            m_first[static_cast<unsigned char>(keyword[0])] = true;
            m_first[static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(keyword[0])))] = true;
        }
    }

    // Whether the text holds one of the keywords: a look at each byte for a
    // keyword's first letter, and only there a comparison.
    bool HeldIn(const std::string& text) const
    {
        if (m_everyText)
            return true;
        for (size_t at = 0; at < text.size(); ++at) {
            if (!m_first[static_cast<unsigned char>(text[at])])
                continue;
            for (const std::string& keyword : m_keywords)
                if (text.size() - at >= keyword.size() &&
                    std::equal(keyword.begin(), keyword.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                               [](char word, char ch) { return word == UpperByte(ch); }))
                    return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_keywords;
    std::array<bool, 256> m_first{};
    bool m_everyText = false;
};

// The text read by every parser's reading; true when one masked something.
bool MaskEveryReading(std::string& text)
{
    const bool native = cZentarParser::MaskPasswords(text);
    const bool scpi = cScpiGeParser::MaskPasswords(text);
    return native || scpi;
}

// A command a host put after a ';' is read on its own as well, to the next
// ';' or line end: a parser stops at a header it refuses (":BOGUS;" or
// "*CLS;" before a PACE password) and the native syntax takes the rest of
// its line as one parameter ("UNITS PSI;INSTPW 205938"), but the password
// after it was sent all the same.
bool MaskCommandsAfterSemicolons(std::string& text, const cPasswordKeywords& keywords)
{
    bool masked = false;
    for (size_t semicolon = text.find(';'); semicolon != std::string::npos; semicolon = text.find(';', semicolon + 1)) {
        const size_t start = semicolon + 1;
        const size_t end = std::min(text.find_first_of(";\r\n", start), text.size());
        std::string command = text.substr(start, end - start);
        if (!keywords.HeldIn(command) || !MaskEveryReading(command))
            continue;
        text.replace(start, command.size(), command);
        masked = true;
    }
    return masked;
}

} // namespace

std::string MaskPasswords(const std::string& text)
{
    static const cPasswordKeywords keywords;
    const bool edited = text.find('\b') != std::string::npos;
    const std::string editedText = edited ? ApplyBackspaces(text) : std::string();
    const std::string& read = edited ? editedText : text;
    // Most lines name no password command: they are not read through.
    if (!keywords.HeldIn(read))
        return text;
    std::string masked = read;
    const bool whole = MaskEveryReading(masked);
    const bool commands = MaskCommandsAfterSemicolons(masked, keywords);
    return whole || commands ? masked : text;
}

void WriteMasked(const cLog& log, const char* label, const std::string& text)
{
    if (log.Writes())
        log.Write(label + MaskPasswords(text));
}
