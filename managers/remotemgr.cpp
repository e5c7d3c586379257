/*
 * Polls the instrument's remote ports, turns the lines their hosts send into bus commands and
 * writes the replies back. Poll visits each port; PollPort hands complete lines to HandleLine,
 * which tries the fast path first and then the port's parser, whose queue RunQueue executes and
 * answers through FormatReply and Reply. m_message and m_response are one working pair shared by
 * that whole path, and bus handlers of this class write m_response too, so a result must be copied
 * or formatted before the next bus call. State kept per port lies in arrays indexed by port
 * number, guarded by IsRow.
 */
#include "managers/remotemgr.h"

#include <algorithm>
#include <cstring>

#include "command/command.h"
#include "command/parser-dquartz.h"
#include "command/parser.h"
#include "command/password-mask.h"
#include "communications/comm-ethernet.h"
#include "communications/comm-gpib.h"
#include "communications/comm-rs232.h"
#include "hosted-board/idle-wait.h"
#include "hosted-board/pass-record.h"
#include "managers/parsermgr.h"
#include "utility/channels.h"
#include "utility/control-bytes.h"
#include "utility/line-edit.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

constexpr const char* kRemoteSource = "remmgr";

// Fast-path terminators by setting; any other value is CR LF.
constexpr const char* kTerminators[] = {"", "\r", "\n"};
// Lies just past the last index of kTerminators, which is how it selects CR LF.
constexpr int32_t kDefaultTerminator = 3;
// SRQ mask bits: 1 error, 2 stable.
constexpr int32_t kDefaultSrqMask = 1;

// Repeat periods.
constexpr uint32_t kRepeatMicroseconds = 50000;
constexpr uint32_t kDQuartzRepeatMicroseconds = 144000;

// Lines taken from one port in one pass: a host that never stops sending
// cannot hold the main loop (nor, once a module's request falls due, keep
// it waiting: SetLoopWorkDue). A line that has not ended by the end of an
// update (each takes at most cComm::kReceivePerUpdate bytes) ends the
// port's turn; its rest comes in later passes.
constexpr int kUpdatesPerPass = 256;

// DQuartz reply addresses by channel (A, B, C, barometer, computed); a
// request holding the broadcast address is answered from it.
constexpr const char* kAddressPrefixes[kChannelCount] = {"*0001", "*0002", "*0003", "*0005", "*0004"};
constexpr const char* kBroadcastAddress = "*9900";

// CMD_INPUT_MENU index that keeps the current menu item.
constexpr int kKeepMenuItem = 25;

// The unit queries whose replies lose blanks and special glyphs.
constexpr int kUnitQueries[] = {QRY_UNITS, QRY_RATE_UNITS, QRY_SUB_UNITS, QRY_TEMPERATURE_UNITS};

constexpr const char* kWhiteSpace = " \t\n\v\f\r";
constexpr char kDegreeSign = '\xB0';
constexpr char kSuperscriptTwo = '\xB2';
constexpr char kSuperscriptTwoAlternate = '\x91';

// An entry that is not null takes the place of the built-in port object in PortOf; null brings the
// built-in one back.
cComm* g_testPorts[cRemoteMgr::kRows] = {};

// Searching backwards from position 0 can match only at the very start, so a long line is not
// scanned.
bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Removes every byte of the set (NUL is never one).
void RemoveAll(std::string& text, const char* bytes)
{
    // strchr also finds the terminating NUL of the set, so without the first test every NUL byte
    // in the text would be removed as well.
    text.erase(std::remove_if(text.begin(), text.end(), [bytes](char ch) { return ch != '\0' && std::strchr(bytes, ch); }),
               text.end());
}

// A reply's text as every reply path sends it: a control byte (a host's
// NUL or TAB quoted in an error text, one kept in a stored text) shows as a
// blank, so that a reply holds none but its line end.
std::string WireText(std::string text)
{
    BlankControlBytes(text);
    return text;
}

// The result points at a response owned by the handler, often this manager's own m_response, and a
// later command may overwrite it. Callers read it at once or copy it.
const cResponse* RunOnBus(int id, const cMessage& message) { return cCommand::Instance()->Execute(id, message); }

} // namespace

