// Sensor-manager handlers: resolution, filter, unit and air-data queries.
//
// Filters are read at the sensor's present display category: group 0 the
// reading filter, group 1 the rate filter. Unit names are written as the
// unit tables give them.
#include "managers/senmgr.h"

#include "language/language.h"
#include "language/unit-texts.h"
#include "managers/senmgr-replies.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

constexpr unsigned kReadingFilter = 0;
constexpr unsigned kRateFilter = 1;
// Indexed by the number GetFilterType returns, so the order of the names is part of the reply:
// type 1 answers BUTTERWORTH. A new type needs its name at its own index.
constexpr const char* kFilterTypeNames[] = {"EXPONENTIAL", "BUTTERWORTH", "BOXCAR"};

// Filter presets: the preset tables' S table serves spans below 0.35 bar;
// a filter matches the first preset whose value x 1.01 (single precision)
// reaches its percent; the text ids of Off, Low, Normal, High, and "?".
constexpr int kPresetTableS = 0;
constexpr int kPresetTableL = 1;
constexpr double kQuerySmallSpan = 0.35;
// The float 1.01f widened to double is about 1.00999999, not 1.01. A percent right at the edge of
// a preset can fall on the other side if the literal becomes a double.
constexpr double kPresetMargin = static_cast<double>(1.01f);
// Sensor types above this are not looked up in the preset tables; QueryFilterPreset uses 0.0 for
// their preset values.
constexpr int kHighestMeasureType = 6;
// Must be one entry longer than kFilterPresets: a search without a match ends at that index, which
// has to be the "?" entry. The id of a further preset belongs before the last one.
constexpr int kPresetTextIds[] = {220, 442, 443, 444, 150};

// Displays and unit kinds of the decimal-point queries.
constexpr int kMainDisplay = 0;
constexpr int kSubDisplay = 1;
constexpr unsigned kQueryAltitude = 1;
constexpr unsigned kQueryAirspeed = 2;

// True-airspeed texts "On" and "Off".
constexpr int kTextOn = 219;
constexpr int kTextOff = 220;

constexpr unsigned kUserUnit1 = 1;
constexpr unsigned kUserUnit2 = 2;

// Read afresh for each request, so the same query can answer different filter settings once the
// display category has changed.
unsigned CategoryOf(cPSensor* sensor) { return static_cast<unsigned>(sensor->GetDisplayCategory()); }

// A type outside the name table sets no text, yet the reply still ends ok, so a caller has to look
// at the text to notice it.
const cResponse* AnswerFilterType(cResponse& response, int type)
{
    response.Clear();
    if (type >= 0 && type < static_cast<int>(std::size(kFilterTypeNames)))
        response.SetText(kFilterTypeNames[type]);
    return EndOk(response);
}

// Works like AnswerValue, but with FORMAT_FIXED_6 in place of the message's numeric format, so the
// format a host selected does not change how many decimals of the scale it gets.
const cResponse* AnswerUserScale(cResponse& response, const cMessage& message, unsigned userUnit)
{
    response.Clear();
    response.SetValue(message.GetSource(), FORMAT_FIXED_6, GetUserUnitScale(userUnit));
    return EndOk(response);
}

} // namespace

// QRY_TAS_EN: with the text id of "On" or "Off".
const cResponse* cSensorMgr::QueryTrueAirspeedEnable(cMessage&)
{
    // Read once, so that the text and the number of the reply describe the same state.
    const bool on = IsTrueAirspeedMode();
    AnswerText(m_response, on);
    // Set after AnswerText because that call begins by clearing the response. The text itself is
    // "YES" or "NO"; the number carries the id of the "On" or "Off" text.
    m_response.SetNumber(on ? kTextOn : kTextOff);
    return &m_response;
}

// QRY_TAS_TEMP: degrees Celsius.
const cResponse* cSensorMgr::QueryTrueAirspeedTemperature(cMessage& message)
{
    // The temperature is held in kelvin and converted for the reply: 288.15 K answers about 15.
    // AnswerText writes the double with "%.16g", so the message's numeric format has no part in
    // it.
    return AnswerText(m_response, ConvertUnits(message.GetChannel(), UNIT_KELVIN, UNIT_CELSIUS, GetTasTemperature()));
}

