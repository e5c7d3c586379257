// Probe of the USB-serial targets: once per run, inside the first
// construction, every USB-serial port (but 20, the RS-232 remote port's
// device) is asked for a module identity in both module protocols. Ports
// 17 to 25 that answered become USB targets 0 to 8; afterwards the manager
// hands out one long-lived port object per target.
//
// The probe's results and the port objects belong to the class; every
// construction after the first only sets up its log and error reporter.
#pragma once

#include "utility/error.h"
#include "utility/log.h"
#include "utility/mstring.h"

class cCommUsb;

class cUsbMgr {
public:
    // Target k is USB-serial port 17 + k.
    static constexpr int kTargets = 9;
    static constexpr int kFirstPort = 17;
    // Port objects handed out by GetUsbComm, one per device index.
    static constexpr int kPortObjects = 10;
    // Time allowed for each identity reply, and attempts per port while
    // replies come but are not acceptable.
    static constexpr int kReplyTimeout = 200000;
    static constexpr int kAttempts = 3;

    cUsbMgr();
    ~cUsbMgr();
    cUsbMgr(const cUsbMgr&) = delete;
    cUsbMgr& operator=(const cUsbMgr&) = delete;

    // The port of a present target, connected with the probe's record; the
    // spare, never connected object for any other target.
    static cCommUsb* GetUsbComm(int target);
    // True for a target 0..8 the probe found.
    static bool IsPresent(int target);
    // "Not present" or the version text the probe found; "Unknown target"
    // outside 0..8.
    static cMString TargetName(int target);

private:
    void Probe();
    void ProbePort(int port);
    // Judges one identity reply (the keyword module is asked once more);
    // the reply that counts is left in reply.
    bool Identify(cCommUsb& port, std::string& reply);
    void Record(int port, const std::string& device, const std::string& reply);

    cError m_error;
    cLog m_log;
};
