// Unit lookups, names and keywords, the per-channel unit selections, the
// percentage units, the user units and the air-data settings.
#include "utility/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

#include "utility/unit-tables.h"

namespace {

// ---- Vocabulary ----

// Name buffer: 16 bytes, names cut to 13 characters.
constexpr size_t kNameBufferSize = 16;
// The longest names in the table have 11 characters, such as "grams/liter", so none is cut at
// present. The limit must stay below kNameBufferSize, because the terminator is written at this
// index.
constexpr size_t kNameLimit = 13;

constexpr unsigned char kGlyphSubscriptTwo = 0x91;
constexpr unsigned char kDegree = 0xB0;
constexpr unsigned char kSuperscriptTwo = 0xB2;

// Names show '2' and a blank for the subscript two and the degree sign.
bool g_plainGlyphs = false;

// ---- Selections ----

constexpr unsigned kKindWords = 12;

// Each display of each channel keeps one unit per kind and remembers which kind it shows.
// Switching from pressure to altitude and back therefore finds the earlier pressure unit again.
struct UnitSelection {
    unsigned words[kKindWords];  // the unit of each kind, indexed by kind
    unsigned category;           // 0 pressure, 1 altitude, 2 airspeed
};

// Holds two separate scalings. The range pair is set directly, while the DUT pair is normally
// derived from dutMin and dutMax by UpdateDutFactor.
struct PercentUnits {
    double rangeFactor = 1.0;
    double rangeOffset = 0.0;
    double dutMin = 0.0;
    double dutMax = 0.0;
    double dutFactor = 1.0;
    double dutOffset = 0.0;
};

// The table row of a user unit has only a fixed name and the factor 1.0; the adjustable scale,
// base unit and name are kept here.
struct UserUnit {
    double scale;
    unsigned base;
    std::string name;
};

// Bar, Feet, Knots, Sec and degrees C, showing pressure.
constexpr UnitSelection kDefaultSelection = {{UNIT_BAR, UNIT_FEET, UNIT_KNOTS, 0, UNIT_SEC, UNIT_CELSIUS}, 0};

// Starts zeroed, and code 0 is psi, so until InitUnitsDefaults has run even the time and
// temperature words read as psi.
UnitSelection g_selection[kChannelCount][kUnitDisplays];
PercentUnits g_percent[kChannelCount];
// Must stay above g_userUnit, which copies it: objects in one source file are initialised in the
// order of their definitions, and the strings have to exist before they are copied.
const UserUnit kUserUnitsAtStart[2] = {{1.0, UNIT_PSI, "UserUnit1"}, {1.0, UNIT_PSI, "UserUnit2"}};
UserUnit g_userUnit[2] = {kUserUnitsAtStart[0], kUserUnitsAtStart[1]};

// Air data. The kelvin value is held as the single-precision 273.15.
const double kTasTemperatureDefault = static_cast<double>(273.15f);
bool g_trueAirspeedMode = false;
// Slightly below 273.15 because of the single-precision step (about 273.149994), so an exact
// comparison with the double 273.15 fails.
double g_tasTemperature = kTasTemperatureDefault;
double g_staticPressure = 0.0;
double g_staticPressureRate = 0.0;

bool ValidPlace(int channel, int display)
{
    return channel >= 0 && channel < kChannelCount && display >= 0 && display < kUnitDisplays;
}

bool ValidChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

// An out-of-range channel or display reads the defaults and is never written.
const UnitSelection& SelectionOf(int channel, int display)
{
    // Both branches refer to objects of static lifetime, so the returned reference stays valid
    // after the call.
    return ValidPlace(channel, display) ? g_selection[channel][display] : kDefaultSelection;
}

const PercentUnits& PercentOf(int channel)
{
    // Factor 1.0 and offset 0.0 leave a value unchanged, so a getter called with a bad channel
    // gives neutral numbers.
    static const PercentUnits kNeutral;
    return ValidChannel(channel) ? g_percent[channel] : kNeutral;
}

// User units are numbered from 1: index 1 is g_userUnit[0], index 2 is g_userUnit[1], and 0 or 3
// gives nullptr, which the callers test.
UserUnit* UserUnitOf(unsigned index) { return index == 1 || index == 2 ? &g_userUnit[index - 1] : nullptr; }

bool Contains(const char* text, const char* needle) { return std::strstr(text, needle) != nullptr; }

}  // namespace

