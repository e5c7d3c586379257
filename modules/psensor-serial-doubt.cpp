// cPSensorSerial: the module values and their reads. Every value the
// instrument reads from its module is read by its row here and kept only
// when the module answered it whole; one that got no such answer stays in
// doubt, and the poll asks for it again, one query at a time, sent between
// a reading's reply and the next request (the line's schedule,
// psensor-serial.h): the readings keep their line, and nothing waits for
// the probe.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/message.h"
#include "communications/comm.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

// The pause before the next probe, in the module's time-outs, from the end
// of one it left unanswered (which waited one time-out itself, and the
// line then waits for its late word: the readings get the rest) and of one
// it answered but not whole (a refusal, a text that is no value: the
// module is there). The readings go on meanwhile, and a value that starts
// answering is asked for again within about two seconds.
constexpr uint32_t kTimeoutsAfterSilence = cProtocol::kLateWordTimeouts + 2;
constexpr uint32_t kTimeoutsAfterAnswer = 2;
// Reading requests a calibration sends at most before it gives up on a
// reading made under the calibration in effect.
constexpr int kCurrentReadingAttempts = 3;

} // namespace

// ---------------------------------------------------------------------------
// The values and their reads: each stores what the module answered whole and
// within its field's range, and says whether it did.

namespace {

constexpr double kMinPercentRangeSpan = 0.01;  // bar
constexpr int kReadingAccuracySeries = 19;
// Characters after the 'Q' of "QV" where the turndown percentage begins.
constexpr size_t kTurndownDigitsAfterQ = 3;
// Addressed blocks: coefficient blocks longer than this, and the lengths of
// the long form; analog blocks longer than this.
constexpr size_t kShortestCoefficientBlock = 181;
constexpr size_t kLongBlockLengths[] = {200, 218};
constexpr unsigned kShortBlockCoefficients = 20;
constexpr unsigned kLongBlockCoefficients = 24;
constexpr size_t kShortestAnalogBlock = 45;
constexpr size_t kHexGroup = 8;  // digits of one value, then one separator
constexpr int kMaxCmFields = 11;

// An answer as a row takes it: a text without its line end and blanks.
template <typename tValue>
tValue Taken(const tValue& value)
{
    return value;
}
std::string Taken(const std::string& reply) { return cMessage::Trim(cMessage::Line(reply)); }

template <eModuleField tField>
bool InField(double value)
{
    return IsWithinModuleField(tField, value);
}
template <typename tValue>
bool AnyAnswer(const tValue&)
{
    return true;
}

// Eight hex digits, least significant byte first, as a single-precision
// number; all bytes 0xFF give 0.
double SingleFromHex(const std::string& group)
{
    uint32_t bits = 0;
    bool allSet = true;
    for (unsigned byte = 0; byte < 4; ++byte) {
        const unsigned char value = cProtocol::ParseHexByte(group.substr(2 * byte, 2));
        allSet = allSet && value == 0xFF;
        bits |= static_cast<uint32_t>(value) << (8 * byte);
    }
    if (allSet)
        return 0.0;
    float single = 0.0f;
    std::memcpy(&single, &bits, sizeof single);
    return single;
}

// Which modules have a value.
bool Always(const cPSensorSerial&) { return true; }
bool Never(const cPSensorSerial&) { return false; }
bool Addressed(const cPSensorSerial& s) { return s.GetProtocolType() == 0; }
template <bool cPSensorSerial::sCapabilities::*tCapability>
bool Can(const cPSensorSerial& s)
{
    return s.GetCapabilities().*tCapability;
}

} // namespace

template <auto tAsk, eModuleField tField, auto... tMember>
cPSensorSerial::eRead cPSensorSerial::Into(cPSensorSerial& s)
{
    const auto answer = (s.Active().*tAsk)();
    if (!s.Active().WasAnswered() || !IsWithinModuleField(tField, answer))
        return eRead::kNone;
    auto& member = (s .* ... .* tMember);
    const bool pressure = RangeOfModuleField(tField).unit == eModuleFieldUnit::kModulePressure;
    member = static_cast<std::remove_reference_t<decltype(member)>>(pressure ? s.FromModule(answer) : answer);
    return eRead::kWhole;
}

template <auto tAsk, auto tValid, auto tStore>
cPSensorSerial::eRead cPSensorSerial::By(cPSensorSerial& s)
{
    const auto answer = Taken((s.Active().*tAsk)());
    if (!s.Active().WasAnswered() || !tValid(answer))
        return eRead::kNone;
    if constexpr (std::is_same_v<decltype(tStore(s, answer)), bool>)
        return Whole(tStore(s, answer));
    tStore(s, answer);
    return eRead::kWhole;
}

template <cPSensorSerial::eRead (*tEntry)(cPSensorSerial&, int), int (*tCount)(const cPSensorSerial&)>
cPSensorSerial::eRead cPSensorSerial::Entries(cPSensorSerial& s)
{
    int& next = s.NextEntry(*RowReadBy(&Entries<tEntry, tCount>));
    if (tEntry(s, next) != eRead::kWhole)
        return eRead::kNone;
    if (++next < tCount(s))
        return eRead::kMore;
    next = 0;
    return eRead::kWhole;
}

