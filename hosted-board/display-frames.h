// Whole frames of the display on a PC. The program copies each frame into
// the display file while tools and viewers read it from outside: a read
// that met a copy would show parts of two frames (a reading's digit half
// one figure, half another). So the program counts its copies in a file
// beside the display, DISPLAY.frames: one 64-bit count in the machine's
// byte order, odd while a copy runs and even between copies, both processes
// mapping it shared. A reader takes the frame it read when the count was
// even before the read and unchanged after it, and reads again otherwise.
// A count that stays odd belongs to a program that ended during a copy (a
// new start makes it even again): after kDisplayFrameStuckMs of it the
// reader takes the display as it is. A display without the file (a copy
// of one, a program that keeps none) is read once. The board keeps no
// such file: its display is the device.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kDisplayFramesSuffix = ".frames";
inline constexpr int64_t kDisplayFrameStuckMs = 1000;

// The program's side (display-frames-hosted.cpp; nothing on the board).
// The count beside the display file open on fd, created when missing;
// nothing for a display that is not a regular file.
void OpenDisplayFrames(int fd, const std::string& display);
void CloseDisplayFrames();
// Around each copy into the display.
void BeginDisplayCopy();
void EndDisplayCopy();

// A reader's side. The display file's first `bytes` bytes as one whole
// frame; false when the file cannot be read or holds fewer bytes.
inline bool ReadWholeDisplay(const std::string& display, size_t bytes, std::vector<uint8_t>& frame)
{
    const int fd = open(display.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const uint64_t* count = nullptr;
    const int countFd = open((display + kDisplayFramesSuffix).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat countFile {};
    if (countFd >= 0 && fstat(countFd, &countFile) == 0 && countFile.st_size == sizeof(uint64_t)) {
        void* map = mmap(nullptr, sizeof(uint64_t), PROT_READ, MAP_SHARED, countFd, 0);
        if (map != MAP_FAILED)
            count = static_cast<const uint64_t*>(map);
    }
    if (countFd >= 0)
        close(countFd);
    const auto milliseconds = [] {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    frame.resize(bytes);
    bool read = false;
    uint64_t oddSeen = 0;
    int64_t oddSince = 0;
    for (;;) {
        const uint64_t before = count ? __atomic_load_n(count, __ATOMIC_ACQUIRE) : 0;
        bool stuck = false;
        if (before & 1) {
            if (before != oddSeen) {
                oddSeen = before;
                oddSince = milliseconds();
            }
            stuck = milliseconds() - oddSince >= kDisplayFrameStuckMs;
            if (!stuck) {
                const timespec pause{0, 100000};
                nanosleep(&pause, nullptr);
                continue;
            }
        }
        read = pread(fd, frame.data(), bytes, 0) == static_cast<ssize_t>(bytes);
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        if (!read || !count || stuck || __atomic_load_n(count, __ATOMIC_RELAXED) == before)
            break;
    }
    if (count)
        munmap(const_cast<uint64_t*>(count), sizeof(uint64_t));
    close(fd);
    return read;
}
