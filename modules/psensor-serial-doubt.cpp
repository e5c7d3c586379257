// cPSensorSerial: the module values and their reads. Every value the
// instrument reads from its module is read by its row here and kept only
// when the module answered it whole; one that got no such answer stays in
// doubt, and the poll asks for it again, one query at a time, sent between
// a reading's reply and the next request (the line's schedule,
// psensor-serial.h): the readings keep their line, and nothing waits for
// the probe.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "command/cmd-internal.h"
#include "command/message.h"
#include "communications/comm.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

// The pause before the next probe, in the module's time-outs, after one it
// left unanswered (which waited one time-out itself) and after one it
// answered but not whole (a refusal, a text that is no value: the module
// is there, and is asked no sooner than a silent one). The readings go on
// meanwhile: a probe costs them no slot, and a value that starts answering
// is asked for again within about a second.
constexpr uint32_t kTimeoutsAfterSilence = 1;
constexpr uint32_t kTimeoutsAfterAnswer = 2;
// A poll counts at most this much of the time since the one before to the
// probe's line time: a loop held by something else is no line time of it
// (nor eats the time the probe's answer has).
constexpr uint32_t kLineTimeOfAPass = cPSensorSerial::kReadingPeriod;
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

// A 32-bit module word answered whole.
template <typename tStore>
bool TookWord(cProtocol& module, uint32_t value, tStore store)
{
    if (!module.WasAnswered())
        return false;
    store(value);
    return true;
}

// Thousandths of a percent, rounded; nothing outside the word's range.
uint32_t AccuracyWord(double percent)
{
    const double word = percent * 1000.0 + 0.5;
    if (!(word >= 0.0))
        return 0;
    return word >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(word);
}

constexpr int kAnyWhole = std::numeric_limits<int>::max();
bool AnyAccuracy(double percent) { return percent >= 0.0; }

constexpr double kMinPercentRangeSpan = 0.01;  // bar
// Replies a request out may find before its own: late ones of requests
// before it, each dropped.
constexpr int kLateRepliesDropped = 3;

} // namespace

