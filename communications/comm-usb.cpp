#include "communications/comm-usb.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "communications/serial-format.h"
#include "communications/serial-read.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "hosted-board/path-look.h"
#include "hosted-board/serial-line.h"
#include "utility/usb-logfile.h"

namespace {

constexpr const char* kUsbSource = "usb-posix.cpp";

bool IsUsbLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

// Write errors that mean the device itself is gone (adaptor or module pulled
// out, a hosted line's peer ended), not a busy line.
bool DeviceIsGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

} // namespace

cCommUsb::cCommUsb()
{
    m_log.SetSource(kUsbSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kUsbSource);
    m_error.SetType(PORT_TYPE_USB_SERIAL);
    m_log.Write("Construct USB serial object...");
    m_log.Write("end cCommUsb constructor...");
}

cCommUsb::~cCommUsb() { Disconnect(); }

std::string cCommUsb::DeviceText()
{
    const std::string device = GetDeviceName();
    return device.empty() ? "(none)" : device;
}

// ---------------------------------------------------------------------------
// Binding and settings

// An open descriptor always belongs to the bound device: a new binding
// closes the old one (the next Update opens the new device).
void cCommUsb::Bind(int index)
{
    if (index != m_index && m_fd >= 0)
        Disconnect();
    m_index = index;
}

bool cCommUsb::SetPortNumber(int number)
{
    if (number < kFirstPort || number >= kFirstPort + kPorts)
        return false;
    Bind(number - kFirstPort);
    return true;
}

bool cCommUsb::SetPortIndex(int index)
{
    if (index < 0 || index >= kPorts) {
        Bind(-1);
        return false;
    }
    Bind(index);
    return true;
}

int cCommUsb::GetPortNumber() { return m_index < 0 ? 0 : m_index + kFirstPort; }
int cCommUsb::GetType() { return PORT_TYPE_USB_SERIAL; }
int cCommUsb::GetPortIndex() { return m_index; }
std::string cCommUsb::GetDeviceName() { return m_index < 0 ? "" : "/dev/ttyUSB" + std::to_string(m_index); }

bool cCommUsb::SetSettings(cCommSettings settings)
{
    m_settings = settings;
    return Reconnect();
}

cCommSettings cCommUsb::GetSettings() { return m_settings; }

bool cCommUsb::SetAddressChar(char address)
{
    m_settings.addressChar = address;
    return true;
}
char cCommUsb::GetAddressChar() { return m_settings.addressChar; }

bool cCommUsb::SetPrimaryAddress(int address)
{
    m_settings.primaryAddress = address;
    return true;
}
int cCommUsb::GetPrimaryAddress() { return m_settings.primaryAddress; }

bool cCommUsb::SetSecondaryAddress(int address)
{
    m_settings.secondaryAddress = address;
    return true;
}
int cCommUsb::GetSecondaryAddress() { return m_settings.secondaryAddress; }

bool cCommUsb::SetReserved1(int value)
{
    m_settings.reserved1 = value;
    return true;
}
int cCommUsb::GetReserved1() { return m_settings.reserved1; }

bool cCommUsb::SetReserved2(int value)
{
    m_settings.reserved2 = value;
    return true;
}
int cCommUsb::GetReserved2() { return m_settings.reserved2; }

bool cCommUsb::SetReserved3(int value)
{
    m_settings.reserved3 = value;
    return false;
}
int cCommUsb::GetReserved3() { return m_settings.reserved3; }

bool cCommUsb::SetBaudIndex(int index)
{
    if (index < 0 || index >= kBaudIndexes)
        return false;
    m_settings.baudIndex = index;
    Reconnect();
    return true;
}

int cCommUsb::GetBaudIndex() { return m_settings.baudIndex; }

bool cCommUsb::SetFlowControl(int flowControl)
{
    m_settings.flowControl = flowControl;
    Reconnect();
    return true;
}

bool cCommUsb::SetDataBits(int index)
{
    m_settings.dataBitsIndex = index;
    Reconnect();
    return true;
}

bool cCommUsb::SetStopBits(int index)
{
    m_settings.stopBitsIndex = index;
    Reconnect();
    return true;
}

bool cCommUsb::SetParityText(std::string& text)
{
    const int index = ParityIndexOfText(text);
    return index >= 0 && SetParity(index);
}

bool cCommUsb::SetParity(int index)
{
    m_settings.parityIndex = index;
    Reconnect();
    return true;
}

bool cCommUsb::SetEcho(bool echo)
{
    m_settings.echoFlag = echo ? 1 : 0;
    return true;
}

bool cCommUsb::SetIcDelay(int delay)
{
    m_settings.icDelay = delay;
    return true;
}

bool cCommUsb::SetLineEndMode(int mode)
{
    m_lineEndMode = mode;
    return true;
}
int cCommUsb::GetLineEndMode() { return m_lineEndMode; }

