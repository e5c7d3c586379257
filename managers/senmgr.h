// The sensor manager of one channel: A (0), B (1), C (2), the barometric
// reference (3) and the computed channel (4). Exactly five are built, in
// channel order; each takes its channel from a process-wide construction
// counter.
//
// A manager owns the one sensor of its channel (the serial module of A, B,
// C or the barometer, the plain sensor of the computed channel), registers
// the channel's command handlers (senmgr-commands.def), replays the stored
// channel settings through them, runs the measurement cycle and publishes
// the channel's values for the other managers, and keeps the display peaks.
//
// Sources: senmgr.cpp (construction, Init, sensor creation and getters),
// senmgr-cycle.cpp (Update, published values, peaks, QRY_PRESENT),
// senmgr-settings.cpp (replay, defaults, setups, primary module, linked
// channels), senmgr-commands.cpp (registration), and one file per handler
// family (named in senmgr-commands.def).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "modules/psensor.h"
#include "utility/error.h"
#include "utility/log.h"

class cHeadCorrection;
class cProtocol;

class cSensorMgr {
public:
    // Sensor slots of a manager; every loop over them runs once.
    static constexpr int kSensorSlots = 1;
    // Unit codes of the unit-table command.
    static constexpr int kUnitTableSize = 4;
    // Filter preset tables: S (span below 0.35 bar), L, and C (boxcar
    // lengths), each by group, category and preset.
    static constexpr int kPresetTables = 3;
    static constexpr int kFilterGroups = 3;
    static constexpr int kFilterCategories = 4;
    static constexpr int kFilterPresets = 4;
    // Longest wait for the first reading at Init, microseconds.
    static constexpr uint32_t kFirstReadingWait = 49999;
    // Display code of a turndown range switch.
    static constexpr int kDisplayCodeRangeSwitch = 24;

    cSensorMgr();
    ~cSensorMgr();
    cSensorMgr(const cSensorMgr&) = delete;
    cSensorMgr& operator=(const cSensorMgr&) = delete;

    // ---- Construction, channel initialisation and sensor creation ----
    // Finds the channel's sensor on the port (with the speed scans), replays
    // the stored settings (or the defaults), publishes the range and waits
    // briefly for the first reading; true.
    bool Init(int port);
    bool FindSensors(int channel, int port);
    // The sensor of a channel, built on first use: a serial module on 0..3,
    // the plain computed-channel sensor on 4, a default sensor above.
    cPSensor* CreateSensor(int channel, int port, int flag);
    cPSensor* CreateBarometer();
    // Never null: an empty slot gives a default sensor (and a diagnostic).
    cPSensor* GetSensor(int index);
    cPSensor* GetCurrentSensor();
    cPSensor* GetCurrentSensorIfAny();
    // The message's sensor when it names one, else the current sensor.
    cPSensor* GetSensorForMessage(const cMessage& message);
    int GetCurrentSensorIndex() const { return m_currentSensor; }
    // The current index, also stored in setting 74 of the channel; true.
    bool SelectSensor(int index);
    void SaveCurrentSensorIndex() { m_savedSensor = m_currentSensor; }
    void SetReadingPeriod(uint32_t period);
    void SetOwnerChannel(int channel) { m_ownerChannel = channel; }
    int GetOwnerChannel() const { return m_ownerChannel; }
    // Set by the hot-plug hand-off of channel C; never cleared.
    void SetHotPlugged(bool hotPlugged) { m_hotPlugged = hotPlugged; }
    // A load of the module's values that the remote port (a message's
    // source) asked for is under way.
    bool IsLoadingFor(int source);
    int GetSensorNameTextId(int index) const;
    int GetChannel() const { return m_channel; }
    // The current sensor's log to the output mode in the message's index,
    // file "hvb6113.log"; answers ok.
    const cResponse* SetSensorLogMode(cMessage& message);
    // The manager of channel 0..3 once built; null otherwise.
    static cSensorMgr* GetManager(int channel);
    // Tests: once no manager is left, the published values and the
    // channel numbering as at the program's start (the next manager built
    // is channel A's); an instrument the process keeps keeps its own.
    static void ResetForTests();

    // ---- Measurement cycle and published values ----
    // One pass: polls the sensor, publishes, forms the computed channel,
    // keeps the peaks. True for a new reading once start-up is over.
    bool Update();
    // The sensor's own peaks and the manager's display peaks to the present
    // reading; true.
    bool ResetPeaks();

