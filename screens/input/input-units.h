// The units dialog (InputId 13): the unit lists by kind, a page at a time.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include <string>

#include "screens/input/input-stub.h"

class cInputUnits : public cInputStub {
public:
    static constexpr int kInputId = 13;

    explicit cInputUnits(const WindowAttributes& attributes) : cInputStub(attributes, "cInputUnits", 233) {}

    // Recorded until the dialog is built: the screen that opened it.
    void SetCallerApp(int screenId) { Note("SetCallerApp " + std::to_string(screenId)); }

    // Unit list x 10 + page, as the page query reports it: 0 until the
    // dialog is built.
    int GetPageInfo() const { return 0; }
};
