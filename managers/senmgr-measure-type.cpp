// Sensor-manager handlers: measure type and emulation.
// Also QRY_MSPTYPE, QRY_EMULATION, which these handlers use.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_ABSOLUTE
const cResponse* cSensorMgr::OnAbsolute(cMessage&) { return &RESPONSE_FAIL; }

// CMD_GAUGE
const cResponse* cSensorMgr::OnGauge(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MTYPE
const cResponse* cSensorMgr::OnMeasureType(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TOGGLE_MTYPE
const cResponse* cSensorMgr::OnToggleMeasureType(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MEASURE_TYPE_NATIVE
const cResponse* cSensorMgr::OnMeasureTypeNative(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MEASURE_TYPE_EMULATED
const cResponse* cSensorMgr::OnMeasureTypeEmulated(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FORCE_TO_PRESSURE
const cResponse* cSensorMgr::OnForceToPressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSPTYPE
const cResponse* cSensorMgr::QueryModulePressureType(cMessage&) { return &RESPONSE_FAIL; }

// QRY_EMULATION
const cResponse* cSensorMgr::QueryEmulation(cMessage&) { return &RESPONSE_FAIL; }
