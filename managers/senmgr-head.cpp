// Sensor-manager handlers: head-pressure correction.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_HEADEN
const cResponse* cSensorMgr::OnHeadEnable(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HEADHEIGHT
const cResponse* cSensorMgr::OnHeadHeight(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HHEIGHT
const cResponse* cSensorMgr::OnHeadHeightInches(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HEADPRESSUREMED
const cResponse* cSensorMgr::OnHeadMedium(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HEADPRESSUREGASTYPE
const cResponse* cSensorMgr::OnHeadGasType(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MEDIADENSITY
const cResponse* cSensorMgr::OnMediumDensity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_GASDENSITY
const cResponse* cSensorMgr::OnGasDensity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MEDIADENSITY_UNITS
const cResponse* cSensorMgr::OnMediumDensityUnits(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MEDIATEMP
const cResponse* cSensorMgr::OnMediumTemperature(cMessage&) { return &RESPONSE_FAIL; }

// CMD_GASTEMP
const cResponse* cSensorMgr::OnGasTemperature(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LGRAVITY
const cResponse* cSensorMgr::OnLocalGravity(cMessage&) { return &RESPONSE_FAIL; }

// CMD_LOCALGRAVITY
const cResponse* cSensorMgr::OnLocalGravityImperial(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HEADUNITSCATEGORY
const cResponse* cSensorMgr::OnHeadUnitsCategory(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADEN
const cResponse* cSensorMgr::QueryHeadEnable(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADHEIGHT
const cResponse* cSensorMgr::QueryHeadHeight(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HHEIGHT
const cResponse* cSensorMgr::QueryHeadHeightInches(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADHEIGHT_LOWERLIMIT
const cResponse* cSensorMgr::QueryHeadHeightLowerLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADHEIGHT_UPPERLIMIT
const cResponse* cSensorMgr::QueryHeadHeightUpperLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADPRESSUREMED
const cResponse* cSensorMgr::QueryHeadMedium(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADPRESSUREGASTYPE
const cResponse* cSensorMgr::QueryHeadGasType(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIADENSITY
const cResponse* cSensorMgr::QueryMediumDensity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_GASDENSITY
const cResponse* cSensorMgr::QueryGasDensity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIADENSITY_LOWERLIMIT
const cResponse* cSensorMgr::QueryMediumDensityLowerLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIADENSITY_UPPERLIMIT
const cResponse* cSensorMgr::QueryMediumDensityUpperLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIADENSITY_UNITS
const cResponse* cSensorMgr::QueryMediumDensityUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIATEMP
const cResponse* cSensorMgr::QueryMediumTemperature(cMessage&) { return &RESPONSE_FAIL; }

// QRY_GASTEMP
const cResponse* cSensorMgr::QueryGasTemperature(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIATEMP_LOWERLIMIT
const cResponse* cSensorMgr::QueryMediumTemperatureLowerLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MEDIATEMP_UPPERLIMIT
const cResponse* cSensorMgr::QueryMediumTemperatureUpperLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LGRAVITY
const cResponse* cSensorMgr::QueryLocalGravity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LOCALGRAVITY
const cResponse* cSensorMgr::QueryLocalGravityImperial(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LGRAVITY_LOWERLIMIT
const cResponse* cSensorMgr::QueryLocalGravityLowerLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LGRAVITY_UPPERLIMIT
const cResponse* cSensorMgr::QueryLocalGravityUpperLimit(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADUNITSCATEGORY
const cResponse* cSensorMgr::QueryHeadUnitsCategory(cMessage&) { return &RESPONSE_FAIL; }
