// cPSensor: rates per second and per minute, the one- and three-hour changes
// from the minute rings, the 15-second window with its leak test, and the
// altitude or airspeed values.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "modules/psensor.h"
#include "utility/channels.h"
#include "utility/system-call.h"
#include "utility/units.h"

namespace {

// A module that sends its own rate takes it over this interval.
constexpr double kModuleRateInterval = 0.03;  // s
constexpr double kMinute = 60.0;               // s
constexpr double kWindow = 15.0;               // s
constexpr unsigned kOneHourBack = 60;          // minutes
constexpr unsigned kThreeHoursBack = 180;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerThreeHours = 10800.0;
constexpr int kLeakTestBeep = 1;  // the click

// The rate interval of the last sensor whose module measured one; sensors
// without a module take theirs from it.
double g_lastRateInterval = 0.0;

double ApplyAsButterworth(cFilter& filter, double value)
{
    filter.SetType(cFilter::BUTTERWORTH);
    return filter.Apply(value);
}

// The ring entry n minutes before the given one.
unsigned MinutesBefore(unsigned index, unsigned minutes)
{
    const unsigned size = cPSensor::kRingSize;
    return (index + size - minutes) % size;
}

// The leak-test beep sounds even with the beeper switched off, which stays off.
void BeepOnce()
{
    const bool enabled = IsBeepEnabled();
    SetBeepEnabled(true);
    Beep(kLeakTestBeep);
    SetBeepEnabled(enabled);
}

} // namespace

// ---------------------------------------------------------------------------
// Pressure rates

bool cPSensor::UpdateRate()
{
    sTimeBase& time = m_timeBase;
    const double replySeconds = m_reply.interval * time.microsecondFactor;
    if (m_reply.ratePresent) {
        time.rateInterval = kModuleRateInterval;
        g_lastRateInterval = kModuleRateInterval;
        time.elapsedInterval = replySeconds;
    } else if (m_identity.series != 0) {
        time.rateInterval = replySeconds;
        time.elapsedInterval = replySeconds;
        g_lastRateInterval = replySeconds;
        time.previousReplyInterval = m_reply.interval;
    } else {
        time.rateInterval = g_lastRateInterval;
        time.elapsedInterval = g_lastRateInterval;
    }

    sRates& rates = m_rates;
    if (m_reply.ratePresent)
        rates.rate = m_reply.rate;
    else if (time.rateInterval > 0.0)
        rates.rate = (m_pressure.unfiltered - m_pressure.previousUnfiltered) / time.rateInterval;
    else
        rates.rate = 0.0;
    m_reply.ratePresent = false;
    rates.rateOfRate = time.rateInterval != 0.0 ? (rates.rate - rates.previousRate) / time.rateInterval : 0.0;

    rates.pressure.filteredRate = ApplyAsButterworth(m_filters.grid[1][0], rates.rate);
    rates.pressure.filteredRatePerMinute = ApplyAsButterworth(m_filters.grid[2][0], rates.rate * 60.0);

    // The minute means are of the raw reading, the window of the reading.
    AddToMinuteRing(m_history.pressureRing, m_reply.rawReading, time.elapsedInterval, rates.pressure);
    const bool windowEnded = AddToWindow(m_history.pressureWindowElapsed, time.elapsedInterval, m_pressure.reading,
                                         m_history.pressureWindowReference, rates.pressure.rate15s);
    if (windowEnded && m_leakTest.armed && m_options->IsSet(OPTION_RATE_MIN15S)) {
        BeepOnce();
        m_leakTest = {false, false, true};
    }

    m_pressure.previousUnfiltered = m_pressure.unfiltered;
    rates.previousRate = rates.rate;
    return true;
}

void cPSensor::AddToMinuteRing(sMinuteRing& ring, double value, double seconds, sChanges& changes)
{
    ring.elapsed += seconds;
    ring.sum += value;
    ring.count += 1;
    if (ring.elapsed < kMinute)
        return;
    if (ring.index >= static_cast<unsigned>(kRingSize))
        ring.index = 0;
    const double mean = ring.sum / ring.count;
    ring.values[ring.index] = mean;
    changes.hourChange = mean - ring.values[MinutesBefore(ring.index, kOneHourBack)];
    changes.threeHourChange = mean - ring.values[MinutesBefore(ring.index, kThreeHoursBack)];
    ring.elapsed = 0.0;
    ring.sum = 0.0;
    ring.count = 0;
    ring.index += 1;
}

