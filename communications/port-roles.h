// The port-role table and the kept port objects: each device role names a
// port number, and each serial and USB-serial port number has one port
// object for the program's run. The communications manager answers with
// these; a port that needs another port's object (the GPIB port's link to
// its board) takes it from here.
#pragma once

class cComm;

// Device roles, the indices of the port-role table.
enum eDeviceRole {
    ROLE_NONE = 0,
    ROLE_CONSOLE = 1,
    ROLE_SENSOR_A = 2,
    ROLE_SENSOR_B = 3,
    ROLE_SENSOR_C = 4, // hot plug
    ROLE_BAROMETER = 5,
    ROLE_TOUCH_SCREEN = 6,
    ROLE_RS232 = 7,
    ROLE_USB = 8,
    ROLE_ETHERNET = 9,
    ROLE_WIFI = 10,
    ROLE_GPIB = 11, // the GPIB board's link
    ROLE_ADAPTER_BOARD = 12,
};

namespace PortRoles {

constexpr int kRoles = 14;

// Port number of a role; 0 for a role outside 0..13.
int PortOf(int role);
// The port object of a role's port number.
cComm* CommOf(int role);
// The port object of a port number, bound to it and connected when it can
// be; numbers without an object share one spare. Never null.
cComm* Port(int number);
// Tests: every kept port object built so far closed, as before the
// program's first request.
void CloseKeptPortsForTests();

} // namespace PortRoles
