// remote-bench: a remote host for the benchmark and the soak run (bench/):
// times request lines over loopback TCP against the instrument or against a
// minimal echo server it runs itself, checks every reply, and times the
// first answer after a start; and for ./run, whether a port is free and the
// port a board's instrument will take (its settings read by the
// instrument's own reader). Only loopback addresses are used. See --help.

#include <arpa/inet.h>
#include <getopt.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "communications/net-config.h"
#include "hosted-board/board-path.h"
#include "tools/common/number-text.h"
#include "tools/common/text-escape.h"
#include "tools/remote-bench/remote-bench-options.h"

namespace {

constexpr int kReplyTimeoutMs = 2000;

void Usage(FILE* out)
{
    fprintf(out,
            "usage: remote-bench latency --port N [--count N | --seconds S] [--query|--reading|--identity LINE]...\n"
            "       remote-bench compare --port N --echo-port N [--rounds N] [--count N] --query|--reading|--identity LINE\n"
            "       remote-bench first-answer --port N --query|--reading|--identity LINE --since NS [--timeout S]\n"
            "                                 [--while-running PID]\n"
            "       remote-bench probe --port N --query LINE\n"
            "       remote-bench echo-server\n"
            "       remote-bench free-port\n"
            "       remote-bench port-check --port N\n"
            "       remote-bench stored-port --board ROOT\n"
            "A host on 127.0.0.1. LINE takes the escapes \\r, \\n, \\\\ and \\xNN.\n"
            "latency: one request at a time, the lines in turn, N of them or for S\n"
            "  seconds; a --query reply must equal the first reply to that line, a\n"
            "  --reading reply must be a number, an --identity reply the instrument's\n"
            "  identity (never the line itself). Prints \"count N median_us X p99_us X\n"
            "  max_us X lost N wrong N seconds X\".\n"
            "compare: rounds of N requests to the instrument, each followed by N of\n"
            "  the same line to the echo server on the echo port (a process of its\n"
            "  own, placed by the caller); the medians over the rounds of each round's\n"
            "  median and 99th percentile. Prints \"rounds N count N median_us X p99_us X\n"
            "  echo_median_us X echo_p99_us X lost N wrong N\".\n"
            "first-answer: milliseconds from NS (ns since the epoch, date +%%s%%N) to\n"
            "  the first reply of the instrument starting that passes the check; gives\n"
            "  up (\"none\", exit 1) at the time-out or once process PID has ended.\n"
            "probe: the reply to one line, escaped, or \"none\" (exit 1).\n"
            "echo-server: a minimal echo server in this process, one thread: every\n"
            "  byte back at once, one client at a time. Prints its port and serves\n"
            "  until its standard input ends.\n"
            "port-check: whether the instrument could listen on the port (binds it as\n"
            "  the instrument does); prints \"free\", or \"busy\" and the reason (exit 1).\n"
            "stored-port: the TCP port the instrument of the sandbox board ROOT will\n"
            "  listen on, its network settings read by the instrument's own reader;\n"
            "  prints the port, then on a second line what the file holds after\n"
            "  \"PORT=\" (empty when the instrument starts from its defaults).\n");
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

// A connection to the port, or -1. Its local port is never the port it
// connects to: while nothing listens on a port of the ephemeral range, the
// kernel may give a client that very port as its own and connect it to
// itself, and the socket's TIME-WAIT would keep the server from binding
// the port for a minute. So the socket is bound first, to a port the
// kernel picks, and bound again while that is the port asked for (a bound
// socket that never connected leaves nothing behind).
int Connect(int port)
{
    const sockaddr_in address = Loopback(port);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in local = Loopback(0);
        socklen_t length = sizeof local;
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            close(fd);
            return -1;
        }
        if (local.sin_port == address.sin_port) {
            close(fd);
            continue;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        NoDelay(fd);
        return fd;
    }
    return -1;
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

enum class eCheck { Fixed, Reading, Identity, Echo };

struct sRequest {
    std::string line;
    eCheck check = eCheck::Fixed;
    std::string reference; // the first reply to a fixed line
};

// A reading reply: a status character (blank, or E with errors pending),
// then a number, up to the line end.
bool IsReadingReply(const std::string& reply)
{
    if (reply.size() < 4 || reply.compare(reply.size() - 2, 2, "\r\n") != 0)
        return false;
    // Blanks and a plus sign ahead of the number (" +1.46959E+01").
    std::string_view number(reply);
    number = number.substr(1, number.size() - 3);
    number.remove_prefix(std::min(number.find_first_not_of(' '), number.size()));
    if (!number.empty() && number[0] == '+')
        number.remove_prefix(1);
    double value = 0.0;
    return ReadNumberText(number, value);
}

// The instrument's identity reply: a status character, then maker, model
// KTR4700, serial number and version separated by commas, and the line end.
// Never the line itself: a socket connected to itself (its own port taken
// as the local one while nothing listens) sends the query back.
bool IsIdentityReply(const std::string& reply, const std::string& line)
{
    if (reply == line || reply.size() < 4 || reply.compare(reply.size() - 2, 2, "\r\n") != 0)
        return false;
    const std::string text = reply.substr(1, reply.size() - 3);
    std::vector<std::string> fields(1);
    for (char ch : text) {
        if (ch == ',')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields.size() == 4 && fields[1] == "KTR4700" && !fields[3].empty();
}

// Whether a reply passes its request's check; the first reply to a fixed
// line becomes its reference.
bool Passes(sRequest& request, const std::string& reply)
{
    switch (request.check) {
    case eCheck::Reading: return IsReadingReply(reply);
    case eCheck::Identity: return IsIdentityReply(reply, request.line);
    case eCheck::Echo: return reply == request.line;
    case eCheck::Fixed: break;
    }
    if (request.reference.empty())
        request.reference = reply;
    return reply == request.reference;
}

uint32_t Percentile(const std::vector<uint32_t>& sorted, double share)
{
    if (sorted.empty())
        return 0;
    const size_t rank = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
    return sorted[rank];
}

// One connection to a server, opened again after a lost reply.
struct sConnection {
    int port = 0;
    int fd = -1;
    std::string pending;

    explicit sConnection(int serverPort) : port(serverPort), fd(Connect(serverPort)) {}
    ~sConnection()
    {
        if (fd >= 0)
            close(fd);
    }
    sConnection(const sConnection&) = delete;
    sConnection& operator=(const sConnection&) = delete;
};

struct sSamples {
    std::vector<uint32_t> times; // sorted by Time
    long lost = 0;
    long wrong = 0;
};

// count requests, one at a time, the lines in turn; no more once the time
// given (microseconds of the monotonic clock, 0 for none) has come.
sSamples Time(sConnection& connection, long count, std::vector<sRequest>& requests, int64_t until = 0)
{
    sSamples samples;
    samples.times.reserve(static_cast<size_t>(until ? 1 << 20 : count));
    for (long i = 0; until ? NowMicroseconds() < until : i < count; ++i) {
        sRequest& request = requests[static_cast<size_t>(i) % requests.size()];
        std::string reply;
        const int64_t sent = NowMicroseconds();
        if (connection.fd < 0 || !SendAll(connection.fd, request.line) ||
            !ReceiveLine(connection.fd, connection.pending, reply, kReplyTimeoutMs)) {
            // Lost: a late reply must not pass for the next one, so a new connection.
            ++samples.lost;
            if (connection.fd >= 0)
                close(connection.fd);
            connection.pending.clear();
            connection.fd = Connect(connection.port);
            continue;
        }
        samples.times.push_back(static_cast<uint32_t>(NowMicroseconds() - sent));
        samples.wrong += Passes(request, reply) ? 0 : 1;
    }
    std::sort(samples.times.begin(), samples.times.end());
    return samples;
}

// count requests, or as many as there is time for in the seconds given.
int Latency(int port, long count, double forSeconds, std::vector<sRequest> requests)
{
    sConnection connection(port);
    if (connection.fd < 0) {
        fprintf(stderr, "remote-bench: no server at 127.0.0.1:%d\n", port);
        return 1;
    }
    const int64_t start = NowMicroseconds();
    const int64_t until = forSeconds > 0 ? start + static_cast<int64_t>(forSeconds * 1e6) : 0;
    const sSamples samples = Time(connection, count, requests, until);
    const double seconds = static_cast<double>(NowMicroseconds() - start) / 1e6;
    const std::vector<uint32_t>& times = samples.times;
    printf("count %zu median_us %u p99_us %u max_us %u lost %ld wrong %ld seconds %.3f\n",
           times.size() + static_cast<size_t>(samples.lost),
           Percentile(times, 0.5), Percentile(times, 0.99), times.empty() ? 0u : times.back(), samples.lost,
           samples.wrong, seconds);
    return 0;
}

uint32_t Median(std::vector<uint32_t> values)
{
    std::sort(values.begin(), values.end());
    return Percentile(values, 0.5);
}

// Rounds of the instrument and the echo server in turn, so that a quiet
// moment of the machine favours neither.
int Compare(int port, int echoPort, long rounds, long count, std::vector<sRequest> requests)
{
    sConnection instrument(port);
    sConnection echoed(echoPort);
    if (instrument.fd < 0 || echoed.fd < 0) {
        fprintf(stderr, "remote-bench: no server at 127.0.0.1:%d or no echo server at port %d\n", port, echoPort);
        return 1;
    }
    std::vector<sRequest> echoRequests = requests;
    for (sRequest& request : echoRequests)
        request.check = eCheck::Echo;
    std::vector<uint32_t> medians, p99s, echoMedians, echoP99s;
    long lost = 0;
    long wrong = 0;
    for (long round = 0; round < rounds; ++round) {
        const sSamples own = Time(instrument, count, requests);
        const sSamples other = Time(echoed, count, echoRequests);
        medians.push_back(Percentile(own.times, 0.5));
        p99s.push_back(Percentile(own.times, 0.99));
        echoMedians.push_back(Percentile(other.times, 0.5));
        echoP99s.push_back(Percentile(other.times, 0.99));
        lost += own.lost;
        wrong += own.wrong;
    }
    printf("rounds %ld count %ld median_us %u p99_us %u echo_median_us %u echo_p99_us %u lost %ld wrong %ld\n", rounds,
           count, Median(medians), Median(p99s), Median(echoMedians), Median(echoP99s), lost, wrong);
    return 0;
}

// Whether the process runs: it exists and is not a zombie waiting for its
// parent (which may be the script that waits for this program).
bool IsRunning(pid_t pid)
{
    FILE* file = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "re");
    if (!file)
        return false;
    char line[512] = {};
    const bool read = fgets(line, sizeof line, file) != nullptr;
    fclose(file);
    const char* state = read ? strrchr(line, ')') : nullptr;
    return state && state[1] == ' ' && state[2] != 'Z' && state[2] != 'X';
}

// Whether the connection is still open (what it holds unread included).
bool IsOpen(int fd)
{
    char byte = 0;
    const ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
}

// Asks as a host that waits for its answer: one connection, made again
// every 20 ms while it is refused or lost; the line sent on it, and again
// 20 ms after each reply that does not pass. A host that gave up on its
// connection and made a new one would leave dead ones in the server's
// backlog of one while the instrument starts; the connection after them
// would wait for TCP to send its request again, a second later, and the
// figure would count that second.
int FirstAnswer(int port, const sRequest& request, int64_t sinceNs, int timeoutSeconds, pid_t whileRunning)
{
    const int64_t end = NowMicroseconds() + static_cast<int64_t>(timeoutSeconds) * 1000000;
    constexpr int kSliceMs = 100;
    int fd = -1;
    bool asked = false;
    std::string pending;
    sRequest check = request;
    while (NowMicroseconds() < end && (whileRunning <= 0 || IsRunning(whileRunning))) {
        if (fd < 0) {
            fd = Connect(port);
            asked = false;
            pending.clear();
            if (fd < 0) {
                usleep(20000);
                continue;
            }
        }
        if (!asked && !SendAll(fd, request.line)) {
            close(fd);
            fd = -1;
            usleep(20000);
            continue;
        }
        asked = true;
        std::string reply;
        if (ReceiveLine(fd, pending, reply, kSliceMs)) {
            if (check.check == eCheck::Fixed || Passes(check, reply)) {
                close(fd);
                const int64_t now = NowMicroseconds(CLOCK_REALTIME);
                printf("%.0f\n", static_cast<double>(now - sinceNs / 1000) / 1000.0);
                return 0;
            }
            asked = false;
            usleep(20000);
        } else if (!IsOpen(fd)) {
            close(fd);
            fd = -1;
            usleep(20000);
        }
    }
    if (fd >= 0)
        close(fd);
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

// Binds the port as the instrument's server does (address reuse on,
// loopback) and lets it go again.
int PortCheck(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    sockaddr_in address = Loopback(port);
    const bool free = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
                      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0;
    const int error = errno;
    if (fd >= 0)
        close(fd);
    if (free) {
        printf("free\n");
        return 0;
    }
    printf("busy %s\n", strerror(error));
    return 1;
}

// The port as the instrument takes it at its start: the file's when the
// file is whole, else the default it then writes.
int StoredPort(const std::string& root)
{
    setenv("KTR_ROOT", root.c_str(), 1);
    ReloadBoardRoot();
    sNetSettings settings;
    std::string text;
    const std::string file = NetConfig::ChooseDirectory() + NetConfig::kFileName;
    const bool whole = NetConfig::Load(file, settings, &text) == NetConfig::eLoad::Complete;
    printf("%u\n%s\n", static_cast<unsigned>(whole ? settings.tcpPort : sNetSettings().tcpPort),
           whole ? text.c_str() : "");
    return 0;
}

// The minimal echo server the latency is compared with: a process of its
// own with one thread, as the instrument is, so that the caller can place
// both alike. Every byte back at once, one client at a time, until its
// standard input ends.
int EchoServer()
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    printf("%d\n", ntohs(address.sin_port));
    fflush(stdout);
    int client = -1;
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {client >= 0 ? client : listener, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[0].revents) {
            char ignored[64];
            if (read(STDIN_FILENO, ignored, sizeof ignored) <= 0)
                break;
        }
        if (!watched[1].revents)
            continue;
        if (client < 0) {
            client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                NoDelay(client);
            continue;
        }
        char buffer[4096];
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !SendAll(client, std::string(buffer, static_cast<size_t>(got)))) {
            close(client);
            client = -1;
        }
    }
    if (client >= 0)
        close(client);
    close(listener);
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
    int echoPort = 0;
    long count = 1000;
    double seconds = 0;
    long rounds = 10;
    pid_t whileRunning = 0;
    int64_t since = 0;
    int timeout = 30;
    std::vector<sRequest> requests;
    std::string board;
    using namespace RemoteBenchOptions;
    static constexpr auto kOptions = GetoptRows(kRows);
    // The mode stands where getopt expects the program's name.
    bool read = true;
    for (int option; read && (option = getopt_long(argc - 1, argv + 1, "h", kOptions.data(), nullptr)) != -1;) {
        const std::string value = optarg ? optarg : "";
        sRequest request;
        switch (option) {
        case kPort: read = ReadNumberText(value, 1, 65535, port); break;
        case kEchoPort: read = ReadNumberText(value, 1, 65535, echoPort); break;
        case kSeconds: read = ReadNumberText(value, 0.0, 1e9, seconds); break;
        case kCount: read = ReadNumberText(value, 1L, LONG_MAX, count); break;
        case kRounds: read = ReadNumberText(value, 1L, LONG_MAX, rounds); break;
        case kWhileRunning: read = ReadNumberText(value, whileRunning); break;
        case kSince: read = ReadNumberText(value, since); break;
        case kTimeout: read = ReadNumberText(value, 0, 1000000, timeout); break;
        case kBoard: board = value; break;
        case kQuery:
        case kReading:
        case kIdentity:
            read = UnescapeBytes(value, request.line) && !request.line.empty();
            request.check = option == kReading ? eCheck::Reading : option == kIdentity ? eCheck::Identity : eCheck::Fixed;
            requests.push_back(request);
            break;
        case 'h':
        case kHelp: Usage(stdout); return 0;
        default: read = false; break;
        }
    }
    if (!read || optind != argc - 1) {
        Usage(stderr);
        return 2;
    }
    if (mode == "free-port")
        return FreePort();
    if (mode == "stored-port" && !board.empty())
        return StoredPort(board);
    if (mode == "echo-server")
        return EchoServer();
    if (port == 0) {
        Usage(stderr);
        return 2;
    }
    if (mode == "port-check")
        return PortCheck(port);
    if (mode == "latency" && !requests.empty())
        return Latency(port, count, seconds, requests);
    if (mode == "compare" && !requests.empty() && echoPort > 0)
        return Compare(port, echoPort, rounds, count, requests);
    if (mode == "first-answer" && requests.size() == 1 && since > 0)
        return FirstAnswer(port, requests[0], since, timeout, whileRunning);
    if (mode == "probe" && requests.size() == 1)
        return Probe(port, requests[0].line);
    Usage(stderr);
    return 2;
}
