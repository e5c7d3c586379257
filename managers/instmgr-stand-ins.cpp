/*
 * Answers the identity, calibration-lock and keypad-lock commands with small file-local objects,
 * each holding its own state and response. RegisterInstrumentStandIns creates one object of each
 * kind and offers its handlers to every channel through RegisterWhereFree, which passes over
 * channels already served. A lock set through one channel therefore reads as set through the
 * others too. The locks live in memory only and start off.
 */
#include "managers/instmgr-stand-ins.h"

#include <string>

#include "command/command.h"
#include "managers/instmgr.h"
#include "modules/touchscreen.h"
#include "utility/channels.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"

namespace {

constexpr int kSerialNumberLength = 8;
constexpr const char* kDefaultSerialNumber = "00000000";

class cIdentityStandIn {
public:
    // "ZENTAR," model "," serial number "," program version.
    const cResponse* Identity(cMessage& /*message*/)
    {
        StandInJournal::Record("cInstMgr::QRY_ID");
        std::string serial;
        // A failed read and an empty stored text both give the default, so the third field is
        // never blank: "ZENTAR,KTR4700,00000000,1.29.0".
        if (!cPowerOn::GetInstance()->GetString(SETTING_INSTRUMENT_SERIAL_NUMBER, serial, kSerialNumberLength) ||
            serial.empty())
            serial = kDefaultSerialNumber;
        m_response.Clear();
        m_response.SetText("ZENTAR,KTR4700," + serial + ",1.29.0");
        m_response.SetOk(true);
        return &m_response;
    }

private:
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
    // Set and Query share this response, so a returned pointer shows the new answer once either
    // runs again.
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
        // The journal gets the parameter as received, "ON" for instance, not the boolean read from
        // it.
        StandInJournal::Record("cInstMgr::CMD_KLOCK " + message.GetParam());
        m_locked = message.GetFieldBool(0);
        // The flush follows every unlocking command, even when the lock was already off.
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

// T is deduced from the owner alone. The check is made per channel, so one command can have
// different handlers on different channels.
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
    // Static, because the registered handlers are called on these objects long after this function
    // has returned.
    static cIdentityStandIn identity;
    static cCalibrationLockStandIn calibrationLock;
    RegisterWhereFree(QRY_ID, &identity, &cIdentityStandIn::Identity);
    RegisterWhereFree(CMD_CALDISABLE, &calibrationLock, &cCalibrationLockStandIn::Set);
    RegisterWhereFree(QRY_CALDISABLE, &calibrationLock, &cCalibrationLockStandIn::Query);
    static cKeypadLockStandIn keypadLock;
    RegisterWhereFree(CMD_KLOCK, &keypadLock, &cKeypadLockStandIn::Set);
    RegisterWhereFree(QRY_KLOCK, &keypadLock, &cKeypadLockStandIn::Query);
}