bool cPSensor::AddToWindow(double& elapsed, double seconds, double value, double& reference, double& rate15s)
{
    elapsed += seconds;
    if (elapsed < kWindow)
        return false;
    rate15s = (value - reference) * 60.0 / elapsed;
    reference = value;
    elapsed = 0.0;
    return true;
}

// ---------------------------------------------------------------------------
// Altitude and airspeed

bool cPSensor::UpdateAirdata()
{
    const int channel = ChannelIndex();
    if (m_switches.altitude) {
        m_altitude.value = ConvertUnits(channel, UNIT_BAR, UNIT_FEET, m_pressure.reading);
        m_altitude.filtered = m_filters.grid[0][1].Apply(m_altitude.value);
        const double rate =
            ConvertRate(channel, UNIT_BAR, GetUnitOf(0, UNIT_KIND_ALTITUDE), m_pressure.reading, m_rates.rate);
        UpdateAirdataChanges(m_altitude.filtered, rate, 1, true, m_history.altitudeWindowReference,
                             m_rates.altitude);
    } else {
        m_altitude.filtered = 0.0;
        m_rates.altitude.filteredRatePerMinute = 0.0;
        m_rates.altitude.rate15s = 0.0;
    }

    if (m_switches.airspeed) {
        m_airspeed.value = ConvertUnits(channel, UNIT_BAR, UNIT_KNOTS, m_pressure.reading);
        m_airspeed.filtered = m_filters.grid[0][2].Apply(m_airspeed.value);
        // The airspeed rate is taken at the unfiltered operating point.
        const double rate =
            ConvertRate(channel, UNIT_BAR, GetUnitOf(0, UNIT_KIND_SPEED), m_pressure.unfiltered, m_rates.rate);
        UpdateAirdataChanges(m_airspeed.filtered, rate, 2, false, m_history.airspeedWindowReference,
                             m_rates.airspeed);
    } else {
        m_airspeed.filtered = 0.0;
        m_rates.airspeed.filteredRatePerMinute = 0.0;
        m_rates.airspeed.rate15s = 0.0;
    }

    m_altitude.previous = m_altitude.value;
    m_airspeed.previous = m_airspeed.value;
    m_flags.dirty = false;
    return true;
}

void cPSensor::UpdateAirdataChanges(double value, double rate, unsigned column, bool butterworth,
                                    double& windowReference, sChanges& changes)
{
    cFilter& perSecond = m_filters.grid[1][column];
    cFilter& perMinute = m_filters.grid[2][column];
    if (butterworth) {
        perSecond.SetType(cFilter::BUTTERWORTH);
        perMinute.SetType(cFilter::BUTTERWORTH);
    }
    changes.filteredRate = perSecond.Apply(rate);
    changes.filteredRatePerMinute = perMinute.Apply(rate * 60.0);
    // Altitude and airspeed share one ring and window: a sensor has one of them.
    AddToMinuteRing(m_history.airdataRing, value, m_timeBase.elapsedInterval, changes);
    AddToWindow(m_history.airdataWindowElapsed, m_timeBase.elapsedInterval, value, windowReference, changes.rate15s);
}

// ---------------------------------------------------------------------------
// History and the leak test

void cPSensor::PrimeHistory()
{
    const int channel = ChannelIndex();
    const double reading = m_pressure.reading;
    double airdata = 0.0;
    if (m_options->IsSet(OPTION_ADTS)) {
        if (channel == kChannelA)
            airdata = ConvertUnits(channel, UNIT_BAR, UNIT_FEET, reading);
        else if (channel == kChannelB && !m_options->IsSet(OPTION_VIRTUAL_QC))
            airdata = ConvertUnits(channel, UNIT_BAR, UNIT_KNOTS, reading);
    }
    FillHistory(reading, airdata);
}

void cPSensor::PrimeHistoryWith(double bar)
{
    const int channel = ChannelIndex();
    double airdata = 0.0;
    if (channel == kChannelA)
        airdata = ConvertUnits(channel, UNIT_BAR, UNIT_FEET, bar);
    else if (channel == kChannelB)
        airdata = ConvertUnits(channel, UNIT_BAR, UNIT_KNOTS, bar);
    FillHistory(bar, airdata);
}

