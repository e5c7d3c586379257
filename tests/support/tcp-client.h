// A TCP client on the loopback address, as a remote host of the Ethernet
// port; and a free loopback port for a server under test.
#pragma once

#include <cstddef>
#include <string>

class cTcpClient {
public:
    cTcpClient() = default;
    ~cTcpClient();
    cTcpClient(const cTcpClient&) = delete;
    cTcpClient& operator=(const cTcpClient&) = delete;

    // Connects to port on a loopback host (127.0.0.1 unless given);
    // false when refused.
    bool Connect(int port, const char* host = "127.0.0.1");
    // The receive buffer of the next connections (0: the system's); a host
    // with a small one that stops reading backs its replies up quickly.
    void SetReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    bool Send(const std::string& bytes);
    // The same, given up when the peer has taken nothing for the time.
    bool SendWithin(const std::string& bytes, int timeoutMs);
    // Reads until count bytes came or the time-out passed.
    std::string Receive(size_t count, int timeoutMs = 2000);
    // Reads up to and with the first line feed, or what came within the time.
    std::string ReceiveLine(int timeoutMs = 2000);
    // Bytes that arrive within the time (none waited for beyond it).
    std::string ReceiveFor(int timeoutMs);
    // True when the server closed the connection within the time.
    bool WaitClosed(int timeoutMs = 2000);
    // True when the server has closed or reset the connection, seen without
    // reading what it sent.
    bool PeerGone() const;

private:
    int m_fd = -1;
    int m_receiveBuffer = 0;
};

// A loopback TCP port nobody listens on, kept for the program this test
// starts: a socket of this process holds it bound with address reuse and
// not listening until the process ends, so that no other test running at
// the same time is given it while the program starts, and the program,
// which binds its server with address reuse, takes it.
int FreeLoopbackPort();

// Holds a loopback port as another socket may hold a server's port for a
// while (a client's whose local port it is, or another program's): bound
// without address reuse and not listening, so a server cannot bind it and
// a host's connect is refused (a port FreeLoopbackPort kept is let go
// first). The descriptor (close it to free the port), or -1.
int HoldLoopbackPort(int port);