cRemoteMgr::cRemoteMgr()
    : m_parserMgr(GetParserMgr()), m_install([this](int source) { return InstallPort(source); })
{
    m_log.SetSource(kRemoteSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kRemoteSource);
    m_error.SetCode(0);
    // With OPTION_PTQCONLY set, every port starts on channel B instead of A.
    const int32_t channel = cOption::GetInstance()->IsSet(OPTION_PTQCONLY) ? kChannelB : kChannelA;
    for (int row = 0; row < kRows; ++row) {
        m_channel[row] = channel;
        m_terminator[row] = kDefaultTerminator;
        m_srqMask[row] = kDefaultSrqMask;
    }
    m_log.Write("Construct Remote Manager object...");
    // Comes last, so the rows hold their defaults before a command can reach this object through
    // the bus.
    RegisterCommands();
}

cRemoteMgr::~cRemoteMgr() { m_log.Write("Remote Manager destructor"); }

// ---------------------------------------------------------------------------
// Ports

void cRemoteMgr::UsePort(int port, cComm* comm)
{
    if (IsRow(port))
        g_testPorts[port] = comm;
}

// Each built-in port is a function-local static, built on the first request for it and kept until
// the program ends. A number that is none of the named ports yields the Ethernet port, so the
// result is never null.
cComm* cRemoteMgr::PortOf(int port)
{
    switch (port) {
    case REMOTE_GPIB: {
        static cCommGpib gpib;
        return g_testPorts[port] ? g_testPorts[port] : &gpib;
    }
    case REMOTE_RS232: {
        static cCommRs232 rs232;
        return g_testPorts[port] ? g_testPorts[port] : &rs232;
    }
    case REMOTE_USB: {
        static cCommRs232 usb;
        return g_testPorts[port] ? g_testPorts[port] : &usb;
    }
    default: {
        if (g_testPorts[REMOTE_ETHERNET])
            return g_testPorts[REMOTE_ETHERNET];
        static cCommEthernet ethernet;
        return &ethernet;
    }
    }
}

void cRemoteMgr::Init(int ethernetPort, int usbPort, int rs232Port, int gpibPort, int consolePort)
{
    m_log.Printf("Init ethernet:%d usb:%d rs232:%d gpib:%d console:%d", ethernetPort, usbPort, rs232Port, gpibPort,
                 consolePort);
    Init(usbPort, rs232Port, gpibPort);
}

void cRemoteMgr::Init(int usbPort, int rs232Port, int gpibPort)
{
    // Called only for its effect: the first request constructs the Ethernet port object.
    PortOf(REMOTE_ETHERNET);

    cComm* usb = PortOf(REMOTE_USB);
    // A port number that the object refuses leaves the port unconnected, with no baud index set.
    if (usb->SetPortNumber(usbPort)) {
        usb->SetBaudIndex(3);
        usb->ConnectDefault();
    }
    cComm* rs232 = PortOf(REMOTE_RS232);
    if (rs232->SetPortNumber(rs232Port))
        rs232->ConnectDefault();

    cComm* gpib = PortOf(REMOTE_GPIB);
    gpib->SetPortNumber(gpibPort);
    gpib->ConnectDefault();
    if (gpib->IsConnected())
        if (auto* board = dynamic_cast<cCommGpib*>(gpib))
            board->Initialize();

    ApplyStoredSettings();
}

// ---------------------------------------------------------------------------
// Polling

void cRemoteMgr::Poll()
{
    for (int port : kPollOrder)
        PollPort(port);
    // Runs after the ports have been served, so a tunnel opened or closed by a line of this pass
    // is acted on in the same pass.
    WatchTunnel();

    // Every port is asked: asking clears its flag.
    bool changed = false;
    for (int port : kPollOrder)
        changed = PortOf(port)->RemoteActivityChanged() || changed;
    m_remoteChanged = changed;
    bool remote = false;
    for (int port : kPollOrder)
        remote = PortOf(port)->IsRemoteActive() || remote;
    m_remoteState = remote;
}

