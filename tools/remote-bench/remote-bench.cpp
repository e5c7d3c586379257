// remote-bench: a remote host for the benchmark and the soak run (bench/):
// times request lines over loopback TCP against the instrument or against a
// minimal echo server it runs itself, checks every reply, and times the
// first answer after a start. Only loopback addresses are used. See --help.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/text-escape.h"

namespace {

constexpr int kReplyTimeoutMs = 2000;

void Usage(FILE* out)
{
    fprintf(out,
            "usage: remote-bench latency --port N [--count N] [--query LINE]... [--reading LINE]...\n"
            "       remote-bench latency --echo [--count N]\n"
            "       remote-bench first-answer --port N --query|--reading LINE --since NS [--timeout S]\n"
            "       remote-bench probe --port N --query LINE\n"
            "       remote-bench free-port\n"
            "A host on 127.0.0.1. LINE takes the escapes \\r, \\n, \\\\ and \\xNN.\n"
            "latency: one request at a time, the lines in turn; a --query reply must\n"
            "  equal the first reply to that line, a --reading reply must be a number;\n"
            "  --echo measures a minimal echo server of its own instead. Prints\n"
            "  \"count N median_us X p99_us X max_us X lost N wrong N seconds X\".\n"
            "first-answer: milliseconds from NS (ns since the epoch, date +%%s%%N) to\n"
            "  the first reply (a number for --reading) of the instrument starting.\n"
            "probe: the reply to one line, escaped, or \"none\" (exit 1).\n");
}

int64_t NowMicroseconds(clockid_t clock = CLOCK_MONOTONIC)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

void NoDelay(int fd)
{
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int Connect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    NoDelay(fd);
    return fd;
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// One reply: the bytes up to and with the first '\n', within the time.
bool ReceiveLine(int fd, std::string& pending, std::string& line, int timeoutMs)
{
    const int64_t end = NowMicroseconds() + static_cast<int64_t>(timeoutMs) * 1000;
    for (;;) {
        const size_t newline = pending.find('\n');
        if (newline != std::string::npos) {
            line = pending.substr(0, newline + 1);
            pending.erase(0, newline + 1);
            return true;
        }
        const int64_t left = end - NowMicroseconds();
        pollfd waiting{fd, POLLIN, 0};
        if (left <= 0 || poll(&waiting, 1, static_cast<int>((left + 999) / 1000)) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(got));
    }
}

// The minimal echo server: every byte back at once, one client at a time.
// Runs in a child process until it is killed; the port goes up the pipe.
[[noreturn]] void ServeEcho(int portPipe)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        _exit(1);
    const int port = ntohs(address.sin_port);
    if (write(portPipe, &port, sizeof port) != static_cast<ssize_t>(sizeof port))
        _exit(1);
    close(portPipe);
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        NoDelay(client);
        char buffer[4096];
        for (ssize_t got; (got = recv(client, buffer, sizeof buffer, 0)) > 0;)
            if (!SendAll(client, std::string(buffer, static_cast<size_t>(got))))
                break;
        close(client);
    }
}

struct sEcho {
    pid_t pid = -1;
    int port = 0;
};

sEcho StartEcho()
{
    int fds[2];
    sEcho echo;
    if (pipe(fds) != 0)
        return echo;
    echo.pid = fork();
    if (echo.pid == 0) {
        close(fds[0]);
        ServeEcho(fds[1]);
    }
    close(fds[1]);
    if (echo.pid < 0 || read(fds[0], &echo.port, sizeof echo.port) != static_cast<ssize_t>(sizeof echo.port))
        echo.port = 0;
    close(fds[0]);
    return echo;
}

void StopEcho(const sEcho& echo)
{
    if (echo.pid <= 0)
        return;
    kill(echo.pid, SIGKILL);
    waitpid(echo.pid, nullptr, 0);
}

struct sRequest {
    std::string line;
    bool reading = false;  // the reply is a number, not a fixed text
    std::string reference; // the first reply to a fixed line
};

// A reading reply: a status character (blank, or E with errors pending),
// then a number, up to the line end.
bool IsReadingReply(const std::string& reply)
{
    if (reply.size() < 4 || reply.compare(reply.size() - 2, 2, "\r\n") != 0)
        return false;
    const char* text = reply.c_str() + 1;
    char* end = nullptr;
    strtod(text, &end);
    return end != text;
}

uint32_t Percentile(const std::vector<uint32_t>& sorted, double share)
{
    if (sorted.empty())
        return 0;
    const size_t rank = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
    return sorted[rank];
}

