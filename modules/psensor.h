// cPSensor: the pressure sensor of one channel.
//
// Identity, range, calibration values, linearity tables, filters, the
// head-correction record and every value of the reading pipeline. A plain
// cPSensor is the computed channel's sensor and the virtual sensor of an
// empty channel; cPSensorSerial derives from it and overrides the virtual
// operations to talk to a module. The base results of those operations are
// what an empty channel answers: user writes succeed, factory writes fail.
//
// Pressures are held in bar, altitudes in feet, airspeeds in knots, times in
// seconds. Operations answer false and keep the old value when they refuse.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "modules/module-field-ranges.h"
#include "utility/channels.h"
#include "utility/error.h"
#include "utility/filter.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/units.h"

class cHeadCorrection;
class cProtocol;

// The outcome of a speed scan or a command-set detection.
struct sFindResult {
    uint32_t protocolType = 0;
    uint32_t speedIndex = 3;
    bool found = false;
};

// A parsed accuracy text.
struct sAccuracy {
    bool turndown = false;          // turndown (or ppm) form
    double turndownPercent = 100.0; // % of full scale where the low range begins
    bool additive = true;           // the two terms add; else the larger counts
    double percentFullScale = 0.0;
    double percentReading = 0.0;
};

// The values a module keeps that the instrument holds a copy of and can
// lose track of: a write that went unanswered, or a read that got no whole
// answer, leaves the value in doubt until the module answers it whole. One
// bit a value; a set of them is a tModuleValues.
using tModuleValues = uint64_t;
enum eModuleValue : tModuleValues {
    MODULE_VALUE_ZERO = 1ull << 0,
    MODULE_VALUE_SPAN = 1ull << 1,
    MODULE_VALUE_FACTORY_ZERO = 1ull << 2,
    MODULE_VALUE_FACTORY_SPAN = 1ull << 3,
    MODULE_VALUE_DATE = 1ull << 4,
    MODULE_VALUE_CERTIFICATE = 1ull << 5,
    MODULE_VALUE_INTERVAL = 1ull << 6,
    MODULE_VALUE_LINEARITY = 1ull << 7,  // both linearity tables
    MODULE_VALUE_OUTPUT_CODE = 1ull << 8,
    MODULE_VALUE_ZDC = 1ull << 9,
    MODULE_VALUE_SDC = 1ull << 10,
    MODULE_VALUE_ANALOG_MIN = 1ull << 11,
    MODULE_VALUE_ANALOG_MAX = 1ull << 12,
    MODULE_VALUE_ANALOG_ZERO = 1ull << 13,
    MODULE_VALUE_ANALOG_SPAN = 1ull << 14,
    MODULE_VALUE_ANALOG_FACTORY_ZERO = 1ull << 15,
    MODULE_VALUE_ANALOG_FACTORY_SPAN = 1ull << 16,
    // What the parameter transfer reads besides.
    MODULE_VALUE_UNITS = 1ull << 17,
    MODULE_VALUE_RANGE_MIN = 1ull << 18,
    MODULE_VALUE_RANGE_MAX = 1ull << 19,
    MODULE_VALUE_ACCURACY = 1ull << 20,  // the full-scale accuracy word
    MODULE_VALUE_PRESSURE_GAIN = 1ull << 21,
    MODULE_VALUE_TEMPERATURE_GAIN = 1ull << 22,
    MODULE_VALUE_PRESSURE_OFFSET = 1ull << 23,
    MODULE_VALUE_TEMPERATURE_OFFSET = 1ull << 24,
    MODULE_VALUE_TYPE = 1ull << 25,
    MODULE_VALUE_WINDOW = 1ull << 26,
    MODULE_VALUE_SPEED = 1ull << 27,
    MODULE_VALUE_ACCURACY_TEXT = 1ull << 28,
    // The module's own uncertainty terms (keyword family) or its turndown
    // answer (addressed family).
    MODULE_VALUE_UNCERTAINTY = 1ull << 29,
    MODULE_VALUE_COEFFICIENTS = 1ull << 30,  // the module's coefficient block
    MODULE_VALUE_CM = 1ull << 31,            // the ten CM values
    MODULE_VALUE_ANALOG_COEFFICIENTS = 1ull << 32,
    // What the keyword family's check reads: its linearity mode and its
    // user linearity segment count.
    MODULE_VALUE_LINEARITY_MODE = 1ull << 33,
    MODULE_VALUE_LINEARITY_SEGMENTS = 1ull << 34,
    // Every value above, each a row of the value table
    // (cPSensorSerial::kValueRows), which the build holds to it.
    MODULE_VALUES_ALL = (MODULE_VALUE_LINEARITY_SEGMENTS << 1) - 1,
};

// What a reading was made under: the module's zero and span, the
// instrument's own corrections, and the link to the module it came over.
// A calibration computed from a reading needs one made under what is in
// effect now; a reading made while the module's calibration was in doubt
// is made under none.
struct sReadingBasis {
    double zero = 0.0;
    double span = 1.0;
    double factoryZero = 0.0;
    double factorySpan = 1.0;
    double onePoint = 0.0;
    bool onePointOn = false;
    bool linearityOn = false;
    uint32_t link = 0;   // the module's link, set up anew
    bool known = false;  // the module's calibration was known

    bool operator==(const sReadingBasis& other) const
    {
        return known && other.known && zero == other.zero && span == other.span &&
               factoryZero == other.factoryZero && factorySpan == other.factorySpan && onePoint == other.onePoint &&
               onePointOn == other.onePointOn && linearityOn == other.linearityOn && link == other.link;
    }
    bool operator!=(const sReadingBasis& other) const { return !(*this == other); }
};

// Uncertainty of a reading from its accuracy terms, in the inputs' unit.
double ComputeUncertainty(bool additive, double percentFullScale, double rangeMin, double rangeMax,
                          double reading, double percentReading);

class cPSensor {
public:
    static constexpr int kLinearityPoints = 11;
    static constexpr int kLinearitySegments = 10;
    static constexpr int kModuleCoefficients = 30;
    static constexpr int kCmValues = 10;
    static constexpr int kAnalogCoefficients = 5;
    static constexpr int kFilterRows = 3;
    static constexpr int kFilterColumns = 4;
    static constexpr int kDisplays = 3;
    static constexpr int kRingSize = 200;
    static constexpr int kDefaultResolution = 6;
    // The module speed code of a sensor that has not asked its module.
    static constexpr uint32_t kDefaultModuleSpeed = 7;

