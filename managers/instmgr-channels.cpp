// The instrument manager's handlers: channel lists and head-pressure channels.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/instmgr.h"

// CMD_HEADPRESS_CHAN
const cResponse* cInstMgr::SetHeadPressureChannel(cMessage&) { return &RESPONSE_FAIL; }

// CMD_HEADPRESS_CHAN_ALL
const cResponse* cInstMgr::SetHeadPressureChannelAll(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LIST
const cResponse* cInstMgr::ListChannels(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LISTRNG
const cResponse* cInstMgr::ListRanges(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LISTCAL
const cResponse* cInstMgr::ListCalibrations(cMessage&) { return &RESPONSE_FAIL; }

// QRY_LISTSN
const cResponse* cInstMgr::ListSerialNumbers(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CHAN_ENUM
const cResponse* cInstMgr::GetChannelNumberText(cMessage&) { return &RESPONSE_FAIL; }

// QRY_NAME_TO_CHAN
const cResponse* cInstMgr::GetChannelNumber(cMessage&) { return &RESPONSE_FAIL; }

// QRY_CHAN_TO_TEXT
const cResponse* cInstMgr::GetChannelText(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADPRESS_CHAN
const cResponse* cInstMgr::GetHeadPressureChannel(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADPRESS_CHAN_ALL
const cResponse* cInstMgr::IsHeadPressureChannelAll(cMessage&) { return &RESPONSE_FAIL; }

// QRY_HEADEN_ANY_CHAN
const cResponse* cInstMgr::IsHeadCorrectionOnAnyChannel(cMessage&) { return &RESPONSE_FAIL; }
