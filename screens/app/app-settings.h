// The settings screen (ScreenId 1): the instrument's settings rows and the
// four stored configurations.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppSettings : public cAppStub {
public:
    static constexpr int kScreenId = 1;

    explicit cAppSettings(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppSettings", 11, CMD_APP_SETTINGS_RESET)
    {
    }
};
