// Sensor-manager handlers: units of the displays, resolution, the user
// units, the unit table and the true-airspeed settings. Each choice is
// stored for the replay at start-up.
#include "managers/senmgr.h"

#include <algorithm>
#include <string>

#include "command/command.h"
#include "managers/senmgr-replies.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

constexpr int kDisplayCodeUnits = 10;
constexpr int kDisplayCodeResolution = 13;
constexpr int kDisplayCodeAirdata = kDisplayCodeHeadMedium;
// DefaultDecimals caps a sensor's decimal places with this.
constexpr int kUnitMaxDecimals = 7;
// The handlers number the user units 1 and 2, while the setting arrays below count from 0, so each
// lookup uses index - 1. Any other index would read outside them.
constexpr unsigned kUserUnits = 2;

// Display slots of the display-unit settings: altitude, airspeed, Mach.
constexpr int kSlotPressure = 0;
// The slot is the last argument of the category-unit settings, so an altitude unit and a pressure
// unit are stored side by side instead of overwriting each other.
constexpr int kUnitSlotAltitude = 3;
constexpr int kUnitSlotAirspeed = 4;
constexpr int kSlotMach = 5;

// Settings of user unit 1 and 2.
constexpr int kUserScaleSetting[kUserUnits] = {SETTING_USER_UNIT_1_SCALE, SETTING_USER_UNIT_2_SCALE};
constexpr int kUserBaseSetting[kUserUnits] = {SETTING_USER_UNIT_1_BASE, SETTING_USER_UNIT_2_BASE};
constexpr int kUserNameSetting[kUserUnits] = {SETTING_USER_UNIT_1_NAME, SETTING_USER_UNIT_2_NAME};
constexpr int kUserNameLength = 8;

// The base of a user unit named in a text: bar before pascal, else psi.
struct sUserBase {
    // OnUserUnitBase tries each spelling with Contains, so a spelling only has to occur somewhere
    // in the text.
    const char* spellings[3];
    unsigned code;
};
// The order decides when a text holds both words, because the first match wins.
constexpr sUserBase kUserBases[] = {
    {{"BA", "Ba", "ba"}, UNIT_BAR},
    {{"PA", "Pa", "pa"}, UNIT_PASCAL},
};

cPowerOn* UnitStore() { return cPowerOn::GetInstance(); }

// Mach is tested before the general speed test, so it gets slot 5 even where IsSpeedUnit would
// accept it too. A code that passes none of the three tests falls to slot 0.
int SlotOf(unsigned code)
{
    if (IsAltitudeUnit(code))
        return kUnitSlotAltitude;
    if (code == UNIT_MACH)
        return kSlotMach;
    if (IsSpeedUnit(code))
        return kUnitSlotAirspeed;
    return kSlotPressure;
}

// The channel labelled Pt: B with "VIRTUAL QC", else the computed channel.
bool IsPtChannel(int channel)
{
    return channel == (cOption::GetInstance()->IsSet(OPTION_VIRTUAL_QC) ? kChannelB : kChannelComputed);
}

} // namespace

// Takes display 0's decimal places and limits them to 7: a sensor that reports 9 gives 7, one that
// reports 5 gives 5.
int cSensorMgr::DefaultDecimals(cPSensor* sensor)
{
    return std::min(sensor->GetDecimalPlaces(0), kUnitMaxDecimals);
}

// Looks for a capital 'A' anywhere in the raw answer to QRY_MSPTYPE. OnUnits and OnSubUnits use it
// to decide which air-data kind the module may show.
bool cSensorMgr::ModuleHasAbsolute(const cMessage& message)
{
    return Ask(QRY_MSPTYPE, message).GetRawText().find('A') != std::string::npos;
}

