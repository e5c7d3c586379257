#include "hosted-board/idle-wait.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "hosted-board/pass-record.h"
#include "utility/clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The test tool's work between passes (SetBetweenPasses).
void (*g_betweenPasses)() = nullptr;

// A descriptor found empty is not read again within this time: a reply is
// taken a character at a time, each followed by another read of the port.
// Not while a test's clock is installed: code that spins on that clock
// would see its input late by as much of that clock as it read meanwhile,
// which depends on how fast the machine runs.
constexpr int64_t kEmptyFreshNanoseconds = 100000;
// A read of one byte takes up to this many and hands out the rest itself.
constexpr size_t kReadAheadBytes = 256;
// A time that fell due stops the waits for at most this many passes: the
// loop serves each of its five channels once in five passes.
constexpr int kDuePasses = 5;
constexpr int64_t kUnknown = -1;
// The longest wait while a clock other than the system's is installed (a
// test's, whose time passes as it is read): the loop's due times are on
// that clock, which a wait cannot follow.
constexpr int64_t kOtherClockWaitNanoseconds = 1000000;

struct sWake {
    const void* owner;
    int64_t due;
    int duePasses;
};

// What the waits and reads learnt of a watched descriptor.
struct sInput {
    int64_t emptySince = kUnknown; // when last found empty; kUnknown while it may have input
    bool emptyThisPass = false;    // the wait before this pass found it empty
    bool readThrough = false;      // its owner says when it read it (ReadInput, InputTaken)
    bool pending = false;          // input the last wait saw, not read since
    bool readSinceWait = false;    // ReadInput was called since the last wait
    bool waitedOn = true;          // in the epoll set's interest (not while pending)
    std::string readAhead;         // bytes read but not yet taken, from readAt on
    size_t readAt = 0;
    std::string output;            // bytes held by PutOutputByte
};

struct sWatch {
    int epoll = -1;                // keeps the interest in the descriptors from wait to wait
    std::vector<int> fds;
    std::vector<sInput> inputs;    // one per descriptor of fds
    std::vector<sWake> wakes;
    std::vector<epoll_event> ready;
    bool looping = false;          // the loop has waited once
    int passesWithoutWait = 0;     // passes since the last wait or look
};

// Never destroyed: ports close from static destructors too.
sWatch& Watch()
{
    static auto* watch = [] {
        auto* made = new sWatch;
        made->epoll = epoll_create1(EPOLL_CLOEXEC);
        return made;
    }();
    return *watch;
}

int64_t Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