// QRY_FILTERTYPE
const cResponse* cSensorMgr::QueryFilterType(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    // The display category picks which of the sensor's reading filters is described; the rate
    // handlers differ from their reading counterparts in the filter group alone.
    return AnswerFilterType(m_response, sensor->GetFilterType(kReadingFilter, CategoryOf(sensor)));
}

// QRY_RFILTERTYPE
const cResponse* cSensorMgr::QueryRateFilterType(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerFilterType(m_response, sensor->GetFilterType(kRateFilter, CategoryOf(sensor)));
}

// QRY_FILTER
const cResponse* cSensorMgr::QueryFilter(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    // AnswerValue formats the percent as the asking source selected, unlike the filter lengths and
    // decimal places further down, which go out as plain text.
    return AnswerValue(m_response, message, sensor->GetFilterPercent(kReadingFilter, CategoryOf(sensor)));
}

// QRY_RFILTER
const cResponse* cSensorMgr::QueryRateFilter(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerValue(m_response, message, sensor->GetFilterPercent(kRateFilter, CategoryOf(sensor)));
}

// QRY_WINDOW
const cResponse* cSensorMgr::QueryWindow(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerValue(m_response, message, sensor->GetFilterBand(kReadingFilter, CategoryOf(sensor)));
}

// QRY_RWINDOW
const cResponse* cSensorMgr::QueryRateWindow(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerValue(m_response, message, sensor->GetFilterBand(kRateFilter, CategoryOf(sensor)));
}

// QRY_FIXFILT: the preset the pressure reading filter matches, by name and
// text id.
const cResponse* cSensorMgr::QueryFilterPreset(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    // Category 0 is fixed here, where the other filter queries take the present display category.
    // The answer therefore stays that of the pressure filter while altitude or airspeed is shown.
    const double percent = sensor->GetFilterPercent(kReadingFilter, 0);
    // The comparison is strict: a span of 0.2 bar uses table S, a span of exactly 0.35 bar uses
    // table L.
    const int table = sensor->GetRangeSpan() < kQuerySmallSpan ? kPresetTableS : kPresetTableL;
    // For a type beyond the highest, each preset value counts as 0.0. A percent of 0 then still
    // matches Off, and a larger one runs through to "?".
    const bool known = sensor->GetSensorType() <= kHighestMeasureType;
    int preset = 0;
    // Takes the first preset that reaches the percent, which presumes values rising from Off to
    // High. With made-up values 0, 50, 90 and 95, a percent of 90.5 gives Normal (90.9 reaches
    // it), 92 gives High, and 96 passes all four (95.95 falls short) and gives "?". A percent that
    // is NaN fails every comparison and ends at "?" too.
    for (; preset < kFilterPresets; ++preset) {
        const double value = known ? m_filterPresets[table][kReadingFilter][0][preset] : 0.0;
        if (value * kPresetMargin >= percent)
            break;
    }
    // After an unsuccessful search preset equals kFilterPresets, which is still a valid index here
    // because of the extra "?" entry. The name comes from EnglishText, so it does not follow the
    // present language as QueryTemperatureUnits does.
    AnswerText(m_response, cLanguage::EnglishText(kPresetTextIds[preset]));
    m_response.SetNumber(kPresetTextIds[preset]);
    return &m_response;
}

// QRY_AVGFILT: seconds.
const cResponse* cSensorMgr::QueryAverageFilter(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAveragingWindow());
}

// QRY_AVGFILTLEN
const cResponse* cSensorMgr::QueryAverageFilterLength(cMessage& message)
{
    // A length is sent as plain text through AnswerText, without the numeric format that
    // AnswerValue applies to the window in seconds.
    return AnswerText(m_response, GetSensorForMessage(message)->GetAveragingLength());
}

// QRY_FILTERFREQ: Hz.
const cResponse* cSensorMgr::QueryFilterFrequency(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerValue(m_response, message, sensor->GetFilterCutoff(kReadingFilter, CategoryOf(sensor)));
}

