#include "managers/senmgr.h"

#include "modules/psensor.h"
#include "utility/channels.h"

namespace {
int g_constructed = 0;
} // namespace

cSensorMgr::sPublished cSensorMgr::s_published;

cSensorMgr::cSensorMgr() : m_channel(g_constructed++)
{
    m_log.SetSource("senmgr");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("senmgr");
    m_error.SetType(1);
    m_error.SetCode(0);
    RegisterCommands();
    if (m_channel >= 0 && m_channel <= kChannelBarometric)
        s_published.managers[m_channel] = this;
    m_message.SetChannel(m_channel);
}

cSensorMgr::~cSensorMgr() = default;

cPSensor* cSensorMgr::GetSensor(int index)
{
    static cPSensor fallback;
    cPSensor* sensor = index >= 0 && index < kSensorSlots ? m_sensors[index] : nullptr;
    return sensor ? sensor : &fallback;
}

cPSensor* cSensorMgr::GetCurrentSensor()
{
    static cPSensor fallback;
    cPSensor* sensor = m_currentSensor >= 0 && m_currentSensor < kSensorSlots ? m_sensors[m_currentSensor] : nullptr;
    return sensor ? sensor : &fallback;
}

cPSensor* cSensorMgr::GetSensorForMessage(const cMessage& message)
{
    return message.IsSensorSelected() ? GetSensor(message.GetSensor()) : GetCurrentSensor();
}

const cResponse* cSensorMgr::SetSensorLogMode(cMessage& message)
{
    GetCurrentSensor()->GetLog().SetOutput(message.GetIndex(), kDiagnosticLogFile);
    m_response = RESPONSE_OK;
    return &m_response;
}

cSensorMgr* cSensorMgr::GetManager(int channel)
{
    return channel >= 0 && channel <= kChannelBarometric ? s_published.managers[channel] : nullptr;
}
