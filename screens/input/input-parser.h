// The command set dialog (InputId 21): the command sets of the remote ports.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputParser : public cInputStub {
public:
    static constexpr int kInputId = 21;

    explicit cInputParser(const WindowAttributes& attributes) : cInputStub(attributes, "cInputParser", 470) {}
};
