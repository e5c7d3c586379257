// The program's long-lived objects after the shell process and main's log,
// built in their fixed order and ended in reverse: the framebuffer, the
// boot-progress screen, the USB probe, the communications manager and the
// instrument manager on the ports of their roles. main builds it and runs
// its loop; the command-bus driver (tools/cmdbus-driver) builds the same
// program, without ports when it only executes a command.
#pragma once

#include "gui/framebuffer.h"
#include "managers/commgr.h"
#include "managers/instmgr.h"
#include "managers/usbmgr.h"
#include "screens/boot-progress.h"

class cProgram {
public:
    enum ePorts { PORTS_OF_ROLES, NO_PORTS };

    explicit cProgram(ePorts ports = PORTS_OF_ROLES);
    cProgram(const cProgram&) = delete;
    cProgram& operator=(const cProgram&) = delete;

    // The main loop, until the console key q: false then.
    bool Run() { return m_instMgr.Run(); }

private:
    // The port numbers the instrument manager is built with.
    struct sPorts {
        int sensorA = 0;
        int sensorB = 0;
        int sensorC = 0;
        int ethernet = 0;
        int rs232 = 0;
        int usb = 0;
        int gpib = 0;
        int barometer = 0;
        int console = 0;
    };
    static sPorts PortsOf(ePorts ports);

    cFrameBuffer m_frameBuffer;
    cBootProgress m_bootProgress;
    cUsbMgr m_usbMgr;
    cCommunicationsMgr m_commMgr;
    sPorts m_ports;
    cInstMgr m_instMgr;
};
