/*
 * Plays the board's end of the serial link as a state machine driven by the bytes it is given.
 * Receive cuts frames out of m_input and passes each addressed one to Handle, until a reset turns
 * m_mode over to Boot, which takes records until the end record brings the firmware back. Both
 * keep an unfinished piece in m_input, so a frame or record may arrive split over calls. Notes,
 * late bytes and owed delay gather on the side for the caller to collect with the Take methods
 * after Receive.
 */
#include "tools/gpib-sim/gpib-board.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/number-text.h"
#include "tools/common/text-escape.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Commands that only want the ready acknowledgement ("^|" unlocks the
// parameters).
constexpr const char* kAckOnly[] = {"S ", "RSB", "CALU", cGpibBoard::kUnlock};

constexpr const char* kStrayBytes = "x\x01";

int BoardHexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

} // namespace

unsigned cGpibBoard::StatusWord() const
{
    // Two bits are derived from the queue and the flag, so one waiting line with output ready
    // gives 0x210; SetExtraBits masks both out and cannot force them.
    return m_extraBits | (m_lines.empty() ? 0u : kMav) | (m_outputReady ? kOutputReady : 0u);
}

std::vector<std::string> cGpibBoard::TakeNotes()
{
    std::vector<std::string> notes;
    notes.swap(m_notes);
    return notes;
}

// Needs '#' and the address already at the front, since compare throws when the input is shorter
// than two characters.
size_t cGpibBoard::FrameEnd() const
{
    // "WR n text": the text is n bytes long and may hold CR or LF itself.
    if (m_input.compare(2, 3, "WR ") == 0) {
        size_t digits = 5;
        while (digits < m_input.size() && isdigit(static_cast<unsigned char>(m_input[digits])))
            ++digits;
        // The count may still be growing, so nothing is decided until a character follows it.
        if (digits == m_input.size())
            return std::string::npos;
        if (digits > 5 && m_input[digits] == ' ') {
            size_t length = 0;
            // A count beyond any frame: the frame is not whole yet.
            if (!ReadNumberText(std::string_view(m_input).substr(5, digits - 5), length) ||
                length >= m_input.size())
                return std::string::npos;
            // For "#GWR 2 hi" and its CR, digits is 6 and end is 9, the CR's index. The length
            // test above also keeps this sum from wrapping.
            const size_t end = digits + 1 + length;
            if (end >= m_input.size())
                return std::string::npos;
            if (m_input[end] == '\r')
                return end;
        }
    }
    // A missing count, or one that does not land on a CR, falls back to the first CR.
    return m_input.find('\r');
}

int64_t cGpibBoard::TakeAnswerDelay()
{
    const int64_t delay = m_answerDelay;
    m_answerDelay = 0;
    return delay;
}

std::string cGpibBoard::TakeLate()
{
    std::string late;
    late.swap(m_late);
    return late;
}

std::string cGpibBoard::Ready()
{
    std::string ready = m_stray ? kStrayBytes : "";
    // Record n is due once n - 1 are stored: with 2 set, the 'R' after the first record is left
    // out, though stray bytes still go.
    if (m_noReadyBefore != 0 && m_records.size() + 1 == m_noReadyBefore) {
        m_notes.push_back("BOOT no R before record " + std::to_string(m_noReadyBefore));
        return ready;
    }
    return ready + "R";
}

size_t cGpibBoard::RecordLength() const
{
    if (m_input.empty())
        return 0;
    // Start, count, two address bytes, type and checksum make 6 bytes around the data.
    if (m_binary)
        return m_input.size() < 2 ? 0 : 6 + static_cast<unsigned char>(m_input[1]);
    if (m_input.size() < 3)
        return 0;
    // In text the same fields take 11 characters and each data byte two, so a count of "10" (16
    // bytes) gives 11 + 32 = 43.
    const int high = BoardHexDigit(m_input[1]);
    const int low = BoardHexDigit(m_input[2]);
    return high < 0 || low < 0 ? 3 : 11 + 2 * static_cast<size_t>(high * 16 + low);
}

std::string cGpibBoard::Boot(const std::string& bytes)
{
    m_input += bytes;
    std::string answer;
    if (m_mode == eMode::Reset) {
        for (size_t entry; (entry = m_input.find(kBootEntry)) != std::string::npos;) {
            m_input.erase(0, entry + strlen(kBootEntry));
            ++m_entries;
            // Stopping here leaves later bytes in m_input, where the next call looks for the mode
            // letter.
            if (m_catch != eCatch::None && m_entries >= m_catchEntry)
                break;
        }
        if (m_catch == eCatch::None || m_entries < m_catchEntry)
            return answer;
        m_mode = eMode::Loading;
        m_notes.push_back("BOOT caught");
        answer = m_stray ? kStrayBytes : "";
        answer += m_catch == eCatch::CAndB ? "CB" : "C";
        if (m_catch == eCatch::LateB)
            m_late = "B";
        return answer;
    }
    if (m_mode == eMode::Loading) {
        // The entry string holds neither 'G' nor 'B'.
        const size_t mode = m_input.find_first_of("GB");
        if (mode == std::string::npos)
            return answer;
        m_binary = m_input[mode] == 'B';
        m_input.erase(0, mode + 1);
        // Cleared before Ready, which counts the stored records to number the next one.
        m_records.clear();
        m_mode = eMode::Receiving;
        m_notes.push_back(m_binary ? "BOOT binary" : "BOOT text");
        answer = Ready();
    }
    while (m_mode == eMode::Receiving) {
        const size_t length = RecordLength();
        if (length == 0 || length > m_input.size())
            break;
        const std::string record = m_input.substr(0, length);
        m_input.erase(0, length);
        std::string text = record;
        if (m_binary) {
            text = ":";
            char pair[3];
            // Skips the start byte, which ':' replaces, so 00 00 00 01 FF becomes ":00000001FF"
            // and both forms share the type check below.
            for (size_t at = 1; at < record.size(); ++at) {
                snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(record[at]));
                text += pair;
            }
        }
        m_records.push_back(text);
        m_notes.push_back("REC " + EscapeBytes(text));
        // The type digits sit at index 7, after ':', two count and four address digits. The end
        // record gets no 'R'.
        if (text.compare(7, 2, "01") == 0) {
            m_mode = eMode::Firmware;
            m_input.clear();
            m_notes.push_back("BOOT restart");
            break;
        }
        answer += Ready();
    }
    return answer;
}

