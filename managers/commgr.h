// Port roles and the port factory.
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

class cCommunicationsMgr {
public:
    static constexpr int kRoles = 14;

    cCommunicationsMgr();
    virtual ~cCommunicationsMgr();

    // Port number of a role; 0 for a role outside 0..13.
    static int PortOfRole(int role);
    // The port object of a role's port number.
    static cComm* GetComm(int role);
    // The port object of a port number; never null.
    static cComm* GetPort(int port);
};
