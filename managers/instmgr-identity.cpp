// The instrument manager's handlers: identity, version and information
// queries, the customer-order marks and the operating-time counters.
#include <string>

#include "command/command.h"
#include "communications/comm-gpib.h"
#include "managers/instmgr.h"
#include "managers/instmgr-text-settings.h"
#include "managers/remotemgr.h"
#include "utility/control-bytes.h"
#include "utility/mstring.h"
#include "utility/os-version.h"
#include "utility/poweron.h"
#include "utility/program-version.h"
#include "utility/two-digit-year.h"

namespace {

constexpr const char* kMaker = "ZENTAR";

// The longest deviation mark a command takes.
constexpr size_t kMaxDeviation = 14;

// The screen whose text the marks change: a redraw when it is on show.
constexpr int kScreenInstrumentInformation = 5;
constexpr int kIdentityRedraw = 1;

const std::string& ModelText()
{
    static const std::string model = "KTR4700";
    return model;
}

// The digits of a decimal number that fits a signed 32-bit integer, without
// leading zeros; empty when the text is no such number.
std::string Int32Digits(const std::string& text)
{
    constexpr long long kMax = 2147483647LL;
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > kMax)
            return "";
    }
    return std::to_string(value);
}

} // namespace

// When a mark changed: the instrument-information screen redraws.
void cInstMgr::RedrawInformationScreen()
{
    m_message.Reset();
    if (Execute(QRY_CURRENT_MENU, m_message)->GetInt() == kScreenInstrumentInformation)
        m_response.SetDCode(kIdentityRedraw);
}

// CMD_INST: not implemented.
const cResponse* cInstMgr::SetInstrument(cMessage&) { return CommandError("Not Implemented"); }

// CMD_INSTSN: the whole text in memory, its first 8 characters stored. A
// text with a control byte is refused: the number goes into every identity
// reply, file header and screen as it is kept.
const cResponse* cInstMgr::SetSerialNumber(cMessage& message)
{
    m_response.Clear();
    if (ContainsControlByte(message.GetParam()))
        return &m_response;
    StoreSerialNumber(message.GetParam());
    m_response.SetOk(true);
    return &m_response;
}

// CMD_INSTDOM: "month/day/year", three whole numbers; a year of two digits
// is the one they name (90 is 1990, 26 is 2026).
const cResponse* cInstMgr::SetDateOfManufacture(cMessage& message)
{
    m_response.Clear();
    long date[3] = {};
    if (!cMessage::ReadDateNumbers(message.GetParam(), '/', date))
        return &m_response;
    m_month = date[0] > 12 ? 0 : static_cast<int>(date[0]);
    m_day = date[1] > 31 ? 0 : static_cast<int>(date[1]);
    m_year = date[2] > 9999 ? 0 : date[2] > 99 ? static_cast<int>(date[2]) : FullYear(static_cast<int>(date[2]));
    m_powerOn->SetByte(SETTING_MANUFACTURE_MONTH, static_cast<uint8_t>(m_month));
    m_powerOn->SetByte(SETTING_MANUFACTURE_DAY, static_cast<uint8_t>(m_day));
    m_powerOn->SetUShort(SETTING_MANUFACTURE_YEAR, static_cast<uint16_t>(m_year));
    RebuildDateText();
    m_response.SetOk(true);
    return &m_response;
}

// CMD_SALES_SPECIAL: "NONE" clears the mark, else a decimal number of at
// most 2147483647.
const cResponse* cInstMgr::SetSalesSpecial(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const std::string line = cMessage::Line(message.GetParam());
    if (line.empty())
        return &m_response;
    std::string mark;
    if (line.find("NONE") == std::string::npos) {
        m_message.SetParam(message.GetParamUpperTrimmed());
        if (!m_message.IsNumber())
            return &m_response;
        mark = Int32Digits(m_message.GetParam());
        if (mark.empty())
            return &m_response;
    }
    m_salesSpecial = mark;
    m_powerOn->SetText(kSalesSpecialSetting, mark);
    m_response.SetOk(true);
    RedrawInformationScreen();
    return &m_response;
}

// CMD_DEVIATION: "NONE" clears the mark, else 1 to 14 characters, stored
// upper-cased and trimmed.
const cResponse* cInstMgr::SetDeviation(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const std::string line = cMessage::Line(message.GetParam());
    if (line.empty() || line.size() > kMaxDeviation)
        return &m_response;
    std::string mark;
    if (line.find("NONE") == std::string::npos) {
        mark = message.GetParamUpperTrimmed();
        if (mark.empty())
            return &m_response;
    }
    m_deviation = mark;
    m_powerOn->SetText(kDeviationSetting, mark);
    m_response.SetOk(true);
    RedrawInformationScreen();
    return &m_response;
}