// Acts only on a change between open and closed, which m_tunnelSeen remembers, so a tunnel that
// stays open does not run the commands again on every pass. Opening shows the tunnel application
// and locks the keys; closing undoes this in turn and ends in the measure application.
void cRemoteMgr::WatchTunnel()
{
    const bool open = cComm::IsAnyTunnelOpen();
    if (open == m_tunnelSeen)
        return;
    cMessage message;
    if (open) {
        RunOnBus(CMD_APP_TUNNEL, message);
        message.SetParam("TRUE");
        RunOnBus(CMD_KLOCK, message);
    } else {
        TunnelStop(message);
        // One message serves several commands, and Reset keeps the parameter or index of one from
        // reaching the next.
        message.Reset();
        message.SetParam("FALSE");
        RunOnBus(CMD_KLOCK, message);
        message.Reset();
        message.SetIndex(kKeepMenuItem);
        RunOnBus(CMD_INPUT_MENU, message);
        message.Reset();
        RunOnBus(CMD_APP_MEASURE, message);
    }
    m_tunnelSeen = open;
}

void cRemoteMgr::PollPort(int port)
{
    if (!IsRow(port))
        return;
    cComm& comm = *PortOf(port);
    // A held port is released when its request is done, when no predicate is installed, or when
    // the session has changed: the host that was waiting is gone and a new one must not inherit
    // its wait.
    if (m_waiting[port] && (SessionOf(port) != m_waitingSession[port] || !m_portWaits || !m_portWaits(port)))
        m_waiting[port] = false;
    // While a port is held it neither repeats, reads lines nor answers a talk request.
    if (m_waiting[port])
        return;
    Repeat(port, comm);
    // Cleared before the loop because EndTurn can be called while a line is being handled; the
    // loop condition then stops before another Update.
    m_turnEnded[port] = false;
    for (int update = 0; update < kUpdatesPerPass && !m_turnEnded[port] && comm.Update(); ++update) {
        if (!comm.LineReady())
            break;
        // Only a line that carried a request ends the turn for due loop work. Empty lines go on
        // being read, up to the limit of updates.
        if (HandleLine(port, comm) && m_loopWorkDue && m_loopWorkDue())
            EndTurn(port);
        if (m_portWaits && m_portWaits(port)) {
            // Its host's next line waits until its request is done.
            m_waiting[port] = true;
            // Remembered so that a later pass can tell this host from one that connects while the
            // request is still running.
            m_waitingSession[port] = SessionOf(port);
            EndTurn(port);
        }
    }
    if (port == REMOTE_GPIB)
        AnswerTalkRequest(port, comm);
}

void cRemoteMgr::EndTurn(int port)
{
    if (IsRow(port))
        m_turnEnded[port] = true;
}

// An empty function is allowed: PollPort tests it before each call and then lets a port use its
// full share of updates.
void cRemoteMgr::SetLoopWorkDue(std::function<bool()> due) { m_loopWorkDue = std::move(due); }

void cRemoteMgr::SetPortWaits(std::function<bool(int)> waits) { m_portWaits = std::move(waits); }

// Sends one unasked reply once the port's period has run out. DQuartz ports send a pressure, other
// ports the last answered query, or the standard query when there is none for the current command
// set.
void cRemoteMgr::Repeat(int port, cComm& comm)
{
    const int kind = m_parserMgr->GetKind(port);
    const uint32_t period = kind == KIND_DQUARTZ ? kDQuartzRepeatMicroseconds : kRepeatMicroseconds;
    // Every new TCP host starts without the repeat of the one before; a
    // serial line or the GPIB bus has no connections and keeps it.
    if (port == REMOTE_ETHERNET && SessionOf(port) != m_repeatSession[port])
        m_repeat[port] = false;
    if (!m_repeat[port])
        return;
    const uint32_t elapsed = m_repeatTimer[port].ElapsedMicroseconds();
    if (elapsed <= period) {
        // On a PC the idle wait ends when the next repeat falls due.
        WakeWithin(&m_repeatTimer[port], period + 1 - elapsed);
        return;
    }
    if (kind == KIND_DQUARTZ) {
        // The pressure of the port's channel in its display unit.
        m_message.SetSource(port);
        m_message.SetChannel(m_channel[port]);
        m_message.SetParam("");
        m_message.SetUnitsFrom(static_cast<int32_t>(UNIT_BAR));
        m_message.SetUnitsTo(static_cast<int32_t>(UNIT_DISPLAY0));
        m_message.SetNumericFormat(RunOnBus(QRY_DECPT, m_message)->GetInt());
        m_response = *RunOnBus(QRY_PRESSURE, m_message);
    } else if (m_repeatQuery[port] && m_repeatQuery[port]->kind == kind) {
        // The last query as the host sent it: its own parameter, channel,
        // units and format, so each reply equals the query's own.
        m_message = m_repeatQuery[port]->request;
        RunRequest(*m_parserMgr->ParserOf(port), CommandSetOf(m_message));
    } else {
        m_message.SetSource(port);
        m_message.SetChannel(m_channel[port]);
        m_message.SetParam("");
        m_response = *RunOnBus(QRY_STD, m_message);
    }
    if (IsAnswered(m_message, m_response)) {
        const std::string reply = FormatReply(m_message, m_response);
        // Written straight to the port and not through Reply, so repeated output neither counts as
        // activity nor replaces the last output. The empty line given to AddressPrefix selects the
        // port's own channel address, never the broadcast one.
        comm.WriteString(kind == KIND_DQUARTZ ? AddressPrefix(port, "") + reply : reply);
    }
    // Restarted after the reply, and also when there was nothing to send, so the next attempt is a
    // full period away either way.
    m_repeatTimer[port].Start();
}

