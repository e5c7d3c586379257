// cPSensorSerial: the module values in doubt. Each value is read as the
// transfer reads it and kept only when the module answered it whole; one
// that got no such answer stays in doubt, and the poll asks for it again,
// one value at a time in the idle time between a reading's reply and the
// next request, each probe after a pause some times as long as the one
// before held the line: the readings keep their line, and nothing waits
// for the probe.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "command/cmd-internal.h"
#include "command/message.h"
#include "communications/comm.h"
#include "utility/channels.h"

namespace {

// A probe waits for its answer no longer than two reading periods: a module
// that answers its readings answers a query in a few milliseconds.
constexpr int kProbeTimeout = 2 * static_cast<int>(cPSensorSerial::kReadingPeriod);
// After a probe, the next waits this many times as long as the probe held
// the line: probes take at most about 1/80 of it.
constexpr uint32_t kProbePauseFactor = 80;
// Reading requests a calibration sends at most before it gives up on a
// reading made under the calibration in effect.
constexpr int kCurrentReadingAttempts = 3;

} // namespace

// ---------------------------------------------------------------------------
// The values and their reads: each stores what the module answered whole and
// within its field's range, and says whether it did.

namespace {

// A number of the module's answered whole and within its field's range.
template <typename tStore>
bool TookNumber(cProtocol& module, double value, bool (*valid)(double), tStore store)
{
    if (!module.WasAnswered() || !valid(value))
        return false;
    store(value);
    return true;
}

template <typename tStore>
bool TookText(cProtocol& module, const std::string& reply, bool (*valid)(const std::string&), tStore store)
{
    const std::string text = cMessage::Trim(cMessage::Line(reply));
    if (!module.WasAnswered() || !valid(text))
        return false;
    store(text);
    return true;
}

template <typename tStore>
bool TookWhole(cProtocol& module, int value, int high, tStore store)
{
    if (!module.WasAnswered() || value < 0 || value > high)
        return false;
    store(value);
    return true;
}

} // namespace

