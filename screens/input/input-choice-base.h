// The choice-dialog base: one setting offered as a short column of rows in
// the side column, the value in force marked, the row picked by touch or
// hot key applied through the setting command, then the owner screen reset
// and the menu back on it.
//
// A member describes itself as data (sChoiceDialog: its row table, its
// commands, what it tests and which events redraw it) and writes only
// CurrentChoice, the row to mark, asked at every draw of the grid. The
// rest it may leave to the base:
//   construction  title and title icon, no paging, no status line, the
//                 title's menu button ('M': back to the menu, no change),
//                 the grid (cGRadioButtons, or cGSlider), rows filled from
//                 the table unless the member fills them at each opening,
//                 CurrentChoice installed, the apply command registered on
//                 channels 0 to 4;
//   a row         text style, text (or icon pair) and hot key; its release
//                 command, the apply command with a copy of the dialog
//                 message whose parameter is RowParameter (the English
//                 text of the row's text id) and, where the member says so,
//                 whose index is the row's value; for the down state, and
//                 the up state unless the member says not;
//   apply         OnSelect: the row message taken into the dialog message
//                 (take rule), the member's last touch (PrepareSetting),
//                 the setting command run and its response copied at once,
//                 then, when it was ok or the member does not test it, the
//                 owner's reset and CMD_INPUT_MENU with the owner's ScreenId;
//                 the answer is the setting's response or ok with no code;
//   events        the member's redraw set draws the whole dialog
//                 (BeforeRedraw first); its stale set draws it only when
//                 the first down row (row 0 when none) is no longer
//                 CurrentChoice. The cInputBase handler is not called.
//
// A hidden row keeps its place, is not drawn and takes neither a touch nor
// its hot key. The none index is the row count: it marks no row.
//
// The set-up order of a member's constructor: the base with its
// sChoiceDialog, then its own windows; a member that fills its rows at each
// opening calls FillRow / ShowRow from its Open, after cInputChoiceBase::Open.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-select-grid.h"
#include "gui/icon-window.h"
#include "gui/text-style.h"
#include "screens/event-set.h"
#include "screens/input/input-base.h"
#include "screens/screen-style.h"

// One row of a member's constant table; table order is grid order.
struct ChoiceRow {
    int value;           // what CurrentChoice compares with, where the member needs one
    TextId text;         // shown in the current language, sent in English; 0: no text
    IconId icon;         // kNoIcon: none
    IconId pressedIcon;  // kNoIcon: the icon in both looks
    char hotKey;         // the row button's window id
};

// The title icon of the members that show one (the menu picture).
constexpr IconId kChoiceTitleIcon = 42;


// How OnSelect brings the row message into the dialog message.
enum eChoiceTake {
    TAKE_ROW_WITH_CHANNEL,  // the row message with the dialog message's channel
    TAKE_ROW,               // the row message as it is
    TAKE_ROW_LOCAL,         // the row message, then source 1
    TAKE_PARAM_AND_INDEX,   // only the row message's parameter and index
};

// What OnSelect answers.
enum eChoiceAnswer {
    ANSWER_SETTING,  // a copy of the setting command's response
    ANSWER_OK,       // ok, display code 0, whatever the setting answered
};

// The grid: a column of rows, or the slider's column of segments.
enum eChoiceGrid {
    GRID_ROWS,    // cGRadioButtons, exclusive, GeomDialogRows
    GRID_SLIDER,  // cGSlider, not exclusive, GeomDialogSmallRows
};

// Grid and row appearance; the defaults are the pattern's.
struct sChoiceLook {
    eChoiceGrid kind = GRID_ROWS;
    ColourSet fill = ColoursDefault();
    ColourSet buttons = ColoursButton();
    FrameStyle buttonFrame = FrameStyleRoundBlack();
    int margin = 2;  // outer margin on both axes
    int rowGap = 4;  // spacing down; 0 across
    // The pattern's rows ignore a press while down (the toolkit's latch).
    ButtonFlags rowFlags = {false, false, true, false, false};
    TextStyle rowText = TextStyleFont3Left();
};

