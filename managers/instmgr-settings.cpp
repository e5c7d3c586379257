// The identity setters that write their settings, the head-pressure channel
// selections and the manager's command-error reply.
//
// Bridge until the start-up replay lands beside them: only what the
// command handlers use.
#include <cstdio>

#include "managers/instmgr.h"
#include "utility/poweron.h"

namespace {

constexpr int kPasswordLength = 6;
constexpr int kSerialNumberLength = 8;
constexpr int kDisplayCodeCommandError = 18;

} // namespace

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
    m_powerOn->SetString(SETTING_INSTRUMENT_SERIAL_NUMBER, serialNumber, kSerialNumberLength);
    return true;
}

bool cInstMgr::StoreMasterPassword(const std::string& password)
{
    m_masterPassword = password;
    m_powerOn->SetString(SETTING_MASTER_PASSWORD, password, kPasswordLength);
    return true;
}

bool cInstMgr::StoreCalibrationPassword(const std::string& password)
{
    m_calibrationPassword = password;
    m_powerOn->SetString(SETTING_CALIBRATION_PASSWORD, password, kPasswordLength);
    return true;
}

bool cInstMgr::StoreServicePassword(const std::string& password)
{
    m_servicePassword = password;
    m_powerOn->SetString(SETTING_SERVICE_PASSWORD, password, kPasswordLength);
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
