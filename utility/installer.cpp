#include "utility/installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "command/command.h"
#include "communications/comm.h"
#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

namespace {

constexpr const char* kSource = "installer";
constexpr const char* kTempFolder = "/tmp/";
constexpr mode_t kProgramMode = 0755;

// Status texts of the install screen.
enum eStatusText {
    TEXT_PREPARING = 752,
    TEXT_SENDING = 753,
    TEXT_RESTARTING = 754,
    TEXT_RECEIVING = 755,
    TEXT_SENDING_LIST = 756,
    TEXT_SENDING_VERSION = 757,
    TEXT_EXECUTING = 758,
};

// The version record: a value, an empty text, then three values.
constexpr int32_t kVersionHead = 1;
constexpr int32_t kVersionTail[] = {1, 3, 0};

struct sCommandRow {
    int32_t number;
    bool (cInstaller::*run)();
};

constexpr int32_t kRestartCommand = 0;
constexpr sCommandRow kCommands[] = {
    {kRestartCommand, &cInstaller::Restart},   {1, &cInstaller::SendFile},
    {2, &cInstaller::ReceiveFile},             {3, &cInstaller::SendFileList},
    {4, &cInstaller::SendVersionInfo},         {5, &cInstaller::ExecuteFile},
};
constexpr int32_t kCommandBlockLength = 4;

int32_t Int32At(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const uint32_t value = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    int32_t result = 0;
    memcpy(&result, &value, sizeof result);
    return result;
}

void PutInt32(char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

uint32_t SumOf(const char* data, int32_t length)
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum;
}

std::function<void(int)>& ExitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void SetProgramExit(std::function<void(int)> exit) { ExitHook() = std::move(exit); }

void ExitProgram(int status)
{
    if (ExitHook()) {
        ExitHook()(status);
        return;
    }
    fflush(nullptr);
    _exit(status);
}

cInstaller::cInstaller(cComm& port, bool lineEndedAtCr, std::unique_ptr<cInstallFiles> files)
    : m_port(port),
      m_dropLineFeed(lineEndedAtCr),
      m_files(files ? std::move(files) : std::make_unique<cInstallFiles>()),
      m_bus(cCommand::Instance()),
      m_block(kBlockBufferSize + 1)  // the port ends a read with a NUL
{
    m_log.SetSource(kSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
}

// ---------------------------------------------------------------------------
// Names and paths

bool cInstaller::IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string cInstaller::BaseName(const std::string& name)
{
    constexpr size_t kTagLength = 7;
    std::string base = name.substr(0, name.find(".gz"));
    if (base.size() > kTagLength)
        base.resize(base.size() - kTagLength);
    return base;
}

cInstaller::sPaths cInstaller::PathsOf(const std::string& base)
{
    sPaths paths;
    paths.compressed = BoardPath(kTempFolder + base + ".gz");
    paths.unpacked = BoardPath(kTempFolder + base + ".tmp");
    paths.target = BoardPath(std::string(SdCardPresent() ? kCardMount : kWorkDir) + "/" + base);
    paths.backup = paths.target + ".bak";
    return paths;
}

std::string cInstaller::BlockName() const
{
    return std::string(m_block.data(), strnlen(m_block.data(), static_cast<size_t>(m_blockLength)));
}

bool cInstaller::ReceiveName(std::string& name, std::string& base)
{
    if (!ReceiveBlock()) {
        m_log.Write("did not receive filename...exiting\n");
        return false;
    }
    name = BlockName();
    base = BaseName(name);
    if (IsPlainName(name) && IsPlainName(base))
        return true;
    m_log.Printf("refused file name:%s\n", name.c_str());
    return false;
}

// ---------------------------------------------------------------------------
// Blocks

void cInstaller::Reply(char answer) { m_port.WriteN(&answer, 1); }

bool cInstaller::ReadLength(int32_t& length)
{
    char bytes[5];
    if (!m_port.ReadN(bytes, 4, kReadSeconds))
        return false;
    // The LF after the CR that ended the request line is still unread.
    if (m_dropLineFeed) {
        m_dropLineFeed = false;
        if (bytes[0] == '\n') {
            memmove(bytes, bytes + 1, 3);
            if (!m_port.ReadN(bytes + 3, 1, kReadSeconds))
                return false;
        }
    }
    length = Int32At(bytes);
    return true;
}

bool cInstaller::ReceiveBlock()
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        int32_t length = 0;
        if (!ReadLength(length)) {
            m_log.Write("ReceiveBlock read error\n");
            return false;
        }
        if (length == kCancel) {
            m_log.Write("ReceiveBlock cancelled\n");
            return false;
        }
        if (length < 0 || length > kBlockBufferSize) {
            m_log.Printf("wsb:%d %04x Attempts:%d...", length, static_cast<unsigned>(length), attempt);
            m_port.FlushInput();
            Reply('N');
            continue;
        }
        if (length == 0) {
            m_log.Write("zlb ");
            m_blockLength = 0;
            m_block[0] = '\0';
            Reply('A');
            return true;
        }
        char sumBytes[5];
        if (!m_port.ReadN(sumBytes, 4, kReadSeconds)) {
            m_log.Write("ncs...");
            Reply('N');
            continue;
        }
        if (!m_port.ReadN(m_block.data(), length, kReadSeconds)) {
            m_log.Write("nrb...");
            Reply('N');
            continue;
        }
        const uint32_t sum = static_cast<uint32_t>(Int32At(sumBytes));
        const uint32_t computed = SumOf(m_block.data(), length);
        if (sum == computed) {
            m_blockLength = length;
            Reply('A');
            return true;
        }
        m_log.Printf("checksum:%04x calcsum:%04x blklen:%d\n", sum, computed, length);
        m_log.Printf("ReceiveBlock bad checksum.  Attempts:%d\n", attempt);
        Reply('N');
    }
    m_log.Write("\ncould not receive block ");
    return false;
}

