// cPSensorSerial: what became of the module writes. One record per failed
// operation says what the module holds; a write that went unanswered is
// read back with the module's own query, and the value is known only from
// an answer that is that value whole (else it is in doubt,
// psensor-serial-doubt.cpp).
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "command/message.h"
#include "communications/comm.h"

namespace {

// The record of a failed operation, by its outcome (eModuleWriteOutcome),
// and how grave each outcome is: the gravest of an operation's writes is
// the one told.
struct sOutcomeRecord {
    const char* text;
    int gravity;
};
constexpr sOutcomeRecord kOutcomeRecords[] = {
    {"Module write failed: ", 2},            // MODULE_WRITE_FAILED
    {"Module write not acknowledged: ", 1},  // MODULE_WRITE_UNACKNOWLEDGED
    {"Module write not saved: ", 0},         // MODULE_WRITE_NOT_SAVED
    {"Module not answering: ", 3},           // MODULE_WRITE_UNKNOWN
};

const sOutcomeRecord& RecordOf(int outcome)
{
    const bool known = outcome >= 0 && outcome < static_cast<int>(std::size(kOutcomeRecords));
    return kOutcomeRecords[known ? outcome : MODULE_WRITE_FAILED];
}

// The queries that read a written value back, by its setter, with the
// module value it writes and the field's range (an answer outside it is
// none).
struct sNumberReadBack {
    bool (cProtocol::*setter)(double);
    double (cProtocol::*getter)();
    tModuleValues value;
    bool (*valid)(double);
};
struct sIndexedReadBack {
    bool (cProtocol::*setter)(int, double);
    double (cProtocol::*getter)(int);
    tModuleValues value;
};
struct sTextReadBack {
    bool (cProtocol::*setter)(const std::string&);
    const std::string& (cProtocol::*getter)();
    tModuleValues value;
    bool (*valid)(const std::string&);
};
struct sWordReadBack {
    bool (cProtocol::*setter)(unsigned);
    int (cProtocol::*getter)();
    tModuleValues value;
    int high;
};

using tFields = cPSensorSerial::sFieldRanges;
const sNumberReadBack kNumberReadBacks[] = {
    {&cProtocol::SetUserZero, &cProtocol::GetUserZero, MODULE_VALUE_ZERO, tFields::Number<eModuleField::kZero>},
    {&cProtocol::SetUserSpan, &cProtocol::GetUserSpan, MODULE_VALUE_SPAN, tFields::Span},
    {&cProtocol::SetFactoryZero, &cProtocol::GetFactoryZero, MODULE_VALUE_FACTORY_ZERO,
     tFields::Number<eModuleField::kFactoryZero>},
    {&cProtocol::SetFactorySpan, &cProtocol::GetFactorySpan, MODULE_VALUE_FACTORY_SPAN, tFields::Span},
    {&cProtocol::SetAnalogRangeMin, &cProtocol::GetAnalogRangeMin, MODULE_VALUE_ANALOG_MIN,
     tFields::Number<eModuleField::kAnalog>},
    {&cProtocol::SetAnalogRangeMax, &cProtocol::GetAnalogRangeMax, MODULE_VALUE_ANALOG_MAX,
     tFields::Number<eModuleField::kAnalog>},
    {&cProtocol::SetAnalogUserZero, &cProtocol::GetAnalogUserZero, MODULE_VALUE_ANALOG_ZERO,
     tFields::Number<eModuleField::kAnalog>},
    {&cProtocol::SetAnalogUserSpan, &cProtocol::GetAnalogUserSpan, MODULE_VALUE_ANALOG_SPAN,
     tFields::Number<eModuleField::kAnalog>},
    {&cProtocol::SetAnalogFactoryZero, &cProtocol::GetAnalogFactoryZero, MODULE_VALUE_ANALOG_FACTORY_ZERO,
     tFields::Number<eModuleField::kAnalog>},
    {&cProtocol::SetAnalogFactorySpan, &cProtocol::GetAnalogFactorySpan, MODULE_VALUE_ANALOG_FACTORY_SPAN,
     tFields::Number<eModuleField::kAnalog>},
    {&cProtocol::SetZdc, &cProtocol::GetZdc, MODULE_VALUE_ZDC, tFields::Number<eModuleField::kZdc>},
    {&cProtocol::SetSdc, &cProtocol::GetSdc, MODULE_VALUE_SDC, tFields::Number<eModuleField::kSdc>},
    {&cProtocol::SetRangeMin, &cProtocol::GetRangeMin, MODULE_VALUE_RANGE_MIN, tFields::AnyNumber},
    {&cProtocol::SetRangeMax, &cProtocol::GetRangeMax, MODULE_VALUE_RANGE_MAX, tFields::AnyNumber},
};
const sIndexedReadBack kIndexedReadBacks[] = {
    {&cProtocol::SetUserLinearityCoefficient, &cProtocol::GetUserLinearityCoefficient, MODULE_VALUE_LINEARITY},
    {&cProtocol::SetFactoryLinearityCoefficient, &cProtocol::GetFactoryLinearityCoefficient, MODULE_VALUE_LINEARITY},
};
const sTextReadBack kTextReadBacks[] = {
    {&cProtocol::SetCalDate, &cProtocol::GetCalDate, MODULE_VALUE_DATE, tFields::Date},
    {&cProtocol::SetCertificate, &cProtocol::GetCertificate, MODULE_VALUE_CERTIFICATE, tFields::AnyText},
    {&cProtocol::SetAccuracyText, &cProtocol::GetAccuracyText, MODULE_VALUE_ACCURACY_TEXT, tFields::AnyText},
};
const sWordReadBack kWordReadBacks[] = {
    {&cProtocol::SetCalInterval, &cProtocol::GetCalInterval, MODULE_VALUE_INTERVAL, tFields::kMaxInterval},
    {&cProtocol::SetOc, &cProtocol::GetOc, MODULE_VALUE_OUTPUT_CODE, tFields::kMaxOutputCode},
};
// The values written whose setters have no read-back of their own.
template <typename... tArgs>
struct sUnreadSetter {
    bool (cProtocol::*setter)(tArgs...);
    tModuleValues value;
};
const sUnreadSetter<unsigned> kUnreadWords[] = {
    {&cProtocol::SetPressureGain, MODULE_VALUE_PRESSURE_GAIN},
    {&cProtocol::SetTemperatureGain, MODULE_VALUE_TEMPERATURE_GAIN},
    {&cProtocol::SetAccuracyFs, MODULE_VALUE_ACCURACY},
    {&cProtocol::SetUnitIndex, MODULE_VALUE_UNITS},
    {&cProtocol::SetWindow, MODULE_VALUE_WINDOW},
};
const sUnreadSetter<int, double> kUnreadIndexed[] = {{&cProtocol::SetCm, MODULE_VALUE_CM}};
const sUnreadSetter<unsigned long> kUnreadLongs[] = {{&cProtocol::SetPressureOffset, MODULE_VALUE_PRESSURE_OFFSET}};
const sUnreadSetter<char> kUnreadCharacters[] = {{&cProtocol::SetPressureType, MODULE_VALUE_TYPE}};

template <typename tRow, size_t N, typename tSetter>
tModuleValues ValueOfSetter(const tRow (&rows)[N], tSetter setter)
{
    for (const tRow& row : rows)
        if (row.setter == setter)
            return row.value;
    return 0;
}

// The module answers a number with the digits it keeps: the value sent and
// the one answered are the same when they differ by no more than half a
// unit of the answer's last digit (and the rounding of the value sent to
// the eight digits it went out with).
constexpr double kSentDigits = 1e-7;

double LastDigitUnit(const std::string& text)
{
    const size_t point = text.find('.');
    const size_t exponent = text.find_first_of("eE");
    const size_t digitsEnd = exponent == std::string::npos ? text.find_last_of("0123456789") + 1 : exponent;
    int fraction = 0;
    if (point != std::string::npos && point < digitsEnd)
        fraction = static_cast<int>(digitsEnd - point - 1);
    const int power = exponent == std::string::npos ? 0 : std::atoi(text.c_str() + exponent + 1);
    return std::pow(10.0, power - fraction);
}

bool SameAsAnswered(double held, const std::string& answered, double sent)
{
    return std::fabs(held - sent) <= 0.5 * LastDigitUnit(answered) + kSentDigits * std::fabs(sent);
}

} // namespace

