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

    const bool tunnelled = Active().GetComm()->IsTunnelled();
    if (tunnelled) {
        // No requests, and what the protocol assembles is not used.
        m_state.requestDue = false;
        Active().Update();
    } else {
        // The line's next request in a free turn of a line in step (one
        // out at a time), then what came for the request out: a reply
        // taken now frees the line for the next pass.
        SendNext();
        TakeLine();
    }

    // Keyed on the flag, not on this pass's reply: until the sensor manager
    // takes it, every poll checks and processes the same reading again.
    if (GetNewReadingFlag(channel, index))
        ProcessNewReading();

    // The loop's idle wait (on a PC) ends when the poll has work again; a
    // reply wakes it before.
    if (tunnelled || !m_state.found)
        CancelWake(this);
    else
        WakeWithin(this, MicrosecondsToWork());
    return true;
}

uint32_t cPSensorSerial::MicrosecondsToWork()
{
    // When the request out times out or its word is whole; a job's step or
    // a probe is looked at often while it is out, as the loop takes a port's
    // reply only in its channel's turn and the next request goes then, not
    // after the round of channels that follows the reply.
    if (IsRequestOut())
        return m_job.open || m_probe.open ? std::min(Active().AwaitedMicroseconds(), kStepLook)
                                          : Active().AwaitedMicroseconds();
    // When the line may be in step again.
    if (Active().StepWaitMicroseconds() != 0)
        return Active().StepWaitMicroseconds();
    // The slot's other request, or the job's next step, goes next pass;
    // else the next reading request when it falls due (a slot with nothing
    // to send does not keep the loop from waiting for a round).
    if (IsJobUnderWay() || (m_state.slotFree && ProbeMayGo()))
        return 0;
    const uint32_t period = GetReadingPeriod();
    return period - std::min(period, m_watches.poll.ElapsedMicroseconds());
}

void cPSensorSerial::AwaitWork(uint32_t maxMicroseconds)
{
    // A reading taken is the caller's work.
    if (GetNewReadingFlag(GetChannel(), GetSensorIndex()))
        return;
    const bool polled = m_state.found && !Active().GetComm()->IsTunnelled();
    Active().GetComm()->AwaitDevice(polled ? std::min(maxMicroseconds, MicrosecondsToWork()) : maxMicroseconds);
}

void cPSensorSerial::SendNext()
{
    if (IsRequestOut() || !Active().IsInStep())
        return;
    // A reading request's end (its reply or its time-out) gives the slot
    // its one other request: the job's next, or, after a reply, a probe.
    if (m_state.slotFree) {
        m_state.slotFree = false;
        if (SendJobStep() || (!IsJobUnderWay() && ProbeMayGo() && SendProbe()))
            return;
    }
    if (m_state.requestDue || m_watches.poll.ElapsedMicroseconds() >= GetReadingPeriod()) {
        SendPendingOperations();
        // A fit, or a module check, whose values came back known is
        // settled in the line's turn, as a write, never inside the probe
        // that read them (a check the transfer under way does itself).
        SettleFit();
        if (!IsJobUnderWay())
            SettleLinearityCheck();
        // A write that left the line out of step: the reading goes once it is in step.
        m_state.requestDue = true;
        if (IsRequestOut() || !Active().IsInStep())
            return;
        m_watches.poll.Start();
        m_state.requestDue = false;
        RequestReadingNow();
        return;
    }
    // The turns left before the next reading falls due go to the job.
    SendJobStep();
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
    bool ran = false;
    // The load goes on the line's schedule, from the next free turn.
    if (m_flags.loadRequested) {
        m_flags.loadRequested = false;
        LoadFromModule();
        ran = true;
    }
    // The save writes what the load read: after it.
    if (m_flags.saveRequested && !IsJobUnderWay()) {
        SaveAllToModule();
        m_flags.saveRequested = false;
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
