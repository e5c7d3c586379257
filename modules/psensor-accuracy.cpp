// cPSensor: the accuracy text and its record, uncertainty, tolerance and the
// decimal places per display and unit kind.
#include "modules/psensor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "utility/option.h"
#include "utility/units.h"

namespace {

// ComputeResolution takes two pressure decimals off for this series, after the setting's shift.
constexpr int kSeriesFewerDecimals = 19;
constexpr int kMinResolution = 4;
constexpr int kMaxResolution = 7;
// Lifts a full scale that rounding left just under a power of ten: 9.999999 becomes 10.000009,
// which gives 4 decimals instead of 5.
constexpr double kFullScaleFactor = 1.000001;
// The limit itself is refused: 4.99 passes, 5.0 does not.
constexpr double kMaxAccuracyTerm = 5.0;  // percent

// How many of 100000, 10000, 1000, 100, 10 and 1 exceed the value.
int DigitsFor(double value)
{
    // The comparison is strict, so 100 gives 3 and 99.9 gives 4. Zero and negative values give 6,
    // and 100000 or more gives 0.
    static const double kSteps[] = {100000.0, 10000.0, 1000.0, 100.0, 10.0, 1.0};
    int digits = 0;
    for (double step : kSteps)
        if (step > value)
            ++digits;
    return digits;
}

// Decimal places of the kinds without a setting of their own.
struct sFixedPlaces {
    // Both ends of the kind range belong to the row.
    unsigned firstKind;
    unsigned lastKind;
    int places;
    int ratePlaces;
};
constexpr sFixedPlaces kFixedPlaces[] = {
    {5, 7, 2, 2},
    {8, 10, 3, 3},
    {11, 11, 5, 4},
};

const sFixedPlaces* FixedPlacesOf(unsigned kind)
{
    // A null result sends the caller on to the places of the display or the value.
    for (const sFixedPlaces& row : kFixedPlaces)
        if (kind >= row.firstKind && kind <= row.lastKind)
            return &row;
    return nullptr;
}

// The resolution setting's shift of every value: +1 at 7, -1 per step below 6.
void ApplySetting(int setting, std::initializer_list<int*> values)
{
    // At setting 4 the loop runs twice: 5 places become 3, and 1 becomes 0 and stays there, as no
    // count goes negative.
    for (int* value : values) {
        if (setting > cPSensor::kDefaultResolution)
            *value += setting - cPSensor::kDefaultResolution;
        for (int step = setting; step < cPSensor::kDefaultResolution; ++step)
            *value = std::max(*value - 1, 0);
    }
}

} // namespace

double ComputeUncertainty(bool additive, double percentFullScale, double rangeMin, double rangeMax, double reading,
                          double percentReading)
{
    // Full scale is the range end farther from zero, not the span. For -1 to 20 at 0.05 % this
    // term is 0.01; a reading of 5 at 0.1 % adds 0.005. The result is 0.015 when additive, else
    // the larger term, 0.01.
    const double fullScale = std::fabs(percentFullScale * std::fmax(std::fabs(rangeMin), std::fabs(rangeMax)) / 100.0);
    const double ofReading = std::fabs(reading * percentReading / 100.0);
    return additive ? fullScale + ofReading : std::fmax(fullScale, ofReading);
}

// ---- Accuracy text ----

bool cPSensor::SetAccuracyString(const char* text)
{
    CopyText(m_identity.accuracyText, text);
    // The parser reads the old m_accuracy for a ppm text, so the record is replaced only once it
    // returns. A text of no known form still gives true here and leaves a default record.
    m_accuracy = ParseAccuracyString(text);
    return true;
}