// ---------------------------------------------------------------------------
// Write reports

cPSensorSerial::cWriteScope::cWriteScope(cPSensorSerial& sensor, const char* name, eWriteCheck check,
                                         tModuleValues subjects)
    : m_sensor(sensor), m_failuresBefore(sensor.GetFailedModuleWrites())
{
    sWriteReport& writes = sensor.m_writes;
    if (writes.depth++ != 0) {
        writes.subjects |= subjects;
        return;
    }
    writes = sWriteReport();
    writes.depth = 1;
    writes.check = check;
    writes.name = name;
    writes.subjects = subjects;
    // The line free of a request that is out, so that no reply is taken for another.
    sensor.SettleOpenRequest();
    if (check == eWriteCheck::kChecked)
        sensor.SettleFit();
}

cPSensorSerial::cWriteScope::~cWriteScope()
{
    sWriteReport& writes = m_sensor.m_writes;
    if (--writes.depth != 0 || Clean())
        return;
    m_sensor.PushWriteOutcome(writes.outcome, writes.name);
}

void cPSensorSerial::PushWriteOutcome(int outcome, const char* name)
{
    SetModuleWriteOutcome(outcome);
    PushError(ERR_COMMUNICATION, (std::string(RecordOf(outcome).text) + name).c_str());
}

bool cPSensorSerial::IsGraverOutcome(int outcome, int than)
{
    return RecordOf(outcome).gravity > RecordOf(than).gravity;
}

