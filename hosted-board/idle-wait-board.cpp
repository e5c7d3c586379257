// The board's main loop spins: nothing to watch, nothing to wait for.
#include "hosted-board/idle-wait.h"

void WatchForInput(int) {}

void StopWatching(int) {}

void WaitForInput(int) {}
