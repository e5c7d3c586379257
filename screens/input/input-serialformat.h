// The serial format dialog (InputId 24): data bits, stop bits and parity of
// the RS-232 line.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputSerialFormat : public cInputStub {
public:
    static constexpr int kInputId = 24;

    explicit cInputSerialFormat(const WindowAttributes& attributes) : cInputStub(attributes, "cInputSerialFormat", 492) {}
};
