// cPSensorSerial: construction, the protocols, the speed scan, the
// command-set detection, identification, Connect and Disconnect.
#include "modules/psensor-serial.h"

#include <algorithm>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/idle-wait.h"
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
        // Every word on the module's line belongs to one request.
        protocol->TieWords(true);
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
    return Active().AskAnswer(&cProtocol::RequestIdentity, reply);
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
        Active().ForgetStep();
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
    sFindResult result;
    result.protocolType = 0;
    result.found = true;
    if (SaysUnknownCommand(reply)) {
        result.protocolType = 1;
        return result;
    }
    const int remembered = GetProtocolType();
    SetProtocolType(0);
    std::string answer;
    Active().AskAnswer(&cProtocol::RequestCommandSet, answer);
    return TakeCommandSet(answer, remembered);
}

bool cPSensorSerial::SaysUnknownCommand(const std::string& reply)
{
    return cMessage::Upper(reply).find("UNKNOWN COMMAND") != std::string::npos;
}

sFindResult cPSensorSerial::TakeCommandSet(const std::string& reply, int remembered)
{
    static const std::string kCommandSet = "CMD_SET";
    sFindResult result;
    result.protocolType = 0;
    result.found = true;
    const std::string answer = cMessage::Upper(reply);
    // A module of the addressed family that says it does not know the
    // command counts as one that is silent.
    if (answer.empty() || SaysUnknownCommand(answer)) {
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
    m_state.unlocked = false;
    BeginJob(IdentifySteps(), "identification");
    RunJobNow();
    m_state.found = m_job.identified;
    return m_state.found;
}

// Up to three passes, the first reply only choosing the protocol (the
// command set asked when it does not tell): one request a turn.
cPSensorSerial::eStepDone cPSensorSerial::StepIdentify(const sJobStep&)
{
    std::string reply;
    if (m_job.askingCommandSet) {
        const bool answered = Active().AskAnswer(&cProtocol::RequestCommandSet, reply);
        if (AwaitsAnswer())
            return eStepDone::kAgain;
        m_job.askingCommandSet = false;
        // A switch to command set 0 (a module in another) waits for its answers.
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
        const sFindResult detected = TakeCommandSet(answered ? reply : std::string(), m_job.rememberedType);
        if (!detected.found)
            return EndIdentify(false);
        return TakeProtocol(static_cast<int>(detected.protocolType));
    }
    const bool answered = Active().AskAnswer(&cProtocol::RequestIdentity, reply);
    if (AwaitsAnswer())
        return eStepDone::kAgain;
    if (!answered)
        return EndIdentify(false);
    if (m_job.detectionPending) {
        if (SaysUnknownCommand(reply))
            return TakeProtocol(1);
        m_job.rememberedType = GetProtocolType();
        SetProtocolType(0);
        m_job.askingCommandSet = true;
        return eStepDone::kAgain;
    }
    if (ParseIdentity(reply))
        return EndIdentify(true);
    return ++m_job.identifyPass < kIdentityPasses ? eStepDone::kAgain : EndIdentify(false);
}

cPSensorSerial::eStepDone cPSensorSerial::TakeProtocol(int type)
{
    SetProtocolType(type);
    m_job.detectionPending = false;
    // The first reply only chose the protocol: ask again in it.
    SetIdentityText("");
    return ++m_job.identifyPass < kIdentityPasses ? eStepDone::kAgain : EndIdentify(false);
}

cPSensorSerial::eStepDone cPSensorSerial::EndIdentify(bool found)
{
    m_job.identified = found;
    m_log.Write(found ? "Found" : "Not Found");
    return found ? eStepDone::kNext : eStepDone::kEnd;
}

cPSensorSerial::eStepDone cPSensorSerial::StepLinkFound(const sJobStep&)
{
    SetModuleFlagA(true);
    SetModuleFlagB(false);
    // Readings from before are of another link; every value is in doubt
    // until the transfer reads it.
    ++m_moduleLink;
    Doubt(kTransferValues);
    return eStepDone::kNext;
}

const cPSensorSerial::sJobStep cPSensorSerial::kIdentifyStep = {"identity", &cPSensorSerial::StepIdentify, 0, nullptr,
                                                                 false};
const cPSensorSerial::sJobStep cPSensorSerial::kLinkFoundStep = {"found", &cPSensorSerial::StepLinkFound, 0, nullptr,
                                                                  false};

const cPSensorSerial::tJobSteps& cPSensorSerial::IdentifySteps()
{
    static const tJobSteps steps{&kIdentifyStep};
    return steps;
}

const cPSensorSerial::tJobSteps& cPSensorSerial::ConnectSteps()
{
    static const tJobSteps steps = [] {
        tJobSteps all{&kIdentifyStep, &kLinkFoundStep};
        const tJobSteps& load = LoadSteps();
        all.insert(all.end(), load.begin(), load.end());
        return all;
    }();
    return steps;
}

bool cPSensorSerial::BeginConnect()
{
    // The port's present speed, from the addressed family on, as a hot
    // plug finds a module; not found until the job has read it.
    ForgetLine();
    m_state.found = false;
    m_state.unlocked = false;
    SetProtocolType(0);
    Active().GetComm()->Purge();
    Active().ForgetStep();
    BeginJob(ConnectSteps(), "parameter transfer");
    return true;
}

bool cPSensorSerial::StepConnect()
{
    if (m_job.steps != &ConnectSteps())
        return false;
    if (IsRequestOut())
        TakeLine();
    if (!IsRequestOut() && Active().IsInStep())
        SendJobStep();
    if (m_job.steps != &ConnectSteps()) {
        CancelWake(this);
        return false;
    }
    WakeWithin(this, IsRequestOut() ? Active().AwaitedMicroseconds() : std::max<uint32_t>(Active().StepWaitMicroseconds(), 1));
    return true;
}

bool cPSensorSerial::Connect()
{
    ForgetLine();
    const bool found = Identify();
    SetModuleFlagA(found);
    SetModuleFlagB(false);
    // Readings from before are of another link.
    ++m_moduleLink;
    if (found) {
        TransferData();
        SettleFit();
    }
    StartPolling();
    return found;
}

void cPSensorSerial::StartPolling()
{
    m_watches.poll.Start();
    m_watches.reply.Start();
    if (Active().GetComm()->GetType() == PORT_TYPE_USB_SERIAL)
        m_state.requestDue = true;
}

void cPSensorSerial::ForgetLine()
{
    // Nothing is out on a line found anew: what was, was of the old one.
    m_state.requestOpen = false;
    m_probe.open = nullptr;
    m_job = sJob();
}

bool cPSensorSerial::Disconnect()
{
    m_state.found = false;
    m_state.unlocked = false;
    ForgetLine();
    // What the module owed on its line will not come: it is gone.
    m_protocols.addressed->ForgetStep();
    m_protocols.keyword->ForgetStep();
    m_fit = {};
    SetProtocolType(0);
    // The reset sets the reading period through this class: 30 000 us.
    ResetToDefaults();
    return true;
}
