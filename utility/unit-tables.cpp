// The unit tables. Names are byte strings: 0x91 subscript two, 0xB0 degree
// (the temperature names carry it as 0xC2 0xB0), 0xB2 superscript two, 0xB3
// superscript three, 0xB5 micro. Adjacent literals keep an escape from
// swallowing a following hex digit ("\xB0" "C").
#include "utility/unit-tables.h"

namespace {
constexpr unsigned P = UNIT_KIND_PRESSURE;
// Altitude counts from Feet and has its own foot, apart from the length rows: 10000 Feet give
// 3048.0061 Meters here, while 10000 foot of kind length give 3048 meter. The two kinds are
// therefore not interchangeable, even though the unit names look alike.
constexpr unsigned A = UNIT_KIND_ALTITUDE;
// Speed counts from Knots. The Mach factor is a plain ratio like the others, 1 / 0.001511773 or
// about 661.5 knots for Mach 1, which fits only one speed of sound. Code 57 is the last speed row
// and also the limit that SetUnit and GetRateUnitName test, so the pressure, altitude and speed
// rows must stay together in 0..57.
constexpr unsigned S = UNIT_KIND_SPEED;
// Time factors are the seconds in one unit, so they suit rates: a rate per second times the factor
// is the rate per unit. 0.5 psi per Sec times 60 is 30 psi per Min, and times 3600 is 1800 psi per
// Hour. To turn a plain duration in seconds into minutes, divide instead.
constexpr unsigned TM = UNIT_KIND_TIME;
// A temperature factor gives only the size of a degree, counted from one degree C: a step of 10
// degrees C is a step of 18 degrees F. The shifted zero points of F and K have no column in the
// row, so an absolute temperature cannot be converted with the factor alone.
constexpr unsigned TP = UNIT_KIND_TEMPERATURE;
// Length counts from the meter. 12 inch divided by 1 / 0.0254 is 0.3048 meter, and multiplied by 1
// / 0.3048 that is 1 foot. Writing the two factors as quotients lets the compiler work them out to
// full double precision, which a shortened decimal would lose.
constexpr unsigned L = UNIT_KIND_LENGTH;
// The area and volume rows, like pressure rows 88 to 91 and 93, have a null name and factor 0.0.
// They hold their place because FindUnitRecord indexes the table by code, and removing one would
// shift each later unit. Readers must test the name before using it, as GetUnitName does, and must
// not divide by the factor.
constexpr unsigned AR = UNIT_KIND_AREA;
constexpr unsigned V = UNIT_KIND_VOLUME;
// Density counts from kg/m\xB3, and grams/liter is the same quantity, so both have factor 1.0.
// 1000 kg/m\xB3 come to about 62.43 lbs/cuft.
constexpr unsigned D = UNIT_KIND_DENSITY;
// Acceleration counts from m/s\xB2: 9.80665 m/s\xB2 times 3.2808399 is about 32.174 ft/s\xB2.
constexpr unsigned AC = UNIT_KIND_ACCELERATION;
// Currents and voltages share this one kind, with Amps and Volts both at 1.0 and mA and mV both at
// 1000. Equal kinds therefore do not prove that two electrical units convert into each other; the
// caller has to keep current and voltage apart.
constexpr unsigned E = UNIT_KIND_ELECTRICAL;
// Marks a unit that has no native number. The numbers 1 to 49 each occur once in the table and 0
// does not occur, which lets GetNativeNumberOfUnit report a missing number as 0 and makes the
// lookup in the other direction unambiguous. A new row must not reuse a number, since
// GetUnitOfNativeNumber stops at the first match.
constexpr int NONE = -1;
}  // namespace

