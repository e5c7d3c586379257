// The head-pressure screen (ScreenId 17): the head-pressure correction of
// a channel.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppHeadPressure : public cAppStub {
public:
    static constexpr int kScreenId = 17;

    explicit cAppHeadPressure(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppHeadPressure", 600, CMD_APP_HEADPRESS_RESET)
    {
    }

    // The channel the screen shows: channel A until its channel command is built.
    int GetChannel() const { return kChannelA; }
};
