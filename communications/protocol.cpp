/*
 * Carries requests to a device and brings back acknowledgements, replies and checked numbers for
 * the protocols derived from it. A Send writes, then waits for the acknowledgement; a typed query
 * runs the derived Query, which uses QueryReply and marks the result with Answered before NumberOf
 * converts it. Replies are gathered either by a blocking wait or by polling through AssembleReply,
 * and m_queryMode selects waiting, sending alone or replaying a stored reply. On a tied line, a
 * timeout or an unasked word puts the line out of step, and writing then waits for quiet.
 */
#include "communications/protocol.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/unlock-sequence.h"

bool cProtocol::s_addressError = false;

namespace {

// Microseconds of real time: a line's characters come in it, whatever
// clock the program's time-outs run on.
int64_t LineMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t MicrosecondsSince(int64_t at)
{
    const int64_t passed = LineMicroseconds() - at;
    // A span too long for 32 bits, about 71 minutes, stays at the maximum instead of wrapping
    // round to a small one.
    return passed <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(passed, UINT32_MAX));
}

} // namespace

cProtocol::cProtocol(cComm* port) : m_port(port)
{
    Construct("protocol", "cProtocol");
}

cProtocol::~cProtocol() = default;

void cProtocol::Construct(const char* source, const char* className)
{
    m_log.SetSource(source);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(source);
    // Needs a valid port, whose address is read here; the log text below shows that address, so
    // the reset comes first.
    ResetState();
    m_log.Write(std::string(className) + " constructor...");
    m_log.Write("Construct " + std::string(className) + " object COM:" + std::to_string(m_port->GetPortIndex()) +
                " Address:" + std::string(1, m_address));
}

void cProtocol::ResetState()
{
    m_address = m_port->GetAddressChar();
    m_replyReady = false;
    m_expectingReply = false;
    m_waitingReady = false;
    m_restartReceive = true;
    m_timeoutOccurred = false;
    m_responseTimeout = kDefaultResponseTimeout;
    m_readyTimeout = kDefaultReadyTimeout;
    m_receivedCount = 0;
    m_reply.clear();
    m_response.clear();
    m_literal.clear();
    m_command.clear();
    m_ackTimeout = kDefaultReadyTimeout;
    m_writeRefused = false;
    m_lineEnded = false;
    // Whether the line is tied, and the query mode, are left as they were; a reset ends just the
    // out-of-step state.
    m_step.out = false;
    s_addressError = false;
}

// --- Send forms ---------------------------------------------------------

bool cProtocol::Send(const std::string& command)
{
    // Write's result is not needed: a refused write is kept in m_writeRefused, which makes the
    // wait fail at once. ExpectReady has to follow Write, since writing a text with a '?' clears
    // m_waitingReady.
    m_command = command;
    Write(m_command);
    ExpectReady();
    return WaitReady(m_readyTimeout);
}

bool cProtocol::Send(const std::string& command, const std::string& argument)
{
    return Send(command + " " + argument);
}

bool cProtocol::Send(const std::string& command, char argument)
{
    m_log.Write("cmd char");
    return Send(command + " " + std::string(1, argument));
}

bool cProtocol::Send(const std::string& command, int argument)
{
    m_log.Write("cmd int");
    return Send(command + " " + std::to_string(argument));
}

bool cProtocol::Send(const std::string& command, unsigned int argument)
{
    m_log.Write("cmd uns");
    return Send(command + " " + std::to_string(argument));
}

bool cProtocol::Send(const std::string& command, unsigned long argument)
{
    // For example, -1 converted to unsigned long has its low 32 bits all set and goes out as
    // 4294967295, whatever the width of a long.
    m_log.Write("cmd lng");
    // The modules take 32-bit words: a negative value passed in goes out as
    // its 32-bit two's complement.
    return Send(command + " " + std::to_string(static_cast<uint32_t>(argument)));
}

bool cProtocol::Send(const std::string& command, double argument)
{
    m_log.Write("cmd dbl");
    return Send(command + " " + FormatDouble(argument));
}

bool cProtocol::Send(const std::string& command, int index, double argument)
{
    m_log.Write("cmd i,dbl");
    // Index 3 and value 0.5 give "command 3 5.0000000e-01".
    return Send(command + " " + std::to_string(index) + " " + FormatDouble(argument));
}

// --- Writing ------------------------------------------------------------

