// Sensor-manager handlers: the module's calibration record (factory zero
// and span, certificate, calibration date and interval) and the computed
// one-point offset. A change the sensor takes is written to the module and
// saved there; ok reports the change in the sensor, not the module write.
#include "managers/senmgr.h"

#include <cstdio>
#include <string>

#include "communications/protocol-commands.h"
#include "language/language.h"
#include "managers/senmgr-replies.h"

namespace {

constexpr int kCertificateLength = 16;
constexpr size_t kLocaleDateLength = 15;

// Corrections of a calibration date's fields.
constexpr int kMaxMonth = 12;
constexpr int kMaxDay = 31;
constexpr int kMaxYear = 9999;
constexpr int kCentury = 100;

// Where each of month, day, year stands in a language's date order:
// 0 month-day-year, 1 day-month-year, 2 year-month-day, 3 year-day-month.
struct sDateOrder {
    int month;
    int day;
    int year;
};
constexpr sDateOrder kDateOrders[] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}};

bool IsReset(const cMessage& message) { return message.Contains('?'); }

} // namespace

const cResponse* cSensorMgr::FactoryChanged(cMessage& message, bool changed, bool (cPSensor::*write)())
{
    if (changed)
        (GetSensorForMessage(message)->*write)();
    return AnswerResult(m_response, changed);
}

// CMD_MSPAN: factory span x target / reading; "?" back to 1.
const cResponse* cSensorMgr::OnFactorySpan(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const bool changed = IsReset(message) ? sensor->ResetFactorySpan()
                                          : sensor->AdjustFactorySpan(message.GetFieldDouble(0));
    return FactoryChanged(message, changed, &cPSensor::WriteFactorySpan);
}

// CMD_MZERO: factory zero + (target - reading); "?" back to 0.
const cResponse* cSensorMgr::OnFactoryZero(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const bool changed = IsReset(message) ? sensor->ClearFactoryZero()
                                          : sensor->AdjustFactoryZero(message.GetFieldDouble(0));
    return FactoryChanged(message, changed, &cPSensor::WriteFactoryZero);
}

// CMD_MSPANA: the factory span itself.
const cResponse* cSensorMgr::OnFactorySpanValue(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const bool changed = IsReset(message) ? sensor->ResetFactorySpan()
                                          : sensor->SetFactorySpan(message.GetFieldDouble(0));
    return FactoryChanged(message, changed, &cPSensor::WriteFactorySpan);
}

// CMD_MZEROA: the factory zero itself.
const cResponse* cSensorMgr::OnFactoryZeroValue(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const bool changed = IsReset(message) ? sensor->ClearFactoryZero()
                                          : sensor->SetFactoryZero(message.GetFieldDouble(0));
    return FactoryChanged(message, changed, &cPSensor::WriteFactoryZero);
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
    const bool ok = sensor->SetCertificate(text.substr(0, kCertificateLength).c_str());
    if (ok)
        sensor->WriteCertificate();
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

const cResponse* cSensorMgr::SetCalibrationDate(cMessage& message, int month, int day, int year)
{
    if (month < 1 || month > kMaxMonth)
        month = 1;
    if (day < 1 || day > kMaxDay)
        day = 1;
    if (year > kMaxYear)
        year = kMaxYear;
    if (year >= kCentury)
        year %= kCentury;
    char text[40];
    std::snprintf(text, sizeof text, "%02d%02d%02d", month, day, year);
    cPSensor* sensor = GetSensorForMessage(message);
    const bool ok = sensor->SetDateOfCalibration(text);
    if (ok)
        sensor->WriteCalibrationDate();
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_DOC: month/day/year.
const cResponse* cSensorMgr::OnCalibrationDate(cMessage& message)
{
    m_response.Clear();
    const std::string& text = message.GetParam();
    const size_t first = text.find('/');
    const size_t last = text.rfind('/');
    if (first == std::string::npos || first == 0 || last <= first)
        return &m_response;
    return SetCalibrationDate(message, cMessage::ToInt(text.substr(0, first)),
                              cMessage::ToInt(text.substr(first + 1, last - first - 1)),
                              cMessage::ToInt(text.substr(last + 1)));
}

// CMD_LOCALE_DOC: three numbers in the language's order and separator; a
// field the text does not give counts 0.
const cResponse* cSensorMgr::OnLocaleCalibrationDate(cMessage& message)
{
    m_response.Clear();
    const std::string text = message.GetParam().substr(0, kLocaleDateLength);
    const char separator = static_cast<char>(cLanguage::GetDateSeparator());
    char format[16];
    std::snprintf(format, sizeof format, "%%d%c%%d%c%%d", separator, separator);
    int fields[3] = {};
    std::sscanf(text.c_str(), format, &fields[0], &fields[1], &fields[2]);
    const int order = cLanguage::GetDateOrder();
    const sDateOrder& at = kDateOrders[order >= 0 && order < 4 ? order : 0];
    return SetCalibrationDate(message, fields[at.month], fields[at.day], fields[at.year]);
}

// CMD_CAL_INTERVAL: days; the whole user calibration goes to the module.
const cResponse* cSensorMgr::OnCalibrationInterval(cMessage& message)
{
    m_response.Clear();
    cPSensor* sensor = GetSensorForMessage(message);
    const bool ok = sensor->SetCalibrationInterval(static_cast<int>(message.GetFieldUInt(0)));
    if (ok)
        sensor->WriteUserCalibration();
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_ONEPTCLR: the computed one-point offset back to 0.
const cResponse* cSensorMgr::OnOnePointClear(cMessage& message)
{
    GetSensorForMessage(message)->ClearComputedOnePoint();
    return AnswerResult(m_response, true);
}