// CMD_RES: 4 to 7 digits (7 only with high resolution allowed). The
// sensor's resolution is stored even when the new one is refused.
const cResponse* cSensorMgr::OnResolution(cMessage& message)
{
    // The reply is a member that the handlers share, so what an earlier command left in it is
    // cleared first. The caller gets a pointer to it, and the next handler that answers overwrites
    // it.
    m_response.Clear();
    cPSensor* sensor = GetSensorForMessage(message);
    const bool ok = sensor->SetResolution(static_cast<int>(message.GetFieldUInt(0)));
    if (ok)
        UpdateResolution(message);
    UnitStore()->SetByte(SETTING_RESOLUTION, static_cast<uint8_t>(sensor->GetResolution()), message.GetChannel());
    // m_startingUp stays set until the end of Init, so a resolution applied during start-up does
    // not reload the auxiliary display.
    if (ok && !m_startingUp)
        cCommand::Instance()->Execute(CMD_AUXDISP_RELOAD, cMessage());
    return AnswerResult(m_response, ok, kDisplayCodeResolution);
}

// CMD_UNITS: display 0's unit of any kind; a rate time or temperature unit
// goes to displays 0 and 1.
const cResponse* cSensorMgr::OnUnits(cMessage& message)
{
    m_response.Clear();
    // This copy is what the nested queries, UpdateResolution and OnMeasureTypeNative receive
    // further down.
    m_message = message;
    const std::string& parameter = message.GetParam();
    const unsigned unit = ParseUnitKeyword(parameter.c_str());
    const unsigned kind = GetUnitKind(unit);
    const int channel = message.GetChannel();
    const cOption* options = cOption::GetInstance();
    const bool airdata = kind == UNIT_KIND_ALTITUDE || kind == UNIT_KIND_SPEED;

    // Air-data units only where the module and the channel can give them.
    const bool otherKind = kind != UNIT_KIND_PRESSURE && kind != UNIT_KIND_TIME && kind != UNIT_KIND_TEMPERATURE;
    // With OPTION_ADTS set, only pressure, time and temperature units pass on the Pt channel,
    // channel C and the barometer. With "VIRTUAL QC" also set, an altitude unit is thus refused on
    // B but can go on to the next test on the computed channel.
    bool refused = options->IsSet(OPTION_ADTS) && otherKind &&
                   (IsPtChannel(m_channel) || m_channel == kChannelC || m_channel == kChannelBarometric);
    // Altitude needs a module with 'A' in its type, speed one without. For altitude the right side
    // is false, so a module with 'A' compares true == false and is not refused; for speed the same
    // module is.
    if (!refused && airdata)
        refused = ModuleHasAbsolute(m_message) == (kind == UNIT_KIND_SPEED);
    // A refusal returns before the sensor or the stored settings are touched.
    if (refused) {
        m_response.SetText("");
        return &m_response;
    }

    cPSensor* sensor = GetSensorForMessage(message);
    // The two flags follow the kind just chosen: an altitude unit sets the first and clears the
    // second, and a pressure unit clears both.
    if (options->IsSet(OPTION_AVIONIC_UNITS)) {
        sensor->SetAltitudeEnabled(kind == UNIT_KIND_ALTITUDE);
        sensor->SetAirspeedEnabled(kind == UNIT_KIND_SPEED);
    }
    bool ok = sensor->SetUnitsFromText(0, parameter.c_str());
    // The call stands before "&& ok" so that display 1 is set even when display 0 refused; the
    // result is true only if both accepted.
    if (kind == UNIT_KIND_TIME || kind == UNIT_KIND_TEMPERATURE)
        ok = sensor->SetUnitsFromText(1, parameter.c_str()) && ok;

    if (ok) {
        UpdateResolution(m_message);
        ResetPeaks();
        // Air-data categories apply with "ADTS" on the channels other than C, or with avionic
        // units. The test below excludes the barometric channel in both cases.
        const bool airdataChannel = (options->IsSet(OPTION_ADTS) && channel != kChannelC) ||
                                    options->IsSet(OPTION_AVIONIC_UNITS);
        if (airdata && channel != kChannelBarometric && airdataChannel) {
            // Category 1 is altitude and 2 is speed; the sensor gets the same number through
            // SetDisplayCategory.
            const unsigned category = kind == UNIT_KIND_ALTITUDE ? 1 : 2;
            UnitStore()->SetByte(SETTING_UNITS, static_cast<uint8_t>(category), channel);
            UnitStore()->SetByte(SETTING_CATEGORY_UNITS, static_cast<uint8_t>(unit), channel,
                             category == 1 ? kUnitSlotAltitude : kUnitSlotAirspeed);
            sensor->SetDisplayCategory(static_cast<int>(category));
            if (Ask(QRY_EMULATION, m_message).GetFieldBool(0))
                OnMeasureTypeNative(m_message);
        }
        // Rate and temperature units have a setting of their own without a slot, so choosing one
        // leaves the stored main unit as it was.
        if (kind == UNIT_KIND_TIME) {
            UnitStore()->SetByte(SETTING_RATE_UNITS, static_cast<uint8_t>(unit), channel);
        } else if (kind == UNIT_KIND_TEMPERATURE) {
            UnitStore()->SetByte(SETTING_TEMPERATURE_UNITS, static_cast<uint8_t>(unit), channel);
        } else {
            // A percentage of the range or an air-data unit shows the native type.
            if ((unit == UNIT_PERCENT_RANGE || kind != UNIT_KIND_PRESSURE) &&
                Ask(QRY_EMULATION, m_message).GetFieldBool(0))
                OnMeasureTypeNative(m_message);
            UnitStore()->SetByte(SETTING_UNITS, static_cast<uint8_t>(kind), channel);
            // The unit goes into the slot of its own kind: an altitude unit into 3, a pressure
            // unit into 0. The unit last chosen for the other kind stays stored.
            UnitStore()->SetByte(SETTING_CATEGORY_UNITS, static_cast<uint8_t>(unit), channel, SlotOf(unit));
        }
    }
    return AnswerResult(m_response, ok, ok ? kDisplayCodeUnits : 0);
}

