// The remote installer: a host maintains the instrument's software over a
// remote port with a block protocol of its own.
//
// Block, both ways, integers signed 32-bit little-endian: length (0 ends a
// sequence of blocks, -1 cancels), the sum of the data bytes (each 0..255,
// modulo 2^32), the data. The receiver answers "A" (accepted) or "N" (send
// it again); a sender also takes "C" as a cancel. A command block holds 4
// data bytes: the command number.
//
// Run takes over the port and the main thread until the host restarts the
// instrument or 100 command waits are used up, then ends the program with
// status 1 through ExitProgram, so that the instrument starts again on the
// new software. Progress goes to the install screen commands.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/message.h"
#include "utility/installer-files.h"
#include "utility/log.h"

class cComm;
class cCommand;

class cInstaller {
public:
    static constexpr int32_t kBlockBufferSize = 16388;
    static constexpr int32_t kSendChunk = 8204;
    static constexpr int32_t kCancel = -1;
    static constexpr float kReadSeconds = 10.0f;
    static constexpr int kAttempts = 3;
    static constexpr int kCommandWaits = 100;
    static constexpr int kExitStatus = 1;
    // The marker of an installation under way, in the working directory.
    static constexpr const char* kMarkerFile = "failedupgrade";

    // lineEndedAtCr: the request line that started the installer ended at a
    // CR, so its LF may still wait unread before the first block.
    explicit cInstaller(cComm& port, bool lineEndedAtCr = false,
                        std::unique_ptr<cInstallFiles> files = std::make_unique<cInstallFiles>());
    cInstaller(const cInstaller&) = delete;
    cInstaller& operator=(const cInstaller&) = delete;

    // The command loop; ends the program (returns only when a test's exit
    // seam returns).
    void Run();

    // One block into the block buffer, answered "A" or "N" (up to three
    // attempts); false on a time-out of its length, a cancel or three
    // failed attempts.
    bool ReceiveBlock();
    int32_t GetBlockLength() const { return m_blockLength; }
    const char* GetBlock() const { return m_block.data(); }
    // One block to the host (up to three attempts); true on "A".
    bool SendBlock(const char* data, int32_t length);

    // The commands.
    bool Restart();
    bool SendFile();
    bool ReceiveFile();
    bool SendFileList();
    bool SendVersionInfo();
    bool ExecuteFile();

    // A plain file name: not empty, not "." or "..", no "/".
    static bool IsPlainName(const std::string& name);
    // The name cut at its first ".gz", then without its last 7 characters
    // (a version tag) when longer than 7.
    static std::string BaseName(const std::string& name);

    cLog& GetLog() { return m_log; }

private:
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
    // Command blocks and the length block of a file hold one 4-byte value.
    static constexpr int32_t kValueBlockLength = 4;

    struct sPaths {
        std::string compressed;  // /tmp/<base>.gz
        std::string unpacked;    // /tmp/<base>.tmp
        std::string target;      // the card's root when present, else /zentar
        std::string backup;      // target + ".bak"
    };

    // A signed 32-bit little-endian value.
    static int32_t ValueAt(const char* bytes);
    static sPaths PathsOf(const std::string& base);
    bool ReadLength(int32_t& length);
    void Reply(char answer);
    bool SendValue(int32_t value);
    // The received block as a name: up to its first NUL.
    std::string BlockName() const;
    // The plain received name and its plain base name; false (logged) else.
    bool ReceiveName(std::string& name, std::string& base);
    bool ReceiveData(const std::string& path, int32_t total);
    bool Install(const sPaths& paths);
    void Discard(const sPaths& paths);
    void Status(int textId);
    void Progress(double percent);

    cComm& m_port;
    bool m_dropLineFeed;
    std::unique_ptr<cInstallFiles> m_files;
    cCommand* m_bus;
    cMessage m_message;
    cLog m_log;
    int32_t m_blockLength = 0;
    std::vector<char> m_block;
    // Base names installed completely in this run, with their rooted paths.
    std::map<std::string, std::string> m_installed;
};

// The end of the program after the installer: flushes the standard streams
// and ends the process with the status at once, without unwinding into the
// caller. Tests put a recorder in its place; an empty function restores it.
void ExitProgram(int status);
void SetProgramExit(std::function<void(int)> exit);