sAccuracy cPSensor::ParseAccuracyString(const char* text)
{
    const char* input = text ? text : "";
    sAccuracy record;
    double a = 0.0;
    double b = 0.0;
    unsigned n = 0;
    // sscanf's count does not tell whether literals after the last conversion matched, so a form's
    // closing letter is read here and compared. Failed forms may leave values in these variables;
    // each branch tests its count before it uses them.
    char letter = 0;

    // The first form that matches decides; a blank in a format matches any
    // white space and "%%" a percent sign.
    int fields = std::sscanf(input, " %lf %% QV - %u", &a, &n);
    // The form with a dash stops at one field on "0.01 % QV 30", so the form without it is tried
    // next.
    if (fields != 2)
        fields = std::sscanf(input, " %lf %% QV %u", &a, &n);
    if (fields == 2 && a > 0.0 && a < kMaxAccuracyTerm && n <= 99) {
        record.turndown = true;
        record.turndownPercent = n;
        // 33 means one third: 0.01 % QV-33 gives a full-scale term of 0.00333 %, while
        // turndownPercent keeps the plain 33.
        const double factor = n == 33 ? 100.0 / 3.0 : n;
        // A percentage such as 25 is reported but still used.
        if (n != 33 && n % 10 != 0) {
            PushError(ERR_NUMBER_FORMAT, "UNKNOWN QUARVIMETRIC PERCENTAGE");
            KTR_DIAG(stderr, 1, "Unknown quarvimetric percentage: %u", n);
        }
        record.percentFullScale = a * factor / 100.0;
        record.percentReading = a;
    } else if (std::sscanf(input, " %lf %% FS + %lf %% %c", &a, &b, &letter) == 3 && letter == 'R' && a >= 0.0
               && a < kMaxAccuracyTerm && b >= 0.0 && b < kMaxAccuracyTerm) {
        // In this form either term may be 0. It is tried before the plain FS form, which would
        // also match such a text and drop its reading term.
        record.percentFullScale = a;
        record.percentReading = b;
    } else if (std::sscanf(input, " %lf %% F%c", &a, &letter) == 2 && letter == 'S' && a > 0.0
               && a < kMaxAccuracyTerm) {
        record.percentFullScale = a;
    } else if (std::sscanf(input, " %lf %% %c", &a, &letter) == 2 && letter == 'R' && a > 0.0
               && a < kMaxAccuracyTerm) {
        record.percentReading = a;
    } else if (((std::sscanf(input, " %lf PP%c", &a, &letter) == 2 && letter == 'M')
                || (std::sscanf(input, " %lf pp%c", &a, &letter) == 2 && letter == 'm'))
               && std::isfinite(a)) {
        // A count of ppm that is no finite number matches no form.
        record.turndown = true;
        record.turndownPercent = 10.0;
        // 100 ppm is 0.01 %.
        const double percent = a / 1000000.0 * 100.0;
        // The full-scale term uses the turndown held before this text.
        record.percentFullScale = m_accuracy.turndownPercent * percent / 100.0;
        record.percentReading = percent;
    } else if (*input != '\0') {
        KTR_DIAG(stderr, 1, "Could not parse sensor accuracy string: %s", input);
    }
    // Exactly one of additive and turndown is set in a parsed record.
    record.additive = !record.turndown;
    return record;
}

bool cPSensor::IsInTolerance(double target) const
{
    const double span = GetRangeSpan();
    // With turndown the band follows the target but stops shrinking at the turndown share of the
    // span. Span 10, turndown 30 and target 1 give a base of 3; an accuracyWord of 10 then allows
    // 0.0003.
    const double base = m_accuracy.turndown ? std::fmax(target, m_accuracy.turndownPercent * 0.01 * span) : span;
    const double band = m_range.accuracyWord * 1e-5 * base;
    return std::fabs(m_pressure.reading - target) <= band;
}

// ---- Decimal places ----

const cPSensor::sDecimals* cPSensor::FindDecimals(int display) const
{
    // Callers answer a null with false or with 0 places.
    return display >= 0 && display < kDisplays ? &m_decimals[display] : nullptr;
}

bool cPSensor::ComputeResolution(int display, unsigned kind, double fullScale)
{
    if (!FindDecimals(display))
        return false;
    sDecimals& places = m_decimals[display];
    const double x = fullScale * kFullScaleFactor;

    switch (kind) {
    case UNIT_KIND_PRESSURE:
        places.pressure = DigitsFor(x);
        // Full scale 10 gives 4 places; with a turndown of 30 the low range ends at 3 and gets 5.
        places.lowPressure = m_accuracy.turndown ? DigitsFor(m_accuracy.turndownPercent * x * 0.01) : places.pressure;
        // A rate shows one decimal fewer, unless that would take the last one. Rates are derived
        // before the setting is applied, so each count is shifted once.
        places.pressureRate = places.pressure > 1 ? places.pressure - 1 : places.pressure;
        places.lowPressureRate = places.lowPressure > 1 ? places.lowPressure - 1 : places.lowPressure;
        ApplySetting(m_resolution, {&places.pressure, &places.pressureRate, &places.lowPressure, &places.lowPressureRate});
        // Applies to the plain pressure places alone; the low-range and rate places keep theirs.
        if (m_identity.series == kSeriesFewerDecimals)
            places.pressure = std::max(places.pressure - 2, 0);
        break;
    case UNIT_KIND_ALTITUDE:
        places.altitude = 1;
        places.altitudeRate = std::max(places.altitudeRate - 1, 0);
        ApplySetting(m_resolution, {&places.altitude, &places.altitudeRate});
        break;
    case UNIT_KIND_SPEED:
        places.airspeed = 1;
        places.airspeedRate = std::max(places.airspeedRate - 1, 0);
        ApplySetting(m_resolution, {&places.airspeed, &places.airspeedRate});
        break;
    // Other kinds change nothing, yet the call succeeds because the display exists.
    default:
        break;
    }
    return true;
}

