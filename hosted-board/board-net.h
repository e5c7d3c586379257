// The network interface eth0, its default route and the DHCP tools.
//
// On the board each request is an ioctl on eth0 through the socket it is
// given, and the tools run through the shell by name. On a PC, and on any
// machine while KTR_ROOT is set, a stand-in keeps an imaginary eth0: it
// records every request in order (in memory and as a "net ..." line in the
// sandbox tool log), fails like the kernel while the socket is closed, and
// runs the tools only from the sandbox's bin/. It never touches this
// machine's interfaces, routes or processes.
#pragma once

#include <netinet/in.h>

#include <string>
#include <vector>

class cBoardNet {
public:
    virtual ~cBoardNet() = default;

    // Each request answers 0 or the errno of its failure.
    virtual int SetAddress(int socket, in_addr address) = 0;   // SIOCSIFADDR
    virtual int SetFlags(int socket, short flags) = 0;         // SIOCSIFFLAGS
    virtual int SetNetmask(int socket, in_addr netmask) = 0;   // SIOCSIFNETMASK
    virtual int GetAddress(int socket, in_addr& address) = 0;  // SIOCGIFADDR
    virtual int GetNetmask(int socket, in_addr& netmask) = 0;  // SIOCGIFNETMASK
    // Default route (destination 0.0.0.0, RTF_UP | RTF_GATEWAY, metric 1).
    virtual int DeleteDefaultRoute(int socket, in_addr gateway) = 0;  // SIOCDELRT
    virtual int AddDefaultRoute(int socket, in_addr gateway) = 0;     // SIOCADDRT

    // Runs "tool arguments" through the shell; the raw system() status.
    virtual int RunTool(const std::string& tool, const std::string& arguments) = 0;

    // Board requests in the board build; the stand-in on a hosted board
    // (KTR_ROOT set) and on every other machine.
    static cBoardNet& Instance();
};

// Hosted stand-in only (empty on the board): the requests in order, as
// "SIOCSIFADDR 10.0.0.20", "SIOCSIFFLAGS 0", "SIOCSIFFLAGS IFF_UP",
// "SIOCDELRT 0.0.0.0 gw 10.0.0.1" and kin.
const std::vector<std::string>& RecordedNetRequests();
void ClearRecordedNetRequests();
// Makes every later request of that name fail with the error (0 clears).
// A sandbox file tool-status/net-NAME holding an errno number does the same
// for a running program.
void FailNetRequest(const std::string& name, int error);
