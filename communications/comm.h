// The abstract port: the byte layer under every device and remote link,
// with the port tunnel (a transparent pass-through between two ports and its
// two in-band escape sequences).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "utility/error.h"
#include "utility/log.h"

// Port types: the kind of a port, the origin type of its error records and
// the key of its name in the remote-traffic log.
enum ePortType {
    PORT_TYPE_GPIB = 2,
    PORT_TYPE_RS232 = 4,
    PORT_TYPE_USB_SERIAL = 5,
    PORT_TYPE_ETHERNET = 6,
};

// Serial speeds by speed index.
constexpr int kBaudIndexes = 5;
constexpr int kBaudRates[kBaudIndexes] = {9600, 19200, 38400, 57600, 115200};

// The speed index of a rate in baud; -1 for a rate not in the table.
int BaudIndexOfRate(long rate);
// "9600" ... "115200"; "?" for an index outside 0..4.
const char* BaudTextOfIndex(int index);

// The port settings record, passed by value.
struct cCommSettings {
    int32_t flowControl = 0;      // 0 None, 1 Xon/Xoff, 2 Hardware, 3 Ack/Enq (never applied)
    int32_t baudIndex = 3;        // 57600
    int32_t dataBitsIndex = 1;    // 0: 7 bits, 1: 8 bits
    int32_t stopBitsIndex = 0;    // 0: 1 stop bit, 1: 2 stop bits
    int32_t parityIndex = 0;      // 0 none, 1 odd, 2 even
    int32_t icDelay = 0;          // kept, not applied
    uint8_t echoFlag = 0;         // non-zero: the serial port writes every byte back
    char addressChar = '*';
    int32_t primaryAddress = 0;   // the GPIB address on the GPIB port
    int32_t secondaryAddress = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;

    // Name of a flow-control value; "?" for an unknown one.
    static const char* FlowControlName(int flowControl);
};

// Match state of the two tunnel escape sequences on one end of a tunnel.
// Each received character is fed in the order it arrives; the caller
// forwards it unless Feed asks to close the tunnel.
class cTunnelEscape {
public:
    static constexpr const char* kStop = "TUNNEL_STOP";
    static constexpr const char* kSpeed = "TUNNEL_BAUD ";
    static constexpr unsigned kStopLength = 11;
    static constexpr unsigned kSpeedLength = 12;
    static constexpr size_t kLongestSpeed = 6; // digits of the fastest speed, 115200

    struct sAction {
        bool close = false;   // end the tunnel; the character is not forwarded
        int speedIndex = -1;  // 0..4: set the partner to this speed before forwarding
    };

    sAction Feed(char ch);
    void Reset();

    unsigned StopPosition() const { return m_stop; }
    unsigned SpeedPosition() const { return m_speed; }
    const std::string& SpeedDigits() const { return m_digits; }

private:
    uint8_t m_stop = 0;
    uint8_t m_speed = 0;
    std::string m_digits;
};

class cComm {
public:
    // Bytes one Update takes from its device or host at most: a host that
    // sends without end, or a line that never ends, costs a pass a fixed
    // slice and leaves the rest for later passes.
    static constexpr size_t kReceivePerUpdate = 4096;

    cComm();
    // Port classes close their device in their own destructor.
    virtual ~cComm();
    cComm(const cComm&) = delete;
    cComm& operator=(const cComm&) = delete;

    // Binding and identity.
    virtual bool SetPortNumber(int number) = 0;
    virtual int GetPortNumber() = 0;
    virtual int GetType() = 0;
    virtual int GetPortIndex() = 0;
    virtual std::string GetDeviceName() = 0;

    // The settings record.
    virtual bool SetSettings(cCommSettings settings) = 0;
    virtual cCommSettings GetSettings() = 0;

    // Hold: while set, nothing is sent and the serial ports stop reading.
    virtual bool Hold();
    virtual bool Release();
    virtual bool IsHeld();

    virtual bool SetAddressChar(char address) = 0;
    virtual char GetAddressChar() = 0;
    virtual bool SetPrimaryAddress(int address) = 0;
    virtual int GetPrimaryAddress() = 0;
    virtual bool SetSecondaryAddress(int address) = 0;
    virtual int GetSecondaryAddress() = 0;
    virtual bool SetReserved1(int value) = 0;
    virtual int GetReserved1() = 0;
    virtual bool SetReserved2(int value) = 0;
    virtual int GetReserved2() = 0;
    virtual bool SetReserved3(int value) = 0;
    virtual bool IsReservedSupported();
    virtual int GetReserved3() = 0;

