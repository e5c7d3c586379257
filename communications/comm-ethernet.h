// The Ethernet remote port: a TCP server on eth0 that serves one client at
// a time, and the instrument's network settings (file ".ifconfig" in the
// settings directory), applied to eth0.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "communications/comm.h"
#include "communications/net-config.h"
#include "utility/timer.h"

class cCommEthernet : public cComm {
public:
    static constexpr int kPortNumber = 37;
    // Bytes of PutChar output sent per pass.
    static constexpr size_t kChunk = 511;
    // The receive queue is emptied when it reaches this size.
    static constexpr size_t kReceiveLimit = 65536;
    // Output the client's socket has not taken yet, held for it; a client
    // whose output would grow beyond this has stopped reading and is
    // dropped, so it cannot hold the instrument.
    static constexpr size_t kOutputLimit = 65536;
    // Keepalive of the served connection: a peer that has vanished (cable
    // pulled, host crashed) is given up after about idle + interval * probes
    // seconds, and the one client place is free again.
    static constexpr int kKeepAliveIdleSeconds = 10;
    static constexpr int kKeepAliveIntervalSeconds = 5;
    static constexpr int kKeepAliveProbes = 3;
    // The carrier file is read at most once per period.
    static constexpr uint32_t kCarrierPeriodMicroseconds = 3000000;
    // While another socket holds the server's port, the server tries to
    // take it again once per period, and listens as soon as it frees.
    static constexpr uint32_t kPortRetryMicroseconds = 1000000;
    static constexpr int kDefaultLineEndMode = 4;

    cCommEthernet();
    ~cCommEthernet() override;

    // Opens the server (runs the DHCP client first when DHCP is on); true
    // when it listens. An open server whose port another socket holds
    // waits for it (and says so on standard error once).
    bool Initialize();
    bool IsListening() const { return m_serving; }
    bool IsWaitingForPort() const { return m_listen >= 0 && !m_serving; }

    // Network settings.
    bool SetIpAddress(const std::string& text);
    std::string GetIpAddress();
    bool SetNetmask(const std::string& text);
    std::string GetNetmask();
    bool SetGateway(const std::string& text);
    std::string GetGateway();
    // With the server open, a port another socket holds is refused (false,
    // and the refusal's text for the host) and the server keeps its port.
    bool SetTcpPort(int port, std::string* refusal = nullptr);
    int GetTcpPort() const { return m_net.tcpPort; }
    bool SetHostname(const std::string& text);
    std::string GetHostname() const { return m_hostname; }
    bool SetDhcp(bool on);
    bool GetDhcp() const { return m_net.dhcp; }
    std::string GetMacAddress();
    std::string GetNetwork() const { return m_net.network; }
    std::string GetBroadcast() const { return m_net.broadcast; }
    bool RestoreConfig();
    bool cStoreConfig();
    bool SetDefaultConfig();
    const std::string& GetSettingsDirectory() const { return m_directory; }
    std::string GetSettingsFile() const { return m_directory + NetConfig::kFileName; }

    // cComm
    bool SetPortNumber(int number) override;
    int GetPortNumber() override { return kPortNumber; }
    int GetType() override { return PORT_TYPE_ETHERNET; }
    int GetPortIndex() override { return 0; }
    std::string GetDeviceName() override { return "/dev/eth0"; }
    bool SetSettings(cCommSettings settings) override;
    cCommSettings GetSettings() override { return m_settings; }
    bool SetAddressChar(char address) override;
    char GetAddressChar() override { return m_settings.addressChar; }
    bool SetPrimaryAddress(int address) override;
    int GetPrimaryAddress() override { return m_settings.primaryAddress; }
    bool SetSecondaryAddress(int address) override;
    int GetSecondaryAddress() override { return m_settings.secondaryAddress; }
    bool SetReserved1(int value) override;
    int GetReserved1() override { return m_settings.reserved1; }
    bool SetReserved2(int value) override;
    int GetReserved2() override { return m_settings.reserved2; }
    bool SetReserved3(int value) override;
    int GetReserved3() override { return m_settings.reserved3; }

