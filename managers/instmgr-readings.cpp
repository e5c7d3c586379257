// The instrument manager's handlers: readings, rates and air-data values.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/instmgr.h"

// QRY_AR
const cResponse* cInstMgr::GetNamedChannelRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_STD
const cResponse* cInstMgr::GetStandardReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AB
const cResponse* cInstMgr::GetReadingsAB(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ABCBARO
const cResponse* cInstMgr::GetReadingsABCBaro(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AMINUSB
const cResponse* cInstMgr::GetAMinusB(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BMINUSC
const cResponse* cInstMgr::GetBMinusC(cMessage&) { return &RESPONSE_FAIL; }

// QRY_READING
const cResponse* cInstMgr::GetReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DISPLAY_READING
const cResponse* cInstMgr::GetDisplayReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AUXILIARY_DISPLAY_READING
const cResponse* cInstMgr::GetAuxiliaryDisplayReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SPECIFIC_READING
const cResponse* cInstMgr::GetSpecificReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RATE
const cResponse* cInstMgr::GetRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RATE_SEC
const cResponse* cInstMgr::GetRatePerSecond(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RATE_LTM
const cResponse* cInstMgr::GetWindowRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DISPLAY_RATE
const cResponse* cInstMgr::GetDisplayRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SPECIFIC_RATE
const cResponse* cInstMgr::GetSpecificRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PRESSURE
const cResponse* cInstMgr::GetPressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PRESSURE_RATE
const cResponse* cInstMgr::GetPressureRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ALTITUDE
const cResponse* cInstMgr::GetAltitude(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ALTITUDE_RATE
const cResponse* cInstMgr::GetAltitudeRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AIRSPEED
const cResponse* cInstMgr::GetAirspeed(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AIRSPEED_RATE
const cResponse* cInstMgr::GetAirspeedRate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PFS
const cResponse* cInstMgr::GetPercentFullScale(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PFSR
const cResponse* cInstMgr::GetRatePercentFullScale(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BARO
const cResponse* cInstMgr::GetBarometricReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ACTIVE
const cResponse* cInstMgr::GetActiveSensor(cMessage&) { return &RESPONSE_FAIL; }
