#include "communications/comm-ethernet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosted-board/board-net.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "utility/medium-errors.h"
#include "utility/usb-logfile.h"
#include "utility/whole-file.h"

namespace {

constexpr const char* kSource = "ethernet.cpp";
constexpr const char* kCarrierFile = "/sys/class/net/eth0/carrier";
constexpr const char* kOperStateFile = "/sys/class/net/eth0/operstate";
constexpr const char* kMacFile = "/sys/class/net/eth0/address";
constexpr const char* kRouteFile = "/proc/net/route";
constexpr const char* kNoDhcpMessage = " Ethernet Error : No DHCP server";
constexpr int kDhcpErrorCode = 16;
constexpr const char* kUnreadableSettings = "NETWORK SETTINGS UNREADABLE: DEFAULTS USED";

// Where a line ends, by line-end mode; modes outside the table never end one.
struct sLineEndRule {
    bool atCr;
    bool atLf;
    bool lfAfterCrOnly;
};

constexpr sLineEndRule kLineEndRules[] = {
    {true, true, false},   // 0: CR or LF
    {true, false, false},  // 1: CR
    {false, true, false},  // 2: LF
    {false, true, true},   // 3: CR LF
    {true, true, false},   // 4: CR or LF
};

std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// The integer in the carrier file: 0 when none can be read from it, -1
// when the file cannot be opened.
int CarrierValue()
{
    FILE* file = fopen(BoardPath(kCarrierFile).c_str(), "re");
    if (!file)
        return -1;
    int value = 0;
    if (fscanf(file, "%d", &value) != 1)
        value = 0;
    fclose(file);
    return value;
}

// Keepalive with short times on a served connection; a refusal only costs
// the early notice of a vanished peer.
void KeepAlive(int fd)
{
    const int options[][3] = {
        {SOL_SOCKET, SO_KEEPALIVE, 1},
        {IPPROTO_TCP, TCP_KEEPIDLE, cCommEthernet::kKeepAliveIdleSeconds},
        {IPPROTO_TCP, TCP_KEEPINTVL, cCommEthernet::kKeepAliveIntervalSeconds},
        {IPPROTO_TCP, TCP_KEEPCNT, cCommEthernet::kKeepAliveProbes},
    };
    for (const auto& option : options)
        if (setsockopt(fd, option[0], option[1], &option[2], sizeof option[2]) < 0)
            KTR_DIAG(stderr, 1, "keepalive option %d: %s\n", option[1], strerror(errno));
}

// A socket listening on the port as the server listens (address reuse, on
// a PC the loopback address only, non-blocking), or -1 with what failed
// (errno as that step left it).
int ListeningSocket(uint16_t port, const char*& failure)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        failure = "could not open socket...";
        return -1;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // On a PC the unauthenticated control port stays on this machine.
    address.sin_addr.s_addr = htonl(IsHostedBoard() ? INADDR_LOOPBACK : INADDR_ANY);
    address.sin_port = htons(port);
    int one = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0)
        failure = "could not set reuse address option...";
    else if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0)
        failure = "could not bind socket...";
    else if (fcntl(fd, F_SETFL, O_NONBLOCK) < 0)
        failure = "could not set non-blocking mode...";
    else if (listen(fd, 1) < 0)
        failure = "could not mark socket for listening...";
    else
        return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

void CloseSocket(int& fd)
{
    if (fd >= 0) {
        StopWatching(fd);
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
    fd = -1;
}

} // namespace

cCommEthernet::cCommEthernet()
{
    m_log.SetSource(kSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kSource);
    m_error.SetType(PORT_TYPE_ETHERNET);
    m_log.Write("Construct ethernet object...");
    m_directory = NetConfig::ChooseDirectory();
    RestoreConfig();
    Initialize();
    if (!m_net.dhcp) {
        SetIpAddress(m_net.ipAddress);
        SetNetmask(m_net.netmask);
        SetGateway(m_net.gateway);
    }
    m_settings.addressChar = '*';
}

cCommEthernet::~cCommEthernet() { Disconnect(); }

// ---------------------------------------------------------------------------
// Server

bool cCommEthernet::Initialize() { return Open(-1); }

