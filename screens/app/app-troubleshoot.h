// The troubleshoot screen (ScreenId 7): the recent errors and the traffic of
// the remote ports. The screen manager hands it every new reading, shown or
// not.
//
// Stub until the screen is built: its title and a record of its calls
// (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppTroubleshoot : public cAppStub {
public:
    static constexpr int kScreenId = 7;

    explicit cAppTroubleshoot(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppTroubleshoot", 185)
    {
    }
};
