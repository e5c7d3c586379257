// The numeric entry dialog (InputId 15): a value typed on the numeric keypad.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputNumeric : public cInputStub {
public:
    static constexpr int kInputId = 15;

    explicit cInputNumeric(const WindowAttributes& attributes) : cInputStub(attributes, "cInputNumeric") {}
};
