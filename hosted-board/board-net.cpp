#include "hosted-board/board-net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "hosted-board/board-build.h"
#include "hosted-board/board-mount.h"
#include "hosted-board/board-path.h"

#if KTR_BOARD_BUILD
// eth0 through the kernel (board-net-board.cpp).
cBoardNet& BoardNetDevice();
#endif

namespace {

std::vector<std::string>& Requests()
{
    static std::vector<std::string> requests;
    return requests;
}

std::map<std::string, int>& Failures()
{
    static std::map<std::string, int> failures;
    return failures;
}

std::string Text(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// An imaginary eth0 that records what the program asks of it.
class cHostedBoardNet : public cBoardNet {
public:
    // A refused request leaves the old address in place. The first accepted one also makes
    // GetAddress and GetNetmask answer from then on.
    int SetAddress(int socket, in_addr address) override
    {
        int error = Request(socket, "SIOCSIFADDR", "SIOCSIFADDR " + Text(address));
        if (!error) {
            m_address = address;
            m_hasAddress = true;
        }
        return error;
    }
    int SetFlags(int socket, short flags) override
    {
        return Request(socket, "SIOCSIFFLAGS", flags & IFF_UP ? "SIOCSIFFLAGS IFF_UP" : "SIOCSIFFLAGS 0");
    }
    int SetNetmask(int socket, in_addr netmask) override
    {
        int error = Request(socket, "SIOCSIFNETMASK", "SIOCSIFNETMASK " + Text(netmask));
        if (!error)
            m_netmask = netmask;
        return error;
    }
    int GetAddress(int socket, in_addr& address) override
    {
        int error = Request(socket, "SIOCGIFADDR", "SIOCGIFADDR");
        if (!error && !m_hasAddress)
            error = EADDRNOTAVAIL;
        if (!error)
            address = m_address;
        return error;
    }
    // Depends on the address, not on the mask: after SetNetmask alone this still gives
    // EADDRNOTAVAIL, and the mask shows once SetAddress has succeeded.
    int GetNetmask(int socket, in_addr& netmask) override
    {
        int error = Request(socket, "SIOCGIFNETMASK", "SIOCGIFNETMASK");
        if (!error && !m_hasAddress)
            error = EADDRNOTAVAIL;
        if (!error)
            netmask = m_netmask;
        return error;
    }
    // Like the kernel: a delete must name the route's gateway; an add of a
    // second gateway keeps the first route.
    int DeleteDefaultRoute(int socket, in_addr gateway) override
    {
        int error = Request(socket, "SIOCDELRT", "SIOCDELRT 0.0.0.0 gw " + Text(gateway));
        if (error)
            return error;
        auto route = FindRoute(gateway);
        if (route == m_routes.end())
            return ESRCH;
        m_routes.erase(route);
        return 0;
    }
    int AddDefaultRoute(int socket, in_addr gateway) override
    {
        int error = Request(socket, "SIOCADDRT", "SIOCADDRT 0.0.0.0 gw " + Text(gateway));
        if (error)
            return error;
        if (FindRoute(gateway) != m_routes.end())
            return EEXIST;
        m_routes.push_back(gateway.s_addr);
        return 0;
    }
    int RunTool(const std::string& tool, const std::string& arguments) override
    {
        // Only the sandbox's stand-in, never a tool of this machine.
        if (!IsHostedBoard())
            return -1;
        // The tool's path is rooted and quoted, while the arguments go in as they are for the
        // shell to split: with root /tmp/box, tool "x" runs as '/tmp/box/bin/x'.
        return system((ShellPath("/bin/" + tool) + " " + arguments).c_str());
    }

private:
    // Fails like the kernel on a closed socket, or as a test asked.
    int Request(int socket, const std::string& name, const std::string& line)
    {
        // Recorded before any check, so refused requests show up in the list and the log too.
        Requests().push_back(line);
        if (IsHostedBoard()) {
            if (FILE* log = fopen(ToolLogPath().c_str(), "ae")) {
                fprintf(log, "net %s\n", line.c_str());
                fclose(log);
            }
        }
        if (socket < 0 || fcntl(socket, F_GETFD) < 0)
            return EBADF;
        // A failure set in this process wins over the sandbox file, and a closed socket wins over
        // both.
        auto failure = Failures().find(name);
        if (failure != Failures().end())
            return failure->second;
        if (IsHostedBoard()) {
            // Opened anew for each request, so a change to the file takes effect while the program
            // runs. A missing file, or one that does not start with a number, means no failure.
            if (FILE* status = fopen(BoardPath("/tool-status/net-" + name).c_str(), "re")) {
                int error = 0;
                if (fscanf(status, "%d", &error) != 1)
                    error = 0;
                fclose(status);
                if (error)
                    return error;
            }
        }
        return 0;
    }

    std::vector<in_addr_t>::iterator FindRoute(in_addr gateway)
    {
        return std::find(m_routes.begin(), m_routes.end(), gateway.s_addr);
    }

    in_addr m_address{};
    in_addr m_netmask{};
    bool m_hasAddress = false;
    // Gateways in network byte order, oldest first; AddDefaultRoute answers EEXIST for one already
    // here, so none is listed twice.
    std::vector<in_addr_t> m_routes;
};

} // namespace

cBoardNet& cBoardNet::Instance()
{
#if KTR_BOARD_BUILD
    // A hosted board keeps to the stand-in on the board's machine too.
    if (!IsHostedBoard())
        return BoardNetDevice();
#endif
    // One object for the whole process: address and routes set through one call of Instance are
    // seen through the next.
    static cHostedBoardNet hosted;
    return hosted;
}

// Refers to the live list, which later requests extend and ClearRecordedNetRequests empties; copy
// it to compare before and after.
const std::vector<std::string>& RecordedNetRequests() { return Requests(); }

// Empties the record only: failures asked for, address and routes stay.
void ClearRecordedNetRequests() { Requests().clear(); }

void FailNetRequest(const std::string& name, int error)
{
    if (error)
        Failures()[name] = error;
    else
        Failures().erase(name);
}