const cPSensorSerial::sValueRow cPSensorSerial::kValueRows[] = {
    {MODULE_VALUE_CERTIFICATE, "certificate", {QRY_CERTIFICATE},
     [](const cPSensorSerial& s) { return s.m_capabilities.certificate; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookText(module, module.GetCertificate(), sFieldRanges::AnyText,
                         [&](const std::string& text) { s.SetCertificate(text.c_str()); });
     },
     nullptr},
    {MODULE_VALUE_DATE, "calibration date", {QRY_DOC, QRY_LOCALE_DOC, QRY_MSDOC},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookText(module, module.GetCalDate(), sFieldRanges::Date,
                         [&](const std::string& text) { s.SetDateOfCalibration(text.c_str()); });
     },
     nullptr},
    {MODULE_VALUE_INTERVAL, "calibration interval", {QRY_CAL_INTERVAL},
     [](const cPSensorSerial& s) { return s.m_capabilities.calibrationInterval; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookWhole(module, module.GetCalInterval(), sFieldRanges::kMaxInterval,
                          [&](int days) { s.SetCalibrationInterval(days); });
     },
     nullptr},
    {MODULE_VALUE_FACTORY_ZERO, "factory zero", {QRY_MZERO},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetFactoryZero(), sFieldRanges::Number<eModuleField::kFactoryZero>,
                           [&](double value) { s.SetFactoryZero(s.FromModule(value)); });
     },
     nullptr},
    {MODULE_VALUE_FACTORY_SPAN, "factory span", {QRY_MSPAN},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetFactorySpan(), sFieldRanges::Span,
                           [&](double value) { s.SetFactorySpan(value); });
     },
     nullptr},
    {MODULE_VALUE_ZERO, "zero", {QRY_ZERO, QRY_MSZERO},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetUserZero(), sFieldRanges::Number<eModuleField::kZero>,
                           [&](double value) { s.m_calibration.zero = s.FromModule(value); });
     },
     nullptr},
    {MODULE_VALUE_SPAN, "span", {QRY_SPAN},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetUserSpan(), sFieldRanges::Span,
                           [&](double value) { s.m_calibration.span = value; });
     },
     nullptr},
    // Both tables, once the first user coefficient is answered.
    {MODULE_VALUE_LINEARITY, "linearity",
     {QRY_LINEARITY_SEGMENT, QRY_LINEARITY_SLOPE, QRY_LINEARITY_INTERCEPT, QRY_FACTORY_LINEARITY_SEGMENT,
      QRY_FACTORY_LINEARITY_SLOPE, QRY_FACTORY_LINEARITY_INTERCEPT},
     [](const cPSensorSerial& s) { return s.m_capabilities.moduleLinearity; },
     [](cPSensorSerial& s) { return s.ReadLinearity(); },
     [](cPSensorSerial& s) {
         s.Active().GetUserLinearityCoefficient(0);
         return s.Active().WasAnswered();
     }},
    {MODULE_VALUE_OUTPUT_CODE, "output code", {QRY_MSOC},
     [](const cPSensorSerial& s) { return s.GetProtocolType() == 0; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookWhole(module, module.GetOc(), sFieldRanges::kMaxOutputCode,
                          [&](int code) { s.cPSensor::SetOutputCode(static_cast<uint32_t>(code)); });
     },
     nullptr},
    {MODULE_VALUE_ZDC, "ZDC", {QRY_MSZDC},
     [](const cPSensorSerial& s) { return s.m_capabilities.driftCoefficients; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetZdc(), sFieldRanges::Number<eModuleField::kZdc>,
                           [&](double value) { s.cPSensor::SetZdc(value); });
     },
     nullptr},
    {MODULE_VALUE_SDC, "SDC", {QRY_MSSDC},
     [](const cPSensorSerial& s) { return s.m_capabilities.driftCoefficients; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetSdc(), sFieldRanges::Number<eModuleField::kSdc>,
                           [&](double value) { s.cPSensor::SetSdc(value); });
     },
     nullptr},
    {MODULE_VALUE_ANALOG_MIN, "analog range minimum", {QRY_MSANARNGMIN},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetAnalogRangeMin(), sFieldRanges::Number<eModuleField::kAnalog>,
                           [&](double value) { s.cPSensor::SetAnalogRangeMin(value); });
     },
     nullptr},
    {MODULE_VALUE_ANALOG_MAX, "analog range maximum", {QRY_MSANARNGMAX},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetAnalogRangeMax(), sFieldRanges::Number<eModuleField::kAnalog>,
                           [&](double value) { s.cPSensor::SetAnalogRangeMax(value); });
     },
     nullptr},
    {MODULE_VALUE_ANALOG_ZERO, "analog zero", {QRY_MSANAZERO},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetAnalogUserZero(), sFieldRanges::Number<eModuleField::kAnalog>,
                           [&](double value) { s.cPSensor::SetAnalogZero(value); });
     },
     nullptr},
    {MODULE_VALUE_ANALOG_FACTORY_ZERO, "analog factory zero", {QRY_MSANAMZERO},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetAnalogFactoryZero(), sFieldRanges::Number<eModuleField::kAnalog>,
                           [&](double value) { s.cPSensor::SetAnalogFactoryZero(value); });
     },
     nullptr},
    {MODULE_VALUE_ANALOG_SPAN, "analog span", {QRY_MSANASPAN},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetAnalogUserSpan(), sFieldRanges::Number<eModuleField::kAnalog>,
                           [&](double value) { s.cPSensor::SetAnalogSpan(value); });
     },
     nullptr},
    {MODULE_VALUE_ANALOG_FACTORY_SPAN, "analog factory span", {QRY_MSANAMSPAN},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return TookNumber(module, module.GetAnalogFactorySpan(), sFieldRanges::Number<eModuleField::kAnalog>,
                           [&](double value) { s.cPSensor::SetAnalogFactorySpan(value); });
     },
     nullptr},
};
const size_t cPSensorSerial::kValueRowCount = std::size(cPSensorSerial::kValueRows);

