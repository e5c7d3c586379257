// ./run's readiness probe (remote-bench first-answer) asks a port where
// nothing listens yet, again and again while the instrument starts. The
// kernel gives each new connection to one address and port the next local
// port of a walk of its own, a few ports on each time; a walk that lands on
// the port asked for would connect the probe's socket to itself, and that
// socket's TIME-WAIT would keep the instrument from binding its port for a
// minute. The test finds ports just ahead of their walks, lets the probe
// ask each, and looks at the sockets the probe left: none joins a port to
// itself. Other programs' connections beside the test may take or free any
// port of the machine, but none of them connects a probed port to itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"

namespace {

sockaddr_in ProbeLoopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// The local port the kernel gives a connection to the port, which must be
// refused at once (nothing listens there); 0 when it was not. The socket
// never waits (a server's full queue would keep it for minutes) and is
// closed at once, and should it have connected to itself, without a
// TIME-WAIT (an abortive close).
int LocalPortOfARefusedConnection(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    const sockaddr_in address = ProbeLoopback(port);
    bool refused = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    if (!refused && errno == EINPROGRESS) {
        pollfd connecting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        refused = poll(&connecting, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                  error == ECONNREFUSED;
    }
    sockaddr_in local {};
    socklen_t length = sizeof local;
    const bool named = getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    close(fd);
    return refused && named ? ntohs(local.sin_port) : 0;
}

// The port of an address of /proc/net/tcp ("0100007F:C61A"); -1 for none.
int PortOfProcAddress(const std::string& address)
{
    const size_t colon = address.find(':');
    int port = -1;
    if (colon == std::string::npos)
        return -1;
    const char* end = address.data() + address.size();
    const auto [stop, error] = std::from_chars(address.data() + colon + 1, end, port, 16);
    return error == std::errc() && stop == end ? port : -1;
}

// The ports of the machine's IPv4 TCP sockets whose local and remote ports
// are one: a connection of a socket to itself, open or in TIME-WAIT.
std::vector<int> PortsJoinedToThemselves()
{
    std::istringstream table(cSandbox::ReadFile("/proc/net/tcp"));
    std::string line;
    std::getline(table, line); // the heading
    std::vector<int> ports;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote;
        fields >> slot >> local >> remote;
        const int port = PortOfProcAddress(local);
        if (port > 0 && local == remote)
            ports.push_back(port);
    }
    return ports;
}

// Ports of the ephemeral range, each a few steps ahead of the walk of the
// connections to it: two connections to it from here got local ports a
// step apart and a little below it, of its parity.
std::vector<int> PortsJustAheadOfTheirWalks(size_t wanted)
{
    int low = 32768;
    int high = 60999;
    std::istringstream(cSandbox::ReadFile("/proc/sys/net/ipv4/ip_local_port_range")) >> low >> high;
    constexpr int kStep = 16;
    constexpr int kAhead = 64;
    std::vector<int> ports;
    for (int port = low + kAhead; port <= high && ports.size() < wanted; ++port) {
        const int first = LocalPortOfARefusedConnection(port);
        if (first <= 0 || first >= port || port - first > kAhead + kStep)
            continue;
        const int second = LocalPortOfARefusedConnection(port);
        if (second > first && second - first <= kStep && second < port && port - second <= kAhead &&
            (port - second) % 2 == 0)
            ports.push_back(port);
    }
    return ports;
}

} // namespace

// Each probe walks past its port without taking it: no socket joins a
// probed port to itself afterwards, so the instrument's server may bind it.
// (Before, a probe's walk landed on its port about one time in five.)
TEST(ReadinessProbe, NeverTakesTheProbedPortAsItsOwn)
{
    const std::vector<int> ports = PortsJustAheadOfTheirWalks(32);
    ASSERT_GE(ports.size(), 8u);
    const std::string since = std::to_string(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    cTempBoardRoot root;
    std::vector<std::unique_ptr<cProcess>> probes;
    for (const int port : ports) {
        cProcess::sOptions options;
        // Two seconds of asking: some fifty connections, every 20 ms.
        options.argv = {ToolPath("remote-bench"), "first-answer", "--port", std::to_string(port), "--identity",
                        "*IDN?\\r\\n", "--since", since, "--timeout", "2"};
        options.input = cProcess::eInput::Null;
        options.outputFile = root.Path() + "/probe-" + std::to_string(port) + ".out";
        probes.push_back(std::make_unique<cProcess>(options));
    }
    for (size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(ports[i]);
        ASSERT_TRUE(probes[i]->WaitExit(std::chrono::seconds(60)));
    }
    // A socket joined to itself stays in TIME-WAIT for a minute after the
    // probe closed it.
    const std::vector<int> joined = PortsJoinedToThemselves();
    for (const int port : ports) {
        SCOPED_TRACE(port);
        EXPECT_EQ(std::count(joined.begin(), joined.end(), port), 0);
    }
}
