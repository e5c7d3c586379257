// The sensor manager's command table and its registration.
#include "command/cmd-internal.h"
#include "command/command.h"
#include "managers/senmgr.h"
#include "modules/psensor-serial.h"

#include <string>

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
        if (cPSensorSerial::ValuesOfQuery(row.id) != 0)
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

// A value in doubt, or one of a module that was not found, is not known: a
// screen is answered not ok and without a text (it shows the value as it
// shows one of an absent module), a host with no value and the record a
// module that does not answer leaves (the native set's line then says an
// error waits).
const cResponse* cSensorMgr::QueryModuleValue(cMessage& message)
{
    const tModuleValues inDoubt =
        cPSensorSerial::ValuesOfQuery(message.GetCommand()) & GetSensorForMessage(message)->GetModuleValuesNotKnown();
    if (inDoubt != 0) {
        if (message.IsRemote()) {
            // One record while it is the newest: a host that polls gets
            // the one, not a list full of it.
            m_error.SetChannel(m_channel);
            m_error.SetCode(ERR_COMMUNICATION);
            m_error.SetMessage(std::string("Module not answering: ") + cPSensorSerial::NameOfFirst(inDoubt));
            m_error.PushUnlessPending();
            m_response = RESPONSE_OK;
        } else {
            m_response = RESPONSE_FAIL;
            m_response.SetErrorCode(ERR_COMMUNICATION);
            m_response.SetNumber(MODULE_WRITE_UNKNOWN);
        }
        return &m_response;
    }
    return (this->*HandlerOf(message.GetCommand()))(message);
}

// A set given while a load of the module's values is pending would be
// overwritten by it: the load (and a pending save) runs first.
const cResponse* cSensorMgr::RunAfterPending(cMessage& message)
{
    GetSensorForMessage(message)->RunPendingOperations();
    return (this->*HandlerOf(message.GetCommand()))(message);
}
