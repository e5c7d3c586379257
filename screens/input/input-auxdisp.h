// The auxiliary display dialog (InputId 8): what the auxiliary lines of a
// channel's frame show.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputAuxiliaryDisplay : public cInputStub {
public:
    static constexpr int kInputId = 8;

    explicit cInputAuxiliaryDisplay(const WindowAttributes& attributes) : cInputStub(attributes, "cInputAuxiliaryDisplay", 325) {}
};
