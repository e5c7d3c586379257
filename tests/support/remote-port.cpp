/*
 * Hands queued input to its caller one entry per Update, and clears the line, output and change
 * flags as they are read, so each is reported once.
 */
#include "support/remote-port.h"

bool cRemotePort::Update()
{
    if (m_hook)
        m_hook();
    // The hook has already run, so a line it sends can be taken in this same Update.
    if (m_lines.empty())
        return false;
    m_current = m_lines.front().bytes;
    m_lineReady = m_lines.front().ended;
    m_lines.pop_front();
    return true;
}

bool cRemotePort::LineReady()
{
    const bool ready = m_lineReady;
    m_lineReady = false;
    return ready;
}

const std::string& cRemotePort::GetLine() { return m_current; }

bool cRemotePort::OutputRequested()
{
    const bool requested = m_outputRequested;
    m_outputRequested = false;
    return requested;
}

bool cRemotePort::RemoteActivityChanged()
{
    ++m_changedQuestions;
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}
