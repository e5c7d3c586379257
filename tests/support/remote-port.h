// A remote port for tests of the remote road: whole lines go in, one per
// Update, and what the road writes is kept. The remote-state flags and the
// GPIB talk request are set by the test; a hook may run at every Update.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "support/scripted-port.h"

class cRemotePort : public cScriptedPort {
public:
    cRemotePort() : cScriptedPort(0, 0, '*') {}

    // A line arriving (with its line end, as a host sends it).
    void Send(const std::string& line) { m_lines.push_back({line, true}); }
    // Bytes of a line that has not ended: an Update takes them, no line is
    // ready.
    void SendUnended(const std::string& bytes) { m_lines.push_back({bytes, false}); }
    // The GPIB controller addresses the instrument to talk.
    void RequestOutput() { m_outputRequested = true; }
    void SetRemote(bool active, bool changed)
    {
        m_remote = active;
        m_changed = changed;
    }
    void OnUpdate(std::function<void()> hook) { m_hook = std::move(hook); }
    // What was written since the last call.
    std::string TakeWritten()
    {
        std::string written = Written();
        ClearWritten();
        return written;
    }
    int ChangedQuestions() const { return m_changedQuestions; }

    bool Update() override;
    bool LineReady() override;
    const std::string& GetLine() override;
    bool OutputRequested() override;
    bool IsRemoteActive() override { return m_remote; }
    bool GoToLocal() override
    {
        m_remote = false;
        return true;
    }
    bool RemoteActivityChanged() override;

private:
    struct sInput {
        std::string bytes;
        bool ended;
    };
    std::deque<sInput> m_lines;
    std::string m_current;
    bool m_lineReady = false;
    bool m_outputRequested = false;
    bool m_remote = false;
    bool m_changed = false;
    int m_changedQuestions = 0;
    std::function<void()> m_hook;
};
