// The instrument mode dialog (InputId 20): the modes the installed options
// allow.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputInstrumentMode : public cInputStub {
public:
    static constexpr int kInputId = 20;

    explicit cInputInstrumentMode(const WindowAttributes& attributes) : cInputStub(attributes, "cInputInstrumentMode", 78) {}
};
