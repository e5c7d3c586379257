// The usage screen (ScreenId 19): the instrument's identity and its operating
// hours.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppUsage : public cAppStub {
public:
    static constexpr int kScreenId = 19;

    explicit cAppUsage(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppUsage", 864, CMD_APP_USAGE_RESET)
    {
    }
};
