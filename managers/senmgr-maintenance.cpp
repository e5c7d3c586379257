// Sensor-manager handlers: module maintenance and module communication.
// QRY_MSPTYPE lives with the measure-type handlers (senmgr-measure-type.cpp).
//
// The commands change the sensor's copy of the module parameters; the
// analogue output, drift and address commands also write into the module,
// and CMD_MSDATALOAD / CMD_MSDATASAVE queue the transfer of all of them.
#include "managers/senmgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "command/command.h"
#include "communications/comm.h"
#include "communications/protocol-commands.h"
#include "communications/protocol.h"
#include "managers/senmgr-replies.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// Speeds of the remote sensor link by speed index.
constexpr unsigned long kRemoteSensorBauds[] = {9600, 19200, 38400, 57600, 115200};
constexpr const char* kRemoteSensorBaudTexts[] = {"9600", "19200", "38400", "57600", "115200"};

// Serial-number suffixes of the air-data channels A and B.
constexpr const char* kAirdataSuffix[] = {"A", "B"};

constexpr double kAccuracyScale = 1000.0;
constexpr float kAccuracyStep = 0.001f;

// A text a module field may take: no control character, no '#'.
bool IsModuleText(const std::string& text) { return IsModuleTextArgument(text); }

// "%+15.6E", as the coefficient replies give it.
std::string Coefficient(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+15.6E", value);
    return text;
}

// A module range value with the decimals the sensor shows for a pressure
// the size of the range, written as for the screen. The range is a
// pressure in the module's unit whatever an earlier line left in the
// message's index.
const cResponse* AnswerModuleRange(cResponse& response, const cMessage& message, cPSensor* sensor, double value)
{
    cMessage work = message;
    work.SetIndex(static_cast<int32_t>(UNIT_KIND_PRESSURE));
    work.SetParam(std::max(std::fabs(sensor->GetModuleRangeMin()), std::fabs(sensor->GetModuleRangeMax())));
    const int decimals = cCommand::Instance()->Execute(QRY_SPECIFIC_DECPT, work)->GetInt();
    response.Clear();
    response.SetValue(SOURCE_LOCAL, decimals < 0 ? 0 : cResponse::LimitDecimals(decimals), value);
    return EndOk(response);
}

// A module word from field 0: a whole number of 0 to 4294967295, 32 bits
// unsigned as it goes to the module; false for anything else (a fraction
// too).
bool ModuleWord(const cMessage& message, uint32_t& word)
{
    double value = 0.0;
    if (!message.ReadFieldNumber(0, value) || value != std::trunc(value) || value < 0.0 ||
        value > std::numeric_limits<uint32_t>::max())
        return false;
    word = static_cast<uint32_t>(value);
    return true;
}

// A module word command: the word refused as ModuleWord refuses it.
template <typename tSetter>
bool SetWord(const cMessage& message, tSetter setter)
{
    uint32_t word = 0;
    return ModuleWord(message, word) && setter(word);
}

// Index in field 0 and value in field 1, only with a comma between.
template <typename tSetter>
bool SetIndexed(const cMessage& message, tSetter setter)
{
    return message.Contains(',') && setter(message.GetFieldUInt(0), message.GetFieldDouble(1));
}

// A value the module keeps in step, written into it: a write the module did
// not take is told by the module's record alone (AnswerWrite), never beside
// a parameter error that was none.
template <typename tValue>
const cResponse* WriteModuleValue(cResponse& response, const cMessage& message, cPSensor& sensor,
                                  bool (cPSensor::*set)(tValue), tValue value)
{
    const cModuleWriteWatch writes(sensor);
    const bool ok = (sensor.*set)(value);
    return AnswerWrite(response, message, writes, ok);
}

} // namespace

