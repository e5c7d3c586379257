/*
 * Wraps one blocking TCP socket to the loopback network, and hands out or occupies loopback ports.
 * A descriptor of -1 means closed, and the sending and receiving loops then do nothing. The
 * receiving calls fix an end time first and poll for what remains of it before each read, so bytes
 * trickling in do not restart the wait. The two port functions share a map of held sockets.
 */
#include "support/tcp-client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Zero once the end has passed: poll takes a negative time-out as no limit and would wait on.
int RemainingMs(std::chrono::steady_clock::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

cTcpClient::~cTcpClient() { Close(); }

bool cTcpClient::Connect(int port, const char* host)
{
    Close();
    sockaddr_in address = Loopback(port);
    // Only the loopback network 127.0.0.0/8: tests stay on this machine.
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127)
        return false;
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // Set before connect, because TCP settles the window scale during the handshake.
    if (m_receiveBuffer > 0)
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof m_receiveBuffer);
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        Close();
        return false;
    }
    return true;
}

void cTcpClient::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool cTcpClient::Send(const std::string& bytes)
{
    size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        // Without MSG_NOSIGNAL a write to a closed peer would raise SIGPIPE and by default end the
        // test program. A send may take only part of the bytes, so the next starts at done.
        ssize_t sent = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return m_fd >= 0;
}

bool cTcpClient::SendWithin(const std::string& bytes, int timeoutMs)
{
    size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        pollfd waiting{m_fd, POLLOUT, 0};
        // The time-out starts anew for each piece: at 100 ms, three pieces that each wait 80 ms
        // still succeed after 240 ms.
        if (poll(&waiting, 1, timeoutMs) <= 0)
            return false;
        // Writable means some room, not room for everything; without MSG_DONTWAIT this blocking
        // socket could hold the call past the time-out.
        ssize_t sent = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return m_fd >= 0;
}

std::string cTcpClient::Receive(size_t count, int timeoutMs)
{
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0 && bytes.size() < count) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, RemainingMs(end)) <= 0)
            break;
        char buffer[4096];
        // Asks for no more than is still missing, so later bytes stay queued for the next call.
        // With count 5000 and a full first read of 4096, the second asks for 904.
        size_t want = std::min(sizeof buffer, count - bytes.size());
        ssize_t got = recv(m_fd, buffer, want, 0);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

std::string cTcpClient::ReceiveLine(int timeoutMs)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0 && (line.empty() || line.back() != '\n')) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, RemainingMs(end)) <= 0)
            break;
        // Read singly, so that whatever follows the line feed stays in the socket for the next
        // call.
        char byte = 0;
        if (recv(m_fd, &byte, 1, 0) != 1)
            break;
        line += byte;
    }
    return line;
}

std::string cTcpClient::ReceiveFor(int timeoutMs)
{
    std::string bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, RemainingMs(end)) <= 0)
            break;
        char buffer[4096];
        ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

bool cTcpClient::WaitClosed(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, RemainingMs(end)) <= 0)
            return false;
        char buffer[256];
        // Data queued ahead of the close is read and dropped, as recv returns 0 only after it.
        ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
    return false;
}

bool cTcpClient::PeerGone() const
{
    // POLLRDHUP shows the peer's close even while unread bytes are queued, and the zero time-out
    // makes this a look without waiting.
    pollfd state{m_fd, POLLRDHUP, 0};
    return m_fd < 0 || (poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0);
}

namespace {

// The ports FreeLoopbackPort handed out, with the sockets that keep them.
std::map<int, int>& KeptPorts()
{
    static std::map<int, int> kept;
    return kept;
}

} // namespace

int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    const int port = ntohs(address.sin_port);
    KeptPorts()[port] = fd;
    return port;
}

int HoldLoopbackPort(int port)
{
    const auto kept = KeptPorts().find(port);
    if (kept != KeptPorts().end()) {
        // The kept socket has to go first: it is bound to the same port, and the bind below, made
        // without address reuse, would fail.
        close(kept->second);
        KeptPorts().erase(kept);
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = Loopback(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
