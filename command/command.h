// The dispatcher: the one object through which every internal command runs.
//
// Execute(id, message) finds the functor registered for the message's
// channel and the id, runs it on a private work copy of the message and
// gives the address of the dispatcher's own response. On the way it refuses
// a parameter that should carry numbers and does not (not ok, and no
// handler runs; command/number-forms.h), converts units for flagged
// commands and queries, passes a display code of an ok response to the
// channel's CMD_DCODE handler, and strips the reply text of commands sent
// by remote ports.
//
// The response is overwritten by every execution, nested ones included:
// callers copy what they need before executing anything else.
//
// The registry (5 channels by kCommandSlots ids) belongs to the class, not to the
// object; it owns its functors. A functor replaced while its own handler is
// running is deleted when that call returns.
#pragma once

#include <string>

#include "command/cmd-internal.h"
#include "command/functor.h"
#include "command/message.h"
#include "command/response.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/log.h"

class cCommand {
public:
    // The one dispatcher, created on first use (global objects ask for it
    // during static initialisation). DeleteInstance ends it at loop end; a
    // later Instance starts with an empty registry.
    static cCommand* Instance();
    static void DeleteInstance();

    cCommand(const cCommand&) = delete;
    cCommand& operator=(const cCommand&) = delete;

    const cResponse* Execute(int id, const cMessage& message);
    const cResponse* Execute(const cMessage& message) { return Execute(message.GetCommand(), message); }

    // Binds owner->handler to (channel, id), deleting the functor that held
    // the slot. Refused (false, logged) outside channels 0..4 or ids 0..CMD_END.
    template <class T>
    bool RegisterCmd(int channel, int id, T* owner, typename tcCmdFunctor<T>::tHandler handler)
    {
        return IsSlot(channel, id, "RegisterCmd") && Install(channel, id, new tcCmdFunctor<T>(owner, handler));
    }
    template <class T>
    bool RegisterCmd(int channel, int id, T* owner, typename tcCmdFunctor<T, cResponse*>::tHandler handler)
    {
        return IsSlot(channel, id, "RegisterCmd") &&
               Install(channel, id, new tcCmdFunctor<T, cResponse*>(owner, handler));
    }
    // True when (channel, id) has a functor.
    static bool IsRegistered(int channel, int id);
    // Empties every slot whose handler is bound to the object: an owner that
    // ends before the program leaves no handler behind.
    static void Forget(const void* owner);

    static std::string GetName(int id) { return cInternalCommand::GetInstance().GetName(id); }
    // The seven rate queries (QRY_RATE_LTM is not one).
    static bool IsRateQuery(int id);
    // Ids whose parameter is a password or access code: dispatch messages,
    // logs and traces leave it out.
    static bool IsPasswordBearing(int id) { return cInternalCommand::IsPasswordBearing(id); }

    // The current response: cleared (number and text id stay), read.
    void ClearResponse() { m_response.Clear(); }
    bool IsResponseOk() const { return m_response.IsOk(); }
    int GetResponseDCode() const { return m_response.GetDCode(); }
    bool HasResponseText() const { return !m_response.GetRawText().empty(); }
    const std::string& GetResponseText() const { return m_response.GetRawText(); }  // line ends included

    // The last dispatch error (code 6 and its message).
    const cError& GetError() const { return m_error; }
    // Off by default; switch it on for diagnosis.
    cLog& GetLog() { return m_log; }

    // The unit services used for conversions: the units module's by
    // default. Tests put recorders in; Restore puts the module's back.
    struct sUnitServices {
        double (*convert)(int channel, int from, int to, double value);
        int (*activeUnit)(int channel, int display);
    };
    static void SetUnitServices(const sUnitServices& services);
    static void RestoreUnitServices();
    // A value of the channel from one unit code into another, as the
    // dispatcher converts flagged commands and queries.
    static double ConvertUnits(int channel, int from, int to, double value);

private:
    cCommand();
    ~cCommand();

    bool IsSlot(int channel, int id, const char* who);
    bool Install(int channel, int id, cCmdFunctor* functor);
    // Runs the functor of (channel, id), keeping it alive for the call.
    const cResponse* Call(int channel, int id, cMessage& work);
    void Refuse(const std::string& message);
    static void ClearRegistry();

    cLog m_log;
    cError m_error;
    cResponse m_response;

    static cCommand* s_instance;
    static cCmdFunctor* s_registry[kChannelCount][kCommandSlots];
};
