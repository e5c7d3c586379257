// The linearization screen (ScreenId 16): the linearization of a channel,
// its points and its error graph.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppLinearize : public cAppStub {
public:
    static constexpr int kScreenId = 16;

    explicit cAppLinearize(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppLinearize", 580, CMD_APP_LINEARIZE_RESET)
    {
    }

    // The channel the screen shows: channel A until its channel command is built.
    int GetChannel() const { return kChannelA; }
};
