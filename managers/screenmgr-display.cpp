// The display settings: backlight brightness, beeper loudness, the format
// of the measurement screen and the channel of each of its six frame
// slots, the display enables; the default layout from the channels
// present, and the copies between the working settings and the stored
// configurations.
//
// Frame slots: format 0 (single) shows slot 0, format 1 (dual) slots 1 and
// 2, format 2 (triple) slots 3, 4 and 5. A remote host names a frame by its
// number within the format shown, from 1 (0 counts as 1).
#include <functional>
#include <iterator>
#include <string>

#include "command/command.h"
#include "hosted-board/backlight.h"
#include "language/language.h"
#include "managers/screenmgr.h"
#include "screens/display-codes.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/system-call.h"

namespace {

constexpr unsigned kLastPercent = 100;
constexpr unsigned kLeastBrightness = 5;
// The beeper sounds above this loudness.
constexpr unsigned kBeeperLoudness = 50;
// What the default layout sets.
constexpr unsigned kDefaultBrightness = 50;
constexpr unsigned kDefaultLoudness = 0;

// The formats: their slots, their names (remote words and the format
// query's texts).
struct sFormat {
    int firstSlot;
    int frames;
    const char* word;
    TextId name;
};
constexpr sFormat kFormats[] = {{0, 1, "SINGLE", 92}, {1, 2, "DUAL", 93}, {3, 3, "TRIPLE", 94}};
constexpr int kFormatCount = static_cast<int>(std::size(kFormats));
constexpr int kSlots = cAppMeasure::kFrameSlots;

// The next channel of CMD_DISPLAY_CHANNEL_NEXT: A, B and C in turn; the
// barometer and the computed channel stay.
int NextChannel(int channel) { return channel < kChannelBarometric ? (channel + 1) % kChannelBarometric : channel; }

// The default layout: the first row whose options are all installed and
// whose channels are present as asked (among the channels in `care`,
// exactly those in `want`) sets its slots in order, then its format.
enum : unsigned { PRESENT_A = 1, PRESENT_B = 2, PRESENT_C = 4, PRESENT_R = 8 };
enum : unsigned { WITH_ADTS = 1, WITH_PSONLY = 2, WITH_PTQCONLY = 4, WITH_BARATRON = 8 };
constexpr unsigned kSensors = PRESENT_A | PRESENT_B | PRESENT_C;
struct sAssignment {
    int slot;
    int channel;
};
struct sLayout {
    unsigned options;
    unsigned care;
    unsigned want;
    int format;
    int count;
    sAssignment slots[kSlots];
};
constexpr sLayout kLayouts[] = {
    {WITH_ADTS | WITH_PSONLY, 0, 0, 0, 1, {{0, kChannelA}}},
    {WITH_ADTS | WITH_PTQCONLY, 0, 0, 0, 1, {{0, kChannelB}}},
    {WITH_ADTS, 0, 0, 1, 2, {{1, kChannelA}, {2, kChannelB}}},
    {0, kSensors, kSensors, 2, 3, {{3, kChannelA}, {4, kChannelB}, {5, kChannelC}}},
    {0, PRESENT_A | PRESENT_B, PRESENT_A | PRESENT_B, 1, 2, {{1, kChannelA}, {2, kChannelB}}},
    {0, PRESENT_A | PRESENT_C, PRESENT_A | PRESENT_C, 1, 2, {{1, kChannelA}, {2, kChannelC}}},
    {WITH_BARATRON, 0, 0, 1, 2, {{1, kChannelA}, {2, kChannelC}}},
    {0, PRESENT_B | PRESENT_C, PRESENT_B | PRESENT_C, 1, 2, {{1, kChannelB}, {2, kChannelC}}},
    {0, kSensors, PRESENT_A, 0, kSlots, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    {0, kSensors, PRESENT_B, 0, kSlots, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
    {0, kSensors, PRESENT_C, 0, kSlots, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
    {0, kSensors | PRESENT_R, PRESENT_R, 0, kSlots, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
};

unsigned InstalledLayoutOptions()
{
    const cOption* options = cOption::GetInstance();
    const struct {
        int option;
        unsigned bit;
    } kOptions[] = {{OPTION_ADTS, WITH_ADTS},
                    {OPTION_PSONLY, WITH_PSONLY},
                    {OPTION_PTQCONLY, WITH_PTQCONLY},
                    {OPTION_BARATRON_ZERO, WITH_BARATRON}};
    unsigned installed = 0;
    for (const auto& option : kOptions)
        if (options->IsSet(option.option))
            installed |= option.bit;
    return installed;
}

const sLayout* DefaultLayoutOf(unsigned installed, unsigned present)
{
    for (const sLayout& layout : kLayouts)
        if ((layout.options & installed) == layout.options && (present & layout.care) == layout.want)
            return &layout;
    return nullptr;
}

} // namespace

// ---- Brightness and loudness ------------------------------------------------

const cResponse* cScreenMgr::OnSpeakerVolume(cMessage& message)
{
    const unsigned loudness = message.GetFieldUInt(0);
    if (loudness > kLastPercent)
        return &RESPONSE_FAIL;
    m_loudness = static_cast<uint8_t>(loudness);
    SetBeepEnabled(loudness > kBeeperLoudness);
    cPowerOn::GetInstance()->SetByte(SETTING_SPEAKER_VOLUME, m_loudness);
    return &RESPONSE_OK;
}

// The board's backlight through the shell process, the hosted board's
// duty file directly.
const cResponse* cScreenMgr::OnDisplayBright(cMessage& message)
{
    unsigned brightness = message.GetFieldUInt(0);
    if (brightness > kLastPercent)
        return Answer(false);
    if (brightness < kLeastBrightness)
        brightness = kLeastBrightness;
    m_brightness = static_cast<uint8_t>(brightness);
    SetBacklightDuty(brightness, [](const std::string& line) { return cSystemCall::Run(line); });
    cPowerOn::GetInstance()->SetByte(SETTING_DISPLAY_BRIGHTNESS, m_brightness);
    return Ok();
}

const cResponse* cScreenMgr::OnSpeakerVolumeQuery(cMessage&) { return AnswerText(std::to_string(m_loudness)); }

const cResponse* cScreenMgr::OnDisplayBrightQuery(cMessage&) { return AnswerText(std::to_string(m_brightness)); }

// ---- Display enables ----------------------------------------------------------

// The beep enable lives only in its setting, which its query reads; the
// other three are fields, 0 at every start until their commands.
const cResponse* cScreenMgr::OnDisplayEnable(cMessage& message)
{
    const sEnable* enable = EnableOf(message.GetCommand());
    if (!enable)
        return Answer(false);
    const uint8_t value = message.GetFieldBool(0) ? 1 : 0;
    if (enable->field)
        this->*enable->field = value;
    cPowerOn::GetInstance()->SetByte(enable->setting, value);
    return Answer(true, DCODE_DISPLAY_SETTING);
}

const cResponse* cScreenMgr::OnDisplayEnableQuery(cMessage& message)
{
    const sEnable* enable = EnableOf(message.GetCommand());
    if (!enable)
        return Answer(false);
    uint8_t value = 0;
    if (enable->field)
        value = this->*enable->field;
    else
        cPowerOn::GetInstance()->GetByte(enable->setting, value);
    Ok();
    m_response.SetText(value != 0);
    return &m_response;
}

const cScreenMgr::sEnable* cScreenMgr::EnableOf(int id)
{
    static const sEnable kEnables[] = {
        // The beep enable has no field: its query answers YES or NO from the
        // setting, whoever wrote it.
        {CMD_DBEEPEN, QRY_DBEEPEN, SETTING_BEEPER_ENABLE, nullptr},
        {CMD_DRSTATEN, QRY_DRSTATEN, SETTING_RATE_STATE_ENABLE, &cScreenMgr::m_rateStateEnable},
        // The first calibration display item of channel A is the zero enable.
        {CMD_DZEROEN, QRY_DZEROEN, SETTING_CAL_DISPLAY_1, &cScreenMgr::m_zeroEnable},
        {CMD_DBAROEN, QRY_DBAROEN, SETTING_BAROMETER_ENABLE, &cScreenMgr::m_barometerEnable},
    };
    for (const sEnable& enable : kEnables)
        if (enable.command == id || enable.query == id)
            return &enable;
    return nullptr;
}

// ---- Format and frame channels -------------------------------------------------

// A remote request names the format, a local one gives it in its index; a
// format outside 0..2 is refused and nothing is stored.
const cResponse* cScreenMgr::OnDisplayFormat(cMessage& message)
{
    if (message.IsRemote()) {
        const std::string named = message.GetParamUpperTrimmed();
        int format = -1;
        for (int candidate = 0; candidate < kFormatCount && format < 0; ++candidate)
            if (named.find(kFormats[candidate].word) != std::string::npos)
                format = candidate;
        if (format < 0)
            return Answer(false);
        message.SetIndex(format);
    }
    const int format = message.GetIndex();
    if (format < 0 || format >= kFormatCount || !m_appMeasure.SetDisplayFormat(format))
        return Answer(false);
    cPowerOn::GetInstance()->SetByte(SETTING_DISPLAY_FORMAT, static_cast<uint8_t>(format));
    return Answer(true, DCODE_RESET);
}

// Shown, not stored: the stored format comes back at the next start.
const cResponse* cScreenMgr::OnDisplayFormatNext(cMessage&)
{
    const int next = (m_appMeasure.GetDisplayFormat() + 1) % kFormatCount;
    return Answer(m_appMeasure.SetDisplayFormat(next), DCODE_RESET);
}

int cScreenMgr::SlotOf(const cMessage& message) const
{
    const int index = message.GetIndex();
    if (!message.IsRemote())
        return index >= 0 && index < kSlots ? index : -1;
    const int format = m_appMeasure.GetDisplayFormat();
    if (format < 0 || format >= kFormatCount)
        return -1;
    const int frame = index == 0 ? 1 : index;
    return frame >= 1 && frame <= kFormats[format].frames ? kFormats[format].firstSlot + frame - 1 : -1;
}

// A channel for a frame slot: a remote request names the channel and a
// frame of the format shown, a local one gives the slot and the channel.
// Only a channel with a sensor is taken; the operator's change brings the
// menu back on the frames screen. The instrument's own replay of stored
// settings (start-up, a configuration loaded, defaults) leaves the screen
// on show current.
const cResponse* cScreenMgr::OnDisplayChannel(cMessage& message)
{
    m_message = message;
    if (m_message.IsRemote()) {
        const std::string named = m_message.GetParamUpperTrimmed();
        if (!IsChannelName(named))
            return Answer(false);
        m_message.SetChannel(ChannelFromName(named));
    }
    const int slot = SlotOf(m_message);
    if (slot < 0 || !Execute(QRY_PRESENT, m_message)->GetFieldBool(0))
        return Answer(false);
    m_message.SetIndex(slot);
    const int channel = m_message.GetChannel();
    if (!m_appMeasure.SetFrameChannel(slot, channel))
        return Answer(false);
    cPowerOn::GetInstance()->SetByte(SETTING_DISPLAY_CHANNEL_1 + slot, static_cast<uint8_t>(channel));
    if (m_message.GetSource() == SOURCE_LOCAL) {
        m_message.SetIndex(cAppFrames::kScreenId);
        Execute(CMD_INPUT_MENU, m_message);
    }
    Answer(true, DCODE_REDRAW);
    m_response.SetText("");
    return &m_response;
}

// Shown, not stored; no presence check.
const cResponse* cScreenMgr::OnDisplayChannelNext(cMessage&)
{
    const int shown = m_appMeasure.GetDisplayFormat();
    if (shown < 0 || shown >= kFormatCount)
        return Answer(false);
    const sFormat& format = kFormats[shown];
    bool ok = true;
    for (int slot = format.firstSlot; slot < format.firstSlot + format.frames; ++slot)
        ok = m_appMeasure.SetFrameChannel(slot, NextChannel(m_appMeasure.GetFrameChannel(slot))) && ok;
    return Answer(ok, DCODE_RESET);
}

const cResponse* cScreenMgr::OnDisplayFormatQuery(cMessage&)
{
    const int format = m_appMeasure.GetDisplayFormat();
    if (format < 0 || format >= kFormatCount)
        return Answer(false);
    AnswerText(cLanguage::EnglishTextUpper(kFormats[format].name));
    m_response.SetNumber(format);
    return &m_response;
}

// The channel of a slot: its number, and its label in capitals.
const cResponse* cScreenMgr::OnDisplayChannelQuery(cMessage& message)
{
    const int slot = SlotOf(message);
    if (slot < 0)
        return Answer(false);
    message.SetIndex(slot);
    const int channel = m_appMeasure.GetFrameChannel(slot);
    message.SetChannel(channel);
    const std::string label = Execute(QRY_CHAN_TO_TEXT, message)->GetTextUpperTrimmed();
    AnswerText(label);
    m_response.SetNumber(channel);
    return &m_response;
}

// The label of a slot's channel, as QRY_CHAN_TO_TEXT answers it; the index
// is the slot whatever the source.
const cResponse* cScreenMgr::OnDisplayChannelText(cMessage& message)
{
    const int slot = message.GetIndex();
    if (slot < 0 || slot >= kSlots)
        return Answer(false);
    message.SetChannel(m_appMeasure.GetFrameChannel(slot));
    m_response = *Execute(QRY_CHAN_TO_TEXT, message);
    return &m_response;
}

// ---- Start-up, defaults, configurations -----------------------------------------

// With the work message, internal: loudness, brightness, format, the six
// slots (a channel without a sensor is refused and the slot keeps its
// channel), then the measurement screen's own settings. A stored format
// outside 0..2 applies format 0. The display enables are not loaded.
bool cScreenMgr::LoadDisplaySettings()
{
    CopyDisplaySettings(0, 0, true);
    m_appMeasure.RestoreSettings();
    cPowerOn::GetInstance()->SetConfiguration(0);
    return true;
}

bool cScreenMgr::DefaultLayout()
{
    Note("DefaultLayout");
    m_message.SetSource(SOURCE_INTERNAL);
    m_message.SetParam(kDefaultBrightness);
    OnDisplayBright(m_message);
    m_message.SetParam(kDefaultLoudness);
    OnSpeakerVolume(m_message);

    m_message.SetSensorSelected(true);
    m_message.SetSensor(0);
    const struct {
        int channel;
        unsigned bit;
    } kPresence[] = {
        {kChannelA, PRESENT_A}, {kChannelB, PRESENT_B}, {kChannelC, PRESENT_C}, {kChannelBarometric, PRESENT_R}};
    unsigned present = 0;
    for (const auto& sensor : kPresence) {
        m_message.SetChannel(sensor.channel);
        if (Execute(QRY_PRESENT, m_message)->GetFieldBool(0))
            present |= sensor.bit;
    }
    m_message.SetSensorSelected(false);
    const unsigned installed = InstalledLayoutOptions();
    if (installed & WITH_PSONLY)
        present &= ~PRESENT_B;
    if (installed & WITH_PTQCONLY)
        present &= ~PRESENT_A;

    if (const sLayout* layout = DefaultLayoutOf(installed, present)) {
        for (int i = 0; i < layout->count; ++i) {
            m_message.SetSource(SOURCE_INTERNAL);
            m_message.SetIndex(layout->slots[i].slot);
            m_message.SetChannel(layout->slots[i].channel);
            OnDisplayChannel(m_message);
        }
        m_message.SetSource(SOURCE_INTERNAL);
        m_message.SetIndex(layout->format);
        OnDisplayFormat(m_message);
    }
    if (m_currentScreen == cAppMeasure::kScreenId)
        Execute(CMD_APP_MEASURE_RESET, m_message);
    return true;
}

bool cScreenMgr::LoadConfig(int slot)
{
    Note("LoadConfig " + std::to_string(slot));
    return CopyConfig(slot, 0);
}

bool cScreenMgr::SaveConfig(int slot)
{
    Note("SaveConfig " + std::to_string(slot));
    return CopyConfig(0, slot);
}

bool cScreenMgr::CopyConfig(int from, int to)
{
    const auto isConfiguration = [](int n) {
        return static_cast<unsigned>(n) < static_cast<unsigned>(cPowerOn::kConfigurations);
    };
    if (!isConfiguration(from) || !isConfiguration(to))
        return false;
    const cMessage kept = m_message;
    const bool ok = CopyDisplaySettings(from, to, false);
    m_appMeasure.CopySettings(from, to);
    cPowerOn::GetInstance()->SetConfiguration(0);
    m_message = kept;
    return ok;
}

// Each setting is read from `from` and written to `to`; into the working
// configuration it goes through its handler, which stores it there. A
// setting that cannot be read (a configuration never saved) is left as it
// is; false when a setting could not be written.
bool cScreenMgr::CopyDisplaySettings(int from, int to, bool invalidFormatAsSingle)
{
    cPowerOn* store = cPowerOn::GetInstance();
    bool ok = true;
    const auto copy = [&](int setting, const std::function<void(uint8_t)>& put, tHandler apply) {
        uint8_t value = 0;
        const bool read = store->SetConfiguration(from) && store->GetByte(setting, value);
        store->SetConfiguration(to);
        if (!read)
            return;
        m_message.SetSource(SOURCE_INTERNAL);
        put(value);
        if (to != 0)
            ok = store->SetByte(setting, value) && ok;
        else
            (this->*apply)(m_message);
    };
    const auto inParameter = [this](uint8_t value) { m_message.SetParam(static_cast<unsigned>(value)); };
    copy(SETTING_SPEAKER_VOLUME, inParameter, &cScreenMgr::OnSpeakerVolume);
    copy(SETTING_DISPLAY_BRIGHTNESS, inParameter, &cScreenMgr::OnDisplayBright);
    copy(
        SETTING_DISPLAY_FORMAT,
        [this, invalidFormatAsSingle](uint8_t value) {
            m_message.SetIndex(invalidFormatAsSingle && value >= kFormatCount ? 0 : value);
        },
        &cScreenMgr::OnDisplayFormat);
    for (int slot = 0; slot < kSlots; ++slot)
        copy(
            SETTING_DISPLAY_CHANNEL_1 + slot,
            [this, slot](uint8_t value) {
                m_message.SetIndex(slot);
                m_message.SetChannel(value);
            },
            &cScreenMgr::OnDisplayChannel);
    return ok;
}

// The layout the measurement screen takes for the mode becomes the stored
// one.
bool cScreenMgr::ApplyInstrumentMode(int mode)
{
    Note("ApplyInstrumentMode " + std::to_string(mode));
    if (!m_appMeasure.ApplyInstrumentMode(mode))
        return false;
    cPowerOn* store = cPowerOn::GetInstance();
    store->SetByte(SETTING_DISPLAY_FORMAT, static_cast<uint8_t>(m_appMeasure.GetDisplayFormat()));
    for (int slot = 0; slot < kSlots; ++slot)
        store->SetByte(SETTING_DISPLAY_CHANNEL_1 + slot, static_cast<uint8_t>(m_appMeasure.GetFrameChannel(slot)));
    return true;
}
