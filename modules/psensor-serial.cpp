// cPSensorSerial: construction, the protocols, the speed scan, the
// command-set detection, identification, Connect and Disconnect.
#include "modules/psensor-serial.h"

#include <algorithm>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/module-waits.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

constexpr int kIdentityPasses = 3;

// The word the sensor manager keeps in the module class.
int g_sharedModuleWord = 0;

} // namespace

// ---------------------------------------------------------------------------
// Construction

cPSensorSerial::cPSensorSerial(unsigned channel, unsigned sensorIndex, cProtocolZentar* addressed,
                               cProtocolPell* keyword)
    : m_protocols{addressed, keyword, addressed}
{
    Init(channel, sensorIndex);
}

cPSensorSerial::~cPSensorSerial() = default;

bool cPSensorSerial::Init(unsigned channel, unsigned sensorIndex)
{
    m_log.SetSource("psensor-serial");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("psensor-serial");
    m_error.SetType(1);
    m_error.SetCode(0);

    if (channel >= static_cast<unsigned>(kChannelCount)) {
        KTR_DIAG(stderr, 1, "TRYING TO CREATE MORE SENSORS THAN CHANNELS!");
        channel = 0;
    }
    SetChannel(channel);
    m_identity.sensorIndex = sensorIndex;

    g_sharedModuleWord = 0;
    m_protocols.active = m_protocols.addressed;
    const bool connected = Active().GetComm()->IsConnected();
    for (cProtocol* protocol : {static_cast<cProtocol*>(m_protocols.addressed), static_cast<cProtocol*>(m_protocols.keyword)}) {
        protocol->SetResponseTimeout(kResponseTimeout);
        protocol->SetReadyTimeout(ModuleReadyTimeout(kReadyTimeout));
    }
    m_state.found = false;
    m_state.requestDue = false;

    SetReadingPeriod(kReadingPeriod);
    SetModuleSpeed(kDefaultModuleSpeed);
    SetAddressChar(m_protocols.addressed->GetAddress());
    SetMicrosecondFactor(sTimeBase().microsecondFactor);
    // The certificate and calibration-interval flags follow the next identity.
    m_capabilities.accuracyText = false;
    m_capabilities.moduleLinearity = false;
    m_capabilities.analogOutput = false;
    m_capabilities.driftCoefficients = false;
    m_capabilities.cmValues = false;

    if (connected)
        Connect();
    if (m_state.found)
        KTR_DIAG(stderr, 1, "sensor found:%s ", GetIdentityText());

    m_flags.saveRequested = false;
    SetAltitudeTareTarget(0.0);
    SetAltitudeTareEnabled(false);
    m_state.rateSkips = 0;
    return true;
}

cProtocol* cPSensorSerial::GetProtocol() { return m_protocols.active; }

bool cPSensorSerial::SetProtocolType(int type)
{
    cPSensor::SetProtocolType(type);
    if (type == 0)
        m_protocols.active = m_protocols.addressed;
    else if (type == 1)
        m_protocols.active = m_protocols.keyword;
    return true;
}

bool cPSensorSerial::IsFound() { return m_state.found; }

bool cPSensorSerial::SetSharedModuleWord(int word)
{
    g_sharedModuleWord = word;
    return true;
}

int cPSensorSerial::GetSharedModuleWord() { return g_sharedModuleWord; }

// ---------------------------------------------------------------------------
// Units of the module

double cPSensorSerial::FromModule(double value) const
{
    return ConvertUnits(ChannelIndex(), static_cast<unsigned>(GetModuleUnits()), UNIT_BAR, value);
}

double cPSensorSerial::ToModule(double bar) const
{
    return ConvertUnits(ChannelIndex(), UNIT_BAR, static_cast<unsigned>(GetModuleUnits()), bar);
}

double cPSensorSerial::ToLinearityUnit(double bar) const
{
    return m_capabilities.linearityInPsi ? ConvertUnits(ChannelIndex(), UNIT_BAR, UNIT_PSI, bar) : ToModule(bar);
}

// ---------------------------------------------------------------------------
// Speed scan and command-set detection

bool cPSensorSerial::AskIdentity(std::string& reply)
{
    Active().RequestIdentity();
    if (!Active().WaitResponse(Active().GetResponseTimeout(), true)) {
        reply.clear();
        return false;
    }
    reply = Active().GetResponse();
    return true;
}

sFindResult cPSensorSerial::FindAtSpeeds(unsigned first, unsigned last)
{
    sFindResult result;
    cComm* port = Active().GetComm();
    if (!port->IsConnected())
        return result;
    SetProtocolType(0);
    std::string reply;
    bool replied = false;
    for (unsigned index = first; index <= last && !replied; ++index) {
        port->Purge();
        port->SetBaudIndex(static_cast<int>(index));
        if (AskIdentity(reply)) {
            replied = true;
            result.speedIndex = index;
            result.found = true;
        }
    }
    if (replied) {
        const sFindResult detected = DetectCommandSet(reply);
        result.protocolType = detected.protocolType;
        result.found = detected.found;
    }
    return result;
}

