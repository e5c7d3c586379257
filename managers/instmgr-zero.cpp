// The instrument manager's handlers: zero and autozero.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/instmgr.h"

// CMD_AZERO
const cResponse* cInstMgr::StartAutozero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_AZERO_ABORT
const cResponse* cInstMgr::AbortAutozero(cMessage&) { return &RESPONSE_FAIL; }

// CMD_ZERO_ONE
const cResponse* cInstMgr::ZeroOne(cMessage&) { return &RESPONSE_FAIL; }

// CMD_CLEAR_PROTOCOL_TIMEOUTS
const cResponse* cInstMgr::ClearProtocolTimeouts(cMessage&) { return &RESPONSE_FAIL; }

// QRY_AZERO
const cResponse* cInstMgr::GetAutozeroState(cMessage&) { return &RESPONSE_FAIL; }