bool cCommEthernet::Open(int server)
{
    if (m_listen >= 0) {
        if (server >= 0)
            close(server);
        return m_serving;
    }
    m_log.Write("Start Ethernet intialize");
    CloseSockets();
    // The interface requests go through the server's socket, also while it
    // waits for its port.
    m_listen = server >= 0 ? server : socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_listen < 0) {
        fprintf(stderr, "could not open socket... %s\n", strerror(errno));
        return false;
    }
    if (m_net.dhcp)
        RunDhcpClient();
    m_carrierLost = false;
    if (server >= 0)
        Serve(server);
    else
        TakePort();
    m_log.Write("End Ethernet initialize");
    return m_serving;
}

bool cCommEthernet::TakePort()
{
    m_log.Printf("ss:%d port:%d", m_listen, m_net.tcpPort);
    const char* failure = nullptr;
    const int server = ListeningSocket(m_net.tcpPort, failure);
    if (server >= 0) {
        Serve(server);
        return true;
    }
    // Another socket holds the port: a program, or a client whose local
    // port it is for a moment. Written to standard error itself, not through
    // the diagnostic print that drops such lines: a server that does not
    // listen is the one failure of the port a user must see.
    if (!m_waitTold) {
        fprintf(stderr, "%s %s\n", failure, strerror(errno));
        fprintf(stderr, "TCP server: port %u taken, trying again every second\n", m_net.tcpPort);
        m_waitTold = true;
    }
    m_portTimer.Start();
    WakeWithin(&m_portTimer, kPortRetryMicroseconds);
    return false;
}

void cCommEthernet::RetryPort()
{
    if (m_portTimer.ElapsedMicroseconds() >= kPortRetryMicroseconds)
        TakePort();
}

void cCommEthernet::Serve(int server)
{
    if (server != m_listen)
        CloseSocket(m_listen);
    m_listen = server;
    m_serving = true;
    CancelWake(&m_portTimer);
    WatchForInput(m_listen);
    if (m_waitTold)
        fprintf(stderr, "TCP server: listening on port %u\n", m_net.tcpPort);
    m_waitTold = false;
}

void cCommEthernet::RunDhcpClient()
{
    cBoardNet& net = cBoardNet::Instance();
    net.RunTool("killall", "-q udhcpc");
    if (net.RunTool("udhcpc", "-n -t 3") == 0)
        return;
    m_net.dhcp = false;
    cStoreConfig();
    m_error.SetCode(kDhcpErrorCode);
    m_error.SetMessage(kNoDhcpMessage);
    m_error.Push();
    net.RunTool("killall", "-q udhcpc");
}

void cCommEthernet::CloseSockets()
{
    EndSession();
    CloseSocket(m_client);
    CloseSocket(m_listen);
    m_serving = false;
    CancelWake(&m_portTimer);
    m_clientConnected = false;
    ForgetClientData();
}

void cCommEthernet::DropClient()
{
    if (m_client < 0 && !m_clientConnected)
        return;
    EndSession();
    CloseSocket(m_client);
    m_clientConnected = false;
    m_connectionChanged = true;
    ForgetClientData();
    WatchForInput(m_listen);
}

// A client's half line and unsent output are no part of the next client's.
void cCommEthernet::ForgetClientData()
{
    m_receive.clear();
    m_readAhead.clear();
    CancelWake(&m_readAhead);
    m_transmit.clear();
    m_held.clear();
    m_lineReady = false;
    m_previous = 0;
    m_dropToLineEnd = false;
}

bool cCommEthernet::Disconnect()
{
    CloseSockets();
    m_carrierLost = false;
    return true;
}

bool cCommEthernet::ConnectDefault() { return Initialize(); }

bool cCommEthernet::Connect(cCommSettings /*settings*/) { return ConnectDefault(); }

bool cCommEthernet::Reconnect()
{
    Disconnect();
    return Initialize();
}

bool cCommEthernet::ConnectionChanged()
{
    bool changed = m_connectionChanged;
    m_connectionChanged = false;
    return changed;
}

bool cCommEthernet::GoToLocal()
{
    DropClient();
    return true;
}

bool cCommEthernet::RemoteActivityChanged() { return m_addressError ? true : ConnectionChanged(); }

