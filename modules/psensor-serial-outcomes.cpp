// cPSensorSerial: what became of the module writes. One record per failed
// operation says what the module holds; a write that went unanswered is
// read back with the module's own query; values the module did not answer
// for are in doubt until it answers again and they are read once more, as
// the transfer reads them.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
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

// The queries that read a written value back, by its setter, with the group
// of values its loss leaves in doubt.
struct sNumberReadBack {
    bool (cProtocol::*setter)(double);
    double (cProtocol::*getter)();
    unsigned group;
};
struct sIndexedReadBack {
    bool (cProtocol::*setter)(int, double);
    double (cProtocol::*getter)(int);
    unsigned group;
};
struct sTextReadBack {
    bool (cProtocol::*setter)(const std::string&);
    const std::string& (cProtocol::*getter)();
    unsigned group;
};
struct sWordReadBack {
    bool (cProtocol::*setter)(unsigned);
    int (cProtocol::*getter)();
    unsigned group;
};

// The module keeps what it was sent to eight digits; two values closer
// than this part of the larger are the same.
constexpr double kSameValue = 1e-6;

bool SameValue(double held, double sent)
{
    return std::fabs(held - sent) <= kSameValue * std::max(std::fabs(held), std::fabs(sent));
}

} // namespace

// ---------------------------------------------------------------------------
// Write reports

cPSensorSerial::cWriteScope::cWriteScope(cPSensorSerial& sensor, const char* name, eWriteCheck check)
    : m_sensor(sensor), m_failuresBefore(sensor.GetFailedModuleWrites())
{
    sWriteReport& writes = sensor.m_writes;
    if (writes.depth++ != 0)
        return;
    writes = sWriteReport{1, false, false, false, false, false, MODULE_WRITE_FAILED, check, name};
    // Nothing goes out on values the module may no longer hold.
    if (check == eWriteCheck::kChecked && !sensor.ReadUnknownValues()) {
        writes.blocked = true;
        sensor.NoteWriteFailure(MODULE_WRITE_UNKNOWN);
    }
}

cPSensorSerial::cWriteScope::~cWriteScope()
{
    sWriteReport& writes = m_sensor.m_writes;
    if (--writes.depth != 0 || Clean())
        return;
    m_sensor.SetModuleWriteOutcome(writes.outcome);
    m_sensor.PushError(ERR_COMMUNICATION, (std::string(RecordOf(writes.outcome).text) + writes.name).c_str());
}

bool cPSensorSerial::cWriteScope::Clean() const { return m_sensor.GetFailedModuleWrites() == m_failuresBefore; }

void cPSensorSerial::NoteWriteFailure(int outcome)
{
    CountFailedModuleWrite();
    if (!m_writes.failed || RecordOf(outcome).gravity > RecordOf(m_writes.outcome).gravity)
        m_writes.outcome = outcome;
    m_writes.failed = true;
}

