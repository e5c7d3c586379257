#include "communications/comm-usb.h"

namespace {
constexpr const char* kSource = "usb-posix.cpp";
} // namespace

cCommUsb::cCommUsb()
{
    m_log.SetSource(kSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kSource);
    m_error.SetType(PORT_TYPE_USB_SERIAL);
}

cCommUsb::~cCommUsb() { Disconnect(); }

bool cCommUsb::SetPortNumber(int number) { return SetPortIndex(number - kFirstPort); }

bool cCommUsb::SetPortIndex(int index)
{
    if (index < 0 || index >= kPorts) {
        m_index = -1;
        return false;
    }
    m_index = index;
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

bool cCommUsb::GoToLocal() { return false; }
bool cCommUsb::IsRemoteActive() { return false; }
bool cCommUsb::RemoteActivityChanged() { return false; }

bool cCommUsb::Connect(cCommSettings settings)
{
    if (settings.baudIndex < 0 || settings.baudIndex >= kBaudIndexes)
        return false;
    m_settings = settings;
    return false;
}

bool cCommUsb::Disconnect() { return true; }
bool cCommUsb::IsConnected() { return false; }
bool cCommUsb::ConnectionChanged() { return false; }
bool cCommUsb::Update() { return false; }

bool cCommUsb::SetBaudIndex(int index)
{
    if (index < 0 || index >= kBaudIndexes)
        return false;
    m_settings.baudIndex = index;
    Reconnect();
    return true;
}
int cCommUsb::GetBaudIndex() { return m_settings.baudIndex; }

bool cCommUsb::CharAvailable() { return false; }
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
bool cCommUsb::LineReady() { return false; }

const std::string& cCommUsb::GetLine() { return m_empty; }
char cCommUsb::GetChar() { return '\n'; }
bool cCommUsb::PutChar(char /*ch*/) { return !m_hold && IsTunnelIdle(); }
bool cCommUsb::WriteN(const char* /*data*/, int /*length*/) { return false; }
bool cCommUsb::Drain() { return false; }
const std::string& cCommUsb::ReadAll(float /*seconds*/) { return m_empty; }
bool cCommUsb::ReadN(std::string& out, int /*count*/, float /*seconds*/)
{
    out.clear();
    return IsTunnelIdle();
}
bool cCommUsb::ReadN(char* buffer, int /*count*/, float /*seconds*/)
{
    if (buffer != nullptr)
        buffer[0] = '\0';
    return IsTunnelIdle();
}
bool cCommUsb::FlushInput() { return false; }
bool cCommUsb::Purge() { return true; }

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
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    if (text.find("EVEN") != std::string::npos)
        return SetParity(2);
    if (text.find("ODD") != std::string::npos)
        return SetParity(1);
    if (text.find("NONE") != std::string::npos)
        return SetParity(0);
    return false;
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