// ---- Kinds ----

unsigned GetUnitKind(unsigned code)
{
    // Codes from 94 up have no row and yield UNIT_KIND_UNUSED. The nameless rows do have a kind,
    // so code 88 still reports pressure.
    const UnitRecord* row = FindUnitRecord(code);
    return row ? row->kind : UNIT_KIND_UNUSED;
}

bool IsAltitudeUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_ALTITUDE; }
bool IsSpeedUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_SPEED; }
// Also true for M15S (92), which SetUnit does not accept as a time word.
bool IsTimeUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_TIME; }
bool IsTemperatureUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_TEMPERATURE; }
bool IsLengthUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_LENGTH; }
bool IsDensityUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_DENSITY; }
bool IsAccelerationUnit(unsigned code) { return GetUnitKind(code) == UNIT_KIND_ACCELERATION; }

// From code 48 up the answer is false whatever the row's flag says, so Meters (50) is not metric
// here. The comparison comes first because it also keeps the index inside the table.
bool IsMetricUnit(unsigned code)
{
    // Pressure rows only; the special codes have no row.
    return code <= 47 && kUnitTable[code].metric;
}

// ---- Names and keywords ----

void SetUnitNamesPlainGlyphs(bool plain) { g_plainGlyphs = plain; }

// The result points to one static buffer that the next call overwrites, including the call made
// inside GetUnitKeyword. Copy the text before asking for a second name.
const char* GetUnitName(unsigned code)
{
    static char buffer[kNameBufferSize];
    const UnitRecord* row = FindUnitRecord(code);
    // Electrical rows carry names that are never shown.
    const char* name = row && row->name && row->kind != UNIT_KIND_ELECTRICAL ? row->name : "?";
    std::strncpy(buffer, name, kNameLimit);
    // strncpy writes no terminator when the name has 13 or more characters, so it is set here.
    buffer[kNameLimit] = '\0';
    if (g_plainGlyphs) {
        if (char* degree = std::strchr(buffer, static_cast<char>(kDegree)))
            *degree = ' ';
        if (char* two = std::strchr(buffer, static_cast<char>(kGlyphSubscriptTwo)))
            *two = '2';
    }
    return buffer;
}

// Builds the keyword from the display name by dropping blanks and degree signs, turning either
// small two into '2' and raising ASCII letters: "in H\x91O 4\xB0" "C" becomes "INH2O4C". Plain
// glyphs give the same keyword, since their blank is dropped and their '2' kept. The output is
// never longer than the name, so it fits the buffer.
const char* GetUnitKeyword(unsigned code)
{
    static char buffer[kNameBufferSize];
    size_t out = 0;
    for (const char* in = GetUnitName(code); *in; ++in) {
        // Where char is signed, 0x91 would read as a negative number and match none of the
        // constants. Bytes from 0x80 up also stay away from isspace and toupper, whose answer for
        // them depends on the locale.
        const unsigned char byte = static_cast<unsigned char>(*in);
        if (byte == kDegree || (byte < 0x80 && std::isspace(byte)))
            continue;
        if (byte == kGlyphSubscriptTwo || byte == kSuperscriptTwo)
            buffer[out++] = '2';
        else
            buffer[out++] = byte < 0x80 ? static_cast<char>(std::toupper(byte)) : static_cast<char>(byte);
    }
    buffer[out] = '\0';
    return buffer;
}

unsigned GetUnitTextId(unsigned code)
{
    const UnitRecord* row = FindUnitRecord(code);
    return row ? row->textId : kTextIdNoUnit;
}

// ---- SCPI and native numbering ----

unsigned GetScpiUnitCode(unsigned index) { return index <= 20 ? kScpiUnitTable[index].code : UNIT_NONE; }

