#include "managers/remotemgr.h"

#include <string>

#include "utility/stand-in-journal.h"

cRemoteMgr::cRemoteMgr() { StandInJournal::Record("cRemoteMgr"); }

void cRemoteMgr::Init(int ethernetPort, int usbPort, int rs232Port, int gpibPort, int consolePort)
{
    StandInJournal::Record("cRemoteMgr::Init " + std::to_string(ethernetPort) + " " + std::to_string(usbPort) + " " +
                           std::to_string(rs232Port) + " " + std::to_string(gpibPort) + " " +
                           std::to_string(consolePort));
}

void cRemoteMgr::Poll() { StandInJournal::Record("cRemoteMgr::Poll"); }
