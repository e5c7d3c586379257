// The transducer settings screen (ScreenId 3): filter, resolution, units,
// auxiliary and calibration display, delta function and averaging of a
// channel.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppSensor : public cAppStub {
public:
    static constexpr int kScreenId = 3;

    explicit cAppSensor(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppSensor", 14, CMD_APP_SENSORS_RESET)
    {
    }

    // The channel the screen shows: channel A until its channel command is built.
    int GetChannel() const { return kChannelA; }
};