    // Limits of the calibration windows and checks.
    static constexpr double kMinSpanFactor = 0.99;
    static constexpr double kMaxSpanFactor = 1.01;
    static constexpr double kMinSpanReading = 1e-5;
    static constexpr double kMinTwoPointSpread = 1e-4;

    cPSensor();
    cPSensor(unsigned channel, char addressChar);
    cPSensor(const cPSensor&) = delete;
    cPSensor& operator=(const cPSensor&) = delete;

    // ---- Virtual operations; a module overrides them, in this order ----
    // Lifetime, protocol and detection
    virtual ~cPSensor();
    virtual bool SetProtocolType(int type);
    virtual sFindResult FindAtSpeeds(unsigned first, unsigned last);
    virtual cProtocol* GetProtocol();
    virtual bool Identify();
    virtual bool IsFound();
    virtual bool Connect();
    virtual bool Disconnect();
    virtual bool EndTransaction();
    // Reading cycle and hot plug
    virtual bool IsNewReading();
    virtual bool ClearRangeFlags();
    virtual bool Poll();
    // Waits (on a PC) until the poll has work again: a reply, a time-out,
    // the next request due; at most the time given. A sensor without a line
    // of its own gets no work by waiting: it sleeps the whole time.
    virtual void AwaitWork(uint32_t maxMicroseconds);
    // The next reading request has fallen due: a reading period has passed
    // since the last (its reply not yet taken or not). The main loop gives
    // such a module its turn before a host's further lines. False for a
    // sensor that sends none.
    virtual bool IsReadingRequestDue();
    // The reading requests sent so far (0 for a sensor that sends none).
    virtual uint32_t GetReadingRequestsSent() const { return 0; }
    virtual bool SetReadingPeriod(uint32_t microseconds);
    virtual uint32_t GetReadingPeriod();
    virtual bool BeginHotPlugProbe();
    virtual bool EndHotPlugProbe();
    virtual unsigned GetResponseTimeout();
    // The module answers its reading requests: its link is up and it has
    // not left more of them unanswered than the error list lets pass. True
    // for a sensor without a module.
    virtual bool IsAnswering();
    // Makes the reading one made under the calibration in effect now (a
    // module is asked for a new one); false when none comes. A sensor
    // without a module has nothing to wait for.
    virtual bool AwaitCurrentReading();
    // The pending load and save of the module's values, run now; false
    // when none was pending.
    virtual bool RunPendingOperations();
    // A load of the module's values asked for or under way (on the line's schedule).
    virtual bool IsLoadUnderWay();
    // A module found by a hot plug: identified and read on its line's
    // schedule, one turn a call (StepConnect: false once done).
    virtual bool BeginConnect();
    virtual bool StepConnect();
    // Parameter transfer
    virtual bool TransferData();
    virtual bool SaveToModule();
    virtual bool LoadFromModule();
    virtual bool SaveAllToModule();
    // Writes into the module
    virtual bool WriteFactoryZero();
    virtual bool WriteFactorySpan();
    virtual bool WriteZero();
    virtual bool WriteZeroAndSave();
    virtual bool WriteSpan();
    virtual bool WriteSpanAndSave();
    virtual bool WriteCalibrationDate();
    virtual bool WriteCertificate();
    virtual bool WriteFactoryCalibration();
    virtual bool WriteUserCalibration();
    virtual bool WriteLinearity();
    virtual bool WriteFactoryLinearity();
    virtual bool ResetUserCalibration();
    virtual bool LoadFactoryLinearity();
    virtual bool WriteDefaultLinearity();
    // The word the sensor manager keeps in the module class
    virtual bool SetSharedModuleWord(int word);
    virtual int GetSharedModuleWord();
    // User calibration
    virtual bool Zero(double target);
    virtual bool OnePoint(double target);
    virtual bool EnableOnePoint(bool enabled);
    virtual bool IsOnePointEnabled();
    virtual bool SetZero(double value);
    virtual bool SetSpanReference(double value);
    virtual double GetSpanReference();
    virtual double PreviewZero(double target);
    virtual bool ClearZero();
    virtual bool ClearOnePoint();
    virtual bool Span(double target);
    virtual bool SetSpan(double factor);
    virtual bool ResetSpan();
    // All or nothing.
    virtual bool TwoPointCal(double lowReference, double lowReading, double highReference, double highReading);
    // Capabilities of the module
    virtual bool HasModuleLinearity();
    // A linearity breakpoint or intercept (bar) in the unit the module takes it in.
    virtual double ToModuleLinearityUnit(double bar) const;
    virtual bool HasModuleUncertainty();
    virtual double GetModuleUncertainty();
    virtual bool SupportsCertificate();
    virtual bool SupportsCalibrationInterval();
    // Module values a module keeps in step
    virtual bool SetAnalogRangeMin(double value);
    virtual bool SetAnalogRangeMax(double value);
    virtual bool SetAnalogZero(double value);
    virtual bool SetAnalogSpan(double value);
    virtual bool SetAnalogFactoryZero(double value);
    virtual bool SetAnalogFactorySpan(double value);
    virtual bool SetAnalogCoefficient(unsigned index, double value);
    virtual bool SetModuleSpeed(uint32_t index);
    virtual uint32_t GetModuleSpeed();
    virtual bool SetOutputCode(uint32_t value);
    virtual bool SetZdc(double value);
    virtual bool SetSdc(double value);

    // ---- Construction and reset ----
    // Back to the identity of a virtual sensor; keeps the place, the filters,
    // the resolution setting and the altitude tare.
    void ResetToDefaults();

    // ---- Per-channel flag tables (slot = channel + sensor index) ----
    // New reading: set by the serial module and the computed channel.
    static void SetNewReadingFlag(unsigned channel, unsigned index, bool value);
    static bool GetNewReadingFlag(unsigned channel, unsigned index);
    // Averaging: a module reply arrived since the averaging step last ran.
    static void MarkNewReadingForAveraging(unsigned channel, unsigned index);
    static bool TakeNewReadingFlag(unsigned channel, unsigned index);

