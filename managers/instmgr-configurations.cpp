// Factory defaults and the stored configurations: the manager copies the
// instrument mode itself and has the channels, the screens and the remote
// ports copy their own settings. Each answers ok false when the settings
// store failed on the way; slot 0 is the live one again at the end.
#include <string>

#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/remotemgr.h"
#include "managers/screenmgr.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

constexpr unsigned kModeAirData = 1;
constexpr int kDisplayCodeDefaults = 2;
constexpr int kDisplayCodeRedraw = 1;

// A slot above 4 (a negative index too) asks for nothing.
bool IsSlot(int index) { return static_cast<unsigned>(index) < static_cast<unsigned>(cPowerOn::kConfigurations); }

} // namespace

const cResponse* cInstMgr::SetDefaults(cMessage&)
{
    cMessage interval;
    interval.SetParam(std::to_string(kDefaultLogInterval));
    bool ok = false;
    TakeLogInterval(interval, ok);
    for (int channel = 0; channel < kChannelCount; ++channel)
        ok = ChannelMgr(channel)->SetDefaults() && ok;
    ok = ScreenMgr()->DefaultLayout() && ok;
    RemoteMgr()->StopTunnel();
    if (cOption::GetInstance()->IsSet(OPTION_ADTS)) {
        bool stored = true;
        SetInstrumentMode(kModeAirData, true, &stored);
        ok = stored && ok;
    }
    m_response.Clear();
    m_response.SetOk(ok);
    m_response.SetDCode(kDisplayCodeDefaults);
    return &m_response;
}

const cResponse* cInstMgr::LoadConfiguration(cMessage& message)
{
    m_response.Clear();
    const int slot = message.GetIndex();
    bool ok = true;
    if (IsSlot(slot)) {
        ok = LoadInstrumentMode(slot);
        ok = ScreenMgr()->LoadConfig(slot) && ok;
        for (int channel = 0; channel < kChannelCount; ++channel)
            ok = ChannelMgr(channel)->RecallSetup(slot) && ok;
        ok = RemoteMgr()->LoadConfiguration(slot) && ok;
        m_powerOn->SetConfiguration(0);
    }
    m_response.SetOk(ok);
    m_response.SetDCode(kDisplayCodeRedraw);
    return &m_response;
}

const cResponse* cInstMgr::SaveConfiguration(cMessage& message)
{
    m_response.Clear();
    const int slot = message.GetIndex();
    bool ok = true;
    if (IsSlot(slot)) {
        ok = SaveInstrumentMode(slot);
        ok = ScreenMgr()->SaveConfig(slot) && ok;
        for (int channel = 0; channel < kChannelCount; ++channel)
            ok = ChannelMgr(channel)->SaveSetup(slot) && ok;
        ok = RemoteMgr()->SaveConfiguration(slot) && ok;
        m_powerOn->SetConfiguration(0);
    }
    m_response.SetOk(ok);
    return &m_response;
}
