// Sensor-manager handlers: accuracy and uncertainty queries.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// QRY_ACCURACY
const cResponse* cSensorMgr::QueryAccuracy(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ACCURACYST
const cResponse* cSensorMgr::QueryAccuracyText(cMessage&) { return &RESPONSE_FAIL; }

// QRY_QUARVIMETRIC
const cResponse* cSensorMgr::QueryTurndown(cMessage&) { return &RESPONSE_FAIL; }

// QRY_QVBREAKPT
const cResponse* cSensorMgr::QueryTurndownBreakpoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_UNCERTAINTY
const cResponse* cSensorMgr::QueryUncertainty(cMessage&) { return &RESPONSE_FAIL; }

// QRY_UNCERTAINTY_INFO_ADDITIVE
const cResponse* cSensorMgr::QueryUncertaintyAdditive(cMessage&) { return &RESPONSE_FAIL; }

// QRY_UNCERTAINTY_INFO_FSERROR
const cResponse* cSensorMgr::QueryUncertaintyFullScaleError(cMessage&) { return &RESPONSE_FAIL; }

// QRY_UNCERTAINTY_INFO_READINGERROR
const cResponse* cSensorMgr::QueryUncertaintyReadingError(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BELOWQVBREAKPT
const cResponse* cSensorMgr::QueryBelowTurndownBreakpoint(cMessage&) { return &RESPONSE_FAIL; }

// QRY_IN_TOLERANCE
const cResponse* cSensorMgr::QueryInTolerance(cMessage&) { return &RESPONSE_FAIL; }
