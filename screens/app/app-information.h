// The instrument information screen (ScreenId 5): who services the
// instrument, its identity, versions and sensors, read only.
//
// Stub until the screen is built: its title and a record of its calls
// (screens/app/app-stub.h).
#pragma once

#include "screens/app/app-stub.h"

class cAppInformation : public cAppStub {
public:
    static constexpr int kScreenId = 5;

    explicit cAppInformation(const WindowAttributes& attributes)
        : cAppStub(attributes, "cAppInformation", 16)
    {
    }
};
