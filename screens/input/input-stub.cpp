/*
 * Records the calls a placeholder dialog receives and then passes them on to cInputBase, so the
 * dialog behaves as the base does while the journal shows what reached it.
 */
#include "screens/input/input-stub.h"

#include "command/command.h"
#include "utility/stand-in-journal.h"

// Only the pointer to the name is kept, so the string must outlive the dialog; a literal does.
cInputStub::cInputStub(const WindowAttributes& attributes, const char* name, TextId title)
    : cInputBase(attributes), m_name(name)
{
    if (title != 0)
        SetTitle(title);
}

cInputStub::~cInputStub() { cCommand::Forget(this); }

bool cInputStub::Open(const cMessage& message)
{
    Note("Open " + std::to_string(message.GetChannel()) + " " + std::to_string(message.GetIndex()) + " " +
         message.GetParam());
    return cInputBase::Open(message);
}

bool cInputStub::HandleEvent(int code, int param)
{
    Note("HandleEvent " + std::to_string(code) + " " + std::to_string(param));
    return cInputBase::HandleEvent(code, param);
}

void cInputStub::Note(const std::string& call) const
{
    if (StandInJournal::IsEnabled())
        StandInJournal::Record(std::string(m_name) + "::" + call);
}
