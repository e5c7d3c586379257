// The frame format dialog (InputId 5): one, two or three frames on the
// measurement screen, opened from the frames screen. A pick sends
// CMD_DISPLAY_FORMAT as a local request with the format as index and
// returns the menu on the frames screen. The title is drawn in font 2 in
// Japanese, in font 3 otherwise.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputFrameFormat : public cInputChoiceBase {
public:
    static constexpr int kInputId = 5;

    explicit cInputFrameFormat(const WindowAttributes& attributes);
    ~cInputFrameFormat() override;

    // The title style for the language; the dialog message stays. True.
    bool Open(const cMessage& message);
    // QRY_DISPLAY_FORMAT's text: "T" triple, else "D" dual, else "S" single.
    int CurrentChoice() override;

protected:
    void BeforeRedraw() override { ApplyTitleStyle(); }

private:
    void ApplyTitleStyle();
};
