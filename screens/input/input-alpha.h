// The alphanumeric keyboard (InputId 14): one line of text over the whole
// screen.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputAlpha : public cInputStub {
public:
    static constexpr int kInputId = 14;

    explicit cInputAlpha(const WindowAttributes& attributes) : cInputStub(attributes, "cInputAlpha") {}
};
