// Sensor-manager handlers: units, resolution and air-data settings.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_TAS_EN
const cResponse* cSensorMgr::OnTrueAirspeedEnable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TAS_TEMP
const cResponse* cSensorMgr::OnTrueAirspeedTemperature(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RES
const cResponse* cSensorMgr::OnResolution(cMessage&) { return &RESPONSE_FAIL; }

// CMD_UNITS
const cResponse* cSensorMgr::OnUnits(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RATE_UNITS
const cResponse* cSensorMgr::OnRateUnits(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SUB_UNITS
const cResponse* cSensorMgr::OnSubUnits(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SUB_UNITS_AUX_TWO
const cResponse* cSensorMgr::OnSubUnitsAuxTwo(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TEMPERATURE_UNITS
const cResponse* cSensorMgr::OnTemperatureUnits(cMessage&) { return &RESPONSE_FAIL; }

// CMD_UTABLE
const cResponse* cSensorMgr::OnUnitTable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_USER1S
const cResponse* cSensorMgr::OnUser1Scale(cMessage&) { return &RESPONSE_FAIL; }

// CMD_USER1B
const cResponse* cSensorMgr::OnUser1Base(cMessage&) { return &RESPONSE_FAIL; }

// CMD_USER1N
const cResponse* cSensorMgr::OnUser1Name(cMessage&) { return &RESPONSE_FAIL; }

// CMD_USER2S
const cResponse* cSensorMgr::OnUser2Scale(cMessage&) { return &RESPONSE_FAIL; }

// CMD_USER2B
const cResponse* cSensorMgr::OnUser2Base(cMessage&) { return &RESPONSE_FAIL; }

// CMD_USER2N
const cResponse* cSensorMgr::OnUser2Name(cMessage&) { return &RESPONSE_FAIL; }