const cPSensorSerial::sValueRow cPSensorSerial::kValueRows[] = {
    // The unit and range first: the values after them are read in the unit.
    {MODULE_VALUE_UNITS, "units", {QRY_MSUNITS},
     [](const cPSensorSerial& s) { return s.GetModuleSeries() != kPsiSeries; },
     [](cPSensorSerial& s) {
         // A number no unit has: the values are taken as they come.
         cProtocol& module = s.Active();
         return Whole(TookWhole(module, module.GetUnitIndex(), kAnyWhole, [&](int number) {
             s.SetModuleUnits(static_cast<int>(GetUnitOfNativeNumber(static_cast<unsigned>(number))));
         }));
     }},
    {MODULE_VALUE_RANGE_MIN, "range minimum", {QRY_MSRNGMIN},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetRangeMin(), sFieldRanges::AnyNumber, [&](double value) {
             s.SetModuleRangeMin(value);
             s.SetRangeMin(s.FromModule(value));
             s.NoteRange();
         }));
     }},
    {MODULE_VALUE_RANGE_MAX, "range maximum", {QRY_MSRNGMAX},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetRangeMax(), sFieldRanges::AnyNumber, [&](double value) {
             s.SetModuleRangeMax(value);
             s.SetRangeMax(s.FromModule(value));
             s.NoteRange();
         }));
     }},
    // The keyword family keeps no accuracy word.
    {MODULE_VALUE_ACCURACY, "accuracy", {},
     [](const cPSensorSerial& s) { return s.GetProtocolType() == 0; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAccuracyFs(), AnyAccuracy,
                                 [&](double percent) { s.SetAccuracy(AccuracyWord(percent)); }));
     }},
    {MODULE_VALUE_TYPE, "pressure type", {},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         const char type = s.Active().GetPressureType();
         return Whole(s.Active().WasAnswered() && s.SetSensorTypeChar(type));
     }},
    {MODULE_VALUE_CERTIFICATE, "certificate", {QRY_CERTIFICATE},
     [](const cPSensorSerial& s) { return s.m_capabilities.certificate; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookText(module, module.GetCertificate(), sFieldRanges::AnyText,
                               [&](const std::string& text) { s.SetCertificate(text.c_str()); }));
     }},
    {MODULE_VALUE_DATE, "calibration date", {QRY_DOC, QRY_LOCALE_DOC, QRY_MSDOC},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookText(module, module.GetCalDate(), sFieldRanges::Date,
                               [&](const std::string& text) { s.SetDateOfCalibration(text.c_str()); }));
     }},
    {MODULE_VALUE_INTERVAL, "calibration interval", {QRY_CAL_INTERVAL},
     [](const cPSensorSerial& s) { return s.m_capabilities.calibrationInterval; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookWhole(module, module.GetCalInterval(), sFieldRanges::kMaxInterval,
                                [&](int days) { s.SetCalibrationInterval(days); }));
     }},
    {MODULE_VALUE_FACTORY_ZERO, "factory zero", {QRY_MZERO},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetFactoryZero(), sFieldRanges::Number<eModuleField::kFactoryZero>,
                                 [&](double value) { s.SetFactoryZero(s.FromModule(value)); }));
     }},
    {MODULE_VALUE_FACTORY_SPAN, "factory span", {QRY_MSPAN},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetFactorySpan(), sFieldRanges::Span,
                                 [&](double value) { s.SetFactorySpan(value); }));
     }},
    {MODULE_VALUE_ZERO, "zero", {QRY_ZERO, QRY_MSZERO},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetUserZero(), sFieldRanges::Number<eModuleField::kZero>,
                                 [&](double value) { s.m_calibration.zero = s.FromModule(value); }));
     }},
    {MODULE_VALUE_SPAN, "span", {QRY_SPAN},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetUserSpan(), sFieldRanges::Span,
                                 [&](double value) { s.m_calibration.span = value; }));
     }},
    // Both tables, one coefficient a read.
    {MODULE_VALUE_LINEARITY, "linearity",
     {QRY_LINEARITY_SEGMENT, QRY_LINEARITY_SLOPE, QRY_LINEARITY_INTERCEPT, QRY_FACTORY_LINEARITY_SEGMENT,
      QRY_FACTORY_LINEARITY_SLOPE, QRY_FACTORY_LINEARITY_INTERCEPT},
     [](const cPSensorSerial& s) { return s.m_capabilities.moduleLinearity; },
     [](cPSensorSerial& s) { return s.ReadLinearityEntry(); }},
    {MODULE_VALUE_PRESSURE_GAIN, "pressure gain", {},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         return Whole(TookWord(s.Active(), s.Active().GetPressureGain(), [&](uint32_t word) { s.SetPGain(word); }));
     }},
    {MODULE_VALUE_TEMPERATURE_GAIN, "temperature gain", {},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         return Whole(
             TookWord(s.Active(), s.Active().GetTemperatureGain(), [&](uint32_t word) { s.SetTGain(word); }));
     }},
    {MODULE_VALUE_PRESSURE_OFFSET, "pressure offset", {},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         return Whole(
             TookWord(s.Active(), s.Active().GetPressureOffset(), [&](uint32_t word) { s.SetPROffset(word); }));
     }},
    {MODULE_VALUE_TEMPERATURE_OFFSET, "temperature offset", {},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         return Whole(
             TookWord(s.Active(), s.Active().GetTemperatureOffset(), [&](uint32_t word) { s.SetTOffset(word); }));
     }},
    {MODULE_VALUE_WINDOW, "window", {},
     [](const cPSensorSerial&) { return true; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(
             TookWhole(module, module.GetWindow(), kAnyWhole, [&](int window) { s.m_module.window = window; }));
     }},
    {MODULE_VALUE_OUTPUT_CODE, "output code", {QRY_MSOC},
     [](const cPSensorSerial& s) { return s.GetProtocolType() == 0; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookWhole(module, module.GetOc(), sFieldRanges::kMaxOutputCode,
                                [&](int code) { s.cPSensor::SetOutputCode(static_cast<uint32_t>(code)); }));
     }},
    {MODULE_VALUE_ZDC, "ZDC", {QRY_MSZDC},
     [](const cPSensorSerial& s) { return s.m_capabilities.driftCoefficients; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetZdc(), sFieldRanges::Number<eModuleField::kZdc>,
                                 [&](double value) { s.cPSensor::SetZdc(value); }));
     }},
    {MODULE_VALUE_SDC, "SDC", {QRY_MSSDC},
     [](const cPSensorSerial& s) { return s.m_capabilities.driftCoefficients; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetSdc(), sFieldRanges::Number<eModuleField::kSdc>,
                                 [&](double value) { s.cPSensor::SetSdc(value); }));
     }},
    {MODULE_VALUE_ANALOG_MIN, "analog range minimum", {QRY_MSANARNGMIN},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAnalogRangeMin(), sFieldRanges::Number<eModuleField::kAnalog>,
                                 [&](double value) { s.cPSensor::SetAnalogRangeMin(value); }));
     }},
    {MODULE_VALUE_ANALOG_MAX, "analog range maximum", {QRY_MSANARNGMAX},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAnalogRangeMax(), sFieldRanges::Number<eModuleField::kAnalog>,
                                 [&](double value) { s.cPSensor::SetAnalogRangeMax(value); }));
     }},
    {MODULE_VALUE_ANALOG_ZERO, "analog zero", {QRY_MSANAZERO},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAnalogUserZero(), sFieldRanges::Number<eModuleField::kAnalog>,
                                 [&](double value) { s.cPSensor::SetAnalogZero(value); }));
     }},
    {MODULE_VALUE_ANALOG_FACTORY_ZERO, "analog factory zero", {QRY_MSANAMZERO},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAnalogFactoryZero(), sFieldRanges::Number<eModuleField::kAnalog>,
                                 [&](double value) { s.cPSensor::SetAnalogFactoryZero(value); }));
     }},
    {MODULE_VALUE_ANALOG_SPAN, "analog span", {QRY_MSANASPAN},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAnalogUserSpan(), sFieldRanges::Number<eModuleField::kAnalog>,
                                 [&](double value) { s.cPSensor::SetAnalogSpan(value); }));
     }},
    {MODULE_VALUE_ANALOG_FACTORY_SPAN, "analog factory span", {QRY_MSANAMSPAN},
     [](const cPSensorSerial& s) { return s.m_capabilities.analogOutput; },
     [](cPSensorSerial& s) {
         cProtocol& module = s.Active();
         return Whole(TookNumber(module, module.GetAnalogFactorySpan(), sFieldRanges::Number<eModuleField::kAnalog>,
                                 [&](double value) { s.cPSensor::SetAnalogFactorySpan(value); }));
     }},
};
const size_t cPSensorSerial::kValueRowCount = std::size(cPSensorSerial::kValueRows);

