// The options screen (ScreenId 20): the installed options the user may
// switch.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppOptions : public cAppStub {
public:
    static constexpr int kScreenId = 20;

    explicit cAppOptions(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppOptions", 863, CMD_APP_OPTIONS_RESET, DCODE_BUTTONS)
    {
    }
};
