// The count of the program's copies into the hosted display file
// (hosted-board/display-frames.h).
#include "hosted-board/display-frames.h"

#include <cerrno>
#include <cstring>

#include "utility/log.h"

namespace {

uint64_t* g_count = nullptr;

} // namespace

void OpenDisplayFrames(int fd, const std::string& display)
{
    CloseDisplayFrames();
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const std::string path = display + kDisplayFramesSuffix;
    const int countFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct stat countFile {};
    const bool sized = countFd >= 0 && fstat(countFd, &countFile) == 0 &&
                       (countFile.st_size == sizeof(uint64_t) || ftruncate(countFd, 0) == 0) &&
                       ftruncate(countFd, sizeof(uint64_t)) == 0;
    void* map = sized ? mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, countFd, 0) : MAP_FAILED;
    if (countFd >= 0)
        close(countFd);
    if (map == MAP_FAILED) {
        // Readers then read the display once, as they would a copy of it.
        KTR_DIAG(stderr, 0, "Could not keep the display's frame count %s: %s", path.c_str(), strerror(errno));
        return;
    }
    g_count = static_cast<uint64_t*>(map);
    // A program that ended during a copy left the count odd.
    const uint64_t count = __atomic_load_n(g_count, __ATOMIC_RELAXED);
    if (count & 1)
        __atomic_store_n(g_count, count + 1, __ATOMIC_RELEASE);
}

void CloseDisplayFrames()
{
    if (g_count)
        munmap(g_count, sizeof(uint64_t));
    g_count = nullptr;
}

void BeginDisplayCopy()
{
    if (!g_count)
        return;
    __atomic_store_n(g_count, __atomic_load_n(g_count, __ATOMIC_RELAXED) + 1, __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_RELEASE);
}

void EndDisplayCopy()
{
    if (g_count)
        __atomic_store_n(g_count, __atomic_load_n(g_count, __ATOMIC_RELAXED) + 1, __ATOMIC_RELEASE);
}