// A member as data.
struct sChoiceDialog {
    TextId title = 0;
    IconId titleIcon = kNoIcon;
    std::optional<TextStyle> titleStyle;  // none: the base's
    const ChoiceRow* rows = nullptr;
    unsigned rowCount = 0;
    int applyCommand = 0;  // the member's own CMD_INPUT_<X>_EX
    int setting = 0;       // the setting command; 0: none
    int ownerReset = 0;    // the owner screen's reset command
    int ownerScreen = 0;   // its ScreenId, the menu's index after a success
    eChoiceTake take = TAKE_ROW_WITH_CHANNEL;
    bool testsResult = true;  // false: reset and menu follow whatever the setting answers
    eChoiceAnswer answer = ANSWER_SETTING;
    tEventSet redrawEvents = EventSet({1, 4});
    tEventSet staleEvents = 0;
    bool upStateCommand = true;  // the release command for the up state as well
    bool rowValueAsIndex = false;  // a row's message carries its value as index
    // The display-line rule: a row message with parser code 1, or a
    // parameter holding "N" (only "None" does), sends "None" and releases
    // rows 1 on; any other row releases row 0.
    bool noneRule = false;
    bool fillAtOpen = false;     // the member fills its rows at each opening
    sChoiceLook look;
};

class cInputChoiceBase : public cInputBase {
public:
    cInputChoiceBase(const WindowAttributes& attributes, const sChoiceDialog& dialog);
    ~cInputChoiceBase() override;

    // The base's opening (cInputBase::Open). True. Members that take
    // something from the opening message do so after it.
    bool Open(const cMessage& message);

    // The member's redraw and stale sets (see the head of the file). True.
    bool HandleEvent(int code, int param) override;

    // The grid row to mark, or NoneIndex(); asked at every draw.
    virtual int CurrentChoice() = 0;

    int NoneIndex() const { return static_cast<int>(m_dialog.rowCount); }
    cGSelectGrid& Grid() { return *m_grid; }
    const cMessage& DialogMessage() const { return m_dialogMessage; }

protected:
    // The handler of the apply command: the pattern (see the head of the
    // file) with the member's data and hooks.
    virtual const cResponse* OnSelect(cMessage& row);
    // Called with the dialog message just before the setting command runs.
    virtual void PrepareSetting(cMessage&) {}
    // The setting command, owner reset and owner screen of this apply; the
    // table's unless a member decides them at each use.
    virtual int SettingCommand() { return m_dialog.setting; }
    virtual int OwnerReset() { return m_dialog.ownerReset; }
    virtual int OwnerScreen() { return m_dialog.ownerScreen; }
    // Before a redraw for an event of the redraw set.
    virtual void BeforeRedraw() {}
    // The parameter a row sends: the English text of its text id. The
    // base's constructor fills the rows before a member's override is in
    // place: a member that overrides it fills its rows again.
    virtual std::string RowParameter(const ChoiceRow& row);

    // Grid row gridRow shown with table row tableRow: look, hot key, and
    // release commands with the dialog message as it is now and the row's
    // English text as parameter (the dialog message keeps that parameter).
    void FillRow(unsigned gridRow, unsigned tableRow);
    // Every row from the table, in place.
    void FillRows();
    // Shown, or hidden in place (not drawn, no touch, no hot key).
    void ShowRow(unsigned row, bool shown);
    bool IsRowShown(unsigned row);
    // The row's release command id and message for both states, as set.
    void SetRowCommand(unsigned row, int id, const cMessage& message);

    // The query run with the dialog message; a copy of its response.
    cResponse Query(int id);
    // The first table row whose value is the value, else NoneIndex().
    int RowOfValue(int value) const;
    // The first down row (row 0 when none) is no longer CurrentChoice.
    bool IsStale();

    // The setting command (after PrepareSetting) with the dialog message;
    // its response copied into the dialog's response. Then, when ok or not
    // tested, the owner's reset and CMD_INPUT_MENU. The member's answer.
    const cResponse* ApplySetting();
    // The owner's reset with the dialog message, then its ScreenId as the
    // index and CMD_INPUT_MENU.
    void ReturnToOwner();
    // The dialog's own response, ok with no display code.
    const cResponse* AnswerOk();

    const sChoiceDialog& Dialog() const { return m_dialog; }

    // The message the dialog works with: source 1 from construction.
    cMessage m_dialogMessage;
    // What the apply handler answers.
    cResponse m_choiceResponse;

private:
    const cResponse* Apply(cMessage& row);
    void ApplyNoneRule(const cMessage& row);

    sChoiceDialog m_dialog;
    std::unique_ptr<cGSelectGrid> m_grid;
};
