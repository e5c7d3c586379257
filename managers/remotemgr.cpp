#include "managers/remotemgr.h"

#include <string>

#include "utility/stand-in-journal.h"

namespace {
void Note(const std::string& call) { StandInJournal::Record("cRemoteMgr::" + call); }
} // namespace

cRemoteMgr::cRemoteMgr() { StandInJournal::Record("cRemoteMgr"); }

void cRemoteMgr::Init(int ethernetPort, int usbPort, int rs232Port, int gpibPort, int consolePort)
{
    Note("Init " + std::to_string(ethernetPort) + " " + std::to_string(usbPort) + " " + std::to_string(rs232Port) +
         " " + std::to_string(gpibPort) + " " + std::to_string(consolePort));
}

void cRemoteMgr::Poll() { Note("Poll"); }

const cResponse* cRemoteMgr::SetPortLog(cMessage& message)
{
    Note("SetPortLog " + std::to_string(message.GetIndex()) + " " + message.GetParam());
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

void cRemoteMgr::StopTunnel() { Note("StopTunnel"); }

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
