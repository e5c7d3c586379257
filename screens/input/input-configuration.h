// The configuration dialog (InputId 4): load, save and default of the four
// stored configurations.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputConfiguration : public cInputStub {
public:
    static constexpr int kInputId = 4;

    explicit cInputConfiguration(const WindowAttributes& attributes) : cInputStub(attributes, "cInputConfiguration", 135) {}
};
