// Stored channel settings: the replay at start-up through the manager's own
// handlers, the defaults, the copy of setups between configurations, the
// check of a changed primary module and the fan-out of head-correction
// settings to linked channels.
#include "managers/senmgr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "command/command.h"
#include "utility/channels.h"
#include "utility/filter.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// Names of the filter presets 0..3; a larger stored preset replays "NORMAL".
constexpr const char* kStoredPresetNames[] = {"OFF", "LOW", "NORMAL", "HIGH"};
// Index of "NORMAL" in the names above. It serves both as the default preset and as the stand-by
// for a stored number outside the list.
constexpr int kPresetNormal = 2;

// Display slot of the settings of a unit category (pressure, altitude,
// airspeed, the fourth).
constexpr int kCategorySlot[] = {0, 3, 4, 5};
// Has to agree with kCategorySlot[1], as the airspeed slot has to agree with kCategorySlot[2]:
// start-up reads the same stored units through either route.
constexpr int kStoredSlotAltitude = 3;
constexpr int kStoredSlotAirspeed = 4;

// Category numbers as stored; they also index kCategorySlot, so 1 leads to slot 3 and 2 to slot 4.
constexpr unsigned kStoredAltitude = 1;
constexpr unsigned kStoredAirspeed = 2;

bool IsAirdataCategory(unsigned category) { return category == kStoredAltitude || category == kStoredAirspeed; }

// Defaults of the head-correction record for a stored value it refuses.
constexpr double kDefaultHeight = 0.0;
constexpr double kDefaultDensity = 1000.0;
constexpr double kDefaultTemperature = 20.0;

// Serial numbers of the 41 series are kept without their prefix.
constexpr unsigned long kSerialPrefixStart = 40999999ul;
// Subtracted from numbers above kSerialPrefixStart, that is from 41000000 upwards.
constexpr unsigned long kSerialPrefix = 41000000ul;
constexpr size_t kSerialDigits = 8;
// Width of the serial text and also the length passed when it is read from and written to the
// store, so both sides of the comparison have the same size.
constexpr int kSerialText = 6;

cPowerOn* SettingStore() { return cPowerOn::GetInstance(); }

// A byte setting; 0 when it cannot be read.
unsigned ReadByte(int id, int a = 0, int b = 0)
{
    // The result of GetByte is not passed on, so callers cannot tell a stored 0 from a failed
    // read. Where that difference matters, GetByte is called directly, as for the remote sensor
    // speed.
    uint8_t value = 0;
    SettingStore()->GetByte(id, value, a, b);
    return value;
}

// A float setting widened; NaN when it cannot be read.
double ReadFloat(int id, int a = 0)
{
    // NaN fails every range comparison and std::isfinite, so callers reject an unreadable float
    // with the same test that rejects a bad one.
    float value = NAN;
    SettingStore()->GetFloat(id, value, a);
    return value;
}

// The keyword of a stored unit when its kind is accepted, else the fallback.
std::string KeywordOr(unsigned code, bool accepted, const char* fallback)
{
    // The keyword is looked up for accepted codes alone; a code of the wrong kind goes straight to
    // the fallback.
    return accepted ? GetUnitKeyword(code) : fallback;
}

bool IsPressureUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_PRESSURE; }

} // namespace

// ---------------------------------------------------------------------------
// Replay

void cSensorMgr::Replay(int id)
{
    // Runs the handler of a command with whatever the shared work message holds. An id without a
    // handler is passed over, and the handler's reply is not examined, so a refused setting does
    // not stop a replay.
    KTR_DIAG(stderr, 1, "senmgr replay ch:%d id:%d param:%s\n", m_channel, id, m_message.GetParam().c_str());
    if (tHandler handler = HandlerOf(id))
        (this->*handler)(m_message);
}

void cSensorMgr::Replay(int id, const std::string& parameter)
{
    // The parameter stays in the work message after the call. Several sequences below rely on this
    // and replay two commands after setting it once.
    m_message.SetParam(parameter);
    Replay(id);
}

