// The language dialog (InputId 1): the display languages, a page at a time.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include <string>

#include "screens/input/input-stub.h"

class cInputLanguage : public cInputStub {
public:
    static constexpr int kInputId = 1;

    explicit cInputLanguage(const WindowAttributes& attributes) : cInputStub(attributes, "cInputLanguage", 17) {}

    // The page the page query reports: the first until the dialog is built.
    int GetPage() const { return 0; }
};
