#include "screens/app/app-measure.h"

#include "command/command.h"

namespace {

constexpr TextId kMeasureTitle = 197;

} // namespace

cAppMeasure::cAppMeasure(const WindowAttributes& attributes)
    : cAppStub(attributes, "cAppMeasure", kMeasureTitle, CMD_APP_MEASURE_RESET)
{
    cCommand* command = cCommand::Instance();
    // The emulation's peak line (PEAKUNIT) sets and reads the same lines
    // through the display's own ids.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        command->RegisterCmd(channel, QRY_AUXDISP, this, &cAppMeasure::OnAuxiliaryQuery);
        command->RegisterCmd(channel, CMD_AUXDISP, this, &cAppMeasure::OnAuxiliarySet);
        command->RegisterCmd(channel, QRY_GUI_AUXILIARY_DISPLAY, this, &cAppMeasure::OnAuxiliaryQuery);
        command->RegisterCmd(channel, CMD_GUI_AUXILIARY_DISPLAY, this, &cAppMeasure::OnAuxiliarySet);
    }
}

int cAppMeasure::GetFrameChannel(int slot) const
{
    return slot >= 0 && slot < kFrameSlots ? m_frameChannels[slot] : 0;
}

void cAppMeasure::SetFrameChannel(int slot, int channel)
{
    if (slot >= 0 && slot < kFrameSlots)
        m_frameChannels[slot] = channel;
}

void cAppMeasure::SetStartup(bool startup)
{
    Note(std::string("SetStartup ") + (startup ? "1" : "0"));
    m_startup = startup;
}

bool cAppMeasure::IsLine(const cMessage& message)
{
    return message.GetChannel() >= 0 && message.GetChannel() < kChannelCount && message.GetIndex() >= 0 &&
           message.GetIndex() < kAuxiliaryLines;
}

const cResponse* cAppMeasure::OnAuxiliaryQuery(cMessage& message)
{
    m_response.Clear();
    if (!IsLine(message))
        return &m_response;
    m_response.SetText(m_auxiliary[message.GetChannel()][message.GetIndex()]);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppMeasure::OnAuxiliarySet(cMessage& message)
{
    m_response.Clear();
    if (!IsLine(message))
        return &m_response;
    Note("SetAuxiliary " + std::to_string(message.GetChannel()) + " " + std::to_string(message.GetIndex()) + " " +
         message.GetParam());
    m_auxiliary[message.GetChannel()][message.GetIndex()] = message.GetParam();
    m_response.SetOk(true);
    return &m_response;
}