// CMD_REMOTE_SENSOR_BAUD: the speed of the hot-plug channel's line.
const cResponse* cSensorMgr::OnRemoteSensorBaud(cMessage& message)
{
    m_response.Clear();
    if (cOption::GetInstance()->IsNotSet(OPTION_BARATRON_ZERO))
        return &m_response;
    const unsigned long baud = message.GetFieldULong(0);
    int index = -1;
    for (int i = 0; i < static_cast<int>(std::size(kRemoteSensorBauds)); ++i)
        if (kRemoteSensorBauds[i] == baud)
            index = i;
    if (index < 0)
        return &m_response;
    m_message = message;
    m_message.SetChannel(kChannelC);
    cPSensor* sensor = GetSensorForMessage(m_message);
    sensor->GetProtocol()->GetComm()->SetBaudIndex(index);
    if (sensor->IsFound())
        sensor->Disconnect();
    s_published.remoteSensorSpeed = index;
    cPowerOn::GetInstance()->SetByte(SETTING_REMOTE_SENSOR_BAUD, static_cast<uint8_t>(index));
    return AnswerResult(m_response, true);
}

// CMD_MSINIT: the module's parameters are read again, on its line's
// schedule; a host's next line waits for the end.
const cResponse* cSensorMgr::OnModuleInit(cMessage& message)
{
    m_loadAskedBy = message.IsRemote() ? message.GetSource() : 0;
    return AnswerResult(m_response, GetSensorForMessage(message)->RequestModuleLoad());
}

bool cSensorMgr::IsLoadingFor(int source)
{
    return source != 0 && source == m_loadAskedBy && GetCurrentSensor()->IsLoadUnderWay();
}

// CMD_MSMANUF: at most 8 characters.
const cResponse* cSensorMgr::OnModuleManufacturer(cMessage& message)
{
    const std::string& text = message.GetParam();
    return AnswerResult(m_response, IsModuleText(text) && GetSensorForMessage(message)->SetManufacturer(text.c_str()));
}

// CMD_MSMODEL: at most 8 characters.
const cResponse* cSensorMgr::OnModuleModel(cMessage& message)
{
    const std::string& text = message.GetParam();
    return AnswerResult(m_response, IsModuleText(text) && GetSensorForMessage(message)->SetModel(text.c_str()));
}

// CMD_MSSN: at most 11 characters.
const cResponse* cSensorMgr::OnModuleSerialNumber(cMessage& message)
{
    const std::string& text = message.GetParam();
    return AnswerResult(m_response, IsModuleText(text) && GetSensorForMessage(message)->SetSerialNumber(text.c_str()));
}

// CMD_MSACC: percent of full scale, kept in thousandths.
const cResponse* cSensorMgr::OnModuleAccuracy(cMessage& message)
{
    const double word = message.GetFieldDouble(0) * kAccuracyScale + 0.5;
    const bool fits = word >= 0.0 && word < static_cast<double>(std::numeric_limits<uint32_t>::max());
    return AnswerResult(m_response,
                        fits && GetSensorForMessage(message)->SetAccuracy(static_cast<uint32_t>(word)));
}

// CMD_MSACCSTR: the accuracy text, and the accuracy model parsed from it.
const cResponse* cSensorMgr::OnModuleAccuracyText(cMessage& message)
{
    const std::string text = message.GetParamUpperTrimmed();
    return AnswerResult(m_response,
                        IsModuleText(text) && GetSensorForMessage(message)->SetAccuracyString(text.c_str()));
}

// CMD_MSPTYPE: A, B, D, G or V.
const cResponse* cSensorMgr::OnModulePressureType(cMessage& message)
{
    return AnswerResult(m_response, GetSensorForMessage(message)->SetSensorTypeChar(message.GetFieldChar(0)));
}

// CMD_MSUNITS: a unit keyword; an unknown one is refused.
const cResponse* cSensorMgr::OnModuleUnits(cMessage& message)
{
    const unsigned code = ParseUnitKeyword(message.GetParamUpperTrimmed().c_str());
    return AnswerResult(m_response,
                        code != UNIT_NONE && GetSensorForMessage(message)->SetModuleUnits(static_cast<int>(code)));
}

// CMD_MSRNGMIN: in the module's unit; the sensor's range follows in bar.
const cResponse* cSensorMgr::OnModuleRangeMin(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const double value = message.GetFieldDouble(0);
    sensor->SetModuleRangeMin(value);
    sensor->SetRangeMin(ConvertUnits(message.GetChannel(), static_cast<unsigned>(sensor->GetModuleUnits()), UNIT_BAR,
                                     value));
    return AnswerResult(m_response, true);
}

