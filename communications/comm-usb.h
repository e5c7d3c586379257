// USB-serial adaptor ports, port numbers 17 to 32 (/dev/ttyUSB0 to 15).
//
// Stand-in: binds and stores like the real class but never opens its
// device; every operation answers as a closed port does.
#pragma once

#include <string>

#include "communications/comm.h"

class cCommUsb : public cComm {
public:
    static constexpr int kFirstPort = 17;
    static constexpr int kPorts = 16;

    // Bound to no device until SetPortNumber or SetPortIndex.
    cCommUsb();
    ~cCommUsb() override;

    bool SetPortNumber(int number) override;
    // Binds index 0..15 directly; other indexes leave the object unbound.
    bool SetPortIndex(int index);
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

    bool SetFlowControl(int flowControl);
    bool SetDataBits(int index);
    bool SetStopBits(int index);
    bool SetParityText(std::string& text);
    bool SetParity(int index);
    bool SetEcho(bool echo);
    bool SetIcDelay(int delay);

private:
    int m_index = -1;
    cCommSettings m_settings;
    int m_lineEndMode = 0;
    int m_auxMode = 0;
    std::string m_empty;
};