    // ---- Place ----
    bool SetChannel(unsigned channel) { m_place.channel = channel; return true; }
    unsigned GetChannel() const { return m_place.channel; }
    bool SetAddressChar(char address) { m_place.addressChar = address; return true; }
    char GetAddressChar() const { return m_place.addressChar; }

    // ---- Identity (texts are cut to their fields) ----
    unsigned GetSensorIndex() const { return m_identity.sensorIndex; }
    int GetProtocolType() const { return m_identity.protocolType; }
    const char* GetIdentityText() const { return m_identity.identityText; }
    bool SetManufacturer(const char* text);
    const char* GetManufacturer() const { return m_identity.manufacturer; }
    bool SetModel(const char* text);
    const char* GetModel() const { return m_identity.model; }
    bool SetSerialNumber(const char* text);
    const char* GetSerialNumber() const { return m_identity.serialNumber; }
    bool SetVersion(float version) { m_identity.version = version; return true; }
    float GetVersion() const { return m_identity.version; }
    bool SetChecksum(uint32_t checksum) { m_identity.checksum = checksum; return true; }
    uint32_t GetChecksum() const { return m_identity.checksum; }
    bool SetModuleSeries(int series) { m_identity.series = series; return true; }
    int GetModuleSeries() const { return m_identity.series; }
    const char* GetAccuracyString() const { return m_identity.accuracyText; }
    bool SetCertificate(const char* text);
    const char* GetCertificate() const { return m_identity.certificate; }
    bool SetCalibrationDate(const char* text);
    const char* GetCalibrationDate() const { return m_identity.calibrationDate; }
    bool SetDateOfCalibration(const char* text);
    const char* GetDateOfCalibration() const { return m_identity.dateOfCalibration; }
    bool SetCalibrationInterval(int days)
    {
        if (!FitsModuleField(eModuleField::kInterval, days))
            return false;
        m_identity.calibrationInterval = days;
        return true;
    }
    int GetCalibrationInterval() const { return m_identity.calibrationInterval; }

    // ---- Range and units ----
    bool SetModuleRangeMin(double value) { m_range.moduleMin = value; return true; }
    double GetModuleRangeMin() const { return m_range.moduleMin; }
    bool SetModuleRangeMax(double value) { m_range.moduleMax = value; return true; }
    double GetModuleRangeMax() const { return m_range.moduleMax; }
    bool SetRangeMin(double bar) { m_range.min = bar; return true; }
    double GetRangeMin() const { return m_range.min; }
    bool SetRangeMax(double bar) { m_range.max = bar; return true; }
    double GetRangeMax() const { return m_range.max; }
    double GetRangeSpan() const { return m_range.max - m_range.min; }
    bool SetModuleUnits(int code) { m_range.moduleUnits = code; return true; }
    int GetModuleUnits() const { return m_range.moduleUnits; }
    // The value (a pressure in bar) is one the module's field holds, once
    // in the unit the module takes it in (module-field-ranges.def): every
    // writer of a module value asks this before it keeps or sends one.
    bool FitsModuleField(eModuleField field, double value) const;
    bool SetSensorType(int type) { m_range.sensorType = type; return true; }
    int GetSensorType() const { return m_range.sensorType; }
    // 'A' absolute, 'B' barometric, 'D', 'G' and 'V' gauge; others refused.
    bool SetSensorTypeChar(char letter);
    char GetSensorTypeChar() const;
    bool SetAccuracy(uint32_t accuracy) { m_range.accuracyWord = accuracy; return true; }
    uint32_t GetAccuracy() const { return m_range.accuracyWord; }

    // ---- Module words: 32 bits unsigned, as they go to the module ----
    bool SetPGain(uint32_t value) { m_module.pressureGain = value; return true; }
    uint32_t GetPGain() const { return m_module.pressureGain; }
    bool SetTGain(uint32_t value) { m_module.temperatureGain = value; return true; }
    uint32_t GetTGain() const { return m_module.temperatureGain; }
    bool SetPOffset(uint32_t value) { m_module.pressureOffset = value; return true; }
    uint32_t GetPOffset() const { return m_module.pressureOffset; }
    bool SetTOffset(uint32_t value) { m_module.temperatureOffset = value; return true; }
    uint32_t GetTOffset() const { return m_module.temperatureOffset; }
    bool SetPROffset(uint32_t value) { m_module.pressureRangeOffset = value; return true; }
    uint32_t GetPROffset() const { return m_module.pressureRangeOffset; }
    // Index 0..29 (0..9 for the CM values); a read beyond answers 1.0.
    bool SetModuleCoefficient(unsigned index, double value);
    double GetModuleCoefficient(unsigned index) const;
    unsigned GetModuleCoefficientCount() const;
    bool SetCmValue(unsigned index, double value);
    double GetCmValue(unsigned index) const;
    double GetAnalogRangeMin() const { return m_module.analog.rangeMin; }
    double GetAnalogRangeMax() const { return m_module.analog.rangeMax; }
    double GetAnalogZero() const { return m_module.analog.zero; }
    double GetAnalogSpan() const { return m_module.analog.span; }
    double GetAnalogFactoryZero() const { return m_module.analog.factoryZero; }
    double GetAnalogFactorySpan() const { return m_module.analog.factorySpan; }
    // Index 0..4; beyond answers 0.
    double GetAnalogCoefficient(unsigned index) const;
    uint32_t GetOutputCode() const { return m_module.outputCode; }
    double GetZdc() const { return m_module.zeroDrift; }
    double GetSdc() const { return m_module.spanDrift; }

