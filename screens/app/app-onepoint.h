// The one-point calibration screen (ScreenId 14).
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppOnePoint : public cAppStub {
public:
    static constexpr int kScreenId = 14;

    explicit cAppOnePoint(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppOnePoint", 540, CMD_APP_ONEPT_RESET)
    {
    }

    // The channel the screen shows: channel A until its channel command is built.
    int GetChannel() const { return kChannelA; }
};