cPSensorSerial::eRead cPSensorSerial::Whole(bool whole) { return whole ? eRead::kWhole : eRead::kNone; }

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

void cPSensorSerial::NoteRange()
{
    ComputeResolution(0, UNIT_KIND_PRESSURE, GetRangeMax());
    if (GetSensorIndex() == 0) {
        SetPercentRangeFactor(ChannelIndex(), 100.0 / std::max(GetRangeSpan(), kMinPercentRangeSpan));
        SetPercentRangeOffset(ChannelIndex(), GetRangeMin());
    }
}

// ---------------------------------------------------------------------------
// The linearity tables, one coefficient a read

void cPSensorSerial::StoreLinearityCoefficient(bool factoryTables, int index, double value)
{
    // Breakpoints and intercepts arrive in the module's unit, also on a
    // module whose linearity writes use psi.
    if (index < kFirstSlope) {
        const unsigned point = static_cast<unsigned>(index);
        const double bar = FromModule(value);
        if (factoryTables) {
            SetFactoryLinearitySegment(point, bar);
        } else {
            SetLinearitySegment(point, bar);
            SetNewTruePressure(point, bar);
            SetNewActualPressure(point, bar);
        }
    } else if (index < kFirstIntercept) {
        const unsigned segment = static_cast<unsigned>(index - kFirstSlope);
        factoryTables ? SetFactoryLinearitySlope(segment, value) : SetLinearitySlope(segment, value);
    } else {
        const unsigned segment = static_cast<unsigned>(index - kFirstIntercept);
        const double bar = FromModule(value);
        factoryTables ? SetFactoryLinearityIntercept(segment, bar) : SetLinearityIntercept(segment, bar);
    }
}

