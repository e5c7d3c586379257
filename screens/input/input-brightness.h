// The brightness dialog (InputId 2): the backlight level, opened from the
// settings screen. Eleven segments of a slider, 100 % at the top down to
// 5 %; the bar is lit from the bottom up to the level in force (a level
// between segments lights none). A touch or hot key on a segment sets the
// backlight at once (CMD_DISPLAY_BRIGHT, unless it is the segment touched
// last); its release returns the menu on the settings screen.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputBrightness : public cInputChoiceBase {
public:
    static constexpr int kInputId = 2;

    explicit cInputBrightness(const WindowAttributes& attributes);
    ~cInputBrightness() override;

    // The segment of QRY_DISPLAY_BRIGHT's level; none between levels.
    int CurrentChoice() override;

protected:
    // No setting: the segment's press has sent it. Ok.
    const cResponse* OnSelect(cMessage& row) override;
    std::string RowParameter(const ChoiceRow& row) override;
};
