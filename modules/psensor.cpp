// cPSensor: construction, reset, accessors, derived reads and the base
// results of the virtual operations.
#include "modules/psensor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hosted-board/idle-wait.h"
#include "utility/channels.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/system-call.h"
#include "utility/units.h"

namespace {

// In bar, like the metric value below it; GetStandardAtmosphere picks one of the two by
// OPTION_METRIC.
constexpr double kStandardAtmosphere = 1.01325;
constexpr double kMetricAtmosphere = 1.0;
constexpr double kBarometricWindow = 5.0;  // bar either side of the standard atmosphere
constexpr double kDefaultReadingPeriod = 0.03;  // s
constexpr double kDisplayMargin = 0.05;  // of the span, beyond the range ends

// Flag tables shared by every sensor, indexed by channel plus sensor index.
bool g_newReading[kChannelCount];
// Set by MarkNewReadingForAveraging and consumed by TakeNewReadingFlag; g_newReading is a separate
// table, so taking a mark here leaves IsNewReading unaffected.
bool g_averaging[kChannelCount];

// The slot is a plain sum, so different pairs can meet: channel 1 with index 1 and channel 2 with
// index 0 both give slot 2. A slot at or past kChannelCount gives null, which the callers below
// treat as a flag that is not set and cannot be set.
bool* FlagOf(bool* table, unsigned channel, unsigned index)
{
    const unsigned slot = channel + index;
    return slot < static_cast<unsigned>(kChannelCount) ? &table[slot] : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and reset

cPSensor::cPSensor() : m_headCorrection(std::make_unique<cHeadCorrection>())
{
    Build();
}

// This constructor creates no head correction itself, which is why ResetToDefaults and
// GetHeadCorrection test the pointer before using it.
cPSensor::cPSensor(unsigned channel, char addressChar) : m_place{channel, addressChar}
{
    Build();
}

// Shared tail of both constructors. m_place must already be initialised and m_options usable,
// because ResetToDefaults reads both.
void cPSensor::Build()
{
    // The filters are reset only here. ResetToDefaults leaves the grid and the averaging filter
    // alone, so their settings outlive a later reset.
    for (auto& row : m_filters.grid)
        for (cFilter& filter : row)
            filter.Reset();
    m_filters.averaging.Reset();
    m_log.SetSource("psensor");
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource("psensor");
    m_error.SetType(1);
    // During construction a virtual call reaches cPSensor's own version, so overrides in a derived
    // class take part only when ResetToDefaults is called again on the finished object.
    ResetToDefaults();
}

// Defaulted here, where the include makes cHeadCorrection a complete type, as the unique_ptr needs
// in order to delete it.
cPSensor::~cPSensor() = default;

// Returns the sensor's state to defaults but keeps m_place, the filters and the log and error
// setup. The order matters: identity and time base are replaced first, because the flag and
// reading period steps further down read them.
void cPSensor::ResetToDefaults()
{
    // Read once, so that the last good values, the pressures and the history all start from the
    // same atmosphere rather than from zero.
    const double atmosphere = GetStandardAtmosphere();
    m_identity = {};
    m_module = {};
    m_range = {};
    m_accuracy = {};
    m_calibration = {};
    m_linearity = {};
    m_reply = {};
    m_lastGood = sLastGood(atmosphere);
    m_pressure = sPressureValues(atmosphere);
    m_altitude = {};
    m_airspeed = {};
    m_timeBase = {};
    m_rates = {};
    m_history = sHistory(atmosphere);
    m_leakTest = {};
    m_display = {};
    m_decimals = {};
    m_modes = {};
    m_switches = {};
    m_flags = {};
    m_moduleDoubt = 0;

    // m_identity has just been replaced, so the slot cleared is that of the default sensor index,
    // not of an index the sensor held before the reset.
    SetNewReadingFlag(m_place.channel, m_identity.sensorIndex, false);
    // Clears the whole shared table, so averaging marks set for other channels are dropped as
    // well.
    std::fill(std::begin(g_averaging), std::end(g_averaging), false);

    if (IsHeadPressureChannel() && m_headCorrection)
        m_headCorrection->Reset();

    // Through the slots: a derived module keeps its own reading period.
    SetReadingPeriod(static_cast<uint32_t>(std::lround(kDefaultReadingPeriod / m_timeBase.microsecondFactor)));
    // The reading period set just above is the default in seconds divided by the length of a tick:
    // with a factor of 0.000001 it is 0.03 / 0.000001 = 30000. The result is rounded, since a
    // plain cast could lose one tick to floating-point error.
    SetModuleSpeed(kDefaultModuleSpeed);

    if (m_options->IsSet(OPTION_RATE_MIN15S))
        SetBeepEnabled(true);
}

// ---------------------------------------------------------------------------
// Flag tables

void cPSensor::SetNewReadingFlag(unsigned channel, unsigned index, bool value)
{
    // An out-of-table slot is ignored silently; the caller gets no sign that nothing was stored.
    if (bool* flag = FlagOf(g_newReading, channel, index))
        *flag = value;
}

// Reads without clearing, so the flag stays up until SetNewReadingFlag lowers it. Out of the table
// the answer is false.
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

// Reads and clears in one call, so one mark is reported once, and several marks made before the
// call count as one. It works on the averaging table, not on the one behind GetNewReadingFlag.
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

bool cPSensor::SetProtocolType(int type) { m_identity.protocolType = type; return true; }
// The base class talks to no module: the answer is a default-constructed result, whatever speeds
// are asked for.
sFindResult cPSensor::FindAtSpeeds(unsigned, unsigned) { return sFindResult(); }
bool cPSensor::Identify() { return true; }
bool cPSensor::IsFound() { return true; }
bool cPSensor::Connect() { return false; }
bool cPSensor::Disconnect() { return false; }
bool cPSensor::EndTransaction() { return false; }

bool cPSensor::IsNewReading() { return GetNewReadingFlag(m_place.channel, m_identity.sensorIndex); }

// Touches only the flags of the last reply; the pressure values and the new-reading flag stay as
// they are.
bool cPSensor::ClearRangeFlags()
{
    m_reply.error = false;
    m_reply.overRange = false;
    m_reply.underRange = false;
    return true;
}

bool cPSensor::Poll() { return false; }
void cPSensor::AwaitWork(uint32_t maxMicroseconds) { AwaitInput(-1, maxMicroseconds); }
bool cPSensor::IsReadingRequestDue() { return false; }
// Stores the period as given, without a range check. ResetToDefaults passes its default through
// here, so an override also decides what a reset does to the period.
bool cPSensor::SetReadingPeriod(uint32_t microseconds) { m_link.readingPeriod = microseconds; return true; }
uint32_t cPSensor::GetReadingPeriod() { return m_link.readingPeriod; }
bool cPSensor::BeginHotPlugProbe() { return false; }
bool cPSensor::EndHotPlugProbe() { return false; }
unsigned cPSensor::GetResponseTimeout() { return 0; }

bool cPSensor::IsAnswering() { return true; }
bool cPSensor::AwaitCurrentReading() { return true; }
bool cPSensor::RunPendingOperations() { return false; }
bool cPSensor::IsLoadUnderWay() { return false; }
bool cPSensor::BeginConnect() { return false; }
bool cPSensor::StepConnect() { return false; }

// Gathers the settings a reading depends on into a separate object. The calibration figures are
// copied, so a later change to m_calibration does not alter a basis already taken.
sReadingBasis cPSensor::CurrentBasis() const
{
    sReadingBasis basis;
    basis.zero = m_calibration.zero;
    basis.span = m_calibration.span;
    basis.factoryZero = m_calibration.factoryZero;
    basis.factorySpan = m_calibration.factorySpan;
    basis.onePoint = m_calibration.onePoint.value;
    basis.onePointOn = m_calibration.onePoint.enabled;
    basis.linearityOn = m_switches.linearity;
    basis.link = m_moduleLink;
    basis.known = AreModuleValuesKnown(MODULE_VALUE_ZERO | MODULE_VALUE_SPAN | MODULE_VALUE_FACTORY_ZERO |
                                       MODULE_VALUE_FACTORY_SPAN | MODULE_VALUE_LINEARITY);
    return basis;
}

bool cPSensor::TransferData() { return false; }
bool cPSensor::SaveToModule() { return false; }
bool cPSensor::LoadFromModule() { return false; }
bool cPSensor::SaveAllToModule() { return false; }

bool cPSensor::WriteFactoryZero() { return false; }
bool cPSensor::WriteFactorySpan() { return false; }
// True here does not mean that anything was written: this body and the others that only return
// true touch no member. A caller that needs proof of a write cannot take it from the base class.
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

bool cPSensor::EnableOnePoint(bool enabled) { m_calibration.onePoint.enabled = enabled; return true; }
bool cPSensor::IsOnePointEnabled() { return m_calibration.onePoint.enabled; }
bool cPSensor::SetSpanReference(double value) { m_calibration.spanReference = value; return true; }
double cPSensor::GetSpanReference() { return m_calibration.spanReference; }

bool cPSensor::HasModuleLinearity() { return false; }
bool cPSensor::HasModuleUncertainty() { return true; }
double cPSensor::GetModuleUncertainty() { return 0.0; }
bool cPSensor::SupportsCertificate() { return false; }
bool cPSensor::SupportsCalibrationInterval() { return false; }

// ---------------------------------------------------------------------------
// Module fields

bool cPSensor::FitsModuleField(eModuleField field, double value) const
{
    // The argument arrives in bar while the field's limits are in the module's own unit, so
    // pressures are converted before the check. Only the local copy changes; the caller goes on to
    // store its original number.
    switch (RangeOfModuleField(field).unit) {
    case eModuleFieldUnit::kModulePressure:
        value = ConvertUnits(ChannelIndex(), UNIT_BAR, static_cast<unsigned>(GetModuleUnits()), value);
        break;
    // Goes through ToModuleLinearityUnit so that the unit of linearity points is decided in one
    // place, although the conversion defined below matches the one for module pressures.
    case eModuleFieldUnit::kLinearityPressure:
        value = ToModuleLinearityUnit(value);
        break;
    case eModuleFieldUnit::kUnitless:
        break;
    }
    return IsWithinModuleField(field, value);
}

double cPSensor::ToModuleLinearityUnit(double bar) const
{
    return ConvertUnits(ChannelIndex(), UNIT_BAR, static_cast<unsigned>(GetModuleUnits()), bar);
}

namespace {

// A module's analog value, when its field holds it.
bool StoreAnalog(const cPSensor& sensor, double& field, double value)
{
    // Checked before the store, so a refused value leaves the field with its previous content. The
    // six analog setters below get this behaviour from here.
    if (!sensor.FitsModuleField(eModuleField::kAnalog, value))
        return false;
    field = value;
    return true;
}

} // namespace

bool cPSensor::SetAnalogRangeMin(double value) { return StoreAnalog(*this, m_module.analog.rangeMin, value); }
bool cPSensor::SetAnalogRangeMax(double value) { return StoreAnalog(*this, m_module.analog.rangeMax, value); }
bool cPSensor::SetAnalogZero(double value) { return StoreAnalog(*this, m_module.analog.zero, value); }
bool cPSensor::SetAnalogSpan(double value) { return StoreAnalog(*this, m_module.analog.span, value); }
bool cPSensor::SetAnalogFactoryZero(double value) { return StoreAnalog(*this, m_module.analog.factoryZero, value); }
bool cPSensor::SetAnalogFactorySpan(double value) { return StoreAnalog(*this, m_module.analog.factorySpan, value); }

bool cPSensor::SetAnalogCoefficient(unsigned index, double value)
{
    return StoreAt(m_module.analog.coefficients, index, value);
}

bool cPSensor::SetModuleSpeed(uint32_t index) { m_link.speedIndex = index; return true; }
uint32_t cPSensor::GetModuleSpeed() { return m_link.speedIndex; }

// A false result has two meanings: the value did not fit and nothing changed, or it was stored but
// the protocol type is 1. Callers cannot tell these apart from the result alone.
bool cPSensor::SetOutputCode(uint32_t value)
{
    // The uint32_t is widened to double for the check, which is exact for the full 32-bit range.
    if (!FitsModuleField(eModuleField::kOutputCode, value))
        return false;
    m_module.outputCode = value;
    // The keyword protocol has no output code of its own.
    return m_identity.protocolType != 1;
}

bool cPSensor::SetZdc(double value)
{
    if (!FitsModuleField(eModuleField::kZdc, value))
        return false;
    m_module.zeroDrift = value;
    return true;
}

bool cPSensor::SetSdc(double value)
{
    if (!FitsModuleField(eModuleField::kSdc, value))
        return false;
    m_module.spanDrift = value;
    return true;
}

// ---------------------------------------------------------------------------
// Identity and module words

bool cPSensor::SetManufacturer(const char* text) { return CopyText(m_identity.manufacturer, text); }
bool cPSensor::SetModel(const char* text) { return CopyText(m_identity.model, text); }
bool cPSensor::SetSerialNumber(const char* text) { return CopyText(m_identity.serialNumber, text); }
bool cPSensor::SetIdentityText(const char* text) { return CopyText(m_identity.identityText, text); }
bool cPSensor::SetCalibrationDate(const char* text) { return CopyText(m_identity.calibrationDate, text); }
bool cPSensor::SetCertificate(const char* text) { return CopyText(m_identity.certificate, text); }
// A separate field from calibrationDate; setting one does not change the other.
bool cPSensor::SetDateOfCalibration(const char* text) { return CopyText(m_identity.dateOfCalibration, text); }

namespace {

struct sTypeLetter {
    char letter;
    int type;
};

// Letters a module may report; the first row of a type is its read-back.
constexpr sTypeLetter kTypeLetters[] = {
    {'A', 0}, {'G', 1}, {'D', 2}, {'B', 5},
};
// Input accepts more letters than the read-back table returns, so a letter need not survive a
// round trip: V is stored as type 1 and comes back as G. D is also taken in as 1, while a stored
// type 2 reads back as D.
constexpr sTypeLetter kTypeLettersIn[] = {
    {'A', 0}, {'B', 5}, {'D', 1}, {'G', 1}, {'V', 1},
};

} // namespace

bool cPSensor::SetSensorTypeChar(char letter)
{
    for (const sTypeLetter& row : kTypeLettersIn)
        if (row.letter == letter) {
            m_range.sensorType = row.type;
            return true;
        }
    // An unknown letter, lower case included, leaves the stored type unchanged.
    return false;
}

char cPSensor::GetSensorTypeChar() const
{
    for (const sTypeLetter& row : kTypeLetters)
        if (row.type == m_range.sensorType)
            return row.letter;
    // Reached when the stored type has no row in kTypeLetters, for example type 3.
    return '?';
}

bool cPSensor::SetModuleCoefficient(unsigned index, double value)
{
    return StoreAt(m_module.coefficients, index, value);
}

double cPSensor::GetModuleCoefficient(unsigned index) const { return ReadAt(m_module.coefficients, index, 1.0); }
// Depends on the current protocol type, so the count can change after SetProtocolType. The
// coefficient accessors do not consult it: they hand StoreAt and ReadAt the array and the index.
unsigned cPSensor::GetModuleCoefficientCount() const { return m_identity.protocolType == 1 ? 30 : 24; }
bool cPSensor::SetCmValue(unsigned index, double value) { return StoreAt(m_module.cmValues, index, value); }
double cPSensor::GetCmValue(unsigned index) const { return ReadAt(m_module.cmValues, index, 1.0); }
double cPSensor::GetAnalogCoefficient(unsigned index) const { return ReadAt(m_module.analog.coefficients, index, 0.0); }

// ---------------------------------------------------------------------------
// State flags

bool cPSensor::TakeRangeChanged()
{
    // Reading clears the flag, so a range change is seen by the first caller only; a second
    // consumer would miss it.
    const bool changed = m_flags.rangeChanged;
    m_flags.rangeChanged = false;
    return changed;
}

void cPSensor::PushError(int code, const char* message)
{
    // The error object is a reused member, so channel, code and message must all be in place
    // before Push, or it would go out with details of an earlier error.
    m_error.SetChannel(ChannelIndex());
    m_error.SetCode(code);
    m_error.SetMessage(message);
    m_error.Push();
}

// ---------------------------------------------------------------------------
// Measure type and barometric reference

bool cPSensor::SetMeasureTypeMode(int mode)
{
    // Set even when the mode is the same as before.
    m_flags.dirty = true;
    // Filter history belongs to the old kind of pressure, so the filter is primed again, but only
    // on a real change to a mode from 0 to 5. Setting the current mode again keeps the running
    // average.
    if (mode != m_modes.measureType && mode >= 0 && mode <= 5) {
        // Absolute-like modes average absolute values, the others gauge ones.
        const bool absolute = mode == 0 || mode == 3 || mode == 5;
        const double reference = m_pressure.barometricReference;
        m_filters.averaging.Prime(absolute ? m_pressure.reading + reference : m_pressure.reading - reference);
    }
    // Stored after the comparison above, which needs the old mode.
    m_modes.measureType = mode;
    return true;
}

bool cPSensor::SetDisplayCategory(int category)
{
    m_modes.displayCategory = category;
    // A category outside 1 to 3 selects unit category 0, but m_modes keeps the number as given: 7
    // is stored as 7 while display 0 gets unit category 0.
    const unsigned unitCategory = (category >= 1 && category <= 3) ? static_cast<unsigned>(category) : 0;
    SetUnitCategory(ChannelIndex(), 0, unitCategory);
    return true;
}

bool cPSensor::SetBarometricReference(double bar)
{
    const double atmosphere = GetStandardAtmosphere();
    // Out-of-window values are clamped, not refused, so the result is true either way. With
    // 1.01325 bar the limits are -3.98675 and 6.01325, so 8 becomes 6.01325. NaN ends at the lower
    // limit, because std::fmax drops a NaN operand.
    m_pressure.barometricReference =
        std::fmin(std::fmax(bar, atmosphere - kBarometricWindow), atmosphere + kBarometricWindow);
    return true;
}

// Rebuilds the last good values around the atmosphere in force now; m_pressure.barometricReference
// is not touched.
void cPSensor::ResetBarometricReference()
{
    m_lastGood = sLastGood(GetStandardAtmosphere());
}

double cPSensor::GetStandardAtmosphere() const
{
    // The option is looked up on each call, so a change acts at once on the window and range
    // shifts, while values seeded by ResetToDefaults keep the old atmosphere until the next reset.
    return m_options->IsSet(OPTION_METRIC) ? kMetricAtmosphere : kStandardAtmosphere;
}

// ---------------------------------------------------------------------------
// Derived reads

namespace {

// A value of the given measure-type mode as an absolute or a gauge pressure.
double AsAbsolute(int mode, double value, double reference)
{
    // Modes 0 and 3 already hold absolute values and pass unchanged. In mode 1 a value of 2 bar
    // with a reference of 1.01325 becomes 3.01325.
    const bool absolute = mode == 0 || mode == 3;
    return absolute ? value : value + reference;
}

double AsGauge(int mode, double value, double reference)
{
    // The counterpart of AsAbsolute: modes 1 and 4 pass unchanged, while in mode 0 a value of
    // 3.01325 with a reference of 1.01325 becomes 2.
    const bool gauge = mode == 1 || mode == 4;
    return gauge ? value : value - reference;
}

} // namespace

double cPSensor::GetAbsoluteReading() const
{
    return AsAbsolute(m_modes.measureType, m_pressure.reading, m_pressure.barometricReference);
}

double cPSensor::GetAbsoluteUnfiltered() const
{
    return AsAbsolute(m_modes.measureType, m_pressure.unfiltered, m_pressure.barometricReference);
}

double cPSensor::GetGaugeReading() const
{
    return AsGauge(m_modes.measureType, m_pressure.reading, m_pressure.barometricReference);
}

double cPSensor::GetGaugeUnfiltered() const
{
    return AsGauge(m_modes.measureType, m_pressure.unfiltered, m_pressure.barometricReference);
}

// Shifts range limits by the standard atmosphere, not by the barometric reference, so they stay
// put when the reference is adjusted. A limit of 10 bar becomes 11.01325 in mode 3 and 8.98675 in
// mode 4, and stays 10 in the other modes.
double cPSensor::AdjustedForMode(double bar) const
{
    if (m_modes.measureType == 3)
        return bar + GetStandardAtmosphere();
    if (m_modes.measureType == 4)
        return bar - GetStandardAtmosphere();
    return bar;
}

double cPSensor::GetRangeMinAdjusted() const { return AdjustedForMode(m_range.min); }

double cPSensor::GetRangeMaxAdjusted() const { return AdjustedForMode(m_range.max); }

double cPSensor::GetRangeMinInDisplay(int display) const
{
    // The mode shift is made in bar, before conversion, because the atmosphere constants are in
    // bar.
    return ConvertUnits(ChannelIndex(), UNIT_BAR, GetActiveUnitOf(display), GetRangeMinAdjusted());
}

double cPSensor::GetRangeMaxInDisplay(int display) const
{
    return ConvertUnits(ChannelIndex(), UNIT_BAR, GetActiveUnitOf(display), GetRangeMaxAdjusted());
}

double cPSensor::GetLowerDisplayLimit() const
{
    // The margin is also taken in bar, before conversion. For an adjusted range of 0 to 10 bar
    // with a span of 10, the lower limit is -0.5 bar and the upper one 10.5 bar.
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

// Uses the plain range ends without the mode shift; GetFullScaleInDisplayAdjusted is the variant
// that includes it. Truncation follows conversion, so the unit matters: a range of 0 to 0.7 bar
// gives 0 in bar but 700 in millibar.
double cPSensor::GetFullScaleInDisplay(int display) const
{
    const int channel = ChannelIndex();
    const unsigned unit = GetActiveUnitOf(display);
    return FullScaleOf(ConvertUnits(channel, UNIT_BAR, unit, m_range.min), ConvertUnits(channel, UNIT_BAR, unit, m_range.max));
}

double cPSensor::GetFullScaleInDisplayAdjusted(int display) const
{
    return FullScaleOf(GetRangeMinInDisplay(display), GetRangeMaxInDisplay(display));
}

// Peaks are kept in bar and converted on reading, so a change of display unit needs no update of
// the stored values.
double cPSensor::GetMinPeak() const { return ToDisplay0(m_pressure.minPeak); }
double cPSensor::GetMaxPeak() const { return ToDisplay0(m_pressure.maxPeak); }
double cPSensor::GetBarometricReferenceInDisplay() const { return ToDisplay0(m_pressure.barometricReference); }

bool cPSensor::ResetSensorPeaks()
{
    // Both peaks start again from the present reading rather than zero, which might lie outside
    // what was measured and would then stand as a false peak.
    m_pressure.minPeak = m_pressure.reading;
    m_pressure.maxPeak = m_pressure.reading;
    return true;
}

double cPSensor::ToDisplay0(double bar) const
{
    return ConvertUnits(ChannelIndex(), UNIT_BAR, GetActiveUnitOf(0), bar);
}

double cPSensor::FromDisplay0(double value) const
{
    return ConvertUnits(ChannelIndex(), GetActiveUnitOf(0), UNIT_BAR, value);
}

// ---------------------------------------------------------------------------
// Units of the sensor's channel

unsigned cPSensor::GetActiveUnitOf(int display) const { return GetActiveUnit(ChannelIndex(), display); }

unsigned cPSensor::GetUnitOf(int display, unsigned kind) const { return GetUnit(ChannelIndex(), display, kind); }

bool cPSensor::SetUnitCategoryOf(int display, unsigned category)
{
    return SetUnitCategory(ChannelIndex(), display, category);
}

unsigned cPSensor::GetUnitCategoryOf(int display) const { return GetUnitCategory(ChannelIndex(), display); }

unsigned cPSensor::GetRateTimeUnit() const { return GetUnitOf(0, UNIT_KIND_TIME); }

bool cPSensor::SetUnitsFromText(int display, const char* keyword)
{
    // A null keyword is passed on as empty text, so SetUnitFromKeyword is not handed a null
    // pointer.
    const bool set = SetUnitFromKeyword(ChannelIndex(), display, keyword ? keyword : "");
    ComputeDisplayResolution(display);
    return set;
}

bool cPSensor::SetUnitCode(int display, unsigned code)
{
    const bool set = SetUnit(ChannelIndex(), display, code);
    // Must follow SetUnit, because the resolution is worked out from the full scale in the
    // display's active unit. It also runs when the code was refused; the returned value still
    // tells the caller about the refusal.
    ComputeDisplayResolution(display);
    return set;
}

void cPSensor::ComputeDisplayResolution(int display)
{
    // Takes the unadjusted full scale, so a switch of measure type alone does not alter the
    // resolution.
    ComputeResolution(display, GetUnitCategoryOf(display), GetFullScaleInDisplay(display));
}

// ---------------------------------------------------------------------------
// Head correction

cHeadCorrection& cPSensor::GetHeadCorrection()
{
    // The object must exist and the channel must be a head pressure channel; failing either, the
    // caller gets the fallback below, and the diagnostic line shows which condition failed.
    if (IsHeadPressureChannel() && m_headCorrection)
        return *m_headCorrection;
    KTR_DIAG(stderr, 1, "psensor null head pressure:%d:%d phys:%d null:%d\r\n", ChannelIndex(),
             static_cast<int>(m_identity.sensorIndex), IsHeadPressureChannel() ? 1 : 0, m_headCorrection ? 0 : 1);
    // One object serves all sensors that fall back, and it lasts for the rest of the program. A
    // setting written through the returned reference is therefore seen by the next caller that
    // lands here, whichever sensor it asks.
    static cHeadCorrection s_default;
    return s_default;
}

// ---------------------------------------------------------------------------
// Filters

cFilter* cPSensor::Filter(unsigned row, unsigned column)
{
    // The single bounds check for the filter accessors below. They turn null into 0 or false, so a
    // position outside the grid is never dereferenced. A negative index converted to unsigned
    // becomes huge and fails the same test.
    return row < static_cast<unsigned>(kFilterRows) && column < static_cast<unsigned>(kFilterColumns)
               ? &m_filters.grid[row][column]
               : nullptr;
}

const cFilter* cPSensor::Filter(unsigned row, unsigned column) const
{
    // The cast is sound because the non-const overload only works out an address and changes
    // nothing; the result is const again on return.
    return const_cast<cPSensor*>(this)->Filter(row, column);
}

int cPSensor::GetFilterType(unsigned row, unsigned column) const
{
    // A result of 0 may also mean that the position is outside the grid, so callers that care must
    // check the indexes themselves.
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetType() : 0;
}

bool cPSensor::SetFilterType(unsigned row, unsigned column, int type)
{
    cFilter* filter = Filter(row, column);
    // False covers both a position outside the grid and a type the filter itself refused; the
    // other filter setters report in the same way.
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
    // Column 0 has an extra upper limit, the range span: with a span of 10, a band of 10 is passed
    // on and 12 is refused. In other columns only negative bands are stopped here, and the filter
    // decides the rest.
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

double cPSensor::GetFilterSamplePeriod(unsigned row, unsigned column) const
{
    const cFilter* filter = Filter(row, column);
    return filter ? filter->GetSamplePeriod() : 0.0;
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

bool cPSensor::SetAveragingWindow(double seconds) { return m_filters.averaging.SetWindow(seconds); }

bool cPSensor::SetAveragingLength(int length)
{
    if (!m_filters.averaging.SetLength(length))
        return false;
    // Once the new length is accepted, averaging starts again from the present reading. A refused
    // length returns earlier and does not prime the filter.
    m_filters.averaging.Prime(m_pressure.reading);
    return true;
}
