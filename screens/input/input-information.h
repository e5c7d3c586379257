// The information box (InputId 17): a title, a text and a message with OK
// and cancel.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputInformation : public cInputStub {
public:
    static constexpr int kInputId = 17;

    explicit cInputInformation(const WindowAttributes& attributes) : cInputStub(attributes, "cInputInformation") {}
};