bool cInstaller::SendBlock(const char* data, int32_t length)
{
    char head[8];
    PutInt32(head, static_cast<uint32_t>(length));
    PutInt32(head + 4, length > 0 ? SumOf(data, length) : 0);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const bool written = length == 0 ? m_port.WriteN(head, 4) : m_port.WriteN(head, 8) && m_port.WriteN(data, length);
        if (!written || !m_port.Drain())
            continue;
        char answer[2] = {};
        if (!m_port.ReadN(answer, 1, kReadSeconds))
            continue;
        if (answer[0] == 'A')
            return true;
        if (answer[0] == 'C')
            return false;
        m_port.FlushInput();
    }
    return false;
}

bool cInstaller::SendValue(int32_t value)
{
    char bytes[4];
    PutInt32(bytes, static_cast<uint32_t>(value));
    return SendBlock(bytes, sizeof bytes);
}

// ---------------------------------------------------------------------------
// Screen

void cInstaller::Status(int textId)
{
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetIndex(textId);
    m_bus->Execute(CMD_INSTALL_STATUS, m_message);
}

void cInstaller::Progress(double percent)
{
    m_message.SetParam(percent);
    m_bus->Execute(CMD_INSTALL_PROGRESS, m_message);
}

// ---------------------------------------------------------------------------
// The command loop

void cInstaller::Run()
{
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_bus->Execute(CMD_INSTALL_SCREEN, m_message);
    Status(TEXT_PREPARING);
    for (int wait = 0; wait < kCommandWaits; ++wait) {
        if (ReceiveBlock()) {
            if (m_blockLength != kCommandBlockLength) {
                m_log.Printf("block len:%d cmd len:%d\n", m_blockLength, kCommandBlockLength);
                continue;
            }
            const int32_t command = Int32At(m_block.data());
            for (const sCommandRow& row : kCommands)
                if (row.number == command)
                    (this->*row.run)();
            if (command == kRestartCommand)
                break;
        }
        m_log.Write("waiting for next command...\n");
    }
    m_port.Disconnect();
    ExitProgram(kExitStatus);
}

bool cInstaller::Restart()
{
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
    if (!ReceiveBlock() || m_blockLength != kCommandBlockLength)
        return false;
    const int32_t total = Int32At(m_block.data());
    if (total <= 0) {
        m_log.Write("zero length file ");
        return false;
    }
    m_log.Printf("Receiving %s length:%d\n", name.c_str(), total);
    if (!ReceiveData(paths.compressed, total) || !Install(paths))
        return false;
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
        if (m_blockLength == 0)
            break;
        size_t done = 0;
        while (ok && done < static_cast<size_t>(m_blockLength)) {
            const ssize_t n = write(fd, m_block.data() + done, static_cast<size_t>(m_blockLength) - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
        if (!ok)
            break;
        received += m_blockLength;
        const double percent = static_cast<double>(received) * (100.0 / total);
        m_log.Printf("pct:%f ", std::floor(percent + 0.5));
        Progress(percent);
    }
    ok = close(fd) == 0 && ok;
    if (!ok) {
        m_files->Remove(path);
        m_log.Write("Aborted.\n");
    }
    return ok;
}

void cInstaller::Discard(const sPaths& paths)
{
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
    if (!m_files->WriteFile(kMarkerFile, "failed\n")) {
        m_log.Write("could not create the marker file.");
        Discard(paths);
        return false;
    }
    Progress(50);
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
        const bool restored = backup == cInstallFiles::eCopy::Copied
                                  ? m_files->Copy(paths.backup, paths.target) == cInstallFiles::eCopy::Copied
                                  : m_files->Remove(paths.target);
        Discard(paths);
        m_files->Sync();
        if (restored)
            m_files->Remove(kMarkerFile);
        else
            m_log.Write("could not restore the target.");
        return false;
    }
    Discard(paths);
    m_files->Sync();
    Progress(100);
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
        for (;;) {
            const ssize_t n = read(fd, chunk.data(), chunk.size());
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
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        }
        if (regular && !SendBlock(entry->d_name, static_cast<int32_t>(strlen(entry->d_name)))) {
            ok = false;
            break;
        }
    }
    closedir(folder);
    return ok && SendBlock(nullptr, 0);
}

bool cInstaller::SendVersionInfo()
{
    Status(TEXT_SENDING_VERSION);
    m_log.Write("SendVersionInfo...");
    if (!ReceiveBlock())
        return false;
    m_log.Printf("versionfile:%s ", BlockName().c_str());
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
    const auto installed = m_installed.find(name);
    if (!IsPlainName(name) || installed == m_installed.end()) {
        m_log.Printf("not installed in this run:%s\n", name.c_str());
        SendValue(-1);
        return false;
    }
    return SendValue(m_files->Run(installed->second));
}