// Codes without a row, such as 42, 43 and 45 to 47, give 44. That lies past the last index, 42, so
// GetScpiUnitName then answers "?" and GetScpiUnitFactor 1.0.
unsigned FindScpiUnitIndex(unsigned code)
{
    for (unsigned index = 0; index < kScpiUnitRows; ++index)
        if (static_cast<unsigned>(kScpiUnitTable[index].code) == code)
            return index;
    return 44;
}

const char* GetScpiUnitName(unsigned index) { return index < kScpiUnitRows ? kScpiUnitTable[index].name : "?"; }

double GetScpiUnitFactor(unsigned index) { return index < kScpiUnitRows ? kScpiUnitTable[index].factor : 1.0; }

unsigned GetNativeUnitNumber(int channel)
{
    // The pressure word is tested before the category, so with % of Range selected the answer is
    // 31 even while display 0 shows altitude or airspeed.
    if (GetUnit(channel, 0, UNIT_KIND_PRESSURE) == UNIT_PERCENT_RANGE)
        return kUnitTable[UNIT_PERCENT_RANGE].nativeNumber;
    return GetNativeNumberOfUnit(GetActiveUnit(channel, 0));
}

unsigned GetUnitOfNativeNumber(unsigned number)
{
    // The sign test has to come before the cast, which would turn -1 into a huge unsigned number.
    for (const UnitRecord& row : kUnitTable)
        if (row.nativeNumber >= 0 && static_cast<unsigned>(row.nativeNumber) == number)
            return row.code;
    return UNIT_NONE;
}

unsigned GetNativeNumberOfUnit(unsigned code)
{
    const UnitRecord* row = FindUnitRecord(code);
    return row && row->nativeNumber >= 0 ? row->nativeNumber : 0;
}

// ---- Selections ----

void ResetUnitsForTests()
{
    // Goes back to the state at program start, not to the working defaults: each unit word becomes
    // 0 (psi). InitUnitsDefaults must follow if bar, Feet and Knots are expected.
    g_plainGlyphs = false;
    for (auto& displays : g_selection)
        for (UnitSelection& selection : displays)
            selection = UnitSelection{};
    for (PercentUnits& percent : g_percent)
        percent = PercentUnits{};
    for (size_t i = 0; i < std::size(g_userUnit); ++i)
        g_userUnit[i] = kUserUnitsAtStart[i];
    g_trueAirspeedMode = false;
    g_tasTemperature = kTasTemperatureDefault;
    g_staticPressure = 0.0;
    g_staticPressureRate = 0.0;
}

bool InitUnitsDefaults()
{
    // The order matters: the last category word set (bar) wins.
    static const unsigned kDefaults[] = {UNIT_USER1, UNIT_FEET, UNIT_KNOTS, UNIT_SEC, UNIT_BAR, UNIT_CELSIUS};
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (int display = 0; display < kUnitDisplays; ++display)
            for (unsigned code : kDefaults)
                SetUnit(channel, display, code);
    // The DUT bounds, the second user unit, the user unit names and the static pressure values
    // keep what they held. Only the factors and offsets return to neutral.
    for (PercentUnits& percent : g_percent) {
        percent.dutFactor = 1.0;
        percent.dutOffset = 0.0;
        percent.rangeFactor = 1.0;
        percent.rangeOffset = 0.0;
    }
    g_userUnit[0].base = UNIT_PSI;
    g_userUnit[0].scale = 1.0;
    g_trueAirspeedMode = false;
    g_tasTemperature = kTasTemperatureDefault;
    return true;
}

// Accepts the codes 0 to 64 and leaves the selection untouched on refusal. On a display showing
// Feet, Knots changes the shown unit, while Min changes only the time word and Feet stays active.
bool SetUnit(int channel, int display, unsigned code)
{
    const unsigned kind = GetUnitKind(code);
    // Pressure, altitude and airspeed switch the display's category; time
    // and temperature only set their word.
    const bool category = code <= 57;
    const bool word = code >= UNIT_SEC && code <= UNIT_KELVIN;  // 58..61 time, 62..64 temperature
    if (!ValidPlace(channel, display) || !(category || word))
        return false;
    UnitSelection& selection = g_selection[channel][display];
    // The code test above limits the kind to pressure, altitude, speed, time or temperature, which
    // keeps this index inside the array.
    selection.words[kind] = code;
    if (category)
        selection.category = kind;
    return true;
}

