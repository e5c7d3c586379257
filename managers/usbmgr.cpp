#include "managers/usbmgr.h"

namespace {
bool g_probed = false;
int g_probeCount = 0;
} // namespace

cUsbMgr::cUsbMgr()
{
    m_log.SetSource("usbmgr");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("usbmgr");
    m_error.SetType(1);
    m_error.SetCode(0);
    if (g_probed)
        return;
    g_probed = true;
    ++g_probeCount;
}

cUsbMgr::~cUsbMgr() = default;

int cUsbMgr::ProbeCount() { return g_probeCount; }
