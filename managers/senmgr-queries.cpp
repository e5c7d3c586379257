// Sensor-manager handlers: resolution, filter, unit and air-data queries.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// QRY_TAS_EN
const cResponse* cSensorMgr::QueryTrueAirspeedEnable(cMessage&) { return &RESPONSE_FAIL; }

// QRY_TAS_TEMP
const cResponse* cSensorMgr::QueryTrueAirspeedTemperature(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FILTERTYPE
const cResponse* cSensorMgr::QueryFilterType(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RFILTERTYPE
const cResponse* cSensorMgr::QueryRateFilterType(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FILTER
const cResponse* cSensorMgr::QueryFilter(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RFILTER
const cResponse* cSensorMgr::QueryRateFilter(cMessage&) { return &RESPONSE_FAIL; }

// QRY_WINDOW
const cResponse* cSensorMgr::QueryWindow(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RWINDOW
const cResponse* cSensorMgr::QueryRateWindow(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FIXFILT
const cResponse* cSensorMgr::QueryFilterPreset(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AVGFILT
const cResponse* cSensorMgr::QueryAverageFilter(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AVGFILTLEN
const cResponse* cSensorMgr::QueryAverageFilterLength(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FILTERFREQ
const cResponse* cSensorMgr::QueryFilterFrequency(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RFILTERFREQ
const cResponse* cSensorMgr::QueryRateFilterFrequency(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FILTERLEN
const cResponse* cSensorMgr::QueryFilterLength(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RFILTERLEN
const cResponse* cSensorMgr::QueryRateFilterLength(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DECPT
const cResponse* cSensorMgr::QueryDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SPECIFIC_DECPT
const cResponse* cSensorMgr::QuerySpecificDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RDECPT
const cResponse* cSensorMgr::QueryRateDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SUB_DECPT
const cResponse* cSensorMgr::QuerySubDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SUB_RDECPT
const cResponse* cSensorMgr::QuerySubRateDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PRESS_DECPT
const cResponse* cSensorMgr::QueryPressureDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PRESS_RDECPT
const cResponse* cSensorMgr::QueryPressureRateDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ALT_DECPT
const cResponse* cSensorMgr::QueryAltitudeDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ALT_RDECPT
const cResponse* cSensorMgr::QueryAltitudeRateDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AIR_DECPT
const cResponse* cSensorMgr::QueryAirspeedDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AIR_RDECPT
const cResponse* cSensorMgr::QueryAirspeedRateDecimalPoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RES
const cResponse* cSensorMgr::QueryResolution(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RES_HIGH_ALLOWED
const cResponse* cSensorMgr::QueryHighResolutionAllowed(cMessage&) { return &RESPONSE_FAIL; }

// QRY_UNITS
const cResponse* cSensorMgr::QueryUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RATE_UNITS
const cResponse* cSensorMgr::QueryRateUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SUB_UNITS
const cResponse* cSensorMgr::QuerySubUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_TEMPERATURE_UNITS
const cResponse* cSensorMgr::QueryTemperatureUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SUB_RATE_UNITS
const cResponse* cSensorMgr::QuerySubRateUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_UTABLE
const cResponse* cSensorMgr::QueryUnitTable(cMessage&) { return &RESPONSE_FAIL; }

// QRY_WUTABLE
const cResponse* cSensorMgr::QueryUnitTableWide(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USER1S
const cResponse* cSensorMgr::QueryUser1Scale(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USER1B
const cResponse* cSensorMgr::QueryUser1Base(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USER1N
const cResponse* cSensorMgr::QueryUser1Name(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USER2S
const cResponse* cSensorMgr::QueryUser2Scale(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USER2B
const cResponse* cSensorMgr::QueryUser2Base(cMessage&) { return &RESPONSE_FAIL; }

// QRY_USER2N
const cResponse* cSensorMgr::QueryUser2Name(cMessage&) { return &RESPONSE_FAIL; }
