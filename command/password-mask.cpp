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

// The text read by every parser's reading.
void MaskEveryReading(std::string& text)
{
    cZentarParser::MaskPasswords(text);
    cScpiGeParser::MaskPasswords(text);
}

} // namespace

std::string MaskPasswords(const std::string& text)
{
    static const cPasswordKeywords keywords;
    if (text.find('\b') == std::string::npos) {
        // Most lines name no password command: they are not read through.
        if (!keywords.HeldIn(text))
            return text;
        std::string masked = text;
        MaskEveryReading(masked);
        return masked;
    }
    // Shown as edited, so that a code typed and erased is not shown either.
    std::string edited = ApplyBackspaces(text);
    if (!keywords.HeldIn(edited) && !keywords.HeldIn(text))
        return text;
    MaskEveryReading(edited);
    return edited;
}

void WriteMasked(const cLog& log, const char* label, const std::string& text)
{
    if (log.Writes())
        log.Write(label + MaskPasswords(text));
}