// CMD_MSRNGMAX
const cResponse* cSensorMgr::OnModuleRangeMax(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const double value = message.GetFieldDouble(0);
    sensor->SetModuleRangeMax(value);
    sensor->SetRangeMax(ConvertUnits(message.GetChannel(), static_cast<unsigned>(sensor->GetModuleUnits()), UNIT_BAR,
                                     value));
    return AnswerResult(m_response, true);
}

// CMD_MSPGAIN
const cResponse* cSensorMgr::OnModulePressureGain(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetWord(message, [sensor](uint32_t word) { return sensor->SetPGain(word); }));
}

// CMD_MSPOFFS: kept in the instrument only.
const cResponse* cSensorMgr::OnModulePressureOffset(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetWord(message, [sensor](uint32_t word) { return sensor->SetPOffset(word); }));
}

// CMD_MSTGAIN
const cResponse* cSensorMgr::OnModuleTemperatureGain(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetWord(message, [sensor](uint32_t word) { return sensor->SetTGain(word); }));
}

// CMD_MSTOFFS
const cResponse* cSensorMgr::OnModuleTemperatureOffset(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetWord(message, [sensor](uint32_t word) { return sensor->SetTOffset(word); }));
}

// CMD_MSPROFFS: the module's pressure offset ("OP").
const cResponse* cSensorMgr::OnModulePressureRangeOffset(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetWord(message, [sensor](uint32_t word) { return sensor->SetPROffset(word); }));
}

// CMD_MSCOEFF: "index,value", an index the module's family has a word for
// (0 to 23 addressed, 0 to 29 keyword): the module's reader and its save
// know no other.
const cResponse* cSensorMgr::OnModuleCoefficient(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetIndexed(message, [sensor](unsigned index, double value) {
                            return index < sensor->GetModuleCoefficientCount() &&
                                   sensor->SetModuleCoefficient(index, value);
                        }));
}

// CMD_MSDOC: at most 15 characters.
const cResponse* cSensorMgr::OnModuleCalibrationDate(cMessage& message)
{
    const std::string& text = message.GetParam();
    return AnswerResult(m_response,
                        IsModuleText(text) && GetSensorForMessage(message)->SetDateOfCalibration(text.c_str()));
}

// CMD_MSCKSUM
const cResponse* cSensorMgr::OnModuleChecksum(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetWord(message, [sensor](uint32_t word) { return sensor->SetChecksum(word); }));
}

// CMD_MSSPEED
const cResponse* cSensorMgr::OnModuleSpeed(cMessage& message)
{
    return AnswerResult(m_response, GetSensorForMessage(message)->SetModuleSpeed(message.GetFieldUInt(0)));
}

// CMD_MSOC: the module address, 0 to 255, written into the module.
const cResponse* cSensorMgr::OnModuleOutputCode(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetOutputCode,
                            message.GetFieldUInt(0));
}

// CMD_MSZDC
const cResponse* cSensorMgr::OnModuleZeroDrift(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetZdc,
                            message.GetFieldDouble(0));
}

// CMD_MSSDC
const cResponse* cSensorMgr::OnModuleSpanDrift(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetSdc,
                            message.GetFieldDouble(0));
}

// CMD_MSCM: "index,value", index 0 to 9.
const cResponse* cSensorMgr::OnModuleCmValue(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerResult(m_response, SetIndexed(message, [sensor](unsigned index, double value) {
                            return sensor->SetCmValue(index, value);
                        }));
}

// CMD_MSANARNGMIN
const cResponse* cSensorMgr::OnModuleAnalogRangeMin(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetAnalogRangeMin,
                            message.GetFieldDouble(0));
}

// CMD_MSANARNGMAX
const cResponse* cSensorMgr::OnModuleAnalogRangeMax(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetAnalogRangeMax,
                            message.GetFieldDouble(0));
}

// CMD_MSANAZERO
const cResponse* cSensorMgr::OnModuleAnalogZero(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetAnalogZero,
                            message.GetFieldDouble(0));
}

// CMD_MSANAMZERO
const cResponse* cSensorMgr::OnModuleAnalogFactoryZero(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetAnalogFactoryZero,
                            message.GetFieldDouble(0));
}

