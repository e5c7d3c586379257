// The sensor manager's command table and its registration.
#include "command/cmd-internal.h"
#include "command/command.h"
#include "managers/senmgr.h"

#include <iterator>
#include <string>

namespace {

// The queries of the module's values, with the value and the name its
// record gives it.
struct sModuleValueQuery {
    int id;
    unsigned value;
    const char* name;
};
constexpr sModuleValueQuery kModuleValueQueries[] = {
    {QRY_ZERO, MODULE_VALUE_ZERO, "zero"},
    {QRY_MSZERO, MODULE_VALUE_ZERO, "zero"},
    {QRY_SPAN, MODULE_VALUE_SPAN, "span"},
    {QRY_MZERO, MODULE_VALUE_FACTORY_ZERO, "factory zero"},
    {QRY_MSPAN, MODULE_VALUE_FACTORY_SPAN, "factory span"},
    {QRY_DOC, MODULE_VALUE_DATE, "calibration date"},
    {QRY_LOCALE_DOC, MODULE_VALUE_DATE, "calibration date"},
    {QRY_MSDOC, MODULE_VALUE_DATE, "calibration date"},
    {QRY_CERTIFICATE, MODULE_VALUE_CERTIFICATE, "certificate"},
    {QRY_CAL_INTERVAL, MODULE_VALUE_INTERVAL, "calibration interval"},
    {QRY_MSOC, MODULE_VALUE_OUTPUT_CODE, "output code"},
    {QRY_MSZDC, MODULE_VALUE_ZDC, "ZDC"},
    {QRY_MSSDC, MODULE_VALUE_SDC, "SDC"},
    {QRY_MSANARNGMIN, MODULE_VALUE_ANALOG_MIN, "analog range minimum"},
    {QRY_MSANARNGMAX, MODULE_VALUE_ANALOG_MAX, "analog range maximum"},
    {QRY_MSANAZERO, MODULE_VALUE_ANALOG_ZERO, "analog zero"},
    {QRY_MSANAMZERO, MODULE_VALUE_ANALOG_FACTORY_ZERO, "analog factory zero"},
    {QRY_MSANASPAN, MODULE_VALUE_ANALOG_SPAN, "analog span"},
    {QRY_MSANAMSPAN, MODULE_VALUE_ANALOG_FACTORY_SPAN, "analog factory span"},
};

const sModuleValueQuery* ModuleValueQueryOf(int id)
{
    for (const sModuleValueQuery& row : kModuleValueQueries)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace

const cSensorMgr::sCommandRow cSensorMgr::kCommandTable[] = {
#define KTR_SENMGR_CMD(id, handler) {id, &cSensorMgr::handler},
#include "managers/senmgr-commands.def"
#undef KTR_SENMGR_CMD
};
const int cSensorMgr::kCommandCount = static_cast<int>(sizeof kCommandTable / sizeof kCommandTable[0]);

bool cSensorMgr::RegisterCommands()
{
    cCommand* bus = cCommand::Instance();
    for (const sCommandRow& row : kCommandTable) {
        tHandler handler = row.handler;
        if (ModuleValueQueryOf(row.id))
            handler = &cSensorMgr::QueryModuleValue;
        else if (IsHeadRequest(row.id))
            handler = &cSensorMgr::OnHeadRequest;
        else if (IsCommandId(row.id))
            handler = &cSensorMgr::RunAfterPending;
        bus->RegisterCmd(m_channel, row.id, this, handler);
    }
    return true;
}

cSensorMgr::tHandler cSensorMgr::HandlerOf(int id)
{
    for (const sCommandRow& row : kCommandTable)
        if (row.id == id)
            return row.handler;
    return nullptr;
}

// A value in doubt is not known: a screen is answered not ok and without a
// text (it shows the value as it shows one of an absent module), a host
// with no value and the record a module that does not answer leaves (the
// native set's line then says an error waits).
const cResponse* cSensorMgr::QueryModuleValue(cMessage& message)
{
    const int id = message.GetCommand();
    const sModuleValueQuery* query = ModuleValueQueryOf(id);
    if (query && !GetSensorForMessage(message)->AreModuleValuesKnown(query->value)) {
        if (message.IsRemote()) {
            PushCalibrationError(ERR_COMMUNICATION, (std::string("Module not answering: ") + query->name).c_str());
            m_response = RESPONSE_OK;
        } else {
            m_response = RESPONSE_FAIL;
            m_response.SetErrorCode(ERR_COMMUNICATION);
            m_response.SetNumber(MODULE_WRITE_UNKNOWN);
        }
        return &m_response;
    }
    return (this->*HandlerOf(id))(message);
}

// A set given while a load of the module's values is pending would be
// overwritten by it: the load (and a pending save) runs first.
const cResponse* cSensorMgr::RunAfterPending(cMessage& message)
{
    GetSensorForMessage(message)->RunPendingOperations();
    return (this->*HandlerOf(message.GetCommand()))(message);
}
