// Recording handlers on the real command bus: each id given an answer is
// registered on every channel; every call is kept with its message (the
// command id as the dispatcher set it), and may run an action first (push
// an error, change the message).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command/command.h"

class cRecordingBus {
public:
    using tAction = std::function<void(cMessage&)>;

    // The id answers with this response (ok, given text).
    void Answer(int id, const std::string& text, bool ok = true, tAction action = {});
    void Answer(int id, const cResponse& response, tAction action = {});
    // The id answers ok with the text the function gives for each call.
    void AnswerWith(int id, std::function<std::string(const cMessage&)> text);
    // The id answers with the response the function gives for each call.
    void RespondWith(int id, std::function<cResponse(const cMessage&)> response);

    const std::vector<cMessage>& Calls() const { return m_calls; }
    // The messages of the calls of one id, in order.
    std::vector<cMessage> CallsOf(int id) const;
    // The ids called, in order.
    std::vector<int> Ids() const;
    void Clear() { m_calls.clear(); }

private:
    const cResponse* Handle(cMessage& message);

    struct sAnswer {
        cResponse response;
        tAction action;
        std::function<std::string(const cMessage&)> text;
        std::function<cResponse(const cMessage&)> respond;
    };
    std::map<int, sAnswer> m_answers;
    std::vector<cMessage> m_calls;
    cResponse m_response;
};
