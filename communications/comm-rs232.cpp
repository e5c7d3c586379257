#include "communications/comm-rs232.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "communications/port-roles.h"
#include "communications/serial-format.h"
#include "communications/serial-read.h"
#include "hosted-board/board-path.h"
#include "hosted-board/idle-wait.h"
#include "hosted-board/serial-line.h"
#include "utility/timer.h"
#include "utility/usb-logfile.h"

namespace {

constexpr const char* kRs232Source = "rs232-posix.cpp";

constexpr const char* kDevices[cCommRs232::kPorts] = {
    "/dev/ttyO0", "/dev/ttyO1", "/dev/ttyO2", "/dev/ttyUSB3", "/dev/ttyO4", "/dev/ttyO5",
    "/dev/ttyS6", "/dev/ttyS7", "/dev/ttyS8", "/dev/ttyS9", "/dev/ttyS10", "/dev/ttyS11",
    "/dev/ttyS12", "/dev/ttyS13", "/dev/ttyS14", "/dev/ttyS15",
};

constexpr const char* kDataBitsTexts[] = {"7", "8"};
constexpr const char* kStopBitsTexts[] = {"1", "2"};
constexpr const char* kParityTexts[] = {"NONE", "ODD", "EVEN"};

template <size_t N>
const char* TextOf(const char* const (&texts)[N], int index)
{
    return (index >= 0 && static_cast<size_t>(index) < N) ? texts[index] : "?";
}

bool IsRs232LineEnd(char ch) { return ch == '\r' || ch == '\n'; }

// Shared results of GetLine, ReadAll and GetFormatText.
std::string& LineText()
{
    static std::string text;
    return text;
}

std::string& ReadAllText()
{
    static std::string text;
    return text;
}

std::string& FormatText()
{
    static std::string text;
    return text;
}

} // namespace

struct cCommRs232::sRow {
    int fd = -1;
    cCommSettings settings;
    bool connected = false;
    bool connectionChanged = false;
    bool lineReady = false;
    bool remoteActive = false;
    bool remoteChanged = false;
    int lineEndMode = 0;
    int auxMode = 0;
    std::deque<char> queue;
    // A line outgrew the queue: what arrives up to its end is dropped.
    bool dropToLineEnd = false;
    cTimer timer;
};

// The class-wide rows, made by the first construction and kept for the run.
cCommRs232::sRow* cCommRs232::Rows()
{
    static sRow rows[kRows];
    return rows;
}

cCommRs232::cCommRs232()
{
    Rows();
    m_log.SetSource(kRs232Source);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kRs232Source);
    m_error.SetType(PORT_TYPE_RS232);
}

cCommRs232::~cCommRs232() { Disconnect(); }

cCommRs232::sRow& cCommRs232::Row() { return Rows()[m_index]; }

void cCommRs232::ResetRows()
{
    for (int index = 0; index < kRows; ++index) {
        sRow& row = Rows()[index];
        if (row.fd >= 0)
            close(row.fd);
        row = sRow();
    }
}

std::string cCommRs232::DeviceOfPort(int number)
{
    if (number < 1 || number > kPorts)
        return "";
    return kDevices[number - 1];
}

size_t cCommRs232::QueueLimit()
{
    const int port = GetPortNumber();
    return (port == 4 || port == 5) ? kLargeQueueLimit : kQueueLimit;
}

bool cCommRs232::EndsDroppedLine(char ch)
{
    return GetPortNumber() == PortRoles::PortOf(ROLE_GPIB) ? ch == '\n' : IsRs232LineEnd(ch);
}

// ---------------------------------------------------------------------------
// Binding and settings

bool cCommRs232::SetPortNumber(int number)
{
    if (number < 1 || number > kPorts)
        return false;
    m_index = number - 1;
    return true;
}

int cCommRs232::GetPortNumber() { return m_index + 1; }
int cCommRs232::GetType() { return PORT_TYPE_RS232; }
int cCommRs232::GetPortIndex() { return m_index; }
std::string cCommRs232::GetDeviceName() { return DeviceOfPort(GetPortNumber()); }

bool cCommRs232::SetSettings(cCommSettings settings)
{
    Row().settings = settings;
    return true;
}