// CMD_MSANASPAN
const cResponse* cSensorMgr::OnModuleAnalogSpan(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetAnalogSpan,
                            message.GetFieldDouble(0));
}

// CMD_MSANAMSPAN
const cResponse* cSensorMgr::OnModuleAnalogFactorySpan(cMessage& message)
{
    return WriteModuleValue(m_response, message, *GetSensorForMessage(message), &cPSensor::SetAnalogFactorySpan,
                            message.GetFieldDouble(0));
}

// CMD_MSANACOEFF: "index,value", index 0 to 4.
const cResponse* cSensorMgr::OnModuleAnalogCoefficient(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    const bool ok = SetIndexed(message, [sensor](unsigned index, double value) {
        return sensor->SetAnalogCoefficient(index, value);
    });
    return AnswerWrite(m_response, message, writes, ok);
}

// CMD_MSDATALOAD: as CMD_MSINIT.
const cResponse* cSensorMgr::OnModuleDataLoad(cMessage& message) { return OnModuleInit(message); }

// CMD_MSDATASAVE: every parameter is written before the next reading.
const cResponse* cSensorMgr::OnModuleDataSave(cMessage& message)
{
    return AnswerResult(m_response, GetSensorForMessage(message)->RequestModuleSave());
}

// QRY_REMOTE_SENSOR_BAUD
const cResponse* cSensorMgr::QueryRemoteSensorBaud(cMessage&)
{
    m_response.Clear();
    const int index = s_published.remoteSensorSpeed;
    if (cOption::GetInstance()->IsNotSet(OPTION_BARATRON_ZERO) || index < 0 ||
        index >= static_cast<int>(std::size(kRemoteSensorBaudTexts)))
        return &m_response;
    AnswerText(m_response, kRemoteSensorBaudTexts[index]);
    m_response.SetNumber(index);
    return &m_response;
}

// QRY_MSID
const cResponse* cSensorMgr::QueryModuleIdentity(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetIdentityText());
}

// QRY_MSMANUF
const cResponse* cSensorMgr::QueryModuleManufacturer(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetManufacturer());
}

// QRY_MSMODEL
const cResponse* cSensorMgr::QueryModuleModel(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetModel());
}

// QRY_MSSN: with the air-data option, channel A's number ends in "A" and
// channel B's in "B".
const cResponse* cSensorMgr::QueryModuleSerialNumber(cMessage& message)
{
    std::string text = cMessage::Line(GetSensorForMessage(message)->GetSerialNumber());
    if (cOption::GetInstance()->IsSet(OPTION_ADTS) && (m_channel == kChannelA || m_channel == kChannelB))
        text += kAirdataSuffix[m_channel];
    return AnswerText(m_response, text);
}

// QRY_MSVER
const cResponse* cSensorMgr::QueryModuleVersion(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetVersion());
}

// QRY_MSACC: percent of full scale, multiplied in single precision.
const cResponse* cSensorMgr::QueryModuleAccuracy(cMessage& message)
{
    const float accuracy = static_cast<float>(GetSensorForMessage(message)->GetAccuracy()) * kAccuracyStep;
    return AnswerValue(m_response, message, accuracy);
}

// QRY_MSACCSTR
const cResponse* cSensorMgr::QueryModuleAccuracyText(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetAccuracyString());
}

// QRY_MSUNITS: the module unit's name in plain glyphs, with its code.
const cResponse* cSensorMgr::QueryModuleUnits(cMessage& message)
{
    const int unit = GetSensorForMessage(message)->GetModuleUnits();
    AnswerText(m_response, cMessage::ToAscii(GetUnitName(static_cast<unsigned>(unit))));
    m_response.SetNumber(unit);
    return &m_response;
}

// QRY_MSRNGMIN
const cResponse* cSensorMgr::QueryModuleRangeMin(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerModuleRange(m_response, message, sensor, sensor->GetModuleRangeMin());
}

// QRY_MSRNGMAX
const cResponse* cSensorMgr::QueryModuleRangeMax(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerModuleRange(m_response, message, sensor, sensor->GetModuleRangeMax());
}

