#include "communications/comm-ethernet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosted-board/board-net.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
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

bool cCommEthernet::Initialize()
{
    if (m_listen >= 0)
        return true;
    m_log.Write("Start Ethernet intialize");
    CloseSockets();
    const char* failure = nullptr;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_listen < 0)
        failure = "could not open socket...";
    if (!failure && m_net.dhcp)
        RunDhcpClient();

    sockaddr_in address {};
    address.sin_family = AF_INET;
    // On a PC the unauthenticated control port stays on this machine.
    address.sin_addr.s_addr = htonl(IsHostedBoard() ? INADDR_LOOPBACK : INADDR_ANY);
    address.sin_port = htons(m_net.tcpPort);
    if (!failure) {
        m_log.Printf("ss:%d port:%d", m_listen, m_net.tcpPort);
        int one = 1;
        if (setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0)
            failure = "could not set reuse address option...";
        else if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0)
            failure = "could not bind socket...";
        else if (fcntl(m_listen, F_SETFL, O_NONBLOCK) < 0)
            failure = "could not set non-blocking mode...";
        else if (listen(m_listen, 1) < 0)
            failure = "could not mark socket for listening...";
    }
    if (failure) {
        // Written to standard error itself, not through the diagnostic print
        // that drops such lines: a server that did not start is the one
        // failure of the port a user must see, or nothing listens and
        // nothing says why.
        fprintf(stderr, "%s %s\n", failure, strerror(errno));
        CloseSockets();
        return false;
    }
    m_carrierLost = false;
    WatchForInput(m_listen);
    m_log.Write("End Ethernet initialize");
    return true;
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
    CloseSocket(m_client);
    CloseSocket(m_listen);
    m_clientConnected = false;
}

void cCommEthernet::DropClient()
{
    if (m_client < 0 && !m_clientConnected)
        return;
    CloseSocket(m_client);
    m_clientConnected = false;
    m_connectionChanged = true;
    WatchForInput(m_listen);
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
    if (m_listen < 0) {
        CheckCarrierReturn();
        return false;
    }
    if (!m_clientConnected) {
        sockaddr_in peer {};
        socklen_t length = sizeof peer;
        m_client = MayHaveInput(m_listen)
                       ? accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC)
                       : -1;
        if (m_client >= 0) {
            // One client at a time: the server waits again when it leaves.
            StopWatching(m_listen);
            WatchForInput(m_client);
            m_log.Write("Ethernet connect");
            m_connectionChanged = true;
            m_carrierTimer.Start();
            m_clientConnected = true;
        }
    }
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

