#include "managers/chanmgr.h"

#include <string>

#include "managers/senmgr.h"
#include "managers/seqmgr.h"
#include "utility/channels.h"
#include "utility/stand-in-journal.h"

namespace {

int g_constructed = 0;

void Note(const std::string& call, int channel, int argument)
{
    StandInJournal::Record("cChannelMgr::" + call + " " + std::to_string(channel) + " " + std::to_string(argument));
}

} // namespace

cChannelMgr::cChannelMgr() : m_channel(g_constructed++ % kChannelCount), m_ownerChannel(m_channel) {}

cSensorMgr* cChannelMgr::GetSensorMgr() const
{
    static cSensorMgr managers[kChannelCount];
    return &managers[m_channel];
}

cSequenceMgr* cChannelMgr::GetSequenceMgr() const
{
    static cSequenceMgr managers[kChannelCount];
    return &managers[m_channel];
}

bool cChannelMgr::SetDefaults()
{
    StandInJournal::Record("cChannelMgr::SetDefaults " + std::to_string(m_channel));
    return m_storeResult;
}

bool cChannelMgr::RecallSetup(int n)
{
    Note("RecallSetup", m_channel, n);
    return m_storeResult;
}

bool cChannelMgr::SaveSetup(int n)
{
    Note("SaveSetup", m_channel, n);
    return m_storeResult;
}

bool cChannelMgr::SelectUnitsForMode(unsigned mode)
{
    Note("SelectUnitsForMode", m_channel, static_cast<int>(mode));
    return true;
}

bool cChannelMgr::SetOwnerChannel(int channel)
{
    m_ownerChannel = channel;
    return true;
}

bool cChannelMgr::Init(int port)
{
    m_port = port;
    StandInJournal::Record("cChannelMgr::Init " + std::to_string(m_channel) + " " + std::to_string(port));
    GetSequenceMgr();
    return GetSensorMgr()->Init(port);
}

bool cChannelMgr::Update()
{
    StandInJournal::Record("cChannelMgr::Update " + std::to_string(m_channel));
    const bool newReading = GetSensorMgr()->Update() || m_newReading;
    if (newReading)
        GetSequenceMgr()->Update();
    return newReading;
}

bool cChannelMgr::IsSensorFound() const { return m_sensorFound || GetSensorMgr()->GetCurrentSensor()->IsFound(); }
