// The remote manager: the four remote ports and their parsers.
//
// Stand-in until remote control is built: it opens no port; its calls are
// recorded in the stand-in journal.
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

    // The log of the remote port named in the message's parameter
    // ("REMOTE_RS232", "REMOTE_USB", ...) to the output mode in its index.
    const cResponse* SetPortLog(cMessage& message);
    // Closes an open port tunnel; nothing when none is open.
    void StopTunnel();
    // The remote settings of slot n (0 to 4) into the live slot and applied,
    // or the live ones into slot n. False when the settings store failed.
    bool LoadConfiguration(int n);
    bool SaveConfiguration(int n);

    // Stand-in: what the configuration copies report.
    void SetStoreResult(bool ok) { m_storeResult = ok; }

private:
    cResponse m_response;
    bool m_storeResult = true;
};
