#include "screens/app/app-logging.h"

#include <string>

#include "command/command.h"
#include "utility/channels.h"
#include "utility/usb-logfile.h"

namespace {

constexpr TextId kLoggingTitle = 186;

// The log of a selector; null for any other selector.
USBLogFile* LogOf(int selector)
{
    if (selector == cAppLogging::kDataLog)
        return &gGraphLogFile;
    if (selector == cAppLogging::kRemoteLog)
        return &gRemoteLogFile;
    return nullptr;
}

} // namespace

cAppLogging::cAppLogging(const WindowAttributes& attributes)
    : cAppStub(attributes, "cAppLogging", kLoggingTitle, CMD_APP_LOGGING_RESET, DCODE_SETTING)
{
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        command->RegisterCmd(channel, CMD_APP_LOGGING_INPUT_FILE, this, &cAppLogging::OnInputFile);
        command->RegisterCmd(channel, CMD_APP_LOGGING_ALPHA_EX, this, &cAppLogging::OnAlphaDone);
        command->RegisterCmd(channel, CMD_APP_LOGGING_SET_GRAPH_FORMAT, this, &cAppLogging::OnSetGraphFormat);
        command->RegisterCmd(channel, CMD_APP_LOGGING_UNMOUNT_OK, this, &cAppLogging::OnUnmountOk);
    }
}

const cResponse* cAppLogging::OnInputFile(cMessage& message)
{
    m_response.Clear();
    USBLogFile* log = LogOf(message.GetIndex());
    if (!log)
        return &m_response;
    if (log->IsOpen()) {
        Note("Close " + std::to_string(message.GetIndex()));
        log->Close();
        m_response.SetDCode(DCODE_SETTING);
    } else {
        Note("AskFileName " + std::to_string(message.GetIndex()));
    }
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppLogging::OnAlphaDone(cMessage& message)
{
    m_response.Clear();
    const std::string name = message.GetParam();
    const int selector = message.GetIndex();
    USBLogFile* log = LogOf(selector);
    if (name.size() < kShortestName || !log)
        return &m_response;
    const bool remote = message.IsRemote();
    Note(std::string(remote ? "Append " : "Open ") + std::to_string(selector) + " " + name);
    bool opened = false;
    if (selector == kDataLog)
        opened = remote ? gGraphLogFile.AppendFile(name, message.GetChannel()) : gGraphLogFile.OpenFile(name, m_channel);
    else
        opened = remote ? gRemoteLogFile.AppendFile(name) : gRemoteLogFile.OpenFile(name);
    if (!opened || !log->IsOpen())
        return &m_response;

    // Shown again; for a remote source only when it is on show.
    cCommand* command = cCommand::Instance();
    cMessage request;
    if (!remote || command->Execute(QRY_CURRENT_APP, request)->GetInt() == kScreenId)
        command->Execute(CMD_APP_LOGGING, request);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppLogging::OnSetGraphFormat(cMessage& message)
{
    m_response.Clear();
    const std::string format = message.GetParamUpperTrimmed();
    if (format != "DAT" && format != "CSV")
        return &m_response;
    m_grapher = format == "DAT";
    m_response.SetDCode(DCODE_SETTING);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppLogging::OnUnmountOk(cMessage&)
{
    Note("UnmountOk");
    USBLogFile::CloseAll();
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}