timespec Span(int64_t nanoseconds)
{
    return timespec{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
}

size_t Find(int fd)
{
    const auto& fds = Watch().fds;
    return static_cast<size_t>(
        std::find(fds.begin(), fds.end(), fd) - fds.begin());
}

auto FindWake(const void* owner)
{
    auto& wakes = Watch().wakes;
    return std::find_if(wakes.begin(), wakes.end(), [owner](const sWake& wake) { return wake.owner == owner; });
}

// Nanoseconds the wait may last: none while a time is due.
int64_t WaitLimit(int64_t now, int64_t limit)
{
    auto& wakes = Watch().wakes;
    for (auto wake = wakes.begin(); wake != wakes.end();) {
        if (wake->due > now) {
            limit = std::min(limit, wake->due - now);
        } else if (++wake->duePasses > kDuePasses) {
            wake = wakes.erase(wake);
            continue;
        } else {
            limit = 0;
        }
        ++wake;
    }
    return limit;
}

// Failures are ignored, as the callers of PutOutputByte ignore them.
void Flush(sWatch& watch, size_t index)
{
    std::string& output = watch.inputs[index].output;
    if (!output.empty())
        (void)!write(watch.fds[index], output.data(), output.size());
    output.clear();
}

void FlushAll()
{
    sWatch& watch = Watch();
    for (size_t i = 0; i < watch.fds.size(); ++i)
        Flush(watch, i);
}

void Interest(sWatch& watch, size_t index, bool waitOn)
{
    sInput& input = watch.inputs[index];
    if (input.waitedOn == waitOn)
        return;
    // Taken out of the set, not given an empty interest: a hang-up would
    // still end the waits.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = watch.fds[index];
    epoll_ctl(watch.epoll, waitOn ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, watch.fds[index], &event);
    input.waitedOn = waitOn;
}

// Up to the limit for input; the number of descriptors ready, or -1.
int EpollWait(sWatch& watch, int64_t limit)
{
    const timespec timeout = Span(limit);
    watch.ready.resize(std::max<size_t>(watch.fds.size(), 1));
    const int capacity = static_cast<int>(watch.ready.size());
    static bool finerWait = true;
    if (finerWait) {
        const int ready = epoll_pwait2(watch.epoll, watch.ready.data(), capacity, &timeout, nullptr);
        if (ready >= 0 || errno != ENOSYS)
            return ready;
        finerWait = false;
    }
    // A kernel without epoll_pwait2: the set is readable while one of its
    // descriptors is.
    pollfd set{watch.epoll, POLLIN, 0};
    if (ppoll(&set, 1, &timeout, nullptr) < 0)
        return -1;
    return epoll_wait(watch.epoll, watch.ready.data(), capacity, 0);
}

// Input a wait has seen and whose owner has not read since (a sensor port is
// read once in five passes) does not end the next waits: the descriptor
// leaves the set's interest until it is read.
void WaitOnce(sWatch& watch, int64_t limit)
{
    for (size_t i = 0; i < watch.fds.size(); ++i)
        Interest(watch, i, !watch.inputs[i].pending);
    const int ready = EpollWait(watch, limit);
    const int64_t now = Now();
    // Descriptors left out of the wait keep what was known of them.
    for (sInput& input : watch.inputs)
        if (input.waitedOn) {
            input.emptyThisPass = ready >= 0;
            input.emptySince = input.emptyThisPass ? now : kUnknown;
            input.pending = !input.emptyThisPass && input.readThrough;
        }
    for (int i = 0; i < ready; ++i) {
        const size_t index = Find(watch.ready[static_cast<size_t>(i)].data.fd);
        if (index == watch.fds.size())
            continue;
        sInput& input = watch.inputs[index];
        input.emptySince = kUnknown;
        input.emptyThisPass = false;
        input.pending = input.readThrough;
    }
}

// A device wait: until fd has input (true) or the time has passed. A line
// that has hung up stays readable while its reads fail or bring nothing:
// unless it still holds bytes, it is slept on to the end like a silent one.
bool SleepUntilInput(int fd, int64_t limit)
{
    const int64_t end = Now() + limit;
    bool silent = fd < 0;
    for (int64_t left = limit; left > 0; left = end - Now()) {
        const timespec timeout = Span(left);
        if (silent) {
            nanosleep(&timeout, nullptr);
            continue;
        }
        pollfd line{fd, POLLIN, 0};
        const int ready = ppoll(&line, 1, &timeout, nullptr);
        if (ready > 0) {
            int held = 0;
            if ((line.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 || (ioctl(fd, FIONREAD, &held) == 0 && held > 0))
                return true;
            silent = true;
        } else if (ready < 0 && errno != EINTR) {
            silent = true;
        }
    }
    return false;
}

// Bytes read ahead for an owner that is taking its input (read since the
// last wait; a port takes a line at a time) are input at hand: no wait.
bool InputAtHand(const sWatch& watch)
{
    for (const sInput& input : watch.inputs)
        if (input.readSinceWait && input.readAt < input.readAhead.size())
            return true;
    return false;
}

} // namespace

void WatchForInput(int fd)
{
    sWatch& watch = Watch();
    if (fd < 0)
        return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    // Added again also when known: a number closed without StopWatching
    // and given to a new file has left the set (one out of the set while
    // its input is pending stays out).
    const size_t index = Find(fd);
    const bool known = index != watch.fds.size();
    if (known && !watch.inputs[index].waitedOn)
        return;
    const bool added = epoll_ctl(watch.epoll, EPOLL_CTL_ADD, fd, &event) == 0;
    if (known) {
        if (added)
            watch.inputs[index] = sInput{};
        return;
    }
    // A file that cannot be waited on (a regular file) is left to its owner,
    // who reads it on every pass.
    if (!added)
        return;
    watch.fds.push_back(fd);
    watch.inputs.emplace_back();
}

void StopWatching(int fd)
{
    const size_t index = Find(fd);
    if (index == Watch().fds.size())
        return;
    Flush(Watch(), index);
    epoll_ctl(Watch().epoll, EPOLL_CTL_DEL, fd, nullptr);
    Watch().fds.erase(Watch().fds.begin() + static_cast<std::ptrdiff_t>(index));
    Watch().inputs.erase(Watch().inputs.begin() + static_cast<std::ptrdiff_t>(index));
}

void WaitForInput(int maxMicroseconds)
{
    EndPass();
    sWatch& watch = Watch();
    FlushAll();
    // A pass that does not wait keeps what the last wait found, for a round
    // of the channels at most: then it looks without waiting, so that owners
    // whose work keeps falling due do not hide input. Bytes read ahead for
    // an owner that is taking its input are input at hand.
    int64_t limit = WaitLimit(Now(), std::max<int64_t>(0, maxMicroseconds) * 1000);
    if (!Clock::IsSystemTime())
        limit = std::min(limit, kOtherClockWaitNanoseconds);
    if (InputAtHand(watch))
        limit = 0;
    for (sInput& input : watch.inputs)
        input.readSinceWait = false;
    if (limit > 0 || ++watch.passesWithoutWait > kDuePasses) {
        WaitOnce(watch, limit);
        watch.passesWithoutWait = 0;
    }
    watch.looping = true;
    if (g_betweenPasses)
        g_betweenPasses();
    BeginPass();
}

void AwaitInput(int fd, int64_t maxMicroseconds)
{
    if (maxMicroseconds <= 0 || !Clock::IsSystemTime())
        return;
    NotePassWork(PASS_DEVICE_WAIT);
    sWatch& watch = Watch();
    FlushAll();
    const size_t index = Find(fd);
    sInput* input = index == watch.fds.size() ? nullptr : &watch.inputs[index];
    if (input && input->readAt < input->readAhead.size())
        return;
    if (SleepUntilInput(fd, maxMicroseconds * 1000) && input) {
        input->emptySince = kUnknown;
        input->emptyThisPass = false;
    }
}

void SetBetweenPasses(void (*work)()) { g_betweenPasses = work; }

void ForgetLoopForTests()
{
    sWatch& watch = Watch();
    watch.wakes.clear();
    watch.looping = false;
    watch.passesWithoutWait = 0;
    g_betweenPasses = nullptr;
}

void WakeWithin(const void* owner, uint32_t microseconds)
{
    const int64_t due = Now() + static_cast<int64_t>(microseconds) * 1000;
    const auto found = FindWake(owner);
    if (found == Watch().wakes.end())
        Watch().wakes.push_back(sWake{owner, due, 0});
    else
        *found = sWake{owner, due, 0};
}

void CancelWake(const void* owner)
{
    const auto found = FindWake(owner);
    if (found != Watch().wakes.end())
        Watch().wakes.erase(found);
}

bool MayHaveInput(int fd)
{
    const sWatch& watch = Watch();
    const size_t index = Find(fd);
    if (!watch.looping || index == watch.fds.size())
        return true;
    const sInput& input = watch.inputs[index];
    return !input.emptyThisPass || input.readAt < input.readAhead.size();
}

ssize_t ReadInput(int fd, void* buffer, size_t size)
{
    sWatch& watch = Watch();
    const size_t index = Find(fd);
    if (!watch.looping || index == watch.fds.size())
        return read(fd, buffer, size);
    Flush(watch, index);
    sInput& input = watch.inputs[index];
    input.readThrough = true;
    input.pending = false;
    input.readSinceWait = true;
    if (size == 1 && input.readAt < input.readAhead.size()) {
        *static_cast<char*>(buffer) = input.readAhead[input.readAt++];
        return 1;
    }
    const int64_t now = Now();
    if (input.emptySince != kUnknown && now - input.emptySince < kEmptyFreshNanoseconds && Clock::IsSystemTime()) {
        errno = EAGAIN;
        return -1;
    }
    if (size != 1) {
        const ssize_t got = read(fd, buffer, size);
        input.emptySince = got > 0 ? kUnknown : now;
        return got;
    }
    input.readAhead.resize(kReadAheadBytes);
    const ssize_t got = read(fd, input.readAhead.data(), kReadAheadBytes);
    input.readAhead.resize(got > 0 ? static_cast<size_t>(got) : 0);
    input.readAt = 0;
    // A read that did not fill the buffer left the descriptor empty.
    input.emptySince = got == static_cast<ssize_t>(kReadAheadBytes) ? kUnknown : now;
    if (got <= 0)
        return got;
    *static_cast<char*>(buffer) = input.readAhead[input.readAt++];
    return 1;
}

void DiscardInput(int fd)
{
    const size_t index = Find(fd);
    if (index != Watch().fds.size()) {
        Watch().inputs[index].readAhead.clear();
        Watch().inputs[index].readAt = 0;
    }
    tcflush(fd, TCIFLUSH);
}

void InputTaken(int fd)
{
    sWatch& watch = Watch();
    const size_t index = Find(fd);
    if (index == watch.fds.size())
        return;
    watch.inputs[index].readThrough = true;
    watch.inputs[index].pending = false;
}

void PutOutputByte(int fd, char byte)
{
    sWatch& watch = Watch();
    const size_t index = Find(fd);
    if (!watch.looping || index == watch.fds.size()) {
        (void)!write(fd, &byte, 1);
        return;
    }
    static const bool flushedAtExit = atexit(FlushAll) == 0;
    (void)flushedAtExit;
    watch.inputs[index].output += byte;
}

void FlushOutput(int fd)
{
    const size_t index = Find(fd);
    if (index != Watch().fds.size())
        Flush(Watch(), index);
}
