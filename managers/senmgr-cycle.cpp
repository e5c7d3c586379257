// The measurement cycle: Update, the published channel values, the display
// peaks and the barometric reading; and QRY_PRESENT, which the cycle asks.
#include "managers/senmgr.h"

#include "modules/psensor.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

// Whether a channel reads as present, first match deciding.
bool ChannelPresent(int channel, bool barometerValid, cPSensor* sensor)
{
    const cOption* options = cOption::GetInstance();
    if (channel == kChannelComputed && options->IsNotSet(OPTION_DELTA))
        return false;
    if (options->IsSet(OPTION_PTQCONLY) && (channel == kChannelA || channel == kChannelComputed))
        return false;
    if (options->IsSet(OPTION_PSONLY) && (channel == kChannelB || channel == kChannelComputed))
        return false;
    if (channel == kChannelBarometric)
        return barometerValid;
    return sensor->IsFound();
}

} // namespace

const cResponse* cSensorMgr::QueryPresent(cMessage& message)
{
    m_response.Clear();
    m_response.SetText(ChannelPresent(message.GetChannel(), IsBarometerValid(), GetSensorForMessage(message)));
    m_response.SetDCode(0);
    m_response.SetOk(true);
    return &m_response;
}

void cSensorMgr::SetBarometerValid(bool valid) { s_published.barometerValid = valid; }

bool cSensorMgr::IsBarometerValid() const { return s_published.barometerValid; }
