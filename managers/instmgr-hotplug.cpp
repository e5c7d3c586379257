// The hot plug of channel C: while the channel has no module, each call
// does one step: set a speed on the port, send the module identity request,
// wait up to half a second for any answer. An answer initialises the
// channel again, which detects the module at that speed; a module that
// stops answering is reported and looked for again.
#include <cstdio>

#include "command/command.h"
#include "communications/comm.h"
#include "communications/protocol.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/senmgr.h"
#include "utility/channels.h"
#include "utility/log.h"
#include "utility/option.h"

namespace {

// The speed that follows each speed index: 9600, 19200, 38400, 115200,
// 57600, 9600, ...
constexpr int32_t kNextSpeed[] = {1, 2, 4, 0, 3};
static_assert(sizeof kNextSpeed / sizeof kNextSpeed[0] == kBaudIndexes, "one successor per speed");

// Longest wait for an answer at one speed, seconds.
constexpr double kAnswerWait = 0.5;

constexpr int kDisplayCodeChannelChanged = 3;
constexpr int kHotPlugRedraw = 1;
constexpr int kAuxiliaryLines = 3;

} // namespace

int32_t cInstMgr::NextHotPlugSpeed(int portSpeedIndex, int32_t current)
{
    if (portSpeedIndex < 0 || portSpeedIndex >= kBaudIndexes)
        return current;
    return kNextSpeed[portSpeedIndex];
}

cComm* cInstMgr::HotPlugPort()
{
    return ChannelMgr(kChannelC)->GetSensorMgr()->GetCurrentSensor()->GetProtocol()->GetComm();
}

int cInstMgr::HotPlugPortSpeedIndex() const { return HotPlugPort()->GetBaudIndex(); }

void cInstMgr::HotPlug(int channel)
{
    cSensorMgr* sensorMgr = ChannelMgr(channel)->GetSensorMgr();
    // A new sensor creation then tries only the port's present speed.
    sensorMgr->SetHotPlugged(true);
    cMessage message;
    message.SetChannel(channel);
    bool advanceSpeed = true;
    cComm* port = HotPlugPort();

    switch (m_hotPlugState) {
    case HOTPLUG_CONNECTED:
        // The module stopped answering: look again from the speed it had.
        sensorMgr->GetCurrentSensorIfAny()->ClearRawReading();
        message.SetIndex(kDisplayCodeChannelChanged);
        Execute(CMD_DCODE, message);
        message.SetIndex(kHotPlugRedraw);
        Execute(CMD_DCODE, message);
        LogPrintf(stderr, 0, "managers/instmgr", __LINE__, "Disconnected channel : %u", static_cast<unsigned>(channel));
        UpdateDeltaOption();
        advanceSpeed = false;
        // fall through
    case HOTPLUG_LOOK:
        if (cOption::GetInstance()->IsSet(OPTION_BARATRON_ZERO))
            m_hotPlugSpeedIndex = Execute(QRY_REMOTE_SENSOR_BAUD, message)->GetNumber();
        else if (advanceSpeed)
            m_hotPlugSpeedIndex = NextHotPlugSpeed(port->GetBaudIndex(), m_hotPlugSpeedIndex);
        port->SetBaudIndex(m_hotPlugSpeedIndex);
        m_hotPlugState = HOTPLUG_ASK;
        break;
    case HOTPLUG_ASK:
        sensorMgr->GetCurrentSensor()->BeginHotPlugProbe();
        m_hotPlugWatch.Start();
        m_hotPlugState = HOTPLUG_WAIT;
        break;
    case HOTPLUG_WAIT:
        port->Update();
        if (port->CharAvailable()) {
            LogPrintf(stderr, 0, "managers/instmgr", __LINE__,
                      "Hot plug detected!  Response received on channel %u, initializing with baud:%s...",
                      static_cast<unsigned>(channel), port->GetBaudText().c_str());
            sensorMgr->GetCurrentSensor()->EndHotPlugProbe();
            // The module is identified and read between the loop's other
            // work: nobody waits for it.
            if (sensorMgr->GetCurrentSensor()->BeginConnect()) {
                m_hotPlugState = HOTPLUG_CONNECT;
                break;
            }
            ConnectChannel(channel, port);
        } else if (m_hotPlugWatch.Elapsed() > kAnswerWait) {
            port->Purge();
            m_hotPlugState = HOTPLUG_LOOK;
        }
        break;
    case HOTPLUG_CONNECT:
        if (!sensorMgr->GetCurrentSensor()->StepConnect())
            ConnectChannel(channel, port);
        break;
    default:
        break;
    }
}

void cInstMgr::ConnectChannel(int channel, cComm* port)
{
    cSensorMgr* sensorMgr = ChannelMgr(channel)->GetSensorMgr();
    ChannelMgr(channel)->Init(static_cast<int>(m_hotPlugPort));
    if (!sensorMgr->GetCurrentSensor()->IsFound()) {
        port->Purge();
        m_hotPlugState = HOTPLUG_LOOK;
        return;
    }
    // The new module shows the auxiliary lines that were set.
    cMessage lines;
    lines.SetChannel(channel);
    for (int line = 0; line < kAuxiliaryLines; ++line) {
        lines.SetIndex(line);
        lines.SetParam(Execute(QRY_AUXDISP, lines)->GetTextUpperTrimmed());
        Execute(CMD_AUXDISP, lines);
    }
    cMessage message;
    message.SetChannel(channel);
    message.SetIndex(kDisplayCodeChannelChanged);
    Execute(CMD_DCODE, message);
    message.SetIndex(kHotPlugRedraw);
    Execute(CMD_DCODE, message);
    m_hotPlugState = HOTPLUG_CONNECTED;
    UpdateDeltaOption();
}
