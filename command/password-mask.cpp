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

// Whether a reading of the text may differ from the text: what a parser's
// editing, a write-enable prefix or a channel address takes out.
bool MayBeReadOtherwise(const std::string& text)
{
    return text.find_first_of("\b*") != std::string::npos || cDQuartzParser::WriteEnableLength(text) != 0;
}

// The text as the DQuartz parser may read it, each reading with the places
// in the text of its characters: a password keyword a backspace, its
// addresses or its write-enable prefix cut in two ("IN*0100STPW 1") is read
// whole there. The whole text and each of its lines, each read as the
// remote road hands a received line on (its write-enable prefix cut first)
// and as the parser was handed it.
template <class tEachReading>
void ForEachDQuartzReading(const std::string& text, tEachReading each)
{
    const auto read = [&](size_t start, size_t end) {
        const auto first = text.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = text.begin() + static_cast<std::ptrdiff_t>(end);
        if (!Keywords().MayBeAssembledIn(first, last))
            return;
        const std::string part = text.substr(start, end - start);
        if (!MayBeReadOtherwise(part))
            return;
        each(start, cDQuartzParser::ReceivedReading(part));
        each(start, cDQuartzParser::Reading(part));
    };
    read(0, text.size());
    const size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos || firstEnd + 1 == text.size())
        return;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        read(start, end);
        start = end;
    }
}

// The lines of a write as the remote road keeps them, joined (line ends
// gone), each character with its place in the text; empty when the text
// has no line end before its last character.
cDQuartzParser::sReading JoinedReading(const std::string& text)
{
    cDQuartzParser::sReading reading;
    const size_t lastText = text.find_last_not_of("\r\n");
    if (lastText == std::string::npos || text.find_first_of("\r\n") > lastText)
        return reading;
    for (size_t at = 0; at < text.size(); ++at)
        if (text[at] != '\r' && text[at] != '\n') {
            reading.text += text[at];
            reading.from.push_back(at);
        }
    return reading;
}

// Whether a password keyword stands only across a line end of the text
// (":SYST:PASS:C" LF "EN 4958263"): the joined lines are then read too.
bool HeldOnlyJoined(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos && !Keywords().HeldIn(text) &&
           Keywords().MayBeAssembledIn(text.begin(), text.end()) && Keywords().HeldIn(JoinedReading(text).text);
}

// Whether any reading of the text (as it stands, as the native and PACE
// parsers read it after backspace editing, as the DQuartz parser reads it,
// its lines joined) holds a password keyword.
bool HeldInAnyReading(const std::string& text)
{
    if (Keywords().HeldIn(text) || HeldOnlyJoined(text))
        return true;
    // Every reading only takes characters out.
    if (!MayBeReadOtherwise(text) || !Keywords().MayBeAssembledIn(text.begin(), text.end()))
        return false;
    bool held = text.find('\b') != std::string::npos && Keywords().HeldIn(ApplyBackspaces(text));
    if (!held)
        ForEachDQuartzReading(text, [&](size_t, const cDQuartzParser::sReading& reading) {
            held = held || Keywords().HeldIn(reading.text);
        });
    return held;
}

// The text with what every parser's reading masks masked where it stands
// in the text; shown after backspace editing when it has backspaces, so
// that a code typed and erased is not shown either.
std::string MaskEveryReading(const std::string& text)
{
    std::string masked = text;
    const auto maskReading = [&masked](size_t start, const cDQuartzParser::sReading& reading) {
        std::string read = reading.text;
        MaskDirectReadings(read);
        for (size_t at = 0; at < read.size(); ++at)
            if (read[at] != reading.text[at])
                masked[start + reading.from[at]] = '*';
    };
    const bool edited = text.find('\b') != std::string::npos;
    if (edited) {
        cDQuartzParser::sReading reading;
        reading.text = ApplyBackspaces(text, &reading.from);
        maskReading(0, reading);
    } else {
        MaskDirectReadings(masked);
    }
    ForEachDQuartzReading(text, maskReading);
    if (HeldOnlyJoined(text))
        maskReading(0, JoinedReading(text));
    return edited ? ApplyBackspaces(masked) : masked;
}

} // namespace

std::string MaskPasswords(const std::string& text)
{
    // Most lines name no password command: they are not read through.
    return HeldInAnyReading(text) ? MaskEveryReading(text) : text;
}

void WriteMasked(const cLog& log, const char* label, const std::string& text)
{
    if (log.Writes())
        log.Write(label + MaskPasswords(text));
}