// 0 in the carrier file means the link is down; a missing file does not.
bool cCommEthernet::CarrierDown()
{
    const bool down = CarrierValue() == 0;
    if (FILE* file = fopen(BoardPath(kOperStateFile).c_str(), "re")) {
        char word[32] = {};
        (void)!fscanf(file, "%31s", word);
        fclose(file);
    }
    return down;
}

// After a carrier loss the server opens again once the carrier reads 1.
void cCommEthernet::CheckCarrierReturn()
{
    if (!m_carrierLost || m_reopenTimer.ElapsedMicroseconds() <= kCarrierPeriodMicroseconds)
        return;
    m_reopenTimer.Start();
    if (CarrierValue() == 1) {
        m_log.Write("carrier back, Ethernet restart");
        Initialize();
    }
}

bool cCommEthernet::Update()
{
    if (!m_serving) {
        if (m_listen >= 0)
            RetryPort();
        else
            CheckCarrierReturn();
        if (!m_serving)
            return false;
    }
    if (!m_clientConnected)
        Accept();
    bool lineArrived = false;
    if (m_client >= 0) {
        bool linkDown = false;
        if (m_carrierTimer.ElapsedMicroseconds() > kCarrierPeriodMicroseconds) {
            linkDown = CarrierDown();
            m_carrierTimer.Start();
        }
        if (linkDown) {
            m_log.Write("Ethernet carrier lost");
            Disconnect();
            m_carrierLost = true;
            m_reopenTimer.Start();
            return false;
        }
        Receive(lineArrived);
        Transmit();
    }
    if (!IsPumping())
        PumpTunnel();
    return lineArrived;
}

void cCommEthernet::Accept()
{
    if (!MayHaveInput(m_listen))
        return;
    sockaddr_in peer {};
    socklen_t length = sizeof peer;
    m_client = accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (m_client < 0)
        return;
    // One client at a time: the server waits again when it leaves.
    StopWatching(m_listen);
    WatchForInput(m_client);
    KeepAlive(m_client);
    m_log.Write("Ethernet connect");
    m_connectionChanged = true;
    m_carrierTimer.Start();
    m_clientConnected = true;
}

// The bytes up to the first line end, at most kReceivePerUpdate of them.
// What the client has sent is read at once, as much as kReceivePerUpdate,
// and taken a line at a time from the read-ahead.
void cCommEthernet::Receive(bool& lineArrived)
{
    if (m_readAhead.empty()) {
        char chunk[kReceivePerUpdate];
        const ssize_t got = recv(m_client, chunk, sizeof chunk, MSG_DONTWAIT);
        // Looked at: what the host sends while its port waits (for a module
        // load) ends no idle wait before the port reads again.
        InputTaken(m_client);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got <= 0) {
            m_log.Write("connection reset by peer");
            DropClient();
            return;
        }
        m_readAhead.assign(chunk, static_cast<size_t>(got));
    }
    size_t taken = 0;
    bool end = false;
    while (taken < m_readAhead.size() && !end) {
        const char ch = m_readAhead[taken++];
        end = IsLineEnd(m_lineEndMode, m_previous, ch);
        m_previous = ch;
        if (!m_dropToLineEnd)
            Queue(ch);
        if (m_dropToLineEnd && end) {
            // The end of a line that overflowed: the next line begins after
            // it.
            m_dropToLineEnd = false;
            end = false;
        }
    }
    m_readAhead.erase(0, taken);
    // On a PC the idle wait does not see bytes read ahead: the next pass
    // takes them without waiting.
    if (m_readAhead.empty())
        CancelWake(&m_readAhead);
    else
        WakeWithin(&m_readAhead, 0);
    if (end) {
        m_lineReady = true;
        lineArrived = true;
    }
}

void cCommEthernet::Queue(char ch)
{
    m_receive.push_back(ch);
    if (m_receive.size() < kReceiveLimit)
        return;
    m_receive.clear();
    // In a mode without line ends the bytes are no lines: none is dropped.
    m_dropToLineEnd = m_lineEndMode >= 0 && m_lineEndMode < static_cast<int>(std::size(kLineEndRules));
    m_error.SetCode(ERR_OVERFLOW);
    m_error.SetMessage("Ethernet receive buffer overflow");
    m_error.Push();
}

