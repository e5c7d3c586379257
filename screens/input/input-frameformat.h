// The frame format dialog (InputId 5): single, dual or triple frames.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputFrameFormat : public cInputStub {
public:
    static constexpr int kInputId = 5;

    explicit cInputFrameFormat(const WindowAttributes& attributes) : cInputStub(attributes, "cInputFrameFormat", 37) {}
};
