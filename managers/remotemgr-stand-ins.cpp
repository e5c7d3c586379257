// Stand-ins of the remote port settings that the instrument commands reach:
// the calls are recorded in the stand-in journal.
#include <string>

#include "managers/remotemgr.h"
#include "utility/stand-in-journal.h"

namespace {
void Note(const std::string& call) { StandInJournal::Record("cRemoteMgr::" + call); }
} // namespace

const cResponse* cRemoteMgr::SetPortLog(cMessage& message)
{
    Note("SetPortLog " + std::to_string(message.GetIndex()) + " " + message.GetParam());
    m_portLogResponse.Clear();
    m_portLogResponse.SetOk(true);
    return &m_portLogResponse;
}

bool cRemoteMgr::LoadConfiguration(int n)
{
    Note("LoadConfiguration " + std::to_string(n));
    return m_storeResult;
}

bool cRemoteMgr::SaveConfiguration(int n)
{
    Note("SaveConfiguration " + std::to_string(n));
    return m_storeResult;
}