bool SetUnitFromKeyword(int channel, int display, const char* keyword)
{
    return SetUnit(channel, display, ParseUnitKeyword(keyword));
}

// Kinds that SetUnit does not store, such as length, read 0, the code of psi, and not UNIT_NONE.
// UNIT_NONE comes back only for a kind of 12 or more.
unsigned GetUnit(int channel, int display, unsigned kind)
{
    return kind < kKindWords ? SelectionOf(channel, display).words[kind] : UNIT_NONE;
}

unsigned GetActiveUnit(int channel, int display)
{
    const UnitSelection& selection = SelectionOf(channel, display);
    return selection.category < kKindWords ? selection.words[selection.category] : UNIT_NONE;
}

bool SetUnitCategory(int channel, int display, unsigned category)
{
    if (!ValidPlace(channel, display))
        return false;
    // The category is stored unchecked; GetActiveUnit tests it before indexing and answers
    // UNIT_NONE from 12 up.
    g_selection[channel][display].category = category;
    return true;
}

unsigned GetUnitCategory(int channel, int display) { return SelectionOf(channel, display).category; }

const char* GetUnitKeywordOfKind(int channel, int display, unsigned kind)
{
    return GetUnitKeyword(GetUnit(channel, display, kind));
}

const char* GetActiveUnitName(int channel, int display) { return GetUnitName(GetActiveUnit(channel, display)); }

const char* GetRateUnitName(int channel, int display)
{
    static std::string text;
    const unsigned unit = GetActiveUnit(channel, display);
    if (unit > 57)
        return "?";
    const unsigned time = GetUnit(channel, display, UNIT_KIND_TIME);
    // The unit name is copied into the string before the time name is fetched, because both come
    // from the same buffer. Bar with Min gives "bar/Min".
    text = GetUnitName(unit);
    text += '/';
    text += time == UNIT_M15S ? std::string("M15S") : std::string(GetUnitName(time)).substr(0, 4);
    return text.c_str();
}

// ---- Percentage units ----

bool SetPercentRangeFactor(int channel, double factor)
{
    // A zero factor would map each value to the same result and could not be undone by division.
    // On refusal the previous factor stays; negative factors pass.
    if (!ValidChannel(channel) || factor == 0.0 || std::isnan(factor))
        return false;
    g_percent[channel].rangeFactor = factor;
    return true;
}

double GetPercentRangeFactor(int channel) { return PercentOf(channel).rangeFactor; }

bool SetPercentRangeOffset(int channel, double offset)
{
    if (!ValidChannel(channel))
        return false;
    g_percent[channel].rangeOffset = offset;
    return true;
}

double GetPercentRangeOffset(int channel) { return PercentOf(channel).rangeOffset; }

namespace {
// Factor 100 / span (span at least 0.00001) and offset the lower bound.
void UpdateDutFactor(int channel)
{
    // With bounds 2 and 12 the factor is 100 / 10 = 10 and the offset 2, so a value of 7 gives (7
    // - 2) * 10 = 50 percent. When the upper bound is not above the lower one, as can happen
    // between setting the two, the minimum span makes the factor 10000000 until the other bound
    // arrives.
    const PercentUnits& percent = g_percent[channel];
    SetDutRangeFactor(channel, 100.0 / std::max(percent.dutMax - percent.dutMin, 0.00001));
    SetDutRangeOffset(channel, percent.dutMin);
}
}  // namespace

bool SetDutRangeMin(int channel, double lower)
{
    if (!ValidChannel(channel))
        return false;
    g_percent[channel].dutMin = lower;
    UpdateDutFactor(channel);
    return true;
}

double GetDutRangeMin(int channel) { return PercentOf(channel).dutMin; }

bool SetDutRangeMax(int channel, double upper)
{
    if (!ValidChannel(channel))
        return false;
    g_percent[channel].dutMax = upper;
    UpdateDutFactor(channel);
    return true;
}

double GetDutRangeMax(int channel) { return PercentOf(channel).dutMax; }

