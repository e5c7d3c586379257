/*
 * Replaces a file's whole content, or reads it whole up to a limit. ReplaceFile shows the order of
 * calls: construct, Write, then Commit. m_written carries Write's success to Commit, which refuses
 * to rename without it; m_committed tells the destructor whether the temporary file is still to be
 * removed.
 */
#include "utility/whole-file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <string>
#include <utility>

#include "hosted-board/board-media.h"
#include "hosted-board/pass-record.h"

namespace {

// The folder that holds a path ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename changes the folder rather than the file, so it takes an fsync on the folder's own
// descriptor to make it last through a power cut.
bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

} // namespace

cFileReplacement::cFileReplacement(const std::string& path, mode_t mode)
    : m_path(path),
      m_fd(OpenMediumFile(TemporaryPath(path), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, mode))
{
    if (m_fd < 0)
        m_error = errno;
}

cFileReplacement::~cFileReplacement()
{
    // close and unlink can overwrite errno, so the value is put back for code that runs after the
    // object is gone.
    const int error = errno;
    if (m_fd >= 0)
        close(m_fd);
    if (!m_committed)
        unlink(TemporaryPath(m_path).c_str());
    errno = error;
}

bool cFileReplacement::Failed()
{
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
    return false;
}

bool cFileReplacement::Write(const void* data, size_t length)
{
    if (m_fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    // A write that returns 0 sets no errno; with it cleared here, Failed records EIO instead of a
    // stale error.
    errno = 0;
    while (done < length) {
        const ssize_t n = WriteMediumFile(m_fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    m_written = done == length && fsync(m_fd) == 0;
    if (!m_written)
        Failed();
    // close stands first so that it runs even after a failed write; Failed has already kept that
    // earlier error.
    m_written = close(m_fd) == 0 && m_written;
    m_fd = -1;
    return m_written || Failed();
}

bool cFileReplacement::Commit()
{
    if (!m_written || m_committed)
        return false;
    NotePassWork(PASS_FILE);
    if (rename(TemporaryPath(m_path).c_str(), m_path.c_str()) != 0)
        return Failed();
    m_committed = true;
    return SyncFolder(FolderOf(m_path));
}

bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    cFileReplacement file(path, mode);
    return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t limit)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string read;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        read.append(buffer, static_cast<size_t>(n));
        // Checked after each chunk, so an oversized file stops early; exactly limit bytes still
        // pass. The caller's string is untouched on failure.
        if (read.size() > limit) {
            ok = false;
            break;
        }
    }
    close(fd);
    if (ok)
        bytes = std::move(read);
    return ok;
}
