// The instrument manager's command table and its registration.
#include "command/command.h"
#include "managers/instmgr.h"
#include "utility/channels.h"

namespace {

using tInstMgrHandler = const cResponse* (cInstMgr::*)(cMessage&);

struct sInstMgrCommandRow {
    int id;
    tInstMgrHandler handler;
};

} // namespace

// Friend of the manager: the rows name its private handlers.
struct cInstMgr::sCommandTable {
    static constexpr sInstMgrCommandRow kRows[] = {
#define KTR_INSTMGR_CMD(id, handler, family) {id, &cInstMgr::handler},
#include "managers/instmgr-commands.def"
#undef KTR_INSTMGR_CMD
    };
};

// Channels outer, ids inner: a later registration by another manager of the
// same channel and id replaces the instrument manager's.
bool cInstMgr::RegisterCommands()
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (const sInstMgrCommandRow& row : sCommandTable::kRows)
            m_command->RegisterCmd(channel, row.id, this, row.handler);
    return true;
}