namespace {

int LinearityQueries(const cPSensorSerial&) { return 2 * cPSensorSerial::kLinearityCoefficients; }
// The keyword family answers one coefficient a query, the addressed one the block.
int CoefficientQueries(const cPSensorSerial& s) { return Addressed(s) ? 1 : cPSensor::kModuleCoefficients; }
// The keyword family's three terms, the addressed family's turndown answer.
int UncertaintyQueries(const cPSensorSerial& s) { return Addressed(s) ? 1 : 3; }

} // namespace

// The table: a value's facts, said once. The unit and range first: the
// values after them are read in the unit.
using cSerial = cPSensorSerial;
using eField = eModuleField;
constexpr tModuleValues kInTheUnit = MODULE_VALUE_UNITS;

constexpr cPSensorSerial::sValueRow cPSensorSerial::kValueRows[] = {
    // The series that keeps psi has no unit of its own.
    {MODULE_VALUE_UNITS, "units", {QRY_MSUNITS}, [](const cSerial& s) { return s.GetModuleSeries() != kPsiSeries; },
     By<&cProtocol::GetUnitIndex, InField<eField::kWhole>, StoreUnits>},
    // The span and the channel's shown range are both ends' queries too.
    {MODULE_VALUE_RANGE_MIN, "range minimum", {QRY_MSRNGMIN, QRY_RANGEMIN, QRY_RANGEMIN_NATIVE_PTYPE, QRY_RANGESPAN},
     Always, By<&cProtocol::GetRangeMin, InField<eField::kRangeEnd>, StoreRangeMin>, kInTheUnit},
    {MODULE_VALUE_RANGE_MAX, "range maximum", {QRY_MSRNGMAX, QRY_RANGEMAX, QRY_RANGEMAX_NATIVE_PTYPE, QRY_RANGESPAN},
     Always,
     By<&cProtocol::GetRangeMax, InField<eField::kRangeEnd>, StoreRangeMax>, kInTheUnit},
    // The keyword family keeps no accuracy word.
    {MODULE_VALUE_ACCURACY, "accuracy", {QRY_MSACC, QRY_ACCURACY}, Addressed,
     By<&cProtocol::GetAccuracyFs, InField<eField::kAccuracy>, StoreAccuracyWord>},
    {MODULE_VALUE_ACCURACY_TEXT, "accuracy text",
     {QRY_MSACCSTR, QRY_ACCURACYST, QRY_QVBREAKPT, QRY_UNCERTAINTY_INFO_ADDITIVE, QRY_UNCERTAINTY_INFO_FSERROR,
      QRY_UNCERTAINTY_INFO_READINGERROR},
     [](const cSerial& s) { return s.HasAccuracyText(); },
     By<&cProtocol::GetAccuracyText, AnyAnswer<std::string>, StoreAccuracyText>},
    // Read after the accuracy text, whose turndown it decides.
    {MODULE_VALUE_UNCERTAINTY, "uncertainty", {QRY_QUARVIMETRIC, QRY_BELOWQVBREAKPT},
     [](const cSerial& s) { return !Addressed(s) || s.HasAccuracyText(); },
     Entries<UncertaintyEntry, UncertaintyQueries>},
    {MODULE_VALUE_SPEED, "speed", {QRY_MSSPEED}, Always,
     Into<&cProtocol::GetSpeed, eField::kWhole, &cSerial::m_link, &sModuleLink::speedIndex>},
    {MODULE_VALUE_TYPE, "pressure type", {QRY_MSPTYPE}, Always,
     By<&cProtocol::GetPressureType, AnyAnswer<char>, StoreType>},
    {MODULE_VALUE_CERTIFICATE, "certificate", {QRY_CERTIFICATE}, Can<&sCapabilities::certificate>,
     By<&cProtocol::GetCertificate, AnyAnswer<std::string>, StoreCertificate>},
    {MODULE_VALUE_DATE, "calibration date", {QRY_DOC, QRY_LOCALE_DOC, QRY_MSDOC}, Always,
     By<&cProtocol::GetCalDate, IsModuleDate, StoreDate>},
    {MODULE_VALUE_INTERVAL, "calibration interval", {QRY_CAL_INTERVAL}, Can<&sCapabilities::calibrationInterval>,
     Into<&cProtocol::GetCalInterval, eField::kInterval, &cSerial::m_identity, &sIdentity::calibrationInterval>},
    {MODULE_VALUE_FACTORY_ZERO, "factory zero", {QRY_MZERO}, Always,
     Into<&cProtocol::GetFactoryZero, eField::kFactoryZero, &cSerial::m_calibration, &sCalibration::factoryZero>,
     kInTheUnit},
    {MODULE_VALUE_FACTORY_SPAN, "factory span", {QRY_MSPAN}, Always,
     Into<&cProtocol::GetFactorySpan, eField::kFactorySpan, &cSerial::m_calibration, &sCalibration::factorySpan>},
    {MODULE_VALUE_ZERO, "zero", {QRY_ZERO, QRY_MSZERO}, Always,
     Into<&cProtocol::GetUserZero, eField::kZero, &cSerial::m_calibration, &sCalibration::zero>, kInTheUnit},
    {MODULE_VALUE_SPAN, "span", {QRY_SPAN}, Always,
     Into<&cProtocol::GetUserSpan, eField::kSpan, &cSerial::m_calibration, &sCalibration::span>},
    // Both tables, one coefficient a query.
    {MODULE_VALUE_LINEARITY, "linearity",
     {QRY_LINEARITY_SEGMENT, QRY_LINEARITY_SLOPE, QRY_LINEARITY_INTERCEPT, QRY_FACTORY_LINEARITY_SEGMENT,
      QRY_FACTORY_LINEARITY_SLOPE, QRY_FACTORY_LINEARITY_INTERCEPT},
     Can<&sCapabilities::moduleLinearity>, Entries<LinearityEntry, LinearityQueries>, kInTheUnit},
    {MODULE_VALUE_COEFFICIENTS, "coefficients", {QRY_MSCOEFF}, Always, Entries<CoefficientEntry, CoefficientQueries>,
     0, [](const cSerial& s) { return !Addressed(s); }},
    {MODULE_VALUE_PRESSURE_GAIN, "pressure gain", {QRY_MSPGAIN}, Always,
     Into<&cProtocol::GetPressureGain, eField::kWord, &cSerial::m_module, &sModuleWords::pressureGain>},
    {MODULE_VALUE_TEMPERATURE_GAIN, "temperature gain", {QRY_MSTGAIN}, Always,
     Into<&cProtocol::GetTemperatureGain, eField::kWord, &cSerial::m_module, &sModuleWords::temperatureGain>},
    {MODULE_VALUE_PRESSURE_OFFSET, "pressure offset", {QRY_MSPROFFS}, Always,
     Into<&cProtocol::GetPressureOffset, eField::kWord, &cSerial::m_module, &sModuleWords::pressureRangeOffset>},
    {MODULE_VALUE_TEMPERATURE_OFFSET, "temperature offset", {QRY_MSTOFFS}, Always,
     Into<&cProtocol::GetTemperatureOffset, eField::kWord, &cSerial::m_module, &sModuleWords::temperatureOffset>},
    {MODULE_VALUE_WINDOW, "window", {}, Always,
     Into<&cProtocol::GetWindow, eField::kWhole, &cSerial::m_module, &sModuleWords::window>},
    {MODULE_VALUE_OUTPUT_CODE, "output code", {QRY_MSOC}, Addressed,
     Into<&cProtocol::GetOc, eField::kOutputCode, &cSerial::m_module, &sModuleWords::outputCode>},
    {MODULE_VALUE_ZDC, "ZDC", {QRY_MSZDC}, Can<&sCapabilities::driftCoefficients>,
     Into<&cProtocol::GetZdc, eField::kZdc, &cSerial::m_module, &sModuleWords::zeroDrift>},
    {MODULE_VALUE_SDC, "SDC", {QRY_MSSDC}, Can<&sCapabilities::driftCoefficients>,
     Into<&cProtocol::GetSdc, eField::kSdc, &cSerial::m_module, &sModuleWords::spanDrift>},
    {MODULE_VALUE_ANALOG_MIN, "analog range minimum", {QRY_MSANARNGMIN}, Can<&sCapabilities::analogOutput>,
     Into<&cProtocol::GetAnalogRangeMin, eField::kAnalog, &cSerial::m_module, &sModuleWords::analog, &sAnalogOutput::rangeMin>},
    {MODULE_VALUE_ANALOG_MAX, "analog range maximum", {QRY_MSANARNGMAX}, Can<&sCapabilities::analogOutput>,
     Into<&cProtocol::GetAnalogRangeMax, eField::kAnalog, &cSerial::m_module, &sModuleWords::analog, &sAnalogOutput::rangeMax>},
    {MODULE_VALUE_ANALOG_ZERO, "analog zero", {QRY_MSANAZERO}, Can<&sCapabilities::analogOutput>,
     Into<&cProtocol::GetAnalogUserZero, eField::kAnalog, &cSerial::m_module, &sModuleWords::analog, &sAnalogOutput::zero>},
    {MODULE_VALUE_ANALOG_FACTORY_ZERO, "analog factory zero", {QRY_MSANAMZERO}, Can<&sCapabilities::analogOutput>,
     Into<&cProtocol::GetAnalogFactoryZero, eField::kAnalog, &cSerial::m_module, &sModuleWords::analog,
          &sAnalogOutput::factoryZero>},
    {MODULE_VALUE_ANALOG_SPAN, "analog span", {QRY_MSANASPAN}, Can<&sCapabilities::analogOutput>,
     Into<&cProtocol::GetAnalogUserSpan, eField::kAnalog, &cSerial::m_module, &sModuleWords::analog, &sAnalogOutput::span>},
    {MODULE_VALUE_ANALOG_FACTORY_SPAN, "analog factory span", {QRY_MSANAMSPAN}, Can<&sCapabilities::analogOutput>,
     Into<&cProtocol::GetAnalogFactorySpan, eField::kAnalog, &cSerial::m_module, &sModuleWords::analog,
          &sAnalogOutput::factorySpan>},
    // The lists only the addressed family keeps; the CM values are read
    // only where the air-data option needs them.
    {MODULE_VALUE_ANALOG_COEFFICIENTS, "analog coefficients", {QRY_MSANACOEFF},
     [](const cSerial& s) { return Addressed(s) && s.GetCapabilities().analogOutput; },
     ReadAnalogCoefficientBlock, 0, Never},
    {MODULE_VALUE_CM, "CM values", {QRY_MSCM},
     [](const cSerial& s) { return Addressed(s) && s.GetCapabilities().cmValues && s.UsesCmValues(); },
     ReadCmList, 0, Never},
    // What the keyword family's check reads before it changes anything.
    {MODULE_VALUE_LINEARITY_MODE, "linearity mode", {}, [](const cSerial& s) { return !Addressed(s); },
     Into<&cProtocol::GetLinearityMode, eField::kWhole, &cSerial::m_moduleLinearity, &sModuleLinearity::mode>},
    {MODULE_VALUE_LINEARITY_SEGMENTS, "linearity segments", {}, [](const cSerial& s) { return !Addressed(s); },
     Into<&cProtocol::GetUserLinearitySegments, eField::kWhole, &cSerial::m_moduleLinearity,
          &sModuleLinearity::segments>},
};
const size_t cPSensorSerial::kValueRowCount = std::size(cPSensorSerial::kValueRows);

