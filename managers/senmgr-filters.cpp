// Sensor-manager handlers: filters.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/senmgr.h"

// CMD_FILTER
const cResponse* cSensorMgr::OnFilter(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RFILTER
const cResponse* cSensorMgr::OnRateFilter(cMessage&) { return &RESPONSE_FAIL; }

// CMD_WINDOW
const cResponse* cSensorMgr::OnWindow(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RWINDOW
const cResponse* cSensorMgr::OnRateWindow(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FIXFILT
const cResponse* cSensorMgr::OnFilterPreset(cMessage&) { return &RESPONSE_FAIL; }

// CMD_AVGFILT
const cResponse* cSensorMgr::OnAverageFilter(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FILTERFREQ
const cResponse* cSensorMgr::OnFilterFrequency(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RFILTERFREQ
const cResponse* cSensorMgr::OnRateFilterFrequency(cMessage&) { return &RESPONSE_FAIL; }

// CMD_FILTERLEN
const cResponse* cSensorMgr::OnFilterLength(cMessage&) { return &RESPONSE_FAIL; }

// CMD_RFILTERLEN
const cResponse* cSensorMgr::OnRateFilterLength(cMessage&) { return &RESPONSE_FAIL; }
