// Sensor-manager handlers: channel state.
// QRY_TARE_EN lives with the tare handlers (senmgr-calibration.cpp).
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_ACTIVE
const cResponse* cSensorMgr::OnActive(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RANGE
const cResponse* cSensorMgr::OnRange(cMessage&) { return &RESPONSE_FAIL; }

// CMD_PEAKRESET
const cResponse* cSensorMgr::OnPeakReset(cMessage&) { return &RESPONSE_FAIL; }

// CMD_XDEFAULT
const cResponse* cSensorMgr::OnChannelDefaults(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HAS_TEMPERATURE
const cResponse* cSensorMgr::QueryHasTemperature(cMessage&) { return &RESPONSE_FAIL; }

// QRY_TEMPERATURE
const cResponse* cSensorMgr::QueryTemperature(cMessage&) { return &RESPONSE_FAIL; }