// clang-format off
const UnitRecord kUnitTable[UNIT_CODE_COUNT] = {
    // code kind factor         name                               metric text native
    {  0, P,  1.0,              "psi",                             false, 763,  1 },
    {  1, P,  144.0,            "psf",                             false, 764, 29 },
    {  2, P,  16.0,             "osi",                             false, 765, 28 },
    {  3, P,  0.0005,           "tsi",                             false, 766, 33 },
    {  4, P,  0.072,            "tsf",                             false, 767, 30 },
    {  5, P,  2.03602,          "in Hg 0\xB0" "C",                 false, 768,  2 },
    {  6, P,  2.041772,         "in Hg 60\xB0" "F",                false, 769,  3 },
    {  7, P,  27.68067,         "in H\x91O 4\xB0" "C",             false, 770,  4 },
    {  8, P,  27.72977,         "in H\x91O 20\xB0" "C",            false, 771,  5 },
    {  9, P,  27.70759,         "in H\x91O 60\xB0" "F",            false, 772,  6 },
    { 10, P,  2.306726,         "ft H\x91O 4\xB0" "C",             false, 773,  7 },
    { 11, P,  2.310824,         "ft H\x91O 20\xB0" "C",            false, 774,  8 },
    { 12, P,  2.308966,         "ft H\x91O 60\xB0" "F",            false, 775,  9 },
    { 13, P,  26.92334,         "in SW",                           false, 776, 11 },
    { 14, P,  2.243611,         "ft SW",                           false, 777, 12 },
    { 15, P,  0.06804596,       "atm",                             false, 778, 13 },
    { 16, P,  0.06894757,       "bar",                             true,  779, 14 },
    { 17, P,  68.94757,         "mbar",                            true,  780, 15 },
    { 18, P,  6894.757,         "Pascal",                          true,  781, 23 },
    { 19, P,  68.94757,         "hPa",                             true,  782, 35 },
    { 20, P,  6.894757,         "kPa",                             true,  783, 22 },
    { 21, P,  0.006894757,      "MPa",                             true,  784, 36 },
    { 22, P,  68947.57,         "dyn/cm\xB2",                      true,  785, 24 },
    { 23, P,  51.71508,         "mm Hg 0\xB0" "C",                 true,  786, 19 },
    { 24, P,  5.171508,         "cm Hg 0\xB0" "C",                 true,  787, 20 },
    { 25, P,  0.05171508,       "m Hg 0\xB0" "C",                  true,  788, 34 },
    { 26, P,  51.71508,         "Torr",                            false, 789, 21 },
    { 27, P,  51715.08,         "mTorr",                           false, 790, 10 },
    { 28, P,  51715.08,         "\xB5Hg 0\xB0" "C",                true,  791, 32 },
    { 29, P,  703.089,          "mm H\x91O 4\xB0" "C",             true,  792, 16 },
    { 30, P,  70.3089,          "cm H\x91O 4\xB0" "C",             true,  793, 17 },
    { 31, P,  0.703089,         "m H\x91O 4\xB0" "C",              true,  794, 18 },
    { 32, P,  704.336017,       "mm H\x91O 20\xB0" "C",            true,  795, 37 },
    { 33, P,  70.4336017,       "cm H\x91O 20\xB0" "C",            true,  796, 38 },
    { 34, P,  0.704336017,      "m H\x91O 20\xB0" "C",             true,  797, 39 },
    { 35, P,  0.6838528,        "m SW",                            true,  798, 27 },
    { 36, P,  70.30697,         "g/cm\xB2",                        true,  799, 25 },
    { 37, P,  0.07030697,       "kg/cm\xB2",                       true,  800, 26 },
    { 38, P,  703.0697,         "kg/m\xB2",                        true,  801, NONE },
    { 39, P,  1.0,              "User 1",                          false, 802, NONE },
    { 40, P,  1.0,              "User 2",                          false, 803, NONE },
    { 41, P,  1.0,              "User 3",                          false, 804, NONE },
    { 42, P,  1.0,              "User 4",                          false, 805, NONE },
    { 43, P,  1.0,              "Counts",                          false, 806, NONE },
    { 44, P,  1.0,              "% of Range",                      false, 807, 31 },
    // 45 (% of range without offset) shares the name, factor, flag and text of 44.
    { 45, P,  1.0,              "% of Range",                      false, 807, NONE },
    { 46, P,  1.0,              "% DUT Range",                     false, 808, NONE },
    { 47, P,  1.0,              "Ratio",                           false, 809, NONE },
    { 48, A,  1.0,              "Feet",                            false, 810, 40 },
    { 49, A,  0.000189394,      "Miles",                           false, 811, 41 },
    { 50, A,  0.30480061,       "Meters",                          true,  812, 42 },
    { 51, A,  0.0003048,        "km",                              true,  813, 43 },
    { 52, S,  1.0,              "Knots",                           false, 814, 44 },
    { 53, S,  1.150779449,      "MPH",                             false, 815, 45 },
    { 54, S,  1.687809859,      "Ft/sec",                          false, 816, 46 },
    { 55, S,  0.514444466,      "m/s",                             true,  817, 47 },
    { 56, S,  1.852000076,      "km/hr",                           true,  818, 48 },
    { 57, S,  0.001511773,      "Mach",                            false, 819, 49 },
    { 58, TM, 1.0,              "Sec",                             false, 820, NONE },
    { 59, TM, 60.0,             "Min",                             false, 821, NONE },
    { 60, TM, 3600.0,           "Hour",                            false, 822, NONE },
    { 61, TM, 10800.0,          "3 Hr",                            false, 823, NONE },
    { 62, TP, 1.8,              "\xC2\xB0" "F",                    false, 824, NONE },
    { 63, TP, 1.0,              "\xC2\xB0" "C",                    true,  825, NONE },
    { 64, TP, 1.0,              "K",                               true,  826, NONE },
    // The inch and the foot by their definitions (25.4 mm, 0.3048 m): a
    // height set in one length unit reads back in another without residue.
    { 65, L,  1.0 / 0.0254,     "inch",                            false, 827, NONE },
    { 66, L,  1.0 / 0.3048,     "foot",                            false, 828, NONE },
    { 67, L,  100.0,            "cm",                              true,  829, NONE },
    { 68, L,  1.0,              "meter",                           true,  830, NONE },
    { 69, L,  1000.0,           "mm",                              true,  831, NONE },
    { 70, AR, 0.0,              nullptr,                           false, 832, NONE },
    { 71, AR, 0.0,              nullptr,                           false, 833, NONE },
    { 72, AR, 0.0,              nullptr,                           false, 834, NONE },
    { 73, AR, 0.0,              nullptr,                           false, 835, NONE },
    { 74, V,  0.0,              nullptr,                           false, 836, NONE },
    { 75, V,  0.0,              nullptr,                           false, 837, NONE },
    { 76, V,  0.0,              nullptr,                           false, 838, NONE },
    { 77, V,  0.0,              nullptr,                           false, 839, NONE },
    { 78, D,  0.062429767,      "lbs/cuft",                        false, 840, NONE },
    { 79, D,  1.0,              "grams/liter",                     true,  841, NONE },
    { 80, D,  1.0,              "kg/m\xB3",                        true,  842, NONE },
    { 81, AC, 3.2808399,        "ft/s\xB2",                        false, 843, NONE },
    { 82, AC, 100.0,            "cm/s\xB2",                        true,  844, NONE },
    { 83, AC, 1.0,              "m/s\xB2",                         true,  845, NONE },
    { 84, E,  1000.0,           "mA",                              false, 846, NONE },
    { 85, E,  1.0,              "Amps",                            false, 847, NONE },
    { 86, E,  1000.0,           "mV",                              false, 848, NONE },
    { 87, E,  1.0,              "Volts",                           false, 849, NONE },
    { 88, P,  0.0,              nullptr,                           false, 850, NONE },
    { 89, P,  0.0,              nullptr,                           false, 851, NONE },
    { 90, P,  0.0,              nullptr,                           false, 852, NONE },
    { 91, P,  0.0,              nullptr,                           false, 853, NONE },
    // M15S counts as time with the factor of Min.
    { 92, TM, 60.0,             "M15S",                            false, 464, NONE },
    { 93, P,  0.0,              nullptr,                           false, 854, NONE },
};