    // ---- Values the managers publish for each other (process-wide) ----
    struct sPublished {
        double reading[3] = {1.01325, 1.01325, 1.01325};     // A, B, C (bar)
        double unfiltered[3] = {1.01325, 1.01325, 1.01325};  // A, B, C (bar)
        double rate[3] = {0.0, 0.0, 0.0};                    // A, B, C (bar/s)
        double rangeMin[3] = {0.0, 0.0, 0.0};
        double rangeMax[3] = {1.01325, 1.01325, 1.01325};
        double barometric = 1.01325;
        bool barometerValid = false;
        bool computedInput = false;  // A, B or C has a reading the computed channel has not used
        bool startupReady = false;
        int startupCount = 0;
        int remoteSensorSpeed = 3;  // speed index of the remote sensor link (setting 68), 57600 baud
        cSensorMgr* managers[4] = {};  // channels 0..3
    };
    static const sPublished& Published() { return s_published; }
    // The manager's new-reading flag of a slot, as the last Update left it.
    bool HasNewReading(int slot = 0) const { return slot >= 0 && slot < kSensorSlots && m_newReading[slot]; }
    // Display peaks (base unit of the display-0 category) and display 0's
    // decimal places when each was taken.
    double GetPeakMax() const { return m_peakMax; }
    double GetPeakMin() const { return m_peakMin; }
    int GetPeakMaxDecimals() const { return m_peakMaxDecimals; }
    int GetPeakMinDecimals() const { return m_peakMinDecimals; }
    void SetBarometerValid(bool valid);
    bool IsBarometerValid() const;
    // The published barometric reading when valid, else the standard
    // atmosphere of the current sensor.
    double GetBarometricReading();

    // ---- Stored channel settings ----
    // Replays the stored settings through the handlers (the defaults when
    // the sensor is absent); true.
    bool ApplyStoredSettings();
    bool ApplyDefaultSettings();
    // Copies the channel's setup between configurations (0 live, 1..4
    // saved); to the live one through the handlers. Configuration 0 is
    // selected again afterwards. False (nothing done) for a configuration
    // outside 0..4.
    bool CopySettings(int from, int to);
    bool RecallSetup(int n) { return CopySettings(n, 0); }
    bool SaveSetup(int n) { return CopySettings(0, n); }
    // True (and the new number stored) when the channel's module is not the
    // stored primary module.
    bool CheckPrimarySerialNumber();
    // A head-correction value applied to this channel and, once start-up is
    // over and the head-pressure channels are linked for the request's
    // source (its selection is ALL), to the other present channels among
    // A, B, C; each accepted value is stored under the setting for its
    // channel. False when a present channel refused. The setter and getter
    // are those of the record, e.g. &cHeadCorrection::SetMedia and
    // &cHeadCorrection::GetMedia.
    using tByteSetter = std::function<bool(cHeadCorrection&, unsigned)>;
    using tByteGetter = std::function<unsigned(const cHeadCorrection&)>;
    using tDoubleSetter = std::function<bool(cHeadCorrection&, double)>;
    using tDoubleGetter = std::function<double(const cHeadCorrection&)>;
    bool ApplyToLinkedChannels(const cMessage& request, unsigned value, int settingId, tByteSetter setter,
                               tByteGetter getter);
    bool ApplyToLinkedChannels(const cMessage& request, double value, int settingId, tDoubleSetter setter,
                               tDoubleGetter getter);

    // Range of the computed channel in a mode (1..9 differences and sums of
    // A, B, C; any other mode 0..1) from the ranges of A, B and C.
    struct sComputedRange {
        double min = 0.0;
        double max = 1.0;
    };
    static sComputedRange ComputedRange(int mode, const double rangeMin[3], const double rangeMax[3]);
    // The six-character text a module serial number is kept as in setting
    // 77: its first 8 characters as a number, less 41 000 000 above
    // 40 999 999, as "%6lu" cut to 6 characters.
    static std::string PrimarySerialText(const char* serialNumber);

    // ---- Command table ----
    // Registers every row of senmgr-commands.def on this channel; true.
    bool RegisterCommands();

