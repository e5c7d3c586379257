// The instrument manager's handlers: copy of the settings and the program to permanent storage.
//
// Not built yet: each handler answers the shared failure response.
#include "managers/instmgr.h"

// CMD_SAVE_SETTINGS_AND_EXEC_TO_PERMANENT
const cResponse* cInstMgr::SaveToPermanentStorage(cMessage&) { return &RESPONSE_FAIL; }
