// The instrument manager's handlers: passwords, access codes and locks.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/instmgr.h"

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
const cResponse* cInstMgr::SetCalibrationDisabled(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CALDISABLE
const cResponse* cInstMgr::IsCalibrationDisabled(cMessage&) { return &RESPONSE_FAIL; }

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
