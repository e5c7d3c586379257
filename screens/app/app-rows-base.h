// The base of a screen of rows: one column of round-framed buttons under
// the title, each row its label on the left and a live value on the right,
// both asked at every draw. A touch on a row that is up selects it and runs
// the row's command (a dialog, a keypad); a touch on the row that is down
// brings the menu back on the screen.
//
// A screen describes itself as data (sRowsScreen: title, spacing, its row
// table, its reset command and which events draw what) and writes
// RowValueText, and RowLabelText where a label is more than its text. The
// rest it may leave to the base:
//   construction  title and title icon, the rows' grid (the screen adds it
//                 where it stands), the reset command registered on every
//                 channel;
//   FillRows      each row from the table: its label (the text, or live),
//                 the two text styles, no icon,
//                 its console key and its two commands (the row's command
//                 with the message, its parameter the row's English label
//                 and its index the row's, as RowMessage may change it;
//                 CMD_INPUT_MENU with the screen's id); a row without a
//                 command is hidden, any other shown;
//   reset         every row up, then AfterReset; ok, the screen's reset
//                 code;
//   events        cAppBase's handling first (1 and 4 draw the whole
//                 screen); then, after RefreshRows, the screen set draws the
//                 whole screen, the rows set the rows, the down-row set the
//                 row that is down.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/app/app-base.h"
#include "screens/event-set.h"
#include "utility/mstring.h"

// One row of a screen's constant table; table order is screen order.
struct sAppRow {
    TextId label;  // shown in the current language, sent in English
    char key;      // the row button's window id (its console key)
    int command;   // run by a touch that selects the row; CMD_NONE: a blank row, hidden
    int index;     // that command's message index
};

struct sRowsScreen {
    int screenId;
    TextId title;
    IconId titleIcon;
    const sAppRow* rows;
    unsigned rowCount;
    // The grid's margins and gaps (cAppBase::RowsLayout).
    int xMargin, yMargin, xGap, yGap;
    int resetCommand;  // CMD_APP_..._RESET
    int resetCode;     // the display code the reset answers
    bool liveLabels;   // the labels asked of RowLabelText at every draw
    tEventSet drawScreen;
    tEventSet drawRows;
    tEventSet drawDownRow;
};

class cAppRowsBase : public cAppBase {
public:
    cAppRowsBase(const WindowAttributes& attributes, const sRowsScreen& screen);
    ~cAppRowsBase() override;

    bool HandleEvent(int code, int param) override;

    // The row's texts, asked at every draw: the live label (by default the
    // label's text in the current language); the value (by default none).
    virtual const cMString* RowLabelText(bool pressed, unsigned row);
    virtual const cMString* RowValueText(bool pressed, unsigned row);

    cGRadioButtons& Rows() { return m_rows; }

protected:
    // Every row set up from the table with a copy of the message.
    void FillRows(const cMessage& message);
    // The message of the row's command, as FillRows made it, to change.
    virtual void RowMessage(unsigned row, cMessage& message);
    // What a redraw asks for first: the rows' colours brought up to date.
    virtual void RefreshRows() {}
    // What a reset does after every row is up.
    virtual void AfterReset() {}

    // The screen's reset command: every row up; ok with the reset code.
    const cResponse* OnReset(cMessage& message);

    const sRowsScreen& m_screen;
    cGRadioButtons m_rows;
    cResponse m_rowsResponse;

private:
    cMString m_label;
    cMString m_value;
};
