#include "screens/app/app-leaktest.h"

#include <string>

#include "command/command.h"
#include "utility/channels.h"

namespace {

constexpr TextId kTitle = 174;

} // namespace

cAppLeakTest::cAppLeakTest(const WindowAttributes& attributes) : cAppStub(attributes, "cAppLeakTest", kTitle)
{
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        command->RegisterCmd(channel, CMD_APP_LEAKTEST_CHAN, this, &cAppLeakTest::OnChannel);
        command->RegisterCmd(channel, CMD_APP_LEAKTEST_NUMERIC_EX, this, &cAppLeakTest::OnNumeric);
        command->RegisterCmd(channel, CMD_APP_LEAKTEST_RESET, this, &cAppLeakTest::OnReset);
    }
}

bool cAppLeakTest::IsTestRunning(int channel)
{
    cMessage query;
    query.SetChannel(channel);
    return cCommand::Instance()->Execute(QRY_LEAK_STATE, query)->GetTextUpperTrimmed() == "RUNNING";
}

const cResponse* cAppLeakTest::OnChannel(cMessage& message)
{
    if (IsTestRunning(m_channel)) {
        cMessage stop;
        stop.SetChannel(m_channel);
        cCommand::Instance()->Execute(CMD_LEAK_STOP, stop);
    }
    m_channel = message.GetChannel();
    m_running = IsTestRunning(m_channel);
    Note("Channel " + std::to_string(m_channel));
    m_response.Clear();
    m_response.SetDCode(kDisplayCodeRows);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppLeakTest::OnNumeric(cMessage& message)
{
    if (message.GetIndex() != kStartStopButton) {
        m_response.Clear();
        return &m_response;
    }
    m_running = !m_running;
    Note(std::string(m_running ? "Start " : "Stop ") + std::to_string(message.GetChannel()));
    cMessage local = message;
    local.SetSource(SOURCE_LOCAL);
    cCommand* command = cCommand::Instance();
    if (command->Execute(m_running ? CMD_LEAK_START : CMD_LEAK_STOP, local)->IsOk()) {
        command->Execute(CMD_APP_LEAKTEST_RESET, local);
        Note("Menu");
    }
    // The refresh above used the response.
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppLeakTest::OnReset(cMessage&)
{
    m_running = IsTestRunning(m_channel);
    Note("Reset " + std::to_string(m_channel));
    m_response.Clear();
    m_response.SetDCode(kDisplayCodeRows);
    m_response.SetOk(true);
    return &m_response;
}