    // Status flags only the GPIB port reports; false elsewhere.
    virtual bool GetStatusFlagA();
    virtual bool GetStatusFlagB();
    virtual bool GetStatusFlagC();
    virtual bool GetStatusFlagD();

    // Remote state.
    virtual bool GoToLocal() = 0;
    virtual bool IsRemoteActive() = 0;
    virtual bool RemoteActivityChanged() = 0;

    // Connection.
    virtual bool ConnectDefault();
    virtual bool Connect(cCommSettings settings) = 0;
    virtual bool Disconnect() = 0;
    virtual bool Reconnect();
    virtual bool IsConnected() = 0;
    virtual bool ConnectionChanged() = 0;

    // One non-blocking poll; runs the tunnel pump.
    virtual bool Update() = 0;
    // Inside a protocol's wait for the port's device, between two Updates:
    // sleeps until the device may have sent something, at most the time
    // given (AwaitInput, hosted-board/idle-wait.h). A port without a line of
    // its own returns at once, and its wait looks again.
    virtual void AwaitDevice(int64_t maxMicroseconds);

    virtual bool SetBaudIndex(int index) = 0;
    virtual int GetBaudIndex() = 0;
    virtual std::string GetBaudText();

    virtual bool CharAvailable() = 0;
    virtual bool SetLineEndMode(int mode) = 0;
    virtual int GetLineEndMode() = 0;
    virtual bool SetAuxMode(int mode) = 0;
    virtual int GetAuxMode() = 0;
    virtual bool LineReady() = 0;
    virtual bool OutputRequested();

    // Receiving and sending. The texts returned by reference are shared
    // results that the next call overwrites: copy them at once.
    virtual const std::string& GetLine() = 0;
    virtual char GetChar() = 0;
    virtual bool PutChar(char ch) = 0;
    // The characters as PutChar sends them one by one; true when every
    // PutChar would have been. A port may send them in one go.
    virtual bool PutChars(const std::string& text);
    virtual bool WriteString(const std::string& text);
    virtual bool WriteN(const char* data, int length) = 0;
    virtual bool Drain() = 0;
    virtual const std::string& ReadAll(float seconds) = 0;
    virtual bool ReadN(std::string& out, int count, float seconds) = 0;
    virtual bool ReadN(char* buffer, int count, float seconds) = 0;
    virtual const std::string& ReadLine(float seconds);
    virtual bool FlushInput() = 0;
    virtual bool Purge() = 0;

    virtual cLog& GetLog();

    // The port's own error reporter (code and message of its last failure).
    cError& GetError() { return m_error; }

    // The host's session on the port: a number that changes whenever a
    // session ends (the TCP client gone, go-to-local, the port set up
    // anew), so what a host was granted can be held to its own session.
    uint32_t GetSession() const { return m_session; }
    void EndSession() { ++m_session; }

    // Tunnel. OpenTunnel is called on the remote port with the device port;
    // false when refused (null partner, or either port already tunnelled).
    bool OpenTunnel(cComm* other);
    bool IsTunnelled() const { return m_partner != nullptr; }
    cComm* GetTunnelPartner() const { return m_partner; }
    static bool IsAnyTunnelOpen();
    static int OpenTunnelCount();

protected:
    // Run by Update after every read attempt unless the pumping flag is set.
    void PumpTunnel();
    bool IsPumping() const { return m_pumping; }
    // Tunnelled and not pumping: ordinary users see an idle port.
    bool IsTunnelIdle() const { return m_partner != nullptr && !m_pumping; }
    // A failure: code and message on the error reporter, the message in the
    // log; pushed to the error list when report is set.
    void Fail(int code, const std::string& message, bool report);

    bool m_hold = false;
    cLog m_log;
    cError m_error;

private:
    void CloseTunnel();

    uint32_t m_session = 0;

    cComm* m_partner = nullptr;
    bool m_pumping = false;
    cTunnelEscape m_escape;
    std::string m_readLine;
};
