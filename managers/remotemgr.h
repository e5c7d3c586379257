// The remote manager: the four remote ports and their parsers.
//
// Stand-in until remote control is built: it opens no port; Init and Poll
// are recorded in the stand-in journal.
#pragma once

class cRemoteMgr {
public:
    cRemoteMgr();
    cRemoteMgr(const cRemoteMgr&) = delete;
    cRemoteMgr& operator=(const cRemoteMgr&) = delete;

    // Opens the remote ports (Ethernet, USB, RS-232, GPIB board, console).
    void Init(int ethernetPort, int usbPort, int rs232Port, int gpibPort, int consolePort);
    // One poll of the remote ports.
    void Poll();
};
