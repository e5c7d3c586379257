// The user-unit base dialog (InputId 12): the base unit of a user unit.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputUserBase : public cInputStub {
public:
    static constexpr int kInputId = 12;

    explicit cInputUserBase(const WindowAttributes& attributes) : cInputStub(attributes, "cInputUserBase", 670) {}
};