    bool GoToLocal() override;
    bool IsRemoteActive() override { return IsConnected(); }
    bool RemoteActivityChanged() override;

    bool ConnectDefault() override;
    bool Connect(cCommSettings settings) override;
    bool Disconnect() override;
    bool Reconnect() override;
    bool IsConnected() override { return m_clientConnected; }
    bool ConnectionChanged() override;

    bool Update() override;

    bool SetBaudIndex(int index) override;
    int GetBaudIndex() override { return 3; }
    std::string GetBaudText() override { return "?"; }

    bool CharAvailable() override;
    bool SetLineEndMode(int mode) override;
    int GetLineEndMode() override { return m_lineEndMode; }
    bool SetAuxMode(int mode) override;
    int GetAuxMode() override { return m_auxMode; }
    bool LineReady() override;

    const std::string& GetLine() override;
    char GetChar() override;
    bool PutChar(char ch) override;
    bool WriteN(const char* data, int length) override;
    bool Drain() override { return true; }
    const std::string& ReadAll(float seconds) override;
    bool ReadN(std::string& out, int count, float seconds) override;
    bool ReadN(char* buffer, int count, float seconds) override;
    bool FlushInput() override { return true; }
    bool Purge() override { return true; }

    // Whether a line ends at ch, given the byte before it (by line-end mode).
    static bool IsLineEnd(int mode, char previous, char ch);

private:
    // Opens the server, on a socket already listening on its port when one
    // is given (-1: the server takes its port itself).
    bool Open(int server);
    // Listens on the port, or waits for it: false then.
    bool TakePort();
    void RetryPort();
    // The server listens on the socket (which replaces the socket it had
    // while it waited).
    void Serve(int server);
    void RunDhcpClient();
    void Accept();
    // Closes the client's connection and forgets what it left in the queues.
    void DropClient();
    void CloseSockets();
    void ForgetClientData();
    bool CarrierDown();
    void CheckCarrierReturn();
    void Receive(bool& lineArrived);
    void Queue(char ch);
    void Transmit();
    // Sends what the socket takes now of the held output, without waiting;
    // true when nothing is left.
    bool SendHeld();
    // Drops the client when its output has grown beyond kOutputLimit;
    // false then.
    bool KeepWithinOutputLimit();
    // Receives up to count bytes directly from the client within the time.
    // A line feed ends early when stopAtLineFeed; false on time-out.
    bool ReadDirect(std::string& out, size_t count, float seconds, bool stopAtLineFeed);
    void Derive();
    // The requests that put an address, a netmask or a default route on
    // eth0 (no settings change); false when one fails.
    bool ApplyAddress(const std::string& text);
    bool ApplyNetmask(const std::string& text);
    bool ApplyGateway(const std::string& from, const std::string& to);

    // The server's socket while it is open: the listening socket, or while
    // the server waits for its port a socket that only carries the
    // interface requests.
    int m_listen = -1;
    bool m_serving = false;
    // The wait for the port has been told on standard error (once, until
    // the server listens).
    bool m_waitTold = false;
    int m_client = -1;
    cCommSettings m_settings;
    std::string m_hostname;
    sNetSettings m_net;
    bool m_clientConnected = false;
    bool m_connectionChanged = true;
    bool m_lineReady = false;
    bool m_addressError = false;
    // The server was closed by a carrier loss and re-opens on its return.
    bool m_carrierLost = false;
    int m_lineEndMode = kDefaultLineEndMode;
    int m_auxMode = 0;
    char m_previous = 0;
    std::deque<char> m_receive;
    // A line outgrew the receive queue: what arrives up to its end is no
    // line of its own and is dropped.
    bool m_dropToLineEnd = false;
    // Bytes read from the client and not yet taken: a line at a time goes
    // to the receive queue, the installer reads them first.
    std::string m_readAhead;
    // PutChar's bytes (sent by Update in chunks), and the bytes WriteN was
    // given that the socket has not taken yet (sent first).
    std::string m_transmit;
    std::string m_held;
    std::string m_line;
    std::string m_readAll;
    std::string m_directory;
    cTimer m_carrierTimer;
    cTimer m_reopenTimer;
    cTimer m_portTimer;
};
