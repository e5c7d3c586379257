#include "communications/protocol.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/unlock-sequence.h"

bool cProtocol::s_addressError = false;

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
    s_addressError = false;
}

// --- Send forms ---------------------------------------------------------

bool cProtocol::Send(const std::string& command)
{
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
    return Send(command + " " + std::to_string(index) + " " + FormatDouble(argument));
}

// --- Writing ------------------------------------------------------------

bool cProtocol::WriteLiteral(const std::string& text)
{
    return WriteLiteral(text.data(), static_cast<int>(text.size()));
}

bool cProtocol::WriteLiteral(const char* characters, int count)
{
    m_literal.assign(characters, count > 0 ? static_cast<size_t>(count) : 0u);
    ++m_framesWritten;
    m_log.Write(MaskUnlockSequence(m_literal));
    const bool written = m_port->PutChars(m_literal);
    if (m_literal.find('?') != std::string::npos) {
        m_waitingReady = false;
        m_expectingReply = true;
        m_restartReceive = true;
    }
    return written;
}

// --- Replies ------------------------------------------------------------

const std::string& cProtocol::GetResponse()
{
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
    if (m_restartReceive) {
        m_restartReceive = false;
        m_receiveWatch.Start();
    }
    uint32_t elapsed = m_receiveWatch.ElapsedMicroseconds();
    if (static_cast<int64_t>(elapsed) > m_responseTimeout && m_expectingReply && !m_port->CharAvailable()) {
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
    if (ch == '\n')
        m_replyReady = true;
    if (m_reply.size() > kReplyLimit) {
        Report(ERR_OVERFLOW, DeviceText(overflowWhat, m_port->GetPortIndex(), elapsed));
        m_replyReady = true;
    }
    return ch;
}

bool cProtocol::SpinForReply(int timeoutMicroseconds, bool logTimeout, const char* timeoutWhat)
{
    m_replyReady = false;
    m_waitWatch.Start();
    while (!m_replyReady) {
        uint32_t elapsed = m_waitWatch.ElapsedMicroseconds();
        m_port->Update();
        if (static_cast<int64_t>(elapsed) > timeoutMicroseconds && !m_port->CharAvailable()) {
            if (logTimeout)
                m_log.Write(DeviceText(timeoutWhat, m_port->GetPortNumber(), elapsed));
            ClearAfterTimeout();
            return false;
        }
        m_port->Update();
        while (m_port->CharAvailable() && !m_replyReady)
            CheckAcknowledgement(TakeCharacter("Wait response buffer overflow device:", elapsed));
        if (!m_replyReady)
            m_port->AwaitDevice(timeoutMicroseconds - static_cast<int64_t>(elapsed));
    }
    // The reply awaited has come: none is expected any more.
    m_expectingReply = false;
    return true;
}

bool cProtocol::WaitReady(int timeoutMicroseconds)
{
    m_waitWatch.Start();
    m_lastReady = true;
    m_lastRefused = false;
    if (!m_waitingReady)
        return true;
    for (;;) {
        uint32_t elapsed = m_waitWatch.ElapsedMicroseconds();
        // A port whose device is gone (closed by a failed write) brings no
        // acknowledgement: the wait ends at once.
        if (static_cast<int64_t>(elapsed) > timeoutMicroseconds || !m_port->IsConnected()) {
            m_log.Write(DeviceText("Wait ready timeout device:", m_port->GetPortIndex(), elapsed));
            m_waitingReady = false;
            m_lastReady = false;
            return false;
        }
        m_port->Update();
        if (TakeAcknowledgement()) {
            m_waitingReady = false;
            return true;
        }
        m_port->AwaitDevice(timeoutMicroseconds - static_cast<int64_t>(elapsed));
    }
}

bool cProtocol::ExpectReady()
{
    m_waitingReady = true;
    return true;
}

bool cProtocol::DrainResponse()
{
    if (WaitResponse(m_responseTimeout, false))
        GetResponse();
    return true;
}

bool cProtocol::TestTimeout()
{
    bool occurred = m_timeoutOccurred;
    m_timeoutOccurred = false;
    return occurred;
}

bool cProtocol::TestAddressError()
{
    bool seen = s_addressError;
    s_addressError = false;
    return seen;
}

bool cProtocol::SetBaudIndex(int index)
{
    cCommSettings settings = m_port->GetSettings();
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
    return word < 0.0 ? static_cast<uint32_t>(static_cast<int32_t>(word)) : static_cast<uint32_t>(word);
}

double cProtocol::QueryDouble(const std::string& command)
{
    return NumberOf(Query(command), std::nan(""), -HUGE_VAL, HUGE_VAL, false);
}

double cProtocol::QueryIndexed(const std::string& command, int index)
{
    return QueryDouble(command + "," + std::to_string(index));
}

char cProtocol::QueryChar(const std::string& command)
{
    const std::string value = cMessage::Trim(cMessage::Line(Query(command)));
    if (m_answered && value.size() == 1)
        return value[0];
    m_answered = false;
    return '\0';
}

void cProtocol::SetQueryMode(eQueryMode mode, const std::string& reply)
{
    m_queryMode = mode;
    m_replayed = reply;
}

bool cProtocol::QueryReply(const std::string& command, std::string& reply, bool formless)
{
    m_answered = false;
    m_answeredText.clear();
    if (m_queryMode != eQueryMode::kReplay)
        Write(command);
    if (command.find('?') == std::string::npos)
        return false;
    switch (m_queryMode) {
    case eQueryMode::kWait: {
        // A reading that comes late, after its request timed out, is
        // dropped: the answer may still come within the time-out.
        cTimer waited;
        waited.Start();
        do {
            const int left = m_responseTimeout - static_cast<int>(std::min<uint32_t>(
                                                    waited.ElapsedMicroseconds(), static_cast<uint32_t>(INT_MAX)));
            if (!WaitResponse(std::max(left, 0), true))
                return false;
            reply = GetResponse();
        } while (!formless && IsReadingReply(reply));
        return true;
    }
    case eQueryMode::kSend:
        return false;
    case eQueryMode::kReplay:
        reply = m_replayed;
        return true;
    }
    return false;
}

void cProtocol::Answered(const std::string& text)
{
    m_answered = true;
    m_answeredText = text;
}

double cProtocol::NumberOf(const std::string& text, double none, double low, double high, bool whole)
{
    double value = 0.0;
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
    unsigned high = text.size() > 0 ? digit(text[0]) : 0;
    unsigned low = text.size() > 1 ? digit(text[1]) : 0;
    return static_cast<unsigned char>(high * 16 + low);
}

std::string cProtocol::FormatDouble(double value)
{
    char text[64];
    snprintf(text, sizeof text, "%.7e", value);
    return text;
}

double cProtocol::ValueAfterBlank(const std::string& text, int skips)
{
    std::string value = text;
    for (int i = 0; i < skips; ++i) {
        size_t blank = value.find(' ');
        if (blank != std::string::npos)
            value.erase(0, blank + 1);
    }
    return NumberOf(value, std::nan(""), -HUGE_VAL, HUGE_VAL, false);
}

double cProtocol::IndexedValue(const std::string& text, int skips, const std::string& index)
{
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
    return !before.empty() && before == index;
}

std::string cProtocol::DeviceText(const char* what, int port, uint32_t elapsed) const
{
    return std::string(what) + std::to_string(port) + " Received " + std::to_string(m_receivedCount) +
           " characters uS:" + std::to_string(elapsed) + "\n";
}

void cProtocol::Report(int code, const std::string& text)
{
    const std::string shown = MaskUnlockSequence(text);
    m_log.Write(shown);
    m_error.SetCode(code);
    m_error.SetMessage(shown);
}

void cProtocol::ClearAfterTimeout()
{
    m_reply.clear();
    m_receivedCount = 0;
    m_expectingReply = false;
    m_timeoutOccurred = true;
}
