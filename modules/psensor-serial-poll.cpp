// cPSensorSerial: the poll (reading requests, replies, range flags, the
// pipeline), the pending operations, the reading period and the hot-plug
// probe of channel C.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "command/message.h"
#include "communications/comm.h"
#include "hosted-board/idle-wait.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

// Class-wide, per channel plus sensor index: the poll stopwatch's reading
// at the start of the last poll.
uint32_t g_timeSinceRequest[kChannelCount];
// Consecutive time-outs on channel C, per sensor index.
uint32_t g_timeouts[kChannelCount];

// Fields of the keyword module's reading reply (output mask 46).
enum eKeywordField { FIELD_PRESSURE, FIELD_RATE, FIELD_UNCERTAINTY, FIELD_TEMPERATURE };
constexpr int kKeywordReadingFields = 5;

// A reply's pressure field must read as a finite number: a garbled reply
// (line noise, a stray message) would otherwise be published as 0 bar.
bool ReadPressure(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    value = strtod(begin, &end);
    return end != begin && std::isfinite(value);
}

uint32_t* SlotOf(uint32_t* table, unsigned slot)
{
    return slot < static_cast<unsigned>(kChannelCount) ? &table[slot] : nullptr;
}

} // namespace

uint32_t cPSensorSerial::GetTimeSinceRequest(unsigned channel)
{
    const uint32_t* entry = SlotOf(g_timeSinceRequest, channel);
    return entry ? *entry : 0;
}

uint32_t cPSensorSerial::GetTimeoutCount(unsigned sensorIndex)
{
    const uint32_t* count = SlotOf(g_timeouts, sensorIndex);
    return count ? *count : 0;
}

// ---------------------------------------------------------------------------
// Poll

bool cPSensorSerial::Poll()
{
    if (!m_state.found)
        return false;
    const unsigned channel = GetChannel();
    const unsigned index = GetSensorIndex();
    const uint32_t sinceRequest = m_watches.poll.ElapsedMicroseconds();
    if (uint32_t* entry = SlotOf(g_timeSinceRequest, channel + index))
        *entry = sinceRequest;
    NoteLink();
    NoteProbePass();

    const bool tunnelled = Active().GetComm()->IsTunnelled();
    CloseTakenRequest();
    if (tunnelled) {
        m_state.requestDue = false;
    } else {
        // A reading request goes at its time whether a probe is out or not:
        // the probe's answer is told from the reading's by its form.
        if (sinceRequest >= GetReadingPeriod() && IsReadingLineFree()) {
            SendPendingOperations();
            // A fit, or a module check, whose values came back known is
            // settled in the line's turn, as a write, never inside the
            // probe that read them.
            SettleFit();
            SettleLinearityCheck();
            m_state.requestDue = true;
        }
        if (m_state.requestDue) {
            m_watches.poll.Start();
            m_state.requestDue = false;
            RequestReadingNow();
        }
    }

    // Between a reading's reply and the next request the line is idle: a
    // value in doubt is asked for then, at its pace.
    if (Active().Update() && !tunnelled && TakeReply(true))
        SendProbe();
    // A probe not answered within the module's time-out (of its own line
    // time) went unanswered; the readings went on meanwhile.
    if (m_probe.open && m_probe.lineTime >= static_cast<uint32_t>(Active().GetResponseTimeout()))
        EndProbe(nullptr);

    // Keyed on the flag, not on this pass's reply: until the sensor manager
    // takes it, every poll checks and processes the same reading again.
    if (GetNewReadingFlag(channel, index))
        ProcessNewReading();
    else if (!tunnelled && Active().TestTimeout())
        TakeReply(false);

    // The loop's idle wait (on a PC) ends when the next request falls due;
    // while one is open, its reply wakes it.
    if (tunnelled || !IsReadingLineFree()) {
        CancelWake(this);
    } else {
        const uint32_t period = GetReadingPeriod();
        WakeWithin(this, period - std::min(period, m_watches.poll.ElapsedMicroseconds()));
    }
    return true;
}

