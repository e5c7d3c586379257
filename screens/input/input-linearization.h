// The linearization panel dialog (InputId 26): the adjust and save steps of
// the linearization screen.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputLinearization : public cInputStub {
public:
    static constexpr int kInputId = 26;

    explicit cInputLinearization(const WindowAttributes& attributes) : cInputStub(attributes, "cInputLinearization", 580) {}
};
