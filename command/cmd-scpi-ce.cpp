/*
 * Takes codes from the parser to queued messages and supplies the reply, token and number helpers
 * that the handlers share. The constructor fills two tables, one that maps a code straight to an
 * internal command and one that maps it to a handler method; Convert searches them in that order
 * and queues the message. Handlers run later, when the queued message is executed, and leave their
 * answer in the shared m_response, so a value needed from one internal command must be taken out
 * before the next one or Reply overwrites it.
 */
#include "command/cmd-scpi-ce.h"

#include <iterator>
#include <sstream>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

constexpr const char* kErrorSource = "cmd-scpi-ce";
constexpr const char* kLogSource = "cmd-scpi";

struct sPaceSimpleEntry {
    int32_t code;
    int32_t id;
};

// The rows come from the .def file, which expands the macro once for each entry. The macro must be
// defined just before the include and is removed after it, so that it cannot leak into other code.
constexpr sPaceSimpleEntry kPaceSimpleRows[] = {
#define KTR_PACE_SIMPLE(code, id) {code, id},
#include "command/cmd-scpi-ce-map.def"
#undef KTR_PACE_SIMPLE
};

constexpr int32_t kSetNoConversion = static_cast<int32_t>(UNIT_NONE);

// The part of a parameter line that is split into tokens.
constexpr size_t kTokenLimit = 39;

} // namespace

// No unit is current until the first Convert stores one.
cScpiCeCommand::cScpiCeCommand() : tcCommandSet(kErrorSource), m_currentUnit(static_cast<int32_t>(UNIT_NONE))
{
    // This log is on from the start (the bounded in-memory queue).
    m_log.SetSource(kLogSource);
    m_log.SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    BuildSimpleMap();
    BuildCustomMap();
    // Read once, here: an option that changes later has no effect on the height unit of this
    // object.
    m_metric = cOption::IsInstalled(OPTION_METRIC) || cOption::IsInstalled(OPTION_TOVO);
}

void cScpiCeCommand::BuildSimpleMap()
{
    m_simple.clear();
    // Simple rows pass their value without unit conversion. If a code occurs twice, the later row
    // replaces the earlier one.
    for (const sPaceSimpleEntry& row : kPaceSimpleRows)
        m_simple[row.code] = {row.id, kSetNoConversion, kSetNoConversion, false, ""};
}

