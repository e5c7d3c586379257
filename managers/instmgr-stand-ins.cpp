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

constexpr int kDisplayCodeLock = 20;

class cKeypadLockStandIn {
public:
    // Field 0 of the parameter as a boolean; switching the lock off drops
    // the touches that came in meanwhile.
    const cResponse* SetLock(cMessage& message)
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
    const cResponse* GetLock(cMessage& /*message*/)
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

template <class tOwner>
void RegisterWhereFree(int id, tOwner* owner, const cResponse* (tOwner::*handler)(cMessage&))
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (!cCommand::IsRegistered(channel, id))
            cCommand::Instance()->RegisterCmd(channel, id, owner, handler);
}

} // namespace

void RegisterInstrumentStandIns()
{
    static cIdentityStandIn identity;
    static cKeypadLockStandIn keypadLock;
    RegisterWhereFree(QRY_ID, &identity, &cIdentityStandIn::Identity);
    RegisterWhereFree(CMD_KLOCK, &keypadLock, &cKeypadLockStandIn::SetLock);
    RegisterWhereFree(QRY_KLOCK, &keypadLock, &cKeypadLockStandIn::GetLock);
}