std::string cSensorMgr::MeasureTypeParameter(unsigned storedMode)
{
    // With a valid barometer the stored mode decides: 1 and 4 give "G", the rest "A".
    if (IsBarometerValid())
        return storedMode == 1 || storedMode == 4 ? "G" : "A";
    // Without a valid barometer the stored mode is ignored and the type of the current sensor
    // decides. A stored 1 on a sensor of type 0 therefore gives "A". The sensor must be selected
    // before this is called.
    const int native = GetCurrentSensor()->GetSensorType();
    if (native == 2)
        return "D";
    return native == 1 || native == 4 ? "G" : "A";
}

std::string cSensorMgr::PresetName(unsigned preset)
{
    // A stored preset of 7, for example, is past the four names and replays as "NORMAL".
    return kStoredPresetNames[preset < std::size(kStoredPresetNames) ? preset : kPresetNormal];
}

bool cSensorMgr::ApplyStoredSettings()
{
    // Without a found module in slot 0 there is nothing to replay the stored values onto, so the
    // defaults are applied and their result returned.
    cPSensor* sensor = Slot(0);
    if (!sensor || !sensor->IsFound())
        return ApplyDefaultSettings();
    s_published.computedInput = false;
    cOption* options = cOption::GetInstance();

    if (m_channel == kChannelComputed) {
        // The computed channel does not read a stored sensor index; it takes slot 0 and restores
        // its function from a setting that is not kept per channel.
        SelectSensor(0);
        SaveCurrentSensorIndex();
        sensor->SetComputedMode(static_cast<int>(ReadByte(SETTING_DELTA_FUNCTION)));
    } else {
        // An index beyond the manager's one slot would leave the channel
        // without its module.
        const unsigned index = ReadByte(SETTING_SELECTED_SENSOR, m_channel);
        m_currentSensor = index < static_cast<unsigned>(kSensorSlots) ? static_cast<int>(index) : 0;
        // Saved after the range check, so an index that was out of range is not carried on.
        SaveCurrentSensorIndex();
    }

    // Comes after the sensor selection because MeasureTypeParameter may read the type of the
    // current sensor.
    Replay(CMD_MTYPE, MeasureTypeParameter(ReadByte(SETTING_MEASURE_TYPE, m_channel)));

    if (IsSensorChannel()) {
        m_message.SetParam(ReadByte(SETTING_HEAD_ENABLE, m_channel) != 0);
        Replay(CMD_HEADEN);
        // The enable flag goes through its command, but the values of the record are written
        // straight into the sensor's record.
        ReplayHeadRecord(sensor->GetHeadCorrection());
    }

    // Reference and reading of a point get the same value, so each point starts without a
    // deviation: a range of 0 to 10 gives 0/0 for the low and 10/10 for the high point.
    m_message.SetParam(sensor->GetRangeMin());
    Replay(CMD_LOW_POINT_REFERENCE);
    Replay(CMD_LOW_POINT_READING);
    m_message.SetParam(sensor->GetRangeMax());
    Replay(CMD_HIGH_POINT_REFERENCE);
    Replay(CMD_HIGH_POINT_READING);
    // Presets, no readings taken.
    m_twoPoint.lowEntered = m_twoPoint.highEntered = false;

    Replay(CMD_FIXFILT, PresetName(ReadByte(SETTING_FILTER_PRESET, m_channel)));

    // Stays 0 when the option is not set or the stored value is negative, above the maximum or
    // NaN.
    double window = 0.0;
    if (options->IsSet(OPTION_AVGFILTER)) {
        // The range the setting command takes: what the screen and a host
        // set survives the start.
        const double stored = ReadFloat(SETTING_AVERAGING_WINDOW, m_channel);
        if (stored >= 0.0 && stored <= cFilter::kMaxWindow)
            window = stored;
    }
    // Writes the zero back, so that a value rejected above does not remain in the store.
    if (window == 0.0)
        SettingStore()->SetFloat(SETTING_AVERAGING_WINDOW, 0.0f, m_channel);
    m_message.SetParam(window);
    Replay(CMD_AVGFILT);

    m_message.SetParam(ReadByte(SETTING_RESOLUTION, m_channel));
    Replay(CMD_RES);

    // Both categories are read before any unit is replayed and kept for ReplaySelectedUnits, which
    // has to send the selected units after all the others.
    const unsigned category0 = ReadByte(SETTING_UNITS, m_channel);
    const unsigned category1 = ReadByte(SETTING_SUB_UNITS, m_channel);
    const bool avionic = options->IsSet(OPTION_AVIONIC_UNITS);
    // The test for an air-data category also keeps the index inside kCategorySlot. With the
    // avionic option, category 1 reads slot 3; without it, or for pressure, slot 0 is read.
    const int slot = avionic && IsAirdataCategory(category0) ? kCategorySlot[category0] : 0;
    // A display unit of a kind the channel may show, else bar.
    const auto displayUnit = [&](int id, int atSlot) {
        // The main, sub and second auxiliary units are all read at the slot chosen from the main
        // category.
        const unsigned code = ReadByte(id, m_channel, atSlot);
        return KeywordOr(code, IsPressureUnit(code) || (avionic && (IsAltitudeUnit(code) || IsSpeedUnit(code))),
                         "BAR");
    };
    Replay(CMD_UNITS, displayUnit(SETTING_CATEGORY_UNITS, slot));
    // The rate unit travels through the same command as the display unit; its time keyword is what
    // tells them apart.
    Replay(CMD_UNITS, RateUnitKeyword("SEC"));
    Replay(CMD_SUB_UNITS, displayUnit(SETTING_CATEGORY_SUB_UNITS, slot));
    const unsigned temperature = ReadByte(SETTING_TEMPERATURE_UNITS, m_channel);
    Replay(CMD_TEMPERATURE_UNITS, KeywordOr(temperature, IsTemperatureUnit(temperature), "C"));
    Replay(CMD_SUB_UNITS_AUX_TWO, displayUnit(SETTING_CATEGORY_SUB_UNITS_AUX_TWO, slot));
    if (options->IsSet(OPTION_ADTS))
        ReplayAirdataUnits();

    // Relies on the setting ids following one another from SETTING_UNIT_TABLE_1. The codes are
    // taken over unchecked by kind, and one that cannot be read becomes 0.
    for (int i = 0; i < kUnitTableSize; ++i)
        m_unitCodes[i] = static_cast<int>(ReadByte(SETTING_UNIT_TABLE_1 + i, m_channel));

    // A stored category 2 is shown as airspeed if either option is set; with neither, the display
    // falls back to category 0.
    const bool airdataShown = IsAirdataCategory(category0) && (options->IsSet(OPTION_ADTS) || avionic);
    ReplaySelectedUnits(category0, category1);
    // A refusal is recorded in the response, while the return value stays true.
    if (!GetCurrentSensor()->SetDisplayCategory(airdataShown ? static_cast<int>(category0) : 0))
        m_response.SetOk(false);

    // Read directly, since ReadByte would give 0 on failure and overwrite the published speed.
    uint8_t speed = 0;
    if (SettingStore()->GetByte(SETTING_REMOTE_SENSOR_BAUD, speed))
        s_published.remoteSensorSpeed = speed;
    return true;
}