void cRemoteMgr::AnswerTalkRequest(int port, cComm& comm)
{
    if (!comm.OutputRequested())
        return;
    // The id is stored in the message as well as passed to the bus, because FormatReply looks at
    // the message's command to recognise unit queries.
    m_message.SetCommand(QRY_DEFAULT);
    m_message.SetSource(port);
    m_message.SetChannel(m_channel[port]);
    m_message.SetParam("");
    m_message.SetUnitsFrom(static_cast<int32_t>(UNIT_BAR));
    m_message.SetUnitsTo(static_cast<int32_t>(GetActiveUnit(m_channel[port], 0)));
    m_response = *RunOnBus(QRY_DEFAULT, m_message);
    if (m_response.GetText().empty())
        return;
    m_log.Write("Response avail...");
    // Formatting asks the bus for the port's command set, which overwrites
    // the manager's response: format it once.
    std::string reply = FormatReply(m_message, m_response);
    if (m_parserMgr->GetKind(port) == KIND_DQUARTZ)
        reply.insert(0, kAddressPrefixes[kChannelA]);
    Reply(port, comm, reply);
}

// ---------------------------------------------------------------------------
// The request road

std::string cRemoteMgr::Cleaned(const std::string& line)
{
    // Masked as received: the mask reads the line as the road and the
    // parsers do, the DQuartz write-enable prefix cut before the editing.
    std::string cleaned = ApplyBackspaces(MaskPasswords(line));
    const size_t lastText = cleaned.find_last_not_of("\r\n");
    // True when a line end stands before the last text character. "AB" CR LF is not joined, while
    // "A" LF "B" is: its first line end is at 1 and its last text at 2. Without any line end the
    // search gives npos, which is not below lastText.
    const bool joined = lastText != std::string::npos && cleaned.find_first_of("\r\n") < lastText;
    RemoveAll(cleaned, "\r\n");
    // Lines of one write joined: masked again as kept, so that a code a
    // line end cut off its header (":SYST:PASS:C" LF "EN 4958263") is read
    // with it.
    return joined ? MaskPasswords(cleaned) : cleaned;
}

void cRemoteMgr::Report(int port, int code, const std::string& message)
{
    m_error.SetCode(code);
    m_error.SetType(port);
    m_error.SetMessage(message);
    m_error.Push();
    // The error object is reused, so the port is taken out again once the record is pushed;
    // otherwise a later push would still carry it.
    m_error.SetType(0);
    m_log.Write(cError::PeekMessage());
}

// Sends a reply and records it as the port's last output, with the flags that tell of new traffic.
void cRemoteMgr::Reply(int port, cComm& comm, const std::string& reply)
{
    comm.WriteString(reply);
    m_activity = true;
    m_newOutput[port] = true;
    m_lastOutput[port] = reply;
}

// The broadcast address counts wherever it stands in the line. Otherwise the port's channel
// selects the address, and a channel outside the table falls back to that of channel A.
std::string cRemoteMgr::AddressPrefix(int port, const std::string& line) const
{
    if (line.find(kBroadcastAddress) != std::string::npos)
        return kBroadcastAddress;
    const int channel = m_channel[port];
    return channel >= 0 && channel < kChannelCount ? kAddressPrefixes[channel] : kAddressPrefixes[kChannelA];
}

// Asks the bus first and falls back to the parser manager when that query is not OK. The query can
// overwrite m_response, so call this before a command runs or after its result has been copied.
int cRemoteMgr::CommandSetOf(const cMessage& message)
{
    const cResponse* kind = RunOnBus(QRY_CMDSET, message);
    return kind->IsOk() ? kind->GetNumber() : m_parserMgr->GetKind(message.GetSource());
}