bool cProtocol::WriteLiteral(const std::string& text)
{
    return WriteLiteral(text.data(), static_cast<int>(text.size()));
}

bool cProtocol::WriteLiteral(const char* characters, int count)
{
    // A replayed exchange went out before.
    m_writeRefused = false;
    if (m_queryMode == eQueryMode::kReplay)
        return true;
    // This may block while a tied line is out of step: a word still due from an earlier request
    // would otherwise be taken as the answer to this one.
    if (!AwaitStep()) {
        m_writeRefused = true;
        m_log.Write(DeviceText("Line not quiet, nothing written device:", m_port->GetPortNumber(), 0));
        return false;
    }
    m_literal.assign(characters, count > 0 ? static_cast<size_t>(count) : 0u);
    // Counted before the port is tried, so a frame the port fails to take is included.
    ++m_framesWritten;
    m_log.Write(MaskUnlockSequence(m_literal));
    const bool written = m_port->PutChars(m_literal);
    // The '?' marks a query: from here a reply is awaited and no acknowledgement, and the receive
    // time-out starts afresh.
    if (m_literal.find('?') != std::string::npos) {
        m_waitingReady = false;
        m_expectingReply = true;
        RestartReceive();
    }
    m_lineEnded = false;
    return written;
}

// --- Replies ------------------------------------------------------------

const std::string& cProtocol::GetResponse()
{
    // A reply is handed out once; a second call without a new one gives kNoResponse. The returned
    // reference is to m_response, which the next call overwrites.
    if (m_replyReady) {
        m_replyReady = false;
        m_response = m_reply;
        m_reply.clear();
        m_receivedCount = 0;
    } else {
        m_response = kNoResponse;
    }
    return m_response;
}

bool cProtocol::CharAvailable()
{
    m_port->Update();
    return m_port->CharAvailable();
}

bool cProtocol::IsResponseReady()
{
    return m_replyReady;
}

uint32_t cProtocol::BeginUpdate()
{
    m_port->Update();
    // On an untied line the time-out counts from the first poll after the request, not from the
    // write, so a poll that starts late does not use it up.
    if (m_restartReceive) {
        m_restartReceive = false;
        m_receiveWatch.Start();
    }
    uint32_t elapsed = m_receiveWatch.ElapsedMicroseconds();
    // On a tied line an acknowledgement awaited times out here too (a Send
    // the poll made in kSend mode).
    const bool late = (m_expectingReply && static_cast<int64_t>(elapsed) > m_responseTimeout) ||
                      (m_step.tied && m_waitingReady && static_cast<int64_t>(elapsed) > m_ackTimeout);
    // Characters waiting, or a line end still settling, mean that the device has answered, so
    // lateness alone does not end the wait.
    if (late && !m_port->CharAvailable() && !m_lineEnded) {
        Report(ERR_COMMUNICATION, DeviceText("Receive timeout device:", m_port->GetPortNumber(), elapsed));
        ClearAfterTimeout();
        m_receiveWatch.Start();
    }
    return elapsed;
}

char cProtocol::TakeCharacter(const char* overflowWhat, uint32_t elapsed)
{
    char ch = m_port->GetChar();
    m_reply += ch;
    // An untied line has its reply at the LF. A tied one notes the time instead, and SettleWord
    // decides whether more follows.
    if (ch == '\n') {
        // On a tied line the word is the reply once it is whole.
        m_lineEnded = m_step.tied;
        m_lineEndAt = LineMicroseconds();
        m_replyReady = !m_step.tied;
    }
    // A reply without a line end is cut off here, so m_reply cannot grow without bound; the piece
    // gathered so far is then passed on as the reply.
    if (m_reply.size() > kReplyLimit) {
        Report(ERR_OVERFLOW, DeviceText(overflowWhat, m_port->GetPortIndex(), elapsed));
        m_replyReady = true;
    }
    if (m_replyReady)
        m_lineEnded = false;
    return ch;
}

