// Screens a remote host shows by name (APP), and the passwords (INSTPW)
// that open the calibration and service screens to it.
//
// A password opens them to the port it came on, for the host's session
// there: once the TCP client has gone, after go-to-local or a change of
// the port's settings, the host gives it again. Passwords are never
// logged, stored or pushed.
#include <algorithm>
#include <string>

#include "command/command.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "utility/channel-names.h"
#include "utility/log.h"

namespace {

constexpr const char* kServicePasswordRequired = "SERVICE PASSWORD REQUIRED. SEE COMMAND: INSTPW";
constexpr const char* kCalibrationPasswordRequired = "CAL PASSWORD REQUIRED. SEE COMMAND: INSTPW";
constexpr const char* kPasswordRefused = "PARAMETER ERROR: INSTPW";

} // namespace

int cScreenMgr::RemoteScreens()
{
    int end = 0;
    for (const sScreenRow& row : kScreens)
        end = std::max(end, row.screenId + 1);
    return end;
}

cScreenMgr::RemoteAppEntry cScreenMgr::GetRemoteAppEntry(int screenId)
{
    const sScreenRow* screen = ScreenOfId(screenId);
    if (!screen || screen->remoteName[0] == '\0')
        return {"", CMD_NONE, false, false};
    return {screen->remoteName, screen->showId, screen->access == ACCESS_CALIBRATION,
            screen->access == ACCESS_SERVICE};
}

// The first screen, in ScreenId order, whose name the parameter holds is
// shown on the requesting port's channel, when its password was given.
// A screen needing a password not given answers ok and shows nothing.
const cResponse* cScreenMgr::OnCurrentApp(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const int source = message.GetSource();
    const std::string wanted = message.GetParamUpperTrimmed();
    m_message.SetParam(wanted);
    for (int screenId = 0; screenId < RemoteScreens(); ++screenId) {
        const RemoteAppEntry entry = GetRemoteAppEntry(screenId);
        const bool match = entry.command != CMD_NONE && wanted.find(entry.name) != std::string::npos;
        LogPrintf(stderr, 0, "managers/screenmgr", __LINE__, "Current App MSG:%s m:%u(%s) match:%d", wanted.c_str(),
                  static_cast<unsigned>(screenId), entry.name, match);
        if (!match)
            continue;
        LogPrintf(stderr, 0, "managers/screenmgr", __LINE__, "Current App found:%s cmd:%u(%s) pw c:%d s:%d",
                  entry.name, static_cast<unsigned>(entry.command), cCommand::GetName(entry.command).c_str(),
                  entry.calibration, entry.service);
        if (entry.service && !HasAccess(ACCESS_SERVICE, source)) {
            m_error.SetMessage(kServicePasswordRequired);
            m_error.Push();
            LogPrintf(stderr, 0, "managers/screenmgr", __LINE__, "Err: service pw required");
        } else if (entry.calibration && !HasAccess(ACCESS_CALIBRATION, source)) {
            m_error.SetMessage(kCalibrationPasswordRequired);
            m_error.Push();
            LogPrintf(stderr, 0, "managers/screenmgr", __LINE__, "Err: cal pw required");
        } else {
            m_message.Reset();
            m_message.SetSource(source);
            m_message.SetChannel(ChannelFromName(Execute(QRY_CHAN, m_message)->GetTextUpperTrimmed()));
            m_response = *Execute(entry.command, m_message);
        }
        m_response.SetOk(true);
        return &m_response;
    }
    return &m_response;
}

// Ok also after a wrong password: the refusal is the pushed error.
const cResponse* cScreenMgr::OnInstrumentPassword(cMessage& message)
{
    m_message = message;
    bool accepted = false;
    if (Execute(QRY_CKCPASS, m_message)->IsOk()) {
        Grant(ACCESS_CALIBRATION, message.GetSource());
        accepted = true;
    }
    if (Execute(QRY_CKSPASS, m_message)->IsOk()) {
        Grant(ACCESS_SERVICE, message.GetSource());
        accepted = true;
    }
    m_message.SetParam("");
    if (!accepted) {
        m_error.SetMessage(kPasswordRefused);
        m_error.Push();
    }
    return AnswerText("");
}

bool cScreenMgr::HasAccess(eAccess kind, int source) const
{
    if (kind == ACCESS_NONE)
        return true;
    if (source < 0 || source >= kSources)
        return false;
    const sAccess& access = m_access[kind - 1][source];
    return access.granted && access.session == cRemoteMgr::SessionOf(source);
}

void cScreenMgr::Grant(eAccess kind, int source)
{
    if (kind != ACCESS_NONE && source >= 0 && source < kSources)
        m_access[kind - 1][source] = {true, cRemoteMgr::SessionOf(source)};
}
