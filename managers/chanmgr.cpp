#include "managers/chanmgr.h"

#include <string>

#include "utility/channels.h"
#include "utility/stand-in-journal.h"

namespace {
int g_constructed = 0;
} // namespace

cChannelMgr::cChannelMgr() : m_channel(g_constructed++ % kChannelCount) {}

bool cChannelMgr::Init(int port)
{
    m_port = port;
    StandInJournal::Record("cChannelMgr::Init " + std::to_string(m_channel) + " " + std::to_string(port));
    return true;
}

bool cChannelMgr::Update()
{
    StandInJournal::Record("cChannelMgr::Update " + std::to_string(m_channel));
    return m_newReading;
}
