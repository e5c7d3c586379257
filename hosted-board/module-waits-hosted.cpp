#include "hosted-board/module-waits.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

int ModuleReadyTimeout(int microseconds)
{
    // Read at each use: a test in the program's own process sets it before
    // it builds its sensors.
    const char* text = std::getenv("KTR_MODULE_READY_MS");
    if (!text || !*text)
        return microseconds;
    char* end = nullptr;
    errno = 0;
    const long milliseconds = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || milliseconds <= 0 || milliseconds > INT_MAX / 1000)
        return microseconds;
    return std::min(microseconds, static_cast<int>(milliseconds) * 1000);
}
