#include "utility/whole-file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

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
      m_fd(open(TemporaryPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, mode))
{
}

cFileReplacement::~cFileReplacement()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_committed)
        unlink(TemporaryPath(m_path).c_str());
}

bool cFileReplacement::Write(const void* data, size_t length)
{
    if (m_fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(m_fd, bytes + done, length - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    m_written = done == length && fsync(m_fd) == 0;
    m_written = close(m_fd) == 0 && m_written;
    m_fd = -1;
    return m_written;
}

bool cFileReplacement::Commit()
{
    if (!m_written || m_committed)
        return false;
    NotePassWork(PASS_FILE);
    if (rename(TemporaryPath(m_path).c_str(), m_path.c_str()) != 0)
        return false;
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
