// The instrument manager's handlers: passwords, access codes and locks.
//
// Not built yet: each handler answers the shared failure response, except
// the calibration lock, which the sensor managers and the remote command
// sets consult: a stand-in flag, off at start, that CMD_CALDISABLE sets and
// QRY_CALDISABLE answers (its changes go to the stand-in journal).
#include <string>

#include "managers/instmgr.h"
#include "utility/stand-in-journal.h"

namespace {

bool g_calibrationLockStandIn = false;

} // namespace

// CMD_KLOCK
const cResponse* cInstMgr::SetKeypadLock(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LLO
const cResponse* cInstMgr::SetLocalLockout(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FORCE_RELEASE_LOCK
const cResponse* cInstMgr::ForceReleaseLock(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MPASS
const cResponse* cInstMgr::SetMasterPassword(cMessage&) { return &RESPONSE_FAIL; }

// CMD_CPASS
const cResponse* cInstMgr::SetCalibrationPassword(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SPASS
const cResponse* cInstMgr::SetServicePassword(cMessage&) { return &RESPONSE_FAIL; }

// CMD_CALDISABLE
const cResponse* cInstMgr::SetCalibrationDisabled(cMessage& message)
{
    g_calibrationLockStandIn = message.GetFieldBool(0);
    StandInJournal::Record(std::string("cInstMgr::CMD_CALDISABLE ") + (g_calibrationLockStandIn ? "1" : "0"));
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// QRY_CALDISABLE
const cResponse* cInstMgr::IsCalibrationDisabled(cMessage&)
{
    m_response.Clear();
    m_response.SetText(g_calibrationLockStandIn);
    m_response.SetOk(true);
    return &m_response;
}

// QRY_KLOCK
const cResponse* cInstMgr::GetKeypadLock(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ACQUIRE_LOCK
const cResponse* cInstMgr::AcquireLock(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RELEASE_LOCK
const cResponse* cInstMgr::ReleaseLock(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CKMPASS
const cResponse* cInstMgr::CheckMasterPassword(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CKCPASS
const cResponse* cInstMgr::CheckCalibrationPassword(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CKSPASS
const cResponse* cInstMgr::CheckServicePassword(cMessage&) { return &RESPONSE_FAIL; }