    // ---- Module reply and state flags ----
    double GetTemperature() const { return m_reply.temperature; }
    bool HasTemperature() const { return m_identity.protocolType == 1; }
    bool GetErrorFlag() const { return m_reply.error; }
    bool GetOverRangeFlag() const { return m_reply.overRange; }
    bool GetUnderRangeFlag() const { return m_reply.underRange; }
    bool ClearRawReading() { m_reply.rawReading = 0.0; return true; }
    bool RequestModuleLoad() { m_flags.loadRequested = true; return true; }
    bool RequestModuleSave() { m_flags.saveRequested = true; return true; }
    bool SetModuleFlagA(bool value) { m_flags.foundOnConnect = value; return true; }
    bool GetModuleFlagA() const { return m_flags.foundOnConnect; }
    bool SetModuleFlagB(bool value) { m_flags.clearedOnConnect = value; return true; }
    bool GetModuleFlagB() const { return m_flags.clearedOnConnect; }
    sAccuracy GetUncertaintyInfo() const { return m_accuracy; }
    bool IsTurndownEnabled() const { return m_accuracy.turndown; }
    double GetTurndownPercent() const { return m_accuracy.turndownPercent; }
    bool IsLowRangeActive() const { return m_flags.lowRangeActive; }
    // Answers the range-changed flag and clears it.
    bool TakeRangeChanged();
    bool SetMicrosecondFactor(double factor) { m_timeBase.microsecondFactor = factor; return true; }

    // ---- Switches and modes ----
    bool SetLinearityEnabled(bool enabled) { m_switches.linearity = enabled; return true; }
    bool IsLinearityEnabled() const { return m_switches.linearity; }
    bool SetAltitudeEnabled(bool enabled) { m_switches.altitude = enabled; return true; }
    bool SetAirspeedEnabled(bool enabled) { m_switches.airspeed = enabled; return true; }
    bool SetTareEnabled(bool enabled) { m_calibration.tare.enabled = enabled; return true; }
    bool IsTareEnabled() const { return m_calibration.tare.enabled; }
    bool SetAltitudeTareEnabled(bool enabled) { m_altitudeTare.enabled = enabled; return true; }
    bool IsAltitudeTareEnabled() const { return m_altitudeTare.enabled; }
    bool SetComputedOnePointEnabled(bool enabled) { m_calibration.computedOnePoint.enabled = enabled; return true; }
    bool IsComputedOnePointEnabled() const { return m_calibration.computedOnePoint.enabled; }
    bool SetComputedMode(int mode) { m_modes.computed = mode; return true; }
    int GetComputedMode() const { return m_modes.computed; }
    int GetMeasureTypeMode() const { return m_modes.measureType; }
    int GetDisplayCategory() const { return m_modes.displayCategory; }

    // ---- Values (base units) ----
    double GetReading() const { return m_pressure.reading; }
    double GetUnfilteredReading() const { return m_pressure.unfiltered; }
    double GetNativeReading() const { return m_pressure.native; }
    double GetRate() const { return m_rates.rate; }
    double GetFilteredRate() const { return m_rates.pressure.filteredRate; }
    double GetAltitude() const { return m_altitude.filtered; }
    double GetRawAltitude() const { return m_altitude.value; }
    double GetVerticalSpeed() const { return m_rates.altitude.filteredRate; }
    double GetAirspeed() const { return m_airspeed.filtered; }
    double GetRawAirspeed() const { return m_airspeed.value; }
    double GetAirspeedRate() const { return m_rates.airspeed.filteredRate; }
    double GetBarometricReference() const { return m_pressure.barometricReference; }
    cLog& GetLog() { return m_log; }

    // ---- Measure type and barometric reference ----
    bool SetMeasureTypeMode(int mode);
    bool SetDisplayCategory(int category);
    // Clamped into the standard atmosphere +- 5 bar.
    bool SetBarometricReference(double bar);
    void ResetBarometricReference();
    // 1.01325 bar, or 1.0 bar with option "METRIC".
    double GetStandardAtmosphere() const;

    // ---- Reading pipeline ----
    // The serial module stores a parsed reply in m_reply (raw reading and
    // module rate in bar and bar/s, the rate-present flag, the reply interval
    // in µs, uncertainty and temperature), sets the channel's new-reading and
    // averaging flags, then runs the chain on it. The tare commands run it
    // once more after a change.
    bool ProcessReading();
    // What the pipeline holds of earlier readings, carried over to the
    // module calibration a reading was made under.
    void CarryOverTo(const sReadingBasis& basis);
    bool UpdateTurndownRange();
    bool ApplyHeadCorrection();
    bool ApplyMeasureTypeEmulation();
    // The computed channel's values from the published values of A, B and C;
    // an absent channel counts 0.
    bool ComputeChannel(bool aPresent, bool bPresent, bool cPresent, double aReading, double bReading,
                        double cReading, double aUnfiltered, double bUnfiltered, double cUnfiltered,
                        double aRate, double bRate, double cRate);

    // ---- Display values: converted when a getter asks ----
    // Runs the pipeline first while the sensor is dirty.
    bool UpdateDisplayValues();
    double GetBaseReading();
    double GetDisplayReading();
    double GetSecondaryDisplayReading();
    double GetReadingInDisplayUnits(int display);

    // ---- Rates, changes and the 15-second leak rate ----
    bool UpdateRate();
    bool UpdateAirdata();
    // Fill the minute rings with the present reading, or with a given one.
    void PrimeHistory();
    void PrimeHistoryWith(double bar);
    // Refused without option "RATE_MIN15S"; beeps when the next full window ends.
    bool StartLeakTest15s();
    bool IsLeakTest15sInProcess() const { return m_leakTest.inProcess; }
    bool IsLeakTest15sComplete() const { return m_leakTest.complete; }
    // By display 0's category and rate time unit: base units per second,
    // display units, and the 15-second rate (base units per minute). The
    // first two are 0 while the rate moves the reading less than one step of
    // display 0's resolution over its time unit.
    double GetBaseRate();
    double GetDisplayRate();
    double GetWindowRate() const;

    // ---- Derived reads ----
    double GetAbsoluteReading() const;
    double GetAbsoluteUnfiltered() const;
    double GetGaugeReading() const;
    double GetGaugeUnfiltered() const;
    double GetRangeMinAdjusted() const;
    double GetRangeMaxAdjusted() const;
    double GetRangeMinInDisplay(int display) const;
    double GetRangeMaxInDisplay(int display) const;
    double GetLowerDisplayLimit() const;
    double GetUpperDisplayLimit() const;
    double GetFullScaleInDisplay(int display) const;
    double GetFullScaleInDisplayAdjusted(int display) const;
    double GetMinPeak() const;
    double GetMaxPeak() const;
    double GetBarometricReferenceInDisplay() const;
    bool ResetSensorPeaks();

