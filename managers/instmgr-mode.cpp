// The instrument mode: the option filters, the mode applied to the channels
// and screens, and the mode travelling with the configuration slots.
#include <initializer_list>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "screens/app/app-measure.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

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

namespace {

constexpr int kDisplayCodeMode = 6;
constexpr int kTextIdPressure = 120;

// CMD_INSTRUMENT_MODE: the first name the parameter holds decides; pairs
// come before "PS".
struct sModeName {
    const char* name;
    unsigned mode;
};
constexpr sModeName kModeNames[] = {
    {"AIR DATA", 1},       {"AIRDATA", 1},       {"PS/PT PRESSURE", 2}, {"PS/PTPRESSURE", 2}, {"PS/PT", 2},
    {"PSPT", 2},           {"PS/QC PRESSURE", 3}, {"PS/QCPRESSURE", 3}, {"PS/QC", 3},        {"PSQC", 3},
    {"PS", 4},             {"PT", 5},             {"QC", 6},            {"ALTITUDE", 7},     {"AIRSPEED", 8},
    {"CABIN", 9},          {"EPRTS", 10},         {"EVCTS", 11},        {"PRESSURE", 0},
};

// QRY_INSTRUMENT_MODE_BOOL: the first pair whose name the parameter holds
// and whose mode is in force answers YES ("PRESSURE" is mode 9 before 0).
constexpr sModeName kModeQueryNames[] = {
    {"AIR DATA", 1}, {"AIRDATA", 1}, {"PS/PTPRESSURE", 2}, {"PS/PT PRESSURE", 2}, {"PS/QC PRESSURE", 3},
    {"PS/QCPRESSURE", 3}, {"PS", 4}, {"PT", 5}, {"QC", 6}, {"ALTITUDE", 7}, {"AIRSPEED", 8}, {"PRESSURE", 9},
    {"EPRTS", 10}, {"EVCTS", 11}, {"PRESSURE", 0},
};

// The reply text id of each mode 0 to 12; any other mode: "Pressure".
constexpr int kModeTextIds[] = {120, 85, 87, 86, 70, 71, 72, 79, 80, 120, 83, 84, 617};

constexpr int kNoMode = -1;
constexpr const char* kNative = "NATIVE";

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }
bool Installed(int option) { return cOption::IsInstalled(option); }

// The mode "NATIVE" stands for under the installed options.
unsigned NativeMode()
{
    if (!Installed(OPTION_ADTS))
        return 0;
    if (Installed(OPTION_PSONLY))
        return 4;
    if (Installed(OPTION_PTQCONLY))
        return Installed(OPTION_VIRTUAL_QC) ? 5 : 6;
    return Installed(OPTION_VIRTUAL_QC) ? 2 : 3;
}

int ModeOfName(const std::string& text)
{
    if (Holds(text, kNative))
        return static_cast<int>(NativeMode());
    for (const sModeName& entry : kModeNames)
        if (Holds(text, entry.name))
            return static_cast<int>(entry.mode);
    return kNoMode;
}

int ModeTextId(unsigned mode)
{
    return mode < sizeof kModeTextIds / sizeof kModeTextIds[0] ? kModeTextIds[mode] : kTextIdPressure;
}

// A frame's channel shows the named channel in the unit category.
bool Shows(int frameChannel, const char* name, int category)
{
    const int channel = ChannelFromName(name);
    return frameChannel == channel && static_cast<int>(GetUnitCategory(channel, 0)) == category;
}

} // namespace

// The mode the measurement screen's layout shows; kept, not stored.
unsigned cInstMgr::DeriveInstrumentMode()
{
    enum { PRESSURE = 0, ALTITUDE = 1, SPEED = 2 };
    const cAppMeasure* screen = ScreenMgr()->GetAppMeasure();
    unsigned mode = kModeAnyLayout;
    switch (screen->GetDisplayFormat()) {
    case 1: {
        const int first = screen->GetFrameChannel(1);
        const int second = screen->GetFrameChannel(2);
        if (Shows(first, "PS", ALTITUDE) && Shows(second, "QC", SPEED))
            mode = 1;
        if (Shows(first, "PS", PRESSURE) && Shows(second, "PT", PRESSURE))
            mode = 2;
        if (Shows(first, "PS", PRESSURE) && Shows(second, "QC", PRESSURE))
            mode = 3;
        break;
    }
    case 0: {
        const int only = screen->GetFrameChannel(0);
        const struct {
            const char* name;
            int category;
            unsigned mode;
        } kSingle[] = {{"PS", PRESSURE, 4}, {"PT", PRESSURE, 5}, {"QC", PRESSURE, 6}, {"PS", ALTITUDE, 7},
                       {"QC", SPEED, 8}};
        for (const auto& frame : kSingle)
            if (Shows(only, frame.name, frame.category)) {
                mode = frame.mode;
                break;
            }
        break;
    }
    default:
        break;
    }
    m_instrumentMode = mode;
    return mode;
}

