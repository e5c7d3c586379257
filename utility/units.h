// Units: the unit codes 0..93 with their tables, the per-channel unit
// selections, the user units and percentage units, conversion between any
// two codes (pressure, altitude, airspeed, rate time, temperature, length,
// density, acceleration) and the air-data formulas behind it.
//
// Inside the system pressure is held in bar, altitude in feet, airspeed in
// knots and time in seconds. Pressure factors are units per psi.
//
// Names and keywords are 8-bit texts in module-owned buffers that the next
// call of the same function overwrites: use or copy them at once. In names
// 0x91 is the fonts' subscript two and 0xB0 the degree sign.
#pragma once

#include <string>

#include "utility/channels.h"
#include "utility/mstring.h"

// Unit kinds (the pressure kind covers the special codes 88..91 and 93).
constexpr unsigned UNIT_KIND_PRESSURE = 0;
constexpr unsigned UNIT_KIND_ALTITUDE = 1;
constexpr unsigned UNIT_KIND_SPEED = 2;
constexpr unsigned UNIT_KIND_UNUSED = 3;  // also the kind of codes above 93
constexpr unsigned UNIT_KIND_TIME = 4;
constexpr unsigned UNIT_KIND_TEMPERATURE = 5;
constexpr unsigned UNIT_KIND_LENGTH = 6;
constexpr unsigned UNIT_KIND_AREA = 7;
constexpr unsigned UNIT_KIND_VOLUME = 8;
constexpr unsigned UNIT_KIND_DENSITY = 9;
constexpr unsigned UNIT_KIND_ACCELERATION = 10;
constexpr unsigned UNIT_KIND_ELECTRICAL = 11;

// Unit codes with a role of their own.
constexpr unsigned UNIT_PSI = 0;
constexpr unsigned UNIT_BAR = 16;
constexpr unsigned UNIT_MBAR = 17;
constexpr unsigned UNIT_PASCAL = 18;
constexpr unsigned UNIT_KG_M2 = 38;
constexpr unsigned UNIT_USER1 = 39;
constexpr unsigned UNIT_USER2 = 40;
constexpr unsigned UNIT_PERCENT_RANGE = 44;
constexpr unsigned UNIT_PERCENT_SPAN = 45;  // % of range without the offset (rate replies)
constexpr unsigned UNIT_PERCENT_DUT = 46;
constexpr unsigned UNIT_FEET = 48;
constexpr unsigned UNIT_METERS = 50;
constexpr unsigned UNIT_KNOTS = 52;
constexpr unsigned UNIT_MACH = 57;
constexpr unsigned UNIT_SEC = 58;
constexpr unsigned UNIT_MIN = 59;
constexpr unsigned UNIT_HOUR = 60;
constexpr unsigned UNIT_THREE_HOURS = 61;
constexpr unsigned UNIT_FAHRENHEIT = 62;
constexpr unsigned UNIT_CELSIUS = 63;
constexpr unsigned UNIT_KELVIN = 64;
constexpr unsigned UNIT_INCH = 65;
constexpr unsigned UNIT_CENTIMETER = 67;
constexpr unsigned UNIT_METER = 68;
constexpr unsigned UNIT_MILLIMETER = 69;
constexpr unsigned UNIT_LBS_CUFT = 78;
constexpr unsigned UNIT_GRAMS_LITER = 79;
constexpr unsigned UNIT_KG_M3 = 80;
constexpr unsigned UNIT_FT_S2 = 81;
constexpr unsigned UNIT_M_S2 = 83;
constexpr unsigned UNIT_DISPLAY0 = 88;  // active unit of display 0 of the channel in hand
constexpr unsigned UNIT_DISPLAY1 = 89;
constexpr unsigned UNIT_DISPLAY2 = 90;
constexpr unsigned UNIT_BASE = 91;  // base unit of the other operand's kind
constexpr unsigned UNIT_M15S = 92;
constexpr unsigned UNIT_NONE = 93;  // no conversion
constexpr unsigned UNIT_CODE_COUNT = 94;

constexpr int kUnitDisplays = 3;

// ---- Unit vocabulary ----
unsigned GetUnitKind(unsigned code);
bool IsAltitudeUnit(unsigned code);
bool IsSpeedUnit(unsigned code);
bool IsTimeUnit(unsigned code);
bool IsTemperatureUnit(unsigned code);
bool IsLengthUnit(unsigned code);
bool IsDensityUnit(unsigned code);
bool IsAccelerationUnit(unsigned code);
bool IsMetricUnit(unsigned code);

// Names with '2' for the subscript two and a blank for the degree sign, for
// languages whose fonts lack those glyphs; the text catalogue sets it with
// the language.
void SetUnitNamesPlainGlyphs(bool plain);
const char* GetUnitName(unsigned code);
const char* GetUnitKeyword(unsigned code);
unsigned GetUnitTextId(unsigned code);