std::string cSensorMgr::RateUnitKeyword(const char* fallback)
{
    // One rate unit is stored for the channel, without a slot. The caller supplies the fallback:
    // "SEC" beside pressure, "MIN" beside air data.
    const unsigned code = ReadByte(SETTING_RATE_UNITS, m_channel);
    return KeywordOr(code, IsTimeUnit(code), fallback);
}

void cSensorMgr::ReplayAirdataUnits()
{
    // Checks the kind per slot, so a pressure code found in the altitude slot is replaced by
    // "FEET" and not replayed.
    const auto stored = [&](int id, int slot, bool (*accepted)(unsigned), const char* fallback) {
        const unsigned code = ReadByte(id, m_channel, slot);
        return KeywordOr(code, accepted(code), fallback);
    };
    Replay(CMD_UNITS, stored(SETTING_CATEGORY_UNITS, kStoredSlotAltitude, IsAltitudeUnit, "FEET"));
    // The rate unit is sent again after each main unit, so that altitude and airspeed both receive
    // it. The sub units below have no rate of their own here.
    Replay(CMD_UNITS, RateUnitKeyword("MIN"));
    Replay(CMD_UNITS, stored(SETTING_CATEGORY_UNITS, kStoredSlotAirspeed, IsSpeedUnit, "KNOTS"));
    Replay(CMD_UNITS, RateUnitKeyword("MIN"));
    Replay(CMD_SUB_UNITS, stored(SETTING_CATEGORY_SUB_UNITS, kStoredSlotAltitude, IsAltitudeUnit, "FEET"));
    Replay(CMD_SUB_UNITS, stored(SETTING_CATEGORY_SUB_UNITS, kStoredSlotAirspeed, IsSpeedUnit, "KNOTS"));
}

