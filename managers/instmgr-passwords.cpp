// The instrument manager's handlers: passwords, access codes and locks.
//
// Passwords and access codes are compared exactly, as the parameter
// arrives; no reply, log or error text carries one.
#include <initializer_list>
#include <string>

#include "managers/instmgr.h"
#include "modules/touchscreen.h"

namespace {

constexpr int kDisplayCodeLock = 20;
// A stored password field holds 6 bytes: a longer one would not survive a
// restart whole, so it is refused.
constexpr size_t kMaxPasswordLength = 6;
constexpr const char* kLockAvailable = "AVAILABLE";

bool IsOneOf(const std::string& candidate, std::initializer_list<const std::string*> accepted)
{
    for (const std::string* text : accepted)
        if (candidate == *text)
            return true;
    return false;
}

} // namespace

const cResponse* cInstMgr::AnswerCheck(bool passed)
{
    m_response.Clear();
    m_response.SetText(passed ? "YES" : "NO");
    m_response.SetOk(passed);
    return &m_response;
}

const cResponse* cInstMgr::ChangePassword(const cMessage& message, bool (cInstMgr::*store)(const std::string&))
{
    m_response.Clear();
    if (message.GetParam().size() > kMaxPasswordLength)
        return &m_response;
    (this->*store)(message.GetParam());
    m_response.SetOk(true);
    return &m_response;
}

// CMD_KLOCK: unlocking flushes the touches taken while locked.
const cResponse* cInstMgr::SetKeypadLock(cMessage& message)
{
    m_response.Clear();
    m_keypadLocked = message.GetFieldBool(0);
    if (!m_keypadLocked)
        TouchScreen()->Flush();
    m_response.SetDCode(kDisplayCodeLock);
    m_response.SetOk(true);
    return &m_response;
}

// CMD_LLO
const cResponse* cInstMgr::SetLocalLockout(cMessage& message)
{
    m_response.Clear();
    m_localLockout = message.GetFieldBool(0);
    m_response.SetDCode(kDisplayCodeLock);
    m_response.SetOk(true);
    return &m_response;
}

// CMD_FORCE_RELEASE_LOCK
const cResponse* cInstMgr::ForceReleaseLock(cMessage&)
{
    m_lockOwner = kLockAvailable;
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// CMD_MPASS, CMD_CPASS, CMD_SPASS
const cResponse* cInstMgr::SetMasterPassword(cMessage& message)
{
    return ChangePassword(message, &cInstMgr::StoreMasterPassword);
}

const cResponse* cInstMgr::SetCalibrationPassword(cMessage& message)
{
    return ChangePassword(message, &cInstMgr::StoreCalibrationPassword);
}

const cResponse* cInstMgr::SetServicePassword(cMessage& message)
{
    return ChangePassword(message, &cInstMgr::StoreServicePassword);
}

// CMD_CALDISABLE
const cResponse* cInstMgr::SetCalibrationDisabled(cMessage& message)
{
    m_response.Clear();
    m_calibrationDisabled = message.GetFieldBool(0);
    m_response.SetOk(true);
    return &m_response;
}

// QRY_CALDISABLE
const cResponse* cInstMgr::IsCalibrationDisabled(cMessage&)
{
    return AnswerText(m_calibrationDisabled ? "YES" : "NO");
}

// QRY_KLOCK: the keypad lock or the local lockout.
const cResponse* cInstMgr::GetKeypadLock(cMessage&) { return AnswerText(IsKeypadLocked() ? "YES" : "NO"); }

// QRY_ACQUIRE_LOCK: the lock is taken when free; the owner is named.
const cResponse* cInstMgr::AcquireLock(cMessage& message)
{
    const std::string& client = message.GetParam();
    if (m_lockOwner == kLockAvailable)
        m_lockOwner = client;
    return AnswerText((m_lockOwner == client ? "YES," : "NO,") + m_lockOwner);
}

// QRY_RELEASE_LOCK: only its owner frees the lock.
const cResponse* cInstMgr::ReleaseLock(cMessage& message)
{
    const bool owner = m_lockOwner == message.GetParam();
    if (owner)
        m_lockOwner = kLockAvailable;
    return AnswerText((owner ? "YES," : "NO,") + m_lockOwner);
}

// QRY_CKMPASS, QRY_CKCPASS, QRY_CKSPASS
const cResponse* cInstMgr::CheckMasterPassword(cMessage& message)
{
    const sAccessCodes& codes = m_accessCodes;
    return AnswerCheck(IsOneOf(message.GetParam(),
                               {&codes.masterAccess1, &codes.masterAccess2, &codes.universalAccess, &m_masterPassword}));
}

const cResponse* cInstMgr::CheckCalibrationPassword(cMessage& message)
{
    const sAccessCodes& codes = m_accessCodes;
    return AnswerCheck(IsOneOf(message.GetParam(), {&codes.masterAccess1, &codes.masterAccess2,
                                                    &codes.universalAccess, &m_calibrationPassword}));
}

const cResponse* cInstMgr::CheckServicePassword(cMessage& message)
{
    const sAccessCodes& codes = m_accessCodes;
    return AnswerCheck(
        IsOneOf(message.GetParam(), {&codes.serviceAccess, &codes.universalAccess, &m_servicePassword}));
}