bool cCommUsb::SetAuxMode(int mode)
{
    m_auxMode = mode;
    return true;
}
int cCommUsb::GetAuxMode() { return m_auxMode; }

// ---------------------------------------------------------------------------
// Remote state

bool cCommUsb::GoToLocal() { return false; }

bool cCommUsb::IsRemoteActive() { return m_remoteActive; }

bool cCommUsb::RemoteActivityChanged()
{
    const bool changed = m_remoteChanged;
    m_remoteChanged = false;
    return changed;
}

// ---------------------------------------------------------------------------
// Connection

bool cCommUsb::Connect(cCommSettings settings)
{
    if (m_connected)
        return true;
    if (settings.baudIndex < 0 || settings.baudIndex >= kBaudIndexes) {
        m_log.Write("Connect refused, speed index:" + std::to_string(settings.baudIndex));
        return false;
    }
    m_settings = settings;
    // An absent module's port is tried on every visit of its channel: the
    // texts are made only for a log that shows them.
    if (m_log.Writes()) {
        m_log.Write("Connect to device:" + DeviceText());
        m_log.Write("Baud:" + std::to_string(settings.baudIndex));
    }

    if (m_index < 0) {
        if (m_log.Writes())
            m_log.Write("Could not open device:" + DeviceText() + " no device bound");
        return false;
    }
    if (m_fd < 0) {
        // A module not plugged in has no device; the path watch knows that
        // more cheaply than an open that fails, tried on every visit.
        const std::string device = BoardPath(GetDeviceName());
        if (cPathLook().Stat(device).exists)
            m_fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        else
            errno = ENOENT;
    }
    if (m_fd < 0) {
        m_connected = false;
        if (m_log.Writes())
            m_log.Write("Could not open device:" + DeviceText() + " " + strerror(errno));
        return false;
    }

    WatchForInput(m_fd);
    DiscardInput(m_fd);
    m_dropToLineEnd = false;
    ApplySerialAttributes(m_fd, GetDeviceName(), SerialAttributesOf(settings));

    m_connected = true;
    m_connectionChanged = true;
    // A device opened anew: a session of its own.
    EndSession();
    m_lineEndMode = 1;
    m_auxMode = 3;
    m_lineReady = false;
    m_remoteActive = false;
    m_remoteChanged = false;
    return true;
}

bool cCommUsb::Disconnect()
{
    if (m_connected) {
        m_connected = false;
        m_connectionChanged = true;
        // What came over the device before is of a session that has ended.
        EndSession();
    }
    if (m_fd >= 0) {
        // On a line whose peer has gone both calls fail at once.
        DiscardInput(m_fd);
        tcdrain(m_fd);
        StopWatching(m_fd);
        close(m_fd);
        m_fd = -1;
        m_log.Write("Disconnect device:" + DeviceText());
    }
    return true;
}

bool cCommUsb::IsConnected() { return m_connected; }

bool cCommUsb::ConnectionChanged()
{
    const bool changed = m_connectionChanged;
    m_connectionChanged = false;
    return changed;
}

// ---------------------------------------------------------------------------
// Receiving

bool cCommUsb::Update()
{
    if (m_fd < 0) {
        Reconnect();
        return false;
    }

    size_t received = 0;
    char last = 0;
    while (!m_hold && received < kReceivePerUpdate) {
        char ch = 0;
        // 0 (peer gone) and errors such as EAGAIN or EIO read as "no byte".
        const bool gotByte = ReadInput(m_fd, &ch, 1) == 1;
        bool overflow = false;
        if (gotByte) {
            ++received;
            if (!m_dropToLineEnd) {
                last = ch;
                m_queue.push_back(ch);
            }
            if (m_queue.size() >= kQueueLimit) {
                m_queue.clear();
                m_dropToLineEnd = true;
                overflow = true;
                Fail(ERR_OVERFLOW, "USB Buffer Overflow. " + std::to_string(kQueueLimit - 1) + " character limit",
                     true);
            }
            if (m_dropToLineEnd && IsUsbLineEnd(ch)) {
                // The end of a line that overflowed: the next line begins
                // after it.
                m_dropToLineEnd = false;
                last = 0;
            }
        }
        if (!IsPumping())
            PumpTunnel();
        // One line per pass: the rest stays with the device.
        if (!gotByte || overflow || IsUsbLineEnd(ch))
            break;
    }

    if (received == 0)
        return false;
    if (IsUsbLineEnd(last)) {
        m_lineReady = true;
        if (!m_remoteActive)
            m_remoteChanged = true;
        m_remoteActive = true;
    }
    return true;
}

// A closed device (reopened by the next Update) brings nothing: the wait
// sleeps its whole time.
void cCommUsb::AwaitDevice(int64_t maxMicroseconds) { AwaitInput(m_fd, maxMicroseconds); }