// The position of a row is its SCPI index, so the order must not change; the first column links
// back to the unit code, and each code occurs once. The direction of the factor depends on the
// index. In rows 0 to 16 a value times the factor is bar: 250 mbar * 0.001 = 0.25 bar. From row 21
// on a psi value is multiplied: 2 psi * 16 = 32 OSI. Rows 17 to 20 hold 0.0, which must not be
// used as a divisor. Three rows are named "user", so only the code tells them apart.
const ScpiUnitRecord kScpiUnitTable[kScpiUnitRows] = {
    // bar per unit
    { 16, 1.0,          "bar",                     true  },
    { 17, 0.001,        "mbar",                    true  },
    { 18, 0.00001,      "Pa",                      true  },
    {  0, 0.06894757,   "psi",                     false },
    { 15, 1.01325,      "atm",                     false },
    { 37, 0.980665,     "kp/cm2",                  true  },
    {  1, 0.0004788026, "lbf/ft2",                 false },
    { 20, 0.01,         "kPa",                     true  },
    { 30, 0.0009806378, "cmH2O(4\xB0" "C)",        true  },
    {  7, 0.00249082,   "inH2O(4\xB0" "C)",        false },
    {  8, 0.0024864,    "inH2O(20\xB0" "C)",       false },
    {  9, 0.0024884,    "inH2O(60\xB0" "F)",       false },
    { 10, 0.0298898,    "ftH2O(4\xB0" "C)",        false },
    { 23, 0.001333224,  "mmHg(0\xB0" "C)",         true  },
    { 24, 0.01333224,   "cmHg(0\xB0" "C)",         true  },
    {  5, 0.0338638,    "inHg(0\xB0" "C)",         false },
    {  6, 0.0337685,    "inHg(60\xB0" "F)",        false },
    // no factor
    { 44, 0.0,          "- -",                     false },
    { 39, 0.0,          "user",                    false },
    { 40, 0.0,          "user",                    false },
    { 41, 0.0,          "user",                    false },
    // units per psi (row 24 differs from the pressure table on purpose)
    {  2, 16.0,         "OSI",                     false },
    {  3, 0.0005,       "TSI",                     false },
    {  4, 0.072,        "TSF",                     false },
    { 11, 2.310814,     "ftH2O 20C",               false },
    { 12, 2.308966,     "ftH2O 60F",               false },
    { 13, 26.92334,     "inSW",                    false },
    { 14, 2.243611,     "ftSW",                    false },
    { 19, 68.94757,     "hPa",                     true  },
    { 21, 0.006894757,  "MPa",                     true  },
    { 22, 68947.57,     "dyn/cm2",                 true  },
    { 25, 0.05171508,   "mHg 0C",                  true  },
    { 26, 51.71508,     "Torr",                    false },
    { 27, 51715.08,     "mTorr",                   false },
    { 28, 51715.08,     "uHg 0C",                  true  },
    { 29, 703.089,      "mmH2O 4C",                true  },
    { 31, 0.703089,     "mH2O 4C",                 true  },
    { 32, 704.336017,   "mmH2O 20C",               true  },
    { 33, 70.4336017,   "cmH2O 20C",               true  },
    { 34, 0.704336017,  "mH2O 20C",                true  },
    { 35, 0.6838528,    "mSW",                     true  },
    { 36, 70.30697,     "g/cm2",                   true  },
    { 38, 703.0697,     "Kg/m2",                   true  },
};
// clang-format on
