// Sensor-manager handlers: the module's calibration record (factory zero
// and span, certificate, calibration date and interval) and the computed
// one-point offset. A change the sensor takes is written to the module and
// saved there; one the module does not take is undone, and the module's
// record tells why (AnswerWrite). Otherwise ok reports the change in the
// sensor (a sensor without a module keeps what it took). A change the
// module took without answering, or did not save, stays: the module uses it.
#include "managers/senmgr.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "communications/protocol-commands.h"
#include "language/language.h"
#include "managers/senmgr-replies.h"
#include "utility/two-digit-year.h"

namespace {

constexpr int kCertificateLength = 16;

// Corrections of a calibration date's fields.
constexpr int kMaxMonth = 12;
constexpr int kMaxDay = 31;

// Where each of month, day, year stands in a language's date order:
// 0 month-day-year, 1 day-month-year, 2 year-month-day, 3 year-day-month.
struct sDateOrder {
    int month;
    int day;
    int year;
};
constexpr sDateOrder kDateOrders[] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}};

struct sDate {
    int month = 0;
    int day = 0;
    int year = 0;
};

// A date typed as three whole numbers at the separator, in the order;
// false for a text of any other form.
bool ReadDate(const std::string& text, char separator, const sDateOrder& order, sDate& date)
{
    long fields[3] = {};
    if (!cMessage::ReadDateNumbers(text, separator, fields))
        return false;
    const auto field = [&](int at) { return static_cast<int>(std::min<long>(fields[at], INT_MAX)); };
    date = {field(order.month), field(order.day), field(order.year)};
    return true;
}

bool IsReset(const cMessage& message) { return message.Contains('?'); }

} // namespace

const cResponse* cSensorMgr::ChangeRecord(cMessage& message, const std::function<bool(cPSensor&)>& change,
                                          const std::function<void(cPSensor&)>& undo, bool (cPSensor::*write)(),
                                          int displayCode)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    const bool changed = change(*sensor);
    if (changed && !(sensor->*write)() && writes.Failed()) {
        if (!writes.InEffect())
            undo(*sensor);
        return AnswerWrite(m_response, message, writes, false);
    }
    return AnswerResult(m_response, changed, displayCode);
}

const cResponse* cSensorMgr::FactoryChanged(cMessage& message, const std::function<bool(cPSensor&)>& change,
                                            bool (cPSensor::*write)())
{
    const cPSensor* sensor = GetSensorForMessage(message);
    const double zero = sensor->GetFactoryZero();
    const double span = sensor->GetFactorySpan();
    const auto undo = [zero, span](cPSensor& changed) {
        changed.SetFactoryZero(zero);
        changed.SetFactorySpan(span);
    };
    return ChangeRecord(message, change, undo, write, 0);
}

// CMD_MSPAN: factory span x target / reading; "?" back to 1.
const cResponse* cSensorMgr::OnFactorySpan(cMessage& message)
{
    const auto change = [&](cPSensor& sensor) {
        return IsReset(message) ? sensor.ResetFactorySpan() : sensor.AdjustFactorySpan(message.GetFieldDouble(0));
    };
    return FactoryChanged(message, change, &cPSensor::WriteFactorySpan);
}

// CMD_MZERO: factory zero + (target - reading); "?" back to 0.
const cResponse* cSensorMgr::OnFactoryZero(cMessage& message)
{
    const auto change = [&](cPSensor& sensor) {
        return IsReset(message) ? sensor.ClearFactoryZero() : sensor.AdjustFactoryZero(message.GetFieldDouble(0));
    };
    return FactoryChanged(message, change, &cPSensor::WriteFactoryZero);
}

// CMD_MSPANA: the factory span itself.
const cResponse* cSensorMgr::OnFactorySpanValue(cMessage& message)
{
    const auto change = [&](cPSensor& sensor) {
        return IsReset(message) ? sensor.ResetFactorySpan() : sensor.SetFactorySpan(message.GetFieldDouble(0));
    };
    return FactoryChanged(message, change, &cPSensor::WriteFactorySpan);
}

