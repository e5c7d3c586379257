// The resolution dialog (InputId 11): the number of digits a channel shows,
// opened from the transducer screen. The "7" row is shown only with option
// 16 or a sensor whose accuracy text holds "0.008", decided at each
// opening; hidden, it leaves its place empty. A pick sends CMD_RES.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputResolution : public cInputChoiceBase {
public:
    static constexpr int kInputId = 11;

    explicit cInputResolution(const WindowAttributes& attributes);
    ~cInputResolution() override;

    // The opener's channel taken; the "7" row decided for it. True.
    bool Open(const cMessage& message);
    // QRY_RES's digits: 3 or less the "7" row, 4 to 7 rows 0 to 3, more none.
    int CurrentChoice() override;
};