// QRY_RFILTERFREQ
const cResponse* cSensorMgr::QueryRateFilterFrequency(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerValue(m_response, message, sensor->GetFilterCutoff(kRateFilter, CategoryOf(sensor)));
}

// QRY_FILTERLEN
const cResponse* cSensorMgr::QueryFilterLength(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerText(m_response, sensor->GetFilterLength(kReadingFilter, CategoryOf(sensor)));
}

// QRY_RFILTERLEN
const cResponse* cSensorMgr::QueryRateFilterLength(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerText(m_response, sensor->GetFilterLength(kRateFilter, CategoryOf(sensor)));
}

// QRY_DECPT
const cResponse* cSensorMgr::QueryDecimalPoint(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetDecimalPlaces(kMainDisplay));
}

// QRY_SPECIFIC_DECPT: for a value of field 0 in the unit kind of the index.
const cResponse* cSensorMgr::QuerySpecificDecimalPoint(cMessage& message)
{
    // The message's index carries the unit kind here. The cast turns a negative index into a large
    // unsigned number before the sensor sees it.
    return AnswerText(m_response, GetSensorForMessage(message)->GetDecimalPlacesForValue(
                                      static_cast<unsigned>(message.GetIndex()), message.GetFieldDouble(0)));
}

// QRY_RDECPT: one more for air data with the high-resolution rate option.
const cResponse* cSensorMgr::QueryRateDecimalPoint(cMessage& message)
{
    // The category comes from the manager by channel, while the decimal places below come from the
    // sensor; both refer to the main display.
    const unsigned category = GetUnitCategory(message.GetChannel(), kMainDisplay);
    const bool finer = cOption::GetInstance()->IsSet(OPTION_HRRATE) &&
                       (category == kQueryAltitude || category == kQueryAirspeed);
    // With the option set, a rate shown with 2 places answers 3 for altitude or airspeed and stays
    // 2 for pressure. QuerySubRateDecimalPoint makes no such addition.
    return AnswerText(m_response, GetSensorForMessage(message)->GetRateDecimalPlaces(kMainDisplay) + (finer ? 1 : 0));
}

// QRY_SUB_DECPT
const cResponse* cSensorMgr::QuerySubDecimalPoint(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetDecimalPlaces(kSubDisplay));
}

// QRY_SUB_RDECPT
const cResponse* cSensorMgr::QuerySubRateDecimalPoint(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetRateDecimalPlaces(kSubDisplay));
}

// QRY_PRESS_DECPT
const cResponse* cSensorMgr::QueryPressureDecimalPoint(cMessage& message)
{
    // Asks for the places of a fixed unit kind, so the answer does not depend on which kind the
    // display shows now. The altitude and airspeed handlers below work the same way.
    return AnswerText(m_response, GetSensorForMessage(message)->GetDecimalPlacesOfKind(kMainDisplay, UNIT_KIND_PRESSURE));
}

// QRY_PRESS_RDECPT
const cResponse* cSensorMgr::QueryPressureRateDecimalPoint(cMessage& message)
{
    return AnswerText(m_response,
                      GetSensorForMessage(message)->GetRateDecimalPlacesOfKind(kMainDisplay, UNIT_KIND_PRESSURE));
}

// QRY_ALT_DECPT
const cResponse* cSensorMgr::QueryAltitudeDecimalPoint(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetDecimalPlacesOfKind(kMainDisplay, UNIT_KIND_ALTITUDE));
}

// QRY_ALT_RDECPT
const cResponse* cSensorMgr::QueryAltitudeRateDecimalPoint(cMessage& message)
{
    return AnswerText(m_response,
                      GetSensorForMessage(message)->GetRateDecimalPlacesOfKind(kMainDisplay, UNIT_KIND_ALTITUDE));
}

// QRY_AIR_DECPT
const cResponse* cSensorMgr::QueryAirspeedDecimalPoint(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetDecimalPlacesOfKind(kMainDisplay, UNIT_KIND_SPEED));
}

