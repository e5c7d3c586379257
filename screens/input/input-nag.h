// The confirmation prompt: a question with OK and cancel. Opening it leaves
// the InputId as it was.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputNag : public cInputStub {
public:
    explicit cInputNag(const WindowAttributes& attributes) : cInputStub(attributes, "cInputNag") {}
};
