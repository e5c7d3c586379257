/*
 * Builds the two code tables, queues converted messages and dispatches the custom ones. The
 * constructor fills both maps, so every later lookup works on fixed tables. Convert looks in the
 * simple rows first, then in the custom ones, and appends to a first-in, first-out queue that
 * NextMessage empties. A message marked CMD_PARSER_SPECIFIC needs a second step: Execute finds its
 * handler by the parser code stored in it. Handlers reach the command bus mostly through Run and
 * share one response object, so a returned result holds only until the next handler runs.
 */
#include "command/cmd-zentar.h"

#include <algorithm>
#include <iterator>

#include "command/cmd-internal.h"
#include "command/command-set.h"
#include "command/command.h"

namespace {

constexpr const char* kZentarSetSource = "cmd-zentar";

struct sZentarSimpleEntry {
    int32_t code;
    int32_t id;
    int32_t unitsFrom;
    int32_t unitsTo;
    bool split;
    const char* fixed;
};

// The fixed text of a row must never be null: Convert reads its first character without a check,
// and an empty string means no fixed parameter.
constexpr sZentarSimpleEntry kZentarSimpleRows[] = {
#define KTR_SIMPLE(code, id, from, to, split, fixed) {code, id, from, to, split, fixed},
#include "command/cmd-zentar-map.def"
#undef KTR_SIMPLE
};

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

} // namespace

cZentarCommand::cZentarCommand()
{
    m_log.SetSource(kZentarSetSource);
    // The log starts switched off; GetLog hands it out for a caller to change that.
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kZentarSetSource);
    BuildSimpleMap();
    BuildCustomMap();
}

// Reads the constant rows instead of m_simple, so it can be static and needs no command set to
// exist.
bool cZentarCommand::IsPasswordCode(int code)
{
    return std::any_of(std::begin(kZentarSimpleRows), std::end(kZentarSimpleRows),
                       [code](const sZentarSimpleEntry& row) {
        return row.code == code && cInternalCommand::IsPasswordBearing(row.id);
    });
}

void cZentarCommand::BuildSimpleMap()
{
    m_simple.clear();
    // Assignment by key: if a code had two rows, the later one would win.
    for (const sZentarSimpleEntry& row : kZentarSimpleRows)
        m_simple[row.code] = {row.id, row.unitsFrom, row.unitsTo, row.split, row.fixed};
}

void cZentarCommand::BuildCustomMap()
{
    // Codes 1 and 253 also have simple rows, which Convert takes first:
    // their custom rows only reserve the codes.
    m_custom = {
        {0, &cZentarCommand::Nothing},
        {1, nullptr},
        {41, &cZentarCommand::AuxiliaryDisplay},
        {54, &cZentarCommand::Address},
        {89, &cZentarCommand::LeakChannel},
        {253, nullptr},
        {258, &cZentarCommand::ChannelQuery},
        {259, &cZentarCommand::AuxiliaryDisplayQuery},
        {297, &cZentarCommand::List},
        {332, &cZentarCommand::AddressQuery},
        {363, &cZentarCommand::LeakChannelQuery},
        {375, &cZentarCommand::SensorQuery},
        {516, &cZentarCommand::ToggleMeasureType},
        {517, &cZentarCommand::PeakUnit},
        {518, &cZentarCommand::PeakUnitQuery},
        {520, &cZentarCommand::RateUnit},
        {521, &cZentarCommand::RateUnitQuery},
        {522, &cZentarCommand::RangeMinQuery},
        {523, &cZentarCommand::RangeMaxQuery},
        {524, &cZentarCommand::Transducer},
        {525, &cZentarCommand::IdentityQuery},
        {526, &cZentarCommand::EmulationQuery},
        {527, &cZentarCommand::ErrorQuery},
        {528, &cZentarCommand::FilterWindowQuery},
        {529, &cZentarCommand::FilterSettingQuery},
        {530, &cZentarCommand::List},
        {534, &cZentarCommand::ReadingQuery},
        {537, &cZentarCommand::UnitQuery},
        {538, &cZentarCommand::ZeroQuery},
        {539, &cZentarCommand::SpanQuery},
        {540, &cZentarCommand::TransducerQuery},
        {541, &cZentarCommand::TransducerIdQuery},
        {542, &cZentarCommand::CalibrateAtmosphere},
    };
}

void cZentarCommand::LogOldestError() { m_log.Write(cError::PeekMessage()); }