    // ---- Units of the sensor's channel ----
    unsigned GetActiveUnitOf(int display) const;
    unsigned GetUnitOf(int display, unsigned kind) const;
    bool SetUnitCategoryOf(int display, unsigned category);
    unsigned GetUnitCategoryOf(int display) const;
    unsigned GetRateTimeUnit() const;
    // Set a display's unit, then recompute its decimal places.
    bool SetUnitsFromText(int display, const char* keyword);
    bool SetUnitCode(int display, unsigned code);

    // The own record on channels 0..2, else one shared default record.
    cHeadCorrection& GetHeadCorrection();

    // ---- Filters: rows 0 reading, 1 rate per second, 2 rate per minute;
    //      columns 0 pressure, 1 altitude, 2 airspeed ----
    int GetFilterType(unsigned row, unsigned column) const;
    bool SetFilterType(unsigned row, unsigned column, int type);
    double GetFilterLastOutput(unsigned row, unsigned column) const;
    bool SetFilterLastOutput(unsigned row, unsigned column, double value);
    double GetFilterBand(unsigned row, unsigned column) const;
    // Refused below 0, and in column 0 above the range span.
    bool SetFilterBand(unsigned row, unsigned column, double band);
    double GetFilterPercent(unsigned row, unsigned column) const;
    bool SetFilterPercent(unsigned row, unsigned column, double percent);
    double GetFilterCutoff(unsigned row, unsigned column) const;
    bool SetFilterCutoff(unsigned row, unsigned column, double hertz);
    bool SetFilterSamplePeriod(unsigned row, unsigned column, double seconds);
    double GetFilterSamplePeriod(unsigned row, unsigned column) const;
    int GetFilterLength(unsigned row, unsigned column) const;
    bool SetFilterLength(unsigned row, unsigned column, int length);
    double GetAveragingWindow() const { return m_filters.averaging.GetWindow(); }
    bool SetAveragingWindow(double seconds);
    int GetAveragingLength() const { return m_filters.averaging.GetLength(); }
    // Then primes the averaging filter with the present reading.
    bool SetAveragingLength(int length);

    // ---- Calibration limits (bar) ----
    double GetMinZeroAdjust() const;
    double GetMaxZeroAdjust() const;
    double GetMinSpanAdjust() const { return kMinSpanFactor; }
    double GetMaxSpanAdjust() const { return kMaxSpanFactor; }
    double GetMinZeroPressure() const;
    double GetMaxZeroPressure() const;
    double GetMinLowPointAdjust() const;
    double GetMaxLowPointAdjust() const;
    double GetMinHighPointAdjust() const;
    double GetMaxHighPointAdjust() const;
    double GetTruePressureLowerLimit(unsigned index) const;
    double GetTruePressureUpperLimit(unsigned index) const;

    // ---- User calibration beside the slots ----
    double GetZero() const { return m_calibration.zero; }
    double GetSpan() const { return m_calibration.span; }
    double GetOnePointOffset() const { return m_calibration.onePoint.value; }
    bool ShiftZero(double reference, double reading);

    // ---- Factory values (no limits but their module fields') ----
    bool AdjustFactoryZero(double target);
    bool SetFactoryZero(double value);
    double GetFactoryZero() const { return m_calibration.factoryZero; }
    bool ClearFactoryZero();
    bool AdjustFactorySpan(double target);
    bool SetFactorySpan(double value);
    double GetFactorySpan() const { return m_calibration.factorySpan; }
    bool ResetFactorySpan();
    bool TwoPointCalFactory(double lowReference, double lowReading, double highReference, double highReading);

    // ---- Tare and computed offsets ----
    bool TareToZero();
    bool SetTareValue(double value);
    double GetTareValue() const { return m_calibration.tare.value; }
    bool SetTareTarget(double target);
    bool SetAltitudeTareTarget(double target);
    double GetAltitudeTare() const { return m_altitudeTare.value; }
    bool ClearTare();
    bool ComputedOnePoint(double target);
    bool ClearComputedOnePoint();
    double GetComputedOnePoint() const { return m_calibration.computedOnePoint.value; }

    // ---- Checks of the calibration screens ----
    bool IsLowPoint(double value) const;
    bool IsHighPoint(double value) const;
    bool CheckZeroShift(double truePressure, double reading) const;
    bool CheckSpanRatio(double reading, double target) const;
    bool CheckTruePressureZero(unsigned index) const;

    // ---- Linearity tables ----
    bool SetLinearityPoints(int count);
    int GetLinearityPoints() const { return m_linearity.points; }
    bool SetFactoryLinearityPoints(int count);
    int GetFactoryLinearityPoints() const { return m_linearity.factoryPoints; }
    bool SetLinearityDirection(bool direction) { m_linearity.direction = direction; return true; }
    bool GetLinearityDirection() const { return m_linearity.direction; }
    bool SetLinearitySegment(unsigned index, double bar);
    double GetLinearitySegment(unsigned index) const;
    bool SetLinearitySegmentInDisplay(unsigned index, double value);
    double GetLinearitySegmentInDisplay(unsigned index) const;
    bool SetLinearitySlope(unsigned index, double slope);
    double GetLinearitySlope(unsigned index) const;
    bool SetLinearityIntercept(unsigned index, double bar);
    double GetLinearityIntercept(unsigned index) const;
    bool SetLinearityInterceptInDisplay(unsigned index, double value);
    double GetLinearityInterceptInDisplay(unsigned index) const;
    bool SetFactoryLinearitySegment(unsigned index, double bar);
    double GetFactoryLinearitySegment(unsigned index) const;
    bool SetFactoryLinearitySlope(unsigned index, double slope);
    double GetFactoryLinearitySlope(unsigned index) const;
    bool SetFactoryLinearityIntercept(unsigned index, double bar);
    double GetFactoryLinearityIntercept(unsigned index) const;
    bool SetTruePressure(unsigned index, double bar);
    double GetTruePressure(unsigned index) const;
    bool SetActualPressure(unsigned index, double bar);
    double GetActualPressure(unsigned index) const;
    double GetCorrectedActualPressure(unsigned index) const;

