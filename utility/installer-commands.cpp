// The installer's commands: restart, receiving and installing a file,
// sending a file, the file list and the version record, running a file.
#include "utility/installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

namespace {

// The slash at the end is needed: names are appended directly.
constexpr const char* kTempFolder = "/tmp/";
constexpr mode_t kProgramMode = 0755;

// The version record: a value, an empty text, then three values.
constexpr int32_t kVersionHead = 1;
constexpr int32_t kVersionTail[] = {1, 3, 0};

} // namespace

// ---------------------------------------------------------------------------
// Paths and received names

cInstaller::sPaths cInstaller::PathsOf(const std::string& base)
{
    // For the base "app" this gives /tmp/app.gz, /tmp/app.tmp, app in the card's root or the
    // working directory, and app.bak beside it. The card is looked for at each call, so the target
    // can differ between two installs of the same base.
    sPaths paths;
    paths.compressed = BoardPath(kTempFolder + base + ".gz");
    paths.unpacked = BoardPath(kTempFolder + base + ".tmp");
    paths.target = BoardPath(std::string(SdCardPresent() ? kCardMount : kWorkDir) + "/" + base);
    paths.backup = paths.target + ".bak";
    return paths;
}

bool cInstaller::ReceiveName(std::string& name, std::string& base)
{
    if (!ReceiveBlock()) {
        m_log.Write("did not receive filename...exiting\n");
        return false;
    }
    name = BlockName();
    base = BaseName(name);
    // Both forms are checked because the cut can spoil a plain name: ".gz" is plain but leaves an
    // empty base, and "..gz" leaves ".". The names go into paths under /tmp and the target folder,
    // so a "/" or ".." must not get through.
    if (IsPlainName(name) && IsPlainName(base))
        return true;
    m_log.Printf("refused file name:%s\n", name.c_str());
    return false;
}

// ---------------------------------------------------------------------------
// Restart

bool cInstaller::Restart()
{
    // Only announces the restart. Run leaves its loop on the restart number and ends the program
    // itself, so the result here decides nothing.
    Status(TEXT_RESTARTING);
    m_log.Write("restarting instrument...\n");
    return true;
}

// ---------------------------------------------------------------------------
// Receiving and installing a file

bool cInstaller::ReceiveFile()
{
    Status(TEXT_RECEIVING);
    m_log.Write("ReceiveFile...");
    m_log.Write("preparing to receive file...\n");
    std::string name;
    std::string base;
    if (!ReceiveName(name, base))
        return false;
    // Runnable again only when this receive completes.
    m_installed.erase(base);
    const sPaths paths = PathsOf(base);
    // The name is followed by one block with the file's length as a 4-byte value; a block of
    // another size ends the receive before a file is created.
    if (!ReceiveBlock() || m_blockLength != kValueBlockLength)
        return false;
    const int32_t total = ValueAt(m_block.data());
    // Zero or less is refused here, which also keeps ReceiveData from dividing by zero.
    if (total <= 0) {
        m_log.Write("zero length file ");
        return false;
    }
    m_log.Printf("Receiving %s length:%d\n", name.c_str(), total);
    if (!ReceiveData(paths.compressed, total) || !Install(paths))
        return false;
    // Entered under the base name, the key that ExecuteFile looks up, and only after Install has
    // gone through to its end.
    m_installed[base] = paths.target;
    return true;
}

