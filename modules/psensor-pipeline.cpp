// cPSensor: the reading pipeline every module reading passes, the computed
// channel, and the display values converted when a getter asks.
//
// The pipeline runs for every module reply (about 30 a second per channel)
// and allocates nothing.
#include <cmath>
#include <iterator>

#include "modules/psensor.h"
#include "utility/head-correction.h"
#include "utility/units.h"

namespace {

// The low range starts below threshold x 1.005 and ends above threshold x 1.025.
constexpr double kLowRangeStart = 1.005;
constexpr double kLowRangeEnd = 1.025;
// A head correction runs for heights further than this from 0 (metres).
constexpr double kNoHeight = 1e-6;
constexpr int kHeadCorrectionErrorCode = 5;
// Averaging lengths the pipeline uses.
constexpr int kMinAveragingLength = 2;
constexpr int kMaxAveragingLength = 1024;

// The failure message of each head-correction status; a status without one
// fails only when the correction is not a number.
constexpr const char* kHeadStatusMessages[] = {
    nullptr,
    "Head correction cannot be calculated : unknown media type",
    "Gas media head correction cannot be calculated above 2000 bar",
    "Gas media head correction cannot be calculated below 1 \u00B0C",
    "Gas media head correction cannot be calculated above 101 \u00B0C",
};
constexpr const char* kHeadNotANumber = "Head correction cannot be calculated";

const char* HeadFailure(const cHeadCorrection::sResult& result)
{
    if (result.error < std::size(kHeadStatusMessages) && kHeadStatusMessages[result.error])
        return kHeadStatusMessages[result.error];
    return std::isnan(result.value) ? kHeadNotANumber : nullptr;
}

// Which two channels a computed-channel mode combines, and how.
struct sComputedMode {
    int mode;
    unsigned first;
    unsigned second;
    double sign;  // +1 sum, -1 difference
};

constexpr sComputedMode kComputedModes[] = {
    {1, 0, 1, -1.0}, {2, 0, 2, -1.0}, {3, 1, 0, -1.0}, {4, 1, 2, -1.0}, {5, 2, 0, -1.0},
    {6, 2, 1, -1.0}, {7, 0, 1, +1.0}, {8, 0, 2, +1.0}, {9, 1, 2, +1.0},
};

const sComputedMode* FindComputedMode(int mode)
{
    for (const sComputedMode& row : kComputedModes)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The chain

bool cPSensor::ProcessReading()
{
    sPressureValues& p = m_pressure;
    p.reading = m_reply.rawReading;
    CarryOverTo(m_reply.basis);
    // The module's side as its request went out; the instrument's own
    // corrections are those applied now.
    const sReadingBasis now = CurrentBasis();
    p.basis = m_reply.basis;
    p.basis.onePoint = now.onePoint;
    p.basis.onePointOn = now.onePointOn;
    p.basis.linearityOn = now.linearityOn;
    if (m_switches.linearity)
        p.reading = GetLinearitySlopeAt(p.reading) * p.reading + GetLinearityInterceptAt(p.reading);
    p.unfiltered = p.reading;

    // The reading filter runs while its percent is above 0, whatever its type.
    cFilter& readingFilter = m_filters.grid[0][0];
    if (readingFilter.GetPercent() > 0.0)
        p.reading = readingFilter.Apply(p.unfiltered);

    cFilter& averaging = m_filters.averaging;
    const int length = averaging.GetLength();
    if (m_options->IsSet(OPTION_AVGFILTER) && length >= kMinAveragingLength && length <= kMaxAveragingLength) {
        if (TakeNewReadingFlag(m_place.channel, m_identity.sensorIndex)) {
            p.reading = averaging.Apply(p.reading);
        } else {
            const cFilter::sAverage average = averaging.GetAverage();
            if (average.valid)
                p.reading = average.mean;
        }
    }

    UpdateTurndownRange();
    ApplyHeadCorrection();
    // The rates see the reading before tare and one-point offset.
    UpdateRate();
    if (m_calibration.tare.enabled)
        AddToReadings(m_calibration.tare.value);
    if (IsOnePointEnabled())
        AddToReadings(m_calibration.onePoint.value);
    ApplyMeasureTypeEmulation();
    UpdateAirdata();
    return true;
}

// A reading made under another zero and span of the module than the one
// before: what the pipeline holds of the readings before is carried over
// to the new calibration (module reading = span x raw + zero), so that the
// filtered reading is one under the calibration in effect at once. After a
// link anew or values in doubt nothing carries over: it starts afresh.
void cPSensor::CarryOverTo(const sReadingBasis& basis)
{
    const sReadingBasis& was = m_pressure.basis;
    const bool sameModuleSide = was.zero == basis.zero && was.span == basis.span &&
                                was.factoryZero == basis.factoryZero && was.factorySpan == basis.factorySpan &&
                                was.link == basis.link && was.known == basis.known;
    // Nothing to carry before the first reading of a module.
    if (sameModuleSide || was.link == 0)
        return;
    double gain = 0.0;
    double offset = m_reply.rawReading;
    if (was.known && basis.known && was.link == basis.link && was.factoryZero == basis.factoryZero &&
        was.factorySpan == basis.factorySpan && was.span != 0.0) {
        gain = basis.span / was.span;
        offset = basis.zero - gain * was.zero;
    }
    m_filters.grid[0][0].Rescale(gain, offset);
    m_filters.averaging.Rescale(gain, offset);
    m_pressure.previousUnfiltered = gain * m_pressure.previousUnfiltered + offset;
}

bool cPSensor::UpdateTurndownRange()
{
    if (!m_accuracy.turndown)
        return true;
    const double threshold = m_accuracy.turndownPercent * 0.01 * GetRangeSpan() + m_range.min;
    const double reading = m_pressure.reading;
    bool lowRange = m_flags.lowRangeActive;
    if (reading > threshold * kLowRangeEnd)
        lowRange = false;
    else if (reading < threshold * kLowRangeStart)
        lowRange = true;
    if (lowRange != m_flags.lowRangeActive)
        m_flags.rangeChanged = true;
    m_flags.lowRangeActive = lowRange;
    return true;
}

bool cPSensor::ApplyHeadCorrection()
{
    // The record's enabled flag is not consulted: a height is what counts.
    if (!IsHeadPressureChannel() || !m_headCorrection || !(std::fabs(m_headCorrection->GetHeight()) > kNoHeight))
        return true;

    double pressure = m_pressure.reading;
    double barometric = 0.0;
    if (m_range.sensorType == 1 || m_range.sensorType == 2) {
        pressure += m_pressure.barometricReference;
        barometric = m_pressure.barometricReference;
    }

    const cHeadCorrection::sResult result = m_headCorrection->Compute(pressure, barometric);
    const char* failure = HeadFailure(result);
    if (!failure) {
        AddToReadings(result.value);
        m_flags.headErrorActive = false;
        m_lastGood.pressure = pressure;
        m_lastGood.barometric = barometric;
        m_lastGood.valid = true;
        return true;
    }

    if (result.error == cHeadCorrection::HEAD_UNKNOWN_GAS)
        ResetBarometricReference();
    if (!m_flags.headErrorActive)
        PushError(kHeadCorrectionErrorCode, failure);
    m_flags.headErrorActive = true;

    // The last good correction stays in force through the episode.
    if (m_lastGood.valid) {
        const cHeadCorrection::sResult last = m_headCorrection->Compute(m_lastGood.pressure, m_lastGood.barometric);
        if (last.error == cHeadCorrection::HEAD_OK && !std::isnan(last.value))
            AddToReadings(last.value);
    }
    return true;
}

bool cPSensor::ApplyMeasureTypeEmulation()
{
    sPressureValues& p = m_pressure;
    p.native = p.reading;
    p.nativeUnfiltered = p.unfiltered;
    if (m_modes.measureType == 3)
        AddToReadings(p.barometricReference);
    else if (m_modes.measureType == 4)
        AddToReadings(-p.barometricReference);
    return true;
}

void cPSensor::AddToReadings(double bar)
{
    m_pressure.reading += bar;
    m_pressure.unfiltered += bar;
}

// ---------------------------------------------------------------------------
// The computed channel: no filter, averaging, turndown, head, tare or
// emulation step.

bool cPSensor::ComputeChannel(bool aPresent, bool bPresent, bool cPresent, double aReading, double bReading,
                              double cReading, double aUnfiltered, double bUnfiltered, double cUnfiltered,
                              double aRate, double bRate, double cRate)
{
    m_reply.ratePresent = true;
    const bool present[] = {aPresent, bPresent, cPresent};
    const double readings[] = {aReading, bReading, cReading};
    const double unfiltered[] = {aUnfiltered, bUnfiltered, cUnfiltered};
    const double rates[] = {aRate, bRate, cRate};
    auto value = [&](const double (&values)[3], unsigned channel) { return present[channel] ? values[channel] : 0.0; };

    if (const sComputedMode* mode = FindComputedMode(m_modes.computed)) {
        auto combine = [&](const double (&values)[3]) {
            return value(values, mode->first) + mode->sign * value(values, mode->second);
        };
        m_reply.rawReading = combine(readings);
        m_pressure.unfiltered = combine(unfiltered);
        m_reply.rate = combine(rates);
    }

    m_pressure.reading = m_reply.rawReading + m_calibration.zero;
    if (m_calibration.computedOnePoint.enabled)
        m_pressure.reading += m_calibration.computedOnePoint.value;

    UpdateRate();
    UpdateAirdata();
    SetNewReadingFlag(m_place.channel, m_identity.sensorIndex, true);
    return true;
}

// ---------------------------------------------------------------------------
// Display values

bool cPSensor::UpdateDisplayValues()
{
    if (m_flags.dirty)
        ProcessReading();

    const int channel = ChannelIndex();
    const unsigned timeUnit = GetRateTimeUnit();
    const bool instantRate = m_options->IsSet(OPTION_INSTRATE);

    // Pressure.
    const unsigned pressureUnit = GetUnitOf(0, UNIT_KIND_PRESSURE);
    auto toPressure = [&](double bar) { return ConvertUnits(channel, UNIT_BAR, pressureUnit, bar); };
    const sChanges& pressure = m_rates.pressure;
    sDisplayed& shownPressure = m_display.pressure;
    for (int display = 0; display < 2; ++display)
        shownPressure.value[display] = ConvertUnits(channel, UNIT_BAR, GetActiveUnitOf(display), m_pressure.reading);
    shownPressure.rate = ConvertUnits(channel, UNIT_SEC, timeUnit, toPressure(pressure.filteredRate));
    shownPressure.hourChange = toPressure(instantRate ? pressure.filteredRatePerMinute * 60.0 : pressure.hourChange);
    shownPressure.threeHourChange =
        toPressure(instantRate ? pressure.filteredRatePerMinute * 180.0 : pressure.threeHourChange);
    shownPressure.rate15s = toPressure(pressure.rate15s);

    m_pressure.maxPeak = std::fmax(m_pressure.maxPeak, m_pressure.reading);
    m_pressure.minPeak = std::fmin(m_pressure.minPeak, m_pressure.reading);

    // Altitude or airspeed: the values in their own units, the changes as a
    // rate in the time unit when "INSTRATE" is installed.
    auto showChanges = [&](sDisplayed& shown, const sChanges& changes, unsigned base, unsigned unit) {
        auto toUnit = [&](double value) { return ConvertUnits(channel, base, unit, value); };
        shown.hourChange = instantRate ? ConvertUnits(channel, timeUnit, UNIT_HOUR, shown.rate) : toUnit(changes.hourChange);
        shown.threeHourChange =
            instantRate ? ConvertUnits(channel, timeUnit, UNIT_THREE_HOURS, shown.rate) : toUnit(changes.threeHourChange);
        shown.rate15s = toUnit(changes.rate15s);
    };

    if (m_switches.altitude) {
        sDisplayed& shown = m_display.altitude;
        double altitude = m_altitude.filtered;
        if (m_altitudeTare.enabled)
            altitude += m_altitudeTare.value;
        for (int display = 0; display < 2; ++display)
            shown.value[display] = ConvertUnits(channel, UNIT_FEET, GetUnitOf(display, UNIT_KIND_ALTITUDE), altitude);
        shown.rate = ConvertUnits(channel, UNIT_SEC, timeUnit, m_rates.altitude.filteredRatePerMinute / 60.0);
        showChanges(shown, m_rates.altitude, UNIT_FEET, GetUnitOf(0, UNIT_KIND_ALTITUDE));
    } else if (m_switches.airspeed) {
        sDisplayed& shown = m_display.airspeed;
        const unsigned speedUnit = GetUnitOf(0, UNIT_KIND_SPEED);
        for (int display = 0; display < 2; ++display)
            shown.value[display] =
                ConvertUnits(channel, UNIT_KNOTS, GetUnitOf(display, UNIT_KIND_SPEED), m_airspeed.filtered);
        const double rate = ConvertRate(channel, UNIT_BAR, speedUnit, m_pressure.reading, pressure.filteredRate);
        shown.rate = ConvertUnits(channel, UNIT_SEC, timeUnit, rate);
        showChanges(shown, m_rates.airspeed, UNIT_KNOTS, speedUnit);
    }
    return true;
}

double cPSensor::GetBaseReading()
{
    UpdateDisplayValues();
    switch (GetUnitCategoryOf(0)) {
    case UNIT_KIND_ALTITUDE: return m_altitude.filtered;
    case UNIT_KIND_SPEED: return m_airspeed.filtered;
    default: return m_pressure.reading;
    }
}

const cPSensor::sDisplayed& cPSensor::DisplayedOfCategory(unsigned category) const
{
    switch (category) {
    case UNIT_KIND_ALTITUDE: return m_display.altitude;
    case UNIT_KIND_SPEED: return m_display.airspeed;
    default: return m_display.pressure;
    }
}

double cPSensor::GetDisplayReading()
{
    UpdateDisplayValues();
    return DisplayedOfCategory(GetUnitCategoryOf(0)).value[0];
}

double cPSensor::GetSecondaryDisplayReading()
{
    UpdateDisplayValues();
    return DisplayedOfCategory(GetUnitCategoryOf(1)).value[1];
}

double cPSensor::GetReadingInDisplayUnits(int display)
{
    UpdateDisplayValues();
    unsigned kind = GetUnitCategoryOf(display) == UNIT_KIND_ALTITUDE ? UNIT_KIND_ALTITUDE
                    : GetUnitCategoryOf(0) == UNIT_KIND_SPEED        ? UNIT_KIND_SPEED
                                                                     : UNIT_KIND_PRESSURE;
    return ConvertUnits(ChannelIndex(), GetUnitOf(0, kind), GetUnitOf(display, kind), DisplayedOfCategory(kind).value[0]);
}
