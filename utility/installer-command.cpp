/*
 * Answers from the one member response, cleared first so that a refused request shows no result of
 * an earlier one.
 */
#include "utility/installer-command.h"

#include "utility/installer-setting.h"
#include "utility/installer.h"

const cResponse* cInstallCommand::Execute(cMessage& message)
{
    m_response.Clear();
    if (!RemoteInstallSetting::IsEnabled() || !m_portOfSource)
        return &m_response;
    // The port is looked up per request, since each may come from another source.
    const sRequestPort request = m_portOfSource(message.GetSource());
    if (!request.port)
        return &m_response;
    cInstaller installer(*request.port, request.lineEndedAtCr);
    installer.Run();
    // Only a test's exit seam comes back here.
    m_response.SetOk(true);
    return &m_response;
}
