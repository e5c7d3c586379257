#include "hosted-board/idle-wait.h"

#include <poll.h>

#include "hosted-board/pass-record.h"

#include <algorithm>
#include <vector>

namespace {

// Never destroyed: ports close from static destructors too.
std::vector<pollfd>& Watched()
{
    static auto* watched = new std::vector<pollfd>;
    return *watched;
}

auto Find(int fd)
{
    return std::find_if(Watched().begin(), Watched().end(), [fd](const pollfd& entry) { return entry.fd == fd; });
}

} // namespace

void WatchForInput(int fd)
{
    if (fd >= 0 && Find(fd) == Watched().end())
        Watched().push_back(pollfd{fd, POLLIN, 0});
}

void StopWatching(int fd)
{
    const auto found = Find(fd);
    if (found != Watched().end())
        Watched().erase(found);
}

void WaitForInput(int maxMicroseconds)
{
    // Whole milliseconds for poll, at least one.
    const int milliseconds = std::max(1, (maxMicroseconds + 999) / 1000);
    EndPass();
    poll(Watched().data(), Watched().size(), milliseconds);
    BeginPass();
}
