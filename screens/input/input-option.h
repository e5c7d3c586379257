// The option dialog (InputId 28): one installed option on or off.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputOption : public cInputStub {
public:
    static constexpr int kInputId = 28;

    explicit cInputOption(const WindowAttributes& attributes) : cInputStub(attributes, "cInputOption", 221) {}
};
