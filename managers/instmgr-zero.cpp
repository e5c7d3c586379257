// The instrument manager's handlers: zero and autozero.
//
// Both zero procedures are built as the internal sequence 20 on the
// sequence manager of the request's channel and run by its stepping on
// later passes of the main loop, so the zero is taken once the reading has
// settled, with the keypad locked meanwhile.
#include <string>

#include "command/command.h"
#include "communications/protocol.h"
#include "managers/instmgr.h"
#include "managers/senmgr.h"
#include "modules/psensor.h"
#include "utility/channels.h"
#include "utility/log.h"

namespace {

constexpr const char* kZeroSequence = "20";
constexpr const char* kFirstStep = "1";
constexpr const char* kAutozeroName = "AUTOZERO-INTERNAL";
constexpr const char* kZeroName = "ZERO-INTERNAL";
constexpr const char* kSequenceComplete = "Complete";
constexpr int kNativeCommandSet = 0;

const char* Flag(bool on) { return on ? "TRUE" : "FALSE"; }

} // namespace

// Stops what runs on the message's channel and empties sequence 20 under
// the name given, from its first step.
void cInstMgr::NewZeroSequence(cMessage& message, const char* name)
{
    Execute(CMD_SEQSTOP, message);
    message.SetParam(kZeroSequence);
    Execute(CMD_SEQNEW, message);
    message.SetParam(kFirstStep);
    Execute(CMD_SEQSTEP, message);
    message.SetParam(name);
    Execute(CMD_SEQNAME, message);
}

// Appends a step: its command in the parser code, its value in the
// parameter, the message's other fields as they are.
void cInstMgr::AddStep(cMessage& message, int id, const std::string& param)
{
    message.SetParserCode(id);
    message.SetParam(param);
    Execute(CMD_SEQADD, message);
}

// CMD_AZERO: zero to 0 in gauge with tare off, the user's state restored.
const cResponse* cInstMgr::StartAutozero(cMessage& message)
{
    KTR_DIAG(stderr, 0, "started azero!\r\n");
    if (message.IsRemote() && Execute(QRY_CMDSET, message)->GetNumber() == kNativeCommandSet &&
        Execute(QRY_CALDISABLE, message)->GetFieldBool(0)) {
        m_error.SetChannel(message.GetChannel());
        m_error.SetMessage("COMMAND ERROR: AUTOZERO. SEE CALDISABLE");
        m_error.SetCode(ERR_FAILED_COMMAND);
        m_error.PushCalibrationLocked();
        return &RESPONSE_OK;
    }
    if (Execute(QRY_MSPTYPE, message)->GetText().find('A') != std::string::npos &&
        !Execute(QRY_BARO_PRESENT, message)->GetFieldBool(0)) {
        m_response.Clear();
        m_response.SetText("Native absolute sensors require barometer for Autozero");
        m_response.SetErrorCode(ERR_FAILED_COMMAND);
        return &m_response;
    }
    // A second autozero would save the first one's temporary state (keypad
    // locked, gauge) as the user's and leave the channel in it.
    if (IsAutozeroRunning(message)) {
        m_response.Clear();
        m_response.SetText("Autozero already running");
        m_response.SetErrorCode(ERR_FAILED_COMMAND);
        return &m_response;
    }
    const std::string active = Execute(QRY_ACTIVE, message)->GetText();
    const std::string measureType = Execute(QRY_MTYPE, message)->GetText();
    const bool locked = Execute(QRY_KLOCK, message)->GetFieldBool(0);
    const bool absolute = measureType.find("ABS") != std::string::npos;

    m_message = message;
    NewZeroSequence(m_message, kAutozeroName);
    AddStep(m_message, CMD_KLOCK, "ON");
    if (absolute)
        AddStep(m_message, CMD_MTYPE, "GAUGE");
    AddStep(m_message, CMD_TARE_EN, "FALSE");
    AddStep(m_message, CMD_SEQWAIT, "STABLE");
    AddStep(m_message, CMD_SEQDELAY, "10");
    m_message.SetSensorSelected(true);
    m_message.SetSensor(0);
    AddStep(m_message, CMD_ZERO, "0");
    AddStep(m_message, CMD_SEQDELAY, "10");
    AddStep(m_message, CMD_ACTIVE, active);
    if (absolute)
        AddStep(m_message, CMD_MTYPE, measureType);
    AddStep(m_message, CMD_KLOCK, Flag(locked));
    m_message.SetParam("");
    m_response = *Execute(CMD_SEQSTART, m_message);
    m_response.SetOk(true);
    return &m_response;
}

// Until its last step has run (paused too).
bool cInstMgr::IsAutozeroRunning(cMessage& message)
{
    return Execute(QRY_SEQNAME, message)->GetText() == kAutozeroName &&
           Execute(QRY_SEQSTATE, message)->GetText() != kSequenceComplete;
}

// CMD_AZERO_ABORT: the sequence manager replays the lock steps on stop.
const cResponse* cInstMgr::AbortAutozero(cMessage& message)
{
    m_response = *Execute(CMD_SEQSTOP, message);
    return &m_response;
}

// CMD_ZERO_ONE: the sensor zeroed to the given value after half a second.
// A host's zero is done at once: a zero the sensor refuses is the command's
// failure, which the host's error query reads, and the host's next line
// reads the new zero.
const cResponse* cInstMgr::ZeroOne(cMessage& message)
{
    m_response = *Execute(QRY_CALDISABLE, message);
    if (m_response.GetFieldBool(0)) {
        m_response.Clear();
        m_response.SetText("See: CALDISABLE");
        m_response.SetErrorCode(ERR_FAILED_COMMAND);
        return &m_response;
    }
    // The dispatcher has converted the value into units-to already: the
    // zero takes it as it is.
    const std::string value = message.GetParam();
    if (message.IsRemote()) {
        cMessage zero = message;
        zero.SetUnitsFrom(message.GetUnitsTo());
        m_response = *Execute(CMD_ZERO, zero);
        return &m_response;
    }
    const bool locked = Execute(QRY_KLOCK, message)->GetFieldBool(0);
    cMessage request = message;
    NewZeroSequence(request, kZeroName);
    AddStep(request, CMD_KLOCK, "TRUE");
    AddStep(request, CMD_SEQDELAY, ".5");
    cMessage zero = request;
    zero.SetUnitsFrom(message.GetUnitsTo());
    AddStep(zero, CMD_ZERO, value);
    AddStep(request, CMD_KLOCK, Flag(locked));
    request.SetParam("");
    m_response = *Execute(CMD_SEQSTART, request);
    return &m_response;
}

// CMD_CLEAR_PROTOCOL_TIMEOUTS: every channel whose sensor 0 was found.
const cResponse* cInstMgr::ClearProtocolTimeouts(cMessage&)
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        cPSensor* sensor = SensorMgr(channel)->GetSensor(0);
        cProtocol* protocol = sensor->IsFound() ? sensor->GetProtocol() : nullptr;
        // Reading the time-out flag clears it.
        if (protocol)
            protocol->TestTimeout();
    }
    return &RESPONSE_OK;
}

// QRY_AZERO: "name:step:state" of the channel's sequence.
const cResponse* cInstMgr::GetAutozeroState(cMessage& message)
{
    const std::string name = Execute(QRY_SEQNAME, message)->GetText();
    const std::string step = Execute(QRY_SEQSTEP, message)->GetText();
    const std::string state = Execute(QRY_SEQSTATE, message)->GetText();
    return AnswerText(name + ":" + step + ":" + state);
}