// CMD_RATE_UNITS: the rate time unit of displays 0 and 1.
const cResponse* cSensorMgr::OnRateUnits(cMessage& message)
{
    m_response.Clear();
    const unsigned unit = ParseUnitKeyword(message.GetParamUpperTrimmed().c_str());
    // A text that is no time unit leaves the sensor and the store alone, and the cleared reply
    // goes back as it is.
    if (!IsTimeUnit(unit))
        return &m_response;
    cPSensor* sensor = GetSensorForMessage(message);
    // Both results are taken before they are tested, so display 1 is tried even if display 0
    // refuses. One accepted display is enough for the unit to be stored.
    const bool display0 = sensor->SetUnitCode(0, unit);
    const bool display1 = sensor->SetUnitCode(1, unit);
    if (!display0 && !display1)
        return &m_response;
    // The unit set is the one stored (the untrimmed text may not parse).
    UnitStore()->SetByte(SETTING_RATE_UNITS, static_cast<uint8_t>(unit), message.GetChannel());
    return AnswerResult(m_response, true, kDisplayCodeUnits);
}

// CMD_SUB_UNITS: display 1's unit; with "ADTS" also the air-data kind the
// module gives.
const cResponse* cSensorMgr::OnSubUnits(cMessage& message)
{
    m_response.Clear();
    // The same trimmed, upper-case text is parsed here and given to the sensor below, so the kind
    // that is checked belongs to the unit that is set.
    const std::string keyword = message.GetParamUpperTrimmed();
    const unsigned unit = ParseUnitKeyword(keyword.c_str());
    const unsigned kind = GetUnitKind(unit);
    bool accepted = kind == UNIT_KIND_PRESSURE;
    // Computes acceptance where OnUnits computes refusal, with the same rule: a module with 'A'
    // may show altitude here, one without it speed. Without "ADTS" only pressure units pass.
    if (!accepted && cOption::GetInstance()->IsSet(OPTION_ADTS) &&
        (kind == UNIT_KIND_ALTITUDE || kind == UNIT_KIND_SPEED))
        accepted = ModuleHasAbsolute(message) == (kind == UNIT_KIND_ALTITUDE);
    // The sensor is asked only after the kind has passed, and nothing is stored unless it took the
    // unit.
    if (!accepted || !GetSensorForMessage(message)->SetUnitsFromText(1, keyword.c_str()))
        return AnswerResult(m_response, false);
    UpdateResolution(message);
    UnitStore()->SetByte(SETTING_SUB_UNITS, static_cast<uint8_t>(kind), message.GetChannel());
    UnitStore()->SetByte(SETTING_CATEGORY_SUB_UNITS, static_cast<uint8_t>(unit), message.GetChannel(), SlotOf(unit));
    return AnswerResult(m_response, true, kDisplayCodeUnits);
}

