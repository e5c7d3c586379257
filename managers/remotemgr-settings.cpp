// The remote manager's port settings: the GPIB address, the serial format
// the RS-232 port and the USB device port share, the Ethernet settings, the
// stored settings applied at start-up and copied with configurations, and
// the logs of the remote ports.
#include <cstdint>
#include <string>

#include "command/command.h"
#include "communications/comm-ethernet.h"
#include "communications/comm-gpib.h"
#include "communications/comm-rs232.h"
#include "communications/net-config.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "utility/poweron.h"

namespace {

template <class tPort>
tPort* PortAs(int row)
{
    return dynamic_cast<tPort*>(cRemoteMgr::PortOf(row));
}

// One serial setting: applied to a port from the request, the text of a
// refusal by the USB device port, and the stored item with the value the
// RS-232 port holds afterwards.
struct sSerialSetting {
    int id;
    bool (*apply)(cCommRs232& port, const cMessage& message);
    const char* usbRefusal;
    int setting;
    int32_t (*stored)(cCommRs232& port);
};

const sSerialSetting kSerialSettings[] = {
    {CMD_SBAUD,
     [](cCommRs232& port, const cMessage& message) {
         const unsigned long rate = message.GetFieldULong(0);
         return rate <= kBaudRates[kBaudIndexes - 1] && port.SetBaudRate(static_cast<int>(rate));
     },
     "USB baud rate not updated", SETTING_SERIAL_BAUD, [](cCommRs232& port) { return port.GetSettings().baudIndex; }},
    {CMD_SDATA, [](cCommRs232& port, const cMessage& message) { return port.SetDataBitsValue(message.GetFieldInt(0)); },
     "USB data bit not updated", SETTING_SERIAL_DATA_BITS,
     [](cCommRs232& port) { return port.GetSettings().dataBitsIndex; }},
    {CMD_SSTOP, [](cCommRs232& port, const cMessage& message) { return port.SetStopBitsValue(message.GetFieldInt(0)); },
     "USB stop bit not updated", SETTING_SERIAL_STOP_BITS,
     [](cCommRs232& port) { return port.GetSettings().stopBitsIndex; }},
    {CMD_SPARITY,
     [](cCommRs232& port, const cMessage& message) {
         std::string text = message.GetParam();
         return port.SetParityText(text);
     },
     "USB parity bit not updated", SETTING_SERIAL_PARITY,
     [](cCommRs232& port) { return port.GetSettings().parityIndex; }},
    {CMD_ECHO, [](cCommRs232& port, const cMessage& message) { return port.SetEcho(message.GetFieldBool(0)); },
     "USB echo setting not updated", SETTING_ECHO,
     [](cCommRs232& port) { return static_cast<int32_t>(port.GetSettings().echoFlag); }},
};

// The stored RS-232 format, applied by index at start-up.
struct sStoredFormat {
    int setting;
    bool (*apply)(cCommRs232& port, uint8_t value);
};

const sStoredFormat kStoredFormat[] = {
    {SETTING_SERIAL_BAUD, [](cCommRs232& port, uint8_t value) { return port.SetBaudIndex(value); }},
    {SETTING_SERIAL_DATA_BITS, [](cCommRs232& port, uint8_t value) { return port.SetDataBits(value); }},
    {SETTING_SERIAL_STOP_BITS, [](cCommRs232& port, uint8_t value) { return port.SetStopBits(value); }},
    {SETTING_SERIAL_PARITY, [](cCommRs232& port, uint8_t value) { return port.SetParity(value); }},
    {SETTING_ECHO, [](cCommRs232& port, uint8_t value) { return port.SetEcho(value != 0); }},
};

// A setting of the Ethernet port; a refusal the host should read (why the
// port said no) is given as its text.
struct sEthernetSetting {
    int id;
    bool (*apply)(cCommEthernet& port, const cMessage& message, std::string& refusal);
};

// An address reaches the port in its decimal form: each group read as a
// decimal number, never handed as typed to a parser that takes a leading
// zero for octal.
template <bool (cCommEthernet::*tSet)(const std::string&)>
bool SetDecimalAddress(cCommEthernet& port, const cMessage& message, std::string&)
{
    std::string dotted;
    return NetConfig::DecimalAddress(message.GetParam(), dotted) && (port.*tSet)(dotted);
}

const sEthernetSetting kEthernetSettings[] = {
    {CMD_IP, &SetDecimalAddress<&cCommEthernet::SetIpAddress>},
    {CMD_NETMASK, &SetDecimalAddress<&cCommEthernet::SetNetmask>},
    {CMD_GATEWAY, &SetDecimalAddress<&cCommEthernet::SetGateway>},
    {CMD_PORT, [](cCommEthernet& port, const cMessage& message, std::string& refusal) {
         return port.SetTcpPort(message.GetFieldInt(0), &refusal);
     }},
    {CMD_DHCP, [](cCommEthernet& port, const cMessage& message,
                  std::string&) { return port.SetDhcp(message.GetFieldBool(0)); }},
    {CMD_HOSTNAME, [](cCommEthernet& port, const cMessage& message,
                      std::string&) { return port.SetHostname(message.GetParam()); }},
};

std::string YesNo(bool yes) { return yes ? "YES" : "NO"; }

// The text of a setting of a port of the given class; "?" when the row
// holds another kind of port.
template <class tPort, class tGet>
std::string TextOf(int row, tGet get)
{
    tPort* port = PortAs<tPort>(row);
    return port ? get(*port) : std::string("?");
}

struct sPortQuery {
    int id;
    std::string (*text)();
};

const sPortQuery kPortQueries[] = {
    {QRY_ADDR, [] { return std::to_string(cRemoteMgr::PortOf(REMOTE_GPIB)->GetPrimaryAddress()); }},
    {QRY_GPIB_VERSION, [] { return TextOf<cCommGpib>(REMOTE_GPIB, [](cCommGpib& port) { return port.GetVersion(); }); }},
    {QRY_SBAUD, [] { return cRemoteMgr::PortOf(REMOTE_RS232)->GetBaudText(); }},
    {QRY_SDATA, [] { return TextOf<cCommRs232>(REMOTE_RS232, [](cCommRs232& port) { return port.GetDataBitsText(); }); }},
    {QRY_SSTOP, [] { return TextOf<cCommRs232>(REMOTE_RS232, [](cCommRs232& port) { return port.GetStopBitsText(); }); }},
    {QRY_SPARITY, [] { return TextOf<cCommRs232>(REMOTE_RS232, [](cCommRs232& port) { return port.GetParityText(); }); }},
    {QRY_ECHO, [] { return YesNo(cRemoteMgr::PortOf(REMOTE_RS232)->GetSettings().echoFlag != 0); }},
    {QRY_IP,
     [] { return TextOf<cCommEthernet>(REMOTE_ETHERNET, [](cCommEthernet& port) { return port.GetIpAddress(); }); }},
    {QRY_NETMASK,
     [] { return TextOf<cCommEthernet>(REMOTE_ETHERNET, [](cCommEthernet& port) { return port.GetNetmask(); }); }},
    {QRY_GATEWAY,
     [] { return TextOf<cCommEthernet>(REMOTE_ETHERNET, [](cCommEthernet& port) { return port.GetGateway(); }); }},
    {QRY_PORT, [] {
         return TextOf<cCommEthernet>(REMOTE_ETHERNET,
                                      [](cCommEthernet& port) { return std::to_string(port.GetTcpPort()); });
     }},
    {QRY_DHCP,
     [] { return TextOf<cCommEthernet>(REMOTE_ETHERNET, [](cCommEthernet& port) { return YesNo(port.GetDhcp()); }); }},
    {QRY_HOSTNAME,
     [] { return TextOf<cCommEthernet>(REMOTE_ETHERNET, [](cCommEthernet& port) { return port.GetHostname(); }); }},
    {QRY_MACADDRESS,
     [] { return TextOf<cCommEthernet>(REMOTE_ETHERNET, [](cCommEthernet& port) { return port.GetMacAddress(); }); }},
};

template <class tRow, size_t kCount>
const tRow* RowOf(const tRow (&rows)[kCount], int id)
{
    for (const tRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Log destinations by the first word the parameter holds, and the ports by
// the first name it holds (a WIFI port is none).
struct sLogWord {
    const char* word;
    int value;
};
constexpr sLogWord kLogDestinations[] = {{"QUEUE", LOG_QUEUE}, {"STDERR", LOG_STDERR}, {"FILE", LOG_FILE}};
constexpr int kNoPort = -1;
constexpr sLogWord kLogPorts[] = {
    {"REMOTE_GPIB", REMOTE_GPIB},         {"REMOTE_WIFI", kNoPort}, {"REMOTE_ETHERNET", REMOTE_ETHERNET},
    {"REMOTE_USB", REMOTE_USB},           {"REMOTE_RS232", REMOTE_RS232},
};

template <size_t kCount>
const sLogWord* FirstNamed(const sLogWord (&words)[kCount], const cMessage& message)
{
    for (const sLogWord& word : words)
        if (message.Contains(word.word))
            return &word;
    return nullptr;
}

constexpr const char* kNotImplemented = "Not Implemented";

} // namespace

// ---------------------------------------------------------------------------
// Stored settings

void cRemoteMgr::SelectKindOnEveryRow(int kind)
{
    const std::string name = m_parserMgr->KindName(kind);
    for (int row = 0; row < kRows; ++row)
        m_parserMgr->SetParser(name, row);
}

void cRemoteMgr::ApplyStoredSettings()
{
    cPowerOn* store = cPowerOn::GetInstance();
    uint8_t value = 0;
    if (store->GetByte(SETTING_COMMAND_SET, value))
        SelectKindOnEveryRow(value);
    // Only a board that is there takes an address.
    cComm* gpib = PortOf(REMOTE_GPIB);
    if (gpib->IsConnected() && store->GetByte(SETTING_INSTRUMENT_ADDRESS, value))
        gpib->SetPrimaryAddress(value);
    if (cCommRs232* rs232 = PortAs<cCommRs232>(REMOTE_RS232))
        for (const sStoredFormat& format : kStoredFormat)
            if (store->GetByte(format.setting, value))
                format.apply(*rs232, value);
}

bool cRemoteMgr::CopyConfiguration(int from, int to)
{
    cPowerOn* store = cPowerOn::GetInstance();
    // The live set holds no command set until one is chosen: the native
    // set of every port's start.
    uint8_t kind = 0;
    const bool read = store->SetConfiguration(from) && (from == 0 ? store->GetByteOrZero(SETTING_COMMAND_SET, kind)
                                                                  : store->GetByte(SETTING_COMMAND_SET, kind));
    const bool written = read && store->SetConfiguration(to) && store->SetByte(SETTING_COMMAND_SET, kind);
    const bool live = store->SetConfiguration(0);
    if (read && to == 0)
        SelectKindOnEveryRow(kind);
    return written && live;
}

const cResponse* cRemoteMgr::SetPortLog(cMessage& message)
{
    const sLogWord* destination = FirstNamed(kLogDestinations, message);
    message.SetIndex(destination ? destination->value : LOG_OFF);
    const sLogWord* port = FirstNamed(kLogPorts, message);
    if (port && port->value != kNoPort)
        PortOf(port->value)->GetLog().SetOutput(message.GetIndex(), kDiagnosticLogFile);
    return &RESPONSE_OK;
}

// ---------------------------------------------------------------------------
// Commands

const cResponse* cRemoteMgr::SetGpibAddress(cMessage& message)
{
    cComm* gpib = PortOf(REMOTE_GPIB);
    const bool ok = gpib->SetPrimaryAddress(message.GetFieldInt(0));
    if (ok) {
        gpib->EndSession();
        cPowerOn::GetInstance()->SetByte(SETTING_INSTRUMENT_ADDRESS, static_cast<uint8_t>(gpib->GetPrimaryAddress()));
    }
    return Answer(ok, ok ? kDisplayRemoteSettings : 0);
}

// The RS-232 port decides; the USB device port follows it, and a refusal
// there is only recorded.
const cResponse* cRemoteMgr::SerialSetting(cMessage& message)
{
    const sSerialSetting* setting = RowOf(kSerialSettings, message.GetCommand());
    cCommRs232* rs232 = PortAs<cCommRs232>(REMOTE_RS232);
    const bool ok = setting && rs232 && setting->apply(*rs232, message);
    if (ok) {
        rs232->EndSession();
        PortOf(REMOTE_USB)->EndSession();
        cCommRs232* usb = PortAs<cCommRs232>(REMOTE_USB);
        if (!usb || !setting->apply(*usb, message)) {
            cError refusal;
            refusal.SetSource("");
            refusal.SetType(0);
            refusal.SetCode(m_error.GetCode());
            refusal.SetMessage(setting->usbRefusal);
            refusal.Push();
        }
        cPowerOn::GetInstance()->SetByte(setting->setting, static_cast<uint8_t>(setting->stored(*rs232)));
    }
    return Answer(ok, ok ? kDisplayRemoteSettings : 0);
}

const cResponse* cRemoteMgr::EthernetSetting(cMessage& message)
{
    const sEthernetSetting* setting = RowOf(kEthernetSettings, message.GetCommand());
    cCommEthernet* ethernet = PortAs<cCommEthernet>(REMOTE_ETHERNET);
    std::string refusal;
    const bool ok = setting && ethernet && setting->apply(*ethernet, message, refusal);
    if (ok)
        ethernet->EndSession();
    if (!refusal.empty()) {
        // A refusal the user must see: the error list says why, and a remote
        // port answers ok and reads it there.
        Report(message.IsRemote() ? message.GetSource() : 0, ERR_FAILED_COMMAND, "Command error: " + refusal);
        return Answer(message.IsRemote());
    }
    return Answer(ok, ok ? kDisplayRemoteSettings : 0);
}

const cResponse* cRemoteMgr::InitializeGpib(cMessage&)
{
    cComm* gpib = PortOf(REMOTE_GPIB);
    if (!gpib->IsConnected())
        gpib->ConnectDefault();
    cCommGpib* board = PortAs<cCommGpib>(REMOTE_GPIB);
    return Answer(board && board->Initialize());
}

const cResponse* cRemoteMgr::NotImplemented(cMessage&)
{
    m_response.Clear();
    m_response.SetText(kNotImplemented);
    return &m_response;
}

// ---------------------------------------------------------------------------
// Queries

const cResponse* cRemoteMgr::PortQuery(cMessage& message)
{
    const sPortQuery* query = RowOf(kPortQueries, message.GetCommand());
    return query ? AnswerText(query->text()) : Answer(false);
}
