/*
 * Hands out queued messages and responses oldest first, copying each into a member before popping
 * it, so a returned reference keeps its content only until the same method runs again.
 */
#include "command/command-set.h"

#include "command/cmd-internal.h"

const cMessage& cCommandSetQueues::NextMessage()
{
    if (m_messages.empty()) {
        m_next.SetCommand(CMD_NONE);
        m_next.SetParam("");
        return m_next;
    }
    m_next = m_messages.front();
    m_messages.pop_front();
    return m_next;
}

const cResponse& cCommandSetQueues::NextResponse()
{
    if (m_responses.empty()) {
        m_nextResponse.SetOk(false);
        m_nextResponse.SetText("");
        return m_nextResponse;
    }
    m_nextResponse = m_responses.front();
    m_responses.pop_front();
    return m_nextResponse;
}
