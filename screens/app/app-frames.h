// The frames screen (ScreenId 2): the display format and the channel of
// each frame of the measurement screen.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppFrames : public cAppStub {
public:
    static constexpr int kScreenId = 2;

    explicit cAppFrames(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppFrames", 12, CMD_APP_FRAMES_RESET)
    {
    }
};
