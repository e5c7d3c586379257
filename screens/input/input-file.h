// The file dialog (InputId 16): the USB stick's files that match a pattern,
// eight a page.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputFile : public cInputStub {
public:
    static constexpr int kInputId = 16;

    explicit cInputFile(const WindowAttributes& attributes) : cInputStub(attributes, "cInputFile", 740) {}
};
