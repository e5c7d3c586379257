/*
 * Carries out the installer's file steps with system calls and zlib, reporting each failure
 * through the return value and leaving log and recovery to the caller. Unpack and Compress stream
 * through a buffer into a file from CreateNew and remove that file if a later step fails. Copy and
 * Move instead hold the whole content in memory and hand it to Replace. Nothing is kept between
 * calls, so the order of the steps is the caller's task.
 */
#include "utility/installer-files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

#include "utility/whole-file.h"

namespace {

constexpr size_t kChunk = 16384;

// The whole content of a file.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    char buffer[kChunk];
    ssize_t n = 0;
    // The loop ends with n at 0 for the end of the file or below 0 for an error, which is what the
    // return value tests. Bytes read before an error stay in the string, so a caller must check
    // the result first.
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return n == 0;
}

// Writes the file with the bytes and the exact mode (whatever the umask).
bool Replace(const std::string& path, const std::string& bytes, mode_t mode)
{
    return ReplaceFile(path, bytes, mode) && chmod(path.c_str(), mode) == 0;
}

} // namespace

bool cInstallFiles::WriteAll(int fd, const char* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        // A write may take only part of the data; the next pass goes on after the bytes already
        // taken.
        const ssize_t n = write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, as the loop could otherwise go on without progress.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int cInstallFiles::CreateNew(const std::string& path)
{
    // A name that does not exist is the normal case; another error means the old entry is still
    // there.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return -1;
    // O_EXCL makes the open fail if the name has appeared again since the removal. The file stays
    // private to its owner until a later step sets its mode.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool cInstallFiles::Unpack(const std::string& compressed, const std::string& unpacked)
{
    const int in = open(compressed.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    gzFile gz = gzdopen(in, "rb");
    // From a successful gzdopen on, the descriptor belongs to gz and is closed with it; only on
    // failure is it closed here.
    if (!gz) {
        close(in);
        return false;
    }
    const int out = CreateNew(unpacked);
    bool ok = out >= 0;
    std::vector<char> buffer(kChunk);
    while (ok) {
        const int n = gzread(gz, buffer.data(), static_cast<unsigned>(buffer.size()));
        // zlib passes data without a gzip header through unchanged: refused.
        if (n < 0 || gzdirect(gz))
            ok = false;
        else if (n == 0)
            break;
        else
            ok = WriteAll(out, buffer.data(), static_cast<size_t>(n));
    }
    // Asked before the close, which frees gz. A file cut short can still deliver its data without
    // a negative gzread, and the error shows up here.
    int error = Z_OK;
    gzerror(gz, &error);
    ok = ok && error == Z_OK;
    // The close stands on the left so that it runs even when ok is already false.
    ok = gzclose_r(gz) == Z_OK && ok;
    if (out >= 0)
        ok = close(out) == 0 && ok;
    if (!ok)
        unlink(unpacked.c_str());
    return ok;
}

bool cInstallFiles::Compress(const std::string& source, const std::string& compressed)
{
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = CreateNew(compressed);
    gzFile gz = out >= 0 ? gzdopen(out, "wb") : nullptr;
    bool ok = gz != nullptr;
    // Without a gz nobody else owns the descriptor.
    if (!gz && out >= 0)
        close(out);
    char buffer[kChunk];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = gzwrite(gz, buffer, static_cast<unsigned>(n)) == static_cast<int>(n);
    }
    // The close writes the last compressed data and the gzip trailer, so a full disk may show only
    // here.
    if (gz)
        ok = gzclose_w(gz) == Z_OK && ok;
    close(in);
    if (!ok && out >= 0)
        unlink(compressed.c_str());
    return ok;
}

bool cInstallFiles::SetMode(const std::string& path, mode_t mode) { return chmod(path.c_str(), mode) == 0; }

cInstallFiles::eCopy cInstallFiles::Copy(const std::string& source, const std::string& copy)
{
    struct stat info {};
    if (stat(source.c_str(), &info) != 0)
        return errno == ENOENT ? eCopy::Missing : eCopy::Failed;
    std::string bytes;
    if (!S_ISREG(info.st_mode) || !ReadWhole(source, bytes))
        return eCopy::Failed;
    // The mask drops the file type and keeps the permission bits: 0100755 becomes 0755.
    return Replace(copy, bytes, info.st_mode & 07777) ? eCopy::Copied : eCopy::Failed;
}

bool cInstallFiles::Move(const std::string& file, const std::string& target, mode_t mode)
{
    std::string bytes;
    // The file is removed last, so a failed read or replacement leaves it in place.
    return ReadWhole(file, bytes) && Replace(target, bytes, mode) && unlink(file.c_str()) == 0;
}

bool cInstallFiles::Remove(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool cInstallFiles::WriteFile(const std::string& path, const std::string& text)
{
    return ReplaceFile(path, text, 0644);
}

void cInstallFiles::Sync() { sync(); }

int cInstallFiles::Run(const std::string& path)
{
    // execv takes non-const characters, so the path is copied into a buffer of its own, made
    // before the fork.
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    char* const argv[] = {program.data(), nullptr};
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The instrument ignores SIGPIPE; the program starts with the default.
        signal(SIGPIPE, SIG_DFL);
        execv(program.data(), argv);
        // Reached only if execv fails. _exit keeps the child from flushing copies of the parent's
        // buffered output; the parent then sees the status of exit code 127.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}
