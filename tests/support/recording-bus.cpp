/*
 * Plays scripted answers on the command bus and logs what was asked. Each Answer stores an entry
 * and registers Handle for its id; the bus then calls Handle, which looks the entry up by the
 * message's command id and builds the reply from it.
 */
#include "support/recording-bus.h"

#include "utility/channels.h"

void cRecordingBus::Answer(int id, const std::string& text, bool ok, tAction action)
{
    cResponse response(ok);
    response.SetText(text);
    Answer(id, response, std::move(action));
}

void cRecordingBus::AnswerWith(int id, std::function<std::string(const cMessage&)> text)
{
    // Answer replaces the whole entry for the id, so the function has to be set after it.
    Answer(id, cResponse(true));
    m_answers[id].text = std::move(text);
}

void cRecordingBus::RespondWith(int id, std::function<cResponse(const cMessage&)> response)
{
    Answer(id, cResponse(true));
    m_answers[id].respond = std::move(response);
}

void cRecordingBus::Answer(int id, const cResponse& response, tAction action)
{
    m_answers[id] = {response, std::move(action), {}, {}};
    for (int channel = 0; channel < kChannelCount; ++channel)
        cCommand::Instance()->RegisterCmd(channel, id, this, &cRecordingBus::Handle);
}

const cResponse* cRecordingBus::Handle(cMessage& message)
{
    // Logged before the action runs, so the log keeps the message as it arrived.
    m_calls.push_back(message);
    const sAnswer& answer = m_answers[message.GetCommand()];
    if (answer.action)
        answer.action(message);
    m_response = answer.response;
    if (answer.text)
        m_response.SetText(answer.text(message));
    // A respond function replaces the response whole, including any text set above.
    if (answer.respond)
        m_response = answer.respond(message);
    return &m_response;
}

std::vector<cMessage> cRecordingBus::CallsOf(int id) const
{
    std::vector<cMessage> calls;
    for (const cMessage& call : m_calls)
        if (call.GetCommand() == id)
            calls.push_back(call);
    return calls;
}

std::vector<int> cRecordingBus::Ids() const
{
    std::vector<int> ids;
    for (const cMessage& call : m_calls)
        ids.push_back(call.GetCommand());
    return ids;
}
