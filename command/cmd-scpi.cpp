/*
 * Turns SCPI parser codes into queued messages by way of two maps filled in the constructor.
 * Simple rows give an internal command and its units, while custom rows name the handler method to
 * run later. Convert records the active unit of the message's channel, looks for a simple row,
 * then for a custom one, and queues the message. That unit stays in m_currentUnit, where the
 * handlers read it when the queued message runs.
 */
#include "command/cmd-scpi.h"

#include <iterator>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "utility/units.h"

namespace {

constexpr const char* kScpiSetSource = "cmd-scpi";

// One table line: code becomes the map key, and the other fields go into the row stored under it.
struct sScpiSimpleEntry {
    int32_t code;
    int32_t id;
    int32_t unitsFrom;
    int32_t unitsTo;
};

// The included file is a list of KTR_SCPI_SIMPLE lines, and the macro turns each into an
// initializer. A line added there reaches the map without a change here.
constexpr sScpiSimpleEntry kScpiSimpleRows[] = {
#define KTR_SCPI_SIMPLE(code, id, from, to) {code, id, from, to},
#include "command/cmd-scpi-map.def"
#undef KTR_SCPI_SIMPLE
};

} // namespace

// The unit is a placeholder until the first Convert stores a real one.
cScpiCommand::cScpiCommand() : tcCommandSet(kScpiSetSource), m_currentUnit(static_cast<int32_t>(UNIT_NONE))
{
    // Unlike the other sets, this log is on from the start (the bounded
    // in-memory queue).
    m_log.SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    BuildSimpleMap();
    BuildCustomMap();
}

void cScpiCommand::BuildSimpleMap()
{
    // Rows are assigned by key, so if a code appeared twice the later line would win.
    m_simple.clear();
    for (const sScpiSimpleEntry& row : kScpiSimpleRows)
        m_simple[row.code] = {row.id, row.unitsFrom, row.unitsTo, false, ""};
}

// A code that also had a simple row would not reach its handler, because Convert tries the simple
// map first.
void cScpiCommand::BuildCustomMap()
{
    m_custom = {
        {48, &cScpiCommand::Identity},
        {51, &cScpiCommand::CalibrationDate},
        {52, &cScpiCommand::Zero},
        {53, &cScpiCommand::ZeroRun},
        {54, &cScpiCommand::Accepted},
        {57, &cScpiCommand::Mode},
        {59, &cScpiCommand::HeadHeight},
        {60, &cScpiCommand::ReferenceMode},
        {61, &cScpiCommand::MediumDensity},
        {64, &cScpiCommand::Accepted},
        {65, &cScpiCommand::Accepted},
        {67, &cScpiCommand::Preset},
        {68, &cScpiCommand::Save},
        {69, &cScpiCommand::Language},
        {74, &cScpiCommand::Unit},
        {75, &cScpiCommand::UnitIndex},
        {86, &cScpiCommand::OperationCondition},
        {87, &cScpiCommand::Reading},
        {88, &cScpiCommand::Temperature},
        {89, &cScpiCommand::Rate},
        {90, &cScpiCommand::Barometer},
        {94, &cScpiCommand::CalibrationMode},
        {95, &cScpiCommand::CalibrationDateQuery},
        {96, &cScpiCommand::ZeroQuery},
        {97, &cScpiCommand::ZeroInitiateQuery},
        {100, &cScpiCommand::SensorName},
        {101, &cScpiCommand::ModeQuery},
        {102, &cScpiCommand::AbsoluteQuery},
        {103, &cScpiCommand::Resolution},
        {104, &cScpiCommand::RangeUpperQuery},
        {105, &cScpiCommand::RangeLowerQuery},
        {106, &cScpiCommand::SensorUnitQuery},
        {107, &cScpiCommand::SensorUnitValue},
        {108, &cScpiCommand::HeadHeightQuery},
        {109, &cScpiCommand::ReferenceModeQuery},
        {110, &cScpiCommand::MediumDensityQuery},
        {113, &cScpiCommand::SensorIdentity},
        {116, &cScpiCommand::ErrorQuery},
        {118, &cScpiCommand::Version},
        {119, &cScpiCommand::LanguageQuery},
        {126, &cScpiCommand::UnitName},
        {127, &cScpiCommand::UnitFactor},
        {128, &cScpiCommand::UnitQuery},
        {129, &cScpiCommand::UnitIndexQuery},
        {132, &cScpiCommand::ChannelQuery},
        {148, &cScpiCommand::ReadBack},
    };
}

bool cScpiCommand::Convert(int code, cMessage& message)
{
    // Done before any lookup, so even an unmapped code updates the current unit.
    m_currentUnit = static_cast<int32_t>(GetActiveUnit(message.GetChannel(), 0));
    if (const sSimpleRow* row = SimpleRow(code)) {
        // A row that cannot be applied ends here with nothing queued.
        if (!ApplySimpleRow(*row, message))
            return false;
        message.SetNumericFormat(FORMAT_EXP_7);
        Queue(message);
        return true;
    }
    // No numeric format is set for custom codes; handlers that need one set it themselves.
    if (IsCustom(code)) {
        MarkCustom(code, message);
        Queue(message);
        return true;
    }
    m_log.Write("Command not mapped:" + std::to_string(code));
    return false;
}

