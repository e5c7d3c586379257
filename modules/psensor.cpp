// cPSensor: construction, reset, accessors, derived reads and the base
// results of the virtual operations.
#include "modules/psensor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "utility/channels.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/system-call.h"
#include "utility/units.h"

namespace {

constexpr double kStandardAtmosphere = 1.01325;
constexpr double kMetricAtmosphere = 1.0;
constexpr double kBarometricWindow = 5.0;  // bar either side of the standard atmosphere
constexpr double kDefaultReadingPeriod = 0.03;  // s
constexpr uint32_t kDefaultModuleSpeed = 7;
constexpr double kDisplayMargin = 0.05;  // of the span, beyond the range ends

// Flag tables shared by every sensor, indexed by channel plus sensor index.
bool g_newReading[kChannelCount];
bool g_averaging[kChannelCount];

bool* FlagOf(bool* table, unsigned channel, unsigned index)
{
    const unsigned slot = channel + index;
    return slot < static_cast<unsigned>(kChannelCount) ? &table[slot] : nullptr;
}

// Copies at most N - 1 characters; the field is always terminated.
template <size_t N>
void CopyText(char (&field)[N], const char* text)
{
    std::strncpy(field, text ? text : "", N - 1);
    field[N - 1] = '\0';
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and reset

cPSensor::cPSensor()
{
    m_headCorrection = std::make_unique<cHeadCorrection>();
    Build();
}

cPSensor::cPSensor(unsigned channel, char addressChar) : m_channel(channel), m_addressChar(addressChar)
{
    Build();
}

void cPSensor::Build()
{
    for (auto& row : m_filters)
        for (cFilter& filter : row)
            filter.Reset();
    m_averagingFilter.Reset();
    m_log.SetSource("psensor");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("psensor");
    m_error.SetType(1);
    m_options = cOption::GetInstance();
    m_resolution = 6;
    ResetToDefaults();
}

cPSensor::~cPSensor() = default;

void cPSensor::ResetToDefaults()
{
    const double atmosphere = GetStandardAtmosphere();

    m_sensorIndex = 0;
    m_replyInterval = 0;
    m_previousReplyInterval = 0;
    m_outputCode = 0;
    m_rawReading = 0.0;
    m_moduleRate = 0.0;
    m_turndownPercent = 100.0;
    m_factoryLinearityPoints = 0;
    m_turndownEnabled = false;
    m_lowRangeActive = false;
    m_rangeChanged = false;
    m_moduleRatePresent = true;
    m_moduleUncertaintyPresent = false;
    m_errorFlag = false;
    m_overRange = false;
    m_underRange = false;
    m_additive = true;
    m_percentFullScale = 0.0;
    m_percentReading = 0.0;
    m_linearityLoaded = false;
    m_moduleUncertainty = 0.0;
    m_moduleTemperature = 0.0;
    std::fill(std::begin(m_pending), std::end(m_pending), false);
    CopyText(m_identityText, "?");
    CopyText(m_certificate, "");

    m_factoryZero = 0.0;
    m_factorySpan = 1.0;
    m_zero = 0.0;
    m_onePointOffset = 0.0;
    m_onePointEnabled = false;
    m_span = 1.0;
    m_spanReference = 0.0;
    m_analogZero = 0.0;
    m_analogSpan = 1.0;
    m_analogFactoryZero = 0.0;
    m_analogFactorySpan = 1.0;
    m_zdc = 0.0;
    m_sdc = 0.0;
    m_protocolType = 0;
    m_barometricReference = atmosphere;

    m_checksum = 0;
    m_moduleSeries = 0;
    CopyText(m_manufacturer, "ZENTAR");
    CopyText(m_model, "VIRTUAL");
    CopyText(m_serialNumber, "00000000");
    m_version = 0.0f;
    CopyText(m_accuracyText, "");
    CopyText(m_calibrationDate, "07/14/00");
    m_pGain = m_tGain = m_pOffset = m_tOffset = m_prOffset = 0;
    m_moduleWordA = m_moduleWordB = 0;
    CopyText(m_dateOfCalibration, "071400");
    m_calibrationInterval = 365;
    m_moduleRangeMin = 0.0;
    m_moduleRangeMax = 1.0;
    m_sensorType = 0;
    m_moduleUnits = UNIT_BAR;
    m_accuracy = 0;

    // Linearity: entries and points cleared, identity lines.
    ClearLinearityEntries();
    std::fill(std::begin(m_true), std::end(m_true), 0.0);
    std::fill(std::begin(m_actual), std::end(m_actual), 0.0);
    std::fill(std::begin(m_correctedActual), std::end(m_correctedActual), 0.0);
    m_linearityPoints = 0;
    m_linearityDirection = false;
    for (sLines* lines : {&m_lines, &m_factoryLines, &m_previousLines}) {
        std::fill(std::begin(lines->breakpoints), std::end(lines->breakpoints), 0.0);
        std::fill(std::begin(lines->slopes), std::end(lines->slopes), 1.0);
        std::fill(std::begin(lines->intercepts), std::end(lines->intercepts), 0.0);
    }

    std::fill(std::begin(m_moduleCoefficients), std::end(m_moduleCoefficients), 0.0);
    std::fill(std::begin(m_cmValues), std::end(m_cmValues), 0.0);
    m_rangeMin = 0.0;
    m_rangeMax = 1.0;
    m_analogRangeMin = 0.0;
    m_analogRangeMax = 0.0;
    std::fill(std::begin(m_analogCoefficients), std::end(m_analogCoefficients), 0.0);
    m_moduleFlagA = false;
    m_moduleFlagB = false;

    m_headErrorActive = false;
    m_lastGoodPressure = atmosphere;
    m_lastGoodBarometric = atmosphere;
    m_lastGoodValid = false;

    // Switches; the altitude-tare switch stays as it is.
    m_tareEnabled = false;
    m_computedOnePointEnabled = false;
    m_linearityEnabled = false;
    m_altitudeEnabled = false;
    m_airspeedEnabled = false;
    m_dirty = true;
    m_leakArmed = m_leakInProcess = m_leakComplete = false;

    m_microsecondFactor = 1e-6;
    m_rateInterval = 0.0;
    m_elapsedInterval = 0.0;

    std::fill(std::begin(m_displayReading), std::end(m_displayReading), 0.0);
    std::fill(std::begin(m_displayAltitude), std::end(m_displayAltitude), 0.0);
    std::fill(std::begin(m_displayAirspeed), std::end(m_displayAirspeed), 0.0);
    m_displayRate = m_display15sRate = m_displayHourChange = m_display3HourChange = 0.0;
    m_displayAltitudeRate = m_displayAltitude15sRate = 0.0;
    m_displayAltitudeHourChange = m_displayAltitude3HourChange = 0.0;
    m_displayAirspeedRate = m_displayAirspeed15sRate = 0.0;
    m_displayAirspeedHourChange = m_displayAirspeed3HourChange = 0.0;

    m_reading = m_unfilteredReading = m_previousUnfilteredReading = atmosphere;
    m_nativeReading = m_nativeUnfilteredReading = 0.0;
    m_filteredRate = m_rate = m_previousRate = m_rate15s = 0.0;
    m_filteredRatePerMinute = m_hourChange = m_threeHourChange = m_rateOfRate = 0.0;
    m_filteredAltitude = m_altitude = m_previousAltitude = m_filteredAltitudeRate = 0.0;
    m_filteredAltitudeRatePerMinute = m_altitudeRate15s = 0.0;
    m_altitudeHourChange = m_altitudeThreeHourChange = 0.0;
    m_filteredAirspeed = m_airspeed = m_previousAirspeed = m_filteredAirspeedRate = 0.0;
    m_filteredAirspeedRatePerMinute = m_airspeedRate15s = 0.0;
    m_airspeedHourChange = m_airspeedThreeHourChange = 0.0;

    m_maxPeak = m_minPeak = atmosphere;
    m_tare = 0.0;
    m_computedOnePointOffset = 0.0;

    m_pressureRing = {};
    std::fill(std::begin(m_pressureRing.values), std::end(m_pressureRing.values), atmosphere);
    m_airdataRing = {};
    m_reference15sReading = atmosphere;
    m_elapsed15s = 0.0;
    m_reference15sAltitude = 0.0;
    m_reference15sAirspeed = 0.0;
    m_airdataElapsed15s = 0.0;

    for (sDecimals& decimals : m_decimals)
        decimals = sDecimals();
    m_measureTypeMode = 0;
    m_displayCategory = 0;
    m_computedMode = 0;

    SetNewReadingFlag(m_channel, m_sensorIndex, false);
    std::fill(std::begin(g_averaging), std::end(g_averaging), false);

    if (IsHeadPressureChannel() && m_headCorrection)
        m_headCorrection->Reset();

    // Through the slots: a derived module keeps its own reading period.
    SetReadingPeriod(static_cast<uint32_t>(std::lround(kDefaultReadingPeriod / m_microsecondFactor)));
    SetModuleSpeed(kDefaultModuleSpeed);

    if (m_options->IsSet(OPTION_RATE_MIN15S))
        SetBeepEnabled(true);
}

// ---------------------------------------------------------------------------
// Flag tables

void cPSensor::SetNewReadingFlag(unsigned channel, unsigned index, bool value)
{
    if (bool* flag = FlagOf(g_newReading, channel, index))
        *flag = value;
}

bool cPSensor::GetNewReadingFlag(unsigned channel, unsigned index)
{
    const bool* flag = FlagOf(g_newReading, channel, index);
    return flag && *flag;
}

void cPSensor::MarkNewReadingForAveraging(unsigned channel, unsigned index)
{
    if (bool* flag = FlagOf(g_averaging, channel, index))
        *flag = true;
}

bool cPSensor::TakeNewReadingFlag(unsigned channel, unsigned index)
{
    bool* flag = FlagOf(g_averaging, channel, index);
    if (!flag)
        return false;
    const bool value = *flag;
    *flag = false;
    return value;
}

// ---------------------------------------------------------------------------
// Virtual operations: what a sensor without a module answers

bool cPSensor::SetProtocolType(int type)
{
    m_protocolType = type;
    return true;
}

sFindResult cPSensor::FindAtSpeeds(unsigned, unsigned) { return sFindResult(); }
bool cPSensor::Identify() { return true; }
bool cPSensor::IsFound() { return true; }
bool cPSensor::Connect() { return false; }
bool cPSensor::Disconnect() { return false; }
bool cPSensor::EndTransaction() { return false; }
bool cPSensor::IsNewReading() { return GetNewReadingFlag(m_channel, m_sensorIndex); }

bool cPSensor::ClearRangeFlags()
{
    m_errorFlag = false;
    m_overRange = false;
    m_underRange = false;
    return true;
}

bool cPSensor::Poll() { return false; }

bool cPSensor::SetReadingPeriod(uint32_t microseconds)
{
    m_readingPeriod = microseconds;
    return true;
}

uint32_t cPSensor::GetReadingPeriod() { return m_readingPeriod; }
bool cPSensor::BeginHotPlugProbe() { return false; }
bool cPSensor::EndHotPlugProbe() { return false; }
unsigned cPSensor::GetResponseTimeout() { return 0; }
bool cPSensor::TransferData() { return false; }
bool cPSensor::SaveToModule() { return false; }
bool cPSensor::LoadFromModule() { return false; }
bool cPSensor::SaveAllToModule() { return false; }
bool cPSensor::WriteFactoryZero() { return false; }
bool cPSensor::WriteFactorySpan() { return false; }
bool cPSensor::WriteZero() { return true; }
bool cPSensor::WriteZeroAndSave() { return true; }
bool cPSensor::WriteSpan() { return true; }
bool cPSensor::WriteSpanAndSave() { return true; }
bool cPSensor::WriteCalibrationDate() { return false; }
bool cPSensor::WriteCertificate() { return false; }
bool cPSensor::WriteFactoryCalibration() { return false; }
bool cPSensor::WriteUserCalibration() { return true; }
bool cPSensor::WriteLinearity() { return true; }
bool cPSensor::WriteFactoryLinearity() { return true; }
bool cPSensor::ResetUserCalibration() { return true; }
bool cPSensor::LoadFactoryLinearity() { return true; }
bool cPSensor::WriteDefaultLinearity() { return true; }
bool cPSensor::SetSharedModuleWord(int) { return false; }
int cPSensor::GetSharedModuleWord() { return 0; }

bool cPSensor::EnableOnePoint(bool enabled)
{
    m_onePointEnabled = enabled;
    return true;
}

bool cPSensor::IsOnePointEnabled() { return m_onePointEnabled; }

bool cPSensor::SetSpanReference(double value)
{
    m_spanReference = value;
    return true;
}

double cPSensor::GetSpanReference() { return m_spanReference; }
bool cPSensor::HasModuleLinearity() { return false; }
bool cPSensor::HasModuleUncertainty() { return true; }
double cPSensor::GetModuleUncertainty() { return 0.0; }
bool cPSensor::SupportsCertificate() { return false; }
bool cPSensor::SupportsCalibrationInterval() { return false; }

bool cPSensor::SetAnalogRangeMin(double value)
{
    m_analogRangeMin = value;
    return true;
}

bool cPSensor::SetAnalogRangeMax(double value)
{
    m_analogRangeMax = value;
    return true;
}

bool cPSensor::SetAnalogZero(double value)
{
    m_analogZero = value;
    return true;
}

bool cPSensor::SetAnalogSpan(double value)
{
    m_analogSpan = value;
    return true;
}

bool cPSensor::SetAnalogFactoryZero(double value)
{
    m_analogFactoryZero = value;
    return true;
}

bool cPSensor::SetAnalogFactorySpan(double value)
{
    m_analogFactorySpan = value;
    return true;
}

bool cPSensor::SetAnalogCoefficient(unsigned index, double value)
{
    if (index >= static_cast<unsigned>(kAnalogCoefficients))
        return false;
    m_analogCoefficients[index] = value;
    return true;
}

bool cPSensor::SetModuleSpeed(uint32_t index)
{
    m_speedIndex = index;
    return true;
}

uint32_t cPSensor::GetModuleSpeed() { return m_speedIndex; }

bool cPSensor::SetOutputCode(uint32_t value)
{
    if (value > 255)
        return false;
    m_outputCode = value;
    // The keyword protocol has no output code of its own.
    return m_protocolType != 1;
}

bool cPSensor::SetZdc(double value)
{
    m_zdc = value;
    return true;
}

bool cPSensor::SetSdc(double value)
{
    m_sdc = value;
    return true;
}

// ---------------------------------------------------------------------------
// Identity and module words

bool cPSensor::SetChannel(unsigned channel)
{
    m_channel = channel;
    return true;
}

bool cPSensor::SetAddressChar(char address)
{
    m_addressChar = address;
    return true;
}

bool cPSensor::SetManufacturer(const char* text)
{
    CopyText(m_manufacturer, text);
    return true;
}

bool cPSensor::SetModel(const char* text)
{
    CopyText(m_model, text);
    return true;
}

bool cPSensor::SetSerialNumber(const char* text)
{
    CopyText(m_serialNumber, text);
    return true;
}

bool cPSensor::SetVersion(float version)
{
    m_version = version;
    return true;
}

bool cPSensor::SetChecksum(int checksum)
{
    m_checksum = checksum;
    return true;
}

bool cPSensor::SetModuleSeries(int series)
{
    m_moduleSeries = series;
    return true;
}

bool cPSensor::SetIdentityText(const char* text)
{
    CopyText(m_identityText, text);
    return true;
}

bool cPSensor::SetCalibrationDate(const char* text)
{
    CopyText(m_calibrationDate, text);
    return true;
}

bool cPSensor::SetCertificate(const char* text)
{
    CopyText(m_certificate, text);
    return true;
}

bool cPSensor::SetDateOfCalibration(const char* text)
{
    CopyText(m_dateOfCalibration, text);
    return true;
}

bool cPSensor::SetCalibrationInterval(int days)
{
    m_calibrationInterval = days;
    return true;
}

bool cPSensor::SetModuleRangeMin(double value)
{
    m_moduleRangeMin = value;
    return true;
}

bool cPSensor::SetModuleRangeMax(double value)
{
    m_moduleRangeMax = value;
    return true;
}

bool cPSensor::SetRangeMin(double bar)
{
    m_rangeMin = bar;
    return true;
}

bool cPSensor::SetRangeMax(double bar)
{
    m_rangeMax = bar;
    return true;
}

bool cPSensor::SetModuleUnits(int code)
{
    m_moduleUnits = code;
    return true;
}

bool cPSensor::SetSensorType(int type)
{
    m_sensorType = type;
    return true;
}

namespace {

struct sTypeLetter {
    char letter;
    int type;
};

// Letters a module may report; the first row of a type is its read-back.
constexpr sTypeLetter kTypeLetters[] = {
    {'A', 0}, {'G', 1}, {'D', 2}, {'B', 5},
};
constexpr sTypeLetter kTypeLettersIn[] = {
    {'A', 0}, {'B', 5}, {'D', 1}, {'G', 1}, {'V', 1},
};

} // namespace

bool cPSensor::SetSensorTypeChar(char letter)
{
    for (const sTypeLetter& row : kTypeLettersIn)
        if (row.letter == letter) {
            m_sensorType = row.type;
            return true;
        }
    return false;
}

char cPSensor::GetSensorTypeChar() const
{
    for (const sTypeLetter& row : kTypeLetters)
        if (row.type == m_sensorType)
            return row.letter;
    return '?';
}

bool cPSensor::SetAccuracy(uint32_t accuracy)
{
    m_accuracy = accuracy;
    return true;
}

bool cPSensor::SetPGain(int value)
{
    m_pGain = value;
    return true;
}

bool cPSensor::SetTGain(int value)
{
    m_tGain = value;
    return true;
}

bool cPSensor::SetPOffset(int value)
{
    m_pOffset = value;
    return true;
}

bool cPSensor::SetTOffset(int value)
{
    m_tOffset = value;
    return true;
}

bool cPSensor::SetPROffset(int value)
{
    m_prOffset = value;
    return true;
}

bool cPSensor::SetModuleCoefficient(unsigned index, double value)
{
    if (index >= static_cast<unsigned>(kModuleCoefficients))
        return false;
    m_moduleCoefficients[index] = value;
    return true;
}

double cPSensor::GetModuleCoefficient(unsigned index) const
{
    return index < static_cast<unsigned>(kModuleCoefficients) ? m_moduleCoefficients[index] : 1.0;
}

unsigned cPSensor::GetModuleCoefficientCount() const { return m_protocolType == 1 ? 30 : 24; }

bool cPSensor::SetCmValue(unsigned index, double value)
{
    if (index >= static_cast<unsigned>(kCmValues))
        return false;
    m_cmValues[index] = value;
    return true;
}

double cPSensor::GetCmValue(unsigned index) const
{
    return index < static_cast<unsigned>(kCmValues) ? m_cmValues[index] : 1.0;
}

double cPSensor::GetAnalogCoefficient(unsigned index) const
{
    return index < static_cast<unsigned>(kAnalogCoefficients) ? m_analogCoefficients[index] : 0.0;
}

bool cPSensor::SetModuleFlagA(bool value)
{
    m_moduleFlagA = value;
    return true;
}

bool cPSensor::SetModuleFlagB(bool value)
{
    m_moduleFlagB = value;
    return true;
}

// ---------------------------------------------------------------------------
// State flags and switches

bool cPSensor::RequestModuleLoad()
{
    m_pending[PENDING_LOAD] = true;
    return true;
}

bool cPSensor::RequestModuleSave()
{
    m_pending[PENDING_SAVE] = true;
    return true;
}

sAccuracy cPSensor::GetUncertaintyInfo() const
{
    sAccuracy info;
    info.turndown = m_turndownEnabled;
    info.turndownPercent = m_turndownPercent;
    info.additive = m_additive;
    info.percentFullScale = m_percentFullScale;
    info.percentReading = m_percentReading;
    return info;
}

bool cPSensor::TakeRangeChanged()
{
    const bool changed = m_rangeChanged;
    m_rangeChanged = false;
    return changed;
}

bool cPSensor::SetMicrosecondFactor(double factor)
{
    m_microsecondFactor = factor;
    return true;
}

bool cPSensor::SetAltitudeEnabled(bool enabled)
{
    m_altitudeEnabled = enabled;
    return true;
}

bool cPSensor::SetAirspeedEnabled(bool enabled)
{
    m_airspeedEnabled = enabled;
    return true;
}

bool cPSensor::SetLinearityEnabled(bool enabled)
{
    m_linearityEnabled = enabled;
    return true;
}

bool cPSensor::SetTareEnabled(bool enabled)
{
    m_tareEnabled = enabled;
    return true;
}

bool cPSensor::SetAltitudeTareEnabled(bool enabled)
{
    m_altitudeTareEnabled = enabled;
    return true;
}

bool cPSensor::SetComputedOnePointEnabled(bool enabled)
{
    m_computedOnePointEnabled = enabled;
    return true;
}

bool cPSensor::SetComputedMode(int mode)
{
    m_computedMode = mode;
    return true;
}

bool cPSensor::ClearRawReading()
{
    m_rawReading = 0.0;
    return true;
}

void cPSensor::PushError(int code, const char* message)
{
    m_error.SetChannel(static_cast<int>(m_channel));
    m_error.SetCode(code);
    m_error.SetMessage(message);
    m_error.Push();
}

// ---------------------------------------------------------------------------
// Measure type and barometric reference

bool cPSensor::SetMeasureTypeMode(int mode)
{
    m_dirty = true;
    if (mode != m_measureTypeMode && mode >= 0 && mode <= 5) {
        // Absolute-like modes average absolute values, the others gauge ones.
        const bool absolute = mode == 0 || mode == 3 || mode == 5;
        m_averagingFilter.Prime(absolute ? m_reading + m_barometricReference : m_reading - m_barometricReference);
    }
    m_measureTypeMode = mode;
    return true;
}

bool cPSensor::SetDisplayCategory(int category)
{
    m_displayCategory = category;
    const unsigned unitCategory = (category >= 1 && category <= 3) ? static_cast<unsigned>(category) : 0;
    SetUnitCategory(static_cast<int>(m_channel), 0, unitCategory);
    return true;
}

bool cPSensor::SetBarometricReference(double bar)
{
    const double atmosphere = GetStandardAtmosphere();
    m_barometricReference = std::fmin(std::fmax(bar, atmosphere - kBarometricWindow), atmosphere + kBarometricWindow);
    return true;
}

void cPSensor::ResetBarometricReference()
{
    m_lastGoodPressure = GetStandardAtmosphere();
    m_lastGoodBarometric = GetStandardAtmosphere();
    m_lastGoodValid = false;
}

double cPSensor::GetStandardAtmosphere() const
{
    return m_options->IsSet(OPTION_METRIC) ? kMetricAtmosphere : kStandardAtmosphere;
}

// ---------------------------------------------------------------------------
// Derived reads

namespace {

bool ReadsAbsolute(int mode) { return mode == 0 || mode == 3; }
bool ReadsGauge(int mode) { return mode == 1 || mode == 4; }

} // namespace

double cPSensor::GetAbsoluteReading() const
{
    return ReadsAbsolute(m_measureTypeMode) ? m_reading : m_reading + m_barometricReference;
}

double cPSensor::GetAbsoluteUnfiltered() const
{
    return ReadsAbsolute(m_measureTypeMode) ? m_unfilteredReading : m_unfilteredReading + m_barometricReference;
}

double cPSensor::GetGaugeReading() const
{
    return ReadsGauge(m_measureTypeMode) ? m_reading : m_reading - m_barometricReference;
}

double cPSensor::GetGaugeUnfiltered() const
{
    return ReadsGauge(m_measureTypeMode) ? m_unfilteredReading : m_unfilteredReading - m_barometricReference;
}

double cPSensor::AdjustedForMode(double bar) const
{
    if (m_measureTypeMode == 3)
        return bar + GetStandardAtmosphere();
    if (m_measureTypeMode == 4)
        return bar - GetStandardAtmosphere();
    return bar;
}

double cPSensor::GetRangeMinAdjusted() const { return AdjustedForMode(m_rangeMin); }

double cPSensor::GetRangeMaxAdjusted() const { return AdjustedForMode(m_rangeMax); }

double cPSensor::GetRangeMinInDisplay(int display) const
{
    return ConvertUnits(static_cast<int>(m_channel), UNIT_BAR, GetActiveUnitOf(display), GetRangeMinAdjusted());
}

double cPSensor::GetRangeMaxInDisplay(int display) const
{
    return ConvertUnits(static_cast<int>(m_channel), UNIT_BAR, GetActiveUnitOf(display), GetRangeMaxAdjusted());
}

double cPSensor::GetLowerDisplayLimit() const
{
    return ToDisplay0(GetRangeMinAdjusted() - kDisplayMargin * GetRangeSpan());
}

double cPSensor::GetUpperDisplayLimit() const
{
    return ToDisplay0(GetRangeMaxAdjusted() + kDisplayMargin * GetRangeSpan());
}

namespace {

// The larger magnitude of the two ends, each cut to a whole number first.
double FullScaleOf(double low, double high) { return std::fmax(std::fabs(std::trunc(low)), std::fabs(std::trunc(high))); }

} // namespace

double cPSensor::GetFullScaleInDisplay(int display) const
{
    const int channel = static_cast<int>(m_channel);
    const unsigned unit = GetActiveUnitOf(display);
    return FullScaleOf(ConvertUnits(channel, UNIT_BAR, unit, m_rangeMin), ConvertUnits(channel, UNIT_BAR, unit, m_rangeMax));
}

double cPSensor::GetFullScaleInDisplayAdjusted(int display) const
{
    return FullScaleOf(GetRangeMinInDisplay(display), GetRangeMaxInDisplay(display));
}

double cPSensor::GetMinPeak() const { return ToDisplay0(m_minPeak); }
double cPSensor::GetMaxPeak() const { return ToDisplay0(m_maxPeak); }
double cPSensor::GetBarometricReferenceInDisplay() const { return ToDisplay0(m_barometricReference); }

bool cPSensor::ResetSensorPeaks()
{
    m_minPeak = m_reading;
    m_maxPeak = m_reading;
    return true;
}

double cPSensor::ToDisplay0(double bar) const
{
    return ConvertUnits(static_cast<int>(m_channel), UNIT_BAR, GetActiveUnitOf(0), bar);
}

double cPSensor::FromDisplay0(double value) const
{
    return ConvertUnits(static_cast<int>(m_channel), GetActiveUnitOf(0), UNIT_BAR, value);
}

// ---------------------------------------------------------------------------
// Units of the sensor's channel

unsigned cPSensor::GetActiveUnitOf(int display) const { return GetActiveUnit(static_cast<int>(m_channel), display); }

unsigned cPSensor::GetUnitOf(int display, unsigned kind) const { return GetUnit(static_cast<int>(m_channel), display, kind); }

bool cPSensor::SetUnitCategoryOf(int display, unsigned category)
{
    return SetUnitCategory(static_cast<int>(m_channel), display, category);
}

unsigned cPSensor::GetUnitCategoryOf(int display) const { return GetUnitCategory(static_cast<int>(m_channel), display); }

unsigned cPSensor::GetRateTimeUnit() const { return GetUnitOf(0, UNIT_KIND_TIME); }

bool cPSensor::SetUnitsFromText(int display, const char* keyword)
{
    const bool set = SetUnitFromKeyword(static_cast<int>(m_channel), display, keyword ? keyword : "");
    ComputeResolution(display, GetUnitCategoryOf(display), GetFullScaleInDisplay(display));
    return set;
}

bool cPSensor::SetUnitCode(int display, unsigned code)
{
    const bool set = SetUnit(static_cast<int>(m_channel), display, code);
    ComputeResolution(display, GetUnitCategoryOf(display), GetFullScaleInDisplay(display));
    return set;
}

// ---------------------------------------------------------------------------
// Head correction

cHeadCorrection& cPSensor::GetHeadCorrection()
{
    if (IsHeadPressureChannel() && m_headCorrection)
        return *m_headCorrection;
    KTR_DIAG(stderr, 1, "psensor null head pressure:%d:%d phys:%d null:%d\r\n", static_cast<int>(m_channel),
             static_cast<int>(m_sensorIndex), IsHeadPressureChannel() ? 1 : 0, m_headCorrection ? 0 : 1);
    static cHeadCorrection s_default;
    return s_default;
}

// ---------------------------------------------------------------------------
// Filters

cFilter* cPSensor::Filter(unsigned row, unsigned column)
{
    return row < static_cast<unsigned>(kFilterRows) && column < static_cast<unsigned>(kFilterColumns)
               ? &m_filters[row][column]
               : nullptr;
}

const cFilter* cPSensor::Filter(unsigned row, unsigned column) const
{
    return const_cast<cPSensor*>(this)->Filter(row, column);
}

int cPSensor::GetFilterType(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetType() : 0;
}

bool cPSensor::SetFilterType(unsigned row, unsigned column, int type)
{
    cFilter* filter = Filter(row, column);
    return filter && filter->SetType(type);
}

double cPSensor::GetFilterLastOutput(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetLastOutput() : 0.0;
}

bool cPSensor::SetFilterLastOutput(unsigned row, unsigned column, double value)
{
    cFilter* filter = Filter(row, column);
    return filter && filter->SetLastOutput(value);
}

double cPSensor::GetFilterBand(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetBand() : 0.0;
}

bool cPSensor::SetFilterBand(unsigned row, unsigned column, double band)
{
    cFilter* filter = Filter(row, column);
    if (!filter || band < 0.0 || (column == 0 && band > GetRangeSpan()))
        return false;
    return filter->SetBand(band);
}

double cPSensor::GetFilterPercent(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetPercent() : 0.0;
}

bool cPSensor::SetFilterPercent(unsigned row, unsigned column, double percent)
{
    cFilter* filter = Filter(row, column);
    return filter && filter->SetPercent(percent);
}

double cPSensor::GetFilterCutoff(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetCutoff() : 0.0;
}

bool cPSensor::SetFilterCutoff(unsigned row, unsigned column, double hertz)
{
    cFilter* filter = Filter(row, column);
    return filter && filter->SetCutoff(hertz);
}

bool cPSensor::SetFilterSamplePeriod(unsigned row, unsigned column, double seconds)
{
    cFilter* filter = Filter(row, column);
    return filter && filter->SetSamplePeriod(seconds);
}

int cPSensor::GetFilterLength(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetLength() : 0;
}

bool cPSensor::SetFilterLength(unsigned row, unsigned column, int length)
{
    cFilter* filter = Filter(row, column);
    return filter && filter->SetLength(length);
}

bool cPSensor::SetAveragingWindow(double seconds) { return m_averagingFilter.SetWindow(seconds); }

bool cPSensor::SetAveragingLength(int length)
{
    if (!m_averagingFilter.SetLength(length))
        return false;
    m_averagingFilter.Prime(m_reading);
    return true;
}
