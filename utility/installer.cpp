/*
 * Speaks the block protocol and drives the command loop. Run takes a block through ReceiveBlock,
 * reads a command number from it and calls the matching method from the table, which may receive
 * further blocks into the same buffer. The buffer and its length therefore describe a block only
 * until the next receive, and what is needed longer must be copied out first. Data to the host
 * passes through SendBlock, which waits for the answer. The loop ends in a disconnect and
 * ExitProgram.
 */
#include "utility/installer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "command/command.h"
#include "communications/comm.h"

namespace {

constexpr const char* kSource = "installer";

// The command numbers and their commands.
struct sCommandRow {
    int32_t number;
    bool (cInstaller::*run)();
};

// Named because Run also compares with it to leave the loop.
constexpr int32_t kRestartCommand = 0;
constexpr sCommandRow kCommands[] = {
    {kRestartCommand, &cInstaller::Restart}, {1, &cInstaller::SendFile},        {2, &cInstaller::ReceiveFile},
    {3, &cInstaller::SendFileList},          {4, &cInstaller::SendVersionInfo}, {5, &cInstaller::ExecuteFile},
};

// Lowest byte first, whatever the machine's own order: 8204 (0x200C) becomes 0C 20 00 00.
void PutInt32(char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Bytes are added as 0..255; with a signed char, 0xFF would count as -1 and the sum would not
// match the host's.
uint32_t SumOf(const char* data, int32_t length)
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum;
}

std::function<void(int)>& ExitHook()
{
    // Made at the first use, so a hook can be set from any point of the start-up.
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

int32_t cInstaller::ValueAt(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const uint32_t value = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    int32_t result = 0;
    // Copies the bit pattern into the signed type: FF FF FF FF gives -1, the cancel value.
    memcpy(&result, &value, sizeof result);
    return result;
}

void SetProgramExit(std::function<void(int)> exit) { ExitHook() = std::move(exit); }

void ExitProgram(int status)
{
    if (ExitHook()) {
        ExitHook()(status);
        return;
    }
    // _exit does not flush the standard streams, so buffered output would be lost without this.
    fflush(nullptr);
    _exit(status);
}

// A null files argument is replaced by the real file steps, so m_files can be used without a
// check.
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
// Names

bool cInstaller::IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string cInstaller::BaseName(const std::string& name)
{
    constexpr size_t kTagLength = 7;
    std::string base = name.substr(0, name.find(".gz"));
    // "app-v1.0.0.gz" is cut to "app-v1.0.0" and then to "app". "tool.gz" gives "tool", which is
    // too short to lose a tag.
    if (base.size() > kTagLength)
        base.resize(base.size() - kTagLength);
    return base;
}

std::string cInstaller::BlockName() const
{
    // The search for the NUL stops at the block's length, as bytes of an earlier, longer block may
    // follow.
    return std::string(m_block.data(), strnlen(m_block.data(), static_cast<size_t>(m_blockLength)));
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
        // Cleared at the first length, because later a first byte of 10 is part of a length and
        // must stay.
        m_dropLineFeed = false;
        if (bytes[0] == '\n') {
            // The bytes 0A 04 00 00 become 04 00 00, and the one more byte read, 00, completes the
            // length 4.
            memmove(bytes, bytes + 1, 3);
            if (!m_port.ReadN(bytes + 3, 1, kReadSeconds))
                return false;
        }
    }
    length = ValueAt(bytes);
    return true;
}

bool cInstaller::ReceiveBlock()
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        int32_t length = 0;
        // Without a length there is no block to ask for again, so this ends the receive at once
        // and sends no answer.
        if (!ReadLength(length)) {
            m_log.Write("ReceiveBlock read error\n");
            return false;
        }
        if (length == kCancel) {
            m_log.Write("ReceiveBlock cancelled\n");
            return false;
        }
        // Checked before any data is read, as the length sets how much goes into the buffer. With
        // an unusable length the start of the next block is unknown, so the waiting input is
        // dropped before the host is asked to repeat.
        if (length < 0 || length > kBlockBufferSize) {
            m_log.Printf("wsb:%d %04x Attempts:%d...", length, static_cast<unsigned>(length), attempt);
            m_port.FlushInput();
            Reply('N');
            continue;
        }
        // An empty block is its length alone, with no sum or data to read.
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
        const uint32_t sum = static_cast<uint32_t>(ValueAt(sumBytes));
        const uint32_t computed = SumOf(m_block.data(), length);
        // The length is stored only for an accepted block. A failed attempt may already have
        // overwritten the data, so after false the buffer must not be used.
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
        // An empty block sends only the 4 length bytes; others send length and sum, then the data.
        const bool written = length == 0 ? m_port.WriteN(head, 4) : m_port.WriteN(head, 8) && m_port.WriteN(data, length);
        // A failed write uses up an attempt, just like a missing answer.
        if (!written || !m_port.Drain())
            continue;
        char answer[2] = {};
        if (!m_port.ReadN(answer, 1, kReadSeconds))
            continue;
        if (answer[0] == 'A')
            return true;
        if (answer[0] == 'C')
            return false;
        // Any other answer, "N" included, leads to a repeat; input still waiting is dropped so
        // that it is not taken for the next answer.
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
    // A wait is used up by a command, a failed receive or a block of the wrong size alike, so a
    // silent host cannot hold the loop forever.
    for (int wait = 0; wait < kCommandWaits; ++wait) {
        if (ReceiveBlock()) {
            if (m_blockLength != kValueBlockLength) {
                m_log.Printf("block len:%d cmd len:%d\n", m_blockLength, kValueBlockLength);
                continue;
            }
            const int32_t command = ValueAt(m_block.data());
            // An unknown number matches no row and does nothing. The command's result is not used:
            // after a failure the loop waits for the next command.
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
