/*
 * Records the calls it gets and answers the reset command with ok and the display code given at
 * construction.
 */
#include "screens/app/app-stub.h"

#include "command/command.h"
#include "screens/screen-commands.h"
#include "utility/stand-in-journal.h"

cAppStub::cAppStub(const WindowAttributes& attributes, const char* name, TextId title, int resetId, int resetCode)
    : cAppBase(attributes), m_name(name), m_resetCode(resetCode)
{
    SetTitleText(title);
    // With CMD_NONE no handler is registered, so no command leads to OnReset.
    if (resetId != CMD_NONE)
        RegisterOnEveryChannel(this, resetId, &cAppStub::OnReset);
}

cAppStub::~cAppStub() { cCommand::Forget(this); }

void cAppStub::Activate(const cMessage& message)
{
    Note("Activate " + std::to_string(message.GetChannel()) + " " + message.GetParam());
}

bool cAppStub::HandleEvent(int code, int param)
{
    Note("HandleEvent " + std::to_string(code) + " " + std::to_string(param));
    // The call is recorded first, so its entry stands ahead of whatever the base's handling leads
    // to.
    return cAppBase::HandleEvent(code, param);
}

void cAppStub::Note(const std::string& call) const
{
    if (StandInJournal::IsEnabled())
        StandInJournal::Record(std::string(m_name) + "::" + call);
}

const cResponse* cAppStub::OnReset(cMessage&)
{
    Note("Reset");
    m_response.Clear();
    m_response.SetDCode(m_resetCode);
    m_response.SetOk(true);
    return &m_response;
}
