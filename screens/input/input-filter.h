// The filter dialog (InputId 10): the filter of a channel.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputFilter : public cInputStub {
public:
    static constexpr int kInputId = 10;

    explicit cInputFilter(const WindowAttributes& attributes) : cInputStub(attributes, "cInputFilter", 439) {}
};