// Takes one line from the port through to its reply. Returns whether the line held a request, that
// is, did not start with a line end and was not empty, whatever became of it afterwards.
bool cRemoteMgr::HandleLine(int port, cComm& comm)
{
    NotePassWork(PASS_REMOTE);
    m_message.SetSource(port);
    m_message.SetChannel(m_channel[port]);
    // Cleared for each line, so that a sensor chosen in an earlier request does not keep RunQueue
    // from using the port's channel.
    m_message.SetSensorSelected(false);
    std::string line = comm.GetLine();
    m_lineEndedAtCr[port] = !line.empty() && line.back() == '\r';
    const bool request = !line.empty() && line[0] != '\r' && line[0] != '\n';
    if (request) {
        m_activity = true;
        m_newInput[port] = true;
        m_lastInput[port] = Cleaned(line);
    }
    // Cut only after the line has been kept for display, and before the fast path, whose tests
    // look at the very start of the line.
    if (m_parserMgr->GetKind(port) == KIND_DQUARTZ)
        line.erase(0, cDQuartzParser::WriteEnableLength(line));

    if (AnswerFastPath(port, comm, line))
        return request;

    cParser* parser = m_parserMgr->ParserOf(port);
    if (!parser->Parse(line, m_message, comm.GetPrimaryAddress())) {
        // A refused line runs nothing of what its parser may have queued.
        while (parser->HasMessage())
            parser->NextMessage();
        while (parser->HasResponse())
            parser->NextResponse();
        Report(port, ERR_SYNTAX, "Syntax error:" + m_lastInput[port]);
        return request;
    }
    RunQueue(port, comm, line);
    return request;
}

// Answers identification, command set and option requests without the parser, so they work under
// whichever command set is active. Returns false, with nothing sent, when the line is none of
// these. Only the beginning is compared, so text after the question mark is ignored.
bool cRemoteMgr::AnswerFastPath(int port, cComm& comm, const std::string& line)
{
    const std::string upper = cMessage::Upper(line);
    m_message.SetSource(port);
    std::string text;
    const char* scpiGeMarker = "";
    if (BeginsWith(upper, "*IDN?")) {
        text = RunOnBus(QRY_ID, m_message)->GetText();
        scpiGeMarker = "*IDN ";
    } else if (BeginsWith(upper, "CMDSET?")) {
        text = cMessage::Upper(m_parserMgr->PortKindName(port));
        scpiGeMarker = "CMDSET ";
    } else if (BeginsWith(upper, "CMDSET")) {
        // Six is the length of CMDSET, and one blank after it is dropped: "CMDSET abc" leaves "
        // abc" and then "abc". The original line is cut, not the upper-case copy, so the name
        // keeps its case.
        std::string name = line.substr(6);
        if (BeginsWith(name, " "))
            name.erase(0, 1);
        m_message.SetParam(name);
        if (!SetCommandSet(m_message)->IsOk()) {
            Report(port, ERR_PARAMETER, "Parameter error: " + MaskPasswords(line));
        } else {
            m_message.SetIndex(kDisplayRemoteSettings);
            RunOnBus(CMD_DCODE, m_message);
        }
        return true;
    } else if (BeginsWith(upper, "OPTIONS?")) {
        text = RunOnBus(QRY_OPTION, m_message)->GetText();
        scpiGeMarker = "OPTIONS ";
    } else {
        return false;
    }
    const int kind = m_parserMgr->GetKind(port);
    // The lead depends on the port's command set: Zentar gives E while errors are queued and
    // otherwise a blank, SCPI GE repeats the header, and the rest get a blank. The kind is read
    // only now, after the query has run.
    std::string reply = kind == KIND_ZENTAR && cError::HasErrors() ? "E" : kind == KIND_SCPI_GE ? scpiGeMarker : " ";
    reply += WireText(text);
    const int terminator = m_terminator[port];
    // The range test keeps other settings out of the table: 0 adds nothing, 1 adds CR, 2 adds LF,
    // and 3 or a negative value adds CR LF.
    reply += terminator >= 0 && terminator < 3 ? kTerminators[terminator] : "\r\n";
    comm.WriteString(reply);
    m_newOutput[port] = true;
    m_lastOutput[port] = reply;
    return true;
}

