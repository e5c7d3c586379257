// Sensor-manager handlers: fifteen-second leak test and computed-channel mode.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_LEAK_TEST_MIN15S_START
const cResponse* cSensorMgr::OnLeakTest15sStart(cMessage&) { return &RESPONSE_FAIL; }

// CMD_DELTAF
const cResponse* cSensorMgr::OnDeltaFunction(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LEAK_TEST_MIN15S_IN_PROCESS
const cResponse* cSensorMgr::QueryLeakTest15sInProcess(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LEAK_TEST_MIN15S_COMPLETE
const cResponse* cSensorMgr::QueryLeakTest15sComplete(cMessage&) { return &RESPONSE_FAIL; }

// QRY_DELTAF
const cResponse* cSensorMgr::QueryDeltaFunction(cMessage&) { return &RESPONSE_FAIL; }
