// The measurement cycle: Update, the published channel values, the display
// peaks and the barometric reading; and QRY_PRESENT, which the cycle asks.
#include "managers/senmgr.h"

#include "command/command.h"
#include "modules/psensor.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

// Whether a channel reads as present, first match deciding.
bool ChannelPresent(int channel, bool barometerValid, cPSensor* sensor)
{
    const cOption* options = cOption::GetInstance();
    // The option checks come before the sensor is asked, so a channel that is switched off reads
    // as absent even when its module was found. With both OPTION_PTQCONLY and OPTION_PSONLY set,
    // A, B and the computed channel are all absent.
    if (channel == kChannelComputed && options->IsNotSet(OPTION_DELTA))
        return false;
    if (options->IsSet(OPTION_PTQCONLY) && (channel == kChannelA || channel == kChannelComputed))
        return false;
    if (options->IsSet(OPTION_PSONLY) && (channel == kChannelB || channel == kChannelComputed))
        return false;
    // Presence here follows the shared validity flag, not the sensor's IsFound.
    if (channel == kChannelBarometric)
        return barometerValid;
    return sensor->IsFound();
}

} // namespace

// The answer is a truth value in field 0, which ComputeFromPublished reads back with
// GetFieldBool(0).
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

// Validity is set separately through SetBarometerValid. Publishing a barometric reading does not
// set it, so until then callers get the standard atmosphere.
double cSensorMgr::GetBarometricReading()
{
    return IsBarometerValid() ? s_published.barometric : GetCurrentSensor()->GetStandardAtmosphere();
}

// Both peaks restart from the present reading, not from zero, so the next reading can move at most
// one of them.
bool cSensorMgr::ResetPeaks()
{
    cPSensor* sensor = GetCurrentSensor();
    sensor->ResetSensorPeaks();
    m_peakMax = sensor->GetBaseReading();
    m_peakMin = m_peakMax;
    m_peakMaxDecimals = sensor->GetDecimalPlaces(0);
    m_peakMinDecimals = m_peakMaxDecimals;
    return true;
}

// Returns true only when this pass brought a new reading and start-up is over; peaks are already
// tracked before that.
bool cSensorMgr::Update()
{
    m_currentSensor = 0;
    // Without this, a pass that brings nothing would still see the previous pass's flag below.
    ClearNewReading(0);

    // The computed channel calculates only after A, B or C has published; otherwise it takes the
    // polling path like any other channel.
    if (m_channel == kChannelComputed && s_published.computedInput) {
        ComputeFromPublished();
    } else {
        cPSensor* sensor = GetSensor(m_currentSensor);
        if (sensor->IsFound())
            PollAndPublish(sensor);
    }
    if (!m_newReading[0])
        return false;

    cPSensor* sensor = GetCurrentSensor();
    const double reading = sensor->GetBaseReading();
    const int decimals = sensor->GetDecimalPlaces(0);
    if (m_peakMax < reading) {
        m_peakMax = reading;
        m_peakMaxDecimals = decimals;
    }
    if (m_peakMin > reading) {
        m_peakMin = reading;
        m_peakMinDecimals = decimals;
    }

    // The first new reading of any channel after start-up ends the settling
    // of that channel; from the second one on, every new reading counts.
    if (!s_published.startupReady) {
        // With a count starting at 0, the first new reading raises it to kStartupReadings + 1 and
        // returns false; the second finds it above the limit and returns true. Both restart this
        // manager's peaks.
        if (s_published.startupCount > kStartupReadings)
            s_published.startupReady = true;
        s_published.startupCount = kStartupReadings + 1;
        ResetPeaks();
    }
    return s_published.startupReady;
}

void cSensorMgr::ComputeFromPublished()
{
    bool present[3] = {};
    cMessage message;
    for (int channel = kChannelA; channel <= kChannelC; ++channel) {
        message.SetChannel(channel);
        // Asking over the command bus applies the option rules of ChannelPresent to each input, so
        // a found but switched-off channel counts as absent.
        present[channel] = cCommand::Instance()->Execute(QRY_PRESENT, message)->GetFieldBool(0);
    }
    cPSensor* sensor = GetCurrentSensor();
    const sPublished& p = s_published;
    sensor->ComputeChannel(present[kChannelA], present[kChannelB], present[kChannelC], p.reading[kChannelA],
                           p.reading[kChannelB], p.reading[kChannelC], p.unfiltered[kChannelA],
                           p.unfiltered[kChannelB], p.unfiltered[kChannelC], p.rate[kChannelA], p.rate[kChannelB],
                           p.rate[kChannelC]);
    if (sensor->IsNewReading())
        m_newReading[0] = true;
    // Cleared even if no new reading resulted. Several publications before this pass lead to a
    // single computation.
    s_published.computedInput = false;
}

void cSensorMgr::PollAndPublish(cPSensor* sensor)
{
    sensor->Poll();
    // Handled before the new-reading check, so a range switch is announced even when the poll
    // brought no reading.
    if (sensor->TakeRangeChanged()) {
        m_message.SetIndex(kDisplayCodeRangeSwitch);
        cCommand::Instance()->Execute(CMD_DCODE, m_message);
    }
    if (!sensor->IsNewReading())
        return;
    m_newReading[0] = true;
    switch (m_channel) {
    case kChannelA:
    case kChannelB:
    case kChannelC:
        s_published.reading[m_channel] = sensor->GetReading();
        s_published.unfiltered[m_channel] = sensor->GetUnfilteredReading();
        // A publishes the rate its display shows; B and C their per-second rate.
        s_published.rate[m_channel] = m_channel == kChannelA ? sensor->GetBaseRate() : sensor->GetFilteredRate();
        // Tells the computed channel's manager, through the shared record, that its inputs have
        // changed.
        s_published.computedInput = true;
        break;
    case kChannelBarometric:
        s_published.barometric = GetCurrentSensorIfAny()->GetReading();
        // Each pressure channel's sensor gets the new reference at once; a channel without a
        // manager is skipped.
        for (int channel = kChannelA; channel <= kChannelC; ++channel)
            if (cSensorMgr* manager = GetManager(channel))
                manager->GetCurrentSensor()->SetBarometricReference(s_published.barometric);
        break;
    default:
        break;
    }
}