bool cPSensorSerial::IsReadingLineFree()
{
    // Nothing else awaits a reply but a probe (the exchanges of a connect
    // may leave one awaited).
    return !m_state.requestOpen && (m_probe.open || !Active().IsExpectingResponse());
}

void cPSensorSerial::RequestReadingNow()
{
    m_state.requestBasis = CurrentBasis();
    Active().RequestReading();
    ++m_state.requestsSent;
    m_state.requestOpen = true;
    if (GetChannel() != kChannelC && !Active().GetComm()->IsConnected()) {
        // A request that found the line down is no silence of the module:
        // the port has reported the loss, and the count begins again once
        // the module is back.
        m_state.requestOpen = false;
        m_state.unanswered = 0;
    }
}

void cPSensorSerial::ProcessNewReading()
{
    const unsigned channel = GetChannel();
    const unsigned index = GetSensorIndex();
    MarkNewReadingForAveraging(channel, index);
    CheckRange();
    ProcessReading();
    if (channel == kChannelC) {
        if (uint32_t* count = SlotOf(g_timeouts, index))
            *count = 0;
    }
}

bool cPSensorSerial::IsReadingRequestDue()
{
    return m_state.found && !Active().GetComm()->IsTunnelled() &&
           m_watches.poll.ElapsedMicroseconds() >= GetReadingPeriod();
}

void cPSensorSerial::CheckRange()
{
    // A range in doubt tells no reading over or under it.
    if (!AreModuleValuesKnown(MODULE_VALUE_RANGE_MIN | MODULE_VALUE_RANGE_MAX)) {
        m_reply.overRange = m_reply.underRange = m_reply.error = false;
        return;
    }
    const double margin = kRangeMargin * GetRangeSpan();
    const double raw = m_reply.rawReading;
    m_reply.overRange = raw > GetRangeMax() + margin;
    m_reply.underRange = !m_reply.overRange && raw < GetRangeMin() - margin;
    m_reply.error = m_reply.overRange || m_reply.underRange;
}

void cPSensorSerial::CountTimeout()
{
    uint32_t* count = SlotOf(g_timeouts, GetSensorIndex());
    if (!count)
        return;
    if (*count >= kCountedTimeouts) {
        KTR_DIAG(stderr, 1, "Channel C unplugged!\n");
        Disconnect();
        return;
    }
    KTR_DIAG(stderr, 1, "Channel C timed out, times:%u\n", *count);
    ++*count;
}

void cPSensorSerial::CountSilence()
{
    // Channels A and B keep their last reading; after as many unanswered
    // requests as unplug channel C, the error list says it is stale, once
    // until replies come again. A port whose device is gone has said so.
    const unsigned channel = GetChannel();
    if ((channel != kChannelA && channel != kChannelB) || !Active().GetComm()->IsConnected())
        return;
    if (++m_state.unanswered <= kCountedTimeouts || m_state.silenceReported)
        return;
    m_state.silenceReported = true;
    const char letter = static_cast<char>('A' + channel);
    PushError(ERR_TIMEOUT, (std::string("Channel ") + letter + " module not answering").c_str());
}

// ---------------------------------------------------------------------------
// Reading replies

void cPSensorSerial::ParseReading(const std::string& reply)
{
    if (GetProtocolType() == 1)
        ParseKeywordReading(reply);
    else
        ParseAddressedReading(reply);
}

void cPSensorSerial::ParseKeywordReading(const std::string& reply)
{
    cMessage fields;
    fields.SetParam(reply);
    double pressure = 0.0;
    if (fields.GetFieldCount(',') < kKeywordReadingFields ||
        !ReadPressure(fields.GetParamField(FIELD_PRESSURE), pressure))
        return;
    m_reply.rawReading = FromModule(pressure);
    m_reply.basis = m_state.requestBasis;
    StoreRate(fields.GetParamField(FIELD_RATE));
    m_reply.uncertainty = FromModule(cMessage::ToDouble(fields.GetParamField(FIELD_UNCERTAINTY)));
    m_reply.uncertaintyPresent = true;
    m_reply.temperature = ConvertUnits(ChannelIndex(), UNIT_CELSIUS, UNIT_CELSIUS,
                                       cMessage::ToDouble(fields.GetParamField(FIELD_TEMPERATURE)));
    SetNewReadingFlag(GetChannel(), GetSensorIndex(), true);
}

