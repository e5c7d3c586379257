// USB-serial adaptor ports, port numbers 17 to 32 (/dev/ttyUSB0 to 15).
//
// Unlike the on-board serial ports, every object keeps its own state (device,
// record, queue, flags): two objects bound to one number open the device
// twice, so users keep one object per device. A write that finds the device
// gone closes it; a closed object reopens its device on every Update, which
// picks up a re-plugged adaptor or module. One Update reads at most one line;
// there is no echo.
#pragma once

#include <deque>
#include <string>

#include "communications/comm.h"
#include "utility/timer.h"

class cCommUsb : public cComm {
public:
    static constexpr int kFirstPort = 17;
    static constexpr int kPorts = 16;
    // A queue that reaches this size is dropped with an overflow error.
    static constexpr size_t kQueueLimit = 65536;

    // Bound to no device until SetPortNumber or SetPortIndex.
    cCommUsb();
    ~cCommUsb() override;

    // 17..32; other numbers change nothing.
    bool SetPortNumber(int number) override;
    // Binds index 0..15 directly; other indexes leave the object unbound.
    bool SetPortIndex(int index);
    int GetPortNumber() override; // 0 while unbound
    int GetType() override;
    int GetPortIndex() override;  // -1 while unbound
    std::string GetDeviceName() override; // "" while unbound

    // Stores the record and reopens the device with it.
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

    // No remote port is of this class: GoToLocal changes nothing.
    bool GoToLocal() override;
    bool IsRemoteActive() override;
    bool RemoteActivityChanged() override;

    bool Connect(cCommSettings settings) override;
    bool Disconnect() override;
    bool IsConnected() override;
    bool ConnectionChanged() override;

    // Closed: one reopening attempt, false. Open: reads up to and including
    // the first CR or LF; true when a byte came.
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

    // Texts returned by reference stay valid until the next such call on
    // the same object.
    const std::string& GetLine() override;
    char GetChar() override;
    bool PutChar(char ch) override;
    bool PutChars(const std::string& text) override;
    bool WriteN(const char* data, int length) override;
    bool Drain() override;
    const std::string& ReadAll(float seconds) override;
    bool ReadN(std::string& out, int count, float seconds) override;
    bool ReadN(char* buffer, int count, float seconds) override;
    bool FlushInput() override;
    bool Purge() override;

    // These reopen the device; SetEcho and SetIcDelay only store.
    bool SetFlowControl(int flowControl);
    bool SetDataBits(int index);
    bool SetStopBits(int index);
    // Upper-cases the caller's text; EVEN, ODD or NONE anywhere in it.
    bool SetParityText(std::string& text);
    bool SetParity(int index);
    bool SetEcho(bool echo);
    bool SetIcDelay(int delay);

private:
    void Bind(int index);
    // The ReadN time-out: code 4 on the port's error object; false.
    bool ReadNTimedOut(size_t collected);
    // After a failed write: closes the port when the error means the device
    // went away (see comm-usb.cpp).
    void CloseIfGone(int error);
    std::string DeviceText(); // the device path, or "(none)" while unbound

    int m_index = -1;
    int m_fd = -1;
    cCommSettings m_settings;
    bool m_connected = false;
    bool m_connectionChanged = false;
    bool m_lineReady = false;
    bool m_remoteActive = false;
    bool m_remoteChanged = false;
    int m_lineEndMode = 0;
    int m_auxMode = 0;
    std::deque<char> m_queue;
    // A line outgrew the queue: what arrives up to its end is dropped.
    bool m_dropToLineEnd = false;
    cTimer m_timer;
    std::string m_line;
    std::string m_readAll;
};
