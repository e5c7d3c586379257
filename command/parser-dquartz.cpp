#include "command/parser-dquartz.h"

#include <algorithm>
#include <cstring>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "command/keyword-line.h"
#include "command/password-mask.h"
#include "utility/channels.h"
#include "utility/line-edit.h"

namespace {

constexpr const char* kDQuartzParserSource = "parser-dquartz";

struct sDQuartzKeywordRow {
    const char* keyword;
    int32_t code;
};
constexpr sDQuartzKeywordRow kDQuartzKeywordRows[] = {
#define KTR_DQUARTZ_KEYWORD(keyword, code) {keyword, code},
#include "command/dquartz-keywords.def"
#undef KTR_DQUARTZ_KEYWORD
};

// The channel addresses, in the order they are applied: the address, the
// channel's name (the parameter of QRY_PRESENT and CMD_CHAN) and number.
struct sChannelAddress {
    const char* address;
    const char* name;
    int channel;
};
constexpr sChannelAddress kChannelAddresses[] = {
    {"*0100", "A", kChannelA},
    {"*0200", "B", kChannelB},
    {"*0300", "C", kChannelC},
    {"*0400", "D", kChannelComputed},
    {"*0500", "BARO", kChannelBarometric},
};

// The write-enable mark and the prefix it takes off.
constexpr const char* kWriteEnableMark = "EW";
constexpr size_t kWriteEnablePrefix = 7;

// Takes the first occurrence of each channel address out of the text, in
// table order, calling taken (address, place) after each; stops when it
// answers false, and answers false then.
template <class tTaken>
bool TakeChannelAddresses(std::string& text, tTaken taken)
{
    for (const sChannelAddress& address : kChannelAddresses) {
        const size_t at = text.find(address.address);
        if (at == std::string::npos)
            continue;
        text.erase(at, std::strlen(address.address));
        if (!taken(address, at))
            return false;
    }
    return true;
}

} // namespace

size_t cDQuartzParser::WriteEnableLength(const std::string& line)
{
    return line.find(kWriteEnableMark) == std::string::npos ? 0 : std::min(kWriteEnablePrefix, line.size());
}

std::string cDQuartzParser::Edited(const std::string& line, std::vector<size_t>* places)
{
    std::string text = ApplyBackspaces(line, places);
    const size_t lineEnds = std::min(text.find_first_not_of("\r\n"), text.size());
    text.erase(0, lineEnds);
    if (places)
        places->erase(places->begin(), places->begin() + static_cast<std::ptrdiff_t>(lineEnds));
    return text;
}

cDQuartzParser::sReading cDQuartzParser::Reading(const std::string& line)
{
    sReading reading;
    reading.text = Edited(line, &reading.from);
    // The addresses are digits: case does not change where they stand.
    TakeChannelAddresses(reading.text, [&reading](const sChannelAddress& address, size_t at) {
        const auto first = reading.from.begin() + static_cast<std::ptrdiff_t>(at);
        reading.from.erase(first, first + static_cast<std::ptrdiff_t>(std::strlen(address.address)));
        return true;
    });
    return reading;
}

cDQuartzParser::sReading cDQuartzParser::ReceivedReading(const std::string& received)
{
    const size_t cut = WriteEnableLength(received);
    sReading reading = Reading(received.substr(cut));
    for (size_t& from : reading.from)
        from += cut;
    return reading;
}

cDQuartzParser::cDQuartzParser()
{
    m_log.SetSource(kDQuartzParserSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kDQuartzParserSource);
    for (const sDQuartzKeywordRow& row : kDQuartzKeywordRows)
        m_keywords[row.keyword] = row.code;
}

void cDQuartzParser::Record(int code, const std::string& text, bool push)
{
    m_error.SetCode(code);
    m_error.SetMessage(text);
    if (push)
        m_error.Push();
    m_log.Write(cError::PeekMessage());
}

bool cDQuartzParser::Parse(const std::string& line, cMessage& message, int /*portValue*/)
{
    // Passwords never show: a host may send one in another set's syntax.
    WriteMasked(m_log, "received:", line);
    std::string text = Edited(cMessage::Upper(line));
    WriteMasked(m_log, "edited:", text);
    if (text.empty())
        return true;

    // The keyword's place is taken before the addresses go: an address
    // standing there is removed and the keyword follows in its place.
    const size_t start = std::find_if_not(text.begin(), text.end(), IsKeywordSeparator) - text.begin();
    const bool hasKeyword = start < text.size();
    if (!hasKeyword)
        Record(ERR_SYNTAX, "Only whitespace", false);
    KTR_DIAG(stderr, 0, "instring:%s\r\n", MaskPasswords(text).c_str());

    if (!SelectChannels(text, message))
        return false;
    if (!hasKeyword)
        return true;

    const sKeywordLine parts = SplitKeywordLine(text, start);
    const auto found = m_keywords.find(parts.keyword);
    WriteMasked(m_log, "keyword:", parts.keyword);
    if (found == m_keywords.end()) {
        Record(ERR_SYNTAX, "Syntax error:" + MaskPasswords(parts.keyword), true);
        return true;
    }
    message.SetParam(parts.param);
    KTR_DIAG(stderr, 0, "Parser chan:%u\r\n", static_cast<unsigned>(message.GetChannel()));
    // Every keyword has a row: the conversion always queues.
    m_commandSet.Convert(found->second, message);
    return true;
}

bool cDQuartzParser::SelectChannels(std::string& text, cMessage& message)
{
    cCommand* bus = cCommand::Instance();
    return TakeChannelAddresses(text, [&](const sChannelAddress& address, size_t) {
        message.SetParam(address.name);
        message.SetChannel(address.channel);
        if (!bus->Execute(QRY_PRESENT, message)->GetFieldBool(0))
            return false;
        bus->Execute(CMD_CHAN, message);
        return true;
    });
}

std::string cDQuartzParser::ResponseText(int id)
{
    const int code = m_commandSet.CodeOfCommand(id);
    for (const auto& [keyword, keywordCode] : m_keywords)
        if (keywordCode == code)
            return keyword;
    return std::to_string(id) + "\r\n";
}

const cResponse* cDQuartzParser::DefaultReading(cMessage& message)
{
    message.SetUnitsTo(kUnitsNoConversion);
    message.SetNumericFormat(FORMAT_EXP_5);
    return cCommand::Instance()->Execute(QRY_STD, message);
}