    // Points entered for a linearity calculation.
    bool SetNewTruePressure(unsigned index, double bar);
    bool SetNewTruePressureNominal(unsigned index, double bar);
    bool SetNewTruePressureEntered(unsigned index, bool entered);
    bool IsNewTruePressureEntered(unsigned index) const;
    double GetNewTruePressure(unsigned index) const;
    double GetNewTruePressureInDisplay(unsigned index) const;
    double GetNewTruePressureLowerLimit(unsigned index) const;
    double GetNewTruePressureUpperLimit(unsigned index) const;
    bool SetNewActualPressure(unsigned index, double bar);
    bool SetNewActualPressureEntered(unsigned index, bool entered);
    bool IsNewActualPressureEntered(unsigned index) const;
    double GetNewActualPressure(unsigned index) const;
    double GetNewActualPressureInDisplay(unsigned index) const;
    double GetNewActualPressureLowerLimit(unsigned index) const;
    double GetNewActualPressureUpperLimit(unsigned index) const;
    bool ClearLinearityEntries();

    // ---- Linearity operations ----
    // The segment for x: the first i with x <= true pressure i; none or 10 gives 9.
    unsigned GetLinearitySegmentFor(double x) const;
    double GetLinearitySlopeAt(double x) const;
    double GetLinearityInterceptAt(double x) const;
    bool SetDefaultLinearity();
    bool SetDefaultFactoryLinearity();
    // The zero and span go through SetZero and SetSpan (a module mirrors
    // them).
    virtual bool TransferFactoryToLinearity();
    bool TransferLinearityToFactory();
    bool CopySegmentsToTruePoints();
    bool ComputeCorrectedActual();
    bool AdjustSegmentTwoPoint(double lowReference, double lowReading, double highReference, double highReading);
    // New lines from the entered points; on failure code 15 is pushed and no
    // table changes.
    bool CalculateLinearity();

    // ---- Accuracy, uncertainty and resolution ----
    bool SetAccuracyString(const char* text);
    sAccuracy ParseAccuracyString(const char* text);
    bool IsInTolerance(double target) const;
    bool ComputeResolution(int display, unsigned kind, double fullScale);
    // The decimals of a display from its unit and the range in that unit:
    // the one rule after a unit or a range changes.
    void ComputeDisplayResolution(int display);
    int GetDecimalPlaces(int display) const;
    int GetDecimalPlacesOfKind(int display, unsigned kind) const;
    int GetRateDecimalPlaces(int display) const;
    int GetRateDecimalPlacesOfKind(int display, unsigned kind) const;
    int GetDecimalPlacesForValue(unsigned kind, double value) const;
    bool SetResolution(int setting);
    int GetResolution() const { return m_resolution; }
    bool IsHighResolutionAllowed() const;

    // ---- Module values in doubt ----
    // The instrument knows the module to hold each of the values
    // (eModuleValue bits) as it does: none of them is in doubt. A sensor
    // without a module knows its own.
    bool AreModuleValuesKnown(tModuleValues values) const { return (m_moduleDoubt & values) == 0; }
    // The values a query must not answer as known: those in doubt, and
    // every one of a module that was not found.
    virtual tModuleValues GetModuleValuesNotKnown() const { return m_moduleDoubt; }

    // ---- Readings and the calibration they were made under ----
    sReadingBasis CurrentBasis() const;
    // The basis of the reading the pipeline holds now; a sensor without a
    // module makes its readings under what is in effect.
    virtual sReadingBasis GetReadingBasis() const { return CurrentBasis(); }
    bool IsReadingCurrent() const { return GetReadingBasis() == CurrentBasis(); }

    // ---- Module writes ----
    // Writes into the module that failed since the sensor was built: a
    // caller tells a value the module did not take from one the model
    // refused by whether the count moved.
    unsigned GetFailedModuleWrites() const { return m_failedModuleWrites; }
    // What the last failed one left in the module (eModuleWriteOutcome).
    int GetModuleWriteOutcome() const { return m_moduleWriteOutcome; }
    // The record of a linearity operation on a sensor without a linearity
    // correction of its module.
    static constexpr const char* kLinearityNotSupported = "Linearity correction not supported";

protected:
    // Pushes a message with the channel and a code on the sensor's reporter.
    void PushError(int code, const char* message);
    void CountFailedModuleWrite() { ++m_failedModuleWrites; }
    void SetModuleWriteOutcome(int outcome) { m_moduleWriteOutcome = outcome; }
    bool SetIdentityText(const char* text);
    int ChannelIndex() const { return static_cast<int>(m_place.channel); }
    bool IsHeadPressureChannel() const { return m_place.channel <= kChannelC; }
    cFilter* Filter(unsigned row, unsigned column);
    const cFilter* Filter(unsigned row, unsigned column) const;
    double ToDisplay0(double bar) const;
    double FromDisplay0(double value) const;
    // A range end moved by the standard atmosphere in the emulated modes 3 and 4.
    double AdjustedForMode(double bar) const;
    double OnePercentOfSpan() const { return 0.01 * GetRangeSpan(); }
    // Copies at most N - 1 characters; the field is always terminated.
    template <size_t N>
    static bool CopyText(char (&field)[N], const char* text)
    {
        std::strncpy(field, text ? text : "", N - 1);
        field[N - 1] = '\0';
        return true;
    }
    // Indexed tables: a store beyond the table is refused, a read beyond it
    // answers the given value.
    template <typename tTable>
    static bool StoreAt(tTable& table, unsigned index, double value)
    {
        if (index >= std::size(table))
            return false;
        table[index] = value;
        return true;
    }
    // A store into a table of a module field: refused outside the field's range too.
    template <typename tTable>
    bool StoreField(tTable& table, unsigned index, eModuleField field, double value)
    {
        return FitsModuleField(field, value) && StoreAt(table, index, value);
    }
    template <typename tTable>
    static double ReadAt(const tTable& table, unsigned index, double beyond)
    {
        return index < std::size(table) ? table[index] : beyond;
    }

    // ======== The sensor's state, one record per subject ========
    // ResetToDefaults assigns every record but the place, the filters, the
    // resolution setting, the altitude tare, the services and the module
    // link (which it sets through the virtual slots). Records holding
    // pressures at rest are built from the standard atmosphere.