namespace {

// Every value has one row, and every row one value of MODULE_VALUES_ALL.
constexpr bool HasOneRowEach(const cPSensorSerial::sValueRow* rows, size_t count)
{
    tModuleValues seen = 0;
    for (size_t i = 0; i < count; ++i) {
        const tModuleValues value = rows[i].value;
        if (value == 0 || (value & (value - 1)) != 0 || (value & seen) != 0 || (value & ~MODULE_VALUES_ALL) != 0)
            return false;
        seen |= value;
    }
    return seen == MODULE_VALUES_ALL;
}
static_assert(HasOneRowEach(cPSensorSerial::kValueRows, std::size(cPSensorSerial::kValueRows)),
              "a module value without its row, or a row without its value in MODULE_VALUES_ALL");

} // namespace

// ---------------------------------------------------------------------------
// The stores and entries of the values that take more than a member

void cPSensorSerial::StoreUnits(cPSensorSerial& s, int number)
{
    // A number no unit has: the values are taken as they come.
    s.SetModuleUnits(static_cast<int>(GetUnitOfNativeNumber(static_cast<unsigned>(number))));
}

void cPSensorSerial::StoreRangeMin(cPSensorSerial& s, double value)
{
    s.SetModuleRangeMin(value);
    s.SetRangeMin(s.FromModule(value));
    s.NoteRange();
}

