/*
 * Checks an Intel HEX firmware file and then drives a board through its bootloader over a serial
 * port, blocking the caller until the run ends. Run is the path through it all: CheckUpgradeFile
 * fills the list of kept lines, SendLines writes that list out, and the steps between prepare the
 * board. The member functions share one stopwatch, m_start, which Restart sets and Elapsed reads,
 * so a step that restarts it ends the measurement before it. CatchBootloader must directly follow
 * ResetBoard, because it counts from the start set there.
 */
#include "screens/app/app-upgrade-gpib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <utility>

#include "communications/comm.h"
#include "utility/clock.h"

namespace {

constexpr const char* kGpibLineBlanks = " \t\r\n";
constexpr const char* kGpibResetFrame = "#*RESET\r";
constexpr const char* kGpibIdentityQuery = "#*ID?\r";

// A wait on the system clock gives the processor away between looks; a
// test's clock moves only as it is read, so its waits spin.
void YieldWhileWaiting()
{
    if (Clock::IsSystemTime())
        usleep(100);
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// The byte of the digit pair at the position (both digits checked before).
unsigned char PairByte(const std::string& line, size_t at)
{
    return static_cast<unsigned char>(HexDigit(line[at]) * 16 + HexDigit(line[at + 1]));
}

} // namespace

// The port is held by reference, so it must outlive this object.
cGpibDownload::cGpibDownload(cComm& port, tStatus status, std::string unlock, std::string entry)
    : m_port(port), m_status(std::move(status)), m_unlock(std::move(unlock)), m_entry(std::move(entry))
{
    Restart();
}

// ---- The file --------------------------------------------------------------------

std::string cGpibDownload::TrimLine(const std::string& line)
{
    const size_t first = line.find_first_not_of(kGpibLineBlanks);
    if (first == std::string::npos)
        return "";
    // The last kept character must exist here, since a first one was found. For " :00\r" first is
    // 1 and last is 3, which leaves the three characters ":00".
    return line.substr(first, line.find_last_not_of(kGpibLineBlanks) - first + 1);
}

long cGpibDownload::GetFileSize(const std::string& path)
{
    // Not blocking on a FIFO; anything but a regular file cannot be read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Size 0 serves for every failure, and CheckUpgradeFile then refuses the file as too small.
    if (fd < 0)
        return 0;
    struct stat facts {};
    long size = 0;
    if (fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
        const off_t end = lseek(fd, 0, SEEK_END);
        size = end < 0 ? 0 : static_cast<long>(end);
    }
    close(fd);
    return size;
}

bool cGpibDownload::IsRecordSound(const std::string& line)
{
    // The size test comes first so that line[0] exists. The even digit count lets PairByte read at
    // + 1 without passing the end.
    if (line.size() < 4 || line[0] != ':' || (line.size() - 1) % 2 != 0)
        return false;
    for (size_t at = 1; at < line.size(); ++at)
        if (HexDigit(line[at]) < 0)
            return false;
    // The last pair is a checksum that brings the low byte of the sum to 0: ":00000001FF" gives 1
    // + 255 = 256, and 256 & 0xFF is 0.
    unsigned sum = 0;
    for (size_t at = 1; at < line.size(); at += 2)
        sum += PairByte(line, at);
    return (sum & 0xFFu) == 0;
}

std::string cGpibDownload::BinaryRecord(const std::string& line)
{
    // The colon stays a character and each digit pair shrinks to one byte, so the 11 characters of
    // ":00000001FF" become 6 bytes.
    std::string record(1, ':');
    for (size_t at = 1; at + 1 < line.size(); at += 2)
        record.push_back(static_cast<char>(PairByte(line, at)));
    return record;
}

bool cGpibDownload::CheckUpgradeFile(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    error.clear();
    lines.clear();
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0) {
        error = "Selected file not found on USB";
        return false;
    }
    const long size = GetFileSize(path);
    if (size > kMaxFileSize) {
        error = "Selected file is too big";
        return false;
    }
    if (size < kMinFileSize) {
        error = "Selected file is too small";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        std::string kept = TrimLine(line);
        // Shorter lines are dropped, so the line numbers in the error texts count kept lines, not
        // lines of the file.
        if (kept.size() >= 2)
            lines.push_back(std::move(kept));
    }
    if (lines.size() < kMinLines) {
        error = "Selected file doesn't contain enough data";
        return false;
    }
    size_t firstCorrupt = 0;
    bool several = false;
    for (size_t number = 1; number <= lines.size(); ++number) {
        if (IsRecordSound(lines[number - 1]))
            continue;
        if (firstCorrupt == 0)
            firstCorrupt = number;
        else
            several = true;
    }
    if (firstCorrupt != 0) {
        error = several ? "Multiple lines are corrupt starting at " + std::to_string(firstCorrupt)
                        : "Line " + std::to_string(firstCorrupt) + " is corrupt";
        return false;
    }
    // The comparison is exact: ":00000001ff" passes the checksum test but is refused here.
    if (lines.back() != kEndRecord) {
        error = "Selected file does not contain ending string";
        return false;
    }
    return true;
}