int Latency(int port, long count, std::vector<sRequest> requests)
{
    int fd = Connect(port);
    if (fd < 0) {
        fprintf(stderr, "remote-bench: no server at 127.0.0.1:%d\n", port);
        return 1;
    }
    std::vector<uint32_t> times;
    times.reserve(static_cast<size_t>(count));
    long wrong = 0;
    std::string pending;
    const int64_t start = NowMicroseconds();
    for (long i = 0; i < count && fd >= 0; ++i) {
        sRequest& request = requests[static_cast<size_t>(i) % requests.size()];
        std::string reply;
        const int64_t sent = NowMicroseconds();
        if (!SendAll(fd, request.line) || !ReceiveLine(fd, pending, reply, kReplyTimeoutMs)) {
            // Lost: a late reply must not pass for the next one, so a new connection.
            close(fd);
            pending.clear();
            fd = Connect(port);
            continue;
        }
        times.push_back(static_cast<uint32_t>(NowMicroseconds() - sent));
        if (request.reading) {
            wrong += IsReadingReply(reply) ? 0 : 1;
        } else if (request.reference.empty()) {
            request.reference = reply;
        } else {
            wrong += reply == request.reference ? 0 : 1;
        }
    }
    const double seconds = static_cast<double>(NowMicroseconds() - start) / 1e6;
    if (fd >= 0)
        close(fd);
    std::sort(times.begin(), times.end());
    const long lost = count - static_cast<long>(times.size());
    printf("count %ld median_us %u p99_us %u max_us %u lost %ld wrong %ld seconds %.3f\n", count,
           Percentile(times, 0.5), Percentile(times, 0.99), times.empty() ? 0u : times.back(), lost, wrong, seconds);
    return 0;
}

int FirstAnswer(int port, const sRequest& request, int64_t sinceNs, int timeoutSeconds)
{
    const int64_t end = NowMicroseconds() + static_cast<int64_t>(timeoutSeconds) * 1000000;
    while (NowMicroseconds() < end) {
        const int fd = Connect(port);
        if (fd >= 0) {
            std::string pending, reply;
            const bool answered = SendAll(fd, request.line) && ReceiveLine(fd, pending, reply, 200) &&
                                  (!request.reading || IsReadingReply(reply));
            close(fd);
            if (answered) {
                const int64_t now = NowMicroseconds(CLOCK_REALTIME);
                printf("%.0f\n", static_cast<double>(now - sinceNs / 1000) / 1000.0);
                return 0;
            }
        }
        usleep(2000);
    }
    printf("none\n");
    return 1;
}

int Probe(int port, const std::string& line)
{
    const int fd = Connect(port);
    std::string pending, reply;
    const bool answered = fd >= 0 && SendAll(fd, line) && ReceiveLine(fd, pending, reply, 1000);
    if (fd >= 0)
        close(fd);
    printf("%s\n", answered ? EscapeBytes(reply).c_str() : "none");
    return answered ? 0 : 1;
}

int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    printf("%d\n", ntohs(address.sin_port));
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage(args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string mode = args[0];
    int port = 0;
    long count = 1000;
    bool echo = false;
    int64_t since = 0;
    int timeout = 30;
    std::vector<sRequest> requests;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--echo") {
            echo = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            Usage(stderr);
            return 2;
        }
        const std::string& value = args[++i];
        sRequest request;
        if (name == "--port")
            port = atoi(value.c_str());
        else if (name == "--count")
            count = atol(value.c_str());
        else if (name == "--since")
            since = atoll(value.c_str());
        else if (name == "--timeout")
            timeout = atoi(value.c_str());
        else if ((name == "--query" || name == "--reading") && UnescapeBytes(value, request.line) &&
                 !request.line.empty()) {
            request.reading = name == "--reading";
            requests.push_back(request);
        } else {
            Usage(stderr);
            return 2;
        }
    }
    if (mode == "free-port")
        return FreePort();
    if (mode == "latency" && echo) {
        const sEcho server = StartEcho();
        if (server.port == 0) {
            StopEcho(server);
            return 1;
        }
        const int status = Latency(server.port, count, {{"*IDN?\r\n", false, ""}});
        StopEcho(server);
        return status;
    }
    if (port <= 0 || port > 65535 || count <= 0) {
        Usage(stderr);
        return 2;
    }
    if (mode == "latency" && !requests.empty())
        return Latency(port, count, requests);
    if (mode == "first-answer" && requests.size() == 1 && since > 0)
        return FirstAnswer(port, requests[0], since, timeout);
    if (mode == "probe" && requests.size() == 1)
        return Probe(port, requests[0].line);
    Usage(stderr);
    return 2;
}
