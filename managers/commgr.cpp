#include "managers/commgr.h"

#include "managers/usbmgr.h"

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