// Works off what the parser queued for one line, messages before responses, and sends a reply for
// each entry that has one. An entry that fails is reported, and the loop goes on with the next.
void cRemoteMgr::RunQueue(int port, cComm& comm, const std::string& line)
{
    // Fetched once, so the queues emptied are those of the parser that read the line, even if one
    // of its requests selects another command set.
    cParser* parser = m_parserMgr->ParserOf(port);
    // The request as it was before it ran, kept for the repeat.
    sRepeatQuery request{m_parserMgr->GetKind(port), m_message};
    while (parser->HasMessage() || parser->HasResponse()) {
        int kind = m_parserMgr->GetKind(port);
        if (parser->HasMessage()) {
            m_message = parser->NextMessage();
            m_message.SetSource(port);
            // A request that names no sensor goes to the port's current channel. This is looked up
            // for each entry, so a channel change earlier in the same line already applies.
            if (!m_message.IsSensorSelected())
                m_message.SetChannel(m_channel[port]);
            // Asked before the request runs, because the question itself may overwrite m_response.
            kind = CommandSetOf(m_message);
            if (kind == KIND_ZENTAR && m_message.GetCommand() > QRY_START)
                m_message.SetNumericFormat(FORMAT_EXP_5);
            // Copied once channel and format are filled in but before execution, so the repeat
            // runs the request with the same values.
            request = {m_parserMgr->GetKind(port), m_message};
            RunRequest(*parser, kind);

            if (!m_response.IsOk()) {
                m_error.SetCode(m_response.GetErrorCode());
                if (m_response.GetErrorCode() == ERR_FAILED_COMMAND) {
                    Report(port, ERR_FAILED_COMMAND,
                           "Command error: " + m_lastInput[port] + " : " + m_response.GetText());
                    // The text has moved into the error record. Emptied, and with the response not
                    // OK, it fails IsAnswered and the host gets no reply line.
                    m_response.SetText("");
                } else if (cError::PeekCode() <= ERR_STATUS_2 && m_response.GetErrorCode() != ERR_COMMUNICATION) {
                    // Unless the handler has recorded a more specific error
                    // (a module that does not answer has its own record).
                    Report(port, ERR_PARAMETER, "Parameter error: " + m_lastInput[port]);
                } else {
                    m_log.Write(cError::PeekMessage());
                }
            }
        } else {
            m_response = parser->NextResponse();
        }

        if (IsAnswered(m_message, m_response)) {
            // Reached only by entries that are answered, so a plain setting command does not
            // displace the query being repeated.
            m_repeatQuery[port] = request;
            m_log.Write("Response avail...");
            std::string reply = FormatReply(m_message, m_response);
            if (kind == KIND_DQUARTZ)
                reply = AddressPrefix(port, line) + reply;
            Reply(port, comm, reply);
        }
    }
}

// Text is sent even when the response is not OK. An empty text is sent only for a successful
// query, whose host then receives a bare line end instead of waiting for nothing.
bool cRemoteMgr::IsAnswered(const cMessage& message, const cResponse& response)
{
    if (!response.GetText().empty())
        return true;
    return response.IsOk() && IsQueryId(message.GetCommand());
}

// Runs m_message and leaves the result in m_response. Commands specific to a parser go to that
// parser and return as it answered them; the rest go over the bus, and only SCPI GE results are
// rewritten, YES and NO becoming 1 and 0 before the parser formats them.
void cRemoteMgr::RunRequest(cParser& parser, int kind)
{
    if (m_message.GetCommand() == CMD_PARSER_SPECIFIC) {
        m_log.Write("parser specific");
        m_response = *parser.Execute(m_message);
        return;
    }
    m_log.Write("Execute");
    m_response = *RunOnBus(m_message.GetCommand(), m_message);
    if (kind == KIND_SCPI_GE) {
        const std::string text = m_response.GetText();
        if (text == "NO")
            m_response.SetText("0");
        else if (text == "YES")
            m_response.SetText("1");
        m_response = *parser.FormatResponse(m_response, m_message);
    }
}