void cCommEthernet::Receive(bool& lineArrived)
{
    for (;;) {
        char ch = 0;
        ssize_t got = recv(m_client, &ch, 1, MSG_DONTWAIT);
        if (got == 1) {
            m_receive.push_back(ch);
            const bool end = IsLineEnd(m_lineEndMode, m_previous, ch);
            m_previous = ch;
            if (m_receive.size() >= kReceiveLimit) {
                m_receive.clear();
                m_error.SetCode(ERR_OVERFLOW);
                m_error.SetMessage("Ethernet receive buffer overflow");
                m_error.Push();
            }
            if (end) {
                m_lineReady = true;
                lineArrived = true;
                return;
            }
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        m_log.Write("connection reset by peer");
        DropClient();
        return;
    }
}

void cCommEthernet::Transmit()
{
    if (m_client < 0 || m_transmit.empty() || m_hold)
        return;
    const size_t count = std::min(kChunk, m_transmit.size());
    ssize_t sent = send(m_client, m_transmit.data(), count, MSG_NOSIGNAL | MSG_DONTWAIT);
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
    return true;
}

bool cCommEthernet::WriteN(const char* data, int length)
{
    if (!m_clientConnected || m_client < 0 || m_hold)
        return false;
    size_t done = 0;
    const size_t total = length > 0 ? static_cast<size_t>(length) : 0;
    while (done < total) {
        ssize_t sent = send(m_client, data + done, total - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break;
        done += static_cast<size_t>(sent);
    }
    gRemoteLogFile.LogSent(PORT_TYPE_ETHERNET, data, static_cast<int>(total));
    return true;
}

bool cCommEthernet::ReadDirect(std::string& out, size_t count, float seconds, bool stopAtLineFeed)
{
    out.clear();
    if (count == 0)
        return true;
    const double limit = static_cast<double>(seconds) * 1e6;
    cTimer timer;
    for (;;) {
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

bool cCommEthernet::SetIpAddress(const std::string& text)
{
    if (!NetConfig::IsValidAddress(text))
        return false;
    if (text != m_net.ipAddress) {
        m_net.ipAddress = text.substr(0, NetConfig::kAddressLength);
        Derive();
    }
    cBoardNet& net = cBoardNet::Instance();
    in_addr address {};
    if (!inet_aton(text.c_str(), &address) || net.SetAddress(m_listen, address) || net.SetFlags(m_listen, 0) ||
        net.SetFlags(m_listen, IFF_UP)) {
        RestoreConfig();
        Reconnect();
        return false;
    }
    cStoreConfig();
    SetNetmask(m_net.netmask);
    return true;
}

bool cCommEthernet::SetNetmask(const std::string& text)
{
    if (m_listen >= 0)
        Reconnect();
    if (!NetConfig::IsValidAddress(text))
        return false;
    if (text != m_net.netmask) {
        m_net.netmask = text.substr(0, NetConfig::kAddressLength);
        Derive();
    }
    in_addr mask {};
    if (!inet_aton(text.c_str(), &mask)) {
        RestoreConfig();
        Reconnect();
        return false;
    }
    cBoardNet& net = cBoardNet::Instance();
    if (net.SetNetmask(m_listen, mask) || net.SetFlags(m_listen, 0) || net.SetFlags(m_listen, IFF_UP))
        return false;
    cStoreConfig();
    SetGateway(GetGateway());
    return true;
}

bool cCommEthernet::SetGateway(const std::string& text)
{
    if (m_listen >= 0)
        Reconnect();
    if (!NetConfig::IsValidAddress(text))
        return false;
    in_addr gateway {};
    if (!inet_aton(text.c_str(), &gateway)) {
        RestoreConfig();
        Reconnect();
        return false;
    }
    cBoardNet& net = cBoardNet::Instance();
    // The kernel deletes a route only by its own gateway: a changed gateway
    // first removes the route of the one it replaces, else that stays.
    in_addr old {};
    if (text != m_net.gateway && inet_aton(m_net.gateway.c_str(), &old) && old.s_addr != INADDR_ANY) {
        int error = net.DeleteDefaultRoute(m_listen, old);
        if (error && error != ESRCH)
            return false;
    }
    int error = net.DeleteDefaultRoute(m_listen, gateway);
    if (error && error != ESRCH)
        return false;
    if (gateway.s_addr != INADDR_ANY && net.AddDefaultRoute(m_listen, gateway))
        return false;
    if (text != m_net.gateway) {
        m_net.gateway = text.substr(0, NetConfig::kAddressLength);
        cStoreConfig();
    }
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

bool cCommEthernet::SetTcpPort(int port)
{
    if (port < 1024 || port > 65535)
        return false;
    if (port == m_net.tcpPort)
        return true;
    m_net.tcpPort = static_cast<uint16_t>(port);
    cStoreConfig();
    if (m_listen >= 0)
        Reconnect();
    return true;
}

bool cCommEthernet::SetHostname(const std::string& /*text*/) { return true; }

bool cCommEthernet::SetDhcp(bool on)
{
    if (on == m_net.dhcp)
        return true;
    Disconnect();
    m_net.dhcp = on;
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
    if (!ReplaceFile(GetSettingsFile(), NetConfig::Format(m_net))) {
        m_error.SetCode(ERR_DEVICE_OPEN);
        m_error.SetMessage("Store file open error cCommEthernet::cStoreConfig");
        return false;
    }
    return true;
}

bool cCommEthernet::SetDefaultConfig()
{
    m_net = sNetSettings();
    return cStoreConfig();
}

bool cCommEthernet::RestoreConfig()
{
    FILE* file = fopen(GetSettingsFile().c_str(), "re");
    if (!file) {
        m_error.SetCode(ERR_DEVICE_OPEN);
        m_error.SetMessage("Load file open error cCommEthernet::RestoreConfig");
        SetDefaultConfig();
        return false;
    }
    const int hits = NetConfig::Read(file, m_net);
    fclose(file);
    if (hits == NetConfig::kCompleteHits) {
        Derive();
        return true;
    }
    m_error.SetCode(ERR_COMMUNICATION);
    m_error.SetMessage("Get string error cCommEthernet::RestoreConfig");
    SetDefaultConfig();
    return false;
}
