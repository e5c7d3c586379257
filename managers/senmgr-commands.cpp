// The sensor manager's command table and its registration.
#include "command/command.h"
#include "managers/senmgr.h"

const cSensorMgr::sCommandRow cSensorMgr::kCommandTable[] = {
#define KTR_SENMGR_CMD(id, handler) {id, &cSensorMgr::handler},
#include "managers/senmgr-commands.def"
#undef KTR_SENMGR_CMD
};
const int cSensorMgr::kCommandCount = static_cast<int>(sizeof kCommandTable / sizeof kCommandTable[0]);

bool cSensorMgr::RegisterCommands()
{
    cCommand* bus = cCommand::Instance();
    for (const sCommandRow& row : kCommandTable)
        bus->RegisterCmd(m_channel, row.id, this, row.handler);
    return true;
}

cSensorMgr::tHandler cSensorMgr::HandlerOf(int id)
{
    for (const sCommandRow& row : kCommandTable)
        if (row.id == id)
            return row.handler;
    return nullptr;
}