bool cZentarCommand::Convert(int code, cMessage& message)
{
    const auto simple = m_simple.find(code);
    if (simple != m_simple.end()) {
        const sSimpleRow& row = simple->second;
        bool result = true;
        message.SetCommand(row.id);
        message.SetUnitsFrom(row.unitsFrom);
        message.SetUnitsTo(row.unitsTo);
        // The fixed parameter replaces the caller's before the split below, so a row with both has
        // its index taken from the fixed text.
        if (row.fixed[0] != '\0')
            message.SetParam(row.fixed);
        // The index of a split row begins with a digit.
        if (row.split) {
            const std::string& param = message.GetParam();
            // The order matters: the empty test guards param[0], and SplitIndex runs only on text
            // that starts with a digit. A refused message has already had its command and units
            // changed.
            result = !param.empty() && IsDigit(param[0]) && SplitIndex(message);
        }
        if (result)
            m_messages.push_back(message);
        return result;
    }
    if (m_custom.count(code) != 0) {
        // The bus id says only that a handler is needed; the parser code says which. Code 527, for
        // example, is queued with parser code 527, and Execute then calls ErrorQuery. Units stay
        // as they came, for the handler to set.
        message.SetCommand(CMD_PARSER_SPECIFIC);
        message.SetParserCode(code);
        m_messages.push_back(message);
        return true;
    }
    m_log.Write("Command not mapped...");
    return false;
}

const cResponse* cZentarCommand::Execute(cMessage& message)
{
    m_log.Write("Execute");
    const auto custom = m_custom.find(message.GetParserCode());
    // A reserved code has a row with a null handler, which must be caught here because calling
    // through a null member pointer is undefined.
    if (custom == m_custom.end() || custom->second == nullptr) {
        const char* what = custom == m_custom.end() ? "Custom command not found:" : "Command not assigned:";
        m_error.SetCode(ERR_UNASSIGNED);
        // Code 700 with parameter "5" gives "Custom command not found:700 5".
        m_error.SetMessage(what + std::to_string(message.GetParserCode()) + " " + message.GetParam());
        LogOldestError();
        return &RESPONSE_FAIL;
    }
    return (this->*(custom->second))(message);
}

const cMessage& cZentarCommand::NextMessage()
{
    // Static because a reference is returned: the next call overwrites it, so a caller that needs
    // the message longer must copy it.
    static cMessage next;
    if (m_messages.empty()) {
        next.SetCommand(CMD_NONE);
        next.SetParam("");
        return next;
    }
    next = m_messages.front();
    m_messages.pop_front();
    return next;
}

const cResponse& cZentarCommand::NextResponse()
{
    // Shared and overwritten in the same way as the message of NextMessage; an empty queue gives a
    // failed response with no text.
    static cResponse next;
    if (m_responses.empty()) {
        next.SetOk(false);
        next.SetText("");
        return next;
    }
    next = m_responses.front();
    m_responses.pop_front();
    return next;
}

int cZentarCommand::CodeOfCommand(int id) const
{
    for (const auto& [code, row] : m_simple)
        if (row.id == id)
            return code;
    return 0;
}

std::vector<int> cZentarCommand::CodesOfCommand(int id) const
{
    std::vector<int> codes;
    for (const auto& [code, row] : m_simple)
        if (row.id == id)
            codes.push_back(code);
    return codes;
}

// Follows Convert's lookup order and first-digit test, but changes neither a message nor the
// queue.
bool cZentarCommand::Takes(int code, const std::string& param) const
{
    const auto simple = m_simple.find(code);
    if (simple != m_simple.end())
        return !simple->second.split || (!param.empty() && IsDigit(param[0]));
    return m_custom.count(code) != 0;
}

cResponse& cZentarCommand::Run(int id, cMessage& message)
{
    // Replaces the whole response, success flag included. A handler that runs several commands
    // must take what it needs from one result before the next Run, as UnitQuery does by collecting
    // its line in a string.
    m_response = *cCommand::Instance()->Execute(id, message);
    return m_response;
}

void cZentarCommand::FormatFromDecimalPoint(cMessage& message)
{
    // Goes to the bus directly instead of through Run, so m_response keeps its content. Call it
    // before the query whose value is to be formatted, since it only sets the format on the
    // message.
    message.SetNumericFormat(cCommand::Instance()->Execute(QRY_DECPT, message)->GetInt());
}
