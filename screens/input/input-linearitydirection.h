// The linearity direction dialog (InputId 27): the direction of the
// linearization points.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputLinearityDirection : public cInputStub {
public:
    static constexpr int kInputId = 27;

    explicit cInputLinearityDirection(const WindowAttributes& attributes) : cInputStub(attributes, "cInputLinearityDirection", 539) {}
};
