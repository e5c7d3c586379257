#include "screens/app/app-measure.h"

#include <utility>

#include "command/command.h"

namespace {

constexpr TextId kMeasureTitle = 197;

} // namespace

cAppMeasure::cAppMeasure(const WindowAttributes& attributes)
    : cAppStub(attributes, "cAppMeasure", kMeasureTitle, CMD_APP_MEASURE_RESET)
{
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        command->RegisterCmd(channel, QRY_AUXDISP, this, &cAppMeasure::OnAuxiliaryQuery);
        command->RegisterCmd(channel, CMD_AUXDISP, this, &cAppMeasure::OnAuxiliarySet);
        for (int id : {CMD_AUXDISP_RELOAD, CMD_CALDISP, CMD_APP_MEASURE_TARE})
            command->RegisterCmd(channel, id, this, &cAppMeasure::OnRecorded);
        // The emulation's peak line (PEAKUNIT) sets and reads the same lines
        // through the display's own ids.
        command->RegisterCmd(channel, QRY_GUI_AUXILIARY_DISPLAY, this, &cAppMeasure::OnAuxiliaryQuery);
        command->RegisterCmd(channel, CMD_GUI_AUXILIARY_DISPLAY, this, &cAppMeasure::OnAuxiliarySet);
    }
}

int cAppMeasure::GetFrameChannel(int slot) const
{
    return slot >= 0 && slot < kFrameSlots ? m_frameChannels[slot] : 0;
}

bool cAppMeasure::SetDisplayFormat(int format)
{
    Note("SetDisplayFormat " + std::to_string(format));
    if (format < 0 || format >= kFormats)
        return false;
    m_displayFormat = format;
    return true;
}

bool cAppMeasure::SetFrameChannel(int slot, int channel)
{
    Note("SetFrameChannel " + std::to_string(slot) + " " + std::to_string(channel));
    if (slot < 0 || slot >= kFrameSlots)
        return false;
    m_frameChannels[slot] = channel;
    return true;
}

bool cAppMeasure::ApplyInstrumentMode(int mode)
{
    Note("ApplyInstrumentMode " + std::to_string(mode));
    return false;
}

void cAppMeasure::RestoreSettings() { Note("RestoreSettings"); }

void cAppMeasure::CopySettings(int from, int to) { Note("CopySettings " + std::to_string(from) + " " + std::to_string(to)); }

const cResponse* cAppMeasure::OnRecorded(cMessage& message)
{
    static const std::pair<int, const char*> kNames[] = {
        {CMD_AUXDISP_RELOAD, "AuxiliaryReload"}, {CMD_CALDISP, "CalibrationDisplay"}, {CMD_APP_MEASURE_TARE, "Tare"}};
    for (const auto& [id, name] : kNames)
        if (id == message.GetCommand())
            Note(std::string(name) + " " + std::to_string(message.GetChannel()) + " " + message.GetParam());
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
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
