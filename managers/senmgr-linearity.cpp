// Sensor-manager handlers: linearity and the true and actual pressure points.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_NEWTRUEPRESS
const cResponse* cSensorMgr::OnNewTruePressure(cMessage&) { return &RESPONSE_FAIL; }

// CMD_NEWTRUEPRESS_NOMINAL
const cResponse* cSensorMgr::OnNewTruePressureNominal(cMessage&) { return &RESPONSE_FAIL; }

// CMD_NEWTRUEPRESS_SET
const cResponse* cSensorMgr::OnNewTruePressureSet(cMessage&) { return &RESPONSE_FAIL; }

// CMD_NEWACTUALPRESS
const cResponse* cSensorMgr::OnNewActualPressure(cMessage&) { return &RESPONSE_FAIL; }

// CMD_REQUESTNEWACTUALPRESS
const cResponse* cSensorMgr::OnRequestNewActualPressure(cMessage&) { return &RESPONSE_FAIL; }

// CMD_NEWACTUALPRESS_SET
const cResponse* cSensorMgr::OnNewActualPressureSet(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITYEN
const cResponse* cSensorMgr::OnLinearityEnable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITYCALC
const cResponse* cSensorMgr::OnLinearityCalc(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FACTORY_LINEARITY_SEGMENT
const cResponse* cSensorMgr::OnFactoryLinearitySegment(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FACTORY_LINEARITY_SLOPE
const cResponse* cSensorMgr::OnFactoryLinearitySlope(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FACTORY_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::OnFactoryLinearityIntercept(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_POINTS
const cResponse* cSensorMgr::OnLinearityPoints(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_DIRECTION
const cResponse* cSensorMgr::OnLinearityDirection(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_RESTORE_FACTORY
const cResponse* cSensorMgr::OnLinearityRestoreFactory(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_SET_DEFAULT
const cResponse* cSensorMgr::OnLinearitySetDefault(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_SEGMENT
const cResponse* cSensorMgr::OnLinearitySegment(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_SLOPE
const cResponse* cSensorMgr::OnLinearitySlope(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::OnLinearityIntercept(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SAVE_LINEARITY
const cResponse* cSensorMgr::OnSaveLinearity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_SAVE_FACTORY_LINEARITY
const cResponse* cSensorMgr::OnSaveFactoryLinearity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_DEFAULT_LINEARITY
const cResponse* cSensorMgr::OnDefaultLinearity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_DEFAULT_FACTORY_LINEARITY
const cResponse* cSensorMgr::OnDefaultFactoryLinearity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TRANSFER_LINEARITY_TO_FACTORY
const cResponse* cSensorMgr::OnTransferLinearityToFactory(cMessage&) { return &RESPONSE_FAIL; }

// CMD_TRANSFER_FACTORY_TO_LINEARITY
const cResponse* cSensorMgr::OnTransferFactoryToLinearity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITYEN
const cResponse* cSensorMgr::QueryLinearityEnable(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITY_PRESENT
const cResponse* cSensorMgr::QueryLinearityPresent(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FACTORY_LINEARITY_POINTS
const cResponse* cSensorMgr::QueryFactoryLinearityPoints(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FACTORY_LINEARITY_SEGMENT
const cResponse* cSensorMgr::QueryFactoryLinearitySegment(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FACTORY_LINEARITY_SLOPE
const cResponse* cSensorMgr::QueryFactoryLinearitySlope(cMessage&) { return &RESPONSE_FAIL; }

// QRY_FACTORY_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::QueryFactoryLinearityIntercept(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITY_POINTS
const cResponse* cSensorMgr::QueryLinearityPoints(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITY_DIRECTION
const cResponse* cSensorMgr::QueryLinearityDirection(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITY_SEGMENT
const cResponse* cSensorMgr::QueryLinearitySegment(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITY_SLOPE
const cResponse* cSensorMgr::QueryLinearitySlope(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LINEARITY_INTERCEPT
const cResponse* cSensorMgr::QueryLinearityIntercept(cMessage&) { return &RESPONSE_FAIL; }

// QRY_TRUEPRESS
const cResponse* cSensorMgr::QueryTruePressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NEWTRUEPRESS
const cResponse* cSensorMgr::QueryNewTruePressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NEWTRUEPRESS_LOWERLIMIT
const cResponse* cSensorMgr::QueryNewTruePressureLowerLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NEWTRUEPRESS_UPPERLIMIT
const cResponse* cSensorMgr::QueryNewTruePressureUpperLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_ACTUALPRESS
const cResponse* cSensorMgr::QueryActualPressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NEWACTUALPRESS
const cResponse* cSensorMgr::QueryNewActualPressure(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NEWACTUALPRESS_LOWERLIMIT
const cResponse* cSensorMgr::QueryNewActualPressureLowerLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NEWACTUALPRESS_UPPERLIMIT
const cResponse* cSensorMgr::QueryNewActualPressureUpperLimit(cMessage&) { return &RESPONSE_FAIL; }