std::string cGpibDownload::VersionOf(const std::string& identity)
{
    std::string version;
    const size_t comma = identity.rfind(',');
    if (comma == std::string::npos)
        return version;
    // Text between the comma and the first digit or point is skipped while version is empty:
    // "X,Y,Rev 2.10b" gives "2.10".
    for (size_t at = comma; at < identity.size(); ++at) {
        const char ch = identity[at];
        if (isdigit(static_cast<unsigned char>(ch)) || ch == '.')
            version.push_back(ch);
        else if (!version.empty())
            break;
    }
    return version;
}

// ---- The clock -------------------------------------------------------------------

void cGpibDownload::Restart() { m_start = Clock::MonotonicMicroseconds(); }

uint32_t cGpibDownload::Elapsed() const
{
    // The 32-bit result wraps after about 71 minutes, far above the longest limit of 30 seconds.
    return static_cast<uint32_t>(Clock::MonotonicMicroseconds() - m_start);
}

void cGpibDownload::Pause(uint32_t microseconds)
{
    Restart();
    while (Elapsed() < microseconds)
        YieldWhileWaiting();
}

// ---- The board -------------------------------------------------------------------

bool cGpibDownload::UnlockBoard(cComm& port, const std::string& code, uint32_t timeout)
{
    port.Drain();
    while (port.Update()) {
    }
    // Flushed directly before the frame, so that input from earlier traffic is not taken for its
    // reply.
    port.FlushInput();
    port.WriteString("#*" + code + "\r\n");
    const int64_t start = Clock::MonotonicMicroseconds();
    std::string reply;
    for (;;) {
        port.Update();
        if (Clock::MonotonicMicroseconds() - start > timeout)
            return false;
        while (port.CharAvailable()) {
            const char ch = port.GetChar();
            // The first line feed decides: a line without "READY" returns false at once, with no
            // wait for another line.
            if (ch == '\n') {
                for (char& c : reply)
                    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
                return reply.find("READY") != std::string::npos;
            }
            reply.push_back(ch);
        }
        YieldWhileWaiting();
    }
}

void cGpibDownload::ResetBoard()
{
    Status("Resetting chip...");
    m_port.WriteString(kGpibResetFrame);
    m_port.Drain();
    m_port.Update();
    // This start also serves CatchBootloader, whose entry period and 3 second limit both count
    // from here, the 50 ms pause included.
    Restart();
    while (Elapsed() < kResetPause)
        YieldWhileWaiting();
    m_port.Update();
    m_port.FlushInput();
}

// The stopwatch runs on from the reset: the first entry string goes about
// 75 ms after it.
bool cGpibDownload::CatchBootloader(bool& binary)
{
    binary = false;
    uint32_t sent = 0;
    for (;;) {
        const uint32_t elapsed = Elapsed();
        // One string goes out per pass for each full period gone by: at 160000 microseconds the
        // quotient is 2, so a second string goes out if only one was sent.
        if (sent < elapsed / kEntryPeriod) {
            m_port.WriteString(m_entry);
            ++sent;
        }
        m_port.Update();
        if (m_port.CharAvailable() && m_port.GetChar() == 'C')
            break;
        if (Elapsed() > kCatchTimeout)
            return false;
        YieldWhileWaiting();
    }
    // Only what came with the 'C': the link is not read again.
    Pause(kBinaryPause);
    std::string response = "C";
    while (m_port.CharAvailable())
        if (m_port.GetChar() == 'B')
            response.push_back('B');
    binary = response.size() > 1 && response[1] == 'B';
    return true;
}

