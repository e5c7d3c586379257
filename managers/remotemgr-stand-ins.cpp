// Stand-ins of the remote port settings that the instrument commands and
// the DQuartz command set reach: the calls are recorded in the stand-in
// journal.
#include <limits>
#include <string>

#include "command/command.h"
#include "communications/comm-rs232.h"
#include "language/language.h"
#include "managers/remotemgr.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/stand-in-journal.h"

namespace {

void Note(const std::string& call) { StandInJournal::Record("cRemoteMgr::" + call); }

// Display event: the port's channel changed.
constexpr int kChannelChanged = 3;

// Null comes back when the port's object is not a cCommRs232, for instance one put in place
// through UsePort, so callers test the result before using it.
cCommRs232* SerialPort(int port) { return dynamic_cast<cCommRs232*>(cRemoteMgr::PortOf(port)); }

bool SetBaud(cCommRs232& port, const cMessage& message)
{
    const unsigned long rate = message.GetFieldULong(0);
    // The range test comes before the narrowing and short-circuits: with a 32-bit int, a rate of
    // 2147483648 is refused here and never reaches the port as a negative number.
    return rate <= static_cast<unsigned long>(std::numeric_limits<int>::max()) &&
           port.SetBaudRate(static_cast<int>(rate));
}
bool SetData(cCommRs232& port, const cMessage& message) { return port.SetDataBitsValue(message.GetFieldInt(0)); }
bool SetStop(cCommRs232& port, const cMessage& message) { return port.SetStopBitsValue(message.GetFieldInt(0)); }
bool SetParity(cCommRs232& port, const cMessage& message)
{
    std::string text = message.GetParamUpper();
    return port.SetParityText(text);
}

// The serial-format commands and queries, by id.
const struct {
    int id;
    // Returns whether the port took the value; SetSerialFormat uses that answer both to go on to
    // the second port and to mark the response OK.
    bool (*set)(cCommRs232& port, const cMessage& message);
} kSerialSettings[] = {{CMD_SBAUD, SetBaud}, {CMD_SDATA, SetData}, {CMD_SSTOP, SetStop}, {CMD_SPARITY, SetParity}};

// The lambdas capture nothing, so they convert to plain function pointers and the table needs no
// set-up at run time.
const struct {
    int id;
    std::string (*read)(cCommRs232& port);
} kSerialQueries[] = {
    {QRY_SBAUD, [](cCommRs232& port) { return port.GetBaudText(); }},
    {QRY_SDATA, [](cCommRs232& port) { return port.GetDataBitsText(); }},
    {QRY_SPARITY, [](cCommRs232& port) { return port.GetParityText(); }},
};

} // namespace

// Puts the same handlers under every channel number, because the bus is given a channel with each
// registration. One handler serves a whole family of ids and tells them apart through the command
// id in the message.
void cRemoteMgr::RegisterPortSettingStandIns()
{
    cCommand* bus = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        bus->RegisterCmd(channel, CMD_CHAN, this, &cRemoteMgr::SetChannel);
        bus->RegisterCmd(channel, QRY_CHAN, this, &cRemoteMgr::ChannelQuery);
        bus->RegisterCmd(channel, CMD_REMREPEAT, this, &cRemoteMgr::SetRepeat);
        bus->RegisterCmd(channel, CMD_REMSTOP, this, &cRemoteMgr::SetRepeat);
        // Registration and the lookup in the handler read the same table, so a row added there is
        // both reachable on the bus and understood by SetSerialFormat.
        for (const auto& setting : kSerialSettings)
            bus->RegisterCmd(channel, setting.id, this, &cRemoteMgr::SetSerialFormat);
        for (const auto& query : kSerialQueries)
            bus->RegisterCmd(channel, query.id, this, &cRemoteMgr::SerialFormatQuery);
    }
}

// Answers through a response object of its own, so whatever m_response holds at that moment is
// still there after the call.
const cResponse* cRemoteMgr::SetPortLog(cMessage& message)
{
    Note("SetPortLog " + std::to_string(message.GetIndex()) + " " + message.GetParam());
    m_portLogResponse.Clear();
    m_portLogResponse.SetOk(true);
    return &m_portLogResponse;
}