bool cProtocol::AssembleReply(const char* overflowWhat, bool counted)
{
    const uint32_t elapsed = BeginUpdate();
    if (m_step.tied && !m_replyReady) {
        // Out of step, or a word nothing awaits: dropped.
        if (m_step.out || (!m_expectingReply && !m_waitingReady && !m_lineEnded)) {
            // Called for its effect, not its answer: it drops the waiting characters and updates
            // the quiet time.
            IsInStep();
            return false;
        }
    }
    // Stops at the line end, leaving later characters in the port, where SettleWord finds them and
    // rejects the word as not whole.
    while (m_port->CharAvailable() && !m_replyReady && !m_lineEnded) {
        if (counted)
            ++m_receivedCount; // counts the character taken next, as the overflow line shows
        const char ch = TakeCharacter(overflowWhat, elapsed);
        m_port->Update();
        CheckAcknowledgement(ch);
    }
    // False here means either that the word is still settling, with m_reply kept for the next
    // poll, or that it was dropped.
    if (m_lineEnded && !SettleWord())
        return false;
    if (m_replyReady && !AcceptReply()) {
        m_replyReady = false;
        return false;
    }
    if (m_replyReady)
        m_expectingReply = false;
    return m_replyReady;
}

bool cProtocol::SettleWord()
{
    if (m_step.tied)
        m_port->Update();
    if (m_port->CharAvailable()) {
        // More than one line: no word of the request's, nor of any other.
        m_log.Write(DeviceText("Reply not whole device:", m_port->GetPortNumber(), 0));
        m_expectingReply = false;
        m_waitingReady = false;
        LoseStep(true);
        return false;
    }
    // m_lineEnded stays set, which tells the caller to look again; after a dropped word LoseStep
    // has cleared it.
    if (MicrosecondsSince(m_lineEndAt) < WordSettleTime())
        return false;
    m_lineEnded = false;
    m_replyReady = true;
    return true;
}

bool cProtocol::SpinForReply(int timeoutMicroseconds, bool logTimeout, const char* timeoutWhat)
{
    m_replyReady = false;
    m_lineEnded = false;
    m_waitWatch.Start();
    // Nothing went out, so waiting the full time would be pointless; the caller sees the same
    // outcome as after a time-out.
    if (m_writeRefused) {
        ClearAfterTimeout();
        return false;
    }
    while (!m_replyReady) {
        // Measured before the port is read, so characters brought in by this pass are still seen
        // before the time-out is judged. Even a time-out of 0 gets a look at the port.
        uint32_t elapsed = m_waitWatch.ElapsedMicroseconds();
        m_port->Update();
        if (m_lineEnded) {
            if (SettleWord())
                break;
            if (!m_lineEnded)
                return false;  // not whole: no reply
            // Sleeps no longer than the rest of the settle time, after which the next pass can
            // accept the word.
            m_port->AwaitDevice(WordSettleMicroseconds());
            continue;
        }
        if (static_cast<int64_t>(elapsed) > timeoutMicroseconds && !m_port->CharAvailable()) {
            if (logTimeout)
                m_log.Write(DeviceText(timeoutWhat, m_port->GetPortNumber(), elapsed));
            ClearAfterTimeout();
            return false;
        }
        m_port->Update();
        while (m_port->CharAvailable() && !m_replyReady && !m_lineEnded)
            CheckAcknowledgement(TakeCharacter("Wait response buffer overflow device:", elapsed));
        if (!m_replyReady && !m_lineEnded)
            m_port->AwaitDevice(timeoutMicroseconds - static_cast<int64_t>(elapsed));
    }
    // The reply awaited has come: none is expected any more.
    m_expectingReply = false;
    return true;
}

bool cProtocol::WaitReady(int timeoutMicroseconds)
{
    m_waitWatch.Start();
    // Set in advance: with no acknowledgement awaited the result is true, and the failing paths
    // below clear it.
    m_lastReady = true;
    m_lastRefused = false;
    if (m_writeRefused) {
        // Nothing went out: nothing comes.
        m_waitingReady = false;
        m_lastReady = false;
        return false;
    }
    if (!m_waitingReady)
        return true;
    // m_waitingReady stays set, so the false returned here means "not yet" and the poll can still
    // take the acknowledgement.
    if (m_queryMode == eQueryMode::kSend) {
        // Awaited by the poll, within this time-out.
        m_ackTimeout = timeoutMicroseconds;
        m_lastReady = false;
        return false;
    }
    if (m_queryMode == eQueryMode::kReplay) {
        bool refused = false;
        m_waitingReady = false;
        // The stored reply takes the place of the line; a replay of no reply counts as no
        // acknowledgement.
        m_lastReady = !m_replayedNone && IsAcknowledgement(m_replayed, refused);
        m_lastRefused = m_lastReady && refused;
        return m_lastReady;
    }
    for (;;) {
        uint32_t elapsed = m_waitWatch.ElapsedMicroseconds();
        // A port whose device is gone (closed by a failed write) brings no
        // acknowledgement: the wait ends at once.
        if (static_cast<int64_t>(elapsed) > timeoutMicroseconds || !m_port->IsConnected()) {
            m_log.Write(DeviceText("Wait ready timeout device:", m_port->GetPortIndex(), elapsed));
            m_waitingReady = false;
            m_lastReady = false;
            // Its acknowledgement may still come.
            LoseStep(false);
            return false;
        }
        m_port->Update();
        // Reads straight from the port, past m_reply, so what comes before the acknowledgement
        // does not become part of a later reply.
        if (TakeAcknowledgement()) {
            m_waitingReady = false;
            return true;
        }
        m_port->AwaitDevice(timeoutMicroseconds - static_cast<int64_t>(elapsed));
    }
}

