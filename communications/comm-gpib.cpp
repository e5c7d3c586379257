#include "communications/comm-gpib.h"

#include <algorithm>
#include <climits>

#include "communications/port-roles.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/idle-wait.h"
#include "utility/usb-logfile.h"

namespace {

constexpr const char* kGpibSource = "comm-gpib-usb";

// The board's commands. The port sends identity, reset, address, status,
// read and write; the others are the board's too and are never sent.
enum eBoardCommand {
    BOARD_IDENTITY,
    BOARD_ADDRESS,
    BOARD_ADDRESS_QUERY,
    BOARD_READ,
    BOARD_RESET,
    BOARD_STATUS,
    BOARD_SET_STATUS,
    BOARD_WRITE,
    BOARD_RSB,
    BOARD_CALU,
    BOARD_COMMANDS
};

constexpr const char* kBoardCommand[BOARD_COMMANDS] = {
    "ID?", "PADR", "PADR?", "RD?", "RST", "S?", "S", "WR", "RSB", "CALU",
};

// Status replies carry the word's high and low byte as hex at these
// positions (counted from 0, the address included).
constexpr size_t kStatusHigh = 4;
constexpr size_t kStatusLow = 6;
constexpr size_t kStatusReplyLength = 8;

constexpr char kAcknowledgement = 'R';
constexpr const char* kLineLost = "GPIB controller line lost: no answer to the board read";

// The keyword a query's answer echoes: the query before its '?'.
std::string KeywordOf(eBoardCommand query)
{
    const std::string command = kBoardCommand[query];
    return command.substr(0, command.find('?'));
}

// A board answer by its form: the address, a blank, the keyword, blanks and
// the value up to CR LF.
struct sBoardReply {
    std::string text; // from the address on
    std::string keyword;
    std::string value;
};

sBoardReply SplitReply(const std::string& reply)
{
    sBoardReply split;
    // An acknowledgement that came after its wait had ended stands before
    // the answer that follows it: it answers nothing.
    split.text = reply.substr(std::min(reply.find_first_not_of(kAcknowledgement), reply.size()));
    const size_t keyword = split.text.find_first_not_of(' ', 1);
    if (split.text.empty() || keyword == std::string::npos)
        return split;
    const size_t end = std::min(split.text.find_first_of(" \r\n", keyword), split.text.size());
    split.keyword = split.text.substr(keyword, end - keyword);
    const size_t value = split.text.find_first_not_of(' ', end);
    if (value != std::string::npos)
        split.value = split.text.substr(value, split.text.find_first_of("\r\n", value) - value);
    return split;
}

} // namespace

