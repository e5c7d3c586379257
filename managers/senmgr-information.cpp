// Sensor-manager handlers: sensor information, range, measure-type,
// calibration-record and barometric queries.
// QRY_PRESENT lives with the measurement cycle (senmgr-cycle.cpp); QRY_EMULATION
// with the measure-type handlers.
#include "managers/senmgr.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "language/language.h"
#include "managers/senmgr-replies.h"
#include "utility/channels.h"
#include "utility/two-digit-year.h"
#include "utility/units.h"

namespace {

// Measure-type modes.
constexpr int kModeAbsolute = 0;
constexpr int kModeGauge = 1;
constexpr int kModeAbsoluteEmulated = 3;
constexpr int kModeGaugeEmulated = 4;
constexpr int kModeBarometric = 5;

// QRY_MTYPE's text by measure-type mode.
constexpr const char* kMeasureTypeTexts[] = {"ABSOLUTE",           "GAUGE",           "DIFFERENTIAL",
                                             "ABSOLUTE EMULATION", "GAUGE EMULATION", "ABSOLUTE"};

// A date text is read as up to three numbers of at most two digits each.
constexpr int kDateFields = 3;
constexpr int kLastMonth = 12;
constexpr int kLastDay = 31;
constexpr size_t kInformationDateLength = 15;

// Month, day and year of a date text ("MMDDYY"); fields the text lacks keep
// the given defaults.
struct sDate {
    int month;
    int day;
    int year;
};
sDate ReadDate(const std::string& text, sDate date)
{
    int* fields[kDateFields] = {&date.month, &date.day, &date.year};
    size_t at = 0;
    for (int* field : fields) {
        int value = 0;
        int digits = 0;
        while (digits < 2 && at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0)
            break;
        *field = value;
    }
    return date;
}

// The pressure moved by the standard atmosphere as the emulated modes show it.
double WithMeasureTypeOffset(cPSensor* sensor, double bar)
{
    switch (sensor->GetMeasureTypeMode()) {
    case kModeAbsoluteEmulated:
        return bar + sensor->GetStandardAtmosphere();
    case kModeGaugeEmulated:
        return bar - sensor->GetStandardAtmosphere();
    default:
        return bar;
    }
}

// A range end for the message's units: the display-0 unit stands for the
// channel's active unit, and an altitude answers the other end (the highest
// altitude belongs to the lowest pressure). Altitudes and airspeeds are
// converted from bar.
const cResponse* AnswerRangeEnd(cResponse& response, cMessage& message, cPSensor* sensor, bool maximum)
{
    if (message.GetUnitsTo() == static_cast<int>(UNIT_DISPLAY0))
        message.SetUnitsTo(static_cast<int>(GetActiveUnit(message.GetChannel(), 0)));
    const unsigned to = static_cast<unsigned>(message.GetUnitsTo());
    const bool altitude = IsAltitudeUnit(to);
    if ((altitude || IsSpeedUnit(to)) && message.GetUnitsFrom() == static_cast<int>(UNIT_BASE))
        message.SetUnitsFrom(static_cast<int>(UNIT_BAR));
    const bool upper = altitude ? !maximum : maximum;
    return AnswerValue(response, message, upper ? sensor->GetRangeMax() : sensor->GetRangeMin());
}

// The end in the measure type the channel shows: emulated modes move a
// pressure range by the standard atmosphere.
const cResponse* AnswerShownRangeEnd(cResponse& response, cMessage& message, cPSensor* sensor, bool maximum)
{
    AnswerRangeEnd(response, message, sensor, maximum);
    const unsigned to = static_cast<unsigned>(message.GetUnitsTo());
    if (IsAltitudeUnit(to) || IsSpeedUnit(to))
        return &response;
    return AnswerValue(response, message, WithMeasureTypeOffset(sensor, response.GetDouble()));
}

std::string Upper(const char* text) { return cMessage::Upper(text ? text : ""); }

} // namespace

// QRY_PEAKMIN
const cResponse* cSensorMgr::QueryPeakMin(cMessage& message) { return AnswerValue(m_response, message, m_peakMin); }

// QRY_PEAKMAX
const cResponse* cSensorMgr::QueryPeakMax(cMessage& message) { return AnswerValue(m_response, message, m_peakMax); }

// QRY_ACTIVE: 1 + the current sensor slot.
const cResponse* cSensorMgr::QueryActive(cMessage&)
{
    return AnswerText(m_response, 1 + GetCurrentSensor()->GetSharedModuleWord());
}

// QRY_RANGE: ranges are held.
const cResponse* cSensorMgr::QueryRange(cMessage&) { return AnswerText(m_response, "RANGE HOLD..."); }

// QRY_RANGE_CHANGE: once per change.
const cResponse* cSensorMgr::QueryRangeChange(cMessage&)
{
    const bool changed = m_rangeChanged;
    m_rangeChanged = false;
    return AnswerText(m_response, changed);
}

// QRY_RANGE_COUNT: the found sensors of the manager.
const cResponse* cSensorMgr::QueryRangeCount(cMessage&)
{
    unsigned found = 0;
    for (int slot = 0; slot < kSensorSlots; ++slot)
        if (Slot(slot) && Slot(slot)->IsFound())
            ++found;
    return AnswerText(m_response, found);
}

// QRY_RANGEMIN_NATIVE_PTYPE
const cResponse* cSensorMgr::QueryRangeMinNative(cMessage& message)
{
    return AnswerRangeEnd(m_response, message, GetSensorForMessage(message), false);
}

// QRY_RANGEMAX_NATIVE_PTYPE
const cResponse* cSensorMgr::QueryRangeMaxNative(cMessage& message)
{
    return AnswerRangeEnd(m_response, message, GetSensorForMessage(message), true);
}

