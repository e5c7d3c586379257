/*
 * Answers commands from a table keyed by command and channel, which Set() fills and Handle()
 * reads, a pair that was never set being answered as not ok.
 */
#include "support/channel-answers.h"

#include "command/command.h"
#include "screens/screen-commands.h"
#include "utility/channels.h"

cChannelAnswers::~cChannelAnswers() { cCommand::Forget(this); }

void cChannelAnswers::Set(int id, int channel, const std::string& text, int number, bool ok)
{
    cResponse answer(ok);
    answer.SetText(text);
    answer.SetNumber(number);
    // Setting a pair again only replaces its answer, without another registration.
    if (m_answers.find({id, channel}) == m_answers.end())
        RegisterOnEveryChannel(this, id, &cChannelAnswers::Handle);
    m_answers[{id, channel}] = answer;
}

void cChannelAnswers::SetAll(int id, const std::string& text, int number)
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        Set(id, channel, text, number);
}

const cResponse* cChannelAnswers::Handle(cMessage& message)
{
    // Commands from 3000 up are answered too, but not logged.
    if (message.GetCommand() < 3000) {
        commands.push_back(cCommand::GetName(message.GetCommand()) + " " + std::to_string(message.GetChannel()));
        params.push_back(message.GetParam());
    }
    const auto found = m_answers.find({message.GetCommand(), message.GetChannel()});
    // Kept in a member because the caller gets a pointer to it; the next command overwrites it.
    m_response = found == m_answers.end() ? cResponse(false) : found->second;
    return &m_response;
}
