/*
 * Runs both ends of a line-based Unix socket. On the server side the caller collects descriptors
 * with AddPollFds, polls them and hands the result to Serve, which accepts clients, gathers their
 * bytes up to a newline and writes back what the handler returns. On the client side
 * SendControlLine makes one connection for one line, and RunControlClient turns its outcome into
 * an exit status. SocketAddress builds the address for both ends.
 */
#include "tools/common/control-socket.h"

#include <getopt.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // One byte must stay free for the terminating null that the zeroed address supplies: with the
    // 108-byte sun_path of Linux, 107 bytes fit and 108 are refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, path.data(), path.size());
    return true;
}

} // namespace

cControlServer::~cControlServer()
{
    for (const sClient& client : m_clients)
        close(client.fd);
    if (m_listen >= 0) {
        close(m_listen);
        unlink(m_path.c_str());
    }
}

bool cControlServer::Open(const std::string& path)
{
    sockaddr_un address;
    if (!SocketAddress(path, address)) {
        fprintf(stderr, "%s: control path too long\n", m_tool);
        return false;
    }
    // bind fails with EADDRINUSE while a socket file is at the path, even when the server that
    // made it is dead.
    unlink(path.c_str());
    m_path = path;
    // Non-blocking, so an accept for a client that has already gone returns at once instead of
    // stalling the poll loop.
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 4) != 0) {
        fprintf(stderr, "%s: control: %s\n", m_tool, strerror(errno));
        return false;
    }
    return true;
}

void cControlServer::AddPollFds(std::vector<pollfd>& fds) const
{
    if (m_listen >= 0)
        fds.push_back({m_listen, POLLIN, 0});
    for (const sClient& client : m_clients)
        fds.push_back({client.fd, POLLIN, 0});
}

void cControlServer::Serve(const std::vector<pollfd>& fds)
{
    for (const pollfd& fd : fds) {
        if (!fd.revents)
            continue;
        if (m_listen >= 0 && fd.fd == m_listen) {
            Accept();
            continue;
        }
        // Matched by descriptor, since fds may also hold the caller's own entries; those find no
        // client and are passed over.
        for (sClient& client : m_clients)
            if (client.fd == fd.fd && !client.closed) {
                Read(client);
                break;
            }
    }
    // Closing waits until every marked entry is handled: a number closed earlier could be reused
    // by Accept in the same pass, and a stale entry would then match the new client. After an
    // erase the index stays, because the next client has moved into its place.
    for (size_t i = 0; i < m_clients.size();) {
        if (m_clients[i].closed) {
            close(m_clients[i].fd);
            m_clients.erase(m_clients.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void cControlServer::Accept()
{
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0)
        m_clients.push_back({fd, "", false});
}

void cControlServer::Read(sClient& client)
{
    char buffer[1024];
    ssize_t count = read(client.fd, buffer, sizeof buffer);
    // Zero is the peer's hang-up, a negative count an error; either one only marks the client, as
    // Serve does the closing.
    if (count <= 0) {
        client.closed = true;
        return;
    }
    client.input.append(buffer, static_cast<size_t>(count));
    size_t end;
    // One read may bring several lines or part of one: "a\nb\nc" runs the handler on "a" and "b"
    // and keeps "c" for the next read.
    while ((end = client.input.find('\n')) != std::string::npos) {
        std::string line = client.input.substr(0, end);
        client.input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string answer = m_handler(line) + "\n";
        if (write(client.fd, answer.data(), answer.size()) < 0)
            client.closed = true;
    }
}

eControlReach SendControlLine(const std::string& path, const std::string& line, std::string& answer)
{
    answer.clear();
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return eControlReach::PathTooLong;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return eControlReach::NoSocket;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close may overwrite errno, from which RunControlClient prints the reason.
        const int error = errno;
        close(fd);
        errno = error;
        return eControlReach::NoConnection;
    }
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
        // One answer line per connection: read in blocks up to its end
        // (a window probe's answer runs to kilobytes).
        char buffer[4096];
        ssize_t count;
        while ((count = read(fd, buffer, sizeof buffer)) > 0) {
            const char* end = static_cast<const char*>(memchr(buffer, '\n', static_cast<size_t>(count)));
            answer.append(buffer, end ? static_cast<size_t>(end - buffer) : static_cast<size_t>(count));
            if (end)
                break;
        }
    }
    close(fd);
    return eControlReach::Sent;
}

// Needs optind as getopt_long left it. Words left over spoil Examples and Run, while Send requires
// them; since examples is tested before send, both options with a word give Mistake.
eSimMode SimModeAfterOptions(int argc, char** argv, bool help, bool examples, const std::string& send,
                             bool playable, std::vector<std::string>& words)
{
    for (int word = optind; word < argc; ++word)
        words.emplace_back(argv[word]);
    if (help)
        return eSimMode::Help;
    if (examples)
        return words.empty() ? eSimMode::Examples : eSimMode::Mistake;
    if (!send.empty())
        return words.empty() ? eSimMode::Mistake : eSimMode::Send;
    return words.empty() && playable ? eSimMode::Run : eSimMode::Mistake;
}

int RunControlClient(const char* tool, const std::string& socket, const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    std::string answer;
    switch (SendControlLine(socket, line, answer)) {
    case eControlReach::Sent: break;
    case eControlReach::PathTooLong: return 2;
    case eControlReach::NoSocket:
    case eControlReach::NoConnection: fprintf(stderr, "%s: connect: %s\n", tool, strerror(errno)); return 2;
    }
    printf("%s\n", answer.c_str());
    // rfind from position 0 tests only the start: "OK 5" exits with 0, "ERR ..." and an empty
    // answer with 1.
    return answer.rfind("OK", 0) == 0 ? 0 : 1;
}
