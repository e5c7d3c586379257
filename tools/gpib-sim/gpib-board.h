// The GPIB interface board as the instrument sees it over its serial link:
// "#G" frames in, replies and 'R' acknowledgements out, a status word, the
// controller's lines waiting to be read and the replies written for it.
//
// "#*RESET" restarts the board into its bootloader: the entry string, sent
// within the catch window, is answered with 'C' (and 'B' when the
// bootloader takes binary records); then "G" (text) or "B" (binary) and one
// Intel HEX record after each 'R' the board sends, until the end record,
// which restarts the firmware (the "#G" frames again). Knobs play a board
// that answers 'C' alone, 'C' and 'B' in one burst, 'B' late, never 'C',
// no 'R' before a record, and stray characters.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class cGpibBoard {
public:
    static constexpr char kAddress = 'G';
    static constexpr unsigned kMav = 0x10;
    static constexpr unsigned kOutputReady = 0x200;

    enum class eStatusReply { Normal, Withhold, Short };
    // What becomes of the next read's answer: sent, lost on the way (the
    // line is gone from the board all the same), or sent with its keyword
    // garbled on the wire.
    enum class eReadFault { None, Lost, Garbled };
    enum class eCatch { C, CAndB, LateB, None };
    enum class eMode { Firmware, Reset, Loading, Receiving };
    // The board's own copies of the unlock code and the bootloader's entry
    // string.
    static constexpr const char* kUnlock = "^|";
    static constexpr const char* kBootEntry = "KTR-STAY-LDR";

    // Takes bytes from the line; complete frames are handled at once.
    // Returns what the board answers, in order: every frame addressed to it
    // is answered, whatever follows it on the line.
    std::string Receive(const std::string& bytes);

    // What a test arranges.
    void AddControllerLine(const std::string& line) { m_lines.push_back(line); }
    void SetOutputReady(bool ready) { m_outputReady = ready; }
    void SetExtraBits(unsigned bits) { m_extraBits = bits & ~(kMav | kOutputReady); }
    void SetStatusReply(eStatusReply mode) { m_statusReply = mode; }
    // Answers "S?" with this text in place of the status word ("" ends it).
    void SetStatusText(const std::string& text) { m_statusText = text; }
    void SetReplyAddress(char address) { m_replyAddress = address; }
    void SetWithholdAck(bool withhold) { m_withholdAck = withhold; }
    // The next read's answer leaves this much later than its wire time (and
    // the answers after it wait for it, in order); once.
    void SetReadDelay(int64_t microseconds) { m_readDelay = microseconds; }
    // The next read's answer meets this fault; once.
    void SetReadFault(eReadFault fault) { m_readFault = fault; }
    int64_t ReadDelay() const { return m_readDelay; }
    eReadFault ReadFault() const { return m_readFault; }
    // The delay the answers handled since the last call owe.
    int64_t TakeAnswerDelay();
    void SetIdentity(const std::string& text, bool answer)
    {
        m_identity = text;
        m_answerIdentity = answer;
    }

    void SetCatch(eCatch mode) { m_catch = mode; }
    eCatch Catch() const { return m_catch; }
    // The entry string the bootloader answers: the first, or a later one.
    void SetCatchEntry(unsigned entry) { m_catchEntry = entry == 0 ? 1 : entry; }
    unsigned CatchEntry() const { return m_catchEntry; }
    // No 'R' before record n (1 the first); 0: an 'R' before every record.
    void SetNoReadyBefore(unsigned record) { m_noReadyBefore = record; }
    unsigned NoReadyBefore() const { return m_noReadyBefore; }
    void SetStray(bool stray) { m_stray = stray; }
    bool Stray() const { return m_stray; }
    // Bytes the board sends a little after its answer (the late 'B').
    std::string TakeLate();
    eMode Mode() const { return m_mode; }
    // The firmware started again, whatever the bootloader was doing.
    void AbortBoot()
    {
        m_mode = eMode::Firmware;
        m_input.clear();
    }
    // The records received, as text, and whether they came in binary.
    const std::vector<std::string>& Records() const { return m_records; }
    bool BinaryRecords() const { return m_binary; }

    unsigned StatusWord() const;
    int PrimaryAddress() const { return m_primaryAddress; }
    const std::vector<std::string>& Delivered() const { return m_delivered; }
    // Frames and what became of them, for the transcript.
    std::vector<std::string> TakeNotes();

private:
    // The bootloader's share of the bytes; its answer.
    std::string Boot(const std::string& bytes);
    // The length of the record at the start of the input; 0 while unknown.
    size_t RecordLength() const;
    std::string Ready();

    // Index of the end of the first complete frame's '\r', or npos.
    size_t FrameEnd() const;
    std::string Handle(const std::string& command);
    std::string Reply(const std::string& keyword, const std::string& value) const;
    std::string Ack() const { return m_withholdAck ? "" : "R"; }

    std::string m_input;
    std::deque<std::string> m_lines;
    std::vector<std::string> m_delivered;
    std::vector<std::string> m_notes;
    std::string m_identity = "ZENTAR,GPIB-488 INTERFACE,0001,V2.05";
    bool m_answerIdentity = true;
    bool m_outputReady = false;
    unsigned m_extraBits = 0;
    int m_primaryAddress = 1;
    eStatusReply m_statusReply = eStatusReply::Normal;
    std::string m_statusText;
    char m_replyAddress = kAddress;
    bool m_withholdAck = false;
    int64_t m_readDelay = 0;
    int64_t m_answerDelay = 0;
    eReadFault m_readFault = eReadFault::None;
    eMode m_mode = eMode::Firmware;
    eCatch m_catch = eCatch::C;
    unsigned m_noReadyBefore = 0;
    unsigned m_catchEntry = 1;
    unsigned m_entries = 0;
    bool m_stray = false;
    bool m_binary = false;
    std::string m_late;
    std::vector<std::string> m_records;
};