cPSensorSerial::eRead cPSensorSerial::ReadLinearityEntry()
{
    const bool factory = m_probe.tableEntry >= kLinearityCoefficients;
    const int index = m_probe.tableEntry % kLinearityCoefficients;
    const double value = factory ? Active().GetFactoryLinearityCoefficient(index)
                                 : Active().GetUserLinearityCoefficient(index);
    // A coefficient not answered whole (silence, a reply that is no number
    // or one outside its field) leaves the table in doubt.
    const eModuleField field = index < kFirstSlope       ? eModuleField::kLinearityBreakpoint
                               : index < kFirstIntercept ? eModuleField::kLinearitySlope
                                                         : eModuleField::kLinearityIntercept;
    if (!Active().WasAnswered() || !IsWithinModuleField(field, value))
        return eRead::kNone;
    if (index == 0)
        factory ? SetFactoryLinearityPoints(kLinearityPoints) : SetLinearityPoints(kLinearityPoints);
    StoreLinearityCoefficient(factory, index, value);
    if (++m_probe.tableEntry < 2 * kLinearityCoefficients)
        return eRead::kMore;
    m_probe.tableEntry = 0;
    // The module corrects with its tables: the instrument's own correction goes off.
    SetLinearityEnabled(false);
    m_linearity.loadedFromModule = true;
    return eRead::kWhole;
}

bool cPSensorSerial::ReadLinearity()
{
    if (!m_capabilities.moduleLinearity)
        return false;
    EndTransaction();
    m_probe.tableEntry = 0;
    return ReadRow(*RowOf(MODULE_VALUE_LINEARITY)) == eRead::kWhole;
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
    // Found in doubt by a read or a write: asked for at the next probe slot.
    ProbeAtOnce();
    m_moduleDoubt |= kept;
    // A module that comes back may have started again, locked.
    m_state.unlocked = false;
}

void cPSensorSerial::Known(unsigned values) { m_moduleDoubt &= ~values; }

cPSensorSerial::eRead cPSensorSerial::ReadRow(const sValueRow& row)
{
    eRead read = eRead::kMore;
    while (read == eRead::kMore)
        read = row.read(*this);
    return read;
}

bool cPSensorSerial::ReadValue(unsigned value)
{
    const sValueRow* row = RowOf(value);
    if (!row || !row->has(*this))
        return true;
    if (value == MODULE_VALUE_LINEARITY)
        m_probe.tableEntry = 0;
    if (ReadRow(*row) == eRead::kWhole) {
        Known(value);
        return true;
    }
    Doubt(value);
    return false;
}

bool cPSensorSerial::ReadAgain(unsigned values)
{
    const unsigned wanted = values & m_moduleDoubt & ~m_writes.readAgain;
    if (wanted == 0 || m_writes.readAgainSilent || !IsReachable())
        return AreModuleValuesKnown(values);
    m_writes.readAgain |= wanted;
    SettleOpenRequest();
    for (const sValueRow& row : kValueRows) {
        if ((wanted & row.value) == 0)
            continue;
        EndTransaction();
        if (ReadRow(row) == eRead::kWhole)
            Known(row.value);
        if (Active().TestTimeout()) {
            m_writes.readAgainSilent = true;
            break;
        }
    }
    KTR_DIAG(stderr, 1, "Module values read again ch:%u in doubt:%u\n", GetChannel(), m_moduleDoubt);
    return AreModuleValuesKnown(values);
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
        m_probe.late = false;
        m_probe.lineTime = 0;
        m_probe.pass.Start();
        Active().SetQueryMode(cProtocol::eQueryMode::kSend);
        row.read(*this);
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
        m_probe.query = Active().GetLastCommand();
        return true;
    }
    return false;
}

void cPSensorSerial::EndProbe(const std::string* reply)
{
    const sValueRow* row = m_probe.open;
    m_probe.open = nullptr;
    m_probe.late = !reply;
    m_probe.since.Start();
    eRead read = eRead::kNone;
    if (row && reply) {
        Active().SetQueryMode(cProtocol::eQueryMode::kReplay, *reply);
        read = row->read(*this);
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
    }
    // Whole: the next may go at the next slot; otherwise after a pause of
    // the module's own time-outs, never of the loop's stalls.
    const uint32_t timeout = static_cast<uint32_t>(Active().GetResponseTimeout());
    m_probe.pause = read != eRead::kNone ? 0 : timeout * (reply ? kTimeoutsAfterAnswer : kTimeoutsAfterSilence);
    if (read != eRead::kWhole)
        return;
    Known(row->value);
    KTR_DIAG(stderr, 1, "Module value read again ch:%u value:%u in doubt:%u\n", GetChannel(), row->value,
             m_moduleDoubt);
}