unsigned GetScpiUnitCode(unsigned index);
unsigned FindScpiUnitIndex(unsigned code);
const char* GetScpiUnitName(unsigned index);
double GetScpiUnitFactor(unsigned index);

unsigned GetNativeUnitNumber(int channel);
unsigned GetUnitOfNativeNumber(unsigned number);
unsigned GetNativeNumberOfUnit(unsigned code);

// ---- Unit selections per channel (0..4) and display (0..2) ----
bool InitUnitsDefaults();
// Tests: every selection, user unit and air-data value as at the program's
// load, before InitUnitsDefaults.
void ResetUnitsForTests();
bool SetUnit(int channel, int display, unsigned code);
bool SetUnitFromKeyword(int channel, int display, const char* keyword);
unsigned GetUnit(int channel, int display, unsigned kind);
unsigned GetActiveUnit(int channel, int display);
bool SetUnitCategory(int channel, int display, unsigned category);
unsigned GetUnitCategory(int channel, int display);
const char* GetUnitKeywordOfKind(int channel, int display, unsigned kind);
const char* GetActiveUnitName(int channel, int display);
const char* GetRateUnitName(int channel, int display);

// % of Range (code 44/45) and % DUT Range (46) per channel, in bar.
bool SetPercentRangeFactor(int channel, double factor);
double GetPercentRangeFactor(int channel);
bool SetPercentRangeOffset(int channel, double offset);
double GetPercentRangeOffset(int channel);
bool SetDutRangeMin(int channel, double lower);
double GetDutRangeMin(int channel);
bool SetDutRangeMax(int channel, double upper);
double GetDutRangeMax(int channel);
bool SetDutRangeFactor(int channel, double factor);
double GetDutRangeFactor(int channel);
bool SetDutRangeOffset(int channel, double offset);
double GetDutRangeOffset(int channel);

// User units 1 and 2: value in the user unit = value in the base unit x scale.
bool SetUserUnitScale(unsigned index, double scale);
double GetUserUnitScale(unsigned index);
bool SetUserUnitBase(unsigned index, unsigned code);
bool SetUserUnitBaseFromText(unsigned index, const char* text);
unsigned GetUserUnitBase(unsigned index);
bool SetUserUnitName(unsigned index, const std::string& name);
std::string GetUserUnitName(unsigned index);

// ---- Air-data settings ----
bool SetTrueAirspeedMode(bool on);
bool IsTrueAirspeedMode();
bool SetTasTemperature(double kelvin);
double GetTasTemperature();
bool SetStaticPressure(double bar);
double GetStaticPressure();
bool SetStaticPressureRate(double barPerSecond);
double GetStaticPressureRate();

// Local gravity in m/s², shared by every sensor's head correction.
bool SetLocalGravity(double metersPerSecond2);
double GetLocalGravity();

// ---- Conversion ----
double ConvertUnits(int channel, unsigned from, unsigned to, double value);
// ConvertUnits on channel 0; NaN for codes that need a channel.
double ConvertFixedUnits(unsigned from, unsigned to, double value);
// A rate in from-units per time at the operating point value (from-units).
double ConvertRate(int channel, unsigned from, unsigned to, double value, double rate);
// The code of an upper-case unit keyword (blanks ignored); 93 when unknown.
unsigned ParseUnitKeyword(const char* keyword);

// Kind-pair converters behind ConvertUnits.
double ConvertPressure(unsigned from, unsigned to, double value);
double ConvertSpecialPressure(int channel, unsigned from, unsigned to, double value);
double ConvertTime(unsigned from, unsigned to, double value);
double ConvertAltitude(unsigned from, unsigned to, double value);
double ConvertSpeed(unsigned from, unsigned to, double value);
double PressureToAltitude(unsigned from, unsigned to, double value);
double AltitudeToPressure(unsigned from, unsigned to, double value);
double PressureToAirspeed(unsigned from, unsigned to, double value);
double AirspeedToPressure(unsigned from, unsigned to, double value);
double ConvertTemperature(unsigned from, unsigned to, double value);
double ConvertLength(unsigned from, unsigned to, double value);
double ConvertDensity(unsigned from, unsigned to, double value);
double ConvertAcceleration(unsigned from, unsigned to, double value);

// ---- Air-data formulas (p, qc in psi; h in feet; v in knots) ----
double AltitudeFromPressure(double psi);
double PressureFromAltitude(double feet);
double CalibratedAirspeedFromQc(double qc);
double QcFromCalibratedAirspeed(double knots);
double TrueAirspeedFromQc(double qc);
double QcFromTrueAirspeed(double knots);
double MachFromPressureRatio(double ratio);
double PressureRatioFromMach(double mach);

double AltitudeRateFromPressureRate(double psi, double psiRate);
double PressureRateFromAltitudeRate(double feet, double feetRate);
double AirspeedRateFromQcRate(double qc, double qcRate);
double QcRateFromAirspeedRate(double knots, double knotsRate);
double MachRateFromRatioRate(double ratio, double ratioRate);
double RatioRateFromMachRate(double mach, double machRate);
