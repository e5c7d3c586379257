/*
 * Keeps a command-set kind for each remote port and turns it into the parser object that serves
 * the port. A lookup goes from port to kind to parser each time, so a new kind takes effect at the
 * port's next lookup. Kinds are selected by matching a name against the catalogue's names of the
 * enabled kinds. The options are read only while the manager starts or is reset, so a later change
 * of an option shows after the next reset. The parser objects live outside the manager, one per
 * class, and outlast a reset.
 */
#include "managers/parsermgr.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "command/command.h"
#include "command/parser-dquartz.h"
#include "command/parser-scpi-ge.h"
#include "command/parser-scpi.h"
#include "command/parser-zentar.h"
#include "language/language.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

constexpr const char* kSource = "parsermgr";

// The text id of each kind's English name, by kind; the reserved kinds'
// ids have no text in any language.
constexpr TextId kKindNameText[cParserMgr::kKinds] = {471, 192, 474, 483, 479, 481, 484, 478, 482, 477, 485, 480, 475};
constexpr TextId kScpiGeLongNameText = 476;
// An id with no text: the missing-text marker.
constexpr TextId kNoText = -1;
// The name "SCPIGE" stands for the upper-cased name of kind 12.
constexpr const char* kScpiGeAlias = "SCPIGE";

// Parsers lent by tests and not owned here; a non-null entry goes before the kind's own parser.
cParser* g_testParsers[cParserMgr::kKinds] = {};

// The parser of a kind, shared by the ports of that kind: built at its first
// use and kept for the run.
template <class tParser>
std::optional<tParser>& KeptParserSlot()
{
    // One static per parser class, in a function of its own so that KeptParser and
    // ResetParsersForTests reach the same object.
    static std::optional<tParser> parser;
    return parser;
}

template <class tParser>
cParser* KeptParser()
{
    std::optional<tParser>& parser = KeptParserSlot<tParser>();
    if (!parser)
        parser.emplace();
    return &*parser;
}

std::string Upper(const std::string& text) { return cMessage::Upper(text); }

} // namespace

cParserMgr* GetParserMgr()
{
    static cParserMgr parserMgr;
    return &parserMgr;
}

cParserMgr::cParserMgr()
{
    m_log.SetSource(kSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kSource);
    m_error.SetType(1);
    m_error.SetCode(0);
    Start();
}

void cParserMgr::Reset() { Start(); }

void cParserMgr::Start()
{
    std::fill(std::begin(m_kind), std::end(m_kind), KIND_ZENTAR);
    // Cleared first, so that a reset also drops a kind whose option is no longer set.
    std::fill(std::begin(m_enabled), std::end(m_enabled), 0);
    RegisterCommands();
    m_enabled[KIND_ZENTAR] = 1;
    m_enabled[KIND_SCPI] = 1;
    m_enabled[KIND_DQUARTZ] = cOption::GetInstance()->IsSet(OPTION_DQUARTZ) ? 1 : 0;
    m_enabled[KIND_SCPI_GE] = cOption::GetInstance()->IsSet(OPTION_SCPI_GE) ? 1 : 0;
}

cParserMgr::~cParserMgr() = default;

void cParserMgr::RegisterCommands()
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        cCommand::Instance()->RegisterCmd(channel, QRY_DEFAULT, this, &cParserMgr::QueryDefault);
}

void cParserMgr::UseParser(int kind, cParser* parser)
{
    if (IsKind(kind))
        g_testParsers[kind] = parser;
}

cParser* cParserMgr::CreateParser(int kind)
{
    if (IsKind(kind) && g_testParsers[kind])
        return g_testParsers[kind];
    switch (kind) {
    case KIND_DQUARTZ:
        return KeptParser<cDQuartzParser>();
    case KIND_SCPI_GE:
        return KeptParser<cScpiGeParser>();
    case KIND_SCPI:
        return KeptParser<cScpiParser>();
    default:
        // Reserved kinds and values outside 0 to 12 end here too, so the result is never null.
        return KeptParser<cZentarParser>();
    }
}

void cParserMgr::ResetParsersForTests()
{
    std::fill(std::begin(g_testParsers), std::end(g_testParsers), nullptr);
    // Emptying a slot destroys its parser: pointers obtained from CreateParser or ParserOf before
    // this must not be used afterwards.
    KeptParserSlot<cDQuartzParser>().reset();
    KeptParserSlot<cScpiGeParser>().reset();
    KeptParserSlot<cScpiParser>().reset();
    KeptParserSlot<cZentarParser>().reset();
}

cParser* cParserMgr::ParserOf(int port) { return CreateParser(GetKind(port)); }

int cParserMgr::GetKind(int port) const { return IsRow(port) ? m_kind[port] : KIND_ZENTAR; }

bool cParserMgr::IsKindEnabled(int kind) const { return IsKind(kind) && m_enabled[kind] != 0; }

const std::string& cParserMgr::KindName(int kind)
{
    // One buffer serves all calls: the next call changes the text behind an earlier reference, so
    // a caller that keeps a name must copy it.
    static std::string name;
    name = cLanguage::EnglishText(IsKind(kind) ? kKindNameText[kind] : kNoText);
    return name;
}

std::string cParserMgr::LongKindName() { return cLanguage::EnglishText(kScpiGeLongNameText); }

const std::string& cParserMgr::PortKindName(int port)
{
    // A buffer separate from KindName's, so later KindName calls leave this text alone.
    static std::string name;
    name = KindName(GetKind(port));
    return name;
}

int cParserMgr::PortDialect(int port) { return ParserOf(port)->GetDialect(); }

bool cParserMgr::SetParser(const std::string& name, int port)
{
    m_log.Write("SetParser");
    m_log.Write(name);
    std::string needle = name;
    needle.erase(std::remove_if(needle.begin(), needle.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                 needle.end());
    needle = Upper(needle);
    // The alias is swapped for the catalogue name because the search below compares with catalogue
    // texts only.
    if (needle == kScpiGeAlias)
        needle = Upper(KindName(KIND_SCPI_GE));

    for (int kind = 0; kind < kKinds; ++kind) {
        if (!IsKindEnabled(kind))
            continue;
        bool found = Upper(KindName(kind)).find(needle) != std::string::npos;
        // Only kind 12 has this text id, so the long name is tried for that kind alone.
        if (!found && kKindNameText[kind] == kKindNameText[KIND_SCPI_GE])
            found = Upper(LongKindName()).find(needle) != std::string::npos;
        if (found) {
            m_log.Write(KindName(kind));
            // A port outside the rows still gets true for a name that was found, but nothing is
            // stored.
            if (IsRow(port))
                m_kind[port] = kind;
            return true;
        }
    }
    return false;
}

const cResponse* cParserMgr::QueryDefault(cMessage& message) { return ParserOf(message.GetSource())->DefaultReading(message); }
