// Sensor-manager handlers: calibration.
// Also QRY_TARE_EN, which these handlers use.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// QRY_TARE_EN
const cResponse* cSensorMgr::QueryTareEnable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ZERO
const cResponse* cSensorMgr::OnZero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ZERO_AND_SAVE
const cResponse* cSensorMgr::OnZeroAndSave(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ZEROA
const cResponse* cSensorMgr::OnZeroValue(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SPAN
const cResponse* cSensorMgr::OnSpan(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SPANA
const cResponse* cSensorMgr::OnSpanValue(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LOW_POINT_REFERENCE
const cResponse* cSensorMgr::OnLowPointReference(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LOW_POINT_READING
const cResponse* cSensorMgr::OnLowPointReading(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HIGH_POINT_REFERENCE
const cResponse* cSensorMgr::OnHighPointReference(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HIGH_POINT_READING
const cResponse* cSensorMgr::OnHighPointReading(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SENDZERO
const cResponse* cSensorMgr::OnSendZero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SENDSPAN
const cResponse* cSensorMgr::OnSendSpan(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TARE
const cResponse* cSensorMgr::OnTare(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TARE_VALUE
const cResponse* cSensorMgr::OnTareValue(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TARE_EN
const cResponse* cSensorMgr::OnTareEnable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ONEPT
const cResponse* cSensorMgr::OnOnePoint(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ONEPTEN
const cResponse* cSensorMgr::OnOnePointEnable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_1PT
const cResponse* cSensorMgr::OnSetZero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_2PT
const cResponse* cSensorMgr::OnTwoPoint(cMessage&) { return &RESPONSE_FAIL; }

// CMD_CALRESET
const cResponse* cSensorMgr::OnCalibrationReset(cMessage&) { return &RESPONSE_FAIL; }

// CMD_BAROCALDISABLE
const cResponse* cSensorMgr::OnBarometerCalibrationDisable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SAVE_FACTORY
const cResponse* cSensorMgr::OnSaveFactory(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SAVE_CAL
const cResponse* cSensorMgr::OnSaveCalibration(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSPAN
const cResponse* cSensorMgr::QueryFactorySpan(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MZERO
const cResponse* cSensorMgr::QueryFactoryZero(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ZERO
const cResponse* cSensorMgr::QueryZero(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSZERO
const cResponse* cSensorMgr::QueryUserZero(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MIN_ZERO_ADJ
const cResponse* cSensorMgr::QueryMinZeroAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MAX_ZERO_ADJ
const cResponse* cSensorMgr::QueryMaxZeroAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MIN_ZERO_PRESS
const cResponse* cSensorMgr::QueryMinZeroPressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MAX_ZERO_PRESS
const cResponse* cSensorMgr::QueryMaxZeroPressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_SPAN
const cResponse* cSensorMgr::QuerySpan(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MIN_SPAN_ADJ
const cResponse* cSensorMgr::QueryMinSpanAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MAX_SPAN_ADJ
const cResponse* cSensorMgr::QueryMaxSpanAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MIN_LOW_POINT_ADJ
const cResponse* cSensorMgr::QueryMinLowPointAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MAX_LOW_POINT_ADJ
const cResponse* cSensorMgr::QueryMaxLowPointAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MIN_HIGH_POINT_ADJ
const cResponse* cSensorMgr::QueryMinHighPointAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MAX_HIGH_POINT_ADJ
const cResponse* cSensorMgr::QueryMaxHighPointAdjust(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LOW_POINT_REFERENCE
const cResponse* cSensorMgr::QueryLowPointReference(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LOW_POINT_READING
const cResponse* cSensorMgr::QueryLowPointReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HIGH_POINT_REFERENCE
const cResponse* cSensorMgr::QueryHighPointReference(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HIGH_POINT_READING
const cResponse* cSensorMgr::QueryHighPointReading(cMessage&) { return &RESPONSE_FAIL; }

// QRY_TARE
const cResponse* cSensorMgr::QueryTare(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ONEPTEN
const cResponse* cSensorMgr::QueryOnePointEnable(cMessage&) { return &RESPONSE_FAIL; }

// QRY_BAROCALDISABLE
const cResponse* cSensorMgr::QueryBarometerCalibrationDisable(cMessage&) { return &RESPONSE_FAIL; }
