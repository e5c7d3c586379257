// The two-point calibration screen (ScreenId 15).
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppTwoPoint : public cAppStub {
public:
    static constexpr int kScreenId = 15;

    explicit cAppTwoPoint(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppTwoPoint", 541, CMD_APP_TWOPT_RESET)
    {
    }

    // The channel the screen shows: channel A until its channel command is built.
    int GetChannel() const { return kChannelA; }
};
