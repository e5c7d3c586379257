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

#include <cstdint>
#include <memory>

#include "utility/channels.h"
#include "utility/error.h"
#include "utility/filter.h"
#include "utility/log.h"

class cHeadCorrection;
class cOption;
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
    static constexpr int kPendingOperations = 10;

    // Limits of the calibration windows and checks.
    static constexpr double kMinSpanFactor = 0.99;
    static constexpr double kMaxSpanFactor = 1.01;
    static constexpr double kMinSpanReading = 1e-5;
    static constexpr double kMinTwoPointSpread = 1e-4;

    cPSensor();
    cPSensor(unsigned channel, char addressChar);
    cPSensor(const cPSensor&) = delete;
    cPSensor& operator=(const cPSensor&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~cPSensor();                                           // 0, 1
    virtual bool SetProtocolType(int type);                        // 2
    virtual sFindResult FindAtSpeeds(unsigned first, unsigned last); // 3
    virtual cProtocol* GetProtocol();                              // 4
    virtual bool Identify();                                       // 5
    virtual bool IsFound();                                        // 6
    virtual bool Connect();                                        // 7
    virtual bool Disconnect();                                     // 8
    virtual bool EndTransaction();                                 // 9
    virtual bool IsNewReading();                                   // 10
    virtual bool ClearRangeFlags();                                // 11
    virtual bool Poll();                                           // 12
    virtual bool SetReadingPeriod(uint32_t microseconds);          // 13
    virtual uint32_t GetReadingPeriod();                           // 14
    virtual bool BeginHotPlugProbe();                              // 15
    virtual bool EndHotPlugProbe();                                // 16
    virtual unsigned GetResponseTimeout();                         // 17
    virtual bool TransferData();                                   // 18
    virtual bool SaveToModule();                                   // 19
    virtual bool LoadFromModule();                                 // 20
    virtual bool SaveAllToModule();                                // 21
    virtual bool WriteFactoryZero();                               // 22
    virtual bool WriteFactorySpan();                               // 23
    virtual bool WriteZero();                                      // 24
    virtual bool WriteZeroAndSave();                               // 25
    virtual bool WriteSpan();                                      // 26
    virtual bool WriteSpanAndSave();                               // 27
    virtual bool WriteCalibrationDate();                           // 28
    virtual bool WriteCertificate();                               // 29
    virtual bool WriteFactoryCalibration();                        // 30
    virtual bool WriteUserCalibration();                           // 31
    virtual bool WriteLinearity();                                 // 32
    virtual bool WriteFactoryLinearity();                          // 33
    virtual bool ResetUserCalibration();                           // 34
    virtual bool LoadFactoryLinearity();                           // 35
    virtual bool WriteDefaultLinearity();                          // 36
    virtual bool SetSharedModuleWord(int word);                    // 37
    virtual int GetSharedModuleWord();                             // 38
    virtual bool Zero(double target);                              // 39
    virtual bool OnePoint(double target);                          // 40
    virtual bool EnableOnePoint(bool enabled);                     // 41
    virtual bool IsOnePointEnabled();                              // 42
    virtual bool SetZero(double value);                            // 43
    virtual bool SetSpanReference(double value);                   // 44
    virtual double GetSpanReference();                             // 45
    virtual double PreviewZero(double target);                     // 46
    virtual bool ClearZero();                                      // 47
    virtual bool ClearOnePoint();                                  // 48
    virtual bool Span(double target);                              // 49
    virtual bool SetSpan(double factor);                           // 50
    virtual bool ResetSpan();                                      // 51
    virtual bool HasModuleLinearity();                             // 52
    virtual bool HasModuleUncertainty();                           // 53
    virtual double GetModuleUncertainty();                         // 54
    virtual bool SupportsCertificate();                            // 55
    virtual bool SupportsCalibrationInterval();                    // 56
    virtual bool SetAnalogRangeMin(double value);                  // 57
    virtual bool SetAnalogRangeMax(double value);                  // 58
    virtual bool SetAnalogZero(double value);                      // 59
    virtual bool SetAnalogSpan(double value);                      // 60
    virtual bool SetAnalogFactoryZero(double value);               // 61
    virtual bool SetAnalogFactorySpan(double value);               // 62
    virtual bool SetAnalogCoefficient(unsigned index, double value); // 63
    virtual bool SetModuleSpeed(uint32_t index);                   // 64
    virtual uint32_t GetModuleSpeed();                             // 65
    virtual bool SetOutputCode(uint32_t value);                    // 66
    virtual bool SetZdc(double value);                             // 67
    virtual bool SetSdc(double value);                             // 68

    // ---- Construction and reset ----
    // Back to the identity of a virtual sensor; keeps the filters, the
    // resolution setting, the channel and the altitude tare.
    void ResetToDefaults();

    // ---- Per-channel flag tables (slot = channel + sensor index) ----
    // New reading: set by the serial module and the computed channel.
    static void SetNewReadingFlag(unsigned channel, unsigned index, bool value);
    static bool GetNewReadingFlag(unsigned channel, unsigned index);
    // Averaging: a module reply arrived since the averaging step last ran.
    static void MarkNewReadingForAveraging(unsigned channel, unsigned index);
    static bool TakeNewReadingFlag(unsigned channel, unsigned index);

    // ---- Identity and module words ----
    bool SetChannel(unsigned channel);
    unsigned GetChannel() const { return m_channel; }
    unsigned GetSensorIndex() const { return m_sensorIndex; }
    bool SetAddressChar(char address);
    char GetAddressChar() const { return m_addressChar; }
    int GetProtocolType() const { return m_protocolType; }
    bool SetManufacturer(const char* text);
    const char* GetManufacturer() const { return m_manufacturer; }
    bool SetModel(const char* text);
    const char* GetModel() const { return m_model; }
    bool SetSerialNumber(const char* text);
    const char* GetSerialNumber() const { return m_serialNumber; }
    bool SetVersion(float version);
    float GetVersion() const { return m_version; }
    bool SetChecksum(int checksum);
    int GetChecksum() const { return m_checksum; }
    bool SetModuleSeries(int series);
    int GetModuleSeries() const { return m_moduleSeries; }
    const char* GetIdentityText() const { return m_identityText; }
    bool SetCalibrationDate(const char* text);
    const char* GetCalibrationDate() const { return m_calibrationDate; }
    const char* GetAccuracyString() const { return m_accuracyText; }
    bool SetCertificate(const char* text);
    const char* GetCertificate() const { return m_certificate; }
    bool SetDateOfCalibration(const char* text);
    const char* GetDateOfCalibration() const { return m_dateOfCalibration; }
    bool SetCalibrationInterval(int days);
    int GetCalibrationInterval() const { return m_calibrationInterval; }
    bool SetModuleRangeMin(double value);
    double GetModuleRangeMin() const { return m_moduleRangeMin; }
    bool SetModuleRangeMax(double value);
    double GetModuleRangeMax() const { return m_moduleRangeMax; }
    bool SetRangeMin(double bar);
    double GetRangeMin() const { return m_rangeMin; }
    bool SetRangeMax(double bar);
    double GetRangeMax() const { return m_rangeMax; }
    double GetRangeSpan() const { return m_rangeMax - m_rangeMin; }
    bool SetModuleUnits(int code);
    int GetModuleUnits() const { return m_moduleUnits; }
    bool SetSensorType(int type);
    int GetSensorType() const { return m_sensorType; }
    // 'A' absolute, 'B' barometric, 'D', 'G' and 'V' gauge; others refused.
    bool SetSensorTypeChar(char letter);
    char GetSensorTypeChar() const;
    bool SetAccuracy(uint32_t accuracy);
    uint32_t GetAccuracy() const { return m_accuracy; }
    bool SetPGain(int value);
    int GetPGain() const { return m_pGain; }
    bool SetTGain(int value);
    int GetTGain() const { return m_tGain; }
    bool SetPOffset(int value);
    int GetPOffset() const { return m_pOffset; }
    bool SetTOffset(int value);
    int GetTOffset() const { return m_tOffset; }
    bool SetPROffset(int value);
    int GetPROffset() const { return m_prOffset; }
    bool SetModuleCoefficient(unsigned index, double value);
    double GetModuleCoefficient(unsigned index) const;
    unsigned GetModuleCoefficientCount() const;
    bool SetCmValue(unsigned index, double value);
    double GetCmValue(unsigned index) const;
    double GetAnalogRangeMin() const { return m_analogRangeMin; }
    double GetAnalogRangeMax() const { return m_analogRangeMax; }
    double GetAnalogZero() const { return m_analogZero; }
    double GetAnalogSpan() const { return m_analogSpan; }
    double GetAnalogFactoryZero() const { return m_analogFactoryZero; }
    double GetAnalogFactorySpan() const { return m_analogFactorySpan; }
    double GetAnalogCoefficient(unsigned index) const;
    uint32_t GetOutputCode() const { return m_outputCode; }
    double GetZdc() const { return m_zdc; }
    double GetSdc() const { return m_sdc; }
    bool SetModuleFlagA(bool value);
    bool GetModuleFlagA() const { return m_moduleFlagA; }
    bool SetModuleFlagB(bool value);
    bool GetModuleFlagB() const { return m_moduleFlagB; }

    // ---- State flags ----
    bool GetErrorFlag() const { return m_errorFlag; }
    bool GetOverRangeFlag() const { return m_overRange; }
    bool GetUnderRangeFlag() const { return m_underRange; }
    bool RequestModuleLoad();
    bool RequestModuleSave();
    sAccuracy GetUncertaintyInfo() const;
    bool IsTurndownEnabled() const { return m_turndownEnabled; }
    bool IsLowRangeActive() const { return m_lowRangeActive; }
    double GetTurndownPercent() const { return m_turndownPercent; }
    bool TakeRangeChanged();
    bool SetMicrosecondFactor(double factor);
    double GetTemperature() const { return m_moduleTemperature; }
    bool HasTemperature() const { return m_protocolType == 1; }
    bool SetAltitudeEnabled(bool enabled);
    bool SetAirspeedEnabled(bool enabled);
    bool SetLinearityEnabled(bool enabled);
    bool IsLinearityEnabled() const { return m_linearityEnabled; }
    bool SetTareEnabled(bool enabled);
    bool IsTareEnabled() const { return m_tareEnabled; }
    bool SetAltitudeTareEnabled(bool enabled);
    bool IsAltitudeTareEnabled() const { return m_altitudeTareEnabled; }
    bool SetComputedOnePointEnabled(bool enabled);
    bool IsComputedOnePointEnabled() const { return m_computedOnePointEnabled; }
    bool SetComputedMode(int mode);
    int GetComputedMode() const { return m_computedMode; }
    int GetMeasureTypeMode() const { return m_measureTypeMode; }
    int GetDisplayCategory() const { return m_displayCategory; }

    // ---- Values (base units) ----
    double GetReading() const { return m_reading; }
    double GetUnfilteredReading() const { return m_unfilteredReading; }
    double GetNativeReading() const { return m_nativeReading; }
    double GetRate() const { return m_rate; }
    double GetFilteredRate() const { return m_filteredRate; }
    double GetAltitude() const { return m_filteredAltitude; }
    double GetRawAltitude() const { return m_altitude; }
    double GetVerticalSpeed() const { return m_filteredAltitudeRate; }
    double GetAirspeed() const { return m_filteredAirspeed; }
    double GetRawAirspeed() const { return m_airspeed; }
    double GetAirspeedRate() const { return m_filteredAirspeedRate; }
    double GetBarometricReference() const { return m_barometricReference; }
    bool ClearRawReading();
    cLog& GetLog() { return m_log; }

    // ---- Measure type and barometric reference ----
    bool SetMeasureTypeMode(int mode);
    bool SetDisplayCategory(int category);
    // Clamped into the standard atmosphere +- 5 bar.
    bool SetBarometricReference(double bar);
    void ResetBarometricReference();
    // 1.01325 bar, or 1.0 bar with option "METRIC".
    double GetStandardAtmosphere() const;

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
    int GetFilterLength(unsigned row, unsigned column) const;
    bool SetFilterLength(unsigned row, unsigned column, int length);
    double GetAveragingWindow() const { return m_averagingFilter.GetWindow(); }
    bool SetAveragingWindow(double seconds);
    int GetAveragingLength() const { return m_averagingFilter.GetLength(); }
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
    double GetZero() const { return m_zero; }
    double GetSpan() const { return m_span; }
    double GetOnePointOffset() const { return m_onePointOffset; }
    bool ShiftZero(double reference, double reading);
    // All or nothing.
    bool TwoPointCal(double lowReference, double lowReading, double highReference, double highReading);

    // ---- Factory values (no limits) ----
    bool AdjustFactoryZero(double target);
    bool SetFactoryZero(double value);
    double GetFactoryZero() const { return m_factoryZero; }
    bool ClearFactoryZero();
    bool AdjustFactorySpan(double target);
    bool SetFactorySpan(double value);
    double GetFactorySpan() const { return m_factorySpan; }
    bool ResetFactorySpan();
    bool TwoPointCalFactory(double lowReference, double lowReading, double highReference, double highReading);

    // ---- Tare and computed offsets ----
    bool TareToZero();
    bool SetTareValue(double value);
    double GetTareValue() const { return m_tare; }
    bool SetTareTarget(double target);
    bool SetAltitudeTareTarget(double target);
    double GetAltitudeTare() const { return m_altitudeTare; }
    bool ClearTare();
    bool ComputedOnePoint(double target);
    bool ClearComputedOnePoint();
    double GetComputedOnePoint() const { return m_computedOnePointOffset; }

    // ---- Checks of the calibration screens ----
    bool IsLowPoint(double value) const;
    bool IsHighPoint(double value) const;
    bool CheckZeroShift(double truePressure, double reading) const;
    bool CheckSpanRatio(double reading, double target) const;
    bool CheckTruePressureZero(unsigned index) const;

    // ---- Linearity tables ----
    bool SetLinearityPoints(int count);
    int GetLinearityPoints() const { return m_linearityPoints; }
    bool SetFactoryLinearityPoints(int count);
    int GetFactoryLinearityPoints() const { return m_factoryLinearityPoints; }
    bool SetLinearityDirection(bool direction);
    bool GetLinearityDirection() const { return m_linearityDirection; }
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
    bool TransferFactoryToLinearity();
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
    int GetDecimalPlaces(int display) const;
    int GetDecimalPlacesOfKind(int display, unsigned kind) const;
    int GetRateDecimalPlaces(int display) const;
    int GetRateDecimalPlacesOfKind(int display, unsigned kind) const;
    int GetDecimalPlacesForValue(unsigned kind, double value) const;
    bool SetResolution(int setting);
    int GetResolution() const { return m_resolution; }
    bool IsHighResolutionAllowed() const;

protected:
    // Linearity lines: 11 breakpoints and 10 segments.
    struct sLines {
        double breakpoints[kLinearityPoints];
        double slopes[kLinearitySegments];
        double intercepts[kLinearitySegments];
    };
    // A ring of one-minute means with its running sums.
    struct sMinuteRing {
        double values[kRingSize];
        unsigned index;
        double elapsed;
        unsigned count;
        double sum;
    };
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

    // Pending-operation flags served by the serial module's poll.
    enum ePending { PENDING_LOAD = 0, PENDING_SAVE = 1 };

    bool SetIdentityText(const char* text);
    // Pushes a message with the channel and a code on the sensor's reporter.
    void PushError(int code, const char* message);
    bool IsHeadPressureChannel() const { return m_channel <= kChannelC; }
    cFilter* Filter(unsigned row, unsigned column);
    const cFilter* Filter(unsigned row, unsigned column) const;
    double ToDisplay0(double bar) const;
    double FromDisplay0(double value) const;
    // A range end moved by the standard atmosphere in the emulated modes 3 and 4.
    double AdjustedForMode(double bar) const;
    double OnePercentOfSpan() const { return 0.01 * GetRangeSpan(); }

    // place
    unsigned m_channel = 0;
    unsigned m_sensorIndex = 0;
    // timing (µs)
    uint32_t m_replyInterval = 0;
    uint32_t m_previousReplyInterval = 0;
    uint32_t m_readingPeriod = 0;
    // module words
    uint32_t m_speedIndex = 0;
    uint32_t m_outputCode = 0;
    // raw input
    double m_rawReading = 0.0;
    double m_moduleRate = 0.0;
    // turndown
    double m_turndownPercent = 100.0;
    int m_factoryLinearityPoints = 0;
    // flags
    bool m_turndownEnabled = false;
    bool m_lowRangeActive = false;
    bool m_rangeChanged = false;
    bool m_moduleRatePresent = true;
    bool m_moduleUncertaintyPresent = false;
    bool m_errorFlag = false;
    bool m_overRange = false;
    bool m_underRange = false;
    // accuracy record
    bool m_additive = true;
    double m_percentFullScale = 0.0;
    double m_percentReading = 0.0;
    // module values
    bool m_linearityLoaded = false;
    double m_moduleUncertainty = 0.0;
    double m_moduleTemperature = 0.0;
    bool m_pending[kPendingOperations] = {};
    // texts
    char m_identityText[64] = {};
    char m_certificate[17] = {};
    // calibration
    double m_factoryZero = 0.0;
    double m_factorySpan = 1.0;
    double m_zero = 0.0;
    double m_onePointOffset = 0.0;
    bool m_onePointEnabled = false;
    double m_span = 1.0;
    double m_spanReference = 0.0;
    // analog output
    double m_analogZero = 0.0;
    double m_analogSpan = 1.0;
    double m_analogFactoryZero = 0.0;
    double m_analogFactorySpan = 1.0;
    // module coefficients
    double m_zdc = 0.0;
    double m_sdc = 0.0;
    // filters: the 3 x 4 grid, then the averaging filter
    cFilter m_filters[kFilterRows][kFilterColumns];
    cFilter m_averagingFilter;
    // protocol
    int m_protocolType = 0;
    // services
    cOption* m_options = nullptr;
    cError m_error;
    cLog m_log;
    // barometer
    double m_barometricReference = 0.0;
    // identity
    char m_addressChar = 0;
    int m_checksum = 0;
    int m_moduleSeries = 0;
    char m_manufacturer[9] = {};
    char m_model[9] = {};
    char m_serialNumber[12] = {};
    float m_version = 0.0f;
    char m_accuracyText[15] = {};
    char m_calibrationDate[16] = {};
    // module words
    int m_pGain = 0;
    int m_tGain = 0;
    int m_pOffset = 0;
    int m_tOffset = 0;
    int m_prOffset = 0;
    int m_moduleWordA = 0;  // kept for the serial module
    int m_moduleWordB = 0;
    // dates
    char m_dateOfCalibration[16] = {};
    int m_calibrationInterval = 365;
    // module range (module units)
    double m_moduleRangeMin = 0.0;
    double m_moduleRangeMax = 1.0;
    // type
    int m_sensorType = 0;
    int m_moduleUnits = 0;
    uint32_t m_accuracy = 0;
    // linearity
    double m_newTrue[kLinearityPoints] = {};
    bool m_newTrueEntered[kLinearityPoints] = {};
    double m_newActual[kLinearityPoints] = {};
    bool m_newActualEntered[kLinearityPoints] = {};
    double m_true[kLinearityPoints] = {};
    double m_actual[kLinearityPoints] = {};
    double m_correctedActual[kLinearityPoints] = {};
    int m_linearityPoints = 0;
    bool m_linearityDirection = false;
    sLines m_lines = {};
    sLines m_factoryLines = {};
    sLines m_previousLines = {};  // display-0 units, taken by the calculation
    // module tables
    double m_moduleCoefficients[kModuleCoefficients] = {};
    double m_cmValues[kCmValues] = {};
    // range (bar)
    double m_rangeMin = 0.0;
    double m_rangeMax = 1.0;
    // analog range
    double m_analogRangeMin = 0.0;
    double m_analogRangeMax = 0.0;
    double m_analogCoefficients[kAnalogCoefficients] = {};
    // module flags
    bool m_moduleFlagA = false;
    bool m_moduleFlagB = false;
    // head correction
    std::unique_ptr<cHeadCorrection> m_headCorrection;
    bool m_headErrorActive = false;
    double m_lastGoodPressure = 0.0;
    double m_lastGoodBarometric = 0.0;
    bool m_lastGoodValid = false;
    // switches
    bool m_tareEnabled = false;
    bool m_altitudeTareEnabled = false;
    bool m_computedOnePointEnabled = false;
    bool m_linearityEnabled = false;
    bool m_altitudeEnabled = false;
    bool m_airspeedEnabled = false;
    bool m_dirty = true;
    // leak test 15 s
    bool m_leakArmed = false;
    bool m_leakInProcess = false;
    bool m_leakComplete = false;
    // time base
    double m_microsecondFactor = 1e-6;
    double m_rateInterval = 0.0;
    double m_elapsedInterval = 0.0;
    // display values (display units)
    double m_displayReading[2] = {};
    double m_displayRate = 0.0;
    double m_display15sRate = 0.0;
    double m_displayHourChange = 0.0;
    double m_display3HourChange = 0.0;
    double m_displayAltitude[2] = {};
    double m_displayAltitudeRate = 0.0;
    double m_displayAltitude15sRate = 0.0;
    double m_displayAltitudeHourChange = 0.0;
    double m_displayAltitude3HourChange = 0.0;
    double m_displayAirspeed[2] = {};
    double m_displayAirspeedRate = 0.0;
    double m_displayAirspeed15sRate = 0.0;
    double m_displayAirspeedHourChange = 0.0;
    double m_displayAirspeed3HourChange = 0.0;
    // pressure values
    double m_reading = 0.0;
    double m_unfilteredReading = 0.0;
    double m_previousUnfilteredReading = 0.0;
    double m_nativeReading = 0.0;
    double m_nativeUnfilteredReading = 0.0;
    double m_filteredRate = 0.0;
    double m_rate = 0.0;
    double m_previousRate = 0.0;
    double m_filteredRatePerMinute = 0.0;
    double m_rate15s = 0.0;
    double m_hourChange = 0.0;
    double m_threeHourChange = 0.0;
    double m_rateOfRate = 0.0;
    // altitude values
    double m_filteredAltitude = 0.0;
    double m_altitude = 0.0;
    double m_previousAltitude = 0.0;
    double m_filteredAltitudeRate = 0.0;
    double m_filteredAltitudeRatePerMinute = 0.0;
    double m_altitudeRate15s = 0.0;
    double m_altitudeHourChange = 0.0;
    double m_altitudeThreeHourChange = 0.0;
    // airspeed values
    double m_filteredAirspeed = 0.0;
    double m_airspeed = 0.0;
    double m_previousAirspeed = 0.0;
    double m_filteredAirspeedRate = 0.0;
    double m_filteredAirspeedRatePerMinute = 0.0;
    double m_airspeedRate15s = 0.0;
    double m_airspeedHourChange = 0.0;
    double m_airspeedThreeHourChange = 0.0;
    // peaks and offsets
    double m_maxPeak = 0.0;
    double m_minPeak = 0.0;
    double m_tare = 0.0;
    double m_altitudeTare = 0.0;
    double m_computedOnePointOffset = 0.0;
    // minute history
    sMinuteRing m_pressureRing = {};
    double m_reference15sReading = 0.0;
    double m_elapsed15s = 0.0;
    double m_reference15sAltitude = 0.0;
    double m_reference15sAirspeed = 0.0;
    double m_airdataElapsed15s = 0.0;
    sMinuteRing m_airdataRing = {};
    // resolution
    int m_resolution = 6;
    sDecimals m_decimals[kDisplays];
    // modes
    int m_measureTypeMode = 0;
    int m_displayCategory = 0;
    int m_computedMode = 0;

private:
    void Build();
    bool TwoPointOn(double& zero, double& span, double a, double b, double c, double d) const;
    bool FailLinearity(const char* message);
    const sDecimals* FindDecimals(int display) const;
};
