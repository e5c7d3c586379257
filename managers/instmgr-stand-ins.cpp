#include "managers/instmgr-stand-ins.h"

#include <string>

#include "command/command.h"
#include "managers/instmgr.h"
#include "modules/touchscreen.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"

namespace {

constexpr int kSerialNumberLength = 8;
constexpr const char* kDefaultSerialNumber = "00000000";

// The temporary sequence record of the zero procedures.
constexpr int kZeroSequence = 20;
constexpr int kCommandError = 15;

void Note(const std::string& call) { StandInJournal::Record("cInstMgr::" + call); }

const cResponse* Execute(int id, const cMessage& message) { return cCommand::Instance()->Execute(id, message); }

class cInstrumentStandIns {
public:
    // "ZENTAR," model "," serial number "," program version.
    const cResponse* Identity(cMessage& /*message*/)
    {
        Note("QRY_ID");
        std::string serial;
        if (!cPowerOn::GetInstance()->GetString(SETTING_INSTRUMENT_SERIAL_NUMBER, serial, kSerialNumberLength) ||
            serial.empty())
            serial = kDefaultSerialNumber;
        return Text("ZENTAR,KTR4700," + serial + ",1.29.0");
    }

    const cResponse* ChannelOfName(cMessage& message) { return Text(std::to_string(ChannelFromName(message.GetParam()))); }

    const cResponse* ClearProtocolTimeouts(cMessage& message)
    {
        Note("CMD_CLEAR_PROTOCOL_TIMEOUTS " + std::to_string(message.GetChannel()));
        return &RESPONSE_OK;
    }

    // The zero runs on a later pass, as step 3 of a temporary sequence that
    // locks the keypad around it and puts the lock back as it was.
    const cResponse* ZeroOne(cMessage& request)
    {
        Note("CMD_ZERO_ONE " + std::to_string(request.GetChannel()));
        m_response = *Execute(QRY_CALDISABLE, request);
        if (m_response.GetFieldBool(0)) {
            m_response.Clear();
            m_response.SetText("See: CALDISABLE");
            m_response.SetErrorCode(kCommandError);
            return &m_response;
        }
        const bool locked = Execute(QRY_KLOCK, request)->GetFieldBool(0);
        cMessage sequence = request;
        Execute(CMD_SEQSTOP, sequence);
        Run(CMD_SEQNEW, sequence, std::to_string(kZeroSequence));
        Run(CMD_SEQSTEP, sequence, "1");
        Run(CMD_SEQNAME, sequence, "ZERO-INTERNAL");
        Add(sequence, CMD_KLOCK, "TRUE");
        Add(sequence, CMD_SEQDELAY, ".5");
        Add(sequence, CMD_ZERO, request.GetParam());
        Add(sequence, CMD_KLOCK, locked ? "TRUE" : "FALSE");
        sequence.SetParam("");
        m_response = *Execute(CMD_SEQSTART, sequence);
        return &m_response;
    }

private:
    const cResponse* Text(const std::string& text)
    {
        m_response.Clear();
        m_response.SetText(text);
        m_response.SetOk(true);
        return &m_response;
    }
    static void Run(int id, cMessage& message, const std::string& param)
    {
        message.SetParam(param);
        Execute(id, message);
    }
    static void Add(cMessage& message, int id, const std::string& param)
    {
        message.SetParserCode(id);
        Run(CMD_SEQADD, message, param);
    }

    cResponse m_response;
};

// The calibration lock: while on, remote calibration commands are refused.
class cCalibrationLockStandIn {
public:
    const cResponse* Set(cMessage& message)
    {
        m_disabled = message.GetFieldBool(0);
        StandInJournal::Record(std::string("cInstMgr::CMD_CALDISABLE ") + (m_disabled ? "1" : "0"));
        m_response.Clear();
        m_response.SetOk(true);
        return &m_response;
    }

    const cResponse* Query(cMessage& /*message*/)
    {
        m_response.Clear();
        m_response.SetText(m_disabled);
        m_response.SetOk(true);
        return &m_response;
    }

private:
    bool m_disabled = false;
    cResponse m_response;
};

constexpr int kDisplayCodeLock = 20;

// The keypad lock; switching it off drops the touches that came in
// meanwhile.
class cKeypadLockStandIn {
public:
    // Field 0 of the parameter as a boolean.
    const cResponse* Set(cMessage& message)
    {
        StandInJournal::Record("cInstMgr::CMD_KLOCK " + message.GetParam());
        m_locked = message.GetFieldBool(0);
        if (!m_locked)
            cInstMgr::TouchScreen()->Flush();
        m_response.Clear();
        m_response.SetOk(true);
        m_response.SetDCode(kDisplayCodeLock);
        return &m_response;
    }

    // "YES" while locked, else "NO".
    const cResponse* Query(cMessage& /*message*/)
    {
        m_response.Clear();
        m_response.SetText(m_locked);
        m_response.SetOk(true);
        return &m_response;
    }

private:
    bool m_locked = false;
    cResponse m_response;
};

template <class T>
void RegisterWhereFree(int id, T* owner, typename tcCmdFunctor<T>::tHandler handler)
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (!cCommand::IsRegistered(channel, id))
            cCommand::Instance()->RegisterCmd(channel, id, owner, handler);
}

} // namespace

void RegisterInstrumentStandIns()
{
    static cInstrumentStandIns standIns;
    static cCalibrationLockStandIn calibrationLock;
    RegisterWhereFree(QRY_ID, &standIns, &cInstrumentStandIns::Identity);
    RegisterWhereFree(QRY_CHAN_ENUM, &standIns, &cInstrumentStandIns::ChannelOfName);
    RegisterWhereFree(CMD_CLEAR_PROTOCOL_TIMEOUTS, &standIns, &cInstrumentStandIns::ClearProtocolTimeouts);
    RegisterWhereFree(CMD_ZERO_ONE, &standIns, &cInstrumentStandIns::ZeroOne);
    RegisterWhereFree(CMD_CALDISABLE, &calibrationLock, &cCalibrationLockStandIn::Set);
    RegisterWhereFree(QRY_CALDISABLE, &calibrationLock, &cCalibrationLockStandIn::Query);
    static cKeypadLockStandIn keypadLock;
    RegisterWhereFree(CMD_KLOCK, &keypadLock, &cKeypadLockStandIn::Set);
    RegisterWhereFree(QRY_KLOCK, &keypadLock, &cKeypadLockStandIn::Query);
}