// QRY_RANGEMIN
const cResponse* cSensorMgr::QueryRangeMin(cMessage& message)
{
    return AnswerShownRangeEnd(m_response, message, GetSensorForMessage(message), false);
}

// QRY_RANGEMAX
const cResponse* cSensorMgr::QueryRangeMax(cMessage& message)
{
    return AnswerShownRangeEnd(m_response, message, GetSensorForMessage(message), true);
}

// QRY_RANGESPAN: from the two replies.
const cResponse* cSensorMgr::QueryRangeSpan(cMessage& message)
{
    const double maximum = QueryRangeMax(message)->GetDouble();
    const double minimum = QueryRangeMin(message)->GetDouble();
    return AnswerValue(m_response, message, maximum - minimum);
}

// QRY_XDID
const cResponse* cSensorMgr::QueryTransducerIdentity(cMessage&)
{
    return AnswerText(m_response, Upper(GetCurrentSensor()->GetIdentityText()));
}

// QRY_SPECIFIC_XDID
const cResponse* cSensorMgr::QuerySpecificTransducerIdentity(cMessage& message)
{
    return AnswerText(m_response, Upper(GetSensorForMessage(message)->GetIdentityText()));
}

// QRY_BAROID
const cResponse* cSensorMgr::QueryBarometerIdentity(cMessage&)
{
    cSensorMgr* barometer = GetManager(kChannelBarometric);
    if (!barometer)
        return AnswerText(m_response, "No Barometer");
    return AnswerText(m_response, Upper(barometer->GetSensor(0)->GetIdentityText()));
}

// QRY_XDSN
const cResponse* cSensorMgr::QueryTransducerSerialNumber(cMessage&)
{
    return AnswerText(m_response, GetCurrentSensor()->GetSerialNumber());
}

// QRY_ABSOLUTE
const cResponse* cSensorMgr::QueryAbsolute(cMessage& message)
{
    const int mode = GetSensorForMessage(message)->GetMeasureTypeMode();
    return AnswerText(m_response, mode == kModeAbsolute || mode == kModeAbsoluteEmulated || mode == kModeBarometric);
}

// QRY_GAUGE
const cResponse* cSensorMgr::QueryGauge(cMessage& message)
{
    const int mode = GetSensorForMessage(message)->GetMeasureTypeMode();
    return AnswerText(m_response, mode == kModeGauge || mode == kModeGaugeEmulated);
}

// QRY_MTYPE
const cResponse* cSensorMgr::QueryMeasureType(cMessage& message)
{
    const int mode = GetSensorForMessage(message)->GetMeasureTypeMode();
    m_response.Clear();
    if (mode >= 0 && mode < static_cast<int>(std::size(kMeasureTypeTexts)))
        m_response.SetText(kMeasureTypeTexts[mode]);
    return EndOk(m_response);
}

// QRY_CERTIFICATE
const cResponse* cSensorMgr::QueryCertificate(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetCertificate());
}

// QRY_CERTIFICATE_PRESENT
const cResponse* cSensorMgr::QueryCertificatePresent(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->SupportsCertificate());
}

// QRY_DOC: "MM/DD/YYYY" from the module's "MMDDYY" (a date text that ends
// early reads year 00, 2000).
const cResponse* cSensorMgr::QueryCalibrationDate(cMessage& message)
{
    const sDate date = ReadDate(GetSensorForMessage(message)->GetDateOfCalibration(), {1, 1, 0});
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, FullYear(date.year));
    return AnswerText(m_response, text);
}

// QRY_LOCALE_DOC: in the language's date order, joined by its separator.
const cResponse* cSensorMgr::QueryLocaleCalibrationDate(cMessage& message)
{
    sDate date = ReadDate(GetSensorForMessage(message)->GetDateOfCalibration(), {0, 0, 0});
    date.year = FullYear(date.year);
    if (date.month > kLastMonth)
        date.month = kLastMonth;
    if (date.day > kLastDay)
        date.day = kLastDay;
    const char separator = static_cast<char>(cLanguage::GetDateSeparator());
    int fields[kDateFields];
    switch (cLanguage::GetDateOrder()) {
    case 0:
        fields[0] = date.month, fields[1] = date.day, fields[2] = date.year;
        break;
    case 1:
        fields[0] = date.day, fields[1] = date.month, fields[2] = date.year;
        break;
    case 2:
        fields[0] = date.year, fields[1] = date.month, fields[2] = date.day;
        break;
    case 3:
        fields[0] = date.year, fields[1] = date.day, fields[2] = date.month;
        break;
    default:
        return AnswerText(m_response, "");
    }
    char text[48];
    std::snprintf(text, sizeof text, "%d%c%d%c%d", fields[0], separator, fields[1], separator, fields[2]);
    return AnswerText(m_response, std::string(text).substr(0, kInformationDateLength));
}

// QRY_CAL_INTERVAL: days.
const cResponse* cSensorMgr::QueryCalibrationInterval(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetCalibrationInterval());
}

// QRY_CAL_INTERVAL_PRESENT
const cResponse* cSensorMgr::QueryCalibrationIntervalPresent(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->SupportsCalibrationInterval());
}

// QRY_BARO_PRESENT
const cResponse* cSensorMgr::QueryBarometerPresent(cMessage&) { return AnswerText(m_response, IsBarometerValid()); }

// QRY_BARO_PRESS: the standard atmosphere without a barometer.
const cResponse* cSensorMgr::QueryBarometricPressure(cMessage&)
{
    return AnswerText(m_response, GetBarometricReading());
}