bool cPSensorSerial::TakeReply(bool replied)
{
    if (!replied) {
        // The time-out is that of the last request: a reading when one is
        // out (a probe goes out only before it, and has had its time too).
        // Only an unanswered reading request counts: the exchanges of a
        // connect leave a time-out of their own behind.
        Active().TestTimeout();
        if (m_state.requestOpen) {
            if (GetChannel() == kChannelC)
                CountTimeout();
            else
                CountSilence();
            m_state.requestOpen = false;
        }
        if (m_probe.open)
            EndProbe(nullptr);
        return false;
    }
    // A reading only by the reading request out, an answer only by the
    // probe out whose query it answers. Another reply is the reading
    // request's (one that is no reading: line noise, no reading), unless a
    // probe went unanswered before: then it may be that probe's answer come
    // late, and it is dropped, as a reading that comes after its request's
    // time is.
    const std::string reply = Active().GetResponse();
    const bool isReading = Active().IsReadingReply(reply);
    bool taken = false;
    if (!isReading && m_probe.open && Active().IsAnswerTo(reply, m_probe.query))
        EndProbe(&reply);
    else if ((taken = m_state.requestOpen && (isReading || !m_probe.late)))
        TakeReading(reply);
    else
        KTR_DIAG(stderr, 1, "Late module reply dropped ch:%u\n", GetChannel());
    if (!isReading)
        m_probe.late = false;
    // The reading request still out waits on for its own reply, within its
    // time-out (a probe out keeps its own time).
    if (m_state.requestOpen)
        Active().KeepExpecting();
    return taken;
}

void cPSensorSerial::TakeReading(const std::string& reply)
{
    m_reply.interval = m_watches.reply.ElapsedMicroseconds();
    m_watches.reply.Start();
    m_state.requestOpen = false;
    // Heard again after silence: what is in doubt is asked for at once.
    if (m_state.unanswered != 0)
        ProbeAtOnce();
    m_state.unanswered = 0;
    m_state.silenceReported = false;
    ParseReading(reply);
}

void cPSensorSerial::SettleOpenRequest()
{
    CloseTakenRequest();
    const auto open = [this] { return m_probe.open || m_state.requestOpen; };
    if (!open())
        return;
    for (int reply = 0; reply < kLateRepliesDropped && open(); ++reply) {
        // The probe's own time left when only it is out.
        const uint32_t timeout = static_cast<uint32_t>(Active().GetResponseTimeout());
        const uint32_t left = m_state.requestOpen ? timeout : timeout - std::min(m_probe.lineTime, timeout);
        TakeReply(Active().WaitResponse(static_cast<int>(left), false));
    }
    if (GetNewReadingFlag(GetChannel(), GetSensorIndex()))
        ProcessNewReading();
}

void cPSensorSerial::CloseTakenRequest()
{
    // Its reply awaited no more and no time-out told: an exchange that
    // waited for its own reply took it (and dropped it).
    if (m_state.requestOpen && !Active().IsExpectingResponse() && !Active().HasTimedOut())
        m_state.requestOpen = false;
}

void cPSensorSerial::NoteProbePass()
{
    if (!m_probe.open)
        return;
    m_probe.lineTime += std::min(m_probe.pass.ElapsedMicroseconds(), kLineTimeOfAPass);
    m_probe.pass.Start();
}

// ---------------------------------------------------------------------------
// A fit whose span went unanswered

void cPSensorSerial::SettleFit()
{
    if (!m_fit.pending || !AreModuleValuesKnown(MODULE_VALUE_ZERO | MODULE_VALUE_SPAN))
        return;
    m_fit.pending = false;
    const double span = m_calibration.span;
    // The module took the span of the fit, or the fit kept the span (as
    // the module gets it, to its digits): it holds the whole fit.
    const bool spanKept = cProtocol::FormatDouble(m_fit.span) == cProtocol::FormatDouble(m_fit.spanBefore);
    if (spanKept || std::fabs(span - m_fit.span) < std::fabs(span - m_fit.spanBefore))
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
        ProbeAtOnce();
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