bool cProtocol::ExpectReady()
{
    if (m_writeRefused)
        return true;
    m_waitingReady = true;
    RestartReceive();
    // The default for the poll; WaitReady in kSend mode puts its own time-out in its place.
    m_ackTimeout = m_readyTimeout;
    return true;
}

void cProtocol::RestartReceive()
{
    // On a tied line the time-out counts from the request itself, however
    // late the next look at the line comes.
    m_restartReceive = !m_step.tied;
    if (m_step.tied)
        m_receiveWatch.Start();
}

bool cProtocol::DrainResponse()
{
    // Drops at most one reply, waiting up to the response time-out for it, and returns true even
    // if none came. A time-out is not logged but still shows in TestTimeout.
    if (WaitResponse(m_responseTimeout, false))
        GetResponse();
    return true;
}

// ---------------------------------------------------------------------------
// Words tied to their requests

uint32_t cProtocol::WordSettleTime() const
{
    // Two characters of ten bits at the line's speed, never less than a
    // look at the port can tell.
    constexpr uint32_t kBitsOfTwoCharacters = 20;
    constexpr uint32_t kLeastSettle = 250;
    const int index = m_port->GetBaudIndex();
    // At 9600 baud this gives 20 * 1000000 / 9600 = 2083 microseconds; at 115200 it would be 173,
    // so the least of 250 applies. An index outside the table uses its first rate.
    const long baud = index >= 0 && index < kBaudIndexes ? kBaudRates[index] : kBaudRates[0];
    return std::max<uint32_t>(kLeastSettle, static_cast<uint32_t>(kBitsOfTwoCharacters * 1000000L / baud));
}

uint32_t cProtocol::LateWordTime() const
{
    // A negative time-out counts as 0, since the cast would turn it into a huge wait.
    return static_cast<uint32_t>(kLateWordTimeouts) * static_cast<uint32_t>(std::max(m_responseTimeout, 0));
}

void cProtocol::LoseStep(bool heard)
{
    // "heard" tells whether a stray word has already come, which shortens the quiet needed. An
    // untied line has no step to lose.
    if (!m_step.tied)
        return;
    m_reply.clear();
    m_receivedCount = 0;
    m_lineEnded = false;
    m_replyReady = false;
    if (!m_step.out)
        m_log.Write(DeviceText(heard ? "Line out of step, a word dropped device:" : "Line out of step device:",
                               m_port->GetPortNumber(), 0));
    // While the line stays out of step, a word once heard remains heard; a value left from an
    // earlier loss is ignored because m_step.out is false by then.
    m_step.heard = (m_step.out && m_step.heard) || heard;
    m_step.out = true;
    m_step.quiet.Start();
    m_step.heardAt = LineMicroseconds();
    // Kept so that IsInStep can tell a reopened or re-timed link from the one that lost step.
    m_step.session = m_port->GetSession();
    m_step.baudIndex = m_port->GetBaudIndex();
}

bool cProtocol::DropWaiting()
{
    bool dropped = false;
    // A few reads: a line that talks on is looked at again later.
    for (int read = 0; read < 4; ++read) {
        m_port->Update();
        if (!m_port->CharAvailable())
            break;
        while (m_port->CharAvailable()) {
            m_port->GetChar();
            dropped = true;
        }
    }
    return dropped;
}

