/*
 * Asks for the real-time class first and for niceness only when that is refused, then returns text
 * naming the outcome.
 */
#include "tools/common/device-scheduling.h"

#include <sched.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kFallbackNice = -10;

} // namespace

std::string FavourDeviceScheduling()
{
    sched_param param {};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (sched_setscheduler(0, SCHED_RR, &param) == 0)
        return "SCHED round-robin";
    // Taken before setpriority can overwrite errno, so the reason is that of the refused real-time
    // request.
    const std::string why = strerror(errno);
    if (setpriority(PRIO_PROCESS, 0, kFallbackNice) == 0)
        return "NICE -10";
    return "SCHED unchanged: " + why;
}