bool SetDutRangeFactor(int channel, double factor)
{
    if (!ValidChannel(channel) || factor == 0.0 || std::isnan(factor))
        return false;
    // A factor set directly lasts until the next SetDutRangeMin or SetDutRangeMax, which derive it
    // anew from the bounds.
    g_percent[channel].dutFactor = factor;
    return true;
}

double GetDutRangeFactor(int channel) { return PercentOf(channel).dutFactor; }

bool SetDutRangeOffset(int channel, double offset)
{
    if (!ValidChannel(channel))
        return false;
    g_percent[channel].dutOffset = offset;
    return true;
}

double GetDutRangeOffset(int channel) { return PercentOf(channel).dutOffset; }

// ---- User units ----

bool SetUserUnitScale(unsigned index, double scale)
{
    // The limits apply to the magnitude, so -2.5 is accepted, while 0 is refused and the old scale
    // stays.
    UserUnit* unit = UserUnitOf(index);
    // The negated test also refuses NaN.
    if (!unit || !(std::fabs(scale) >= 0.000001 && std::fabs(scale) <= 1000000.0))
        return false;
    unit->scale = scale;
    return true;
}

double GetUserUnitScale(unsigned index)
{
    const UserUnit* unit = UserUnitOf(index);
    // 0.0 can only mean a bad index, since SetUserUnitScale does not store it.
    return unit ? unit->scale : 0.0;
}

bool SetUserUnitBase(unsigned index, unsigned code)
{
    UserUnit* unit = UserUnitOf(index);
    if (!unit)
        return false;
    unit->base = code;
    return true;
}

bool SetUserUnitBaseFromText(unsigned index, const char* text)
{
    UserUnit* unit = UserUnitOf(index);
    if (!unit)
        return false;
    if (!text)
        text = "";
    // Looks for the letters anywhere in the text, and the prefix is lost: "kPa" selects Pascal and
    // "mbar" selects bar. Pascal is tested first, so it wins when both occur.
    if (Contains(text, "PA") || Contains(text, "Pa") || Contains(text, "pa"))
        unit->base = UNIT_PASCAL;
    else if (Contains(text, "BA") || Contains(text, "Ba") || Contains(text, "ba"))
        unit->base = UNIT_BAR;
    else
        unit->base = UNIT_PSI;
    return true;
}

unsigned GetUserUnitBase(unsigned index)
{
    const UserUnit* unit = UserUnitOf(index);
    return unit ? unit->base : UNIT_PSI;
}

bool SetUserUnitName(unsigned index, const std::string& name)
{
    UserUnit* unit = UserUnitOf(index);
    if (!unit)
        return false;
    // GetUnitName does not read this text; it takes the fixed "User 1" and "User 2" from the
    // table.
    unit->name = name;
    return true;
}

std::string GetUserUnitName(unsigned index)
{
    const UserUnit* unit = UserUnitOf(index);
    return unit ? unit->name : std::string();
}

// ---- Air-data settings ----

bool SetTrueAirspeedMode(bool on)
{
    g_trueAirspeedMode = on;
    return true;
}

bool IsTrueAirspeedMode() { return g_trueAirspeedMode; }

bool SetTasTemperature(double kelvin)
{
    // The limits are checked in degrees C, roughly 173 to 373 K, but the value is stored in
    // kelvin. The negated test refuses NaN too.
    const double celsius = ConvertTemperature(UNIT_KELVIN, UNIT_CELSIUS, kelvin);
    if (!(celsius >= -100.0 && celsius <= 100.0))
        return false;
    g_tasTemperature = kelvin;
    return true;
}

double GetTasTemperature() { return g_tasTemperature; }

bool SetStaticPressure(double bar)
{
    // Kept in bar as given, without a range check, whereas StaticPressurePsi is declared to answer
    // in psi with a lower limit.
    g_staticPressure = bar;
    return true;
}

double GetStaticPressure() { return g_staticPressure; }

bool SetStaticPressureRate(double barPerSecond)
{
    g_staticPressureRate = barPerSecond;
    return true;
}

double GetStaticPressureRate() { return g_staticPressureRate; }
