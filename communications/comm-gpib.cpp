#include "communications/comm-gpib.h"

#include <algorithm>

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

    const std::string answer = link.Query(kBoardCommand[BOARD_IDENTITY]);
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
    // Finish an outstanding status exchange first, for 2 whole seconds at most.
    cTimer watch;
    while (m_statusOutstanding) {
        Update();
        if (watch.ElapsedSeconds() > kStatusFinishSeconds) {
            m_statusOutstanding = false;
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
// Poll cycle

void cCommGpib::StatusStep()
{
    cProtocolZentar& link = GetBoardLink();
    if (!m_statusOutstanding) {
        link.Write(kBoardCommand[BOARD_STATUS]);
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
    if (!link.WaitResponse(kStatusWaitMicroseconds, true))
        return;
    const std::string reply = link.GetResponse();
    m_statusOutstanding = false;
    if (reply.size() < kStatusReplyLength) {
        m_log.Write("short status reply, status kept: " + reply);
        return;
    }
    m_status = cProtocol::ParseHexByte(reply.substr(kStatusHigh, 2)) * 256u +
               cProtocol::ParseHexByte(reply.substr(kStatusLow, 2));
}

void cCommGpib::OutputStep()
{
    if (m_statusOutstanding || !(m_status & kOutputReady))
        return;
    if (!m_pending.empty() && (!m_hold || IsTunnelled())) {
        GetBoardLink().Send(kBoardCommand[BOARD_WRITE], std::to_string(m_pending.size()) + " " + m_pending);
        m_pending.clear();
        m_status &= ~kOutputReady;
    } else {
        m_outputRequested = true;
    }
}

bool cCommGpib::Update()
{
    StatusStep();
    OutputStep();
    if (!IsPumping())
        PumpTunnel();
    // On a PC the idle wait ends for the next status request at once, as the
    // board's loop sends it; an outstanding one waits for its reply (input)
    // or for the time to ask again.
    if (m_statusOutstanding)
        WakeWithin(this, kStatusRetryMicroseconds + 1 -
                             std::min(kStatusRetryMicroseconds, m_statusTimer.ElapsedMicroseconds()));
    else
        WakeWithin(this, 0);
    return !m_statusOutstanding && (m_status & kMav);
}

bool cCommGpib::LineReady()
{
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
    m_line = GetBoardLink().Query(kBoardCommand[BOARD_READ]);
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
