// The resolution dialog (InputId 11): the display resolution of a channel.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputResolution : public cInputStub {
public:
    static constexpr int kInputId = 11;

    explicit cInputResolution(const WindowAttributes& attributes) : cInputStub(attributes, "cInputResolution", 445) {}
};
