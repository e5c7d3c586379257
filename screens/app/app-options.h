// The options screen (ScreenId 20): the installed options the user may
// switch, a row each with its state "On" or "Off". A row opens the option
// dialog (screens/input/input-option.h) for its option; the state is read
// from the option store at every draw.
#pragma once

#include "command/message.h"
#include "screens/app/app-rows-base.h"
#include "utility/mstring.h"

class cAppOptions : public cAppRowsBase {
public:
    static constexpr int kScreenId = 20;
    static constexpr unsigned kRows = 8;
    // The option number of a row that shows none.
    static constexpr int kNoOption = 66;

    explicit cAppOptions(const WindowAttributes& attributes);

    // The show entry: the rows built again from the option table, all up.
    // Draws nothing.
    void Activate(const cMessage& message);

    // A row's state ("On" or "Off").
    const cMString* RowValueText(bool pressed, unsigned row) override;

private:
    // The option dialog is told its row (index) and its option (index 2).
    void RowMessage(unsigned row, cMessage& message) override;

    cMessage m_optionsMessage;
    cMString m_state;
};
