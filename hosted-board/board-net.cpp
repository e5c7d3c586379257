#include "hosted-board/board-net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "hosted-board/board-mount.h"
#include "hosted-board/board-path.h"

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

#if defined(__arm__)
constexpr const char* kInterface = "eth0";

ifreq InterfaceRequest()
{
    ifreq request {};
    strncpy(request.ifr_name, kInterface, IFNAMSIZ - 1);
    return request;
}

void PutAddress(sockaddr& into, in_addr address)
{
    sockaddr_in in {};
    in.sin_family = AF_INET;
    in.sin_addr = address;
    memcpy(&into, &in, sizeof in);
}

in_addr TakeAddress(const sockaddr& from)
{
    sockaddr_in in {};
    memcpy(&in, &from, sizeof in);
    return in.sin_addr;
}

int Result(int status) { return status < 0 ? errno : 0; }

rtentry DefaultRoute(in_addr gateway)
{
    rtentry route {};
    PutAddress(route.rt_dst, in_addr{INADDR_ANY});
    PutAddress(route.rt_gateway, gateway);
    route.rt_flags = RTF_UP | RTF_GATEWAY;
    route.rt_metric = 1;
    return route;
}

// eth0 of the board, through the kernel.
class cBoardNetDevice : public cBoardNet {
public:
    int SetAddress(int socket, in_addr address) override
    {
        ifreq request = InterfaceRequest();
        PutAddress(request.ifr_addr, address);
        return Result(ioctl(socket, SIOCSIFADDR, &request));
    }
    int SetFlags(int socket, short flags) override
    {
        ifreq request = InterfaceRequest();
        request.ifr_flags = flags;
        return Result(ioctl(socket, SIOCSIFFLAGS, &request));
    }
    int SetNetmask(int socket, in_addr netmask) override
    {
        ifreq request = InterfaceRequest();
        PutAddress(request.ifr_netmask, netmask);
        return Result(ioctl(socket, SIOCSIFNETMASK, &request));
    }
    int GetAddress(int socket, in_addr& address) override
    {
        ifreq request = InterfaceRequest();
        request.ifr_addr.sa_family = AF_INET;
        if (ioctl(socket, SIOCGIFADDR, &request) < 0)
            return errno;
        address = TakeAddress(request.ifr_addr);
        return 0;
    }
    int GetNetmask(int socket, in_addr& netmask) override
    {
        ifreq request = InterfaceRequest();
        request.ifr_addr.sa_family = AF_INET;
        if (ioctl(socket, SIOCGIFNETMASK, &request) < 0)
            return errno;
        netmask = TakeAddress(request.ifr_netmask);
        return 0;
    }
    int DeleteDefaultRoute(int socket, in_addr gateway) override
    {
        rtentry route = DefaultRoute(gateway);
        return Result(ioctl(socket, SIOCDELRT, &route));
    }
    int AddDefaultRoute(int socket, in_addr gateway) override
    {
        rtentry route = DefaultRoute(gateway);
        return Result(ioctl(socket, SIOCADDRT, &route));
    }
    int RunTool(const std::string& tool, const std::string& arguments) override
    {
        return system((tool + " " + arguments).c_str());
    }
};
#endif

std::string Text(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// An imaginary eth0 that records what the program asks of it.
class cHostedBoardNet : public cBoardNet {
public:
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
        return system((ShellPath("/bin/" + tool) + " " + arguments).c_str());
    }

private:
    // Fails like the kernel on a closed socket, or as a test asked.
    int Request(int socket, const std::string& name, const std::string& line)
    {
        Requests().push_back(line);
        if (IsHostedBoard()) {
            if (FILE* log = fopen(ToolLogPath().c_str(), "ae")) {
                fprintf(log, "net %s\n", line.c_str());
                fclose(log);
            }
        }
        if (socket < 0 || fcntl(socket, F_GETFD) < 0)
            return EBADF;
        auto failure = Failures().find(name);
        if (failure != Failures().end())
            return failure->second;
        if (IsHostedBoard()) {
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
    std::vector<in_addr_t> m_routes;
};

} // namespace

cBoardNet& cBoardNet::Instance()
{
#if defined(__arm__)
    // A hosted board keeps to the stand-in on an ARM machine too.
    if (!IsHostedBoard()) {
        static cBoardNetDevice device;
        return device;
    }
#endif
    static cHostedBoardNet hosted;
    return hosted;
}

const std::vector<std::string>& RecordedNetRequests() { return Requests(); }

void ClearRecordedNetRequests() { Requests().clear(); }

void FailNetRequest(const std::string& name, int error)
{
    if (error)
        Failures()[name] = error;
    else
        Failures().erase(name);
}
