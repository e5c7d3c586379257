// eth0 of the board, through the kernel: interface and route requests as
// ioctls on the socket given, tools run through the shell by name.
#include "hosted-board/board-net.h"

#include <net/if.h>
#include <net/route.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kInterface = "eth0";

// The request starts zeroed and at most IFNAMSIZ - 1 characters are copied, so the name always
// ends in a zero byte.
ifreq InterfaceRequest()
{
    ifreq request {};
    strncpy(request.ifr_name, kInterface, IFNAMSIZ - 1);
    return request;
}

// Copies the bytes instead of casting, which keeps clear of aliasing rules; both structures have
// the same size. Port and padding stay zero.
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

// Takes the ioctl's return value as its argument, so errno is read straight after the call, before
// anything else can change it.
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

class cBoardNetDevice : public cBoardNet {
public:
    int SetAddress(int socket, in_addr address) override
    {
        ifreq request = InterfaceRequest();
        PutAddress(request.ifr_addr, address);
        return Result(ioctl(socket, SIOCSIFADDR, &request));
    }
    // The flags are handed over as one word, not merged with the present ones: without IFF_UP in
    // it the interface goes down.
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
    // On failure the errno is returned and the caller's address is left as it was; GetNetmask
    // keeps the same rule.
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
    // The shell finds the tool through PATH and splits the arguments into words, since neither is
    // quoted here.
    int RunTool(const std::string& tool, const std::string& arguments) override
    {
        return system((tool + " " + arguments).c_str());
    }
};

} // namespace

cBoardNet& BoardNetDevice()
{
    static cBoardNetDevice device;
    return device;
}