void cSensorMgr::ReplaySelectedUnits(unsigned category0, unsigned category1)
{
    // Sends the unit of the selected category once more, after the units of other categories have
    // passed through the same commands. Display 0 is the main one, 1 the sub display.
    Replay(CMD_UNITS, GetUnitKeywordOfKind(m_channel, 0, category0));
    Replay(CMD_SUB_UNITS, GetUnitKeywordOfKind(m_channel, 1, category1));
}

void cSensorMgr::ReplayHeadRecord(cHeadCorrection& record)
{
    // Stored doubles are 4-byte floats; one the record refuses, or that is
    // no number, gives the record's default.
    const auto apply = [](bool (cHeadCorrection::*setter)(double), cHeadCorrection& into, double value,
                          double fallback) {
        // The finite test comes first, so the setter is not called with NaN. A density that cannot
        // be read, for example, arrives as NaN and becomes 1000.
        if (!std::isfinite(value) || !(into.*setter)(value))
            (into.*setter)(fallback);
    };
    // The byte values are handed over without a fallback, unlike the three doubles; an unreadable
    // one arrives as 0.
    record.SetMetric(ReadByte(SETTING_HEAD_UNITS_CATEGORY, m_channel));
    apply(&cHeadCorrection::SetDensity, record, ReadFloat(SETTING_MEDIUM_DENSITY, m_channel), kDefaultDensity);
    record.SetGasType(ReadByte(SETTING_HEAD_GAS_TYPE, m_channel));
    record.SetMedia(ReadByte(SETTING_HEAD_MEDIUM, m_channel));
    apply(&cHeadCorrection::SetHeight, record, ReadFloat(SETTING_HEAD_HEIGHT, m_channel), kDefaultHeight);
    apply(&cHeadCorrection::SetTemperature, record, ReadFloat(SETTING_MEDIUM_TEMPERATURE, m_channel),
          kDefaultTemperature);
}

// ---------------------------------------------------------------------------
// Defaults

bool cSensorMgr::ApplyDefaultSettings()
{
    // Prepares the work message before the first replay: the range ends sent below are the
    // sensor's own figures and must not be converted.
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetChannel(m_channel);
    Replay(CMD_FIXFILT, PresetName(kPresetNormal));
    m_message.SetParam(0);
    Replay(CMD_AVGFILT);
    Replay(CMD_RES, "6");
    // Must precede the measure type, whose letter may depend on the type of the selected sensor.
    SelectSensor(0);
    Replay(CMD_MTYPE, MeasureTypeParameter(0));
    Replay(CMD_UNITS, cOption::GetInstance()->IsSet(OPTION_ADTS) ? "MINUTES" : "SECONDS");
    Replay(CMD_HEADHEIGHT, "0");
    SaveCurrentSensorIndex();

    // Fetched after the selection, so the tare, the one-point value and the range ends belong to
    // slot 0.
    cPSensor* sensor = GetCurrentSensor();
    sensor->ClearTare();
    sensor->ClearComputedOnePoint();
    m_message.SetParam(sensor->GetRangeMax());
    Replay(CMD_HIGH_POINT_REFERENCE);
    Replay(CMD_HIGH_POINT_READING);
    m_message.SetParam(sensor->GetRangeMin());
    Replay(CMD_LOW_POINT_REFERENCE);
    Replay(CMD_LOW_POINT_READING);
    m_twoPoint.lowEntered = m_twoPoint.highEntered = false;
    // Removes the low range end from the work message, so that a later replay without a parameter
    // does not pick it up.
    m_message.SetParam("");
    ResetPeaks();
    return true;
}

// ---------------------------------------------------------------------------
// Setups

