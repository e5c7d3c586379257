// The upgrade screen (ScreenId 24): the instrument's program and the GPIB
// board's firmware from the USB stick.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppUpgrade : public cAppStub {
public:
    static constexpr int kScreenId = 24;

    explicit cAppUpgrade(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppUpgrade", 737, CMD_APP_UPGRADE_RESET)
    {
    }
};
