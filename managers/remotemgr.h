// The remote manager: the four remote ports and their parsers.
//
// Stand-in until remote control is built: it opens no port; Init and Poll
// are recorded in the stand-in journal.
#pragma once

#include "command/message.h"
#include "command/response.h"

class cRemoteMgr {
public:
    cRemoteMgr();
    cRemoteMgr(const cRemoteMgr&) = delete;
    cRemoteMgr& operator=(const cRemoteMgr&) = delete;

    // Opens the remote ports (Ethernet, USB, RS-232, GPIB board, console).
    void Init(int ethernetPort, int usbPort, int rs232Port, int gpibPort, int consolePort);
    // One poll of the remote ports.
    void Poll();

    // Stand-ins (managers/remotemgr-stand-ins.cpp) of the port settings:
    // the log of the remote port named in the message's parameter
    // ("REMOTE_RS232", "REMOTE_USB", ...) to the output mode in its index;
    // an open port tunnel closed; the remote settings of slot n (0 to 4)
    // into the live slot and applied, or the live ones into slot n (false
    // when the settings store failed).
    const cResponse* SetPortLog(cMessage& message);
    void StopTunnel();
    bool LoadConfiguration(int n);
    bool SaveConfiguration(int n);
    // Stand-in: what the configuration copies report.
    void SetStoreResult(bool ok) { m_storeResult = ok; }

private:
    cResponse m_portLogResponse;
    bool m_storeResult = true;
};
