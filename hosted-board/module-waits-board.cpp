// The board waits the module's own time-out.
#include "hosted-board/module-waits.h"

int ModuleReadyTimeout(int microseconds) { return microseconds; }
