// The conversation with one device on a serial port: framing of commands,
// reply assembly character by character, blocking waits for a reply or the
// ready acknowledgement, and typed queries.
//
// Two framings derive from it: cProtocolZentar (addressed) and cProtocolPell
// (keyword). The virtual operations keep their table order; the module
// command set follows the query operations.
#pragma once

#include <cstdint>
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
    // the port took every character. On a line out of step it waits for the
    // step first, and writes nothing when the line does not fall quiet.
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
    // The reply has the form of a reading (the reply to RequestReading), not
    // that of a query's answer: a late reading never answers a query, nor a
    // late answer a reading request.
    virtual bool IsReadingReply(const std::string& reply) const = 0;
    // A reply that is no reading can be the answer to the query given (as
    // sent, framing aside): the echo of its keyword (addressed) and the
    // index it asked for where the answer carries one. A refusal prompt
    // answers it too: the device heard the query. An answer of another
    // query (a late one) is none.
    virtual bool IsAnswerTo(const std::string& reply, const std::string& command) const = 0;
    // True at once when no acknowledgement is awaited; otherwise spins until
    // it comes (true) or the time-out passes (false). In the query mode
    // kSend it returns false at once, the acknowledgement still awaited
    // (within the time-out given, by Update); in kReplay it reads the
    // reply given.
    virtual bool WaitReady(int timeoutMicroseconds);

    // Typed queries over Query. A value that is not read whole as the type
    // asked (a number: ReadNumber's form, an integer without a fraction
    // within the type; a character: one) is no answer, as none at all:
    // WasAnswered() false, and no value (a number NaN, a whole number 0, a
    // character NUL) that a caller may take for one: every module value is
    // stored only when WasAnswered().
    virtual int QueryInt(const std::string& command);
    virtual long QueryLong(const std::string& command);
    virtual double QueryDouble(const std::string& command);
    virtual double QueryIndexed(const std::string& command, int index);
    virtual char QueryChar(const std::string& command);
    // A module word: a whole number from -2^31 to 2^32 - 1 as 32 bits
    // unsigned (a negative one in two's complement); 0 for no answer.
    uint32_t QueryWord(const std::string& command);
    // Writes the command; with a '?' waits for the reply and gives its value.
    // The text is one per protocol class: copy it before the next query.
    virtual const std::string& Query(const std::string& command) = 0;

    // Whether the last query was answered with the value it asked for: a
    // reply came in time, it answers the command asked (an addressed reply
    // echoes its keyword; a keyword module's prompt line answers nothing),
    // and a typed query's text is its type whole. Everything a module's
    // value is read from goes by it: a reply that is not the asked value
    // is no answer, never a value.
    bool WasAnswered() const { return m_answered; }
    // The value text of the last answered query, as it came (the digits
    // tell the precision the module answered with).
    const std::string& GetAnsweredText() const { return m_answeredText; }

    // How Query (and Send, and AskAnswer) reaches its reply. kWait: it
    // waits for it. kSend: it sends the command and returns unanswered; the
    // caller takes the reply as the poll takes a reading's (Update,
    // GetResponse). kReplay: it sends nothing and reads the reply given, as
    // if it had just come; ReplayNone replays none (silent: its time-out
    // passed, so TestTimeout tells it).
    enum class eQueryMode { kWait, kSend, kReplay };
    void SetQueryMode(eQueryMode mode, const std::string& reply = std::string());
    void ReplayNone(bool silent);
    // A request of the module command set that only writes (RequestIdentity,
    // RequestCommandSet), and its reply, the way the query mode says; false
    // without one.
    bool AskAnswer(void (cProtocol::*request)(), std::string& reply);

    // --- Words tied to their requests ----------------------------------
    // On a module line (TieWords) every word belongs to one request: a reply
    // is taken only while a request awaits it, and only whole: its line
    // end, then the line quiet for two characters' time (a second line in
    // it makes it none). After a request's time-out, a word that is not
    // whole, or a word that comes while nothing awaits one, the line is out
    // of step: nothing is written and whatever comes is dropped, until the
    // late word has come and the line fell quiet after it, or the line has
    // been quiet so long that none can come (kLateWordTimeouts response
    // time-outs). A link set up anew (another speed, a new session of the
    // port) is in step: what was owed on the old one is gone.
    static constexpr int kLateWordTimeouts = 2;
    void TieWords(bool tied) { m_step.tied = tied; }
    // Looks at the line without waiting (dropping what it hears while out
    // of step): in step.
    bool IsInStep();
    // Microseconds until the line may be in step again; 0 when it is.
    uint32_t StepWaitMicroseconds();
    // Waits until the line is in step; false for a line that does not fall
    // quiet (then nothing may be written).
    bool AwaitStep();
    // The line begins anew (its device gone, or emptied for another try):
    // nothing is owed on it.
    void ForgetStep();
    // A word's line end came and the line must stay quiet this much longer
    // for it to be whole (0: none waits).
    uint32_t WordSettleMicroseconds();
    // A reply or an acknowledgement is awaited, or a word's line end came
    // and the next look at the line tells whether it is whole: the request
    // out is not over yet.
    bool IsAnswerPending() const { return m_expectingReply || m_waitingReady || m_lineEnded; }
    // Microseconds until what is awaited (a reply, an acknowledgement) is
    // whole or times out; at least 1.
    uint32_t AwaitedMicroseconds();

    // --- Module command set --------------------------------------------
    // One operation per module command. A family that lacks a command sends
    // nothing and returns a fixed value. "Request" operations only write:
    // the reply is expected, and the caller collects it (WaitResponse,
    // GetResponse) or lets it time out before its next command. Text results
    // live in a buffer of the class (copy them before the next query); only
    // GetFt and GetCoefficientText hand back a text of the caller's own.

