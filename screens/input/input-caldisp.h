// The calibration function display dialog (InputId 9): the zero and tare
// buttons a frame shows.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputCalFunctionDisplay : public cInputStub {
public:
    static constexpr int kInputId = 9;

    explicit cInputCalFunctionDisplay(const WindowAttributes& attributes) : cInputStub(attributes, "cInputCalFunctionDisplay", 526) {}
};
