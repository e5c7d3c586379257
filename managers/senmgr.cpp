// The sensor manager: construction, channel initialisation, the creation of
// the channel's sensor with the speed scans, the sensor getters and the
// small services other parts call.
#include "managers/senmgr.h"

#include <cstring>
#include <memory>

#include "communications/comm-usb.h"
#include "communications/comm.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "managers/commgr.h"
#include "managers/usbmgr.h"
#include "modules/psensor-serial.h"
#include "screens/boot-progress.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/timer.h"

namespace {

// Channels take their numbers in construction order.
int g_sensorMgrsConstructed = 0;

// The USB-serial target of the barometric module.
constexpr int kBarometerTarget = 4;
// Module series of the barometric modules.
constexpr int kBarometerSeries = 10;
// Speed indexes of the scans.
constexpr unsigned kFirstSpeed = 0;
// The last index is included in the scans, so a full scan tries the five indexes 0 to 4.
constexpr unsigned kLastSpeed = 4;
// With OPTION_BARATRON_ZERO, channel C is searched at indexes 3 and 4 only.
constexpr unsigned kBaratronFirstSpeed = 3;

// One serial module with the two protocols of its port, built on first use
// and kept for the program's run (a second Init reuses them).
struct sModuleLine {
    // The sensor is given plain pointers to both protocols. Members are destroyed in reverse
    // order, so it has to stay declared after them to go first.
    std::unique_ptr<cProtocolZentar> addressed;
    std::unique_ptr<cProtocolPell> keyword;
    std::unique_ptr<cPSensorSerial> sensor;
};

// Text ids of the sensor slots' names.
constexpr int kTextPrimary = 288;
constexpr int kTextSecondary = 436;

// Channels A, B, C and the barometer.
sModuleLine& ModuleLine(int channel)
{
    // The index is not checked here; callers must pass 0 to kChannelBarometric.
    static sModuleLine lines[kChannelBarometric + 1];
    return lines[channel];
}

// The port is looked up only when the line is built.
template <typename tPortOf>
cPSensorSerial* BuildModule(sModuleLine& line, int channel, tPortOf portOf)
{
    // Once the line is built, the port argument has no effect: a later Init with another port
    // number still gets the sensor on the first port.
    if (!line.sensor) {
        cComm* port = portOf();
        line.addressed = std::make_unique<cProtocolZentar>(port);
        line.keyword = std::make_unique<cProtocolPell>(port);
        line.sensor = std::make_unique<cPSensorSerial>(static_cast<unsigned>(channel), 0, line.addressed.get(),
                                                       line.keyword.get());
    }
    return line.sensor.get();
}

// The port of a port number, from the communications manager.
auto PortOf(int number)
{
    // The number is captured by value because the returned function runs after this one has ended.
    return [number] { return cCommunicationsMgr::GetPort(number); };
}

// The default sensors: one per getter that can meet an empty slot, and the
// one CreateSensor gives for a channel above 4. Distinct objects, so that a
// caller changing one does not change what another getter answers.
enum eDefaultSensor { DEFAULT_GET_SENSOR, DEFAULT_CURRENT, DEFAULT_CURRENT_IF_ANY, DEFAULT_CREATE, DEFAULT_COUNT };
cPSensor* DefaultSensor(eDefaultSensor which)
{
    // One set of defaults serves the managers of all channels, so a change made through one getter
    // shows up in the same getter of another channel.
    static cPSensor sensors[DEFAULT_COUNT];
    return &sensors[which];
}

// The channel's options among BAROA, BAROB, BAROC.
constexpr int kBaroOption[] = {OPTION_BAROA, OPTION_BAROB, OPTION_BAROC};

void SetOption(int option, bool on)
{
    if (on)
        cOption::GetInstance()->Set(option);
    else
        cOption::GetInstance()->Clear(option);
}

// Filter presets by table (S, L, C), group, category and preset. Table S
// serves spans below 0.35 bar, table L the others; table C holds the boxcar
// lengths.
constexpr double kFilterPresetValues[cSensorMgr::kPresetTables][cSensorMgr::kFilterGroups]
                              [cSensorMgr::kFilterCategories][cSensorMgr::kFilterPresets] = {
    {
        {{0, 97, 98, 99.5}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{2, 1, 0.5, 0.25}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{2, 1, 0.5, 0.25}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    },
    {
        {{0, 90, 95, 99}, {0, 80, 90, 95}, {0, 80, 90, 95}, {0, 80, 90, 95}},
        {{8, 2, 1, 0.5}, {16, 4, 2, 1}, {16, 4, 2, 1}, {16, 4, 2, 1}},
        {{8, 2, 1, 0.5}, {16, 4, 2, 1}, {16, 4, 2, 1}, {16, 4, 2, 1}},
    },
    {
        {{1, 32, 64, 128}, {1, 32, 64, 128}, {1, 32, 64, 128}, {1, 32, 64, 128}},
        {{1, 64, 128, 256}, {1, 64, 128, 256}, {1, 64, 128, 256}, {1, 64, 128, 256}},
        {{1, 64, 128, 256}, {1, 64, 128, 256}, {1, 64, 128, 256}, {1, 64, 128, 256}},
    },
};

// The channels a computed-channel mode combines: first +/- second.
struct sComputedMode {
    int first;
    int second;
    // True adds the two channels, false subtracts the second from the first.
    bool sum;
};
// Modes count from 1, so mode m is entry m - 1, and mode 0 means no combination. Reordering the
// entries changes what the mode constants below and any stored mode number select.
constexpr sComputedMode kComputedModes[] = {
    {kChannelA, kChannelB, false}, {kChannelA, kChannelC, false}, {kChannelB, kChannelA, false},
    {kChannelB, kChannelC, false}, {kChannelC, kChannelA, false}, {kChannelC, kChannelB, false},
    {kChannelA, kChannelB, true},  {kChannelA, kChannelC, true},  {kChannelB, kChannelC, true},
};
constexpr int kComputedModeCount = static_cast<int>(sizeof kComputedModes / sizeof kComputedModes[0]);
// Third entry: B minus A, used with "VIRTUAL QC", where channel B is Pt.
constexpr int kComputedModeBMinusA = 3;
// Seventh entry: A plus B, which makes the computed channel Pt when channel B is not.
constexpr int kComputedModeAPlusB = 7;
constexpr int kMeasureTypeDifferential = 2;

} // namespace

// Shared by all managers: each Init leaves its ranges, readings or barometric value here for the
// channels initialised after it. The computed channel therefore needs A and B done first, and the
// others need the barometer done first to get its reading.
cSensorMgr::sPublished cSensorMgr::s_published;

cSensorMgr::cSensorMgr()
{
    cBootProgress progress("Create sensor manager");
    m_log.SetSource("senmgr");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_log.Write("Create sensor manager...");
    m_error.SetSource("senmgr");
    m_error.SetType(1);
    m_error.SetCode(0);
    // Holds until the end of Init. While it is set, channels A and B may scan the speeds for their
    // module.
    m_startingUp = true;
    // The manager's channel depends only on when it is constructed, so the managers must be
    // created in channel order.
    m_channel = g_sensorMgrsConstructed++;
    RegisterCommands();
    // A manager numbered beyond the barometric channel gets no slot, and GetManager answers null
    // for it.
    if (m_channel >= 0 && m_channel <= kChannelBarometric)
        s_published.managers[m_channel] = this;
    m_message.SetChannel(m_channel);
    SetBarometerValid(false);
    m_currentSensor = 0;
    m_log.Write("Done...");
}

cSensorMgr::~cSensorMgr()
{
    // The slot is cleared only if it still holds this manager. GetManager also covers a channel
    // without a slot: it returns null there, so the array is not written.
    if (GetManager(m_channel) == this)
        s_published.managers[m_channel] = nullptr;
}

// Null means either a channel out of range or one whose manager does not exist at present.
cSensorMgr* cSensorMgr::GetManager(int channel)
{
    return channel >= 0 && channel <= kChannelBarometric ? s_published.managers[channel] : nullptr;
}

void cSensorMgr::ResetForTests()
{
    // One living manager in the table stops the reset; otherwise the next manager constructed
    // takes channel 0 again.
    for (const cSensorMgr* manager : s_published.managers)
        if (manager)
            return;
    s_published = sPublished();
    g_sensorMgrsConstructed = 0;
}

// ---------------------------------------------------------------------------
// Init

bool cSensorMgr::Init(int port)
{
    KTR_DIAG(stderr, 1, "SMgrInit chan:%d port:%d\n", m_channel, port);
    // A raw copy of the size of the member, so member and table must keep the same dimensions and
    // element type.
    std::memcpy(m_filterPresets, kFilterPresetValues, sizeof m_filterPresets);
    // Fills slot 0, which GetSensor(0) reads below; before this the getter would answer with a
    // default sensor.
    FindSensors(m_channel, port);
    SetReadingPeriod(0);

    cPSensor* sensor = GetSensor(0);
    // A starting value only: at the end of Init, channels other than the barometric one get the
    // published barometric value instead.
    sensor->SetBarometricReference(sensor->GetStandardAtmosphere());
    sensor->SetComputedMode(0);
    ClearNewReading(0);
    for (int& code : m_unitCodes)
        code = static_cast<int>(UNIT_NONE);

    if (sensor->IsFound())
        ApplyStoredSettings();
    else
        ApplyDefaultSettings();

    cOption* options = cOption::GetInstance();
    options->Clear(OPTION_SECONDARY);
    if (m_channel == kChannelBarometric)
        SetOption(OPTION_BAROMETER, sensor->IsFound());

    if (IsSensorChannel()) {
        s_published.rangeMin[m_channel] = sensor->GetRangeMin();
        s_published.rangeMax[m_channel] = sensor->GetRangeMax();
        // The channel's BARO option follows the letter 'R' in the accuracy text and is cleared
        // without it. The check of the module series near the end can still set it.
        SetOption(kBaroOption[m_channel], std::strchr(sensor->GetAccuracyString(), 'R') != nullptr);
    }

    const bool adts = options->IsSet(OPTION_ADTS);
    // Read after FindSensors, because creating channel B's sensor can switch this option to suit
    // the module.
    const bool virtualQc = options->IsSet(OPTION_VIRTUAL_QC);
    if (adts) {
        if (m_channel == kChannelA)
            sensor->SetAltitudeEnabled(true);
        else if (m_channel == kChannelB && !virtualQc)
            sensor->SetAirspeedEnabled(true);
        else if (m_channel == kChannelComputed && virtualQc)
            sensor->SetAirspeedEnabled(true);
    }

    if (m_channel == kChannelComputed) {
        if (adts) {
            KTR_DIAG(stderr, 1, virtualQc ? "PS/PT!!!!!!!!!!!!!!!!!!\n" : "PS/QC##################\n");
            sensor->SetComputedMode(virtualQc ? kComputedModeBMinusA : kComputedModeAPlusB);
        }
        // Uses the ranges that the sensor channels published in their own Init. Without "ADTS" the
        // mode is the one in force after the settings were applied.
        const sComputedRange range =
            ComputedRange(sensor->GetComputedMode(), s_published.rangeMin, s_published.rangeMax);
        sensor->SetRangeMin(range.min);
        sensor->SetRangeMax(range.max);
        sensor->SetMeasureTypeMode(kMeasureTypeDifferential);
    }

    // Comes before the priming so that the history starts from a real reading where one arrives in
    // time.
    WaitForFirstReading(sensor);
    sensor->PrimeHistory();

    // Channels A and B publish their readings and the computed channel primes its history from
    // them. With A at 1.0 and B at 1.2, "VIRTUAL QC" gives 0.2; without it, A at 1.0 and B at 0.2
    // give 1.2.
    if (adts) {
        if (m_channel == kChannelA || m_channel == kChannelB)
            s_published.reading[m_channel] = sensor->GetReading();
        else if (m_channel == kChannelComputed)
            sensor->PrimeHistoryWith(virtualQc ? s_published.reading[kChannelB] - s_published.reading[kChannelA]
                                               : s_published.reading[kChannelA] + s_published.reading[kChannelB]);
    }
    // Done after waiting and priming, so peaks gathered during those steps are dropped.
    sensor->ResetSensorPeaks();

    // Without a barometric module the standard atmosphere is published and the barometer stays
    // marked invalid, so the other channels still get a usable reference.
    if (m_channel == kChannelBarometric) {
        if (sensor->IsFound()) {
            SetBarometerValid(true);
            sensor->Poll();
            s_published.barometric = sensor->GetReading();
        } else {
            s_published.barometric = sensor->GetStandardAtmosphere();
        }
    } else {
        sensor->SetBarometricReference(s_published.barometric);
    }

    // Must follow the test of the accuracy text above, which would clear the option again. It only
    // sets, so a module marked by its 'R' keeps the option whatever its series.
    if (IsSensorChannel() && sensor->IsFound() && sensor->GetModuleSeries() == kBarometerSeries)
        options->Set(kBaroOption[m_channel]);

    m_startingUp = false;
    return true;
}

cSensorMgr::sComputedRange cSensorMgr::ComputedRange(int mode, const double rangeMin[3], const double rangeMax[3])
{
    sComputedRange range;
    // Mode 0 or a mode outside the table gives the range as sComputedRange constructs it.
    if (mode < 1 || mode > kComputedModeCount)
        return range;
    const sComputedMode& combined = kComputedModes[mode - 1];
    const double firstMin = rangeMin[combined.first];
    const double firstMax = rangeMax[combined.first];
    const double secondMin = rangeMin[combined.second];
    const double secondMax = rangeMax[combined.second];
    if (combined.sum) {
        range.min = firstMin + secondMin;
        range.max = firstMax + secondMax;
    } else {
        // The lowest difference pairs the first minimum with the second maximum. With ranges 0 to
        // 10 and 0 to 2 the difference spans -2 to 10, while the sum spans 0 to 12.
        range.min = firstMin - secondMax;
        range.max = firstMax - secondMin;
    }
    return range;
}

void cSensorMgr::WaitForFirstReading(cPSensor* sensor)
{
    // Between polls the module's line is waited on, not spun on.
    cTimer watch;
    // Ends at the first new reading or when the wait has run out. Nothing reports a timeout, so
    // callers go on without a reading.
    for (uint32_t waited = 0; waited <= kFirstReadingWait && !sensor->IsNewReading();
         waited = watch.ElapsedMicroseconds()) {
        sensor->Poll();
        // Waits for the remaining time at most. The added 1 keeps the argument above zero in the
        // last pass, when waited equals kFirstReadingWait.
        sensor->AwaitWork(kFirstReadingWait + 1 - waited);
    }
}

bool cSensorMgr::FindSensors(int channel, int port)
{
    cPSensor* sensor = CreateSensor(channel, port, 0);
    KTR_DIAG(stderr, 1, "~~~FIND SENSORS ch:%u port:%u dev:%s~~~", static_cast<unsigned>(channel),
             static_cast<unsigned>(port), ModuleDevice(channel).c_str());
    m_sensors[0] = sensor;
    sensor->SetChannel(static_cast<unsigned>(channel));
    // Runs for the computed and default sensors as well, so GetProtocol must give a usable
    // protocol for them too.
    sensor->GetProtocol()->TestTimeout();
    return true;
}

std::string cSensorMgr::ModuleDevice(int channel)
{
    // The range is tested first because ModuleLine does not check its index. A line that has not
    // been built also gives an empty name.
    if (channel < 0 || channel > kChannelBarometric || !ModuleLine(channel).addressed)
        return "";
    return ModuleLine(channel).addressed->GetComm()->GetDeviceName();
}

// ---------------------------------------------------------------------------
// Sensor creation

cPSensor* cSensorMgr::CreateSensor(int channel, int port, int flag)
{
    cPSensor* fallback = DefaultSensor(DEFAULT_CREATE);
    switch (channel) {
    case kChannelA:
    case kChannelB: {
        cPSensorSerial* sensor = BuildModule(ModuleLine(channel), channel, PortOf(port));
        // A module already found is not scanned again, and after start-up a missing one is not
        // searched for here.
        if (!sensor->IsFound() && m_startingUp)
            ScanSpeeds(*sensor, ModuleLine(channel).addressed.get());
        // Comes after the scan, so the sensor type it reads is that of a module the scan has just
        // connected.
        if (channel == kChannelB)
            FollowVirtualQc(*sensor);
        return sensor;
    }
    case kChannelC:
        return CreateChannelC(port);
    case kChannelBarometric:
        return CreateBarometer();
    case kChannelComputed: {
        // A single object for the program's run; the flag counts only in the first call.
        static cPSensor computed(kChannelComputed, static_cast<char>(flag));
        return &computed;
    }
    default:
        return fallback;
    }
}

void cSensorMgr::ScanSpeeds(cPSensor& sensor, cProtocol* addressed)
{
    // A port that did not open cannot reach a module: nothing to ask.
    for (unsigned index = kFirstSpeed; index <= kLastSpeed && addressed->GetComm()->IsConnected(); ++index) {
        // The scan stops at the first speed that connects and leaves it set. If no speed connects,
        // the last index tried remains.
        addressed->SetBaudIndex(static_cast<int>(index));
        if (sensor.Connect())
            return;
    }
}

void cSensorMgr::FollowVirtualQc(cPSensor& sensor)
{
    cOption* options = cOption::GetInstance();
    if (options->IsNotSet(OPTION_ADTS) || options->IsSet(OPTION_PSONLY))
        return;
    // Type 0 counts as absolute. An absolute module on B turns "VIRTUAL QC" on, any other type
    // turns it off, and with OPTION_PSONLY or without "ADTS" the option is left as it is.
    const bool absolute = sensor.GetSensorType() == 0;
    const bool virtualQc = options->IsSet(OPTION_VIRTUAL_QC);
    if (absolute && !virtualQc)
        options->Set(OPTION_VIRTUAL_QC);
    else if (!absolute && virtualQc)
        options->Clear(OPTION_VIRTUAL_QC);
}

cPSensor* cSensorMgr::CreateChannelC(int port)
{
    sModuleLine& line = ModuleLine(kChannelC);
    cPSensorSerial* sensor = BuildModule(line, kChannelC, PortOf(port));
    // Unlike channels A and B, a missing module is searched for on every call, not only during
    // start-up.
    if (sensor->IsFound())
        return sensor;
    unsigned first = kFirstSpeed;
    unsigned last = kLastSpeed;
    if (cOption::GetInstance()->IsSet(OPTION_BARATRON_ZERO)) {
        first = kBaratronFirstSpeed;
    } else if (m_hotPlugged) {
        // A hot-plugged module is tried only at the speed the port already has, and both protocols
        // are brought to that speed first. OPTION_BARATRON_ZERO takes precedence over this.
        const int present = line.addressed->GetComm()->GetBaudIndex();
        line.addressed->SetBaudIndex(present);
        line.keyword->SetBaudIndex(present);
        first = last = static_cast<unsigned>(present);
    }
    const sFindResult found = sensor->FindAtSpeeds(first, last);
    if (found.found) {
        // Both protocols use the same port, so both get the speed found, and the protocol type is
        // chosen before Connect uses it.
        line.addressed->SetBaudIndex(static_cast<int>(found.speedIndex));
        line.keyword->SetBaudIndex(static_cast<int>(found.speedIndex));
        sensor->SetProtocolType(static_cast<int>(found.protocolType));
        sensor->Connect();
    }
    return sensor;
}

cPSensor* cSensorMgr::CreateBarometer()
{
    // The target's speed is the one the USB-serial probe found: no scan.
    return BuildModule(ModuleLine(kChannelBarometric), kChannelBarometric,
                       [] { return static_cast<cComm*>(cUsbMgr::GetUsbComm(kBarometerTarget)); });
}

// ---------------------------------------------------------------------------
// Getters and small services

cPSensor* cSensorMgr::Slot(int index) const
{
    return index >= 0 && index < kSensorSlots ? m_sensors[index] : nullptr;
}

// Does not return null: an empty slot or an index out of range gives a default sensor, so callers
// can use the result without a test.
cPSensor* cSensorMgr::GetSensor(int index)
{
    if (cPSensor* sensor = Slot(index))
        return sensor;
    KTR_DIAG(stderr, 1, "sensormgr null sensor:%d:%d ", m_channel, index);
    return DefaultSensor(DEFAULT_GET_SENSOR);
}

cPSensor* cSensorMgr::GetCurrentSensor()
{
    if (cPSensor* sensor = Slot(m_currentSensor))
        return sensor;
    KTR_DIAG(stderr, 1, "sensormgr null current sensor:%d:%d ", m_channel, m_currentSensor);
    return DefaultSensor(DEFAULT_CURRENT);
}

cPSensor* cSensorMgr::GetCurrentSensorIfAny()
{
    // Slot 0 must be filled even when another slot is selected; otherwise the default sensor is
    // returned and the miss is logged.
    if (m_sensors[0])
        if (cPSensor* sensor = Slot(m_currentSensor))
            return sensor;
    m_log.Write("sensormgr null current sensor:" + std::to_string(m_channel) + ":" + std::to_string(m_currentSensor),
                1);
    return DefaultSensor(DEFAULT_CURRENT_IF_ANY);
}

cPSensor* cSensorMgr::GetSensorForMessage(const cMessage& message)
{
    return message.IsSensorSelected() ? GetSensor(message.GetSensor()) : GetCurrentSensor();
}

bool cSensorMgr::SelectSensor(int index)
{
    // The new-reading mark is cleared on the old and on the new sensor, so a reading from before
    // the switch is not taken for one after it.
    ClearNewReading(m_currentSensor);
    m_currentSensor = index;
    ClearNewReading(m_currentSensor);
    // Comes after m_currentSensor has changed, so the newly selected sensor gets the word.
    GetCurrentSensor()->SetSharedModuleWord(index);
    cPowerOn::GetInstance()->SetByte(SETTING_SELECTED_SENSOR, static_cast<uint8_t>(index), m_channel);
    return true;
}

void cSensorMgr::SetReadingPeriod(uint32_t period)
{
    for (cPSensor* sensor : m_sensors)
        if (sensor)
            sensor->SetReadingPeriod(period);
}

// Every index other than 0 gets the secondary name, even one without a slot.
int cSensorMgr::GetSensorNameTextId(int index) const { return index == 0 ? kTextPrimary : kTextSecondary; }

const cResponse* cSensorMgr::SetSensorLogMode(cMessage& message)
{
    GetCurrentSensor()->GetLog().SetOutput(message.GetIndex(), kDiagnosticLogFile);
    // The answer is OK whatever index was given, since SetOutput's outcome is not looked at.
    m_response = RESPONSE_OK;
    return &m_response;
}
