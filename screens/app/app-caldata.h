// The calibration-data screen (ScreenId 13): the calibration date, interval
// and certificate of a channel's sensor.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppCalData : public cAppStub {
public:
    static constexpr int kScreenId = 13;

    explicit cAppCalData(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppCalData", 519, CMD_APP_CALDATA_RESET)
    {
    }

    // The channel the screen shows: channel A until its channel command is built.
    int GetChannel() const { return kChannelA; }
};
