// A PC's media: the sandbox's state files make the card or the stick full
// or read-only (hosted-board/board-media.h).
#include "hosted-board/board-media.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

namespace {

// The media, by the sandbox file that tells each one's state, and the
// folders where each is reached.
constexpr const char* kMediumStateFiles[] = {"/medium/card", "/medium/stick"};
constexpr int kMediumCount = static_cast<int>(std::size(kMediumStateFiles));
struct sMediumPlace {
    const char* folder;
    int medium;
};
constexpr sMediumPlace kMediumPlaces[] = {{kCardMount, 0}, {kStickMount, 1}, {kStickFolder, 1}};

enum class eMediumState { Writable, ReadOnly, Limited };

// What a medium's state file said when it was last read, and the bytes
// left since.
struct sMediumState {
    std::string file;  // the rooted state file read
    bool present = false;
    struct timespec changed {};
    ino_t inode = 0;
    off_t size = 0;
    eMediumState state = eMediumState::Writable;
    long long left = 0;
};

sMediumState& MediumState(int medium)
{
    static sMediumState states[kMediumCount];
    return states[medium];
}

std::string RealPath(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string text = real;
    free(real);
    return text;
}

bool IsWithin(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The medium a path's folder lies on, or -1.
int MediumOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = RealPath(slash == std::string::npos ? "." : path.substr(0, slash + 1));
    for (const sMediumPlace& place : kMediumPlaces)
        if (IsWithin(folder, RealPath(BoardPath(place.folder))))
            return place.medium;
    return -1;
}

// "read-only", "full", "free N" or "writable" (an empty file too); anything
// else leaves the medium writable.
void ReadState(sMediumState& state)
{
    state.state = eMediumState::Writable;
    state.left = 0;
    std::ifstream file(state.file);
    std::string word;
    std::string number;
    std::string rest;
    file >> word >> number >> rest;
    if (!rest.empty())
        return;
    if (word == "read-only" && number.empty()) {
        state.state = eMediumState::ReadOnly;
    } else if (word == "full" && number.empty()) {
        state.state = eMediumState::Limited;
    } else if (word == "free") {
        long long left = 0;
        const char* end = number.data() + number.size();
        const auto read = std::from_chars(number.data(), end, left);
        if (read.ec == std::errc() && read.ptr == end && left >= 0) {
            state.state = eMediumState::Limited;
            state.left = left;
        }
    }
}

// The medium's state now: the state file is read again when it changed.
sMediumState& CurrentState(int medium)
{
    sMediumState& state = MediumState(medium);
    const std::string file = BoardPath(kMediumStateFiles[medium]);
    struct stat info {};
    const bool present = stat(file.c_str(), &info) == 0;
    const bool same = file == state.file && present == state.present &&
                      (!present || (info.st_ino == state.inode && info.st_size == state.size &&
                                    info.st_mtim.tv_sec == state.changed.tv_sec &&
                                    info.st_mtim.tv_nsec == state.changed.tv_nsec));
    if (same)
        return state;
    state.file = file;
    state.present = present;
    state.inode = present ? info.st_ino : 0;
    state.size = present ? info.st_size : 0;
    state.changed = present ? info.st_mtim : timespec{};
    if (present)
        ReadState(state);
    else
        state.state = eMediumState::Writable;
    return state;
}

// Whether any medium is not plainly writable now: only then is a path
// looked at.
bool AnyMediumLimited()
{
    bool limited = false;
    for (int medium = 0; medium < kMediumCount; ++medium)
        limited = CurrentState(medium).state != eMediumState::Writable || limited;
    return limited;
}

// The medium of an open descriptor's file, or -1.
int MediumOfDescriptor(int fd)
{
    char link[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(self.c_str(), link, sizeof link - 1);
    if (length <= 0)
        return -1;
    return MediumOfPath(std::string(link, static_cast<size_t>(length)));
}

bool OpensForWriting(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0; }

// write(2), or pwrite(2) at the offset.
ssize_t PlainWrite(int fd, const void* data, size_t length, const off_t* offset)
{
    return offset ? pwrite(fd, data, length, *offset) : write(fd, data, length);
}

// A write (at the offset, or where the descriptor writes) on a medium with
// bytes left: what fits is written, ENOSPC when nothing does.
ssize_t LimitedWrite(int fd, const void* data, size_t length, const off_t* offset, sMediumState& state)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return -1;
    const off_t at = offset ? *offset : (fcntl(fd, F_GETFL) & O_APPEND) ? info.st_size : lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return PlainWrite(fd, data, length, offset);
    // The bytes written within the file's length take nothing.
    const long long room = std::max<long long>(0, static_cast<long long>(info.st_size) + state.left - at);
    const size_t fits = static_cast<size_t>(std::min<long long>(static_cast<long long>(length), room));
    if (fits == 0 && length > 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = PlainWrite(fd, data, fits, offset);
    struct stat after {};
    if (written > 0 && fstat(fd, &after) == 0 && after.st_size > info.st_size)
        state.left = std::max<long long>(0, state.left - (after.st_size - info.st_size));
    return written;
}

ssize_t MediumWrite(int fd, const void* data, size_t length, const off_t* offset)
{
    const int medium = IsHostedBoard() && AnyMediumLimited() ? MediumOfDescriptor(fd) : -1;
    if (medium >= 0) {
        sMediumState& state = CurrentState(medium);
        if (state.state == eMediumState::ReadOnly) {
            errno = EROFS;
            return -1;
        }
        if (state.state == eMediumState::Limited)
            return LimitedWrite(fd, data, length, offset, state);
    }
    return PlainWrite(fd, data, length, offset);
}

} // namespace

int OpenMediumFile(const std::string& path, int flags, mode_t mode)
{
    const int medium = IsHostedBoard() && OpensForWriting(flags) && AnyMediumLimited() ? MediumOfPath(path) : -1;
    if (medium >= 0 && CurrentState(medium).state == eMediumState::ReadOnly) {
        errno = EROFS;
        return -1;
    }
    return open(path.c_str(), flags, mode);
}

ssize_t WriteMediumFile(int fd, const void* data, size_t length) { return MediumWrite(fd, data, length, nullptr); }

ssize_t WriteMediumFileAt(int fd, const void* data, size_t length, off_t offset)
{
    return MediumWrite(fd, data, length, &offset);
}