#define KTR_MODULE_OPERATION(result, name, parameters) virtual result name parameters = 0;
#include "communications/module-operations.def"
#undef KTR_MODULE_OPERATION
    // --- End of the module command set ---------------------------------


    cComm* GetComm() const { return m_port; }
    void SetAddress(char address) { m_address = address; }
    char GetAddress() const { return m_address; }
    bool ExpectReady();
    bool DrainResponse();
    bool TestTimeout();
    // The time-out flag, left as it is.
    bool HasTimedOut() const { return m_timeoutOccurred; }
    static bool TestAddressError();
    static unsigned char ParseHexByte(const std::string& text);
    void SetResponseTimeout(int microseconds) { m_responseTimeout = microseconds; }
    int GetResponseTimeout() const { return m_responseTimeout; }
    void SetReadyTimeout(int microseconds) { m_readyTimeout = microseconds; }
    int GetReadyTimeout() const { return m_readyTimeout; }
    bool IsExpectingResponse() const { return m_expectingReply; }
    // An acknowledgement is awaited (a Send in kSend mode, as the poll sends it).
    bool IsAwaitingReady() const { return m_waitingReady; }
    // The last command written by a query or a send, framing aside.
    const std::string& GetLastCommand() const { return m_command; }
    // A reply taken was not the one awaited (a late one): the wait goes on
    // within the time-out of the request.
    void KeepExpecting() { m_expectingReply = true; }
    // Frames written so far: a caller tells a refused command from one its
    // family lacks (which never touches the port) by this count.
    unsigned long GetFramesWritten() const { return m_framesWritten; }
    // The last frame as it went out, framing included.
    const std::string& GetLastFrame() const { return m_literal; }
    // The answer of the last ready wait (a Send's result that the operation
    // itself drops, such as SetCommandSet's).
    bool WasLastReadyAcknowledged() const { return m_lastReady; }
    // The last ready wait ended with a refusal prompt: the device heard the
    // command and did not carry it out. Send reads a refusal as the
    // acknowledgement it is; a caller that must know the outcome asks here.
    bool WasLastReadyRefused() const { return m_lastRefused; }

    // Speed index 0..4 in the port's settings record.
    bool SetBaudIndex(int index);

    cLog& GetLog() { return m_log; }
    cError& GetError() { return m_error; }

    // Numbers go to devices with '.' as the decimal point, whatever the
    // locale: 7 digits after the point, signed exponent of two digits at least.
    static std::string FormatDouble(double value);