std::string cGpibBoard::Receive(const std::string& bytes)
{
    if (m_mode != eMode::Firmware) {
        m_notes.push_back("IN " + EscapeBytes(bytes));
        return Boot(bytes);
    }
    m_input += bytes;
    std::string answer;
    for (;;) {
        size_t start = m_input.find('#');
        if (start == std::string::npos) {
            m_input.clear();
            break;
        }
        m_input.erase(0, start);
        if (m_input.size() < 2)
            break;
        size_t end = FrameEnd();
        if (end == std::string::npos)
            break;
        const std::string frame = m_input.substr(0, end + 1);
        m_input.erase(0, end + 1);
        m_notes.push_back("RX " + EscapeBytes(frame));
        if (frame[1] != kAddress && frame[1] != '*') {
            m_notes.push_back("IGNORED not addressed to the board");
            continue;
        }
        // Drops '#', the address and the CR, so "#GS?" arrives as "S?". An addressed frame has at
        // least these three characters, so the length cannot wrap.
        const std::string reply = Handle(frame.substr(2, frame.size() - 3));
        if (!reply.empty())
            m_notes.push_back("TX " + EscapeBytes(reply));
        answer += reply;
        // A reset hands what follows on the line to the bootloader.
        if (m_mode != eMode::Firmware) {
            std::string rest;
            rest.swap(m_input);
            if (!rest.empty())
                m_notes.push_back("IN " + EscapeBytes(rest));
            return answer + Boot(rest);
        }
    }
    return answer;
}

std::string cGpibBoard::Reply(const std::string& keyword, const std::string& value) const
{
    return std::string(1, m_replyAddress) + " " + keyword + " " + value + "\r\n";
}

std::string cGpibBoard::Handle(const std::string& command)
{
    if (command == "ID?")
        return m_answerIdentity ? Reply("ID", m_identity) : "";
    if (command == "S?") {
        char word[8];
        snprintf(word, sizeof word, "%04X", StatusWord() & 0xFFFFu);
        switch (m_statusReply) {
        case eStatusReply::Normal: return Reply("S", m_statusText.empty() ? word : m_statusText);
        case eStatusReply::Short: return std::string(1, m_replyAddress) + " S\r\n";
        case eStatusReply::Withhold: return "";
        }
    }
    if (command == "RD?") {
        std::string line;
        if (!m_lines.empty()) {
            line = m_lines.front();
            m_lines.pop_front();
        }
        // An empty queue still answers, with an empty value; a line is cut at its first CR or LF
        // because Reply adds its own ending.
        std::string reply = Reply("RD", line.substr(0, line.find_first_of("\r\n")));
        if (m_readDelay > 0)
            m_notes.push_back("DELAY read answer " + std::to_string(m_readDelay) + " us");
        // Added, not assigned, because one Receive may handle several reads; a lost answer owes
        // its delay too.
        m_answerDelay += m_readDelay;
        m_readDelay = 0;
        const eReadFault fault = m_readFault;
        m_readFault = eReadFault::None;
        if (fault == eReadFault::Lost) {
            m_notes.push_back("FAULT read answer lost");
            return "";
        }
        // In "G RD" index 3 is 'D', 0x44, which becomes 0x45, 'E'.
        if (fault == eReadFault::Garbled) {
            // One bit flipped on the wire: "RD" arrives as "RE".
            reply[3] ^= 0x01;
            m_notes.push_back("FAULT read answer garbled");
        }
        return reply;
    }
    if (command == "RESET") {
        m_mode = eMode::Reset;
        m_input.clear();
        m_records.clear();
        m_entries = 0;
        m_notes.push_back("BOOT waiting for the entry string");
        return "";
    }
    if (command == "PADR?")
        return Reply("PADR", std::to_string(m_primaryAddress));
    // Clears all that makes up the status word; the primary address and delivered texts stay.
    if (command == "RST") {
        m_lines.clear();
        m_outputReady = false;
        m_extraBits = 0;
        return Ack();
    }
    if (StartsWith(command, "PADR ")) {
        int address = 0;
        // A refused number leaves the address unchanged, yet the command is still acknowledged.
        if (ReadNumberText(command.substr(5), 1, 31, address))
            m_primaryAddress = address;
        return Ack();
    }
    if (StartsWith(command, "WR ")) {
        // Starts past "WR ", so the blank found is the one after the count: index 4 in "WR 2 hi".
        size_t blank = command.find(' ', 3);
        std::string text = blank == std::string::npos ? std::string() : command.substr(blank + 1);
        m_delivered.push_back(text);
        m_notes.push_back("WR " + EscapeBytes(text));
        m_outputReady = false;
        return Ack();
    }
    for (const char* prefix : kAckOnly)
        if (StartsWith(command, prefix))
            return Ack();
    m_notes.push_back("UNKNOWN " + EscapeBytes(command));
    return "";
}
