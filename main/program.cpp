/*
 * Builds the instrument manager on port numbers looked up by role. Members are constructed in the
 * order the class declares them, so the communications manager exists before PortsOf runs, and
 * m_ports is filled before m_instMgr reads it.
 */
#include "main/program.h"

cProgram::cProgram(ePorts ports)
    : m_ports(PortsOf(ports)),
      m_instMgr(m_ports.sensorA, m_ports.sensorB, m_ports.sensorC, m_ports.barometer, m_ports.ethernet, m_ports.rs232,
                m_ports.usb, m_ports.gpib, m_ports.console)
{
}

cProgram::sPorts cProgram::PortsOf(ePorts ports)
{
    // NO_PORTS returns this untouched, with 0 for each port, which a channel manager's Init takes
    // as no port.
    sPorts numbers;
    if (ports == NO_PORTS)
        return numbers;
    // Asked in this order: 2, 3, 4, 9, 7, 8, 11, 5, 1.
    numbers.sensorA = cCommunicationsMgr::PortOfRole(ROLE_SENSOR_A);
    numbers.sensorB = cCommunicationsMgr::PortOfRole(ROLE_SENSOR_B);
    numbers.sensorC = cCommunicationsMgr::PortOfRole(ROLE_SENSOR_C);
    numbers.ethernet = cCommunicationsMgr::PortOfRole(ROLE_ETHERNET);
    numbers.rs232 = cCommunicationsMgr::PortOfRole(ROLE_RS232);
    numbers.usb = cCommunicationsMgr::PortOfRole(ROLE_USB);
    numbers.gpib = cCommunicationsMgr::PortOfRole(ROLE_GPIB);
    numbers.barometer = cCommunicationsMgr::PortOfRole(ROLE_BAROMETER);
    numbers.console = cCommunicationsMgr::PortOfRole(ROLE_CONSOLE);
    return numbers;
}