bool cSensorMgr::CopySettings(int from, int to)
{
    // Configuration 0 is the live one and is allowed on either side. Numbers outside the range end
    // the copy before the store is switched.
    if (from < 0 || from >= cPowerOn::kConfigurations || to < 0 || to >= cPowerOn::kConfigurations)
        return false;
    // The replays below overwrite the work message, so it is kept here and put back at the end.
    const cMessage kept = m_message;
    cPowerOn* store = SettingStore();
    const bool live = to == 0;
    // Reads a byte in configuration from; stores it unchanged in to unless
    // to is the live configuration, where a handler takes it.
    const auto copy = [&](int id, int slot) {
        // The store reads and writes whichever configuration is selected. Each copy switches to
        // the source, reads, and leaves the target selected, so a handler replayed afterwards
        // works on the target. A failed read copies 0.
        store->SetConfiguration(from);
        uint8_t value = 0;
        store->GetByte(id, value, m_channel, slot);
        store->SetConfiguration(to);
        if (!live)
            store->SetByte(id, value, m_channel, slot);
        return static_cast<unsigned>(value);
    };
    // A unit of a display slot: its keyword when the kind fits, else the fallback.
    const auto unitTo = [&](int command, int id, int slot, bool (*accepted)(unsigned), const char* fallback) {
        // The byte is copied in both cases, but its kind is checked just for the live target.
        // Between stored setups an unsuitable code passes unchanged and meets its fallback when it
        // is made live.
        const unsigned code = copy(id, slot);
        if (live)
            Replay(command, KeywordOr(code, accepted(code), fallback));
    };

    const unsigned mode = copy(SETTING_MEASURE_TYPE, 0);
    if (live)
        Replay(CMD_MTYPE, MeasureTypeParameter(mode));
    const unsigned preset = copy(SETTING_FILTER_PRESET, 0);
    if (live)
        Replay(CMD_FIXFILT, PresetName(preset));
    const unsigned resolution = copy(SETTING_RESOLUTION, 0);
    if (live) {
        m_message.SetParam(resolution);
        Replay(CMD_RES);
    }
    const unsigned category0 = copy(SETTING_UNITS, 0);
    const unsigned category1 = copy(SETTING_SUB_UNITS, 0);
    unitTo(CMD_UNITS, SETTING_CATEGORY_UNITS, 0, IsPressureUnit, "BAR");
    unitTo(CMD_UNITS, SETTING_RATE_UNITS, 0, IsTimeUnit, "SEC");
    unitTo(CMD_SUB_UNITS, SETTING_CATEGORY_SUB_UNITS, 0, IsPressureUnit, "BAR");
    const bool adts = cOption::GetInstance()->IsSet(OPTION_ADTS);
    if (adts) {
        unitTo(CMD_UNITS, SETTING_CATEGORY_UNITS, kStoredSlotAltitude, IsAltitudeUnit, "FEET");
        // Copies the same rate byte again. For a stored target this rewrites an equal value; for
        // the live one it sends the rate unit after the altitude unit, as the start-up replay
        // does.
        unitTo(CMD_UNITS, SETTING_RATE_UNITS, 0, IsTimeUnit, "MIN");
        unitTo(CMD_UNITS, SETTING_CATEGORY_UNITS, kStoredSlotAirspeed, IsSpeedUnit, "KNOTS");
        unitTo(CMD_UNITS, SETTING_RATE_UNITS, 0, IsTimeUnit, "MIN");
        unitTo(CMD_SUB_UNITS, SETTING_CATEGORY_SUB_UNITS, kStoredSlotAltitude, IsAltitudeUnit, "FEET");
        unitTo(CMD_SUB_UNITS, SETTING_CATEGORY_SUB_UNITS, kStoredSlotAirspeed, IsSpeedUnit, "KNOTS");
    }

    if (live) {
        // Runs after all unit copies, so that the selected categories and not the last unit copied
        // determine what is active.
        ReplaySelectedUnits(category0, category1);
        const bool airdataShown = adts && IsAirdataCategory(category0);
        if (!GetCurrentSensor()->SetDisplayCategory(airdataShown ? static_cast<int>(category0) : 0))
            m_response.SetOk(false);
    }
    // The copies leave the target selected; without this step later settings would be read from
    // and written to that setup.
    store->SetConfiguration(0);
    m_message = kept;
    return true;
}

// ---------------------------------------------------------------------------
// Primary module

