// The remote manager's commands and queries: registered from one table on
// every channel. Here the requests of a port row (channel, SRQ mask,
// output format, repeat, go-to-local, traffic, capture, tunnels); the port
// settings are in remotemgr-settings.cpp.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "command/command.h"
#include "command/password-mask.h"
#include "communications/comm.h"
#include "communications/port-roles.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "managers/commgr.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "utility/channels.h"

extern char** environ;

namespace {

// SRQ mask bits by the word that sets them; a mask of neither is "NONE".
struct sSrqBit {
    const char* word;
    int32_t bit;
};
// The bits must stay distinct: SetSrqMask adds them up and SrqMaskQuery tests them one by one, in
// this order.
constexpr sSrqBit kSrqBits[] = {{"ERROR", 1}, {"STABLE", 2}};
constexpr const char* kSrqNone = "NONE";

// CMD_OUTFORM takes 1 to 7 for output formats 0 to 6.
constexpr unsigned kOutputFormats = 7;

// Names of the port roles and of message sources, for the tunnel panel.
constexpr const char* kRoleNames[] = {"NONE",      "CONSOLE",     "SENSOR 1", "SENSOR 2", "SENSOR 3",
                                      "BAROMETER", "TOUCHSCREEN", "RS232",    "USB",      "ETHERNET",
                                      "WIFI",      "GPIB",        "ADAPTER BOARD"};
constexpr const char* kSourceNames[] = {"SYSTEM", "LOCAL",    "GPIB0", "GPIB1",     "RS232",
                                        "USB",    "ETHERNET", "WIFI",  "BLUETOOTH", "UNKNOWN"};
// OpenTunnel indexes the names by message source, so a new row without a name must stop the build.
static_assert(sizeof kSourceNames / sizeof kSourceNames[0] == cRemoteMgr::kRows, "a name per row");

// The sensor channels a one-character tunnel name selects.
struct sTunnelName {
    const char* names;  // either character
    int channel;
};
constexpr sTunnelName kTunnelNames[] = {{"A1", kChannelA}, {"B2", kChannelB}, {"C3", kChannelC}};
// The row named GPIB1 above; together with REMOTE_GPIB it makes up the sources that may not tunnel
// to GPIB.
constexpr int kGpibSecondSource = 3;

bool ContainsAny(const std::string& text, const char* characters)
{
    return text.find_first_of(characters) != std::string::npos;
}

const cResponse* Execute(int id, const cMessage& message) { return cCommand::Instance()->Execute(id, message); }

// Runs a tool with its arguments, no shell; its exit status, -1 when it
// could not run.
int RunTool(const std::string& tool, const std::string& argument)
{
    // Local copies, because the argument vector takes pointers to writable characters.
    std::string name = tool;
    std::string path = argument;
    char* argv[] = {name.data(), path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than setting errno, so any non-zero value is a
    // failure; it looks a bare tool name up in PATH.
    if (posix_spawnp(&pid, name.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // Waiting also reaps the child, which would otherwise stay a zombie. A signal may interrupt
    // the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A tool ended by a signal has no exit status and counts as one that could not run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// One row per request id. Handlers that serve several ids, such as SerialSetting, EthernetSetting,
// PortQuery and TrafficQuery, look at the message's command again to tell them apart, so a new id
// for one of them needs an entry there as well as a row here.
const cRemoteMgr::sCommandRow cRemoteMgr::kCommands[] = {
    {CMD_CHAN, &cRemoteMgr::SetChannel},
    {CMD_ADDR, &cRemoteMgr::SetGpibAddress},
    {CMD_SRQMASK, &cRemoteMgr::SetSrqMask},
    {CMD_REMC, &cRemoteMgr::NotImplemented},
    {CMD_GTL, &cRemoteMgr::GoToLocal},
    {CMD_REMREPEAT, &cRemoteMgr::RepeatOn},
    {CMD_REMSTOP, &cRemoteMgr::RepeatOff},
    {CMD_SBAUD, &cRemoteMgr::SerialSetting},
    {CMD_SDATA, &cRemoteMgr::SerialSetting},
    {CMD_SSTOP, &cRemoteMgr::SerialSetting},
    {CMD_SPARITY, &cRemoteMgr::SerialSetting},
    {CMD_TERM, &cRemoteMgr::NotImplemented},
    {CMD_ECHO, &cRemoteMgr::SerialSetting},
    {CMD_IP, &cRemoteMgr::EthernetSetting},
    {CMD_NETMASK, &cRemoteMgr::EthernetSetting},
    {CMD_GATEWAY, &cRemoteMgr::EthernetSetting},
    {CMD_PORT, &cRemoteMgr::EthernetSetting},
    {CMD_DHCP, &cRemoteMgr::EthernetSetting},
    {CMD_HOSTNAME, &cRemoteMgr::EthernetSetting},
    {CMD_OUTFORM, &cRemoteMgr::SetOutputFormatCommand},
    {CMD_CMDSET, &cRemoteMgr::SetCommandSet},
    {CMD_CAPTURE, &cRemoteMgr::Capture},
    {CMD_TUNNEL, &cRemoteMgr::OpenTunnel},
    {CMD_TUNNEL_STOP, &cRemoteMgr::TunnelStop},
    {CMD_GPIB_INITIALIZE, &cRemoteMgr::InitializeGpib},
    {QRY_CHAN, &cRemoteMgr::ChannelQuery},
    {QRY_REMOTE_CHANGE, &cRemoteMgr::RemoteChangeQuery},
    {QRY_REMOTE_STATE, &cRemoteMgr::RemoteStateQuery},
    {QRY_ADDR, &cRemoteMgr::PortQuery},
    {QRY_SRQMASK, &cRemoteMgr::SrqMaskQuery},
    {QRY_GPIB_VERSION, &cRemoteMgr::PortQuery},
    {QRY_SBAUD, &cRemoteMgr::PortQuery},
    {QRY_SDATA, &cRemoteMgr::PortQuery},
    {QRY_SSTOP, &cRemoteMgr::PortQuery},
    {QRY_SPARITY, &cRemoteMgr::PortQuery},
    {QRY_PROTOCOL, &cRemoteMgr::NotImplemented},
    {QRY_TERM, &cRemoteMgr::NotImplemented},
    {QRY_ECHO, &cRemoteMgr::PortQuery},
    {QRY_IP, &cRemoteMgr::PortQuery},
    {QRY_NETMASK, &cRemoteMgr::PortQuery},
    {QRY_GATEWAY, &cRemoteMgr::PortQuery},
    {QRY_PORT, &cRemoteMgr::PortQuery},
    {QRY_DHCP, &cRemoteMgr::PortQuery},
    {QRY_HOSTNAME, &cRemoteMgr::PortQuery},
    {QRY_MACADDRESS, &cRemoteMgr::PortQuery},
    {QRY_OUTFORM, &cRemoteMgr::OutputFormatQuery},
    {QRY_CMDSET, &cRemoteMgr::CommandSetQuery},
    {QRY_SUBCMDSET, &cRemoteMgr::DialectQuery},
    {QRY_REMOTE_ACTIVITY, &cRemoteMgr::ActivityQuery},
    {QRY_NEW_INPUT, &cRemoteMgr::TrafficQuery},
    {QRY_NEW_OUTPUT, &cRemoteMgr::TrafficQuery},
    {QRY_LAST_INPUT, &cRemoteMgr::TrafficQuery},
    {QRY_LAST_OUTPUT, &cRemoteMgr::TrafficQuery},
};
void cRemoteMgr::RegisterCommands()
{
    // With CMD_INSTALL, registered on its own object.
    cCommand* bus = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        for (const sCommandRow& row : kCommands)
            bus->RegisterCmd(channel, row.id, this, row.handler);
        bus->RegisterCmd(channel, CMD_INSTALL, &m_install, &cInstallCommand::Execute);
    }
}

// Narrower than IsRow: a row may exist for a source that has no port to poll, such as one that
// only keeps a channel or a mask. Code that goes on to use PortOf with a message's source checks
// this first.
bool cRemoteMgr::IsPortRow(int port)
{
    for (int row : kPollOrder)
        if (row == port)
            return true;
    return false;
}

// Rows without a port give 0, without asking for a port object.
uint32_t cRemoteMgr::SessionOf(int row) { return IsPortRow(row) ? PortOf(row)->GetSession() : 0; }

cInstallCommand::sRequestPort cRemoteMgr::InstallPort(int source) const
{
    // A source without a port gets an empty request port; the table of line ends is then not read.
    if (!IsPortRow(source))
        return {};
    return {PortOf(source), m_lineEndedAtCr[source]};
}

// The answer is built in the one m_response that the handlers share, so the returned pointer holds
// this answer only until the next one is built. Clearing first keeps text or numbers of an earlier
// answer out of it.
const cResponse* cRemoteMgr::Answer(bool ok, int displayCode)
{
    m_response.Clear();
    m_response.SetOk(ok);
    m_response.SetDCode(displayCode);
    return &m_response;
}

const cResponse* cRemoteMgr::AnswerText(const std::string& text)
{
    m_response.Clear();
    m_response.SetText(text);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cRemoteMgr::AnswerYesNo(bool yes)
{
    m_response.Clear();
    m_response.SetText(yes);
    m_response.SetOk(true);
    return &m_response;
}

// ---------------------------------------------------------------------------
// Commands

// A port's requests go to a channel only when the text names one and it has
// a sensor; else the port keeps its channel.
const cResponse* cRemoteMgr::SetChannel(cMessage& message)
{
    m_response.Clear();
    const int row = message.GetSource();
    const cResponse* named = Execute(QRY_CHAN_ENUM, message);
    if (!named->IsOk())
        return &RESPONSE_FAIL;
    // Set before the presence query, which takes the channel to ask about from the message.
    message.SetChannel(named->GetInt());
    // The row is checked first, so a source without a row never reaches m_channel and the presence
    // query is not sent for it.
    if (!IsRow(row) || !Execute(QRY_PRESENT, message)->GetFieldBool(0))
        return &RESPONSE_FAIL;
    m_channel[row] = message.GetChannel();
    return Answer(true, kDisplayChannel);
}

const cResponse* cRemoteMgr::SetSrqMask(cMessage& message)
{
    const int row = message.GetSource();
    if (!IsRow(row))
        return Answer(false);
    // The request replaces the mask rather than adding to it: a text with both words gives 1 + 2 =
    // 3, and a text with neither leaves 0, which reads back as NONE.
    m_srqMask[row] = 0;
    for (const sSrqBit& bit : kSrqBits)
        if (message.Contains(bit.word))
            m_srqMask[row] += bit.bit;
    return Answer(true);
}

const cResponse* cRemoteMgr::GoToLocal(cMessage&)
{
    // A message of its own, so that the unlock does not overwrite the parameter of the request.
    cMessage unlock;
    unlock.SetParam("FALSE");
    Execute(CMD_KLOCK, unlock);
    // All polled ports return to local, not only the one that asked, since the remote state
    // cleared below is a single flag for the whole instrument.
    for (int port : kPollOrder) {
        PortOf(port)->GoToLocal();
        PortOf(port)->EndSession();
    }
    m_remoteState = false;
    return Answer(true, kDisplayRemoteSettings);
}

const cResponse* cRemoteMgr::RepeatOn(cMessage& message)
{
    const int row = message.GetSource();
    if (IsRow(row)) {
        m_repeat[row] = true;
        // Remembers which session asked for the repeat, so that it can be told from a later
        // session on the same row; a row without a port records 0.
        m_repeatSession[row] = SessionOf(row);
    }
    return Answer(IsRow(row));
}

const cResponse* cRemoteMgr::RepeatOff(cMessage& message)
{
    const int row = message.GetSource();
    if (IsRow(row))
        m_repeat[row] = false;
    return Answer(IsRow(row));
}

// Takes the number as the host writes it and stores it one lower: 1 is stored as 0 and 7 as 6,
// while 0 and 8 are refused and leave the format as it was. OutputFormatQuery adds the 1 back.
bool cRemoteMgr::SetOutputFormat(int row, unsigned value)
{
    if (!IsRow(row) || value < 1 || value > kOutputFormats)
        return false;
    m_outputFormat[row] = static_cast<int32_t>(value) - 1;
    return true;
}

const cResponse* cRemoteMgr::SetOutputFormatCommand(cMessage& message)
{
    return Answer(SetOutputFormat(message.GetSource(), message.GetFieldUInt(0)));
}

// The screen as a picture where the remote-view service finds it.
const cResponse* cRemoteMgr::Capture(cMessage&)
{
    // Waits until the tool has ended. Any exit status answers ok; only a tool that could not run
    // or was ended by a signal, -1 from RunTool, fails.
    return Answer(RunTool(kScreenCaptureTool, BoardPath(kScreenCapture)) >= 0);
}

// ---------------------------------------------------------------------------
// Tunnels

int cRemoteMgr::PresentRole(int channel, cMessage& message)
{
    // The channel stays set in the message after the return: OpenTunnel later records it as the
    // tunnel's channel.
    message.SetChannel(channel);
    if (!Execute(QRY_PRESENT, message)->GetFieldBool(0))
        return ROLE_NONE;
    switch (channel) {
    case kChannelB:
        return ROLE_SENSOR_B;
    case kChannelC:
        return ROLE_SENSOR_C;
    case kChannelBarometric:
        return ROLE_BAROMETER;
    default:
        return ROLE_SENSOR_A;
    }
}

// Finds the far end of a tunnel from the upper-cased parameter, or ROLE_NONE when the name fits
// nothing or no sensor is present. The tests run in order, GPIB, BARO, SEN, then a single
// character, so a text holding both GPIB and SEN is taken as GPIB.
int cRemoteMgr::TunnelRole(const std::string& parameter, cMessage& message)
{
    const int source = message.GetSource();
    // A request that came in over GPIB cannot tunnel to GPIB, as both ends would be the same bus.
    if (parameter.find("GPIB") != std::string::npos)
        return source == REMOTE_GPIB || source == kGpibSecondSource ? ROLE_NONE : ROLE_GPIB;
    if (parameter.find("BARO") != std::string::npos) {
        message.SetChannel(kChannelBarometric);
        return Execute(QRY_BARO_PRESENT, m_message)->GetFieldBool(0) ? ROLE_BAROMETER : ROLE_NONE;
    }
    // "SEN" and the rest: nothing more is the port's own channel, a single
    // A or 1 is A; else a B or 2, then a C or 3, anywhere in the rest.
    std::string name = parameter;
    bool single = name.size() == 1;
    if (parameter.rfind("SEN", 0) == 0) {
        name = parameter.substr(3);
        // A bare SEN means the channel the port already uses, so a source without a row has
        // nothing to fall back on.
        if (name.empty())
            return IsRow(source) ? PresentRole(m_channel[source], message) : ROLE_NONE;
        if (name == "A" || name == "1")
            return PresentRole(kChannelA, message);
        // Even a one-character rest such as the B of SENB is no longer single: A and 1 were
        // settled just above, so the search below can leave channel A out.
        single = false;
    } else if (!single) {
        // Without SEN in front, only a one-character name is accepted: B opens channel B, while B2
        // gives no tunnel.
        return ROLE_NONE;
    }
    for (const sTunnelName& tunnel : kTunnelNames) {
        if (!single && tunnel.channel == kChannelA)
            continue;
        // The first row that fits wins, so after SEN a rest of C2 selects channel B: the 2 is
        // found before the C is looked for.
        if (ContainsAny(name, tunnel.names))
            return PresentRole(tunnel.channel, message);
    }
    return ROLE_NONE;
}

const cResponse* cRemoteMgr::OpenTunnel(cMessage& message)
{
    m_response.Clear();
    const std::string parameter = message.GetParamUpperTrimmed();
    // One tunnel at a time: a non-zero target means one is already recorded. These requests get
    // the cleared response instead of RESPONSE_OK.
    if (!message.IsRemote() || m_tunnelTarget != 0 || parameter.empty())
        return &m_response;
    // From here on the answer is RESPONSE_OK whether or not a tunnel opens, so the answer alone
    // does not show success; m_tunnelTarget does. This check also keeps the source valid for
    // PortOf and kSourceNames below.
    if (!IsPortRow(message.GetSource()))
        return &RESPONSE_OK;
    const int role = TunnelRole(parameter, message);
    if (role == ROLE_NONE)
        return &RESPONSE_OK;
    // The GPIB end is found by the port number its remote port holds at present, the sensor and
    // barometer ends by their role.
    cComm* far = role == ROLE_GPIB ? cCommunicationsMgr::GetPort(PortOf(REMOTE_GPIB)->GetPortNumber())
                                   : cCommunicationsMgr::GetComm(role);
    // Nothing is recorded for a tunnel the ports refuse.
    if (!far || !PortOf(message.GetSource())->OpenTunnel(far))
        return &RESPONSE_OK;
    // The request's own parameter is overwritten here, which is possible because the role has
    // already been worked out from a copy. From source 4 the panel text starts with "Tunnel active
    // from", then RS232 on the next line.
    message.SetParam(std::string("Tunnel active from\n") + kSourceNames[message.GetSource()] + " to " +
                     kRoleNames[role]);
    Execute(CMD_APP_TUNNEL_SET_STRING, message);
    m_tunnelTarget = role;
    // The channel that TunnelRole left in the message; a GPIB tunnel keeps the channel the request
    // came with.
    m_tunnelChannel = message.GetChannel();
    return &RESPONSE_OK;
}

// ---------------------------------------------------------------------------
// Queries

const cResponse* cRemoteMgr::ChannelQuery(cMessage& message)
{
    message.SetChannel(GetChannel(message.GetSource()));
    // Copied into m_response, so the answer returned is the manager's own and not the one the
    // other handler gave.
    m_response = *Execute(QRY_CHAN_TO_TEXT, message);
    return &m_response;
}

const cResponse* cRemoteMgr::RemoteChangeQuery(cMessage&)
{
    // Reading clears the flag, so a change is reported once: a second query answers no until
    // another change is noted. The value is saved first because the answer is built after the
    // clearing.
    const bool changed = m_remoteChanged;
    m_remoteChanged = false;
    return AnswerYesNo(changed);
}

const cResponse* cRemoteMgr::RemoteStateQuery(cMessage&) { return AnswerYesNo(m_remoteState); }

const cResponse* cRemoteMgr::SrqMaskQuery(cMessage& message)
{
    const int row = message.GetSource();
    std::string text;
    for (const sSrqBit& bit : kSrqBits)
        if (IsRow(row) && (m_srqMask[row] & bit.bit))
            text += (text.empty() ? "" : ",") + std::string(bit.word);
    return AnswerText(text.empty() ? kSrqNone : text);
}

const cResponse* cRemoteMgr::OutputFormatQuery(cMessage& message)
{
    return AnswerText(std::to_string(GetOutputFormat(message.GetSource()) + 1));
}

const cResponse* cRemoteMgr::DialectQuery(cMessage& message)
{
    const int row = message.GetSource();
    // Checked here because the parser manager would answer for the native parser when given a port
    // outside its rows.
    const int dialect = IsRow(row) ? m_parserMgr->PortDialect(row) : 0;
    AnswerText(std::to_string(dialect));
    // Set after AnswerText, which clears the response: the dialect goes out both as text and as a
    // number.
    m_response.SetNumber(dialect);
    return &m_response;
}

const cResponse* cRemoteMgr::ActivityQuery(cMessage&)
{
    // Cleared by reading, like the remote change, but one flag covers all ports: whoever asks
    // first takes the news.
    const bool activity = m_activity;
    m_activity = false;
    return AnswerYesNo(activity);
}

// The troubleshooting screen's view of a port's traffic: the message's
// source names the port; other sources have none.
const cResponse* cRemoteMgr::TrafficQuery(cMessage& message)
{
    const int row = message.GetSource();
    if (!IsPortRow(row))
        return AnswerText("");
    // The two "new" queries clear their port's flag as they read it; the two "last" queries change
    // nothing and can be repeated.
    switch (message.GetCommand()) {
    case QRY_NEW_INPUT: {
        const bool fresh = m_newInput[row];
        m_newInput[row] = false;
        return AnswerYesNo(fresh);
    }
    case QRY_NEW_OUTPUT: {
        const bool fresh = m_newOutput[row];
        m_newOutput[row] = false;
        return AnswerYesNo(fresh);
    }
    case QRY_LAST_INPUT:
        return AnswerText(m_lastInput[row]);
    default:
        // A reply may echo a request: its passwords are hidden as the input's.
        return AnswerText(MaskPasswords(m_lastOutput[row]));
    }
}
