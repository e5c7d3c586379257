// Sensor-manager handlers: module maintenance and module communication.
// QRY_MSPTYPE lives with the measure-type handlers (senmgr-measure-type.cpp).
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_REMOTE_SENSOR_BAUD
const cResponse* cSensorMgr::OnRemoteSensorBaud(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSINIT
const cResponse* cSensorMgr::OnModuleInit(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSMANUF
const cResponse* cSensorMgr::OnModuleManufacturer(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSMODEL
const cResponse* cSensorMgr::OnModuleModel(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSSN
const cResponse* cSensorMgr::OnModuleSerialNumber(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSACC
const cResponse* cSensorMgr::OnModuleAccuracy(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSACCSTR
const cResponse* cSensorMgr::OnModuleAccuracyText(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSPTYPE
const cResponse* cSensorMgr::OnModulePressureType(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSUNITS
const cResponse* cSensorMgr::OnModuleUnits(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSRNGMIN
const cResponse* cSensorMgr::OnModuleRangeMin(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSRNGMAX
const cResponse* cSensorMgr::OnModuleRangeMax(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSPGAIN
const cResponse* cSensorMgr::OnModulePressureGain(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSPOFFS
const cResponse* cSensorMgr::OnModulePressureOffset(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSTGAIN
const cResponse* cSensorMgr::OnModuleTemperatureGain(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSTOFFS
const cResponse* cSensorMgr::OnModuleTemperatureOffset(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSPROFFS
const cResponse* cSensorMgr::OnModulePressureRangeOffset(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSCOEFF
const cResponse* cSensorMgr::OnModuleCoefficient(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSDOC
const cResponse* cSensorMgr::OnModuleCalibrationDate(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSCKSUM
const cResponse* cSensorMgr::OnModuleChecksum(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSSPEED
const cResponse* cSensorMgr::OnModuleSpeed(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSOC
const cResponse* cSensorMgr::OnModuleOutputCode(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSZDC
const cResponse* cSensorMgr::OnModuleZeroDrift(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSSDC
const cResponse* cSensorMgr::OnModuleSpanDrift(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSCM
const cResponse* cSensorMgr::OnModuleCmValue(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANARNGMIN
const cResponse* cSensorMgr::OnModuleAnalogRangeMin(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANARNGMAX
const cResponse* cSensorMgr::OnModuleAnalogRangeMax(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANAZERO
const cResponse* cSensorMgr::OnModuleAnalogZero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANAMZERO
const cResponse* cSensorMgr::OnModuleAnalogFactoryZero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANASPAN
const cResponse* cSensorMgr::OnModuleAnalogSpan(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANAMSPAN
const cResponse* cSensorMgr::OnModuleAnalogFactorySpan(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSANACOEFF
const cResponse* cSensorMgr::OnModuleAnalogCoefficient(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSDATALOAD
const cResponse* cSensorMgr::OnModuleDataLoad(cMessage&) { return &RESPONSE_FAIL; }

// CMD_MSDATASAVE
const cResponse* cSensorMgr::OnModuleDataSave(cMessage&) { return &RESPONSE_FAIL; }

// QRY_REMOTE_SENSOR_BAUD
const cResponse* cSensorMgr::QueryRemoteSensorBaud(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSID
const cResponse* cSensorMgr::QueryModuleIdentity(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSMANUF
const cResponse* cSensorMgr::QueryModuleManufacturer(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSMODEL
const cResponse* cSensorMgr::QueryModuleModel(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSSN
const cResponse* cSensorMgr::QueryModuleSerialNumber(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSVER
const cResponse* cSensorMgr::QueryModuleVersion(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSACC
const cResponse* cSensorMgr::QueryModuleAccuracy(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSACCSTR
const cResponse* cSensorMgr::QueryModuleAccuracyText(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSUNITS
const cResponse* cSensorMgr::QueryModuleUnits(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSRNGMIN
const cResponse* cSensorMgr::QueryModuleRangeMin(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSRNGMAX
const cResponse* cSensorMgr::QueryModuleRangeMax(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSRNGSPAN
const cResponse* cSensorMgr::QueryModuleRangeSpan(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSPGAIN
const cResponse* cSensorMgr::QueryModulePressureGain(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSPOFFS
const cResponse* cSensorMgr::QueryModulePressureOffset(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSTGAIN
const cResponse* cSensorMgr::QueryModuleTemperatureGain(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSTOFFS
const cResponse* cSensorMgr::QueryModuleTemperatureOffset(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSPROFFS
const cResponse* cSensorMgr::QueryModulePressureRangeOffset(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSCOEFF
const cResponse* cSensorMgr::QueryModuleCoefficient(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSDOC
const cResponse* cSensorMgr::QueryModuleCalibrationDate(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSCKSUM
const cResponse* cSensorMgr::QueryModuleChecksum(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSERROR
const cResponse* cSensorMgr::QueryModuleError(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSUNDERRANGE
const cResponse* cSensorMgr::QueryModuleUnderRange(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSOVERRANGE
const cResponse* cSensorMgr::QueryModuleOverRange(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSSPEED
const cResponse* cSensorMgr::QueryModuleSpeed(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSOC
const cResponse* cSensorMgr::QueryModuleOutputCode(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSZDC
const cResponse* cSensorMgr::QueryModuleZeroDrift(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSSDC
const cResponse* cSensorMgr::QueryModuleSpanDrift(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSCM
const cResponse* cSensorMgr::QueryModuleCmValue(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANARNGMIN
const cResponse* cSensorMgr::QueryModuleAnalogRangeMin(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANARNGMAX
const cResponse* cSensorMgr::QueryModuleAnalogRangeMax(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANAZERO
const cResponse* cSensorMgr::QueryModuleAnalogZero(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANAMZERO
const cResponse* cSensorMgr::QueryModuleAnalogFactoryZero(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANASPAN
const cResponse* cSensorMgr::QueryModuleAnalogSpan(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANAMSPAN
const cResponse* cSensorMgr::QueryModuleAnalogFactorySpan(cMessage&) { return &RESPONSE_FAIL; }

// QRY_MSANACOEFF
const cResponse* cSensorMgr::QueryModuleAnalogCoefficient(cMessage&) { return &RESPONSE_FAIL; }