cCommSettings cCommRs232::GetSettings() { return Row().settings; }

bool cCommRs232::SetAddressChar(char address)
{
    Row().settings.addressChar = address;
    return true;
}
char cCommRs232::GetAddressChar() { return Row().settings.addressChar; }

bool cCommRs232::SetPrimaryAddress(int address)
{
    Row().settings.primaryAddress = address;
    return true;
}
int cCommRs232::GetPrimaryAddress() { return Row().settings.primaryAddress; }

bool cCommRs232::SetSecondaryAddress(int address)
{
    Row().settings.secondaryAddress = address;
    return true;
}
int cCommRs232::GetSecondaryAddress() { return Row().settings.secondaryAddress; }

bool cCommRs232::SetReserved1(int value)
{
    Row().settings.reserved1 = value;
    return true;
}
int cCommRs232::GetReserved1() { return Row().settings.reserved1; }

bool cCommRs232::SetReserved2(int value)
{
    Row().settings.reserved2 = value;
    return true;
}
int cCommRs232::GetReserved2() { return Row().settings.reserved2; }

bool cCommRs232::SetReserved3(int value)
{
    Row().settings.reserved3 = value;
    return false;
}
int cCommRs232::GetReserved3() { return Row().settings.reserved3; }

bool cCommRs232::SetBaudIndex(int index)
{
    if (index < 0 || index >= kBaudIndexes)
        return false;
    Row().settings.baudIndex = index;
    Reconnect();
    return true;
}

int cCommRs232::GetBaudIndex() { return Row().settings.baudIndex; }

bool cCommRs232::SetBaudRate(int rate)
{
    const int index = BaudIndexOfRate(rate);
    return index >= 0 && SetBaudIndex(index);
}

bool cCommRs232::SetDataBitsValue(int bits)
{
    if (bits != 7 && bits != 8)
        return false;
    return SetDataBits(bits - 7);
}

bool cCommRs232::SetDataBits(int index)
{
    Row().settings.dataBitsIndex = index;
    Reconnect();
    return true;
}

int cCommRs232::GetDataBits() { return Row().settings.dataBitsIndex; }
std::string cCommRs232::GetDataBitsText() { return TextOf(kDataBitsTexts, GetDataBits()); }

bool cCommRs232::SetStopBitsValue(int bits)
{
    if (bits != 1 && bits != 2)
        return false;
    return SetStopBits(bits - 1);
}

bool cCommRs232::SetStopBits(int index)
{
    Row().settings.stopBitsIndex = index;
    Reconnect();
    return true;
}

int cCommRs232::GetStopBits() { return Row().settings.stopBitsIndex; }
std::string cCommRs232::GetStopBitsText() { return TextOf(kStopBitsTexts, GetStopBits()); }

bool cCommRs232::SetParityText(std::string& text)
{
    const int index = ParityIndexOfText(text);
    return index >= 0 && SetParity(index);
}

bool cCommRs232::SetParity(int index)
{
    Row().settings.parityIndex = index;
    Reconnect();
    return true;
}

std::string cCommRs232::GetParityText() { return TextOf(kParityTexts, Row().settings.parityIndex); }

const std::string& cCommRs232::GetFormatText()
{
    char buffer[80];
    snprintf(buffer, sizeof buffer, "%d/%d/%s", 7 + GetDataBits(), 1 + GetStopBits(), GetParityText().c_str());
    FormatText() = buffer;
    return FormatText();
}

bool cCommRs232::SetEcho(bool echo)
{
    Row().settings.echoFlag = echo ? 1 : 0;
    return true;
}

bool cCommRs232::SetFlowControl(int flowControl)
{
    Row().settings.flowControl = flowControl;
    Reconnect();
    return true;
}

bool cCommRs232::SetIcDelay(int delay)
{
    Row().settings.icDelay = delay;
    return true;
}

bool cCommRs232::SetLineEndMode(int mode)
{
    Row().lineEndMode = mode;
    return true;
}
int cCommRs232::GetLineEndMode() { return Row().lineEndMode; }

bool cCommRs232::SetAuxMode(int mode)
{
    Row().auxMode = mode;
    return true;
}
int cCommRs232::GetAuxMode() { return Row().auxMode; }