bool cProtocol::IsInStep()
{
    // More than a test: it drops waiting characters, may itself put the line out of step, and ends
    // that state once the quiet has lasted long enough.
    if (!m_step.tied)
        return true;
    if (!m_step.out) {
        // A word while nothing awaits one answers nothing.
        if (m_expectingReply || m_waitingReady || m_replyReady || m_lineEnded)
            return true;
        m_port->Update();
        if (!m_port->CharAvailable())
            return true;
        LoseStep(true);
    }
    // A link set up anew owes nothing.
    if (m_port->GetSession() != m_step.session || m_port->GetBaudIndex() != m_step.baudIndex) {
        m_step.out = false;
        return true;
    }
    if (DropWaiting()) {
        // The awaited late word may be this one, so the long wait gives way to the short settle
        // time, counted anew after each batch dropped.
        m_step.heard = true;
        m_step.heardAt = LineMicroseconds();
    }
    if (StepWaitMicroseconds() != 0)
        return false;
    m_step.out = false;
    m_log.Write(DeviceText("Line in step device:", m_port->GetPortNumber(), m_step.quiet.ElapsedMicroseconds()));
    return true;
}

uint32_t cProtocol::StepWaitMicroseconds()
{
    if (!m_step.tied || !m_step.out)
        return 0;
    // The late word came: the line quiet after it is enough; else it must
    // be quiet for as long as a late word may take.
    const uint32_t needed = m_step.heard ? WordSettleTime() : LateWordTime();
    const uint32_t quiet = m_step.heard ? MicrosecondsSince(m_step.heardAt) : m_step.quiet.ElapsedMicroseconds();
    // If a word was heard, 2083 microseconds are needed and 500 have passed, 1583 are left; 0
    // means the line is in step again.
    return quiet >= needed ? 0 : needed - quiet;
}

void cProtocol::ForgetStep()
{
    // Ends the out-of-step state without waiting for quiet; the line stays tied.
    m_step.out = false;
    m_lineEnded = false;
}

bool cProtocol::AwaitStep()
{
    if (!m_step.tied)
        return true;
    // A line that never falls quiet (a device that talks on) is given up,
    // in the line's own time.
    const int64_t since = LineMicroseconds();
    // Twice the longest quiet that can be asked for, so a line that falls quiet soon after a stray
    // word still gets its full wait.
    const uint32_t limit = 2 * (LateWordTime() + WordSettleTime());
    while (!IsInStep()) {
        // With no device there is no late word to wait for; the write goes ahead and PutChars
        // gives the result.
        if (!m_port->IsConnected())
            return true;
        if (MicrosecondsSince(since) > limit)
            return false;
        m_port->AwaitDevice(StepWaitMicroseconds());
    }
    return true;
}

uint32_t cProtocol::AwaitedMicroseconds()
{
    if (m_lineEnded)
        return std::max<uint32_t>(WordSettleMicroseconds(), 1);
    const int limit = m_expectingReply ? m_responseTimeout : m_waitingReady ? m_ackTimeout : 0;
    const uint32_t elapsed = m_restartReceive ? 0 : m_receiveWatch.ElapsedMicroseconds();
    // The time-out is tested with "greater than", hence the 1: with a limit of 1000 and 400
    // passed, 601 is the first wait that ends past it. The result is at least 1, even when nothing
    // is awaited.
    return static_cast<uint32_t>(limit) > elapsed ? static_cast<uint32_t>(limit) - elapsed + 1 : 1;
}

uint32_t cProtocol::WordSettleMicroseconds()
{
    if (!m_lineEnded)
        return 0;
    const uint32_t settle = WordSettleTime();
    // The min keeps the unsigned difference from wrapping once the settle time is over.
    return settle - std::min(settle, MicrosecondsSince(m_lineEndAt));
}

bool cProtocol::TestTimeout()
{
    // Reading clears the flag, so a time-out is told once.
    bool occurred = m_timeoutOccurred;
    m_timeoutOccurred = false;
    return occurred;
}

bool cProtocol::TestAddressError()
{
    // The flag is shared by all protocol objects, so the first one to ask takes the news from the
    // others.
    bool seen = s_addressError;
    s_addressError = false;
    return seen;
}

bool cProtocol::SetBaudIndex(int index)
{
    cCommSettings settings = m_port->GetSettings();
    // The other settings are kept. A changed index also ends an out-of-step state, since IsInStep
    // compares it with the one recorded.
    settings.baudIndex = index;
    return m_port->SetSettings(settings);
}

// --- Typed queries ------------------------------------------------------

