// Sensor-manager handlers: sensor information, range, measure-type,
// calibration-record and barometric queries.
// QRY_PRESENT lives with the measurement cycle (senmgr-cycle.cpp); QRY_EMULATION
// with the measure-type handlers.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// QRY_PEAKMIN
const cResponse* cSensorMgr::QueryPeakMin(cMessage&) { return &RESPONSE_FAIL; }

// QRY_PEAKMAX
const cResponse* cSensorMgr::QueryPeakMax(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ACTIVE
const cResponse* cSensorMgr::QueryActive(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGE
const cResponse* cSensorMgr::QueryRange(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGE_CHANGE
const cResponse* cSensorMgr::QueryRangeChange(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGE_COUNT
const cResponse* cSensorMgr::QueryRangeCount(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGEMIN_NATIVE_PTYPE
const cResponse* cSensorMgr::QueryRangeMinNative(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGEMAX_NATIVE_PTYPE
const cResponse* cSensorMgr::QueryRangeMaxNative(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGEMIN
const cResponse* cSensorMgr::QueryRangeMin(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGEMAX
const cResponse* cSensorMgr::QueryRangeMax(cMessage&) { return &RESPONSE_FAIL; }

// QRY_RANGESPAN
const cResponse* cSensorMgr::QueryRangeSpan(cMessage&) { return &RESPONSE_FAIL; }

// QRY_XDID
const cResponse* cSensorMgr::QueryTransducerIdentity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SPECIFIC_XDID
const cResponse* cSensorMgr::QuerySpecificTransducerIdentity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BAROID
const cResponse* cSensorMgr::QueryBarometerIdentity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_XDSN
const cResponse* cSensorMgr::QueryTransducerSerialNumber(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ABSOLUTE
const cResponse* cSensorMgr::QueryAbsolute(cMessage&) { return &RESPONSE_FAIL; }

// QRY_GAUGE
const cResponse* cSensorMgr::QueryGauge(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MTYPE
const cResponse* cSensorMgr::QueryMeasureType(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CERTIFICATE
const cResponse* cSensorMgr::QueryCertificate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CERTIFICATE_PRESENT
const cResponse* cSensorMgr::QueryCertificatePresent(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DOC
const cResponse* cSensorMgr::QueryCalibrationDate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LOCALE_DOC
const cResponse* cSensorMgr::QueryLocaleCalibrationDate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CAL_INTERVAL
const cResponse* cSensorMgr::QueryCalibrationInterval(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CAL_INTERVAL_PRESENT
const cResponse* cSensorMgr::QueryCalibrationIntervalPresent(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BARO_PRESENT
const cResponse* cSensorMgr::QueryBarometerPresent(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BARO_PRESS
const cResponse* cSensorMgr::QueryBarometricPressure(cMessage&) { return &RESPONSE_FAIL; }