    // ---- Instrument mode ----
    // Display 0 of the channel to its air-data category (instrument modes 1,
    // 7, 8; with "ADTS" the air-data channels take their measure type and
    // category first), or back to pressure (the other modes). True.
    bool SelectAirdataUnits();
    bool SelectPressureUnits();

private:
    // The decimals of a reading in the sensor's own format: its own, at
    // most 7.
    static int DefaultDecimals(cPSensor* sensor);
    using tHandler = const cResponse* (cSensorMgr::*)(cMessage&);
    struct sCommandRow {
        int id;
        tHandler handler;
    };
    static const sCommandRow kCommandTable[];
    static const int kCommandCount;
    // The handler of an id of the table; null for any other id.
    static tHandler HandlerOf(int id);
    // Registered in place of the table's handler: a query of a module value
    // answers as for a module that does not answer while the value is in
    // doubt; a command runs after the sensor's pending load and save.
    const cResponse* QueryModuleValue(cMessage& message);
    const cResponse* RunAfterPending(cMessage& message);
    // Registered in place of the handler of a head-correction value's
    // command or query: a host's request goes to the remote head-pressure
    // channel (below), the others to this channel.
    const cResponse* OnHeadRequest(cMessage& message);
    // The head-correction values a host addresses on the remote
    // head-pressure channel (not the gravity, which all channels share).
    static bool IsHeadRequest(int id);
    // The channel a head request addresses: a host's the remote
    // head-pressure channel while that is one of A, B, C (HEADCHANALL NO
    // made it the channel of the port that sent it); else this channel.
    int HeadChannelOf(const cMessage& request);

    // Command handlers: one per row of the table, each in the source file
    // of its family. Each fills the manager's response (or gives a shared
    // one) and returns its address.
#define KTR_SENMGR_CMD(id, handler) const cResponse* handler(cMessage& message);
#include "managers/senmgr-commands.def"
#undef KTR_SENMGR_CMD

    // Helpers of the handler families, each family's in its own group.
    // -- Measure type and emulation
    // A range end (bar) moved by the standard atmosphere in the emulated
    // modes of a sensor slot, or of the message's sensor.
    double ApplyMeasureTypeOffset(int sensorIndex, double pressure);
    double ApplyMeasureTypeOffset(const cMessage& message, double pressure);
    // The message's sensor's display resolutions from its range; the
    // default numeric format follows display 0. True.
    bool UpdateResolution(const cMessage& message);
    // A remote measure type during calibration, or one on a display that
    // is no pressure: only a type the module itself measures.
    bool IsModuleMeasureType(const cMessage& message);
    // -- Filters
    // One value of the reading filter, or of the two rate filters, of the
    // sensor's present category; the kind is a row of the table in
    // senmgr-filters.cpp.
    const cResponse* SetFilterValue(cMessage& message, int kind, bool rateFilters);
    // A preset table's value; 0 (and a diagnostic) for an index beyond the
    // tables. Table C when boxcar, else S for a span below 0.35 bar, else L.
    double GetFilterPresetValue(bool boxcar, int measureType, int group, int category, int preset,
                                double span) const;
    // -- Units, resolution and air-data settings
    // True when the message's module measures absolute pressure.
    bool ModuleHasAbsolute(const cMessage& message);
    const cResponse* OnUserUnitScale(cMessage& message, unsigned index);
    const cResponse* OnUserUnitBase(cMessage& message, unsigned index);
    const cResponse* OnUserUnitName(cMessage& message, unsigned index);
    // -- Module calibration record
    // A record change of the message's sensor; when the sensor takes it,
    // written to the module and saved there, and undone when the module
    // does not take it.
    const cResponse* ChangeRecord(cMessage& message, const std::function<bool(cPSensor&)>& change,
                                  const std::function<void(cPSensor&)>& undo, bool (cPSensor::*write)(),
                                  int displayCode);
    // A factory value changed (or not) by the change, as ChangeRecord.
    const cResponse* FactoryChanged(cMessage& message, const std::function<bool(cPSensor&)>& change,
                                    bool (cPSensor::*write)());
    // A calibration date taken by the sensor and written to the module.
    const cResponse* SetCalibrationDate(cMessage& message, int month, int day, int year);
    // -- Channel state
    // -- Calibration
    // Runs an id on the bus and gives a copy of its response; this
    // manager's own response is kept (a nested handler of it would
    // overwrite it).
    cResponse Ask(int id, const cMessage& message);
    // A calibration refusal on the error lists, with this channel; the
    // record tells whether the calibration lock refused.
    void PushCalibrationError(int code, const char* text, bool calibrationLocked = false);
    // One write of the message's sensor into its module, answered as
    // AnswerWrite does.
    const cResponse* WriteToModule(cMessage& message, bool (cPSensor::*write)(), int displayCode = 0);
    bool IsRemoteNative(const cMessage& message);
    // Switches an active tare off through CMD_TARE_EN, with the work message.
    void TareOffIfOn();
    // A two-point entry stored when it lies in its window (a tolerance of
    // a millionth of the span either side).
    const cResponse* SetTwoPointEntry(cMessage& message, double lower, double upper, double& entry);
    // CMD_TARE and CMD_TARE_VALUE (a new tare), CMD_TARE_EN (the stored one).
    const cResponse* ChangeTare(cMessage& message, bool newTare);
    // -- Linearity
    // -- Head-pressure correction
    // -- Leak test and computed-channel mode
    // -- Module maintenance
    // -- Sensor information queries
    // -- Accuracy and uncertainty queries
    // -- Resolution, filter and unit queries