    // ---- Services ----
    cOption* m_options = cOption::GetInstance();
    cError m_error;
    cLog m_log;
    unsigned m_failedModuleWrites = 0;  // never reset
    int m_moduleWriteOutcome = MODULE_WRITE_FAILED;
    // eModuleValue: the module values in doubt; cleared by the reset.
    tModuleValues m_moduleDoubt = 0;
    // Counts the module's links set up anew (sReadingBasis::link); kept.
    uint32_t m_moduleLink = 0;

    // ---- Place: set by the owner, kept by the reset ----
    struct sPlace {
        unsigned channel = 0;  // 0..4
        char addressChar = 0;
    };
    sPlace m_place;

    // ---- Identity ----
    struct sIdentity {
        unsigned sensorIndex = 0;  // of the module within its channel
        int protocolType = 0;      // 0 addressed, 1 keyword
        char identityText[64] = "?";  // the module's identity reply
        char manufacturer[9] = "ZENTAR";
        char model[9] = "VIRTUAL";
        char serialNumber[12] = "00000000";
        float version = 0.0f;
        int series = 0;  // 0 for a sensor without a module
        uint32_t checksum = 0;
        char accuracyText[15] = "";
        char certificate[17] = "";
        char calibrationDate[16] = "07/14/00";
        char dateOfCalibration[16] = "071400";  // MMDDYY, as the module keeps it
        int calibrationInterval = 365;          // days
    };
    sIdentity m_identity;

    // ---- Module link: reset through the slots, so a module keeps its own ----
    struct sModuleLink {
        uint32_t readingPeriod = 0;  // µs between reading requests
        uint32_t speedIndex = 0;     // the module's own line speed code
    };
    sModuleLink m_link;

    // ---- Module words: values the module keeps and the instrument mirrors ----
    struct sAnalogOutput {
        double rangeMin = 0.0;
        double rangeMax = 0.0;
        double zero = 0.0;
        double span = 1.0;
        double factoryZero = 0.0;
        double factorySpan = 1.0;
        double coefficients[kAnalogCoefficients] = {};
    };
    struct sModuleWords {
        uint32_t pressureGain = 0;         // PGAIN
        uint32_t temperatureGain = 0;      // TGAIN
        uint32_t pressureOffset = 0;       // POFFS, kept in the instrument only
        uint32_t temperatureOffset = 0;    // TOFFS
        uint32_t pressureRangeOffset = 0;  // PROFFS, the module's "OP"
        int window = 0;               // the module's "W" word
        long serialNumberValue = 0;   // the serial number read as a number
        uint32_t outputCode = 0;      // OC, the module address 0..255
        double zeroDrift = 0.0;       // ZDC
        double spanDrift = 0.0;       // SDC
        double coefficients[kModuleCoefficients] = {};
        double cmValues[kCmValues] = {};
        sAnalogOutput analog;
    };
    sModuleWords m_module;

    // ---- Range and units ----
    struct sRange {
        double min = 0.0;  // bar
        double max = 1.0;
        double moduleMin = 0.0;  // module units
        double moduleMax = 1.0;
        int moduleUnits = UNIT_BAR;
        int sensorType = 0;         // 0 absolute, 1 gauge, 2 differential, 5 barometric
        uint32_t accuracyWord = 0;  // thousandths of a percent of full scale
    };
    sRange m_range;
    // Parsed from the accuracy text; turndown included.
    sAccuracy m_accuracy;

    // ---- Calibration (bar) ----
    // An offset the pipeline adds while it is enabled.
    struct sOffset {
        double value = 0.0;
        bool enabled = false;
    };
    // A module reading is span x raw + zero.
    struct sCalibration {
        double zero = 0.0;
        double span = 1.0;
        double factoryZero = 0.0;
        double factorySpan = 1.0;
        double spanReference = 0.0;
        sOffset onePoint;
        sOffset tare;
        sOffset computedOnePoint;
    };
    sCalibration m_calibration;
    sOffset m_altitudeTare;  // feet; kept by the reset

    // ---- Linearity tables ----
    // 11 breakpoints and the lines of the 10 segments between them; the
    // identity correction by default.
    struct sLines {
        std::array<double, kLinearityPoints> breakpoints = {};
        std::array<double, kLinearitySegments> slopes = Ones();
        std::array<double, kLinearitySegments> intercepts = {};

        static std::array<double, kLinearitySegments> Ones()
        {
            std::array<double, kLinearitySegments> ones;
            ones.fill(1.0);
            return ones;
        }
    };
    // A point entered for a linearity calculation.
    struct sEntry {
        double truePressure = 0.0;
        bool trueEntered = false;
        double actual = 0.0;
        bool actualEntered = false;
    };
    struct sLinearity {
        std::array<sEntry, kLinearityPoints> entries = {};
        double truePressures[kLinearityPoints] = {};
        double actualPressures[kLinearityPoints] = {};
        double correctedActual[kLinearityPoints] = {};
        int points = 0;         // 3..11 once set
        int factoryPoints = 0;  // 3..11 once set
        bool direction = false;
        bool loadedFromModule = false;
        sLines user;  // the correction in use
        sLines factory;
        sLines previous;  // display-0 units, kept by the last calculation
    };
    sLinearity m_linearity;

    // ---- Filters and averaging: kept by the reset ----
    // The grid of the filter accessors, then the averaging filter.
    struct sFilters {
        cFilter grid[kFilterRows][kFilterColumns];
        cFilter averaging;
    };
    sFilters m_filters;

    // ---- The last module reply (written by the module, or by the computed channel) ----
    struct sModuleReply {
        uint32_t interval = 0;  // µs since the reply before
        double rawReading = 0.0;
        double rate = 0.0;  // bar/s, when the module sends one
        bool ratePresent = true;
        double uncertainty = 0.0;
        bool uncertaintyPresent = false;
        double temperature = 0.0;  // °C
        bool error = false;        // beyond the range by more than its margin
        bool overRange = false;
        bool underRange = false;
        // The module's side of what it was made under, as its request went out.
        sReadingBasis basis;
    };
    sModuleReply m_reply;

    // ---- Head correction ----
    std::unique_ptr<cHeadCorrection> m_headCorrection;  // own on channels 0..2; kept
    // The last pressure and barometric value the correction worked for.
    struct sLastGood {
        explicit sLastGood(double atmosphere) : pressure(atmosphere), barometric(atmosphere) {}
        double pressure;
        double barometric;
        bool valid = false;
    };
    sLastGood m_lastGood{GetStandardAtmosphere()};

