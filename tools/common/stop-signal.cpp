/*
 * The handler only sets a flag, which StopRequested reads, so the main loop ends at a point of its
 * own choosing.
 */
#include "tools/common/stop-signal.h"

#include <signal.h>

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

} // namespace

void CatchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_stop != 0; }