// QRY_MSRNGSPAN
const cResponse* cSensorMgr::QueryModuleRangeSpan(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerModuleRange(m_response, message, sensor, sensor->GetModuleRangeMax() - sensor->GetModuleRangeMin());
}

// QRY_MSPGAIN
const cResponse* cSensorMgr::QueryModulePressureGain(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetPGain());
}

// QRY_MSPOFFS
const cResponse* cSensorMgr::QueryModulePressureOffset(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetPOffset());
}

// QRY_MSTGAIN
const cResponse* cSensorMgr::QueryModuleTemperatureGain(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetTGain());
}

// QRY_MSTOFFS
const cResponse* cSensorMgr::QueryModuleTemperatureOffset(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetTOffset());
}

// QRY_MSPROFFS
const cResponse* cSensorMgr::QueryModulePressureRangeOffset(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetPROffset());
}

// QRY_MSCOEFF: only the coefficients the module's family holds.
const cResponse* cSensorMgr::QueryModuleCoefficient(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const unsigned index = message.GetFieldUInt(0);
    if (index >= sensor->GetModuleCoefficientCount())
        return &RESPONSE_FAIL;
    return AnswerText(m_response, Coefficient(sensor->GetModuleCoefficient(index)));
}

// QRY_MSDOC
const cResponse* cSensorMgr::QueryModuleCalibrationDate(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetDateOfCalibration());
}

// QRY_MSCKSUM
const cResponse* cSensorMgr::QueryModuleChecksum(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetChecksum());
}

// QRY_MSERROR
const cResponse* cSensorMgr::QueryModuleError(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetErrorFlag());
}

// QRY_MSUNDERRANGE
const cResponse* cSensorMgr::QueryModuleUnderRange(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetUnderRangeFlag());
}

// QRY_MSOVERRANGE
const cResponse* cSensorMgr::QueryModuleOverRange(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->GetOverRangeFlag());
}

// QRY_MSSPEED
const cResponse* cSensorMgr::QueryModuleSpeed(cMessage& message)
{
    return AnswerText(m_response, static_cast<unsigned>(GetSensorForMessage(message)->GetModuleSpeed()));
}

// QRY_MSOC
const cResponse* cSensorMgr::QueryModuleOutputCode(cMessage& message)
{
    return AnswerText(m_response, static_cast<unsigned>(GetSensorForMessage(message)->GetOutputCode()));
}

// QRY_MSZDC
const cResponse* cSensorMgr::QueryModuleZeroDrift(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetZdc());
}

// QRY_MSSDC
const cResponse* cSensorMgr::QueryModuleSpanDrift(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetSdc());
}

// QRY_MSCM: one of the ten values; no other index is answered.
const cResponse* cSensorMgr::QueryModuleCmValue(cMessage& message)
{
    const unsigned index = message.GetFieldUInt(0);
    if (index >= static_cast<unsigned>(cPSensor::kCmValues))
        return &RESPONSE_FAIL;
    return AnswerText(m_response, Coefficient(GetSensorForMessage(message)->GetCmValue(index)));
}

// QRY_MSANARNGMIN
const cResponse* cSensorMgr::QueryModuleAnalogRangeMin(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogRangeMin());
}

// QRY_MSANARNGMAX
const cResponse* cSensorMgr::QueryModuleAnalogRangeMax(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogRangeMax());
}

// QRY_MSANAZERO
const cResponse* cSensorMgr::QueryModuleAnalogZero(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogZero());
}

// QRY_MSANAMZERO
const cResponse* cSensorMgr::QueryModuleAnalogFactoryZero(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogFactoryZero());
}

// QRY_MSANASPAN
const cResponse* cSensorMgr::QueryModuleAnalogSpan(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogSpan());
}

// QRY_MSANAMSPAN
const cResponse* cSensorMgr::QueryModuleAnalogFactorySpan(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogFactorySpan());
}

// QRY_MSANACOEFF: one of the five; no other index is answered.
const cResponse* cSensorMgr::QueryModuleAnalogCoefficient(cMessage& message)
{
    const unsigned index = message.GetFieldUInt(0);
    if (index >= static_cast<unsigned>(cPSensor::kAnalogCoefficients))
        return &RESPONSE_FAIL;
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetAnalogCoefficient(index));
}