// CMD_MZEROA: the factory zero itself.
const cResponse* cSensorMgr::OnFactoryZeroValue(cMessage& message)
{
    const auto change = [&](cPSensor& sensor) {
        return IsReset(message) ? sensor.ClearFactoryZero() : sensor.SetFactoryZero(message.GetFieldDouble(0));
    };
    return FactoryChanged(message, change, &cPSensor::WriteFactoryZero);
}

// CMD_CERTIFICATE: the first 16 characters. A text a module frame cannot
// carry (a control character or "#") is refused.
const cResponse* cSensorMgr::OnCertificate(cMessage& message)
{
    m_response.Clear();
    cPSensor* sensor = GetSensorForMessage(message);
    if (!sensor->SupportsCertificate()) {
        PushCalibrationError(ERR_FAILED_COMMAND, "Sensor does not supply certificate");
        m_response = RESPONSE_OK;
        return &m_response;
    }
    const std::string& text = message.GetParam();
    if (!IsModuleTextArgument(text))
        return AnswerResult(m_response, false);
    const std::string previous = sensor->GetCertificate();
    return ChangeRecord(
        message, [&](cPSensor& changed) { return changed.SetCertificate(text.substr(0, kCertificateLength).c_str()); },
        [&](cPSensor& changed) { changed.SetCertificate(previous.c_str()); }, &cPSensor::WriteCertificate,
        kDisplayCodeCalibration);
}

const cResponse* cSensorMgr::SetCalibrationDate(cMessage& message, int month, int day, int year)
{
    if (month < 1 || month > kMaxMonth)
        month = 1;
    if (day < 1 || day > kMaxDay)
        day = 1;
    // Two digits are kept as given; a longer year only where two digits
    // read back as it (1975 to 2074), else the date is refused.
    if (year < 0 || (year > 99 && !IsTwoDigitYearSpan(year)))
        return &m_response;
    year = TwoDigitsOf(year);
    char text[40];
    std::snprintf(text, sizeof text, "%02d%02d%02d", month, day, year);
    const std::string previous = GetSensorForMessage(message)->GetDateOfCalibration();
    return ChangeRecord(
        message, [&](cPSensor& changed) { return changed.SetDateOfCalibration(text); },
        [&](cPSensor& changed) { changed.SetDateOfCalibration(previous.c_str()); }, &cPSensor::WriteCalibrationDate,
        kDisplayCodeCalibration);
}

// CMD_DOC: month/day/year, three whole numbers.
const cResponse* cSensorMgr::OnCalibrationDate(cMessage& message)
{
    m_response.Clear();
    sDate date;
    if (!ReadDate(message.GetParam(), '/', kDateOrders[0], date))
        return &m_response;
    return SetCalibrationDate(message, date.month, date.day, date.year);
}

// CMD_LOCALE_DOC: three whole numbers at the language's separator, in its
// order.
const cResponse* cSensorMgr::OnLocaleCalibrationDate(cMessage& message)
{
    m_response.Clear();
    const int order = cLanguage::GetDateOrder();
    sDate date;
    if (!ReadDate(message.GetParam(), static_cast<char>(cLanguage::GetDateSeparator()),
                  kDateOrders[order >= 0 && order < 4 ? order : 0], date))
        return &m_response;
    return SetCalibrationDate(message, date.month, date.day, date.year);
}

// CMD_CAL_INTERVAL: days; the whole user calibration goes to the module.
const cResponse* cSensorMgr::OnCalibrationInterval(cMessage& message)
{
    m_response.Clear();
    const int previous = GetSensorForMessage(message)->GetCalibrationInterval();
    return ChangeRecord(
        message,
        [&](cPSensor& changed) { return changed.SetCalibrationInterval(static_cast<int>(message.GetFieldUInt(0))); },
        [previous](cPSensor& changed) { changed.SetCalibrationInterval(previous); }, &cPSensor::WriteUserCalibration,
        kDisplayCodeCalibration);
}

// CMD_ONEPTCLR: the computed one-point offset back to 0.
const cResponse* cSensorMgr::OnOnePointClear(cMessage& message)
{
    GetSensorForMessage(message)->ClearComputedOnePoint();
    return AnswerResult(m_response, true);
}
