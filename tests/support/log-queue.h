// The queued log lines (LOG_QUEUE output), taken from the queue in order.
#pragma once

#include <string>
#include <vector>

#include "utility/log.h"

inline std::vector<std::string> DrainLogQueue()
{
    std::vector<std::string> lines;
    while (cLog::QueueHasEntries())
        lines.push_back(cLog::QueuePopLine());
    return lines;
}
