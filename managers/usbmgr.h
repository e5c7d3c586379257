// Probe of the USB-serial targets (stand-in: records constructions and
// probes nothing until the probe itself is built).
#pragma once

#include "utility/error.h"
#include "utility/log.h"

class cUsbMgr {
public:
    static constexpr int kTargets = 9;

    cUsbMgr();
    ~cUsbMgr();
    cUsbMgr(const cUsbMgr&) = delete;
    cUsbMgr& operator=(const cUsbMgr&) = delete;

    // How many times the probe ran in this process (0 or 1).
    static int ProbeCount();

private:
    cLog m_log;
    cError m_error;
};
