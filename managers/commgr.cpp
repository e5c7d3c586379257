#include "managers/commgr.h"

#include <array>
#include <cstdio>
#include <utility>

#include "communications/comm-rs232.h"
#include "communications/comm-usb.h"
#include "managers/usbmgr.h"
#include "utility/log.h"

namespace {

// Port number of each device role.
constexpr int kPortOfRole[cCommunicationsMgr::kRoles] = {
    0,  // 0 none
    7,  // 1 console
    18, // 2 sensor 1 (channel A)
    17, // 3 sensor 2 (channel B)
    19, // 4 sensor 3 (channel C, hot plug)
    21, // 5 barometer
    8,  // 6 touch screen
    4,  // 7 RS-232
    1,  // 8 USB device port
    37, // 9 Ethernet
    41, // 10 WiFi
    3,  // 11 GPIB board link
    0,  // 12 adapter board
    0,  // 13 none
};

// Each kept port object is a function-static of its own: built on the first
// request for its number, destroyed at exit in the reverse order of building.
template <class tPort, int tNumber>
cComm* KeptPort()
{
    static tPort port;
    return &port;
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

cCommunicationsMgr::cCommunicationsMgr()
{
    // Makes sure the USB-serial probe has run; only the first probe works.
    cUsbMgr probe;
}

cCommunicationsMgr::~cCommunicationsMgr() = default;

int cCommunicationsMgr::PortOfRole(int role)
{
    if (role < 0 || role >= kRoles)
        return 0;
    return kPortOfRole[role];
}

cComm* cCommunicationsMgr::GetComm(int role)
{
    const int port = PortOfRole(role);
    KTR_DIAG(stderr, 0, "GetComm:%d %d ", role, port);
    return GetPort(port);
}

cComm* cCommunicationsMgr::GetPort(int port)
{
    const unsigned number = static_cast<unsigned>(port);
    if (InRange(number, kSerialRange))
        return Prepared(kSerialPorts[number - kSerialRange.first](), port);
    if (InRange(number, kUsbRange))
        return Prepared(kUsbPorts[number - kUsbRange.first](), port);
    if (number != 0)
        KTR_DIAG(stderr, 0, "commgr get port not defined:%d\n", port);
    return SparePort();
}
