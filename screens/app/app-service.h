// The service screen (ScreenIds 12 and 18, one object): the password keypad
// that unlocks the calibration page (12) or the service page (18) of the
// main menu, and locks them again.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppService : public cAppStub {
public:
    static constexpr int kCalibrationScreenId = 12;
    static constexpr int kServiceScreenId = 18;

    explicit cAppService(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppService", 182, CMD_APP_SERVICE_RESET)
    {
    }

    // The show entry of both ids takes no message.
    void Activate() { cAppStub::Activate(cMessage()); }
};
