// The echo dialog (InputId 25): the echo of the RS-232 line on or off.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputEcho : public cInputStub {
public:
    static constexpr int kInputId = 25;

    explicit cInputEcho(const WindowAttributes& attributes) : cInputStub(attributes, "cInputEcho", 496) {}
};