void cPSensorSerial::StoreRangeMax(cPSensorSerial& s, double value)
{
    s.SetModuleRangeMax(value);
    s.SetRangeMax(s.FromModule(value));
    s.NoteRange();
}

void cPSensorSerial::StoreAccuracyWord(cPSensorSerial& s, double percent)
{
    // Thousandths of a percent, rounded; nothing outside the word's range.
    const double word = percent * 1000.0 + 0.5;
    s.SetAccuracy(word >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(word));
}

bool cPSensorSerial::StoreType(cPSensorSerial& s, char letter) { return s.SetSensorTypeChar(letter); }
void cPSensorSerial::StoreCertificate(cPSensorSerial& s, const std::string& text) { s.SetCertificate(text.c_str()); }
void cPSensorSerial::StoreDate(cPSensorSerial& s, const std::string& text) { s.SetDateOfCalibration(text.c_str()); }

bool cPSensorSerial::HasAccuracyText() const
{
    const int series = m_identity.series;
    return m_capabilities.accuracyText && series != kPsiSeries && series != kReadingAccuracySeries;
}

void cPSensorSerial::StoreAccuracyText(cPSensorSerial& s, const std::string& text)
{
    s.SetAccuracyString(text.c_str());
    const size_t mark = text.find("QV");
    if (mark != std::string::npos) {
        // "QV 50": the percentage follows one separator. In the "QV - 50"
        // form these characters hold no number; the parsed percentage stays.
        const std::string digits = text.substr(std::min(mark + kTurndownDigitsAfterQ, text.size()), 2);
        if (!digits.empty() && digits[0] >= '0' && digits[0] <= '9')
            s.m_accuracy.turndownPercent = cMessage::ToLong(digits);
        s.m_accuracy.turndown = true;
    } else {
        s.m_accuracy.turndownPercent = sAccuracy().turndownPercent;
        s.m_accuracy.turndown = false;
    }
    // The module's own answer decides.
    if (s.AreModuleValuesKnown(MODULE_VALUE_UNCERTAINTY))
        s.ApplyTurndown();
}

