// Sensor-manager handlers: module calibration record.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_MSPAN
const cResponse* cSensorMgr::OnFactorySpan(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MZERO
const cResponse* cSensorMgr::OnFactoryZero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSPANA
const cResponse* cSensorMgr::OnFactorySpanValue(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MZEROA
const cResponse* cSensorMgr::OnFactoryZeroValue(cMessage&) { return &RESPONSE_FAIL; }

// CMD_CERTIFICATE
const cResponse* cSensorMgr::OnCertificate(cMessage&) { return &RESPONSE_FAIL; }

// CMD_DOC
const cResponse* cSensorMgr::OnCalibrationDate(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LOCALE_DOC
const cResponse* cSensorMgr::OnLocaleCalibrationDate(cMessage&) { return &RESPONSE_FAIL; }

// CMD_CAL_INTERVAL
const cResponse* cSensorMgr::OnCalibrationInterval(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ONEPTCLR
const cResponse* cSensorMgr::OnOnePointClear(cMessage&) { return &RESPONSE_FAIL; }
