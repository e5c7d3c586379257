// The instrument mode: the option filters, the mode applied to the channels
// and screens, and the mode travelling with the configuration slots.
#include <initializer_list>

#include "command/command.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

// Mode 12 keeps whatever frame layout is set; a slot holding it leaves the
// live mode alone.
constexpr unsigned kModeAnyLayout = 12;

constexpr unsigned Modes(std::initializer_list<unsigned> modes)
{
    unsigned set = 0;
    for (unsigned mode : modes)
        set |= 1u << mode;
    return set;
}

// A set option allows only some of the modes 0 to 12; modes above 12 pass.
struct sModeFilter {
    int option;
    int condition;      // a second option the filter depends on, -1: none
    bool conditionSet;  // ... applies when that option is set (or not)
    unsigned allowed;   // bit n: mode n allowed
};

constexpr sModeFilter kModeFilters[] = {
    {OPTION_PSONLY, -1, false, Modes({0, 1, 4, 7, 12})},
    {OPTION_PTQCONLY, OPTION_VIRTUAL_QC, true, Modes({0, 5, 12})},
    {OPTION_PTQCONLY, OPTION_VIRTUAL_QC, false, Modes({0, 1, 6, 8, 12})},
};

bool IsRefused(unsigned mode)
{
    if (mode > kModeAnyLayout)
        return false;
    const cOption* options = cOption::GetInstance();
    for (const sModeFilter& filter : kModeFilters) {
        const bool applies = options->IsSet(filter.option) &&
                             (filter.condition < 0 || options->IsSet(filter.condition) == filter.conditionSet);
        if (applies && !(filter.allowed & (1u << mode)))
            return true;
    }
    return false;
}

} // namespace

bool cInstMgr::SetInstrumentMode(unsigned mode, bool screen, bool* stored)
{
    if (IsRefused(mode))
        return false;
    m_instrumentMode = mode;
    const bool written = m_powerOn->SetByte(SETTING_INSTRUMENT_MODE, static_cast<uint8_t>(mode));
    if (stored)
        *stored = written;
    // The resolution is set again for the channel's new units.
    cMessage message;
    for (int channel : {kChannelA, kChannelB, kChannelComputed}) {
        ChannelMgr(channel)->SelectUnitsForMode(mode);
        message.SetChannel(channel);
        message.SetParam(Execute(QRY_RES, message)->GetInt());
        Execute(CMD_RES, message);
        ChannelMgr(channel)->SetOwnerChannel(channel);
    }
    if (screen)
        ScreenMgr()->ApplyInstrumentMode(static_cast<int>(mode));
    return true;
}

bool cInstMgr::LoadInstrumentMode(int slot)
{
    bool stored = true;
    if (cOption::GetInstance()->IsNotSet(OPTION_ADTS)) {
        SetInstrumentMode(0, true, &stored);
        return stored;
    }
    uint8_t mode = 0;
    const bool read = m_powerOn->SetConfiguration(slot) && m_powerOn->GetByte(SETTING_INSTRUMENT_MODE, mode);
    m_powerOn->SetConfiguration(0);
    if (!read)
        return false;
    if (mode != kModeAnyLayout)
        SetInstrumentMode(mode, false, &stored);
    return stored;
}

bool cInstMgr::SaveInstrumentMode(int slot)
{
    bool stored = true;
    if (cOption::GetInstance()->IsNotSet(OPTION_ADTS)) {
        SetInstrumentMode(0, true, &stored);
        return stored;
    }
    uint8_t mode = 0;
    stored = m_powerOn->SetConfiguration(0) && m_powerOn->GetByte(SETTING_INSTRUMENT_MODE, mode) &&
             m_powerOn->SetConfiguration(slot) && m_powerOn->SetByte(SETTING_INSTRUMENT_MODE, mode);
    m_powerOn->SetConfiguration(0);
    return stored;
}

// ---- Commands of the instrument mode ----
// Not built yet: each handler answers the shared failure response.

// CMD_INSTRUMENT_MODE
const cResponse* cInstMgr::SelectInstrumentMode(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ENTER_CAL_SCREEN
const cResponse* cInstMgr::EnterCalibrationScreen(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SETUP_APP_CHAN
const cResponse* cInstMgr::SetupAppChannel(cMessage&) { return &RESPONSE_FAIL; }

// QRY_INSTRUMENT_MODE
const cResponse* cInstMgr::GetInstrumentModeName(cMessage&) { return &RESPONSE_FAIL; }

// QRY_INSTRUMENT_MODE_BOOL
const cResponse* cInstMgr::IsInstrumentMode(cMessage&) { return &RESPONSE_FAIL; }
