#include "communications/port-roles.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "communications/comm-rs232.h"
#include "communications/comm-usb.h"
#include "utility/log.h"

namespace PortRoles {

namespace {

// Port number of each device role.
constexpr int kPortOfRole[kRoles] = {
    0,  // none
    7,  // console
    18, // sensor 1 (channel A)
    17, // sensor 2 (channel B)
    19, // sensor 3 (channel C, hot plug)
    21, // barometer
    8,  // touch screen
    4,  // RS-232
    1,  // USB device port
    37, // Ethernet
    41, // WiFi
    3,  // GPIB board link
    0,  // adapter board
    0,  // none
};

// The kept port objects in the order they were built.
std::vector<cComm*>& BuiltPorts()
{
    static std::vector<cComm*> built;
    return built;
}

// Each kept port object is a function-static of its own: built on the first
// request for its number, destroyed at exit in the reverse order of building.
template <class tPort, int tNumber>
cComm* KeptPort()
{
    static cComm* const kept = [] {
        static tPort port;
        BuiltPorts().push_back(&port);
        return &port;
    }();
    return kept;
}

template <class tPort, int tFirst, int... tOffsets>
constexpr std::array<cComm* (*)(), sizeof...(tOffsets)> KeptPorts(std::integer_sequence<int, tOffsets...>)
{
    return {&KeptPort<tPort, tFirst + tOffsets>...};
}

struct sKeptRange {
    unsigned first;
    unsigned last;
};
constexpr sKeptRange kSerialRange = {1, 9};
constexpr sKeptRange kUsbRange = {17, 26};

constexpr auto kSerialPorts =
    KeptPorts<cCommRs232, kSerialRange.first>(std::make_integer_sequence<int, kSerialRange.last - kSerialRange.first + 1>());
constexpr auto kUsbPorts =
    KeptPorts<cCommUsb, kUsbRange.first>(std::make_integer_sequence<int, kUsbRange.last - kUsbRange.first + 1>());

// The object of every number without one: never bound, never connected.
cComm* SparePort()
{
    static cCommRs232 spare;
    return &spare;
}

bool InRange(unsigned number, sKeptRange range) { return number >= range.first && number <= range.last; }

// Binds the kept object to its number and retries the default connection
// while it is closed.
cComm* Prepared(cComm* port, int number)
{
    port->SetPortNumber(number);
    if (!port->IsConnected())
        port->ConnectDefault();
    return port;
}

} // namespace

int PortOf(int role)
{
    if (role < 0 || role >= kRoles)
        return 0;
    return kPortOfRole[role];
}

cComm* CommOf(int role)
{
    const int port = PortOf(role);
    KTR_DIAG(stderr, 0, "GetComm:%d %d ", role, port);
    return Port(port);
}

cComm* Port(int number)
{
    const unsigned kept = static_cast<unsigned>(number);
    if (InRange(kept, kSerialRange))
        return Prepared(kSerialPorts[kept - kSerialRange.first](), number);
    if (InRange(kept, kUsbRange))
        return Prepared(kUsbPorts[kept - kUsbRange.first](), number);
    if (kept != 0)
        KTR_DIAG(stderr, 0, "commgr get port not defined:%d\n", number);
    return SparePort();
}

void CloseKeptPortsForTests()
{
    for (cComm* port : BuiltPorts())
        port->Disconnect();
}

} // namespace PortRoles
