// The remote-interface screen (ScreenId 4): the settings of the remote ports.
//
// Stub until the screen is built: its title, its reset command and a
// record of its calls (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppRemote : public cAppStub {
public:
    static constexpr int kScreenId = 4;

    explicit cAppRemote(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppRemote", 15, CMD_APP_REMOTE_RESET)
    {
    }

    // The page the page query reports for this screen.
    int GetPage() const { return 0; }
};
