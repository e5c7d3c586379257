// The communications manager: port roles and the port factory.
#pragma once

#include "communications/port-roles.h"

class cComm;

class cCommunicationsMgr {
public:
    static constexpr int kRoles = PortRoles::kRoles;

    cCommunicationsMgr();
    virtual ~cCommunicationsMgr();

    // Port number of a role; 0 for a role outside 0..13.
    static int PortOfRole(int role) { return PortRoles::PortOf(role); }
    // The port object of a role's port number.
    static cComm* GetComm(int role) { return PortRoles::CommOf(role); }
    // The port object of a port number; never null.
    static cComm* GetPort(int port) { return PortRoles::Port(port); }
};
