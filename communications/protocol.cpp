#include "communications/protocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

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

int cProtocol::QueryInt(const std::string& command)
{
    std::string value = Query(command);
    if (value.empty())
        return 0;
    long number = LeadingLong(value);
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

long cProtocol::QueryLong(const std::string& command)
{
    std::string value = Query(command);
    return value.empty() ? 0 : LeadingLong(value);
}

uint32_t cProtocol::QueryWord(const std::string& command)
{
    const std::string value = Query(command);
    return value.empty() ? 0 : LeadingWord(value);
}

double cProtocol::QueryDouble(const std::string& command)
{
    std::string value = Query(command);
    return value.empty() ? 1.0 : LeadingDouble(value);
}

double cProtocol::QueryIndexed(const std::string& command, int index)
{
    return QueryDouble(command + "," + std::to_string(index));
}

char cProtocol::QueryChar(const std::string& command)
{
    const std::string& value = Query(command);
    return value.empty() ? '\0' : value[0];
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

namespace {

size_t SkipBlanks(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

size_t SkipDigits(const std::string& text, size_t i)
{
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

// The leading decimal integer's text (blanks skipped, a sign kept); empty
// without digits.
std::string LeadingInteger(const std::string& text)
{
    const size_t start = SkipBlanks(text);
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t end = SkipDigits(text, i);
    return end == i ? std::string() : text.substr(start, end - start);
}

} // namespace

long cProtocol::LeadingLong(const std::string& text)
{
    const std::string number = LeadingInteger(text);
    return number.empty() ? 0 : strtol(number.c_str(), nullptr, 10);
}

uint32_t cProtocol::LeadingWord(const std::string& text)
{
    const std::string number = LeadingInteger(text);
    if (number.empty())
        return 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    return static_cast<uint32_t>(std::clamp<long long>(value, INT32_MIN, UINT32_MAX));
}

double cProtocol::LeadingDouble(const std::string& text)
{
    // Only decimal forms count as a number (no "inf", "nan" or hex forms).
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    size_t start = i;
    size_t end = SkipDigits(text, i);
    bool digits = end > start;
    if (end < text.size() && text[end] == '.') {
        size_t fraction = SkipDigits(text, end + 1);
        digits = digits || fraction > end + 1;
        end = fraction;
    }
    if (!digits)
        return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    std::string number = text.substr(start, end - start);
    if (!number.empty() && number[0] == '.')
        number.insert(0, "0");
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = strtod(number.c_str(), nullptr);
    return negative ? -value : value;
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
    return value.empty() ? 1.0 : LeadingDouble(value);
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