void cPSensorSerial::SettleWriteOutcome(int outcome)
{
    if (m_writes.failed && m_writes.outcome != MODULE_WRITE_UNKNOWN)
        m_writes.outcome = outcome;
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
// its response time-out.

template <typename tRow, size_t N, typename tSetter, typename tHoldsSent>
cPSensorSerial::eHeld cPSensorSerial::ReadBackBy(const tRow (&rows)[N], tSetter setter, tHoldsSent holdsSent)
{
    for (const tRow& row : rows)
        if (row.setter == setter) {
            if (!IsReachable())
                return Silent(row.group);
            // An acknowledgement come late is no part of the answer.
            Active().GetComm()->Purge();
            Active().TestTimeout();
            const bool written = holdsSent(row);
            return Held(row.group, written);
        }
    return eHeld::kNotRead;
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(double), double sent)
{
    static const sNumberReadBack kReadBacks[] = {
        {&cProtocol::SetUserZero, &cProtocol::GetUserZero, VALUES_CALIBRATION},
        {&cProtocol::SetUserSpan, &cProtocol::GetUserSpan, VALUES_CALIBRATION},
        {&cProtocol::SetFactoryZero, &cProtocol::GetFactoryZero, VALUES_CALIBRATION},
        {&cProtocol::SetFactorySpan, &cProtocol::GetFactorySpan, VALUES_CALIBRATION},
        {&cProtocol::SetAnalogRangeMin, &cProtocol::GetAnalogRangeMin, VALUES_MODULE},
        {&cProtocol::SetAnalogRangeMax, &cProtocol::GetAnalogRangeMax, VALUES_MODULE},
        {&cProtocol::SetAnalogUserZero, &cProtocol::GetAnalogUserZero, VALUES_MODULE},
        {&cProtocol::SetAnalogUserSpan, &cProtocol::GetAnalogUserSpan, VALUES_MODULE},
        {&cProtocol::SetAnalogFactoryZero, &cProtocol::GetAnalogFactoryZero, VALUES_MODULE},
        {&cProtocol::SetAnalogFactorySpan, &cProtocol::GetAnalogFactorySpan, VALUES_MODULE},
        {&cProtocol::SetZdc, &cProtocol::GetZdc, VALUES_MODULE},
        {&cProtocol::SetSdc, &cProtocol::GetSdc, VALUES_MODULE},
    };
    return ReadBackBy(kReadBacks, setter,
                      [&](const sNumberReadBack& row) { return SameValue((Active().*row.getter)(), sent); });
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(int, double), int index, double sent)
{
    static const sIndexedReadBack kReadBacks[] = {
        {&cProtocol::SetUserLinearityCoefficient, &cProtocol::GetUserLinearityCoefficient, VALUES_LINEARITY},
        {&cProtocol::SetFactoryLinearityCoefficient, &cProtocol::GetFactoryLinearityCoefficient, VALUES_LINEARITY},
    };
    return ReadBackBy(kReadBacks, setter,
                      [&](const sIndexedReadBack& row) { return SameValue((Active().*row.getter)(index), sent); });
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(const std::string&), const std::string& sent)
{
    static const sTextReadBack kReadBacks[] = {
        {&cProtocol::SetCalDate, &cProtocol::GetCalDate, VALUES_CALIBRATION},
        {&cProtocol::SetCertificate, &cProtocol::GetCertificate, VALUES_CALIBRATION},
    };
    return ReadBackBy(kReadBacks, setter, [&](const sTextReadBack& row) {
        return cMessage::Trim(cMessage::Line((Active().*row.getter)())) == cMessage::Trim(sent);
    });
}

cPSensorSerial::eHeld cPSensorSerial::ReadBack(bool (cProtocol::*setter)(unsigned), unsigned sent)
{
    static const sWordReadBack kReadBacks[] = {
        {&cProtocol::SetCalInterval, &cProtocol::GetCalInterval, VALUES_CALIBRATION},
        {&cProtocol::SetOc, &cProtocol::GetOc, VALUES_MODULE},
    };
    return ReadBackBy(kReadBacks, setter, [&](const sWordReadBack& row) {
        const int held = (Active().*row.getter)();
        return held >= 0 && static_cast<unsigned>(held) == sent;
    });
}

cPSensorSerial::eHeld cPSensorSerial::Held(unsigned group, bool written)
{
    if (Active().TestTimeout())
        return Silent(group);
    return written ? eHeld::kWritten : eHeld::kOther;
}

cPSensorSerial::eHeld cPSensorSerial::Silent(unsigned group)
{
    MarkUnknown(group);
    return eHeld::kSilent;
}

// ---------------------------------------------------------------------------
// Values in doubt

void cPSensorSerial::MarkUnknown(unsigned groups)
{
    KTR_DIAG(stderr, 1, "Module values unknown ch:%u groups:%u\n", GetChannel(), groups);
    m_state.unknownValues |= groups;
    // A module that comes back may have started again, locked.
    m_state.unlocked = false;
}

bool cPSensorSerial::ReadUnknownValues()
{
    if (m_state.unknownValues == 0)
        return true;
    // Whether it answers at all, before the reads that take a silence for
    // an answer.
    EndTransaction();
    if (!IsReachable())
        return false;
    Active().GetUserZero();
    if (Active().TestTimeout())
        return false;
    struct sGroupRead {
        unsigned group;
        void (*read)(cPSensorSerial&);
    };
    static const sGroupRead kGroupReads[] = {
        {VALUES_CALIBRATION, [](cPSensorSerial& sensor) { sensor.ReadCalibrationRecord(); }},
        {VALUES_LINEARITY, [](cPSensorSerial& sensor) { sensor.ReadLinearity(); }},
        {VALUES_MODULE, [](cPSensorSerial& sensor) { sensor.ReadModuleValues(); }},
    };
    for (const sGroupRead& read : kGroupReads)
        if (m_state.unknownValues & read.group)
            read.read(*this);
    EndTransaction();
    KTR_DIAG(stderr, 1, "Module values read again ch:%u groups:%u\n", GetChannel(), m_state.unknownValues);
    m_state.unknownValues = 0;
    return true;
}
