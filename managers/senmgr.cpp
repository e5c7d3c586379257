#include "managers/senmgr.h"

#include <string>

#include "utility/channels.h"
#include "utility/log.h"
#include "utility/stand-in-journal.h"

namespace {
int g_constructed = 0;
} // namespace

cSensorMgr::cSensorMgr()
    : m_channel(g_constructed++ % kChannelCount), m_sensor(static_cast<unsigned>(m_channel), '*')
{
}

const cResponse* cSensorMgr::SetSensorLogMode(cMessage& message)
{
    StandInJournal::Record("cSensorMgr::SetSensorLogMode " + std::to_string(m_channel) + " " +
                           std::to_string(message.GetIndex()));
    m_sensor.GetLog().SetOutput(message.GetIndex(), kDiagnosticLogFile);
    return &RESPONSE_OK;
}