// Nothing is loaded: the number goes into the journal and the caller gets m_storeResult, the same
// flag that SaveConfiguration returns, so both succeed or fail together.
bool cRemoteMgr::LoadConfiguration(int n)
{
    Note("LoadConfiguration " + std::to_string(n));
    return m_storeResult;
}

bool cRemoteMgr::SaveConfiguration(int n)
{
    Note("SaveConfiguration " + std::to_string(n));
    return m_storeResult;
}

// The channel named by the parameter (as the channel-name query would give
// it) becomes the port's, when it has a sensor.
const cResponse* cRemoteMgr::SetChannel(cMessage& message)
{
    Note("CMD_CHAN " + message.GetParam());
    m_response.Clear();
    const int port = message.GetSource();
    const int channel = ChannelFromName(message.GetParam());
    // The presence query below reads its channel from this message, so the new channel has to be
    // in it first. It stays in the message even when the request is then refused.
    message.SetChannel(channel);
    // The row test stands first so that a source outside the port table neither runs the query nor
    // indexes m_channel. On refusal the port keeps its former channel.
    if (!IsRow(port) || !cCommand::Instance()->Execute(QRY_PRESENT, message)->GetFieldBool(0))
        return &RESPONSE_FAIL;
    m_channel[port] = channel;
    m_response.SetOk(true);
    m_response.SetDCode(kChannelChanged);
    return &m_response;
}

const cResponse* cRemoteMgr::ChannelQuery(cMessage& message)
{
    const int port = message.GetSource();
    // A source that is no port row is answered as channel A instead of reading past the array.
    const int channel = IsRow(port) ? m_channel[port] : kChannelA;
    m_response.Clear();
    m_response.SetText(cLanguage::EnglishText(ChannelNameTextId(channel)));
    m_response.SetOk(true);
    return &m_response;
}

// Serves both repeat commands: the id decides, and anything other than CMD_REMREPEAT switches off.
// The flag is read by Repeat on the port's next poll.
const cResponse* cRemoteMgr::SetRepeat(cMessage& message)
{
    const bool on = message.GetCommand() == CMD_REMREPEAT;
    Note(on ? "CMD_REMREPEAT" : "CMD_REMSTOP");
    m_response.Clear();
    // A source outside the table changes no flag, yet the answer is still OK.
    if (IsRow(message.GetSource()))
        m_repeat[message.GetSource()] = on;
    m_response.SetOk(true);
    return &m_response;
}

// The setting on the RS-232 port and, once that took it, on the USB device
// port; the RS-232 port's answer decides.
const cResponse* cRemoteMgr::SetSerialFormat(cMessage& message)
{
    Note(cCommand::GetName(message.GetCommand()) + " " + message.GetParam());
    m_response.Clear();
    cCommRs232* rs232 = SerialPort(REMOTE_RS232);
    // The response turns OK only inside the loop. An id without a row, a port of another class or
    // a refused value therefore returns it just as Clear left it.
    for (const auto& setting : kSerialSettings)
        if (setting.id == message.GetCommand() && rs232 && setting.set(*rs232, message)) {
            // The USB port's result is dropped on purpose of the rule above: its refusal does not
            // undo the RS-232 change or alter the answer.
            if (cCommRs232* usb = SerialPort(REMOTE_USB))
                setting.set(*usb, message);
            m_response.SetOk(true);
        }
    return &m_response;
}

// The RS-232 port's setting.
const cResponse* cRemoteMgr::SerialFormatQuery(cMessage& message)
{
    m_response.Clear();
    cCommRs232* rs232 = SerialPort(REMOTE_RS232);
    // Without a serial object no row is read, and the response goes back as cleared, without OK.
    for (const auto& query : kSerialQueries)
        if (query.id == message.GetCommand() && rs232) {
            m_response.SetText(query.read(*rs232));
            m_response.SetOk(true);
        }
    return &m_response;
}
