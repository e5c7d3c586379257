// The replay of the instrument-level stored settings at start-up, the
// identity setters that write their settings, the head-pressure channel
// selections and the manager's command-error reply.
#include <cstdio>

#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/instmgr-text-settings.h"
#include "managers/screenmgr.h"
#include "managers/senmgr.h"
#include "utility/channels.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

constexpr int kUserUnitNameLength = 8;
constexpr int kStoredHeadChannelLength = 16;

constexpr int kDisplayCodeCommandError = 18;

// The instrument modes the start-up falls back to when the stored one is
// refused: altitude under "PSONLY", else air data without "PTQCONLY", else
// Pt or Qc.
constexpr unsigned kModePressure = 0;
constexpr unsigned kStoredModeAirData = 1;
constexpr unsigned kModePt = 5;
constexpr unsigned kModeQc = 6;
constexpr unsigned kModeAltitude = 7;

// A date field past its limit reads as 0.
int32_t Limited(int32_t value, int32_t limit) { return value > limit ? 0 : value; }

} // namespace

bool cInstMgr::LoadNvMem()
{
    cOption* options = cOption::GetInstance();

    // 1. Instrument mode.
    if (options->IsSet(OPTION_ADTS)) {
        uint8_t stored = 0;
        m_powerOn->GetByte(SETTING_INSTRUMENT_MODE, stored);
        if (!SetInstrumentMode(stored, false)) {
            unsigned fallback = kModeQc;
            if (options->IsSet(OPTION_PSONLY))
                fallback = kModeAltitude;
            else if (options->IsNotSet(OPTION_PTQCONLY))
                fallback = kStoredModeAirData;
            else if (options->IsSet(OPTION_VIRTUAL_QC))
                fallback = kModePt;
            SetInstrumentMode(fallback, true);
        }
    } else {
        SetInstrumentMode(kModePressure, true);
    }

    // 2. to 4. Passwords, serial number, the customer-order marks.
    m_powerOn->GetText(kMasterPasswordSetting, m_masterPassword);
    m_powerOn->GetText(kCalibrationPasswordSetting, m_calibrationPassword);
    m_powerOn->GetText(kServicePasswordSetting, m_servicePassword);
    m_powerOn->GetText(kSerialNumberSetting, m_serialNumber);
    m_powerOn->GetText(kSalesSpecialSetting, m_salesSpecial);
    m_powerOn->GetText(kDeviationSetting, m_deviation);

    // 5. Date of manufacture; an item never stored keeps its default.
    uint8_t month = static_cast<uint8_t>(m_month);
    uint8_t day = static_cast<uint8_t>(m_day);
    int year = m_year;
    m_powerOn->GetByte(SETTING_MANUFACTURE_MONTH, month);
    m_powerOn->GetByte(SETTING_MANUFACTURE_DAY, day);
    m_powerOn->GetUShort(SETTING_MANUFACTURE_YEAR, year);
    m_month = Limited(month, 12);
    m_day = Limited(day, 31);
    m_year = Limited(year, 9999);
    RebuildDateText();

    // 6. User units: scales, bases (by the stored unit's keyword), names;
    // one never stored keeps its default.
    const struct {
        unsigned index;
        int scale;
        int base;
        int name;
    } kUserUnits[] = {
        {1, SETTING_USER_UNIT_1_SCALE, SETTING_USER_UNIT_1_BASE, SETTING_USER_UNIT_1_NAME},
        {2, SETTING_USER_UNIT_2_SCALE, SETTING_USER_UNIT_2_BASE, SETTING_USER_UNIT_2_NAME},
    };
    for (const auto& unit : kUserUnits) {
        float scale = 0.0f;
        if (m_powerOn->GetFloat(unit.scale, scale))
            SetUserUnitScale(unit.index, scale);
    }
    for (const auto& unit : kUserUnits) {
        uint8_t base = 0;
        if (m_powerOn->GetByte(unit.base, base))
            SetUserUnitBaseFromText(unit.index, GetUnitKeyword(base));
    }
    for (const auto& unit : kUserUnits) {
        std::string name;
        if (m_powerOn->GetString(unit.name, name, kUserUnitNameLength))
            SetUserUnitName(unit.index, name);
    }

    // 7. Asset tag; 8. data-log interval.
    m_powerOn->GetText(kAssetTagSetting, m_assetTag);
    LoadLogInterval();

    // 9. Head-pressure channel selections, through the handler itself; a
    // refused one becomes "ALL".
    for (int source : {SOURCE_INTERNAL, SOURCE_LOCAL}) {
        std::string& selection = HeadPressureChannelText(source);
        m_powerOn->GetString(HeadPressureChannelSetting(source), selection, kStoredHeadChannelLength);
        cMessage message;
        message.SetSource(source);
        message.SetParam(selection);
        if (!SetHeadPressureChannel(message)->IsOk()) {
            message.SetParam("ALL");
            SetHeadPressureChannel(message);
        }
    }

    // 10. A changed module gets its channel's defaults (unless "K+W"); the
    // screens their default layout once.
    bool changed = false;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        cSensorMgr* sensorMgr = ChannelMgr(channel)->GetSensorMgr();
        if (!sensorMgr->CheckPrimarySerialNumber())
            continue;
        changed = true;
        LogPrintf(stderr, 0, "managers/instmgr", __LINE__, "SENSOR MODULE CHANGED!");
        if (options->IsNotSet(OPTION_K_W))
            sensorMgr->ApplyDefaultSettings();
    }
    if (changed)
        ScreenMgr()->DefaultLayout();

    // 11. Local gravity.
    double gravity = 0.0;
    m_powerOn->GetDouble(SETTING_LOCAL_GRAVITY, gravity);
    SetLocalGravity(gravity);
    return true;
}

void cInstMgr::RebuildDateText()
{
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", static_cast<int>(m_month), static_cast<int>(m_day),
                  static_cast<int>(m_year));
    m_dateText = text;
}

bool cInstMgr::StoreSerialNumber(const std::string& serialNumber)
{
    m_serialNumber = serialNumber;
    m_powerOn->SetText(kSerialNumberSetting, serialNumber);
    return true;
}

bool cInstMgr::StoreMasterPassword(const std::string& password)
{
    m_masterPassword = password;
    m_powerOn->SetText(kMasterPasswordSetting, password);
    return true;
}

bool cInstMgr::StoreCalibrationPassword(const std::string& password)
{
    m_calibrationPassword = password;
    m_powerOn->SetText(kCalibrationPasswordSetting, password);
    return true;
}

bool cInstMgr::StoreServicePassword(const std::string& password)
{
    m_servicePassword = password;
    m_powerOn->SetText(kServicePasswordSetting, password);
    return true;
}

std::string& cInstMgr::HeadPressureChannelText(int source)
{
    return m_headPressureChannel[source == SOURCE_LOCAL ? 1 : 0];
}

int cInstMgr::HeadPressureChannelSetting(int source)
{
    return source == SOURCE_LOCAL ? SETTING_HEAD_PRESSURE_CHANNEL_LOCAL : SETTING_HEAD_PRESSURE_CHANNEL_REMOTE;
}

const cResponse* cInstMgr::CommandError(const std::string& text)
{
    m_response.Clear();
    m_response.SetDCode(kDisplayCodeCommandError);
    m_response.SetText("Instrument Command Error:" + text);
    return &m_response;
}