// CMD_ASSET_TAG: the first 16 characters, in memory and stored; the
// manager's response stays as it was.
const cResponse* cInstMgr::SetAssetTag(cMessage& message)
{
    m_assetTag = message.GetParam().substr(0, kAssetTagSetting.kLength);
    m_powerOn->SetText(kAssetTagSetting, m_assetTag);
    return &RESPONSE_OK;
}

// CMD_RESET_OPERATING_TIME: the resettable counter only.
const cResponse* cInstMgr::ResetOperatingTime(cMessage&)
{
    m_response.Clear();
    m_powerOn->SetUShort(SETTING_RESETTABLE_OPERATING_TIME, 0);
    m_response.SetDCode(kIdentityRedraw);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInstMgr::AnswerText(const std::string& text)
{
    m_response.Clear();
    m_response.SetText(text);
    m_response.SetOk(true);
    return &m_response;
}

// QRY_DOM
const cResponse* cInstMgr::GetDateOfManufacture(cMessage&) { return AnswerText(m_dateText); }

// QRY_ID: "ZENTAR," model "," serial number "," program version.
const cResponse* cInstMgr::GetIdentity(cMessage&)
{
    // A card that never held a serial number: the field stays readable.
    const std::string serial = m_serialNumber.empty() ? kDefaultSerialNumber : m_serialNumber;
    return AnswerText(std::string(kMaker) + "," + ModelText() + "," + serial + "," + ProgramVersionText());
}

// QRY_STAT
const cResponse* cInstMgr::GetStatus(cMessage&) { return AnswerText(" MEAS"); }

// QRY_MANUFACTURER
const cResponse* cInstMgr::GetManufacturer(cMessage&) { return AnswerText(kMaker); }

// QRY_MODEL
const cResponse* cInstMgr::GetModel(cMessage&) { return AnswerText(ModelText()); }

// QRY_SERIAL_NUMBER
const cResponse* cInstMgr::GetSerialNumber(cMessage&) { return AnswerText(m_serialNumber); }

// QRY_VERSION: the program's and the GPIB board's versions ("not found"
// until the board has answered).
const cResponse* cInstMgr::GetVersion(cMessage&)
{
    const auto* gpib = dynamic_cast<const cCommGpib*>(cRemoteMgr::PortOf(REMOTE_GPIB));
    const std::string board = gpib && !gpib->GetVersion().empty() ? gpib->GetVersion() : std::string(cCommGpib::kVersionNotFound);
    return AnswerText("inst:" + ProgramVersionText() + ";gpib:" + board);
}

// QRY_OS_VERSION: the first line of the version file, read at every query:
// "V0.0" without the file, "V?.?" when nothing can be read.
const cResponse* cInstMgr::GetOsVersion(cMessage&)
{
    static cMString version;
    version = cMString(cMessage::Line(ReadOsVersion()));
    m_response.Clear();
    m_response.SetText(version);
    m_response.SetOk(true);
    return &m_response;
}

// QRY_ASSET_TAG
const cResponse* cInstMgr::GetAssetTag(cMessage&) { return AnswerText(m_assetTag); }

// QRY_TOTAL_OPERATING_TIME, QRY_RESET_OPERATING_TIME: minutes.
const cResponse* cInstMgr::GetTotalOperatingTime(cMessage&)
{
    int minutes = 0;
    m_powerOn->GetUShortOrZero(SETTING_TOTAL_OPERATING_TIME, minutes);
    return AnswerText(std::to_string(minutes));
}

const cResponse* cInstMgr::GetResettableOperatingTime(cMessage&)
{
    int minutes = 0;
    m_powerOn->GetUShortOrZero(SETTING_RESETTABLE_OPERATING_TIME, minutes);
    return AnswerText(std::to_string(minutes));
}

// QRY_SALES_SPECIAL, QRY_DEVIATION: an empty mark is named to remote ports.
const cResponse* cInstMgr::GetSalesSpecial(cMessage& message)
{
    m_message = message;
    const bool named = m_salesSpecial.empty() && message.IsRemote();
    return AnswerText(named ? "NOT A SALES SPECIAL" : m_salesSpecial);
}

const cResponse* cInstMgr::GetDeviation(cMessage& message)
{
    m_message = message;
    const bool named = m_deviation.empty() && message.IsRemote();
    return AnswerText(named ? "NOT A DEVIATION" : m_deviation);
}

// QRY_USB_DETECTED: a failure while no stick is mounted.
const cResponse* cInstMgr::IsUsbDetected(cMessage&)
{
    AnswerText(m_usbMounted ? "YES" : "NO");
    m_response.SetOk(m_usbMounted);
    return &m_response;
}
