// The filter dialog (InputId 10): the filter preset of a channel, opened
// from the transducer screen. Marks the preset the channel answers (its
// name upper-cased: OFF, LOW, NORMAL, HIGH); a pick sets it with
// CMD_FIXFILT and returns the menu on the transducer screen.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputFilter : public cInputChoiceBase {
public:
    static constexpr int kInputId = 10;

    explicit cInputFilter(const WindowAttributes& attributes);
    ~cInputFilter() override;

    // The base's opening; the dialog works on the opener's channel. True.
    bool Open(const cMessage& message);
    int CurrentChoice() override;
};