int cPSensor::GetDecimalPlacesOfKind(int display, unsigned kind) const
{
    const sDecimals* places = FindDecimals(display);
    if (!places)
        return 0;
    // The low-range places count only while the low range is active on a turndown sensor.
    const bool low = m_accuracy.turndown && m_flags.lowRangeActive;
    if (const sFixedPlaces* fixed = FixedPlacesOf(kind))
        return fixed->places;
    switch (kind) {
    case UNIT_KIND_PRESSURE:
        return low ? places->lowPressure : places->pressure;
    case UNIT_KIND_ALTITUDE:
        return places->altitude;
    case UNIT_KIND_SPEED:
    case UNIT_KIND_UNUSED:
        return places->airspeed;
    // A time kind shows the rate places even as a plain value.
    case UNIT_KIND_TIME:
        return low ? places->lowPressureRate : places->pressureRate;
    default:
        return places->pressure;
    }
}

int cPSensor::GetRateDecimalPlacesOfKind(int display, unsigned kind) const
{
    const sDecimals* places = FindDecimals(display);
    if (!places)
        return 0;
    const bool low = m_accuracy.turndown && m_flags.lowRangeActive;
    if (const sFixedPlaces* fixed = FixedPlacesOf(kind))
        return fixed->ratePlaces;
    switch (kind) {
    case UNIT_KIND_PRESSURE:
    case UNIT_KIND_TIME:
        return low ? places->lowPressureRate : places->pressureRate;
    case UNIT_KIND_ALTITUDE:
        return places->altitudeRate;
    case UNIT_KIND_SPEED:
    case UNIT_KIND_UNUSED:
        return places->airspeedRate;
    default:
        return places->pressure;
    }
}

int cPSensor::GetDecimalPlaces(int display) const
{
    return GetDecimalPlacesOfKind(display, GetUnitCategoryOf(display));
}

int cPSensor::GetRateDecimalPlaces(int display) const
{
    return GetRateDecimalPlacesOfKind(display, GetUnitCategoryOf(display));
}

int cPSensor::GetDecimalPlacesForValue(unsigned kind, double value) const
{
    if (const sFixedPlaces* fixed = FixedPlacesOf(kind))
        return fixed->places;
    int places = 0;
    switch (kind) {
    case UNIT_KIND_PRESSURE:
        // Sized by the value itself instead of a full scale: 2.5 gives 5 places at the default
        // setting. The display's stored places and the series reduction play no part.
        places = DigitsFor(value);
        break;
    case UNIT_KIND_ALTITUDE:
    case UNIT_KIND_SPEED:
        places = 1;
        break;
    default:
        return 0;
    }
    ApplySetting(m_resolution, {&places});
    return places;
}

bool cPSensor::SetResolution(int setting)
{
    if (setting < kMinResolution || setting > kMaxResolution)
        return false;
    if (setting == kMaxResolution && !IsHighResolutionAllowed())
        return false;
    // ComputeResolution reads m_resolution, so the new setting must be in place before the places
    // are recomputed.
    m_resolution = setting;
    // Set again from the unit's name: mostly not a keyword, so the unit stays
    // as it is (user units 3 and 4 included) and the places are recomputed.
    SetUnitsFromText(0, GetUnitName(GetActiveUnitOf(0)));
    return true;
}

bool cPSensor::IsHighResolutionAllowed() const
{
    // The text is searched as SetAccuracyString stored it, so "0.008 % FS" permits the highest
    // setting without the option.
    return m_options->IsSet(OPTION_HIGHRES) || std::strstr(m_identity.accuracyText, "0.008") != nullptr;
}