cCommGpib::cCommGpib()
{
    m_log.SetSource(kGpibSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Construct USB GPIB object...");
    m_error.SetSource(kGpibSource);
    m_error.SetType(PORT_TYPE_GPIB);
    m_error.SetCode(0);
}

cCommGpib::~cCommGpib() { Disconnect(); }

cProtocolZentar& cCommGpib::GetBoardLink()
{
    static cProtocolZentar link(PortRoles::CommOf(ROLE_GPIB));
    return link;
}

cComm& cCommGpib::Link() { return *GetBoardLink().GetComm(); }

// ---------------------------------------------------------------------------
// Board

bool cCommGpib::Initialize()
{
    cProtocolZentar& link = GetBoardLink();
    link.SetAddress(kBoardAddress);
    // Connect first: a fresh connection brings the default record.
    if (!Link().IsConnected())
        Link().ConnectDefault();
    cCommSettings settings = Link().GetSettings();
    settings.primaryAddress = kDefaultAddress;
    Link().SetSettings(settings);
    m_version = kVersionNotFound;
    if (!Link().IsConnected())
        return false;

    link.Write(kBoardCommand[BOARD_IDENTITY]);
    m_identity.clear();
    m_identityOpen = true;
    AwaitReplies([this] { return !m_identityOpen; });
    // A late identity answers nothing.
    m_identityOpen = false;
    const std::string& answer = m_identity;
    const size_t comma = answer.rfind(',');
    if (comma != std::string::npos) {
        m_version = answer.substr(comma + 1);
        // A comma among the first six characters keeps 5 - p characters.
        if (comma <= 5)
            m_version = m_version.substr(0, 5 - comma);
    }
    SetPrimaryAddress(GetPrimaryAddress());
    m_boardFound = true;
    return true;
}

bool cCommGpib::Command(const std::string& command, int waitMicroseconds)
{
    cProtocolZentar& link = GetBoardLink();
    link.Write(command);
    link.ExpectReady();
    return link.WaitReady(waitMicroseconds);
}

bool cCommGpib::SetPrimaryAddress(int address)
{
    if (address < kDefaultAddress || address > kLastAddress)
        return false;
    // Finish the open status exchange and reads first (an acknowledgement
    // wait takes whatever comes before the 'R'), for 2 whole seconds at most.
    cTimer watch;
    while (m_statusOutstanding || !m_openReads.empty()) {
        Update();
        if (watch.ElapsedSeconds() > kStatusFinishSeconds) {
            m_statusOutstanding = false;
            LoseReadsBefore(ULONG_MAX);
            break;
        }
    }
    cCommSettings settings = Link().GetSettings();
    settings.primaryAddress = address;
    Link().SetSettings(settings);
    Command(kBoardCommand[BOARD_RESET], kAddressWaitMicroseconds);
    Command(std::string(kBoardCommand[BOARD_ADDRESS]) + " " + std::to_string(address), kAddressWaitMicroseconds);
    return !cProtocol::TestAddressError();
}

int cCommGpib::GetPrimaryAddress() { return Link().GetSettings().primaryAddress; }

// ---------------------------------------------------------------------------
// The board's answers

bool cCommGpib::AwaitReplies(const std::function<bool()>& done)
{
    cProtocolZentar& link = GetBoardLink();
    cTimer waited;
    waited.Start();
    while (!done()) {
        const uint32_t elapsed = std::min<uint32_t>(waited.ElapsedMicroseconds(), INT_MAX);
        if (!link.WaitResponse(std::max(link.GetResponseTimeout() - static_cast<int>(elapsed), 0), true))
            return false;
        TakeReply(link.GetResponse());
    }
    return true;
}

void cCommGpib::TakeReply(const std::string& reply)
{
    static const struct {
        eBoardCommand query;
        bool (cCommGpib::*take)(const std::string& text, const std::string& value);
    } kTakers[] = {
        {BOARD_STATUS, &cCommGpib::TakeStatus},
        {BOARD_READ, &cCommGpib::TakeLine},
        {BOARD_IDENTITY, &cCommGpib::TakeIdentity},
    };
    const sBoardReply split = SplitReply(reply);
    for (const auto& taker : kTakers)
        if (split.keyword == KeywordOf(taker.query) && (this->*taker.take)(split.text, split.value))
            return;
    m_log.Write("board answer to nothing open, dropped: " + reply);
}

bool cCommGpib::TakeStatus(const std::string& text, const std::string& /*value*/)
{
    if (!m_statusOutstanding)
        return false;
    m_statusOutstanding = false;
    m_statusTaken = true;
    m_paceTimer.Start();
    // The board answers in order: the reads before this status request
    // have had their answers.
    LoseReadsBefore(m_statusSince);
    if (text.size() < kStatusReplyLength) {
        m_log.Write("short status reply, status kept: " + text);
        return true;
    }
    m_status = cProtocol::ParseHexByte(text.substr(kStatusHigh, 2)) * 256u +
               cProtocol::ParseHexByte(text.substr(kStatusLow, 2));
    return true;
}

bool cCommGpib::TakeLine(const std::string& /*text*/, const std::string& value)
{
    if (m_openReads.empty())
        return false;
    m_openReads.pop_front();
    m_lines.push_back(value);
    return true;
}

bool cCommGpib::TakeIdentity(const std::string& /*text*/, const std::string& value)
{
    if (!m_identityOpen)
        return false;
    m_identityOpen = false;
    m_identity = value;
    return true;
}

void cCommGpib::LoseReadsBefore(unsigned long frame)
{
    while (!m_openReads.empty() && m_openReads.front() < frame) {
        m_openReads.pop_front();
        Fail(ERR_COMMUNICATION, kLineLost, true);
    }
}

// ---------------------------------------------------------------------------
// Poll cycle

bool cCommGpib::AtRest() const
{
    const bool outputCanGo = !m_pending.empty() && (!m_hold || IsTunnelled());
    return m_statusTaken && !(m_status & kMav) && m_lines.empty() && m_openReads.empty() && !outputCanGo;
}

void cCommGpib::StatusStep()
{
    cProtocolZentar& link = GetBoardLink();
    if (!m_statusOutstanding) {
        if (AtRest() && m_paceTimer.ElapsedMicroseconds() < kStatusPaceMicroseconds)
            return;
        link.Write(kBoardCommand[BOARD_STATUS]);
        m_statusSince = link.GetFramesWritten();
        m_statusOutstanding = true;
        m_statusTimer.Start();
        return;
    }
    if (!link.CharAvailable()) {
        if (m_statusTimer.ElapsedMicroseconds() > kStatusRetryMicroseconds) {
            m_log.Write("status request unanswered, sent again");
            link.Write(kBoardCommand[BOARD_STATUS]);
            m_statusTimer.Start();
        }
        return;
    }
    // Every answer waiting goes to the request it answers: a read's late
    // answer may come before the status.
    while (m_statusOutstanding && link.CharAvailable()) {
        if (!link.WaitResponse(kStatusWaitMicroseconds, true))
            return;
        TakeReply(link.GetResponse());
    }
}

void cCommGpib::OutputStep()
{
    // The write's acknowledgement wait would take an open read's answer.
    if (m_statusOutstanding || !m_openReads.empty() || !(m_status & kOutputReady))
        return;
    if (!m_pending.empty() && (!m_hold || IsTunnelled())) {
        GetBoardLink().Send(kBoardCommand[BOARD_WRITE], std::to_string(m_pending.size()) + " " + m_pending);
        m_pending.clear();
        m_status &= ~kOutputReady;
    } else if (!(m_status & kMav) && m_lines.empty()) {
        // A line waiting to be read may bring the reply the controller
        // asks for: the talk request is told once none waits.
        m_outputRequested = true;
    }
}

bool cCommGpib::Update()
{
    StatusStep();
    OutputStep();
    if (!IsPumping())
        PumpTunnel();
    // On a PC the idle wait ends when the next status request falls due: at
    // once while there is work for the board, at the pace's limit at rest
    // (a pass for other work sends it sooner); an outstanding one waits for
    // its reply (input) or for the time to ask again.
    if (m_statusOutstanding)
        WakeWithin(this, kStatusRetryMicroseconds + 1 -
                             std::min(kStatusRetryMicroseconds, m_statusTimer.ElapsedMicroseconds()));
    else if (AtRest())
        WakeWithin(this, kStatusPaceLimitMicroseconds -
                             std::min(kStatusPaceLimitMicroseconds, m_paceTimer.ElapsedMicroseconds()));
    else
        WakeWithin(this, 0);
    return (!m_statusOutstanding && (m_status & kMav)) || !m_lines.empty();
}

bool cCommGpib::LineReady()
{
    // A line already read (a late answer) goes first.
    if (!m_lines.empty())
        return true;
    if (!(m_status & kMav))
        return false;
    m_log.Write("MAV");
    m_status &= ~kMav;
    return true;
}

bool cCommGpib::OutputRequested()
{
    bool requested = m_outputRequested;
    m_outputRequested = false;
    return requested;
}

const std::string& cCommGpib::GetLine()
{
    if (m_lines.empty()) {
        cProtocolZentar& link = GetBoardLink();
        link.Write(kBoardCommand[BOARD_READ]);
        m_openReads.push_back(link.GetFramesWritten());
        // A read that gives up stays open: its answer is the line however
        // late it comes, for the next call.
        AwaitReplies([this] { return !m_lines.empty(); });
    }
    m_line.clear();
    if (!m_lines.empty()) {
        m_line = m_lines.front();
        m_lines.pop_front();
    }
    gRemoteLogFile.LogReceived(PORT_TYPE_GPIB, m_line.c_str());
    return m_line;
}

bool cCommGpib::WriteString(const std::string& text)
{
    m_log.Write(text);
    m_pending = text;
    gRemoteLogFile.LogSent(PORT_TYPE_GPIB, text.data(), static_cast<int>(text.size()));
    return true;
}

bool cCommGpib::GoToLocal()
{
    m_status = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Connection

bool cCommGpib::ConnectDefault() { return Link().ConnectDefault(); }

bool cCommGpib::Connect(cCommSettings /*settings*/) { return ConnectDefault(); }

bool cCommGpib::Disconnect()
{
    m_boardFound = false;
    m_outputRequested = false;
    m_statusOutstanding = false;
    m_statusTaken = false;
    return true;
}

bool cCommGpib::Reconnect()
{
    Disconnect();
    return ConnectDefault();
}

bool cCommGpib::IsConnected() { return Link().IsConnected(); }

bool cCommGpib::ConnectionChanged() { return Link().ConnectionChanged(); }

// ---------------------------------------------------------------------------
// What the link port does itself

bool cCommGpib::SetPortNumber(int /*number*/) { return false; }
int cCommGpib::GetPortNumber() { return Link().GetPortNumber(); }
int cCommGpib::GetPortIndex() { return Link().GetPortIndex(); }
std::string cCommGpib::GetDeviceName() { return Link().GetDeviceName(); }
bool cCommGpib::SetSettings(cCommSettings settings) { return Link().SetSettings(settings); }
cCommSettings cCommGpib::GetSettings() { return Link().GetSettings(); }
bool cCommGpib::SetAddressChar(char address) { return Link().SetAddressChar(address); }
char cCommGpib::GetAddressChar() { return Link().GetAddressChar(); }
bool cCommGpib::SetSecondaryAddress(int address) { return Link().SetSecondaryAddress(address); }
int cCommGpib::GetSecondaryAddress() { return Link().GetSecondaryAddress(); }
bool cCommGpib::SetBaudIndex(int /*index*/) { return false; }
bool cCommGpib::CharAvailable() { return Link().CharAvailable(); }
char cCommGpib::GetChar() { return Link().GetChar(); }
bool cCommGpib::SetLineEndMode(int mode) { return Link().SetLineEndMode(mode); }
int cCommGpib::GetLineEndMode() { return Link().GetLineEndMode(); }
bool cCommGpib::SetAuxMode(int mode) { return Link().SetAuxMode(mode); }
int cCommGpib::GetAuxMode() { return Link().GetAuxMode(); }
bool cCommGpib::Drain() { return Link().Drain(); }
const std::string& cCommGpib::ReadAll(float seconds) { return Link().ReadAll(seconds); }
bool cCommGpib::ReadN(std::string& out, int count, float seconds) { return Link().ReadN(out, count, seconds); }
bool cCommGpib::ReadN(char* buffer, int count, float seconds) { return Link().ReadN(buffer, count, seconds); }
const std::string& cCommGpib::ReadLine(float seconds) { return Link().ReadLine(seconds); }
bool cCommGpib::FlushInput() { return Link().FlushInput(); }

bool cCommGpib::PutChar(char ch)
{
    if (m_hold)
        return false;
    return Link().PutChar(ch);
}

bool cCommGpib::WriteN(const char* data, int length)
{
    if (m_hold)
        return false;
    gRemoteLogFile.LogSent(PORT_TYPE_GPIB, data, length);
    return Link().WriteN(data, length);
}

bool cCommGpib::SetReserved1(int value)
{
    m_reserved1 = value;
    return true;
}

bool cCommGpib::SetReserved2(int value)
{
    m_reserved2 = value;
    return true;
}

bool cCommGpib::SetReserved3(int value)
{
    m_reserved3 = value;
    return true;
}
