// The brightness dialog (InputId 2): the eleven backlight levels.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputBrightness : public cInputStub {
public:
    static constexpr int kInputId = 2;

    explicit cInputBrightness(const WindowAttributes& attributes) : cInputStub(attributes, "cInputBrightness", 321) {}
};