// CMD_SUB_UNITS_AUX_TWO: display 2's unit.
const cResponse* cSensorMgr::OnSubUnitsAuxTwo(cMessage& message)
{
    m_response.Clear();
    const std::string& keyword = message.GetParam();
    // No kind is checked for display 2 and the text goes on untrimmed; the sensor's answer alone
    // decides. The text is parsed afterwards only to get the codes to store.
    const bool ok = GetSensorForMessage(message)->SetUnitsFromText(2, keyword.c_str());
    if (ok) {
        const unsigned unit = ParseUnitKeyword(keyword.c_str());
        UnitStore()->SetByte(SETTING_SUB_UNITS_AUX_TWO, static_cast<uint8_t>(GetUnitKind(unit)), message.GetChannel());
        UnitStore()->SetByte(SETTING_CATEGORY_SUB_UNITS_AUX_TWO, static_cast<uint8_t>(unit), message.GetChannel(),
                         SlotOf(unit));
    }
    return AnswerResult(m_response, ok, ok ? kDisplayCodeUnits : 0);
}

// CMD_TEMPERATURE_UNITS: the temperature unit of displays 0 and 1. The
// screen's texts ("°F") are reduced to their letter.
const cResponse* cSensorMgr::OnTemperatureUnits(cMessage& message)
{
    m_response.Clear();
    std::string keyword = message.GetParamUpperTrimmed();
    // Only texts that did not come from remote are searched, in the order K, F, C, and the first
    // letter found wins. If none is found the text stays as it was and has to parse by itself, as
    // a remote one does.
    if (!message.IsRemote()) {
        for (const char* letter : {"K", "F", "C"})
            if (message.Contains(letter)) {
                keyword = letter;
                break;
            }
    }
    const unsigned unit = ParseUnitKeyword(keyword.c_str());
    if (!IsTemperatureUnit(unit))
        return &m_response;
    cPSensor* sensor = GetSensorForMessage(message);
    // Unlike the rate units, both displays must accept: when display 0 refuses, display 1 is not
    // tried and nothing is stored.
    const bool ok = sensor->SetUnitCode(0, unit) && sensor->SetUnitCode(1, unit);
    if (!ok)
        return &m_response;
    UnitStore()->SetByte(SETTING_TEMPERATURE_UNITS, static_cast<uint8_t>(unit), message.GetChannel());
    return AnswerResult(m_response, true, kDisplayCodeUnits);
}

// CMD_UTABLE: up to four unit codes; the missing ones are 93.
const cResponse* cSensorMgr::OnUnitTable(cMessage& message)
{
    const int given = message.GetParamCount();
    // The whole table is rewritten each time, so a command with two codes also resets the third
    // and fourth entries. Codes beyond the table size are ignored.
    for (int i = 0; i < kUnitTableSize; ++i) {
        m_unitCodes[i] = i < given ? static_cast<int>(message.GetFieldUInt(i)) : static_cast<int>(UNIT_NONE);
        // Adding i to the first id requires the table's settings to have consecutive ids.
        UnitStore()->SetByte(SETTING_UNIT_TABLE_1 + i, static_cast<uint8_t>(m_unitCodes[i]), message.GetChannel());
    }
    return AnswerResult(m_response, true, kDisplayCodeUnits);
}

// ---------------------------------------------------------------------------
// User units

const cResponse* cSensorMgr::OnUserUnitScale(cMessage& message, unsigned index)
{
    m_response.Clear();
    const bool ok = SetUserUnitScale(index, message.GetFieldDouble(0));
    // The numeric format is set through the cResponse class, not on this reply, so it reaches
    // beyond this command.
    cResponse::SetDefaultNumericFormat(DefaultDecimals(GetSensorForMessage(message)));
    ResetPeaks();
    // The scale is read back rather than taken from the message, so after a refusal the value in
    // force is stored again.
    UnitStore()->SetFloat(kUserScaleSetting[index - 1], static_cast<float>(GetUserUnitScale(index)));
    return AnswerResult(m_response, ok, kDisplayCodeAirdata);
}

