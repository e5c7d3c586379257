// The cal function display dialog (InputId 9): the calibration function a
// channel's frames show, opened from the transducer screen. Its rows are
// decided at each opening and close up: "None" and "Zero" on every channel
// but the computed one, "Tare" only on channels A to C; the computed
// channel gets no row. A pick sends CMD_CALDISP; "None" releases the other
// rows. The reset and the menu follow whatever the setting answered.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputCalFunctionDisplay : public cInputChoiceBase {
public:
    static constexpr int kInputId = 9;
    static constexpr unsigned kRows = 3;

    explicit cInputCalFunctionDisplay(const WindowAttributes& attributes);
    ~cInputCalFunctionDisplay() override;

    // The opener's whole message and its channel kept; the shown rows
    // filled from the top. True.
    bool Open(const cMessage& message);
    // The grid row of QRY_CALDISP's kind among the shown rows; none when
    // its row is not shown.
    int CurrentChoice() override;

private:
    int m_channel = 0;
    // Whether each table row is shown for the kept channel.
    bool m_shown[kRows] = {};
};
