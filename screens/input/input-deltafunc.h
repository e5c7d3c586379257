// The delta function dialog (InputId 19): the function of the computed
// channel.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputDeltaFunc : public cInputStub {
public:
    static constexpr int kInputId = 19;

    explicit cInputDeltaFunc(const WindowAttributes& attributes) : cInputStub(attributes, "cInputDeltaFunc", 109) {}
};
