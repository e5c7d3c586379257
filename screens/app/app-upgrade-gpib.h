// The GPIB board's firmware download: the check of an Intel HEX file from
// the USB stick and its transfer into the board's bootloader over the
// board's serial link, as one blocking run.
//
// The run: the file checked (size, kept lines, checksums, end record); the
// board unlocked and reset; the entry string sent every 75 ms until the
// bootloader answers 'C' ('B' queued with it: binary records); "G" or "B",
// then each record after the board's 'R'; the restart waited out; the
// identity asked every 500 ms; the board unlocked again. Every wait runs on
// the monotonic clock of the clock seam; each status text goes out at once
// through the status function. Strings go out byte for byte, by length
// (binary records hold 0x00); the link's speed and framing stay as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class cComm;

class cGpibDownload {
public:
    using tStatus = std::function<void(const std::string&)>;

    // Size limits of a firmware file, in bytes.
    static constexpr long kMaxFileSize = 10000000;
    static constexpr long kMinFileSize = 200;
    static constexpr size_t kMinLines = 10;
    // The Intel HEX end-of-file record, upper case.
    static constexpr const char* kEndRecord = ":00000001FF";

    // Time limits, microseconds.
    static constexpr uint32_t kUnlockTimeout = 300000;
    static constexpr uint32_t kResetPause = 50000;
    static constexpr uint32_t kEntryPeriod = 75000;
    static constexpr uint32_t kCatchTimeout = 3000000;
    static constexpr uint32_t kBinaryPause = 100000;
    static constexpr uint32_t kLineTimeout = 2000000;
    static constexpr uint32_t kProgressPeriod = 100000;
    static constexpr uint32_t kRestartSeconds = 2;
    static constexpr uint32_t kIdentityPeriod = 500000;
    static constexpr uint32_t kIdentityTimeout = 30000000;
    static constexpr uint32_t kFinalPause = 125000;

    // unlock: the board's unlock code; entry: the bootloader entry string.
    cGpibDownload(cComm& port, tStatus status, std::string unlock, std::string entry);

    // The whole download of the file at the (rooted) path: false only when
    // the file check fails (its text the last status), true in every other
    // case, the board's outcome the last status.
    bool Run(const std::string& path);

    // The file check: true with the kept lines; else false with the text.
    static bool CheckUpgradeFile(const std::string& path, std::vector<std::string>& lines, std::string& error);
    // Size of a regular file by a seek to its end; 0 when it cannot be opened.
    static long GetFileSize(const std::string& path);
    // The line without leading and trailing CR, LF, blank and tab.
    static std::string TrimLine(const std::string& line);
    // Whether a kept line is a well-formed record: ':' and an even count of
    // hexadecimal digits, at least 4 characters, whose bytes sum to 0.
    static bool IsRecordSound(const std::string& line);
    // ':' followed by the bytes the record's digit pairs stand for.
    static std::string BinaryRecord(const std::string& line);
    // The version after the identity's last ',': its first run of digits
    // and points; empty without a comma.
    static std::string VersionOf(const std::string& identity);
    // Sends the unlock frame; true when a reply line held "READY" in time.
    static bool UnlockBoard(cComm& port, const std::string& code, uint32_t timeout);

private:
    // Microseconds since the stopwatch's start.
    uint32_t Elapsed() const;
    void Restart();
    // A pause that reads nothing from the link.
    void Pause(uint32_t microseconds);
    void Status(const std::string& text) { m_status(text); }

    void ResetBoard();
    // True when the bootloader answered 'C'; binary set when 'B' came with it.
    bool CatchBootloader(bool& binary);
    // False when the board did not ask for the line in time.
    bool SendLines(std::vector<std::string>& lines, bool binary);
    std::string PollIdentity();
    void UnlockAgain();

    cComm& m_port;
    tStatus m_status;
    std::string m_unlock;
    std::string m_entry;
    int64_t m_start = 0;
};