// ---------------------------------------------------------------------------
// Remote state

bool cCommRs232::GoToLocal()
{
    Row().remoteActive = false;
    return true;
}

bool cCommRs232::IsRemoteActive() { return Row().remoteActive; }

bool cCommRs232::RemoteActivityChanged()
{
    const bool changed = Row().remoteChanged;
    Row().remoteChanged = false;
    return changed;
}

// ---------------------------------------------------------------------------
// Connection

bool cCommRs232::Connect(cCommSettings settings)
{
    sRow& row = Row();
    if (row.connected)
        return true;
    if (settings.baudIndex < 0 || settings.baudIndex >= kBaudIndexes) {
        m_log.Write("Connect refused, speed index:" + std::to_string(settings.baudIndex));
        return false;
    }
    row.settings = settings;
    m_log.Write("Connect to device:" + std::to_string(m_index));
    m_log.Write("Baud:" + std::to_string(settings.baudIndex));

    if (row.fd < 0)
        row.fd = open(BoardPath(GetDeviceName()).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (row.fd < 0) {
        row.connected = false;
        Fail(ERR_DEVICE_OPEN, "Could not open device:" + std::to_string(m_index) + " " + strerror(errno), false);
        return false;
    }

    WatchForInput(row.fd);
    DiscardInput(row.fd);
    row.dropToLineEnd = false;
    ApplySerialAttributes(row.fd, GetDeviceName(), SerialAttributesOf(settings));

    row.connected = true;
    row.connectionChanged = true;
    row.lineEndMode = 1;
    row.auxMode = 3;
    row.lineReady = false;
    row.remoteActive = false;
    row.remoteChanged = false;
    return true;
}

bool cCommRs232::Disconnect()
{
    sRow& row = Row();
    if (row.connected) {
        row.connected = false;
        row.connectionChanged = true;
    }
    if (row.fd >= 0) {
        // On a line whose peer has gone both calls fail at once.
        DiscardInput(row.fd);
        FlushOutput(row.fd);
        tcdrain(row.fd);
        StopWatching(row.fd);
        close(row.fd);
        row.fd = -1;
        m_log.Write("Disconnect device:" + std::to_string(m_index));
    }
    return true;
}

bool cCommRs232::IsConnected() { return Row().connected; }

bool cCommRs232::ConnectionChanged()
{
    const bool changed = Row().connectionChanged;
    Row().connectionChanged = false;
    return changed;
}

// ---------------------------------------------------------------------------
// Receiving

bool cCommRs232::Update()
{
    sRow& row = Row();
    if (row.fd < 0) {
        if (GetPortNumber() == 1)
            m_log.Write("Update but connection not open...");
        return false;
    }

    size_t received = 0;
    char last = 0;
    while (!m_hold && received < kReceivePerUpdate) {
        char ch = 0;
        // 0 (peer gone) and errors such as EAGAIN or EIO read as "no byte".
        const bool gotByte = ReadInput(row.fd, &ch, 1) == 1;
        bool overflow = false;
        if (gotByte) {
            ++received;
            if (!row.dropToLineEnd) {
                last = ch;
                row.queue.push_back(ch);
            }
            if (row.settings.echoFlag != 0)
                PutChar(ch);
            if (row.queue.size() >= QueueLimit()) {
                row.queue.clear();
                row.dropToLineEnd = true;
                overflow = true;
                Fail(ERR_OVERFLOW, "RS-232 Buffer Overflow. " + std::to_string(QueueLimit() - 1) + " character limit",
                     true);
            }
            if (row.dropToLineEnd && EndsDroppedLine(ch)) {
                // The end of a line that overflowed: the next line begins
                // after it.
                row.dropToLineEnd = false;
                last = 0;
            }
        }
        if (!IsPumping())
            PumpTunnel();
        if (!gotByte || overflow)
            break;
    }

    if (received == 0)
        return false;
    if (IsRs232LineEnd(last)) {
        row.lineReady = true;
        if (!row.remoteActive)
            row.remoteChanged = true;
        row.remoteActive = true;
    }
    return true;
}

// A closed line (fd -1) brings nothing: the wait sleeps its whole time.
void cCommRs232::AwaitDevice(int64_t maxMicroseconds) { AwaitInput(Row().fd, maxMicroseconds); }

bool cCommRs232::CharAvailable()
{
    if (IsTunnelIdle())
        return false;
    // GetChar takes nothing from a closed port, so characters left queued
    // at a close wait for the next open (and take-all loops end).
    return Row().fd >= 0 && !Row().queue.empty();
}

bool cCommRs232::LineReady()
{
    if (IsTunnelIdle())
        return false;
    const bool ready = Row().lineReady;
    Row().lineReady = false;
    return ready;
}

const std::string& cCommRs232::GetLine()
{
    std::string& line = LineText();
    line.clear();
    if (IsTunnelIdle())
        return line;
    while (CharAvailable())
        line += GetChar();
    gRemoteLogFile.LogReceived(PORT_TYPE_RS232, line.c_str());
    return line;
}

char cCommRs232::GetChar()
{
    sRow& row = Row();
    if (row.fd < 0)
        return '?';
    if (row.queue.empty())
        return '\n';
    const char ch = row.queue.front();
    row.queue.pop_front();
    return ch;
}

const std::string& cCommRs232::ReadAll(float /*seconds*/)
{
    std::string& text = ReadAllText();
    text.clear();
    if (IsTunnelIdle())
        return text;
    Update();
    std::deque<char>& queue = Row().queue;
    text.assign(queue.begin(), queue.end());
    queue.clear();
    return text;
}

bool cCommRs232::ReadN(std::string& out, int count, float seconds)
{
    if (IsTunnelIdle())
        return true;
    sRow& row = Row();
    return ReadQueuedText(*this, row.queue, row.timer, out, count, seconds) || ReadNTimedOut(out.size());
}

bool cCommRs232::ReadN(char* buffer, int count, float seconds)
{
    if (IsTunnelIdle())
        return true;
    if (buffer == nullptr || count < 0)
        return false;
    sRow& row = Row();
    int collected = 0;
    return ReadQueuedBuffer(*this, row.queue, row.timer, buffer, count, seconds, collected) ||
           ReadNTimedOut(static_cast<size_t>(collected));
}

bool cCommRs232::ReadNTimedOut(size_t collected)
{
    Fail(ERR_COMMUNICATION,
         "ReadN timeout error device:" + std::to_string(m_index) + " " + strerror(errno) + " byte:" + std::to_string(collected),
         false);
    return false;
}

bool cCommRs232::FlushInput()
{
    const int fd = Row().fd;
    if (fd < 0)
        return false;
    DiscardInput(fd);
    Row().dropToLineEnd = false;
    return true;
}

bool cCommRs232::Purge()
{
    Update();
    while (CharAvailable()) {
        GetChar();
        Update();
    }
    sRow& row = Row();
    row.lineReady = false;
    row.remoteActive = false;
    row.remoteChanged = false;
    return true;
}

// ---------------------------------------------------------------------------
// Sending

bool cCommRs232::PutChar(char ch)
{
    if (m_hold)
        return false;
    if (IsTunnelIdle())
        return true;
    const int fd = Row().fd;
    if (fd < 0)
        return false;
    PutOutputByte(fd, ch);
    return true;
}

bool cCommRs232::WriteN(const char* data, int length)
{
    const int fd = Row().fd;
    if (m_hold || fd < 0)
        return false;
    if (IsTunnelIdle())
        return true;
    if (data == nullptr || length < 0)
        length = 0;
    FlushOutput(fd);
    for (int i = 0; i < length; ++i) {
        if (write(fd, data + i, 1) != 1)
            Fail(ERR_COMMUNICATION,
                 "WriteN error device:" + std::to_string(m_index) + " " + strerror(errno) +
                     " byte:" + std::to_string(i + 1),
                 false);
    }
    gRemoteLogFile.LogSent(PORT_TYPE_RS232, data, length);
    return true;
}

bool cCommRs232::Drain()
{
    const int fd = Row().fd;
    if (fd < 0)
        return false;
    FlushOutput(fd);
    tcdrain(fd);
    return true;
}
