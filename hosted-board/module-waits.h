// How long the program waits for a serial module to acknowledge a write
// ("Ready"). The board waits the module's own time-out. On a PC a test may
// shorten it with KTR_MODULE_READY_MS=N in the program's environment (N
// milliseconds, at most the module's own): a test of what a refused write
// leads to then does not wait out 4 s for each module that refuses without
// a word. ./run sets nothing, and the program waits as the board does.
#pragma once

// The acknowledgement time-out to use, in microseconds, for the module's own.
int ModuleReadyTimeout(int microseconds);