namespace {

// The widest integers the typed queries hold.
constexpr double kIntMin = static_cast<double>(INT_MIN);
constexpr double kIntMax = static_cast<double>(INT_MAX);
constexpr double kWordMin = -2147483648.0;  // a negative word in two's complement
constexpr double kWordMax = 4294967295.0;

} // namespace

int cProtocol::QueryInt(const std::string& command)
{
    // 0 stands for no answer as well as for a true 0; m_answered tells them apart. A fraction such
    // as 2.5 counts as no answer.
    return static_cast<int>(NumberOf(Query(command), 0.0, kIntMin, kIntMax, true));
}

long cProtocol::QueryLong(const std::string& command)
{
    // An int's range: a long is no wider on the board.
    return static_cast<long>(NumberOf(Query(command), 0.0, kIntMin, kIntMax, true));
}

uint32_t cProtocol::QueryWord(const std::string& command)
{
    const double word = NumberOf(Query(command), 0.0, kWordMin, kWordMax, true);
    // Converting a negative double straight to unsigned is undefined, so it goes through int32_t:
    // -1 becomes 4294967295.
    return word < 0.0 ? static_cast<uint32_t>(static_cast<int32_t>(word)) : static_cast<uint32_t>(word);
}

double cProtocol::QueryDouble(const std::string& command)
{
    // The range is open on both sides, but a NaN fails the comparisons and so counts as no answer.
    return NumberOf(Query(command), std::nan(""), -HUGE_VAL, HUGE_VAL, false);
}

double cProtocol::QueryIndexed(const std::string& command, int index)
{
    // The index is put after the command, so the '?' that QueryReply requires must already be in
    // it.
    return QueryDouble(command + "," + std::to_string(index));
}

char cProtocol::QueryChar(const std::string& command)
{
    const std::string value = cMessage::Trim(cMessage::Line(Query(command)));
    // Anything but a single character after trimming withdraws the answer, so '\0' comes with
    // m_answered false.
    if (m_answered && value.size() == 1)
        return value[0];
    m_answered = false;
    return '\0';
}

void cProtocol::SetQueryMode(eQueryMode mode, const std::string& reply)
{
    m_queryMode = mode;
    m_replayed = reply;
    // A stored reply counts as received even when it is empty; ReplayNone is the way to replay
    // silence.
    m_replayedNone = false;
}

void cProtocol::ReplayNone(bool silent)
{
    m_queryMode = eQueryMode::kReplay;
    m_replayed.clear();
    m_replayedNone = true;
    // Makes TestTimeout report what a live exchange would have shown after its time-out.
    if (silent)
        m_timeoutOccurred = true;
}

bool cProtocol::AskAnswer(void (cProtocol::*request)(), std::string& reply)
{
    reply.clear();
    switch (m_queryMode) {
    case eQueryMode::kReplay:
        reply = m_replayed;
        return !m_replayedNone;
    // The request goes out, but its reply is left to the poll, so false does not mean failure
    // here.
    case eQueryMode::kSend:
        (this->*request)();
        return false;
    case eQueryMode::kWait:
        break;
    }
    (this->*request)();
    if (!WaitResponse(m_responseTimeout, true))
        return false;
    reply = GetResponse();
    return true;
}

bool cProtocol::QueryReply(const std::string& command, std::string& reply, bool formless)
{
    m_answered = false;
    m_answeredText.clear();
    Write(command);
    // The command has been written by now, but without a '?' no reply is due and the query stays
    // unanswered.
    if (command.find('?') == std::string::npos)
        return false;
    switch (m_queryMode) {
    case eQueryMode::kWait: {
        // A reading that comes late, after its request timed out, is
        // dropped: the answer may still come within the time-out. (A tied
        // line takes no late word: its one reply is the answer or none.)
        cTimer waited;
        waited.Start();
        do {
            // The time-out covers the whole loop, not each pass: of 1000000 microseconds with
            // 300000 gone, 700000 are left. The min keeps the cast within an int.
            const int left = m_responseTimeout - static_cast<int>(std::min<uint32_t>(
                                                    waited.ElapsedMicroseconds(), static_cast<uint32_t>(INT_MAX)));
            if (!WaitResponse(std::max(left, 0), true))
                return false;
            reply = GetResponse();
        } while (!formless && !m_step.tied && IsReadingReply(reply));
        return true;
    }
    case eQueryMode::kSend:
        return false;
    case eQueryMode::kReplay:
        reply = m_replayed;
        return !m_replayedNone;
    }
    return false;
}

