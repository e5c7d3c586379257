// The auxiliary display dialog (InputId 8): what one auxiliary line of a
// channel's frames shows, opened from the transducer screen with the line
// as index. Its rows are decided at each opening: "Temperature" only when
// the channel has a temperature reading, "Leak Test" only with option 65;
// a row not shown leaves its place empty. A pick sends CMD_AUXDISP for the
// line; "None" releases the other rows. The reset and the menu follow
// whatever the setting answered.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputAuxiliaryDisplay : public cInputChoiceBase {
public:
    static constexpr int kInputId = 8;

    explicit cInputAuxiliaryDisplay(const WindowAttributes& attributes);
    ~cInputAuxiliaryDisplay() override;

    // The opener's whole message (channel and line) kept; the rows decided
    // again for it. True.
    bool Open(const cMessage& message);
    // QRY_AUXDISP's number is the row; above 6 none.
    int CurrentChoice() override;
};