void cPSensorSerial::ApplyTurndown()
{
    if (HasAccuracyText())
        m_accuracy.turndown = m_uncertainty.turndown;
}

cPSensorSerial::eRead cPSensorSerial::UncertaintyEntry(cPSensorSerial& s, int entry)
{
    cProtocol& module = s.Active();
    sModuleUncertainty& terms = s.m_uncertainty;
    if (Addressed(s)) {
        const bool turndown = module.IsTurndownAccuracy();
        if (!module.WasAnswered())
            return eRead::kNone;
        terms.turndown = turndown;
    } else if (entry == 0) {
        const bool additive = module.GetUncertaintyAdditive();
        if (!module.WasAnswered())
            return eRead::kNone;
        terms.additive = additive;
    } else {
        const double percent = entry == 1 ? module.GetUncertaintyFs() : module.GetUncertaintyReading();
        if (!module.WasAnswered() || !IsWithinModuleField(eModuleField::kAccuracy, percent))
            return eRead::kNone;
        (entry == 1 ? terms.fullScale : terms.reading) = percent;
        // Additive with both parts non-zero.
        terms.turndown = terms.additive && terms.fullScale != 0.0 && terms.reading != 0.0;
    }
    if (entry + 1 == UncertaintyQueries(s))
        s.ApplyTurndown();
    return eRead::kWhole;
}

cPSensorSerial::eRead cPSensorSerial::CoefficientEntry(cPSensorSerial& s, int entry)
{
    cProtocol& module = s.Active();
    if (!Addressed(s)) {
        const double value = module.GetCoefficient(entry);
        if (!module.WasAnswered() || !IsWithinModuleField(eModuleField::kCoefficient, value))
            return eRead::kNone;
        s.SetModuleCoefficient(static_cast<unsigned>(entry), value);
        return eRead::kWhole;
    }
    const std::string reply = module.GetCoefficientText();
    if (!module.WasAnswered() || reply.size() <= kShortestCoefficientBlock)
        return eRead::kNone;
    const bool longBlock = std::find(std::begin(kLongBlockLengths), std::end(kLongBlockLengths), reply.size()) !=
                           std::end(kLongBlockLengths);
    const std::vector<double> values =
        DecodeHexBlock(reply, longBlock ? kLongBlockCoefficients : kShortBlockCoefficients);
    if (values.empty())
        return eRead::kNone;
    s.m_state.longCoefficientBlock = longBlock;
    for (size_t i = 0; i < values.size(); ++i)
        s.SetModuleCoefficient(static_cast<unsigned>(i), values[i]);
    return eRead::kWhole;
}

cPSensorSerial::eRead cPSensorSerial::ReadAnalogCoefficientBlock(cPSensorSerial& s)
{
    const std::string reply = s.Active().GetAnalogCoefficientText();
    if (!s.Active().WasAnswered() || reply.size() <= kShortestAnalogBlock)
        return eRead::kNone;
    const std::vector<double> values = DecodeHexBlock(reply, kAnalogCoefficients);
    if (values.empty())
        return eRead::kNone;
    for (size_t i = 0; i < values.size(); ++i)
        s.cPSensor::SetAnalogCoefficient(static_cast<unsigned>(i), values[i]);
    return eRead::kWhole;
}

bool cPSensorSerial::UsesCmValues() const
{
    return m_options->IsSet(OPTION_ADTS) && !m_options->IsSet(OPTION_VIRTUAL_QC);
}

cPSensorSerial::eRead cPSensorSerial::ReadCmList(cPSensorSerial& s)
{
    const std::string reply = s.Active().GetCmText();
    if (!s.Active().WasAnswered())
        return eRead::kNone;
    cMessage message;
    message.SetParam(reply);
    const std::string list = message.GetParamUpperTrimmed();
    const int fields = static_cast<int>(std::count(list.begin(), list.end(), ',')) + 1;
    if (fields > kMaxCmFields)
        return eRead::kNone;
    // Items "CM n value": the value is the third blank-separated word.
    std::vector<double> values;
    for (int i = 0; i < fields; ++i) {
        const std::string item = cMessage::Upper(cMessage::Trim(cMessage::Field(list, i, ',')));
        double value = 0.0;
        if (!cMessage::ReadNumber(cMessage::Field(item, 2, ' '), value))
            return eRead::kNone;
        values.push_back(value);
    }
    for (size_t i = 0; i < values.size(); ++i)
        s.SetCmValue(static_cast<unsigned>(i), values[i]);
    return eRead::kWhole;
}

