// The baud dialog (InputId 23): the five speeds of the RS-232 line.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputBaud : public cInputStub {
public:
    static constexpr int kInputId = 23;

    explicit cInputBaud(const WindowAttributes& attributes) : cInputStub(attributes, "cInputBaud", 491) {}
};