const cPSensorSerial::sValueRow* cPSensorSerial::RowOf(unsigned value)
{
    for (const sValueRow& row : kValueRows)
        if (row.value == value)
            return &row;
    return nullptr;
}

cPSensorSerial::sQueriedValue cPSensorSerial::ValueOfQuery(int id)
{
    for (const sValueRow& row : kValueRows)
        for (int query : row.queries)
            if (query != 0 && query == id)
                return {row.value, row.name};
    return {0, nullptr};
}

// ---------------------------------------------------------------------------
// Known and in doubt

void cPSensorSerial::Doubt(unsigned values)
{
    unsigned kept = 0;
    for (const sValueRow& row : kValueRows)
        if ((values & row.value) != 0 && row.has(*this))
            kept |= row.value;
    if (kept == 0)
        return;
    KTR_DIAG(stderr, 1, "Module values in doubt ch:%u values:%u\n", GetChannel(), kept);
    m_moduleDoubt |= kept;
    // A module that comes back may have started again, locked.
    m_state.unlocked = false;
}

void cPSensorSerial::Known(unsigned values) { m_moduleDoubt &= ~values; }

bool cPSensorSerial::ReadValue(unsigned value)
{
    const sValueRow* row = RowOf(value);
    if (!row || !row->has(*this))
        return true;
    if (row->read(*this)) {
        Known(value);
        return true;
    }
    Doubt(value);
    return false;
}

bool cPSensorSerial::ReadValuesInDoubt()
{
    const unsigned wanted = m_moduleDoubt & ~m_writes.subjects;
    if (wanted == 0)
        return true;
    if (!IsReachable())
        return false;
    for (const sValueRow& row : kValueRows) {
        if ((wanted & row.value) == 0)
            continue;
        EndTransaction();
        ReadValue(row.value);
        if (Active().TestTimeout())
            return false;
    }
    KTR_DIAG(stderr, 1, "Module values read again ch:%u in doubt:%u\n", GetChannel(), m_moduleDoubt);
    return true;
}

// ---------------------------------------------------------------------------
// The poll's turn at the line: probes of the values in doubt

bool cPSensorSerial::SendProbe()
{
    if (m_moduleDoubt == 0 || m_probe.open || m_probe.since.ElapsedMicroseconds() < m_probe.pause || !IsReachable())
        return false;
    for (size_t step = 0; step < kValueRowCount; ++step) {
        const size_t at = (m_probe.next + step) % kValueRowCount;
        const sValueRow& row = kValueRows[at];
        if ((m_moduleDoubt & row.value) == 0)
            continue;
        m_probe.next = at + 1;
        m_probe.open = &row;
        m_probe.savedTimeout = Active().GetResponseTimeout();
        Active().SetResponseTimeout(std::min(m_probe.savedTimeout, kProbeTimeout));
        m_probe.held.Start();
        Active().SetQueryMode(cProtocol::eQueryMode::kSend);
        (row.probe ? row.probe : row.read)(*this);
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
        return true;
    }
    return false;
}

void cPSensorSerial::EndProbe(bool replied)
{
    const sValueRow* row = m_probe.open;
    m_probe.open = nullptr;
    Active().SetResponseTimeout(m_probe.savedTimeout);
    m_probe.pause = m_probe.held.ElapsedMicroseconds() * kProbePauseFactor;
    m_probe.since.Start();
    if (!row || !replied)
        return;
    Active().SetQueryMode(cProtocol::eQueryMode::kReplay, Active().GetResponse());
    const bool answered = (row->probe ? row->probe : row->read)(*this);
    Active().SetQueryMode(cProtocol::eQueryMode::kWait);
    // A value of many queries is read whole once its probe is answered.
    if (!answered || (row->probe && !row->read(*this)))
        return;
    Known(row->value);
    KTR_DIAG(stderr, 1, "Module value read again ch:%u value:%u in doubt:%u\n", GetChannel(), row->value,
             m_moduleDoubt);
    SettleFit();
}

