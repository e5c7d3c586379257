// The conversation with one device on a serial port: framing of commands,
// reply assembly character by character, blocking waits for a reply or the
// ready acknowledgement, and typed queries.
//
// Two framings derive from it: cProtocolZentar (addressed) and cProtocolPell
// (keyword). The virtual operations keep their table order; the module
// command set follows the query operations.
#pragma once

#include <string>

#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

class cComm;

class cProtocol {
public:
    // Default time-outs in microseconds.
    static constexpr int kDefaultResponseTimeout = 50000;
    static constexpr int kDefaultReadyTimeout = 100000;
    // A reply is declared complete once it holds more characters than this.
    static constexpr size_t kReplyLimit = 766;
    // GetResponse without a complete reply.
    static constexpr const char* kNoResponse = "NO RESPONSE";

    explicit cProtocol(cComm* port);
    virtual ~cProtocol();
    cProtocol(const cProtocol&) = delete;
    cProtocol& operator=(const cProtocol&) = delete;

    // One step of reply assembly; never blocks. The reply-ready flag.
    virtual bool Update() = 0;

    // Each Send writes the command, then waits for the acknowledgement with
    // the ready time-out: true when it came in time.
    virtual bool Send(const std::string& command);
    virtual bool Send(const std::string& command, const std::string& argument);
    virtual bool Send(const std::string& command, char argument);
    virtual bool Send(const std::string& command, int argument);
    virtual bool Send(const std::string& command, unsigned int argument);
    virtual bool Send(const std::string& command, unsigned long argument);
    virtual bool Send(const std::string& command, double argument);
    virtual bool Send(const std::string& command, int index, double argument);

    // Frames and writes one command; a '?' makes a reply expected. True when
    // the port took every character.
    virtual bool Write(const std::string& command) = 0;
    // Writes one command to every device on the line.
    virtual bool Broadcast(const std::string& command) = 0;
    virtual bool WriteLiteral(const std::string& text);
    virtual bool WriteLiteral(const char* characters, int count);

    // The complete reply (the flag is cleared, the buffer emptied), or
    // "NO RESPONSE". Valid until the next call.
    virtual const std::string& GetResponse();
    virtual bool CharAvailable();
    virtual bool IsResponseReady();
    // Spins until a reply is complete (true) or the time-out passed with no
    // character waiting (false).
    virtual bool WaitResponse(int timeoutMicroseconds, bool logTimeout) = 0;
    // True at once when no acknowledgement is awaited; otherwise spins until
    // it comes (true) or the time-out passes (false).
    virtual bool WaitReady(int timeoutMicroseconds) = 0;

    // Typed queries over Query: 0, 0, 1.0 and NUL for an empty value.
    virtual int QueryInt(const std::string& command);
    virtual long QueryLong(const std::string& command);
    virtual double QueryDouble(const std::string& command);
    virtual double QueryIndexed(const std::string& command, int index);
    virtual char QueryChar(const std::string& command);
    // Writes the command; with a '?' waits for the reply and gives its value.
    // The text is one per protocol class: copy it before the next query.
    virtual const std::string& Query(const std::string& command) = 0;

    cComm* GetComm() const { return m_port; }
    void SetAddress(char address) { m_address = address; }
    char GetAddress() const { return m_address; }
    bool ExpectReady();
    bool DrainResponse();
    bool TestTimeout();
    static bool TestAddressError();
    static unsigned char ParseHexByte(const std::string& text);
    void SetResponseTimeout(int microseconds) { m_responseTimeout = microseconds; }
    int GetResponseTimeout() const { return m_responseTimeout; }
    void SetReadyTimeout(int microseconds) { m_readyTimeout = microseconds; }
    int GetReadyTimeout() const { return m_readyTimeout; }
    bool IsExpectingResponse() const { return m_expectingReply; }

    // Speed index 0..4 in the port's settings record.
    bool SetBaudIndex(int index);

    cLog& GetLog() { return m_log; }
    cError& GetError() { return m_error; }

    // Number helpers shared by both framings ('.' as the decimal point,
    // whatever the locale).
    // The leading decimal integer (blanks skipped); 0 without digits.
    static long LeadingLong(const std::string& text);
    // The leading decimal floating-point number (blanks skipped); 0.0
    // without one.
    static double LeadingDouble(const std::string& text);
    // 7 digits after the point, signed exponent of two digits at least.
    static std::string FormatDouble(double value);

protected:
    // Construction state (also re-applied by the concrete constructors).
    void ResetState();
    // The text after the first blank (the whole text without one): empty
    // gives 1.0, otherwise the leading number.
    static double ValueAfterBlank(const std::string& text, int skips);
    // "<what> device:<port> Received <n> characters uS:<e>\n".
    std::string DeviceText(const char* what, int port, uint32_t elapsed) const;
    // Log and record an error (code and message) in one step.
    void Report(int code, const std::string& text);
    // Empties the reply buffer after a time-out and flags it.
    void ClearAfterTimeout();

    cComm* m_port;
    char m_address = '*';
    bool m_replyReady = false;
    bool m_expectingReply = false;
    bool m_waitingReady = false;
    bool m_restartReceive = true;
    cTimer m_receiveWatch;
    cTimer m_waitWatch;
    bool m_timeoutOccurred = false;
    int m_responseTimeout = kDefaultResponseTimeout;
    int m_readyTimeout = kDefaultReadyTimeout;
    unsigned m_receivedCount = 0;
    std::string m_reply;
    std::string m_response;
    std::string m_literal;
    std::string m_command;
    cLog m_log;
    cError m_error;
    // Class-wide: a reply came from the wrong address (any object).
    static bool s_addressError;
};
