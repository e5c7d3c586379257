// Port roles and the port factory.
#pragma once

class cComm;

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