// The data blocks into a new compressed file, up to the end block.
bool cInstaller::ReceiveData(const std::string& path, int32_t total)
{
    const int fd = cInstallFiles::CreateNew(path);
    if (fd < 0) {
        m_log.Printf("ReceiveFile: could not open:%s\n", path.c_str());
        return false;
    }
    bool ok = true;
    int64_t received = 0;
    for (;;) {
        if (!ReceiveBlock()) {
            ok = false;
            break;
        }
        // The empty block ends the data. The announced total only scales the progress.
        if (m_blockLength == 0)
            break;
        ok = cInstallFiles::WriteAll(fd, m_block.data(), static_cast<size_t>(m_blockLength));
        if (!ok)
            break;
        received += m_blockLength;
        // With a total of 40000, a first block of 16388 bytes gives 40.97: the log shows it
        // rounded as 41, the screen gets the unrounded value.
        const double percent = static_cast<double>(received) * (100.0 / total);
        m_log.Printf("pct:%f ", std::floor(percent + 0.5));
        Progress(percent);
    }
    // The close comes first in the expression so that it runs after a failure too. An error
    // reported only at the close also fails the receive, and the partial file is then removed.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        m_files->Remove(path);
        m_log.Write("Aborted.\n");
    }
    return ok;
}

void cInstaller::Discard(const sPaths& paths)
{
    // A path that is not there counts as removed, so this can be called after any step of Install.
    // A failed removal is logged and does not change the caller's result.
    for (const std::string* path : {&paths.compressed, &paths.unpacked})
        if (!m_files->Remove(*path))
            m_log.Printf("could not remove:%s\n", path->c_str());
}

// Unpack, mode, marker, backup, move. A step that fails before the move
// leaves the target as it was and no marker; a failed move puts the backup
// back. The marker stays only when that restore fails too.
bool cInstaller::Install(const sPaths& paths)
{
    m_log.Printf("uncompressing to:%s\n", paths.unpacked.c_str());
    Status(TEXT_EXECUTING);
    Progress(25);
    if (!m_files->Unpack(paths.compressed, paths.unpacked)) {
        m_log.Write("problem uncompressing file.");
        Discard(paths);
        return false;
    }
    m_log.Write("permissions adjusted\n");
    if (!m_files->SetMode(paths.unpacked, kProgramMode)) {
        m_log.Write("problem adjusting permissions.");
        Discard(paths);
        return false;
    }
    // Written before the target can change, so that a program that dies during the move leaves the
    // marker behind.
    if (!m_files->WriteFile(kMarkerFile, "failed\n")) {
        m_log.Write("could not create the marker file.");
        Discard(paths);
        return false;
    }
    Progress(50);
    // Missing is no failure: on a first installation there is no old target to save. The value is
    // kept because the way back after a failed move depends on it.
    const cInstallFiles::eCopy backup = m_files->Copy(paths.target, paths.backup);
    if (backup == cInstallFiles::eCopy::Failed) {
        m_log.Write("could not back up the target.");
        Discard(paths);
        m_files->Remove(kMarkerFile);
        return false;
    }
    Progress(75);
    const bool moved = m_files->Move(paths.unpacked, paths.target, kProgramMode);
    m_log.Printf("result of move:%u\r\n", moved ? 0u : 1u);
    if (!moved) {
        // Going back means copying the backup over the target if there was one, or removing the
        // target if there was none before.
        const bool restored = backup == cInstallFiles::eCopy::Copied
                                  ? m_files->Copy(paths.backup, paths.target) == cInstallFiles::eCopy::Copied
                                  : m_files->Remove(paths.target);
        Discard(paths);
        // Flushed before the marker goes, so that the marker is not taken away while the restored
        // target is still waiting to be written.
        m_files->Sync();
        if (restored)
            m_files->Remove(kMarkerFile);
        else
            m_log.Write("could not restore the target.");
        return false;
    }
    Discard(paths);
    // The same order as on the way back: first the new target is flushed, then the marker is
    // removed.
    m_files->Sync();
    Progress(100);
    // If the marker stays, the installation counts as failed although the new target is in place,
    // and ReceiveFile does not make it runnable.
    if (!m_files->Remove(kMarkerFile)) {
        m_log.Write("could not remove the marker file.");
        return false;
    }
    m_log.Write("Done.\n");
    return true;
}

// ---------------------------------------------------------------------------
// Sending