bool cPSensorSerial::cWriteScope::Clean() const { return m_sensor.GetFailedModuleWrites() == m_failuresBefore; }

void cPSensorSerial::NoteWriteFailure(int outcome)
{
    CountFailedModuleWrite();
    if (!m_writes.failed || IsGraverOutcome(outcome, m_writes.outcome))
        m_writes.outcome = outcome;
    m_writes.failed = true;
}

void cPSensorSerial::SettleWriteOutcome(int outcome)
{
    if (m_writes.failed && m_writes.outcome != MODULE_WRITE_UNKNOWN)
        m_writes.outcome = outcome;
}

bool cPSensorSerial::RequireKnown(tModuleValues values)
{
    if (ReadAgain(values))
        return true;
    NoteWriteFailure(MODULE_WRITE_UNKNOWN);
    return false;
}

void cPSensorSerial::NoteUnanswered(int notTaken, eHeld held)
{
    switch (held) {
    case eHeld::kWritten:
        m_writes.lastTaken = true;
        NoteWriteFailure(notTaken == MODULE_WRITE_NOT_SAVED ? notTaken : MODULE_WRITE_UNACKNOWLEDGED);
        return;
    case eHeld::kSilent:
        NoteWriteFailure(MODULE_WRITE_UNKNOWN);
        return;
    case eHeld::kOther:
    case eHeld::kNotRead:
        NoteWriteFailure(notTaken);
        return;
    }
}

// ---------------------------------------------------------------------------
// Read-back of a write that went unanswered: the module's own query, within
// its response time-out. Only an answer that is the value whole counts: the
// module holds what was sent (known), or another value (the model keeps
// what it had); none leaves the value in doubt.

template <typename tRow, size_t N, typename tSetter, typename tHoldsSent>
cPSensorSerial::eHeld cPSensorSerial::ReadBackBy(const tRow (&rows)[N], tSetter setter, tHoldsSent holdsSent)
{
    for (const tRow& row : rows)
        if (row.setter == setter) {
            if (IsReachable()) {
                // An acknowledgement come late is no part of the answer:
                // the query waits for the line in step.
                Active().TestTimeout();
                bool valid = false;
                const bool written = holdsSent(row, valid);
                if (Active().WasAnswered() && valid) {
                    if (!written)
                        return eHeld::kOther;
                    Known(row.value);
                    return eHeld::kWritten;
                }
            }
            Doubt(row.value);
            return eHeld::kSilent;
        }
    return eHeld::kNotRead;
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(double), double sent)
{
    return ReadBackBy(kNumberReadBacks, setter, [&](const sNumberReadBack& row, bool& valid) {
        const double held = (Active().*row.getter)();
        valid = row.valid(held);
        return SameAsAnswered(held, Active().GetAnsweredText(), sent);
    });
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(int, double), int index, double sent)
{
    return ReadBackBy(kIndexedReadBacks, setter, [&](const sIndexedReadBack& row, bool& valid) {
        const double held = (Active().*row.getter)(index);
        valid = true;
        return SameAsAnswered(held, Active().GetAnsweredText(), sent);
    });
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(const std::string&), const std::string& sent)
{
    return ReadBackBy(kTextReadBacks, setter, [&](const sTextReadBack& row, bool& valid) {
        const std::string held = cMessage::Trim(cMessage::Line((Active().*row.getter)()));
        valid = row.valid(held);
        return held == cMessage::Trim(sent);
    });
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(unsigned), unsigned sent)
{
    return ReadBackBy(kWordReadBacks, setter, [&](const sWordReadBack& row, bool& valid) {
        const int held = (Active().*row.getter)();
        valid = held >= 0 && held <= row.high;
        return valid && static_cast<unsigned>(held) == sent;
    });
}

tModuleValues cPSensorSerial::ValueWrittenBy(bool (cProtocol::*setter)(double))
{
    return ValueOfSetter(kNumberReadBacks, setter);
}

tModuleValues cPSensorSerial::ValueWrittenBy(bool (cProtocol::*setter)(int, double))
{
    return ValueOfSetter(kIndexedReadBacks, setter) | ValueOfSetter(kUnreadIndexed, setter);
}

tModuleValues cPSensorSerial::ValueWrittenBy(bool (cProtocol::*setter)(const std::string&))
{
    return ValueOfSetter(kTextReadBacks, setter);
}

tModuleValues cPSensorSerial::ValueWrittenBy(bool (cProtocol::*setter)(unsigned))
{
    return ValueOfSetter(kWordReadBacks, setter) | ValueOfSetter(kUnreadWords, setter);
}

tModuleValues cPSensorSerial::ValueWrittenBy(bool (cProtocol::*setter)(unsigned long))
{
    return ValueOfSetter(kUnreadLongs, setter);
}

tModuleValues cPSensorSerial::ValueWrittenBy(bool (cProtocol::*setter)(char))
{
    return ValueOfSetter(kUnreadCharacters, setter);
}
