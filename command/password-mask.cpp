#include "command/password-mask.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "command/parser-dquartz.h"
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

    // Whether a reading that only takes characters out of the range may
    // hold one of the keywords: one spelled in order within it, gaps
    // allowed. A look at each byte, no copy.
    bool MayBeAssembledIn(std::string::const_iterator first, std::string::const_iterator last) const
    {
        if (m_everyText)
            return true;
        return std::any_of(m_keywords.begin(), m_keywords.end(), [&](const std::string& keyword) {
            auto next = keyword.begin();
            for (auto at = first; at != last && next != keyword.end(); ++at)
                if (UpperByte(*at) == *next)
                    ++next;
            return next == keyword.end();
        });
    }

private:
    std::vector<std::string> m_keywords;
    std::array<bool, 256> m_first{};
    bool m_everyText = false;
};

// The readings of the native and PACE parsers, which read the text as it
// stands.
void MaskDirectReadings(std::string& text)
{
    cZentarParser::MaskPasswords(text);
    cScpiGeParser::MaskPasswords(text);
}

const cPasswordKeywords& Keywords()
{
    static const cPasswordKeywords keywords;
    return keywords;
}

// Each line of the text as the DQuartz parser reads it, when that differs
// from the line and may hold a keyword: a password keyword its addresses or
// write-enable prefix cut in two ("IN*0100STPW 1") is read whole there.
template <class tEachLine>
void ForEachDQuartzReading(const std::string& text, tEachLine each)
{
    static constexpr char kWriteEnableMark[] = "EW";
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const auto first = text.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = text.begin() + static_cast<std::ptrdiff_t>(end);
        const bool cut = std::find(first, last, '*') != last ||
                         std::search(first, last, kWriteEnableMark, kWriteEnableMark + 2) != last;
        if (cut && Keywords().MayBeAssembledIn(first, last)) {
            const cDQuartzParser::sReading reading = cDQuartzParser::Reading(text.substr(start, end - start));
            if (reading.text.size() != end - start)
                each(start, reading);
        }
        start = end;
    }
}

bool HeldInAnyReading(const std::string& text)
{
    bool held = Keywords().HeldIn(text);
    if (!held)
        ForEachDQuartzReading(text, [&](size_t, const cDQuartzParser::sReading& reading) {
            held |= Keywords().HeldIn(reading.text);
        });
    return held;
}

// The text read by every parser's reading; what the DQuartz reading masks
// is masked where it stands in the text.
void MaskEveryReading(std::string& text)
{
    const std::string sent = text;
    MaskDirectReadings(text);
    ForEachDQuartzReading(sent, [&](size_t start, const cDQuartzParser::sReading& reading) {
        std::string masked = reading.text;
        MaskDirectReadings(masked);
        for (size_t at = 0; at < masked.size(); ++at)
            if (masked[at] != reading.text[at])
                text[start + reading.from[at]] = '*';
    });
}

} // namespace

std::string MaskPasswords(const std::string& text)
{
    if (text.find('\b') == std::string::npos) {
        // Most lines name no password command: they are not read through.
        if (!HeldInAnyReading(text))
            return text;
        std::string masked = text;
        MaskEveryReading(masked);
        return masked;
    }
    // Shown as edited, so that a code typed and erased is not shown either.
    std::string edited = ApplyBackspaces(text);
    if (!HeldInAnyReading(edited) && !Keywords().HeldIn(text))
        return text;
    MaskEveryReading(edited);
    return edited;
}

void WriteMasked(const cLog& log, const char* label, const std::string& text)
{
    if (log.Writes())
        log.Write(label + MaskPasswords(text));
}