std::string cSensorMgr::PrimarySerialText(const char* serialNumber)
{
    // A null serial number is treated as an empty text, which converts to 0 and gives "0" padded
    // to six characters. Characters after the eighth are dropped.
    const std::string digits = std::string(serialNumber ? serialNumber : "").substr(0, kSerialDigits);
    unsigned long number = std::strtoul(digits.c_str(), nullptr, 10);
    // 41001234 becomes 1234 and is returned as "  1234"; 123456 lies below the limit and stays as
    // it is.
    if (number > kSerialPrefixStart)
        number -= kSerialPrefix;
    char text[24];
    // Padding with spaces gives short numbers the same six-character width as long ones.
    std::snprintf(text, sizeof text, "%6lu", number);
    return std::string(text).substr(0, kSerialText);
}

bool cSensorMgr::CheckPrimarySerialNumber()
{
    std::string stored;
    SettingStore()->GetString(SETTING_SENSOR_SERIAL_NUMBER, stored, kSerialText, m_channel);
    // Looks at slot 0, whichever sensor is selected at the moment.
    const std::string now = PrimarySerialText(GetSensor(0)->GetSerialNumber());
    // The text is six characters long in every case, so an empty stored text counts as a change.
    if (now == stored)
        return false;
    // Stored at once, so that the next check compares with this module and the change is reported
    // one time.
    SettingStore()->SetString(SETTING_SENSOR_SERIAL_NUMBER, now, kSerialText, m_channel);
    KTR_DIAG(stderr, 1, "New Primary on %d %s was %s (41 prefix ignored)\r\n", m_channel, now.c_str(),
             stored.c_str());
    return true;
}

// ---------------------------------------------------------------------------
// Linked channels

int cSensorMgr::LinkedChannels(const cMessage& request, int channels[3])
{
    int count = 0;
    // The channel itself comes first and is in the list even when nothing is linked. During
    // start-up the query is not sent, so a replay affects its own channel alone.
    channels[count++] = m_channel;
    // The request's own source picks its selection, whatever the manager's
    // work message last carried.
    if (m_startingUp || !cCommand::Instance()->Execute(QRY_HEADPRESS_CHAN_ALL, request)->GetFieldBool(0))
        return count;
    // Adds the others from A to C. The caller's array has three places, so the channel must itself
    // be one of these; ApplyLinked tests IsSensorChannel beforehand.
    for (int channel = kChannelA; channel <= kChannelC; ++channel)
        if (channel != m_channel)
            channels[count++] = channel;
    return count;
}

template <typename tValue, typename tSetter, typename tGetter, typename tStore>
bool cSensorMgr::ApplyLinked(const cMessage& request, tValue value, tSetter setter, tGetter getter, tStore store)
{
    if (!IsSensorChannel())
        return false;
    int channels[3];
    const int count = LinkedChannels(request, channels);
    // One refusal makes the result false, but the loop goes on and channels that accepted the
    // value keep it; nothing is rolled back.
    bool accepted = true;
    for (int i = 0; i < count; ++i) {
        cSensorMgr* manager = GetManager(channels[i]);
        // Uses the sensor each manager has selected. A channel without a manager or a found module
        // is skipped and does not count as a refusal.
        cPSensor* sensor = manager ? manager->Slot(manager->m_currentSensor) : nullptr;
        if (!sensor || !sensor->IsFound())
            continue;
        // The setter decides whether the value is accepted. What is stored is then read back
        // through the getter, so the store holds what the record holds, even if the setter
        // adjusted the value.
        cHeadCorrection& record = sensor->GetHeadCorrection();
        if (setter(record, value))
            store(getter(record), channels[i]);
        else
            accepted = false;
    }
    return accepted;
}

bool cSensorMgr::ApplyToLinkedChannels(const cMessage& request, unsigned value, int settingId, tByteSetter setter,
                                       tByteGetter getter)
{
    return ApplyLinked(request, value, setter, getter, [settingId](unsigned stored, int channel) {
        // Narrowed to one byte, so a record value above 255 would lose its upper bits in the
        // store.
        SettingStore()->SetByte(settingId, static_cast<uint8_t>(stored), channel);
    });
}

bool cSensorMgr::ApplyToLinkedChannels(const cMessage& request, double value, int settingId, tDoubleSetter setter,
                                       tDoubleGetter getter)
{
    // Head height, density and temperature are kept as 4-byte floats.
    return ApplyLinked(request, value, setter, getter, [settingId](double stored, int channel) {
        // The record keeps the double while the store keeps the nearest float: 998.2 comes back
        // after a restart as about 998.20001.
        SettingStore()->SetFloat(settingId, static_cast<float>(stored), channel);
    });
}
