// The loudness dialog (InputId 3): the key click on or off.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputLoudness : public cInputStub {
public:
    static constexpr int kInputId = 3;

    explicit cInputLoudness(const WindowAttributes& attributes) : cInputStub(attributes, "cInputLoudness", 322) {}
};