// QRY_AIR_RDECPT
const cResponse* cSensorMgr::QueryAirspeedRateDecimalPoint(cMessage& message)
{
    return AnswerText(m_response,
                      GetSensorForMessage(message)->GetRateDecimalPlacesOfKind(kMainDisplay, UNIT_KIND_SPEED));
}

// QRY_RES: 4 to 7.
const cResponse* cSensorMgr::QueryResolution(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetResolution());
}

// QRY_RES_HIGH_ALLOWED
const cResponse* cSensorMgr::QueryHighResolutionAllowed(cMessage& message)
{
    // The result is a boolean, so the reply text is "YES" or "NO".
    return AnswerText(m_response, GetSensorForMessage(message)->IsHighResolutionAllowed());
}

// QRY_UNITS
const cResponse* cSensorMgr::QueryUnits(cMessage& message)
{
    // Unit names are looked up by the message's channel in the manager, without going through the
    // sensor.
    return AnswerText(m_response, GetActiveUnitName(message.GetChannel(), kMainDisplay));
}

// QRY_RATE_UNITS
const cResponse* cSensorMgr::QueryRateUnits(cMessage& message)
{
    return AnswerText(m_response, GetRateUnitName(message.GetChannel(), kMainDisplay));
}

// QRY_SUB_UNITS
const cResponse* cSensorMgr::QuerySubUnits(cMessage& message)
{
    return AnswerText(m_response, GetActiveUnitName(message.GetChannel(), kSubDisplay));
}

// QRY_TEMPERATURE_UNITS: in the present language, with the unit code.
const cResponse* cSensorMgr::QueryTemperatureUnits(cMessage& message)
{
    // The unit is asked for by kind, so the temperature unit is found even while the channel shows
    // a pressure.
    const unsigned unit = GetUnit(message.GetChannel(), kMainDisplay, UNIT_KIND_TEMPERATURE);
    AnswerText(m_response, GetUnitTextInLanguage(cLanguage::GetLanguage(), unit));
    // The text changes with the language, the unit code does not, so a caller can compare the
    // number. It is set last because AnswerText clears the response first.
    m_response.SetNumber(static_cast<int32_t>(unit));
    return &m_response;
}

// QRY_SUB_RATE_UNITS
const cResponse* cSensorMgr::QuerySubRateUnits(cMessage& message)
{
    return AnswerText(m_response, GetRateUnitName(message.GetChannel(), kSubDisplay));
}

// QRY_UTABLE: no text of its own.
const cResponse* cSensorMgr::QueryUnitTable(cMessage&) { return AnswerText(m_response, ""); }

// QRY_WUTABLE: no text of its own.
const cResponse* cSensorMgr::QueryUnitTableWide(cMessage&) { return AnswerText(m_response, ""); }

// QRY_USER1S: six decimals.
const cResponse* cSensorMgr::QueryUser1Scale(cMessage& message)
{
    return AnswerUserScale(m_response, message, kUserUnit1);
}

// QRY_USER1B
const cResponse* cSensorMgr::QueryUser1Base(cMessage&)
{
    // Two lookups: the user unit gives the code of the unit it is based on, and GetUnitName turns
    // that code into the name.
    return AnswerText(m_response, GetUnitName(GetUserUnitBase(kUserUnit1)));
}

// QRY_USER1N
const cResponse* cSensorMgr::QueryUser1Name(cMessage&) { return AnswerText(m_response, GetUserUnitName(kUserUnit1)); }

// QRY_USER2S: six decimals.
const cResponse* cSensorMgr::QueryUser2Scale(cMessage& message)
{
    return AnswerUserScale(m_response, message, kUserUnit2);
}

// QRY_USER2B
const cResponse* cSensorMgr::QueryUser2Base(cMessage&)
{
    return AnswerText(m_response, GetUnitName(GetUserUnitBase(kUserUnit2)));
}

// QRY_USER2N
const cResponse* cSensorMgr::QueryUser2Name(cMessage&) { return AnswerText(m_response, GetUserUnitName(kUserUnit2)); }