void cScpiCeCommand::BuildCustomMap()
{
    using C = cScpiCeCommand;
    // Several codes may share one handler, which then tells them apart by the message's parser
    // code, as Fixed does. A code that also has a simple row never gets here, because Convert
    // looks there first.
    m_custom = {
        // Fixed replies.
        {3, &C::Fixed}, {4, &C::Fixed}, {10, &C::Fixed}, {15, &C::Fixed}, {16, &C::Fixed}, {36, &C::Fixed},
        {69, &C::Fixed}, {70, &C::Fixed}, {71, &C::Fixed}, {72, &C::Fixed}, {73, &C::Fixed}, {74, &C::Fixed},
        {82, &C::Fixed}, {98, &C::Fixed}, {111, &C::Fixed}, {113, &C::Fixed}, {124, &C::Fixed}, {126, &C::Fixed},
        {127, &C::Fixed}, {128, &C::Fixed}, {129, &C::Fixed},
        // Readings and sensing.
        {75, &C::Pressure}, {90, &C::Slew}, {91, &C::Barometer}, {86, &C::ResolutionQuery}, {28, &C::Resolution},
        {94, &C::OffsetQuery}, {33, &C::Offset}, {34, &C::OffsetState}, {95, &C::OffsetStateQuery},
        {99, &C::BandQuery}, {100, &C::FrequencyQuery}, {37, &C::Band}, {38, &C::Frequency},
        {93, &C::HeadStateQuery}, {32, &C::HeadState}, {92, &C::HeadQuery}, {31, &C::Head},
        {101, &C::AuxiliaryQuery}, {39, &C::AuxiliaryFunction}, {102, &C::AuxiliaryFunctionQuery},
        // Calibration.
        {42, &C::AutoZero}, {83, &C::AutoZeroQuery}, {81, &C::PointsQuery}, {11, &C::CalibrationValue},
        {12, &C::Accept}, {20, &C::EnableCalibration}, {125, &C::CalibrationStateQuery},
        // Instrument.
        {87, &C::RangeQuery}, {145, &C::RangeQuery}, {103, &C::RangeQuery}, {108, &C::RangeQuery},
        {117, &C::RangeQuery}, {154, &C::RangeLowQuery}, {110, &C::FullScaleQuery},
        {109, &C::CalibrationDateQuery}, {105, &C::CatalogQuery}, {106, &C::MacAddressQuery},
        {107, &C::SerialNumberQuery}, {112, &C::ModuleSerialQuery}, {114, &C::UnitNameQuery},
        {115, &C::VersionQuery}, {116, &C::InstrumentChannelQuery}, {41, &C::InstrumentChannel}, {40, &C::Task},
        // System.
        {123, &C::ChannelQuery}, {139, &C::ChannelQuery}, {132, &C::AddressQuery}, {27, &C::Address},
        {14, &C::Area}, {118, &C::AreaQuery}, {119, &C::DateQuery}, {120, &C::TimeQuery}, {121, &C::ErrorQuery},
        {19, &C::Set}, {21, &C::Usb}, {22, &C::SerialControl}, {23, &C::SerialControl},
        {24, &C::SerialControl}, {64, &C::Remote}, {65, &C::Local},
        // Units.
        {44, &C::Unit}, {133, &C::UnitQuery}, {46, &C::AuxiliaryUnit}, {135, &C::AuxiliaryUnitQuery},
        {45, &C::DefineUnit}, {134, &C::DefineUnitQuery},
        // What the instrument does not have.
        {159, &C::Answer<SCPI_VIOLATION>}, {160, &C::Answer<SCPI_SYNTAX>},
        {161, &C::Answer<SCPI_UNDEFINED_HEADER>}, {162, &C::Answer<SCPI_MISSING_PARAMETER>},
        {163, &C::Answer<SCPI_ACCESS>}, {164, &C::Answer<SCPI_QUERY_ONLY>}, {165, &C::Answer<SCPI_HARDWARE>},
    };
}

bool cScpiCeCommand::Convert(int code, cMessage& message)
{
    // Done before the lookup, so even a code without a row refreshes the unit.
    m_currentUnit = static_cast<int32_t>(GetActiveUnit(message.GetChannel(), 0));
    if (const sSimpleRow* row = SimpleRow(code)) {
        // A row that cannot be applied ends the conversion with nothing queued; the custom table
        // is not tried.
        if (!ApplySimpleRow(*row, message))
            return false;
        message.SetNumericFormat(FORMAT_FIXED_7_POINT);
        message.SetParserCode(code);
        Queue(message);
        return true;
    }
    if (IsCustom(code)) {
        MarkCustom(code, message);
        Queue(message);
        return true;
    }
    m_log.Write("Command not mapped:" + std::to_string(code));
    return false;
}

const cResponse* cScpiCeCommand::Reply(const std::string& text, bool ok)
{
    // The response is cleared before the text is copied in, so the text must not refer to
    // m_response's own contents; callers pass a separate or newly built string.
    m_response.Clear();
    m_response.SetText(text);
    m_response.SetOk(ok);
    return &m_response;
}

std::vector<std::string> cScpiCeCommand::Tokens(const cMessage& message)
{
    const std::string line = message.GetParamLine().substr(0, kTokenLimit);
    std::vector<std::string> tokens;
    std::istringstream stream(line);
    std::string token;
    // Blanks stay in the tokens, and empty ones between commas count: "A,,1" gives three. An empty
    // line gives none, and a trailing comma adds none, so "AIR," is a single token and fails the
    // handlers' check for two.
    while (std::getline(stream, token, ','))
        tokens.push_back(token);
    return tokens;
}

bool cScpiCeCommand::ReadsAsNumber(const std::string& token, double& value)
{
    return cMessage::ReadNumber(token, value);
}