void cPSensorSerial::ParseAddressedReading(const std::string& reply)
{
    // After the address: "pressure" or "pressure, rate", where the
    // character just before the comma is not part of the pressure.
    const std::string text = reply.empty() ? reply : reply.substr(1);
    const size_t comma = text.find(',');
    const bool hasRate = comma != std::string::npos;
    double pressure = 0.0;
    if (!ReadPressure(hasRate && comma > 1 ? text.substr(0, comma - 1) : text, pressure))
        return;
    if (hasRate)
        StoreRate(text.substr(comma + 1));
    else
        m_reply.ratePresent = false;
    m_reply.rawReading = FromModule(pressure);
    m_reply.basis = m_state.requestBasis;
    SetNewReadingFlag(GetChannel(), GetSensorIndex(), true);
}

void cPSensorSerial::StoreRate(const std::string& text)
{
    // The first replies after start-up carry no usable rate; the pipeline
    // keeps the rate held before.
    m_reply.ratePresent = true;
    if (m_state.rateSkips < kSkippedRates) {
        ++m_state.rateSkips;
        return;
    }
    m_reply.rate = FromModule(cMessage::ToDouble(text));
}

// ---------------------------------------------------------------------------
// Pending operations, period, flags

bool cPSensorSerial::SendPendingOperations()
{
    struct sPending {
        bool sFlags::*flag;
        bool (cPSensorSerial::*run)();
    };
    static constexpr sPending kPending[] = {
        {&sFlags::loadRequested, &cPSensorSerial::LoadFromModule},
        {&sFlags::saveRequested, &cPSensorSerial::SaveAllToModule},
    };
    bool ran = false;
    for (const sPending& pending : kPending) {
        if (!(m_flags.*pending.flag))
            continue;
        (this->*pending.run)();
        m_flags.*pending.flag = false;
        m_watches.poll.Start();
        m_watches.reply.Start();
        ran = true;
    }
    return ran;
}

bool cPSensorSerial::SetReadingPeriod(uint32_t microseconds)
{
    if (microseconds == 0)
        return false;
    cPSensor::SetReadingPeriod(microseconds);
    // New coefficients for the new period; setting the cutoff makes each a
    // Butterworth filter.
    for (unsigned row = 0; row < kFilterRows; ++row)
        for (unsigned column = 0; column < kFilterColumns; ++column) {
            SetFilterSamplePeriod(row, column, microseconds * 1e-6);
            SetFilterCutoff(row, column, GetFilterCutoff(row, column));
        }
    return true;
}

bool cPSensorSerial::IsNewReading()
{
    const bool fresh = GetNewReadingFlag(GetChannel(), GetSensorIndex());
    SetNewReadingFlag(GetChannel(), GetSensorIndex(), false);
    return fresh;
}

bool cPSensorSerial::EndTransaction()
{
    Active().TestTimeout();
    return true;
}

bool cPSensorSerial::BeginHotPlugProbe()
{
    Active().SetResponseTimeout(kHotPlugResponseTimeout);
    Active().RequestIdentity();
    return true;
}

bool cPSensorSerial::EndHotPlugProbe()
{
    Active().SetResponseTimeout(kResponseTimeout);
    return true;
}

unsigned cPSensorSerial::GetResponseTimeout() { return static_cast<unsigned>(Active().GetResponseTimeout()); }

bool cPSensorSerial::IsAnswering() { return IsReachable() && m_state.unanswered <= kCountedTimeouts; }
bool cPSensorSerial::HasModuleUncertainty() { return m_reply.uncertaintyPresent; }
double cPSensorSerial::GetModuleUncertainty() { return m_reply.uncertainty; }
