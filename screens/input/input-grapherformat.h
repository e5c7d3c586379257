// The grapher format dialog (InputId 18): the form of new data-log files.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include <string>

#include "screens/input/input-stub.h"

class cInputGrapherFormat : public cInputStub {
public:
    static constexpr int kInputId = 18;

    explicit cInputGrapherFormat(const WindowAttributes& attributes) : cInputStub(attributes, "cInputGrapherFormat", 860) {}

    // Recorded until the dialog is built: the screen that opened it.
    void SetCallerApp(int screenId) { Note("SetCallerApp " + std::to_string(screenId)); }
};