void cPSensorSerial::TakeReply(bool replied)
{
    if (m_probe.open) {
        if (!replied)
            Active().TestTimeout();
        EndProbe(replied);
        return;
    }
    if (!replied) {
        Active().TestTimeout();
        // Only an unanswered reading request counts: the exchanges of a
        // connect leave a time-out of their own behind.
        if (GetChannel() == kChannelC && m_state.requestOpen)
            CountTimeout();
        else if (m_state.requestOpen)
            CountSilence();
        m_state.requestOpen = false;
        return;
    }
    m_reply.interval = m_watches.reply.ElapsedMicroseconds();
    m_watches.reply.Start();
    m_state.requestOpen = false;
    m_state.unanswered = 0;
    m_state.silenceReported = false;
    ParseReading(Active().GetResponse());
}

void cPSensorSerial::SettleOpenRequest()
{
    if (!m_probe.open && !(m_state.requestOpen && Active().IsExpectingResponse()))
        return;
    TakeReply(Active().IsExpectingResponse() && Active().WaitResponse(Active().GetResponseTimeout(), false));
    if (GetNewReadingFlag(GetChannel(), GetSensorIndex()))
        ProcessNewReading();
}

// ---------------------------------------------------------------------------
// A fit whose span went unanswered

void cPSensorSerial::SettleFit()
{
    if (!m_fit.pending || !AreModuleValuesKnown(MODULE_VALUE_ZERO | MODULE_VALUE_SPAN))
        return;
    m_fit.pending = false;
    const double span = m_calibration.span;
    // The module took the span of the fit: it holds the whole fit.
    if (std::fabs(span - m_fit.span) < std::fabs(span - m_fit.spanBefore))
        return;
    // It kept its span: the zero before the fit goes back.
    if (std::fabs(m_calibration.zero - m_fit.zero) >= std::fabs(m_calibration.zero - m_fit.zeroBefore))
        return;
    cWriteScope scope(*this, "two-point calibration", eWriteCheck::kChecked, MODULE_VALUE_ZERO);
    if (UnlockForSave() && (Apply(&cProtocol::SetUserZero, ToModule(m_fit.zeroBefore)) || WasTaken()))
        m_calibration.zero = m_fit.zeroBefore;
    EndTransaction();
}

// ---------------------------------------------------------------------------
// A reading made under the calibration in effect

void cPSensorSerial::NoteLink()
{
    // A port set up anew is a link anew: what came before it is no reading of now.
    const uint32_t session = Active().GetComm()->GetSession();
    if (session != m_state.portSession) {
        m_state.portSession = session;
        ++m_moduleLink;
    }
}

bool cPSensorSerial::AwaitCurrentReading()
{
    NoteLink();
    for (int attempt = 0; attempt < kCurrentReadingAttempts && !IsReadingCurrent(); ++attempt) {
        // A device plugged in again is opened anew by its port's update.
        if (!Active().GetComm()->IsConnected()) {
            Active().GetComm()->Update();
            NoteLink();
        }
        if (!IsReachable() || Active().GetComm()->IsTunnelled())
            break;
        // A request out was made before: its reading is taken first.
        SettleOpenRequest();
        if (IsReadingCurrent())
            break;
        m_watches.poll.Start();
        RequestReadingNow();
        TakeReply(Active().WaitResponse(Active().GetResponseTimeout(), true));
        if (GetNewReadingFlag(GetChannel(), GetSensorIndex()))
            ProcessNewReading();
        NoteLink();
    }
    if (IsReadingCurrent())
        return true;
    if (m_writes.depth != 0)
        NoteWriteFailure(MODULE_WRITE_UNKNOWN);
    return false;
}

bool cPSensorSerial::RunPendingOperations() { return SendPendingOperations(); }