const cResponse* cSensorMgr::OnUserUnitBase(cMessage& message, unsigned index)
{
    m_response.Clear();
    // Psi is both the default and the sign that nothing has matched yet; once bar or pascal is
    // found, the test in the loop blocks later matches. "mbar" contains "ba" and gives bar, "Pa"
    // gives pascal, and a text with neither stays psi.
    unsigned base = UNIT_PSI;
    for (const sUserBase& candidate : kUserBases)
        for (const char* spelling : candidate.spellings)
            if (base == UNIT_PSI && message.Contains(spelling))
                base = candidate.code;
    SetUserUnitBase(index, base);
    cResponse::SetDefaultNumericFormat(DefaultDecimals(GetSensorForMessage(message)));
    ResetPeaks();
    UnitStore()->SetByte(kUserBaseSetting[index - 1], static_cast<uint8_t>(base));
    return AnswerResult(m_response, true, kDisplayCodeAirdata);
}

// A name changes no value, so the numeric format and the peaks are left alone here, unlike with
// scale and base.
const cResponse* cSensorMgr::OnUserUnitName(cMessage& message, unsigned index)
{
    m_response.Clear();
    const std::string name = message.GetParamLine();
    const bool ok = SetUserUnitName(index, name);
    // A refused name is not stored, so the earlier one stays in the settings.
    if (ok)
        UnitStore()->SetString(kUserNameSetting[index - 1], name, kUserNameLength);
    return AnswerResult(m_response, ok);
}

// CMD_USER1S, CMD_USER1B, CMD_USER1N
const cResponse* cSensorMgr::OnUser1Scale(cMessage& message) { return OnUserUnitScale(message, 1); }
const cResponse* cSensorMgr::OnUser1Base(cMessage& message) { return OnUserUnitBase(message, 1); }
const cResponse* cSensorMgr::OnUser1Name(cMessage& message) { return OnUserUnitName(message, 1); }

// CMD_USER2S, CMD_USER2B, CMD_USER2N
const cResponse* cSensorMgr::OnUser2Scale(cMessage& message) { return OnUserUnitScale(message, 2); }
const cResponse* cSensorMgr::OnUser2Base(cMessage& message) { return OnUserUnitBase(message, 2); }
const cResponse* cSensorMgr::OnUser2Name(cMessage& message) { return OnUserUnitName(message, 2); }

// ---------------------------------------------------------------------------
// True airspeed

// CMD_TAS_EN: true instead of calibrated airspeed.
const cResponse* cSensorMgr::OnTrueAirspeedEnable(cMessage& message)
{
    m_response.Clear();
    const bool on = message.GetFieldBool(0);
    const bool ok = SetTrueAirspeedMode(on);
    // The mode is stored only once it has been accepted, so a refused switch does not come back at
    // the next start.
    if (ok)
        UnitStore()->SetChar(SETTING_TAS_ENABLE, on ? 1 : 0);
    return AnswerResult(m_response, ok, kDisplayCodeAirdata);
}

// CMD_TAS_TEMP: the air temperature (°C) of the true-airspeed formula.
const cResponse* cSensorMgr::OnTrueAirspeedTemperature(cMessage& message)
{
    m_response.Clear();
    const double celsius = message.GetFieldDouble(0);
    // The formula's setter gets kelvin while the store keeps °C: 15 °C is set as 288.15 and stored
    // as 15. Code that reads the setting must convert it again.
    const bool ok = SetTasTemperature(ConvertUnits(m_channel, UNIT_CELSIUS, UNIT_KELVIN, celsius));
    if (ok)
        UnitStore()->SetFloat(SETTING_TAS_TEMPERATURE, static_cast<float>(celsius));
    return AnswerResult(m_response, ok, kDisplayCodeAirdata);
}
