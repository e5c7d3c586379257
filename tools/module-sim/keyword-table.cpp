/*
 * Holds the simulated module's starting data, one row per value or command, for two families in
 * one array. A row gives the query keyword, the set keyword, the initial text, whether an index is
 * used and a reply template; fields left out take the defaults in the header. An empty template
 * means the family's default, so LIN_COEFF with index 3 answers "3 0.0000000e+00", while CMD_SET
 * has its own and answers "CMD_SET = 0".
 */
#include "tools/module-sim/keyword-table.h"

// Default replies: addressed "{a} {k} {v}" ("{a} {k} {i} {v}" with an
// index), keyword "{v}" ("{i} {v}" with an index).
const sSimKeyword kSimKeywords[] = {
    // Addressed family.
    {SIM_ADDRESSED, "", "", "  14.69590 ,+0.00000", false, "{a}{v}"},
    {SIM_ADDRESSED, "ID", "", "ZENTAR,DPM100,600123,V3.10", false, ""},
    {SIM_ADDRESSED, "", "SAVE", "", false, ""},
    {SIM_ADDRESSED, "", "^|", "", false, ""},
    {SIM_ADDRESSED, "DC", "DC", "071524", false, ""},
    {SIM_ADDRESSED, "CI", "CI", "365", false, ""},
    {SIM_ADDRESSED, "U", "U", "0", false, ""},
    {SIM_ADDRESSED, "R-", "R-", "0.0000000e+00", false, ""},
    {SIM_ADDRESSED, "R+", "R+", "1.0000000e+02", false, ""},
    {SIM_ADDRESSED, "T", "T", "A", false, ""},
    {SIM_ADDRESSED, "ZC", "ZC", "0.0000000e+00", false, ""},
    {SIM_ADDRESSED, "SC", "SC", "1.0000000e+00", false, ""},
    {SIM_ADDRESSED, "LCC%", "LCC", "0.0000000e+00", true, ""},

    // Keyword family.
    {SIM_KEYWORD, "*IDN", "", "PELL,PTX100,950123,V1.20", false, ""},
    {SIM_KEYWORD, "PRESS", "", "14.69590,0.00000,0.00100,23.50,0", false, ""},
    {SIM_KEYWORD, "CMD_SET", "CMD_SET", "0", false, "CMD_SET = {v}"},
    {SIM_KEYWORD, "", "SAVE", "", false, ""},
    {SIM_KEYWORD, "", "^|", "", false, ""},
    {SIM_KEYWORD, "CAL_DATE", "CAL_DATE", "24,07,15", false, ""},
    {SIM_KEYWORD, "INTERVAL", "CAL_INTERVAL", "365", false, ""},
    {SIM_KEYWORD, "UNIT_INDEX", "UNIT_INDEX", "0", false, ""},
    {SIM_KEYWORD, "RANGE_MIN", "ZEN_RANGE_MIN", "0.0000000e+00", false, ""},
    {SIM_KEYWORD, "RANGE_MAX", "ZEN_RANGE_MAX", "1.0000000e+02", false, ""},
    {SIM_KEYWORD, "ZERO", "CAL_ZERO", "0.0000000e+00", false, ""},
    {SIM_KEYWORD, "SPAN", "CAL_SPAN", "1.0000000e+00", false, ""},
    {SIM_KEYWORD, "LIN_COEFF", "CAL_LIN_COEFF", "0.0000000e+00", true, ""},
};

// Taken from the array itself, so a new row needs no change here.
const unsigned kSimKeywordCount = sizeof kSimKeywords / sizeof kSimKeywords[0];