// Turns a response into the line for the host. The result refers to a static string that the next
// call overwrites, so callers copy it or send it first.
const std::string& cRemoteMgr::FormatReply(const cMessage& message, const cResponse& response)
{
    static std::string reply;
    // Copied before CommandSetOf runs: response is often m_response itself, which that query can
    // overwrite.
    std::string text = WireText(response.GetText());
    m_message = message;
    const int kind = CommandSetOf(m_message);
    if (kind != KIND_SCPI)
        text = cMessage::Upper(text);
    if (std::find(std::begin(kUnitQueries), std::end(kUnitQueries), m_message.GetCommand()) != std::end(kUnitQueries)) {
        RemoveAll(text, kWhiteSpace);
        // For unit names the degree sign disappears and either superscript byte becomes a plain 2,
        // so "cm²" leaves an upper-casing command set as "CM2".
        text.erase(std::remove(text.begin(), text.end(), kDegreeSign), text.end());
        std::replace(text.begin(), text.end(), kSuperscriptTwoAlternate, '2');
        std::replace(text.begin(), text.end(), kSuperscriptTwo, '2');
    }
    // Zentar replies begin with a status character: E while errors are queued, otherwise a blank.
    // With an error both " 1.5" and "1.5" become "E1.5"; without one "1.5" becomes " 1.5". This
    // follows the unit clean-up, which would strip the blank again.
    if (kind == KIND_ZENTAR) {
        const bool blank = !text.empty() && text[0] == ' ';
        if (cError::HasErrors()) {
            if (blank)
                text[0] = 'E';
            else
                text.insert(0, "E");
        } else if (!blank) {
            text.insert(0, " ");
        }
    }
    if (kind == KIND_DQUARTZ)
        RemoveAll(text, kWhiteSpace);
    m_log.Write(text);
    // A text that already holds a line feed is taken as ended and gets no second line end.
    if (text.find('\n') == std::string::npos)
        text += "\r\n";
    // Takes out every CR, so a SCPI reply on the GPIB bus ends in LF alone.
    if (m_message.GetSource() == REMOTE_GPIB && kind == KIND_SCPI)
        RemoveAll(text, "\r");
    reply = text;
    return reply;
}

void cRemoteMgr::StopTunnel() { TunnelStop(m_message); }

// ---------------------------------------------------------------------------
// Commands

const cResponse* cRemoteMgr::SetCommandSet(cMessage& message)
{
    m_response.Clear();
    const std::string name = message.GetParam();
    bool ok = false;
    // The command set is changed on all ports, not just the one that asked, and the answer is the
    // result of the last row.
    for (int row = 0; row < kRows; ++row) {
        ok = m_parserMgr->SetParser(name, row);
        // A refused name that contains the digit 1 anywhere selects Zentar instead.
        if (!ok && name.find('1') != std::string::npos)
            ok = m_parserMgr->SetParser(m_parserMgr->KindName(KIND_ZENTAR), row);
        // The kind of row 0 is stored as the power-on setting for all ports.
        if (ok)
            cPowerOn::GetInstance()->SetByte(SETTING_COMMAND_SET, static_cast<uint8_t>(m_parserMgr->GetKind(0)));
    }
    m_response.SetOk(ok);
    m_response.SetDCode(kDisplayRemoteSettings);
    return &m_response;
}

const cResponse* cRemoteMgr::CommandSetQuery(cMessage& message)
{
    m_response.Clear();
    const int kind = m_parserMgr->GetKind(message.GetSource());
    m_response.SetNumber(kind);
    // The number identifies the kind, while SCPI GE shows its long name in the text.
    m_response.SetText(kind == KIND_SCPI_GE ? cParserMgr::LongKindName() : m_parserMgr->KindName(kind));
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cRemoteMgr::TunnelStop(cMessage& message)
{
    // The timeouts are cleared only when a target was set, so stopping a tunnel that is already
    // stopped runs no command.
    if (m_tunnelTarget != 0)
        RunOnBus(CMD_CLEAR_PROTOCOL_TIMEOUTS, message);
    m_tunnelTarget = 0;
    m_tunnelChannel = 0;
    return &RESPONSE_OK;
}

// ---------------------------------------------------------------------------
// State

const std::string& cRemoteMgr::LastInput(int port) const
{
    // Static because a reference to it is returned: a port outside the table gets this empty
    // string, which outlives the call.
    static const std::string none;
    return IsRow(port) ? m_lastInput[port] : none;
}

const std::string& cRemoteMgr::LastOutput(int port) const
{
    static const std::string none;
    return IsRow(port) ? m_lastOutput[port] : none;
}