bool cInstaller::SendFile()
{
    Status(TEXT_SENDING);
    m_log.Write("SendFile...");
    std::string name;
    std::string base;
    if (!ReceiveName(name, base))
        return false;
    const std::string compressed = BoardPath(kTempFolder + name);
    if (!m_files->Compress(base, compressed)) {
        m_log.Write("PrepareSendFile: gzip error\n");
        return false;
    }
    bool ok = false;
    const int fd = open(base.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        m_log.Printf("SendFile: could not open:%s\n", base.c_str());
    } else if (SendValue(static_cast<int32_t>(info.st_size))) {
        m_log.Printf("Sending %s\n", base.c_str());
        std::vector<char> chunk(kSendChunk);
        // Each pass sends what one read returned, at most kSendChunk bytes: a file of 20000 bytes
        // goes out as 8204, 8204 and 3592, then the empty end block. The transfer succeeds only
        // when the host accepts that last block too.
        for (;;) {
            const ssize_t n = read(fd, chunk.data(), chunk.size());
            // A read interrupted by a signal has lost nothing and is simply repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (n == 0) {
                ok = SendBlock(nullptr, 0);
                break;
            }
            if (!SendBlock(chunk.data(), static_cast<int32_t>(n)))
                break;
        }
    }
    if (fd >= 0)
        close(fd);
    if (!ok) {
        m_files->Remove(compressed);
        m_log.Write("Aborted.\n");
        return false;
    }
    m_log.Write("Done.\n");
    return true;
}

bool cInstaller::SendFileList()
{
    Status(TEXT_SENDING_LIST);
    m_log.Write("SendFileList...");
    constexpr const char* kFolder = ".";
    DIR* folder = opendir(kFolder);
    if (!folder) {
        printf("SendFileList:could not open directory %s\n", kFolder);
        return true;
    }
    bool ok = true;
    while (const dirent* entry = readdir(folder)) {
        bool regular = entry->d_type == DT_REG;
        // Some file systems do not report the type in the directory entry, so the file itself is
        // asked. Links are not followed, which leaves them out just as DT_REG does.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        }
        // One block for each name, without its NUL; the block length tells the host where the name
        // ends.
        if (regular && !SendBlock(entry->d_name, static_cast<int32_t>(strlen(entry->d_name)))) {
            ok = false;
            break;
        }
    }
    closedir(folder);
    // The end block follows only a complete list. After a refused name the host gets no end block.
    return ok && SendBlock(nullptr, 0);
}

bool cInstaller::SendVersionInfo()
{
    Status(TEXT_SENDING_VERSION);
    m_log.Write("SendVersionInfo...");
    if (!ReceiveBlock())
        return false;
    // The requested name is only logged; the record sent is the same for any name.
    m_log.Printf("versionfile:%s ", BlockName().c_str());
    // Five blocks make up the record: 1, the empty block, 1, 3, 0. Each value travels as 4 data
    // bytes, and the first one the host does not accept ends the sending.
    if (!SendValue(kVersionHead) || !SendBlock(nullptr, 0))
        return false;
    for (int32_t value : kVersionTail)
        if (!SendValue(value))
            return false;
    return true;
}

// Runs only a file that ReceiveFile installed completely in this run, by
// its path; anything else answers -1 and runs nothing.
bool cInstaller::ExecuteFile()
{
    Status(TEXT_EXECUTING);
    m_log.Write("ExecuteFile...");
    if (!ReceiveBlock())
        return false;
    const std::string name = BlockName();
    // The key is the base name: a file received as "app-v1.0.0.gz" was entered as "app", and the
    // host must ask for "app".
    const auto installed = m_installed.find(name);
    if (!IsPlainName(name) || installed == m_installed.end()) {
        m_log.Printf("not installed in this run:%s\n", name.c_str());
        SendValue(-1);
        return false;
    }
    // Waits until the program ends, and no block is read meanwhile. The host gets the raw wait
    // status, so on Linux an exit code of 3 arrives as 768 (3 * 256).
    return SendValue(m_files->Run(installed->second));
}
