// The delta function dialog (InputId 19): the function of the computed
// channel, opened from the transducer screen. A row is shown only when both
// channels it names have a sensor; the others leave their places empty. A
// pick sends CMD_DELTAF ("A-B", ...) and, when taken, returns the menu on
// the transducer screen; the dialog answers ok either way.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputDeltaFunc : public cInputChoiceBase {
public:
    static constexpr int kInputId = 19;

    explicit cInputDeltaFunc(const WindowAttributes& attributes);
    ~cInputDeltaFunc() override;

    // The rows decided for the channels present, then the opener's whole
    // message kept. True.
    bool Open(const cMessage& message);
    // The last of the nine names found in QRY_DELTAF's text, by value.
    int CurrentChoice() override;
};
