// The on-board serial lines, port numbers 1 to 16: raw, non-blocking POSIX
// terminals. The port state lives in class-wide rows indexed by port index,
// so every object bound to one port number shares device, settings, receive
// queue and flags.
#pragma once

#include <string>

#include "communications/comm.h"

class cCommRs232 : public cComm {
public:
    static constexpr int kPorts = 16;
    static constexpr int kRows = 17;
    // A queue that reaches this size is dropped with an overflow error.
    static constexpr size_t kQueueLimit = 256;
    // Ports 4 and 5 carry the remote installer's blocks.
    static constexpr size_t kLargeQueueLimit = 65536;

    // Bound to port 2 until SetPortNumber.
    cCommRs232();
    ~cCommRs232() override;

    bool SetPortNumber(int number) override;
    int GetPortNumber() override;
    int GetType() override;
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
    int GetReserved1() override;
    bool SetReserved2(int value) override;
    int GetReserved2() override;
    bool SetReserved3(int value) override;
    int GetReserved3() override;

    bool GoToLocal() override;
    bool IsRemoteActive() override;
    bool RemoteActivityChanged() override;

    bool Connect(cCommSettings settings) override;
    bool Disconnect() override;
    bool IsConnected() override;
    bool ConnectionChanged() override;

    bool Update() override;
    void AwaitDevice(int64_t maxMicroseconds) override;

    bool SetBaudIndex(int index) override;
    int GetBaudIndex() override;

    bool CharAvailable() override;
    bool SetLineEndMode(int mode) override;
    int GetLineEndMode() override;
    bool SetAuxMode(int mode) override;
    int GetAuxMode() override;
    bool LineReady() override;

    const std::string& GetLine() override;
    char GetChar() override;
    bool PutChar(char ch) override;
    bool WriteN(const char* data, int length) override;
    bool Drain() override;
    const std::string& ReadAll(float seconds) override;
    bool ReadN(std::string& out, int count, float seconds) override;
    bool ReadN(char* buffer, int count, float seconds) override;
    bool FlushInput() override;
    bool Purge() override;

    // Settings of the remote manager's serial ports.
    bool SetBaudRate(int rate);
    bool SetDataBitsValue(int bits);
    bool SetDataBits(int index);
    int GetDataBits();
    std::string GetDataBitsText();
    bool SetStopBitsValue(int bits);
    bool SetStopBits(int index);
    int GetStopBits();
    std::string GetStopBitsText();
    // Upper-cases the caller's text; EVEN, ODD or NONE anywhere in it.
    bool SetParityText(std::string& text);
    bool SetParity(int index);
    std::string GetParityText();
    // "data/stop/parity", e.g. "8/1/NONE"; a shared result.
    const std::string& GetFormatText();
    bool SetEcho(bool echo);
    bool SetFlowControl(int flowControl);
    bool SetIcDelay(int delay);

    // The device of a port number ("" outside 1..16).
    static std::string DeviceOfPort(int number);

    // Tests: every row closed and as the first construction finds it.
    static void ResetRows();

private:
    struct sRow;
    static sRow* Rows();
    sRow& Row();
    size_t QueueLimit();
    // Whether the byte ends a line that overflowed the queue: a host's line
    // ends at CR or LF; on the GPIB board's link, whose every reply ends in
    // CR LF, only at the LF, so that no part of a dropped reply is taken
    // for the next one.
    bool EndsDroppedLine(char ch);
    // The ReadN time-out: code 4 on the port's error object; false.
    bool ReadNTimedOut(size_t collected);

    int m_index = 1;
};