bool cCommEthernet::SendHeld()
{
    if (m_hold)
        return m_held.empty();
    while (!m_held.empty()) {
        const ssize_t sent = send(m_client, m_held.data(), m_held.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        m_held.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

// What WriteN could not send goes first; PutChar's bytes follow in chunks.
void cCommEthernet::Transmit()
{
    if (m_client < 0 || m_hold || !SendHeld() || m_transmit.empty())
        return;
    const size_t count = std::min(kChunk, m_transmit.size());
    const ssize_t sent = send(m_client, m_transmit.data(), count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0)
        m_transmit.erase(0, static_cast<size_t>(sent));
}

bool cCommEthernet::IsLineEnd(int mode, char previous, char ch)
{
    if (mode < 0 || mode >= static_cast<int>(sizeof kLineEndRules / sizeof *kLineEndRules))
        return false;
    const sLineEndRule& rule = kLineEndRules[mode];
    if (ch == '\r')
        return rule.atCr;
    if (ch == '\n')
        return rule.atLf && (!rule.lfAfterCrOnly || previous == '\r');
    return false;
}

// ---------------------------------------------------------------------------
// Lines and characters

bool cCommEthernet::CharAvailable()
{
    if (IsTunnelIdle())
        return false;
    return !m_receive.empty();
}

bool cCommEthernet::LineReady()
{
    m_log.Write("QMAV?");
    if (IsTunnelIdle() || !m_lineReady)
        return false;
    m_log.Write("we got it...");
    m_lineReady = false;
    return true;
}

const std::string& cCommEthernet::GetLine()
{
    m_line.clear();
    if (CharAvailable()) {
        m_line.assign(m_receive.begin(), m_receive.end());
        m_receive.clear();
    }
    gRemoteLogFile.LogReceived(PORT_TYPE_ETHERNET, m_line.c_str());
    return m_line;
}

char cCommEthernet::GetChar()
{
    if (m_receive.empty())
        return '\n';
    char ch = m_receive.front();
    m_receive.pop_front();
    return ch;
}

bool cCommEthernet::PutChar(char ch)
{
    if (m_hold || !m_clientConnected)
        return false;
    if (IsTunnelIdle())
        return true;
    m_transmit.push_back(ch);
    return KeepWithinOutputLimit();
}

// Sends at once what the socket takes; the rest is held for it and leaves
// in later passes, so a host that does not read never stops the loop.
bool cCommEthernet::WriteN(const char* data, int length)
{
    if (!m_clientConnected || m_client < 0 || m_hold)
        return false;
    const size_t total = data && length > 0 ? static_cast<size_t>(length) : 0;
    gRemoteLogFile.LogSent(PORT_TYPE_ETHERNET, data, static_cast<int>(total));
    m_held.append(data ? data : "", total);
    SendHeld();
    return KeepWithinOutputLimit();
}

// A client whose output has outgrown the limit has stopped reading: it is
// dropped, and the server serves the next one.
bool cCommEthernet::KeepWithinOutputLimit()
{
    if (m_held.size() + m_transmit.size() <= kOutputLimit)
        return true;
    Fail(ERR_OVERFLOW, "Ethernet host does not read its replies: connection closed", false);
    DropClient();
    return false;
}

bool cCommEthernet::ReadDirect(std::string& out, size_t count, float seconds, bool stopAtLineFeed)
{
    out.clear();
    if (count == 0)
        return true;
    const double limit = static_cast<double>(seconds) * 1e6;
    cTimer timer;
    for (;;) {
        // Held output leaves while the host is waited for.
        SendHeld();
        if (!m_readAhead.empty()) {
            // What the line road read ahead comes first.
            size_t taken = 0;
            bool done = false;
            while (taken < m_readAhead.size() && !done) {
                const char ch = m_readAhead[taken++];
                out.push_back(ch);
                done = out.size() >= count || (stopAtLineFeed && ch == '\n');
            }
            m_readAhead.erase(0, taken);
            if (done)
                return true;
            continue;
        }
        char ch = 0;
        const ssize_t got = recv(m_client, &ch, 1, MSG_DONTWAIT);
        if (got == 1) {
            out.push_back(ch);
            if (out.size() >= count || (stopAtLineFeed && ch == '\n'))
                return true;
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // The host has gone: no byte can come any more.
            m_log.Write("connection reset by peer");
            DropClient();
            return false;
        }
        if (static_cast<double>(timer.ElapsedMicroseconds()) >= limit)
            return false;
    }
}

const std::string& cCommEthernet::ReadAll(float seconds)
{
    if (!m_clientConnected) {
        m_readAll = "not connected\n";
        return m_readAll;
    }
    if (IsTunnelIdle()) {
        m_readAll.clear();
        return m_readAll;
    }
    std::string bytes;
    if (!ReadDirect(bytes, kChunk, seconds, true))
        m_readAll = "timeout\n";
    else if (bytes.size() > kChunk - 1)
        m_readAll = "overflow\n";
    else
        m_readAll = bytes;
    return m_readAll;
}

bool cCommEthernet::ReadN(std::string& out, int count, float seconds)
{
    if (!m_clientConnected)
        return false;
    if (IsTunnelIdle())
        return true;
    return ReadDirect(out, count > 0 ? static_cast<size_t>(count) : 0, seconds, false);
}

bool cCommEthernet::ReadN(char* buffer, int count, float seconds)
{
    if (buffer && count >= 0)
        buffer[0] = '\0';
    if (!m_clientConnected)
        return false;
    if (IsTunnelIdle())
        return true;
    std::string bytes;
    bool complete = ReadDirect(bytes, count > 0 ? static_cast<size_t>(count) : 0, seconds, false);
    if (buffer && count >= 0) {
        memcpy(buffer, bytes.data(), bytes.size());
        buffer[bytes.size()] = '\0';
    }
    return complete;
}

// ---------------------------------------------------------------------------
// Fixed and stored settings

bool cCommEthernet::SetPortNumber(int /*number*/) { return true; }

bool cCommEthernet::SetSettings(cCommSettings settings)
{
    m_settings = settings;
    return true;
}

bool cCommEthernet::SetAddressChar(char address)
{
    m_settings.addressChar = address;
    return true;
}

bool cCommEthernet::SetPrimaryAddress(int address)
{
    m_settings.primaryAddress = address;
    return true;
}

bool cCommEthernet::SetSecondaryAddress(int address)
{
    m_settings.secondaryAddress = address;
    return true;
}

bool cCommEthernet::SetReserved1(int value)
{
    m_settings.reserved1 = value;
    return true;
}

bool cCommEthernet::SetReserved2(int value)
{
    m_settings.reserved2 = value;
    return true;
}

bool cCommEthernet::SetReserved3(int value)
{
    m_settings.reserved3 = value;
    return true;
}

bool cCommEthernet::SetBaudIndex(int /*index*/) { return false; }

bool cCommEthernet::SetLineEndMode(int mode)
{
    m_lineEndMode = mode;
    return true;
}

bool cCommEthernet::SetAuxMode(int mode)
{
    m_auxMode = mode;
    return true;
}

// ---------------------------------------------------------------------------
// Network settings

void cCommEthernet::Derive()
{
    NetConfig::DeriveNetworkAndBroadcast(m_net.ipAddress, m_net.netmask, m_net.network, m_net.broadcast);
}

bool cCommEthernet::ApplyAddress(const std::string& text)
{
    cBoardNet& net = cBoardNet::Instance();
    in_addr address {};
    return inet_aton(text.c_str(), &address) && !net.SetAddress(m_listen, address) && !net.SetFlags(m_listen, 0) &&
           !net.SetFlags(m_listen, IFF_UP);
}

bool cCommEthernet::ApplyNetmask(const std::string& text)
{
    cBoardNet& net = cBoardNet::Instance();
    in_addr mask {};
    return inet_aton(text.c_str(), &mask) && !net.SetNetmask(m_listen, mask) && !net.SetFlags(m_listen, 0) &&
           !net.SetFlags(m_listen, IFF_UP);
}

// The default route moves from one gateway to another. The kernel deletes a
// route only by its own gateway: a changed gateway first removes the route
// of the one it replaces, else that stays.
bool cCommEthernet::ApplyGateway(const std::string& from, const std::string& to)
{
    cBoardNet& net = cBoardNet::Instance();
    in_addr gateway {};
    if (!inet_aton(to.c_str(), &gateway))
        return false;
    in_addr old {};
    if (to != from && inet_aton(from.c_str(), &old) && old.s_addr != INADDR_ANY) {
        const int error = net.DeleteDefaultRoute(m_listen, old);
        if (error && error != ESRCH)
            return false;
    }
    const int error = net.DeleteDefaultRoute(m_listen, gateway);
    if (error && error != ESRCH)
        return false;
    return gateway.s_addr == INADDR_ANY || !net.AddDefaultRoute(m_listen, gateway);
}

// Each setter below that cannot write the settings file (a card that cannot
// be written) puts the old value back, in the port and on eth0, and fails:
// what the instrument shows and uses is what it will start with.

bool cCommEthernet::SetIpAddress(const std::string& text)
{
    if (!NetConfig::IsValidAddress(text))
        return false;
    const sNetSettings old = m_net;
    if (text != m_net.ipAddress) {
        m_net.ipAddress = text.substr(0, NetConfig::kAddressLength);
        Derive();
    }
    if (!ApplyAddress(text)) {
        RestoreConfig();
        Reconnect();
        return false;
    }
    if (!cStoreConfig()) {
        m_net = old;
        ApplyAddress(m_net.ipAddress);
        return false;
    }
    SetNetmask(m_net.netmask);
    return true;
}

// The netmask and the gateway restart the server once they are taken; one
// refused (no address, a request eth0 refuses, a card that keeps nothing)
// changes nothing, the host's connection included.

bool cCommEthernet::SetNetmask(const std::string& text)
{
    in_addr mask {};
    if (!NetConfig::IsValidAddress(text) || !inet_aton(text.c_str(), &mask))
        return false;
    const sNetSettings old = m_net;
    if (text != m_net.netmask) {
        m_net.netmask = text.substr(0, NetConfig::kAddressLength);
        Derive();
    }
    if (!ApplyNetmask(text) || !cStoreConfig()) {
        m_net = old;
        ApplyNetmask(m_net.netmask);
        return false;
    }
    if (m_listen >= 0)
        Reconnect();
    SetGateway(GetGateway());
    return true;
}

bool cCommEthernet::SetGateway(const std::string& text)
{
    in_addr gateway {};
    if (!NetConfig::IsValidAddress(text) || !inet_aton(text.c_str(), &gateway))
        return false;
    if (!ApplyGateway(m_net.gateway, text))
        return false;
    if (text != m_net.gateway) {
        const std::string old = m_net.gateway;
        m_net.gateway = text.substr(0, NetConfig::kAddressLength);
        if (!cStoreConfig()) {
            m_net.gateway = old;
            ApplyGateway(text, old);
            return false;
        }
    }
    if (m_listen >= 0)
        Reconnect();
    return true;
}

std::string cCommEthernet::GetIpAddress()
{
    if (!m_net.dhcp)
        return m_net.ipAddress;
    in_addr address {};
    if (cBoardNet::Instance().GetAddress(m_listen, address)) {
        m_addressError = true;
        KTR_DIAG(stderr, 1, "\r\nioctlerr:%d:", m_listen);
        return "";
    }
    m_connectionChanged = true;
    m_addressError = false;
    return Dotted(address);
}

std::string cCommEthernet::GetNetmask()
{
    if (!m_net.dhcp)
        return m_net.netmask;
    in_addr mask {};
    if (cBoardNet::Instance().GetNetmask(m_listen, mask)) {
        KTR_DIAG(stderr, 1, "ioctlerr");
        return "";
    }
    return Dotted(mask);
}

std::string cCommEthernet::GetGateway()
{
    if (!m_net.dhcp)
        return m_net.gateway;
    FILE* file = fopen(BoardPath(kRouteFile).c_str(), "re");
    if (!file) {
        m_error.SetCode(ERR_DEVICE_OPEN);
        m_error.SetMessage("File open error cCommEthernet::GetGateway");
        return m_net.gateway;
    }
    std::string gateway = "0.0.0.0";
    char line[256];
    while (fgets(line, sizeof line, file)) {
        char* save = nullptr;
        const char* interface = strtok_r(line, " \t\r\n", &save);
        const char* destination = interface ? strtok_r(nullptr, " \t\r\n", &save) : nullptr;
        const char* via = destination ? strtok_r(nullptr, " \t\r\n", &save) : nullptr;
        if (!via || strncmp(interface, "eth", 3) != 0 || strncmp(destination, "00000000", 8) != 0)
            continue;
        while (*via >= 1 && *via <= 32)
            ++via;
        unsigned long value = 0;
        if (sscanf(via, "%16lx", &value) != 1)
            value = 0;
        in_addr address {};
        address.s_addr = static_cast<in_addr_t>(value);
        gateway = Dotted(address);
        break;
    }
    fclose(file);
    return gateway;
}

bool cCommEthernet::SetTcpPort(int port, std::string* refusal)
{
    if (port < 1024 || port > 65535)
        return false;
    if (port == m_net.tcpPort)
        return true;
    // An open server takes the new port before it lets the old one go: a
    // host that asks for a port another socket holds keeps the old one.
    int server = -1;
    if (m_listen >= 0) {
        const char* failure = nullptr;
        server = ListeningSocket(static_cast<uint16_t>(port), failure);
        if (server < 0) {
            const std::string why =
                "TCP port " + std::to_string(port) + " in use, server keeps port " + std::to_string(m_net.tcpPort);
            Fail(ERR_COMMUNICATION, why, false);
            if (refusal)
                *refusal = why;
            return false;
        }
    }
    const uint16_t old = m_net.tcpPort;
    m_net.tcpPort = static_cast<uint16_t>(port);
    if (!cStoreConfig()) {
        m_net.tcpPort = old;
        if (server >= 0)
            close(server);
        return false;
    }
    if (server >= 0) {
        Disconnect();
        Open(server);
    }
    return true;
}

bool cCommEthernet::SetHostname(const std::string& /*text*/) { return true; }

bool cCommEthernet::SetDhcp(bool on)
{
    if (on == m_net.dhcp)
        return true;
    // The switch is written before the server restarts in the other mode.
    m_net.dhcp = on;
    if (!cStoreConfig()) {
        m_net.dhcp = !on;
        return false;
    }
    Disconnect();
    Initialize();
    if (!on) {
        SetIpAddress(m_net.ipAddress);
        SetNetmask(m_net.netmask);
        SetGateway(m_net.gateway);
    }
    cStoreConfig();
    return true;
}

std::string cCommEthernet::GetMacAddress()
{
    FILE* file = fopen(BoardPath(kMacFile).c_str(), "re");
    if (!file)
        return "00-00-00-00-00-00";
    char pairs[6][3] = {"00", "00", "00", "00", "00", "00"};
    (void)!fscanf(file, "%2[^:\n]:%2[^:\n]:%2[^:\n]:%2[^:\n]:%2[^:\n]:%2[^:\n]", pairs[0], pairs[1], pairs[2],
                  pairs[3], pairs[4], pairs[5]);
    fclose(file);
    std::string mac;
    for (int i = 0; i < 6; ++i) {
        if (i)
            mac += '-';
        mac += pairs[i];
    }
    return mac;
}

bool cCommEthernet::cStoreConfig()
{
    struct stat info {};
    if (stat(m_directory.c_str(), &info) != 0)
        mkdir(m_directory.c_str(), 0700);
    const std::string bytes = NetConfig::Format(m_net);
    cFileReplacement file(GetSettingsFile());
    if (file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    // Told as every setting the settings medium does not take.
    m_error.SetCode(ERR_FAILED_COMMAND);
    m_error.SetMessage(MediumFailureText(kSettingNotSaved, SettingsMedium(), file.Error()));
    m_error.PushUnlessPending();
    return false;
}

bool cCommEthernet::SetDefaultConfig()
{
    m_net = sNetSettings();
    return cStoreConfig();
}

bool cCommEthernet::RestoreConfig()
{
    switch (NetConfig::Load(GetSettingsFile(), m_net)) {
    case NetConfig::eLoad::Complete:
        Derive();
        return true;
    case NetConfig::eLoad::Missing:
        m_error.SetCode(ERR_DEVICE_OPEN);
        m_error.SetMessage("Load file open error cCommEthernet::RestoreConfig");
        break;
    case NetConfig::eLoad::Incomplete:
        // A file that is there and cannot be read leaves its record: the
        // port listens where the defaults say, not where the file meant.
        m_error.SetCode(ERR_COMMUNICATION);
        m_error.SetMessage(kUnreadableSettings);
        m_error.Push();
        break;
    }
    SetDefaultConfig();
    return false;
}