void cProtocol::Answered(const std::string& text)
{
    // Called once a reply has been accepted; the conversions that follow may still withdraw it by
    // clearing m_answered.
    m_answered = true;
    m_answeredText = text;
}

double cProtocol::NumberOf(const std::string& text, double none, double low, double high, bool whole)
{
    double value = 0.0;
    // m_answered has to be set by the query beforehand, so text from a failed query cannot pass as
    // a value.
    if (m_answered && cMessage::ReadNumber(text, value) && value >= low && value <= high &&
        (!whole || value == std::trunc(value))) {
        m_answeredText = text;
        return value;
    }
    m_answered = false;
    return none;
}

// --- Helpers ------------------------------------------------------------

unsigned char cProtocol::ParseHexByte(const std::string& text)
{
    auto digit = [](char ch) -> unsigned {
        if (ch >= '0' && ch <= '9')
            return static_cast<unsigned>(ch - '0');
        if (ch >= 'A' && ch <= 'F')
            return static_cast<unsigned>(ch - 'A' + 10);
        if (ch >= 'a' && ch <= 'f')
            return static_cast<unsigned>(ch - 'a' + 10);
        return 0;
    };
    // "A5" gives 10 * 16 + 5 = 165. A lone character is the high digit, so "7" gives 112, and a
    // character that is no hex digit counts as 0.
    unsigned high = text.size() > 0 ? digit(text[0]) : 0;
    unsigned low = text.size() > 1 ? digit(text[1]) : 0;
    return static_cast<unsigned char>(high * 16 + low);
}

std::string cProtocol::FormatDouble(double value)
{
    char text[64];
    // Seven decimals in exponent form: 14.6959 becomes "1.4695900e+01".
    snprintf(text, sizeof text, "%.7e", value);
    return text;
}

double cProtocol::ValueAfterBlank(const std::string& text, int skips)
{
    std::string value = text;
    for (int i = 0; i < skips; ++i) {
        size_t blank = value.find(' ');
        // Cuts through the first blank, so "3 2.5" with one skip leaves "2.5". Two blanks in a row
        // use up two skips, and a text without a blank stays whole.
        if (blank != std::string::npos)
            value.erase(0, blank + 1);
    }
    return NumberOf(value, std::nan(""), -HUGE_VAL, HUGE_VAL, false);
}

double cProtocol::IndexedValue(const std::string& text, int skips, const std::string& index)
{
    // The index is checked before the number is read, so a value that belongs to another index is
    // not returned.
    if (m_answered && CarriesIndex(text, index))
        return ValueAfterBlank(text, skips);
    m_answered = false;
    return std::nan("");
}

bool cProtocol::CarriesIndex(const std::string& text, const std::string& index)
{
    std::istringstream fields(cMessage::Line(text));
    std::string before;
    std::string field;
    std::string last;
    while (fields >> field) {
        before = last;
        last = field;
    }
    // The field before the last must equal the index as text: "3 2.5" carries "3" but not "03",
    // and a single field carries none.
    return !before.empty() && before == index;
}

std::string cProtocol::DeviceText(const char* what, int port, uint32_t elapsed) const
{
    // Takes the count as it stands, so the text has to be made before ClearAfterTimeout sets it to
    // 0.
    return std::string(what) + std::to_string(port) + " Received " + std::to_string(m_receivedCount) +
           " characters uS:" + std::to_string(elapsed) + "\n";
}

void cProtocol::Report(int code, const std::string& text)
{
    // Masked once for both the log and the error, because the text can quote a command that was
    // sent.
    const std::string shown = MaskUnlockSequence(text);
    m_log.Write(shown);
    m_error.SetCode(code);
    m_error.SetMessage(shown);
}

void cProtocol::ClearAfterTimeout()
{
    // What was awaited may still come, late.
    if (m_expectingReply || (m_step.tied && m_waitingReady))
        LoseStep(false);
    m_reply.clear();
    m_receivedCount = 0;
    m_lineEnded = false;
    m_expectingReply = false;
    // On an untied line an awaited acknowledgement outlives this; WaitReady ends that wait by its
    // own time-out.
    if (m_step.tied)
        m_waitingReady = false;
    m_timeoutOccurred = true;
}