bool cGpibDownload::SendLines(std::vector<std::string>& lines, bool binary)
{
    // Converted before the total is taken, so that the progress figures count the bytes really
    // sent. The caller's lines are changed in place.
    if (binary)
        for (std::string& line : lines)
            if (line[0] == ':')
                line = BinaryRecord(line);
    Status("Starting to send data...");
    uint32_t total = 0;
    for (const std::string& line : lines)
        total += static_cast<uint32_t>(line.size());
    m_port.WriteString(binary ? "B" : "G");
    int64_t progressStart = Clock::MonotonicMicroseconds();
    uint32_t sent = 0;
    for (size_t number = 1; number <= lines.size(); ++number) {
        // Each record has its own 2 second limit. Characters other than 'R' are read and dropped.
        Restart();
        for (;;) {
            m_port.Update();
            if (m_port.CharAvailable() && m_port.GetChar() == 'R')
                break;
            if (Elapsed() > kLineTimeout) {
                Status("Timed out on line " + std::to_string(number));
                return false;
            }
            YieldWhileWaiting();
        }
        const std::string& line = lines[number - 1];
        m_port.WriteString(line);
        sent += static_cast<uint32_t>(line.size());
        if (static_cast<uint32_t>(Clock::MonotonicMicroseconds() - progressStart) > kProgressPeriod) {
            // The file size limit keeps sent * 100 at or below 1000000000, which fits 32 bits.
            // With 45000 of 180000 bytes written the text reads "25% (45 of 180)".
            Status("Transfer data " + std::to_string(sent * 100u / total) + "% (" + std::to_string(sent / 1000u) +
                   " of " + std::to_string(total / 1000u) + ")");
            progressStart = Clock::MonotonicMicroseconds();
        }
    }
    return true;
}

std::string cGpibDownload::PollIdentity()
{
    uint32_t sent = 0;
    std::string response;
    Restart();
    // The first query goes out after one full period. On a timeout, whatever has arrived is
    // returned, possibly nothing.
    while (Elapsed() <= kIdentityTimeout) {
        if (sent < Elapsed() / kIdentityPeriod) {
            m_port.WriteString(kGpibIdentityQuery);
            ++sent;
        }
        m_port.Update();
        if (m_port.CharAvailable()) {
            const char ch = m_port.GetChar();
            if (ch == '\n')
                break;
            response.push_back(ch);
        } else {
            YieldWhileWaiting();
        }
    }
    return response;
}

// Waits for no reply: whatever arrives during the pause is flushed.
void cGpibDownload::UnlockAgain()
{
    m_port.WriteString("#*" + m_unlock + "\r");
    m_port.Drain();
    m_port.Update();
    Pause(kFinalPause);
    m_port.Update();
    m_port.FlushInput();
}

bool cGpibDownload::Run(const std::string& path)
{
    Status("Checking upgrade file validity");
    std::vector<std::string> lines;
    std::string error;
    // Nothing has been sent to the board yet, so a refused file leaves it untouched.
    if (!CheckUpgradeFile(path, lines, error)) {
        Status(error);
        return false;
    }
    // The result is not used: the reset follows with or without a "READY".
    UnlockBoard(m_port, m_unlock, kUnlockTimeout);
    ResetBoard();
    bool binary = false;
    if (!CatchBootloader(binary)) {
        Status("Didn't catch bootloader");
        return true;
    }
    // SendLines has already shown the timeout text, which stays as the last status.
    if (!SendLines(lines, binary))
        return true;

    Status("Waiting for board to restart...");
    // Whole seconds are compared, so the wait lasts between one and two seconds: begun at 5.9 s,
    // it ends at 7.0 s.
    const int64_t restartSecond = Clock::MonotonicMicroseconds() / 1000000;
    while (Clock::MonotonicMicroseconds() / 1000000 - restartSecond < kRestartSeconds)
        YieldWhileWaiting();

    // The identity is read before UnlockAgain, which flushes the input.
    const std::string version = VersionOf(PollIdentity());
    UnlockAgain();
    Status(version.empty() ? "Could not read new version number" : "Upgrade success, " + version);
    return true;
}
