// The DHCP dialog (InputId 22): the network address by DHCP on or off.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include "screens/input/input-stub.h"

class cInputDHCP : public cInputStub {
public:
    static constexpr int kInputId = 22;

    explicit cInputDHCP(const WindowAttributes& attributes) : cInputStub(attributes, "cInputDHCP", 337) {}
};
