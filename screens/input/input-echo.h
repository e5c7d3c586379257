// The echo dialog (InputId 25): the echo of the serial remote ports on or
// off, opened from the remote interface screen. A pick sends CMD_ECHO.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputEcho : public cInputChoiceBase {
public:
    static constexpr int kInputId = 25;

    explicit cInputEcho(const WindowAttributes& attributes);
    ~cInputEcho() override;

    // QRY_ECHO true: "On", else "Off".
    int CurrentChoice() override;
};