sFindResult cPSensorSerial::DetectCommandSet(const std::string& reply)
{
    static const std::string kUnknown = "UNKNOWN COMMAND";
    static const std::string kCommandSet = "CMD_SET";
    sFindResult result;
    result.protocolType = 0;
    result.found = true;
    if (cMessage::Upper(reply).find(kUnknown) != std::string::npos) {
        result.protocolType = 1;
        return result;
    }

    const int remembered = GetProtocolType();
    SetProtocolType(0);
    Active().RequestCommandSet();
    std::string answer;
    if (Active().WaitResponse(Active().GetResponseTimeout(), true))
        answer = cMessage::Upper(Active().GetResponse());
    // A module of the addressed family that says it does not know the
    // command counts as one that is silent.
    if (answer.empty() || answer.find(kUnknown) != std::string::npos) {
        SetProtocolType(remembered);
        return result;
    }
    result.protocolType = 1;
    if (answer.find(kCommandSet) == std::string::npos) {
        SetProtocolType(remembered);
        return result;
    }

    // "CMD_SET = n": a keyword module in command set n.
    result.found = false;
    if (std::count(answer.begin(), answer.end(), ' ') == 2) {
        unsigned commandSet = 0;
        if (ReadCommandSet(cMessage::Field(answer, 2, ' '), commandSet)) {
            if (commandSet != 0)
                SwitchToCommandSetZero(commandSet);
            result.found = commandSet == 0;
            if (GetProtocolType() == 1)
                KTR_DIAG(stderr, 1, "Found pell sensor, cmd_set:%u", commandSet);
        }
    }
    SetProtocolType(remembered);
    return result;
}

void cPSensorSerial::SwitchToCommandSetZero(unsigned& commandSet)
{
    // The switch waits for its prompt only as long as for a reply; the
    // addressed framing stops at the prompt's first letter, so the rest of
    // the prompt line is taken before the keyword query.
    cProtocolZentar& addressed = *m_protocols.addressed;
    const int readyTimeout = addressed.GetReadyTimeout();
    addressed.SetReadyTimeout(addressed.GetResponseTimeout());
    addressed.SetCommandSet(0);
    addressed.SetReadyTimeout(readyTimeout);
    if (!addressed.WasLastReadyAcknowledged())
        return;
    addressed.DrainResponse();
    SetProtocolType(1);
    Active().RequestCommandSet();
    // Still "CMD_SET = n" (the module did not switch) reads as no number.
    if (Active().WaitResponse(Active().GetResponseTimeout(), true))
        ReadCommandSet(Active().GetResponse(), commandSet);
}

bool cPSensorSerial::ReadCommandSet(const std::string& text, unsigned& commandSet)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    commandSet = static_cast<unsigned>(cMessage::ToLong(text));
    return true;
}

// ---------------------------------------------------------------------------
// Identification, Connect and Disconnect

bool cPSensorSerial::Identify()
{
    if (m_state.found)
        return true;
    m_state.found = false;
    m_state.unlocked = false;
    bool detectionPending = true;
    std::string reply;
    for (int pass = 0; pass < kIdentityPasses && !m_state.found; ++pass) {
        if (!AskIdentity(reply))
            break;
        if (detectionPending) {
            const sFindResult detected = DetectCommandSet(reply);
            if (!detected.found)
                break;
            SetProtocolType(static_cast<int>(detected.protocolType));
            detectionPending = false;
            // The first reply only chose the protocol: ask again in it.
            SetIdentityText("");
            continue;
        }
        m_state.found = ParseIdentity(reply);
    }
    m_log.Write(m_state.found ? "Found" : "Not Found");
    return m_state.found;
}

bool cPSensorSerial::Connect()
{
    m_state.requestOpen = false;
    const bool found = Identify();
    SetModuleFlagA(found);
    SetModuleFlagB(false);
    // Readings from before are of another link.
    ++m_moduleLink;
    if (found) {
        TransferData();
        SettleFit();
    }
    m_watches.poll.Start();
    m_watches.reply.Start();
    if (Active().GetComm()->GetType() == PORT_TYPE_USB_SERIAL) {
        Active().DrainResponse();
        m_state.requestDue = true;
    }
    return found;
}

bool cPSensorSerial::Disconnect()
{
    m_state.found = false;
    m_state.unlocked = false;
    m_state.requestOpen = false;
    m_probe.open = nullptr;
    m_probe.late = false;
    m_fit = {};
    SetProtocolType(0);
    // The reset sets the reading period through this class: 30 000 us.
    ResetToDefaults();
    return true;
}