std::vector<double> cPSensorSerial::DecodeHexBlock(const std::string& reply, unsigned count)
{
    // After the address: groups of eight digits, each followed by one
    // separator; a line end after a separator ends the block.
    std::vector<double> values;
    size_t at = 1;
    while (values.size() < count && at + kHexGroup <= reply.size()) {
        const std::string group = reply.substr(at, kHexGroup);
        if (!std::all_of(group.begin(), group.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
            return {};
        values.push_back(SingleFromHex(group));
        at += kHexGroup + 1;
        if (at >= reply.size() || reply[at] == '\r' || reply[at] == '\n')
            break;
    }
    return values;
}

const cPSensorSerial::sValueRow* cPSensorSerial::RowReadBy(eRead (*read)(cPSensorSerial&))
{
    for (const sValueRow& row : kValueRows)
        if (row.read == read)
            return &row;
    return nullptr;
}

int& cPSensorSerial::NextEntry(const sValueRow& row)
{
    return m_probe.entries[static_cast<size_t>(__builtin_ctzll(row.value))];
}

cPSensorSerial::eRead cPSensorSerial::Whole(bool whole) { return whole ? eRead::kWhole : eRead::kNone; }

const cPSensorSerial::sValueRow* cPSensorSerial::RowOf(tModuleValues value)
{
    for (const sValueRow& row : kValueRows)
        if (row.value == value)
            return &row;
    return nullptr;
}

tModuleValues cPSensorSerial::ValuesOfQuery(int id)
{
    tModuleValues values = 0;
    for (const sValueRow& row : kValueRows)
        for (int query : row.queries)
            if (query != 0 && query == id)
                values |= row.value;
    return values;
}

const char* cPSensorSerial::NameOfFirst(tModuleValues values)
{
    for (const sValueRow& row : kValueRows)
        if ((row.value & values) != 0)
            return row.name;
    return nullptr;
}

void cPSensorSerial::NoteRange()
{
    // The display keeps its unit: its decimals follow the range in it.
    ComputeDisplayResolution(0);
    if (GetSensorIndex() == 0) {
        SetPercentRangeFactor(ChannelIndex(), 100.0 / std::max(GetRangeSpan(), kMinPercentRangeSpan));
        SetPercentRangeOffset(ChannelIndex(), GetRangeMin());
    }
}

// ---------------------------------------------------------------------------
// The linearity tables, one coefficient a read

void cPSensorSerial::StoreLinearityCoefficient(bool factoryTables, int index, double value)
{
    // Breakpoints and intercepts arrive in the module's unit, also on a
    // module whose linearity writes use psi.
    if (index < kFirstSlope) {
        const unsigned point = static_cast<unsigned>(index);
        const double bar = FromModule(value);
        if (factoryTables) {
            SetFactoryLinearitySegment(point, bar);
        } else {
            SetLinearitySegment(point, bar);
            SetNewTruePressure(point, bar);
            SetNewActualPressure(point, bar);
        }
    } else if (index < kFirstIntercept) {
        const unsigned segment = static_cast<unsigned>(index - kFirstSlope);
        factoryTables ? SetFactoryLinearitySlope(segment, value) : SetLinearitySlope(segment, value);
    } else {
        const unsigned segment = static_cast<unsigned>(index - kFirstIntercept);
        const double bar = FromModule(value);
        factoryTables ? SetFactoryLinearityIntercept(segment, bar) : SetLinearityIntercept(segment, bar);
    }
}

cPSensorSerial::eRead cPSensorSerial::LinearityEntry(cPSensorSerial& s, int entry)
{
    const bool factory = entry >= kLinearityCoefficients;
    const int index = entry % kLinearityCoefficients;
    const double value = factory ? s.Active().GetFactoryLinearityCoefficient(index)
                                 : s.Active().GetUserLinearityCoefficient(index);
    // A coefficient not answered whole (silence, a reply that is no number
    // or one outside its field) leaves the table in doubt.
    const eModuleField field = index < kFirstSlope       ? eModuleField::kLinearityBreakpoint
                               : index < kFirstIntercept ? eModuleField::kLinearitySlope
                                                         : eModuleField::kLinearityIntercept;
    if (!s.Active().WasAnswered() || !IsWithinModuleField(field, value))
        return eRead::kNone;
    if (index == 0)
        factory ? s.SetFactoryLinearityPoints(kLinearityPoints) : s.SetLinearityPoints(kLinearityPoints);
    s.StoreLinearityCoefficient(factory, index, value);
    if (entry + 1 == 2 * kLinearityCoefficients) {
        // The module corrects with its tables: the instrument's own correction goes off.
        s.SetLinearityEnabled(false);
        s.m_linearity.loadedFromModule = true;
    }
    return eRead::kWhole;
}

bool cPSensorSerial::ReadLinearity()
{
    if (!m_capabilities.moduleLinearity)
        return false;
    EndTransaction();
    NextEntry(*RowOf(MODULE_VALUE_LINEARITY)) = 0;
    return ReadRow(*RowOf(MODULE_VALUE_LINEARITY)) == eRead::kWhole;
}

// ---------------------------------------------------------------------------
// Known and in doubt

void cPSensorSerial::Doubt(tModuleValues values)
{
    // What is read in a value in doubt is in doubt with it.
    tModuleValues kept = 0;
    for (const sValueRow& row : kValueRows)
        if (((values & row.value) != 0 || (values & row.needs) != 0) && row.has(*this))
            kept |= row.value;
    if (kept == 0)
        return;
    KTR_DIAG(stderr, 1, "Module values in doubt ch:%u values:%llx\n", GetChannel(),
             static_cast<unsigned long long>(kept));
    // Found in doubt by a read or a write: asked for at the next probe slot.
    ProbeAtOnce();
    m_moduleDoubt |= kept;
    // A module that comes back may have started again, locked.
    m_state.unlocked = false;
}

void cPSensorSerial::Known(tModuleValues values) { m_moduleDoubt &= ~values; }

cPSensorSerial::eRead cPSensorSerial::ReadRow(const sValueRow& row)
{
    // Nothing is read in a unit not known.
    if ((row.needs & m_moduleDoubt) != 0)
        return eRead::kNone;
    eRead read = eRead::kMore;
    while (read == eRead::kMore)
        read = row.read(*this);
    return read;
}

bool cPSensorSerial::ReadValue(tModuleValues value)
{
    const sValueRow* row = RowOf(value);
    if (!row || !row->has(*this))
        return true;
    NextEntry(*row) = 0;
    if (ReadRow(*row) == eRead::kWhole) {
        Known(value);
        return true;
    }
    Doubt(value);
    return false;
}

bool cPSensorSerial::ReadAgain(tModuleValues values)
{
    // With the values they are read in, which come first in the table.
    tModuleValues wanted = values & m_moduleDoubt;
    for (const sValueRow& row : kValueRows)
        if ((wanted & row.value) != 0)
            wanted |= row.needs & m_moduleDoubt;
    wanted &= ~m_writes.readAgain;
    if (wanted == 0 || m_writes.readAgainSilent || !IsReachable())
        return AreModuleValuesKnown(values);
    m_writes.readAgain |= wanted;
    SettleOpenRequest();
    for (const sValueRow& row : kValueRows) {
        if ((wanted & row.value) == 0)
            continue;
        EndTransaction();
        if (ReadRow(row) == eRead::kWhole)
            Known(row.value);
        if (Active().TestTimeout()) {
            m_writes.readAgainSilent = true;
            break;
        }
    }
    KTR_DIAG(stderr, 1, "Module values read again ch:%u in doubt:%llx\n", GetChannel(),
             static_cast<unsigned long long>(m_moduleDoubt));
    return AreModuleValuesKnown(values);
}

// ---------------------------------------------------------------------------
// The poll's turn at the line: probes of the values in doubt

bool cPSensorSerial::SendProbe()
{
    if (m_moduleDoubt == 0 || IsRequestOut() || m_probe.since.ElapsedMicroseconds() < m_probe.pause || !IsReachable())
        return false;
    for (size_t step = 0; step < kValueRowCount; ++step) {
        const size_t at = (m_probe.next + step) % kValueRowCount;
        const sValueRow& row = kValueRows[at];
        if ((m_moduleDoubt & row.value) == 0 || (m_moduleDoubt & row.needs) != 0 || !row.probed(*this))
            continue;
        m_probe.next = at + 1;
        m_probe.open = &row;
        Active().TestTimeout();
        Active().SetQueryMode(cProtocol::eQueryMode::kSend);
        row.read(*this);
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
        m_probe.query = Active().GetLastCommand();
        return true;
    }
    return false;
}

void cPSensorSerial::EndProbe(const std::string* reply, bool silent)
{
    const sValueRow* row = m_probe.open;
    m_probe.open = nullptr;
    m_probe.since.Start();
    eRead read = eRead::kNone;
    if (row && reply) {
        Active().SetQueryMode(cProtocol::eQueryMode::kReplay, *reply);
        read = row->read(*this);
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
    }
    // Whole: the next may go at the next slot; otherwise after a pause of
    // the module's own time-outs, never of the loop's stalls.
    const uint32_t timeout = static_cast<uint32_t>(Active().GetResponseTimeout());
    m_probe.pause = read != eRead::kNone ? 0 : timeout * (silent ? kTimeoutsAfterSilence : kTimeoutsAfterAnswer);
    if (read != eRead::kWhole)
        return;
    Known(row->value);
    KTR_DIAG(stderr, 1, "Module value read again ch:%u value:%llx in doubt:%llx\n", GetChannel(),
             static_cast<unsigned long long>(row->value), static_cast<unsigned long long>(m_moduleDoubt));
}

bool cPSensorSerial::TakeLine()
{
    // The protocol's turn, and its port's (a device plugged in again is
    // opened anew there), whether a request is out or not.
    const bool replied = Active().Update();
    if (!IsRequestOut())
        return false;
    if (replied) {
        const std::string reply = Active().GetResponse();
        TakeReply(&reply, false);
        return true;
    }
    if (Active().TestTimeout()) {
        TakeReply(nullptr, true);
        return true;
    }
    // Over without a word of its own: more than one line came, or a line
    // from another address. (A word whose line end came is still its own
    // until the next look at the line, however long the quiet after it.)
    if (!Active().IsAnswerPending()) {
        TakeReply(nullptr, false);
        return true;
    }
    return false;
}

void cPSensorSerial::TakeReply(const std::string* reply, bool silent)
{
    // One request is out, and what came is its own: the line takes no
    // word late, nor two for one request.
    if (m_state.requestOpen) {
        m_state.requestOpen = false;
        m_state.slotFree = true;
        if (reply || !silent) {
            // A reply that is no reading (a cut one, line noise) gives none.
            TakeReading(reply ? *reply : std::string());
            return;
        }
        if (GetChannel() == kChannelC)
            CountTimeout();
        else
            CountSilence();
        return;
    }
    if (m_probe.open)
        EndProbe(reply, silent);
    else if (m_job.open)
        TakeJobReply(reply, silent);
}

void cPSensorSerial::TakeReading(const std::string& reply)
{
    m_reply.interval = m_watches.reply.ElapsedMicroseconds();
    m_watches.reply.Start();
    m_state.requestOpen = false;
    // Heard again after silence: what is in doubt is asked for at once.
    if (m_state.unanswered != 0)
        ProbeAtOnce();
    m_state.unanswered = 0;
    m_state.silenceReported = false;
    ParseReading(reply);
}

void cPSensorSerial::SettleOpenRequest()
{
    if (!IsRequestOut())
        return;
    while (IsRequestOut() && m_state.found) {
        if (!TakeLine())
            Active().GetComm()->AwaitDevice(Active().AwaitedMicroseconds());
    }
    if (GetNewReadingFlag(GetChannel(), GetSensorIndex()))
        ProcessNewReading();
}

// ---------------------------------------------------------------------------
// A fit whose span went unanswered

void cPSensorSerial::SettleFit()
{
    if (!m_fit.pending || !AreModuleValuesKnown(MODULE_VALUE_ZERO | MODULE_VALUE_SPAN))
        return;
    m_fit.pending = false;
    const double span = m_calibration.span;
    // The module took the span of the fit, or the fit kept the span (as
    // the module gets it, to its digits): it holds the whole fit.
    const bool spanKept = cProtocol::FormatDouble(m_fit.span) == cProtocol::FormatDouble(m_fit.spanBefore);
    if (spanKept || std::fabs(span - m_fit.span) < std::fabs(span - m_fit.spanBefore))
        return;
    // It kept its span: the zero before the fit goes back.
    if (std::fabs(m_calibration.zero - m_fit.zero) >= std::fabs(m_calibration.zero - m_fit.zeroBefore))
        return;
    cWriteScope scope(*this, "two-point calibration", eWriteCheck::kChecked, MODULE_VALUE_ZERO);
    if (UnlockForSave() && (Apply(&cProtocol::SetUserZero, ToModule(m_fit.zeroBefore)) || WasTaken()))
        m_calibration.zero = m_fit.zeroBefore;
    EndTransaction();
}

// ---------------------------------------------------------------------------
// A reading made under the calibration in effect

void cPSensorSerial::NoteLink()
{
    // A port set up anew is a link anew: what came before it is no reading of now.
    const uint32_t session = Active().GetComm()->GetSession();
    if (session != m_state.portSession) {
        m_state.portSession = session;
        ++m_moduleLink;
        ProbeAtOnce();
    }
}

bool cPSensorSerial::AwaitCurrentReading()
{
    NoteLink();
    for (int attempt = 0; attempt < kCurrentReadingAttempts && !IsReadingCurrent(); ++attempt) {
        // A device plugged in again is opened anew by its port's update.
        if (!Active().GetComm()->IsConnected()) {
            Active().GetComm()->Update();
            NoteLink();
        }
        if (!IsReachable() || Active().GetComm()->IsTunnelled())
            break;
        // A request out was made before: its reading is taken first.
        SettleOpenRequest();
        if (IsReadingCurrent())
            break;
        m_watches.poll.Start();
        RequestReadingNow();
        SettleOpenRequest();
        NoteLink();
    }
    if (IsReadingCurrent())
        return true;
    if (m_writes.depth != 0)
        NoteWriteFailure(MODULE_WRITE_UNKNOWN);
    return false;
}

bool cPSensorSerial::RunPendingOperations()
{
    // A module not yet found (a hot plug's connect under way) has none.
    const bool pending = m_flags.loadRequested || m_flags.saveRequested || IsJobUnderWay();
    if (!pending || !m_state.found)
        return false;
    if (m_flags.loadRequested) {
        m_flags.loadRequested = false;
        LoadFromModule();
    }
    // A load under way is read to its end first (the module's values then
    // are what the command acts on).
    RunJobNow();
    SendPendingOperations();
    return true;
}