    // ---- Values the pipeline leaves ----
    struct sPressureValues {
        explicit sPressureValues(double atmosphere)
            : reading(atmosphere), unfiltered(atmosphere), previousUnfiltered(atmosphere),
              barometricReference(atmosphere), maxPeak(atmosphere), minPeak(atmosphere)
        {
        }
        double reading;  // filtered and corrected: what the instrument shows
        double unfiltered;
        double previousUnfiltered;
        double native = 0.0;  // before the measure-type emulation
        double nativeUnfiltered = 0.0;
        double barometricReference;
        double maxPeak;
        double minPeak;
        sReadingBasis basis;  // what the reading was made under
    };
    sPressureValues m_pressure{GetStandardAtmosphere()};
    // Altitude (feet) or airspeed (knots) derived from the pressure.
    struct sAirdataValues {
        double value = 0.0;
        double filtered = 0.0;
        double previous = 0.0;
    };
    sAirdataValues m_altitude;
    sAirdataValues m_airspeed;

    // ---- Rates and rings ----
    struct sTimeBase {
        uint32_t previousReplyInterval = 0;  // µs
        double microsecondFactor = 1e-6;
        double rateInterval = 0.0;  // s
        double elapsedInterval = 0.0;
    };
    sTimeBase m_timeBase;
    // Rate and changes of one quantity, in its unit per second or minute.
    struct sChanges {
        double filteredRate = 0.0;  // per second
        double filteredRatePerMinute = 0.0;
        double rate15s = 0.0;  // per minute, over the last 15-second window
        double hourChange = 0.0;
        double threeHourChange = 0.0;
    };
    struct sRates {
        double rate = 0.0;  // bar/s before the filter
        double previousRate = 0.0;
        double rateOfRate = 0.0;
        sChanges pressure;
        sChanges altitude;
        sChanges airspeed;
    };
    sRates m_rates;
    // One-minute means of the last 200 minutes.
    struct sMinuteRing {
        double values[kRingSize] = {};
        unsigned index = 0;
        double elapsed = 0.0;  // s of the minute being summed
        unsigned count = 0;
        double sum = 0.0;
    };
    // The rings and the 15-second windows; the pressure at rest is the
    // standard atmosphere, the air data 0.
    struct sHistory {
        explicit sHistory(double atmosphere) : pressureWindowReference(atmosphere)
        {
            std::fill(std::begin(pressureRing.values), std::end(pressureRing.values), atmosphere);
        }
        sMinuteRing pressureRing;
        double pressureWindowReference;
        double pressureWindowElapsed = 0.0;
        sMinuteRing airdataRing;
        double altitudeWindowReference = 0.0;
        double airspeedWindowReference = 0.0;
        double airdataWindowElapsed = 0.0;
    };
    sHistory m_history{GetStandardAtmosphere()};
    struct sLeakTest {
        bool armed = false;
        bool inProcess = false;
        bool complete = false;
    };
    sLeakTest m_leakTest;

    // ---- Display values ----
    // One quantity in the units of the displays.
    struct sDisplayed {
        double value[2] = {};  // displays 0 and 1
        double rate = 0.0;
        double rate15s = 0.0;
        double hourChange = 0.0;
        double threeHourChange = 0.0;
    };
    struct sDisplayValues {
        sDisplayed pressure;
        sDisplayed altitude;
        sDisplayed airspeed;
    };
    sDisplayValues m_display;
    // Decimal places of one display.
    struct sDecimals {
        int pressure = 3;
        int pressureRate = 2;
        int lowPressure = 3;
        int lowPressureRate = 2;
        int altitude = 1;
        int altitudeRate = 0;
        int airspeed = 1;
        int airspeedRate = 0;
    };
    std::array<sDecimals, kDisplays> m_decimals = {};
    int m_resolution = kDefaultResolution;  // 4..7; kept by the reset

    // ---- Modes ----
    struct sModes {
        int measureType = 0;      // 0..5, the sensor type codes and 3, 4 emulated
        int displayCategory = 0;  // 0 pressure, 1 altitude, 2 airspeed, 3 the fourth
        int computed = 0;         // 1..9: which channels the computed channel combines
    };
    sModes m_modes;

    // ---- Flags ----
    struct sSwitches {
        bool linearity = false;
        bool altitude = false;
        bool airspeed = false;
    };
    sSwitches m_switches;
    struct sFlags {
        bool dirty = true;  // the next display read runs the pipeline first
        bool lowRangeActive = false;
        bool rangeChanged = false;  // taken by the sensor manager
        bool headErrorActive = false;  // a head-correction failure was reported
        bool loadRequested = false;    // served by the module's poll
        bool saveRequested = false;
        bool foundOnConnect = false;    // set by the module's Connect
        bool clearedOnConnect = false;  // cleared by the module's Connect
    };
    sFlags m_flags;

private:
    void Build();
    bool TwoPointOn(double& zero, double& span, double a, double b, double c, double d) const;
    bool FailLinearity(const char* message);
    const sDecimals* FindDecimals(int display) const;
    // Reading pipeline and rates.
    void AddToReadings(double bar);
    const sDisplayed& DisplayedOfCategory(unsigned category) const;
    double BaseRateOf(unsigned category) const;
    bool IsBelowResolution(double shownRate) const;
    const sChanges& ChangesOfCategory(unsigned category) const;
    // One value into a minute ring; at each full minute the ring's mean is
    // stored and the hour changes are taken.
    static void AddToMinuteRing(sMinuteRing& ring, double value, double seconds, sChanges& changes);
    // One interval of a 15-second window; at its end the change per minute
    // is taken and the reference moves on. True when the window ended.
    static bool AddToWindow(double& elapsed, double seconds, double value, double& reference, double& rate15s);
    // Filtered rates, minute ring and window of the altitude (grid column 1)
    // or the airspeed (column 2).
    void UpdateAirdataChanges(double value, double rate, unsigned column, bool butterworth, double& windowReference,
                              sChanges& changes);
    void FillHistory(double bar, double airdata);
};