    // ---- Init and sensor creation ----
    bool IsSensorChannel() const { return m_channel >= 0 && m_channel <= 2; }
    cPSensor* Slot(int index) const;
    void ClearNewReading(int index)
    {
        if (index >= 0 && index < kSensorSlots)
            m_newReading[index] = false;
    }
    cPSensor* CreateChannelC(int port);
    // Channel A's or B's start-up scan of speed indexes 0 to 4.
    void ScanSpeeds(cPSensor& sensor, cProtocol* addressed);
    // Channel B with "ADTS": "VIRTUAL QC" follows the module's type.
    static void FollowVirtualQc(cPSensor& sensor);
    void WaitForFirstReading(cPSensor* sensor);
    // The device of a channel's module port, "" before it is built.
    static std::string ModuleDevice(int channel);

    // ---- Measurement cycle ----
    // New readings after start-up that only settle the channels.
    static constexpr int kStartupReadings = 10;
    void ComputeFromPublished();
    void PollAndPublish(cPSensor* sensor);

    // ---- Stored settings ----
    // Calls the handler of a table id with the work message (its parameter
    // set first by the caller, or given here); the handler stores the value.
    void Replay(int id);
    void Replay(int id, const std::string& parameter);
    // "G", "A" or "D" for a stored measure-type mode, from the barometric
    // reference or the module's native type.
    std::string MeasureTypeParameter(unsigned storedMode);
    static std::string PresetName(unsigned preset);
    std::string RateUnitKeyword(const char* fallback);
    void ReplayAirdataUnits();
    // The channel's selected display-0 and display-1 units of the categories.
    void ReplaySelectedUnits(unsigned category0, unsigned category1);
    void ReplayHeadRecord(cHeadCorrection& record);
    // This channel, and the other head-pressure channels when linked for
    // the request's source.
    int LinkedChannels(const cMessage& request, int channels[3]);
    template <typename tValue, typename tSetter, typename tGetter, typename tStore>
    bool ApplyLinked(const cMessage& request, tValue value, tSetter setter, tGetter getter, tStore store);

    static sPublished s_published;

    // ---- Fields ----
    int m_channel;
    int m_ownerChannel = 0;
    bool m_startingUp = true;
    cMessage m_message;    // reused for the commands the manager builds itself
    cResponse m_response;  // every handler of this manager fills this one
    cError m_error;
    cLog m_log;
    int m_unitCodes[kUnitTableSize] = {93, 93, 93, 93};
    cPSensor* m_sensors[kSensorSlots] = {};
    int m_currentSensor = 0;
    bool m_rangeChanged = false;  // read and cleared by QRY_RANGE_CHANGE
    int m_savedSensor = 0;
    // Display peaks in the base unit of the display-0 category, and display
    // 0's decimal places when each was taken.
    double m_peakMax = 0.0;
    double m_peakMin = 0.0;
    int m_peakMaxDecimals = 0;
    int m_peakMinDecimals = 0;
    // Two-point calibration entries (bar).
    struct sTwoPoint {
        double lowReference = 0.0;
        double lowReading = 0.0;
        double highReference = 0.0;
        double highReading = 0.0;
        // What the sensor's reading was made under when each reading was
        // entered (a fit sent without entries has none).
        bool lowEntered = false;
        bool highEntered = false;
        sReadingBasis lowBasis;
        sReadingBasis highBasis;
    };
    sTwoPoint m_twoPoint;
    bool m_hotPlugged = false;
    // The source of the last load asked for (0: none from a host).
    int m_loadAskedBy = 0;
    bool m_newReading[kSensorSlots] = {};
    double m_filterPresets[kPresetTables][kFilterGroups][kFilterCategories][kFilterPresets] = {};
    bool m_baroCalDisabled = false;  // the barometer calibration lock
};