bool cCommUsb::CharAvailable()
{
    if (IsTunnelIdle())
        return false;
    // GetChar takes nothing from a closed port, so take-all loops end.
    return m_fd >= 0 && !m_queue.empty();
}

bool cCommUsb::LineReady()
{
    if (IsTunnelIdle())
        return false;
    const bool ready = m_lineReady;
    m_lineReady = false;
    return ready;
}

const std::string& cCommUsb::GetLine()
{
    m_line.clear();
    if (IsTunnelIdle())
        return m_line;
    while (CharAvailable())
        m_line += GetChar();
    gRemoteLogFile.LogReceived(PORT_TYPE_USB_SERIAL, m_line.c_str());
    return m_line;
}

char cCommUsb::GetChar()
{
    if (m_fd < 0 || m_queue.empty())
        return '\n';
    const char ch = m_queue.front();
    m_queue.pop_front();
    return ch;
}

const std::string& cCommUsb::ReadAll(float /*seconds*/)
{
    m_readAll.clear();
    if (IsTunnelIdle())
        return m_readAll;
    Update();
    m_readAll.assign(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return m_readAll;
}

bool cCommUsb::ReadN(std::string& out, int count, float seconds)
{
    if (IsTunnelIdle())
        return true;
    return ReadQueuedText(*this, m_queue, m_timer, out, count, seconds) || ReadNTimedOut(out.size());
}

bool cCommUsb::ReadN(char* buffer, int count, float seconds)
{
    if (IsTunnelIdle())
        return true;
    if (buffer == nullptr || count < 0)
        return false;
    int collected = 0;
    return ReadQueuedBuffer(*this, m_queue, m_timer, buffer, count, seconds, collected) ||
           ReadNTimedOut(static_cast<size_t>(collected));
}

bool cCommUsb::ReadNTimedOut(size_t collected)
{
    Fail(ERR_COMMUNICATION,
         "ReadN timeout error device:" + DeviceText() + " " + strerror(errno) + " byte:" + std::to_string(collected),
         false);
    return false;
}

bool cCommUsb::FlushInput()
{
    if (m_fd < 0)
        return false;
    DiscardInput(m_fd);
    m_dropToLineEnd = false;
    return true;
}

bool cCommUsb::Purge()
{
    Update();
    while (CharAvailable()) {
        GetChar();
        Update();
    }
    m_lineReady = false;
    m_remoteActive = false;
    m_remoteChanged = false;
    return true;
}

// ---------------------------------------------------------------------------
// Sending

bool cCommUsb::PutChar(char ch)
{
    if (m_hold)
        return false;
    if (IsTunnelIdle())
        return true;
    if (m_fd < 0)
        return false;
    if (write(m_fd, &ch, 1) != 1) {
        const int error = errno;
        Fail(ERR_COMMUNICATION, "PutChar error device:" + DeviceText() + " " + strerror(error), true);
        CloseIfGone(error);
    }
    return true;
}

// One write for the whole text where the line takes it; what it did not
// take goes a character at a time, failing and reporting as PutChar does.
bool cCommUsb::PutChars(const std::string& text)
{
    size_t sent = 0;
    if (!m_hold && m_fd >= 0 && !text.empty() && !IsTunnelIdle()) {
        const ssize_t wrote = write(m_fd, text.data(), text.size());
        sent = wrote > 0 ? static_cast<size_t>(wrote) : 0;
    }
    return sent == text.size() || cComm::PutChars(text.substr(sent));
}

bool cCommUsb::WriteN(const char* data, int length)
{
    if (m_hold || m_fd < 0)
        return false;
    if (IsTunnelIdle())
        return true;
    if (data == nullptr || length < 0)
        length = 0;
    gRemoteLogFile.LogSent(PORT_TYPE_USB_SERIAL, data, length);
    const ssize_t written = length > 0 ? write(m_fd, data, static_cast<size_t>(length)) : 0;
    if (written < length) {
        const int code = written < 0 ? errno : EAGAIN; // a short write: the line took no more
        Fail(ERR_COMMUNICATION,
             "WriteN error device:" + DeviceText() + " " + strerror(code) + " str:" + std::string(data, length), true);
        CloseIfGone(code);
        return false;
    }
    return true;
}

// The descriptor of a device that went away stays dead even once the device
// is back, so the port closes it: Update's reopening then picks the device up
// again when it returns, and until then the closed port sends nothing, which
// keeps a loss to one error entry instead of one per byte sent. What was
// queued belonged to replies that are lost with the device.
void cCommUsb::CloseIfGone(int error)
{
    if (!DeviceIsGone(error))
        return;
    Disconnect();
    m_queue.clear();
    m_dropToLineEnd = false;
    m_lineReady = false;
}

bool cCommUsb::Drain()
{
    if (m_fd < 0)
        return false;
    tcdrain(m_fd);
    return true;
}