protected:
    // Construction state (also re-applied by the concrete constructors).
    void ResetState();
    // Names the log and error reporter after the framing, gives every state
    // field its initial value and writes the two construction lines.
    void Construct(const char* source, const char* className);

    // Reply assembly shared by both framings.
    // Update's first steps: polls the port, restarts the receive stopwatch
    // when asked and applies the reply time-out. The stopwatch reading.
    uint32_t BeginUpdate();
    // Takes one waiting character into the reply buffer: a line feed
    // completes the reply, and so does a buffer beyond kReplyLimit (code 5,
    // logged as overflowWhat). The character.
    char TakeCharacter(const char* overflowWhat, uint32_t elapsed);
    // The framing's acknowledgement, checked after each character ch taken
    // while a reply assembles: once it is complete the reply is ready and
    // waiting for ready ends.
    virtual void CheckAcknowledgement(char ch) = 0;
    // One turn of a ready wait: takes the waiting characters until the
    // framing's acknowledgement is complete (true); a refusal prompt sets
    // m_lastRefused.
    virtual bool TakeAcknowledgement() = 0;
    // The framing's acknowledgement in a text that came (a refusal prompt
    // is one, and sets refused).
    virtual bool IsAcknowledgement(const std::string& text, bool& refused) const = 0;
    // Update of both framings: the time-outs, then the waiting characters
    // into the reply: a line end or the framing's acknowledgement completes
    // it (a line end once the word is whole, on a tied line).
    // counted: each character taken counts (the addressed framing's log).
    bool AssembleReply(const char* overflowWhat, bool counted);
    // The framing's look at a reply just completed: false drops it (a
    // reply from another address), answering nothing.
    virtual bool AcceptReply() { return true; }
    // WaitResponse of both framings; timeoutWhat opens the time-out line.
    bool SpinForReply(int timeoutMicroseconds, bool logTimeout, const char* timeoutWhat);

    // The number after the first skips blank-separated fields (the whole
    // text without a blank), read whole: NaN and unanswered otherwise.
    double ValueAfterBlank(const std::string& text, int skips);
    // The same, from an answer whose field just before the value is the
    // index asked for: an answer of another index is no answer.
    double IndexedValue(const std::string& text, int skips, const std::string& index);
    // The blank-separated field just before the value (the last field) of
    // a reply's line is the index given.
    static bool CarriesIndex(const std::string& text, const std::string& index);
    // A typed query's value: the number read whole, within low..high and
    // without a fraction when whole is set; none and unanswered otherwise.
    double NumberOf(const std::string& text, double none, double low, double high, bool whole);
    // A query's reply as the mode gives it: waited for, none (the command
    // only sent), or the one replayed. False without one; unanswered.
    // formless: a reply of any form answers (a raw block may have a reading's).
    bool QueryReply(const std::string& command, std::string& reply, bool formless = false);
    // The query was answered with this value text (before its type is read).
    void Answered(const std::string& text);
    // "<what> device:<port> Received <n> characters uS:<e>\n".
    std::string DeviceText(const char* what, int port, uint32_t elapsed) const;
    // Log and record an error (code and message) in one step.
    void Report(int code, const std::string& text);
    // Empties the reply buffer after a time-out and flags it.
    void ClearAfterTimeout();
    // The receive time-out counts from now (at the next Update on a line
    // not tied).
    void RestartReceive();
    // The line out of step from now: what is in the reply buffer, and what
    // comes, is dropped (heard: something came).
    void LoseStep(bool heard);
    // Drops what waits on the port; true when there was something.
    bool DropWaiting();
    // After a line end: true once the word is whole; a character after it
    // makes it none (the line out of step, false).
    bool SettleWord();
    // The quiet that makes a word whole: two characters' time at the line's
    // speed. The quiet after which no late word can come.
    uint32_t WordSettleTime() const;
    uint32_t LateWordTime() const;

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
    unsigned long m_framesWritten = 0;
    bool m_lastReady = false;
    bool m_lastRefused = false;
    bool m_answered = false;
    std::string m_answeredText;
    eQueryMode m_queryMode = eQueryMode::kWait;
    std::string m_replayed;
    bool m_replayedNone = false;
    // The acknowledgement awaited may take this long (Update's time-out).
    int m_ackTimeout = kDefaultReadyTimeout;
    // The last frame was not written (a line that did not fall quiet).
    bool m_writeRefused = false;
    // A word's line end came (at m_lineEndAt): whole once the line stays
    // quiet. The quiet of a line is timed in real time, as its characters
    // come (the protocol's time-outs on the clock seam).
    bool m_lineEnded = false;
    int64_t m_lineEndAt = 0;
    struct sStep {
        bool tied = false;       // the rule holds on this line
        bool out = false;        // out of step
        bool heard = false;      // something came since
        cTimer quiet;            // since it went out of step
        int64_t heardAt = 0;     // real time of the last character heard
        uint32_t session = 0;    // the link it is out of step on
        int baudIndex = -1;
    };
    sStep m_step;
    std::string m_reply;
    std::string m_response;
    std::string m_literal;
    std::string m_command;
    cLog m_log;
    cError m_error;
    // Class-wide: a reply came from the wrong address (any object).
    static bool s_addressError;
};
