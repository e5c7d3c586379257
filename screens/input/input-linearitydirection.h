// The linearity direction dialog (InputId 27): whether the linearization
// takes upscale and downscale points, opened from the linearization screen.
// It works on the channel it was opened for (0 before the first opening),
// sensor 0, whatever channel the row messages carry. A pick sends
// CMD_LINEARITY_DIRECTION "On" or "Off".
#pragma once

#include "screens/input/input-choice-base.h"

class cInputLinearityDirection : public cInputChoiceBase {
public:
    static constexpr int kInputId = 27;

    explicit cInputLinearityDirection(const WindowAttributes& attributes);
    ~cInputLinearityDirection() override;

    // The opener's channel kept. True.
    bool Open(const cMessage& message);
    // QRY_LINEARITY_DIRECTION true: "On", else "Off".
    int CurrentChoice() override;

protected:
    void PrepareSetting(cMessage& message) override;

private:
    int m_channel = 0;
};