void cPSensor::FillHistory(double bar, double airdata)
{
    std::fill(std::begin(m_history.pressureRing.values), std::end(m_history.pressureRing.values), bar);
    std::fill(std::begin(m_history.airdataRing.values), std::end(m_history.airdataRing.values), airdata);
    SetNewReadingFlag(m_place.channel, m_identity.sensorIndex, false);
}

bool cPSensor::StartLeakTest15s()
{
    if (!m_options->IsSet(OPTION_RATE_MIN15S))
        return false;
    // The test measures the next full window.
    m_history.pressureWindowElapsed = 0.0;
    m_history.airdataWindowElapsed = 0.0;
    m_history.pressureWindowReference = m_pressure.reading;
    m_history.altitudeWindowReference = m_altitude.filtered;
    m_history.airspeedWindowReference = m_airspeed.filtered;
    m_leakTest = {true, true, false};
    return true;
}

// ---------------------------------------------------------------------------
// Rate getters: by display 0's category and rate time unit

const cPSensor::sChanges& cPSensor::ChangesOfCategory(unsigned category) const
{
    switch (category) {
    case UNIT_KIND_ALTITUDE: return m_rates.altitude;
    case UNIT_KIND_SPEED: return m_rates.airspeed;
    default: return m_rates.pressure;
    }
}

double cPSensor::GetBaseRate()
{
    UpdateDisplayValues();
    const unsigned category = GetUnitCategoryOf(0);
    const double rate = BaseRateOf(category);
    // The same rate in display 0's unit and time unit.
    const bool pressure = category != UNIT_KIND_ALTITUDE && category != UNIT_KIND_SPEED;
    const unsigned base = pressure ? UNIT_BAR : category == UNIT_KIND_ALTITUDE ? UNIT_FEET : UNIT_KNOTS;
    const int channel = ChannelIndex();
    const double shown = ConvertUnits(channel, UNIT_SEC, GetRateTimeUnit(),
                                      ConvertUnits(channel, base, GetUnitOf(0, pressure ? UNIT_KIND_PRESSURE : category), rate));
    return IsBelowResolution(shown) ? 0.0 : rate;
}

double cPSensor::BaseRateOf(unsigned category) const
{
    if (category > UNIT_KIND_SPEED)
        return m_rates.pressure.filteredRate;
    const sChanges& changes = ChangesOfCategory(category);
    // With "INSTRATE" the pressure changes are the filtered rate.
    const bool instant = category == UNIT_KIND_PRESSURE && m_options->IsSet(OPTION_INSTRATE);
    switch (GetRateTimeUnit()) {
    case UNIT_HOUR: return instant ? changes.filteredRatePerMinute / 60.0 : changes.hourChange / kSecondsPerHour;
    case UNIT_THREE_HOURS:
        return instant ? changes.filteredRatePerMinute / 60.0 : changes.threeHourChange / kSecondsPerThreeHours;
    case UNIT_M15S: return changes.rate15s / 60.0;
    default: return changes.filteredRate;
    }
}

double cPSensor::GetDisplayRate()
{
    UpdateDisplayValues();
    const unsigned category = GetUnitCategoryOf(0);
    const sDisplayed& shown = category > UNIT_KIND_SPEED ? m_display.pressure : DisplayedOfCategory(category);
    double rate = shown.rate;
    if (category <= UNIT_KIND_SPEED) {
        switch (GetRateTimeUnit()) {
        case UNIT_HOUR: rate = shown.hourChange; break;
        case UNIT_THREE_HOURS: rate = shown.threeHourChange; break;
        case UNIT_M15S: rate = shown.rate15s; break;
        default: break;
        }
    }
    return IsBelowResolution(rate) ? 0.0 : rate;
}

// The rate filters' tails decay without end: a rate (in display 0's unit and
// time unit) that moves the reading by less than one step of its resolution
// over its time unit is no rate.
bool cPSensor::IsBelowResolution(double shownRate) const
{
    return std::fabs(shownRate) < std::pow(10.0, -GetDecimalPlaces(0));
}

double cPSensor::GetWindowRate() const { return ChangesOfCategory(GetUnitCategoryOf(0)).rate15s; }
