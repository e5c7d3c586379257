// What the remote command sets share: the queues the remote road drains
// after each line, and the run of a custom handler by parser code.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"

// Converted messages waiting for the remote road, and queued responses
// (which no command set fills). Next* return one object kept here, valid
// until the next call.
class cCommandSetQueues {
public:
    void Push(const cMessage& message) { m_messages.push_back(message); }

    bool HasMessage() const { return !m_messages.empty(); }
    // The oldest message, removed; with none queued, command 0 and an empty
    // parameter, the other fields as the last message taken left them.
    const cMessage& NextMessage();
    bool HasResponse() const { return !m_responses.empty(); }
    // The oldest response, removed; with none, ok false and the empty text.
    const cResponse& NextResponse();

private:
    std::deque<cMessage> m_messages;
    std::deque<cResponse> m_responses;
    cMessage m_next;
    cResponse m_nextResponse;
};

// Runs the handler of the message's parser code in a command set's custom
// map. A code without a row ("Custom command not found:") or with an empty
// one ("Command not assigned:") sets the error record to code 6 with the
// code and parameter (not pushed), logs the oldest pending error and gives
// RESPONSE_FAIL.
template <class Set>
const cResponse* RunCustomHandler(Set& set, const std::map<int32_t, const cResponse* (Set::*)(cMessage&)>& handlers,
                                  cMessage& message, cError& error, cLog& log)
{
    log.Write("Execute");
    const auto found = handlers.find(message.GetParserCode());
    if (found == handlers.end() || found->second == nullptr) {
        const char* what = found == handlers.end() ? "Custom command not found:" : "Command not assigned:";
        error.SetCode(ERR_UNASSIGNED);
        error.SetMessage(what + std::to_string(message.GetParserCode()) + " " + message.GetParam());
        log.Write(cError::PeekMessage());
        return &RESPONSE_FAIL;
    }
    return (set.*(found->second))(message);
}
