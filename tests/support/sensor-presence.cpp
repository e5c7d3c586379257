/*
 * Answers QRY_PRESENT from a table of flags and notes each channel asked. The bus keeps a pointer
 * to the object, which must outlive any such query.
 */
#include "support/sensor-presence.h"

cSensorPresence::cSensorPresence()
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        cCommand::Instance()->RegisterCmd(channel, QRY_PRESENT, this, &cSensorPresence::Present);
}

const cResponse* cSensorPresence::Present(cMessage& message)
{
    const int channel = message.GetChannel();
    m_asked.push_back(channel);
    m_response = cResponse(true);
    m_response.SetText(m_present[channel]);
    return &m_response;
}
