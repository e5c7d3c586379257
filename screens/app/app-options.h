// The options screen (ScreenId 20): the installed options the user may
// switch, a row each with its state "On" or "Off". A row opens the option
// dialog (screens/input/input-option.h) for its option; the state is read
// from the option store at every draw.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/app/app-base.h"
#include "utility/mstring.h"

class cAppOptions : public cAppBase {
public:
    static constexpr int kScreenId = 20;
    static constexpr unsigned kRows = 8;
    // The option number of a row that shows none.
    static constexpr int kNoOption = 66;

    explicit cAppOptions(const WindowAttributes& attributes);
    ~cAppOptions() override;

    // The show entry: the rows built again from the option table, all up.
    // Draws nothing.
    void Activate(const cMessage& message);
    // The base's handling (1, 4: the whole screen drawn); 47: the whole
    // screen; 49: the rows; 16, 17: the row that is down again. True.
    bool HandleEvent(int code, int param) override;

    // A row's name and state ("On" or "Off"); the message's index is the row.
    const cMString* RowName(cMessage& message);
    const cMString* RowState(cMessage& message);

    cGRadioButtons& Rows() { return m_optionRows; }

private:
    struct sOptionRow {
        TextId text;
        int option;
    };
    static const sOptionRow kOptionTable[kRows];

    // CMD_APP_OPTIONS_RESET: every row up; ok, display code 49.
    const cResponse* OnReset(cMessage& message);
    const sOptionRow& RowOf(const cMessage& message) const;

    cGRadioButtons m_optionRows;
    sOptionRow m_rowList[kRows];
    cMessage m_optionsMessage;
    cResponse m_optionsResponse;
};
