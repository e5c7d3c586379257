// The GPIB remote port. The instrument's GPIB interface board does the bus
// work; this port speaks to it over its serial link with the addressed
// protocol at address 'G': status requests, controller lines read with
// "RD?", replies written with "WR".
//
// The board answers every frame, in order, each answer echoing its query's
// keyword ("G S 0210", "G RD *IDN?"). Each answer is taken by the open
// request it answers, by that keyword, whichever exchange meets it: a read
// that gave up stays open, and its late answer is the controller's line all
// the same, handed out by the next GetLine. A status answer closes the reads
// written before its request: one still open then has lost its line, which
// is reported. An answer that answers nothing open is dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "communications/comm.h"
#include "utility/timer.h"

class cProtocolZentar;

class cCommGpib : public cComm {
public:
    // Status-word bits.
    static constexpr unsigned kRemoteActive = 0x001;
    static constexpr unsigned kRemoteChanged = 0x002;
    static constexpr unsigned kMav = 0x010;
    static constexpr unsigned kOutputReady = 0x200;
    static constexpr char kBoardAddress = 'G';
    static constexpr int kDefaultAddress = 1;
    static constexpr int kLastAddress = 31;
    static constexpr int kStatusWaitMicroseconds = 200000;
    // An unanswered status request is sent again after this time.
    static constexpr uint32_t kStatusRetryMicroseconds = 1000000;
    // While the last status asked for nothing (no controller line, no reply
    // waiting to go), the next request goes at least this long after it, on
    // a pass the loop makes anyway, and at the latest at the pace's limit:
    // at rest the board is not asked as fast as it answers, and a
    // controller's query is still answered within a module's reading period.
    static constexpr uint32_t kStatusPaceMicroseconds = 10000;
    static constexpr uint32_t kStatusPaceLimitMicroseconds = 15000;
    static constexpr int kAddressWaitMicroseconds = 2000000;
    // Whole seconds SetPrimaryAddress waits for an outstanding status reply.
    static constexpr uint32_t kStatusFinishSeconds = 2;
    // The board's version until it has answered its identification, and
    // where there is no link to it.
    static constexpr const char* kVersionNotFound = "not found";

    cCommGpib();
    ~cCommGpib() override;

    // Finds the board: identity and version, address 1. False only when
    // the link port cannot be opened.
    bool Initialize();
    const std::string& GetVersion() const { return m_version; }
    bool IsBoardFound() const { return m_boardFound; }
    unsigned GetStatusWord() const { return m_status; }
    // The process-wide link to the board, made on first use on the port of
    // the GPIB role.
    static cProtocolZentar& GetBoardLink();

    // cComm
    bool SetPortNumber(int number) override;
    int GetPortNumber() override;
    int GetType() override { return PORT_TYPE_GPIB; }
    int GetPortIndex() override;
    std::string GetDeviceName() override;
    bool SetSettings(cCommSettings settings) override;
    cCommSettings GetSettings() override;
    bool SetAddressChar(char address) override;
    char GetAddressChar() override;
    bool SetPrimaryAddress(int address) override;
    int GetPrimaryAddress() override;
    bool SetSecondaryAddress(int address) override;
    int GetSecondaryAddress() override;
    bool SetReserved1(int value) override;
    int GetReserved1() override { return m_reserved1; }
    bool SetReserved2(int value) override;
    int GetReserved2() override { return m_reserved2; }
    bool SetReserved3(int value) override;
    int GetReserved3() override { return m_reserved3; }

    bool GetStatusFlagA() override { return m_status & 0x100; }
    bool GetStatusFlagB() override { return m_status & 0x080; }
    bool GetStatusFlagC() override { return m_status & 0x004; }
    bool GetStatusFlagD() override { return m_status & 0x008; }

    bool GoToLocal() override;
    bool IsRemoteActive() override { return m_status & kRemoteActive; }
    bool RemoteActivityChanged() override { return m_status & kRemoteChanged; }

    bool ConnectDefault() override;
    bool Connect(cCommSettings settings) override;
    bool Disconnect() override;
    bool Reconnect() override;
    bool IsConnected() override;
    bool ConnectionChanged() override;

    bool Update() override;

    bool SetBaudIndex(int index) override;
    int GetBaudIndex() override { return 3; }
    std::string GetBaudText() override { return "?"; }

    bool CharAvailable() override;
    bool SetLineEndMode(int mode) override;
    int GetLineEndMode() override;
    bool SetAuxMode(int mode) override;
    int GetAuxMode() override;
    bool LineReady() override;
    bool OutputRequested() override;

    const std::string& GetLine() override;
    char GetChar() override;
    bool PutChar(char ch) override;
    bool WriteString(const std::string& text) override;
    bool WriteN(const char* data, int length) override;
    bool Drain() override;
    const std::string& ReadAll(float seconds) override;
    bool ReadN(std::string& out, int count, float seconds) override;
    bool ReadN(char* buffer, int count, float seconds) override;
    const std::string& ReadLine(float seconds) override;
    bool FlushInput() override;
    bool Purge() override { return true; }

private:
    // The board's serial line.
    static cComm& Link();
    void StatusStep();
    void OutputStep();
    // Nothing for the board to do but tell a change: no line waiting or
    // being read, no reply that can go.
    bool AtRest() const;
    // Sends a board command and waits for its acknowledgement.
    bool Command(const std::string& command, int waitMicroseconds);
    // Takes the board's answers until done, or until the link's response
    // time-out has passed without one: false then.
    bool AwaitReplies(const std::function<bool()>& done);
    // One answer of the board, taken by the open request it answers.
    void TakeReply(const std::string& reply);
    // The answers of each request; false when none of its kind is open.
    // text is the answer from the address on, value what follows its keyword.
    bool TakeStatus(const std::string& text, const std::string& value);
    bool TakeLine(const std::string& text, const std::string& value);
    bool TakeIdentity(const std::string& text, const std::string& value);
    // The reads written before that frame will have no answer: their lines
    // are lost.
    void LoseReadsBefore(unsigned long frame);

    int m_reserved1 = 0;
    int m_reserved2 = 0;
    int m_reserved3 = 0;
    std::string m_version;
    std::string m_pending;
    std::string m_line;
    bool m_boardFound = false;
    bool m_outputRequested = false;
    bool m_statusOutstanding = false;
    unsigned m_status = 0;
    cTimer m_statusTimer;
    // Since the last status reply was taken (m_statusTaken: one has been).
    cTimer m_paceTimer;
    bool m_statusTaken = false;
    // The board link's frame number of the oldest unanswered "S?".
    unsigned long m_statusSince = 0;
    // The frame numbers of the reads not answered yet, oldest first.
    std::deque<unsigned long> m_openReads;
    // Controller lines read and not handed out yet, oldest first.
    std::deque<std::string> m_lines;
    bool m_identityOpen = false;
    std::string m_identity;
};