// CMD_INSTRUMENT_MODE: a mode by name; air-data modes need "ADTS".
const cResponse* cInstMgr::SelectInstrumentMode(cMessage& message)
{
    m_response.Clear();
    const int mode = ModeOfName(message.GetParamUpper());
    if (mode == kNoMode)
        return &m_response;
    if (mode != 0 && !Installed(OPTION_ADTS)) {
        if (message.IsRemote()) {
            m_error.SetCode(ERR_FAILED_COMMAND);
            m_error.SetType(message.GetSource());
            m_error.SetMessage("NOT AN ADTS");
            m_error.Push();
            return &RESPONSE_OK;
        }
        m_response = RESPONSE_FAIL;
        return &m_response;
    }
    if (!SetInstrumentMode(static_cast<unsigned>(mode), true))
        return &m_response;
    m_response.SetText("");
    m_response.SetDCode(kDisplayCodeMode);
    m_response.SetOk(true);
    return &m_response;
}

// CMD_ENTER_CAL_SCREEN: native mode, a channel with a sensor, tare off and
// the native measure type; the count of channels with a sensor.
const cResponse* cInstMgr::EnterCalibrationScreen(cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetParam(kNative);
    Execute(CMD_INSTRUMENT_MODE, m_message);
    const int count = SetupAppChannel(m_message)->GetInt();
    if (Installed(OPTION_AVIONIC_UNITS))
        Execute(CMD_FORCE_TO_PRESSURE, m_message);
    m_message.SetParam("FALSE");
    Execute(CMD_TARE, m_message);
    m_message.SetParam("");
    Execute(CMD_MEASURE_TYPE_NATIVE, m_message);
    return AnswerText(std::to_string(count));
}

// CMD_SETUP_APP_CHAN: counts the channels with a sensor and points the work
// message at the request's channel, or at the lowest one with a sensor.
const cResponse* cInstMgr::SetupAppChannel(cMessage& message)
{
    m_message = message;
    const int asked = message.GetChannel();
    int count = 0;
    int lowest = kNoMode;
    bool askedHasSensor = false;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_message.SetChannel(channel);
        if (!Execute(QRY_PRESENT, m_message)->GetFieldBool(0))
            continue;
        ++count;
        if (lowest == kNoMode)
            lowest = channel;
        askedHasSensor = askedHasSensor || channel == asked;
    }
    m_message.SetChannel(askedHasSensor ? asked : (lowest == kNoMode ? 0 : lowest));
    return AnswerText(std::to_string(count));
}

// QRY_INSTRUMENT_MODE: with "ADTS" the mode the screen shows.
const cResponse* cInstMgr::GetInstrumentModeName(cMessage&)
{
    m_response.Clear();
    int textId = kTextIdPressure;
    int number = 0;
    if (Installed(OPTION_ADTS)) {
        const unsigned mode = DeriveInstrumentMode();
        number = static_cast<int>(mode);
        textId = ModeTextId(mode);
    }
    AnswerText(cLanguage::EnglishText(textId));
    m_response.SetTextId(textId);
    m_response.SetNumber(number);
    return &m_response;
}

// QRY_INSTRUMENT_MODE_BOOL: whether the mode in force is the named one.
const cResponse* cInstMgr::IsInstrumentMode(cMessage& message)
{
    if (!Installed(OPTION_ADTS))
        return CommandError("Not An ADTS");
    const std::string name = message.GetParamUpper();
    bool match = false;
    if (Holds(name, kNative)) {
        match = m_instrumentMode == (Installed(OPTION_VIRTUAL_QC) ? 2u : 3u);
    } else {
        for (const sModeName& entry : kModeQueryNames)
            if (Holds(name, entry.name) && entry.mode == m_instrumentMode) {
                match = true;
                break;
            }
    }
    return AnswerText(match ? "YES" : "NO");
}
