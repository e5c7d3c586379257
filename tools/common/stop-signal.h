// The stop request of a simulator's main loop: SIGTERM, SIGINT and SIGHUP
// end the loop; SIGPIPE is ignored (a client that hangs up is only closed).
#pragma once

void CatchStopSignals();
bool StopRequested();
