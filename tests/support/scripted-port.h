// An in-memory port for unit tests of the framing state machines.
//
// Input comes in turns: each Feed is one chunk that becomes readable on a
// later Update (one chunk per Update), FeedNow is readable at once, and
// Reply queues chunks when the written bytes end with a trigger text.
// Everything written is kept for inspection.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "communications/comm.h"

class cScriptedPort : public cComm {
public:
    explicit cScriptedPort(int number = 18, int index = 1, char address = '*');

    // Script.
    void Feed(const std::string& chunk) { m_chunks.push_back(chunk); }
    void FeedNow(const std::string& bytes) { m_input += bytes; }
    // When the written bytes end with trigger, the chunks follow, one per
    // Update (each reply fires once, in the order given).
    void Reply(const std::string& trigger, std::vector<std::string> chunks);

    // Inspection.
    const std::string& Written() const { return m_written; }
    void ClearWritten() { m_written.clear(); }
    // Bytes readable now.
    const std::string& Unread() const { return m_input; }
    // Bytes readable now and still to come.
    size_t Pending() const;
    int UpdateCount() const { return m_updates; }
    int GetCharCount() const { return m_reads; }

    bool SetPortNumber(int number) override;
    int GetPortNumber() override { return m_number; }
    int GetType() override { return PORT_TYPE_USB_SERIAL; }
    int GetPortIndex() override { return m_index; }
    std::string GetDeviceName() override { return "scripted"; }
    bool SetSettings(cCommSettings settings) override;
    cCommSettings GetSettings() override { return m_settings; }
    bool SetAddressChar(char address) override;
    char GetAddressChar() override { return m_settings.addressChar; }
    bool SetPrimaryAddress(int address) override;
    int GetPrimaryAddress() override { return m_settings.primaryAddress; }
    bool SetSecondaryAddress(int address) override;
    int GetSecondaryAddress() override { return m_settings.secondaryAddress; }
    bool SetReserved1(int value) override;
    int GetReserved1() override { return m_settings.reserved1; }
    bool SetReserved2(int value) override;
    int GetReserved2() override { return m_settings.reserved2; }
    bool SetReserved3(int value) override;
    int GetReserved3() override { return m_settings.reserved3; }
    bool GoToLocal() override { return true; }
    bool IsRemoteActive() override { return false; }
    bool RemoteActivityChanged() override { return false; }
    bool Connect(cCommSettings settings) override;
    bool Disconnect() override;
    bool IsConnected() override { return m_connected; }
    bool ConnectionChanged() override { return false; }
    bool Update() override;
    bool SetBaudIndex(int index) override;
    int GetBaudIndex() override { return m_settings.baudIndex; }
    bool CharAvailable() override { return !m_input.empty(); }
    bool SetLineEndMode(int) override { return true; }
    int GetLineEndMode() override { return 0; }
    bool SetAuxMode(int) override { return true; }
    int GetAuxMode() override { return 0; }
    bool LineReady() override { return false; }
    const std::string& GetLine() override;
    char GetChar() override;
    bool PutChar(char ch) override;
    bool WriteN(const char* data, int length) override;
    bool Drain() override { return true; }
    const std::string& ReadAll(float seconds) override;
    bool ReadN(std::string& out, int count, float seconds) override;
    bool ReadN(char* buffer, int count, float seconds) override;
    bool FlushInput() override;
    bool Purge() override;

private:
    int m_number;
    int m_index;
    cCommSettings m_settings;
    bool m_connected = true;
    std::string m_input;
    std::deque<std::string> m_chunks;
    std::vector<std::pair<std::string, std::vector<std::string>>> m_replies;
    std::string m_written;
    std::string m_line;
    int m_updates = 0;
    int m_reads = 0;
};
