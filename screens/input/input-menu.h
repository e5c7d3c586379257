// The main menu (InputId 0): every screen by its item, on four pages, with the
// calibration and service pages behind their passwords.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputMenu : public cInputStub {
public:
    static constexpr int kInputId = 0;

    explicit cInputMenu(const WindowAttributes& attributes) : cInputStub(attributes, "cInputMenu") {}
};
