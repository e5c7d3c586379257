// The volume dialog (InputId 3): the speaker on or off, opened from the
// settings screen. "On" sets the volume 100, "Off" 0; a volume of 50 or
// more marks "On".
#pragma once

#include "screens/input/input-choice-base.h"

class cInputLoudness : public cInputChoiceBase {
public:
    static constexpr int kInputId = 3;

    explicit cInputLoudness(const WindowAttributes& attributes);
    ~cInputLoudness() override;

    int CurrentChoice() override;

protected:
    // The row's "On" or "Off" becomes the volume it stands for.
    void PrepareSetting(cMessage& message) override;
};
