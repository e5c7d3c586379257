/*
 * For a remote message the unit system is queried through the dispatcher, which overwrites the
 * dispatcher's response, so a caller must first copy any response it still needs.
 */
#include "command/head-units.h"

#include "command/cmd-internal.h"
#include "command/command.h"
#include "utility/head-correction.h"

namespace {

constexpr int32_t kMetricSystem = 1;

} // namespace

unsigned HeadUnitOf(const cMessage& message, uint32_t quantity)
{
    const sHeadUnits units = GetHeadUnits(quantity);
    if (!message.IsRemote())
        return units.base;
    const bool metric = cCommand::Instance()->Execute(QRY_HEADUNITSCATEGORY, message)->GetNumber() == kMetricSystem;
    return metric ? units.metric : units.imperial;
}
