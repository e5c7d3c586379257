// The units dialog (InputId 13): the unit of one display of a channel,
// picked from a list of up to eight units a page. Pressure units come in
// an Imperial and a Metric list of three pages each, with a selector below
// the grid to switch lists; with the avionics units option a second
// selector offers the altitude or airspeed list that suits the channel's
// sensor. Rate time and temperature have one page each.
//
// Nothing shown is kept: the marked unit is the channel's unit of the
// list's kind at every draw, so a unit on another page is not marked. The
// page is kept for the run, across list switches and openings. A picked
// unit goes to the units command of the display slot; when the instrument
// takes it, the caller screen is reset and the menu comes back on it.
#pragma once

#include <cstdint>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/input/input-base.h"
#include "utility/mstring.h"

// The unit lists the grid shows (GetPageInfo reports list x 10 + page).
enum eUnitList : int {
    UNIT_LIST_IMPERIAL = 0,
    UNIT_LIST_METRIC = 1,
    UNIT_LIST_AVIONICS = 2,         // altitude or airspeed, as opened
    UNIT_LIST_RATE_TIME = 3,
    UNIT_LIST_TEMPERATURE = 4,
    UNIT_LIST_AVIONICS_PICKED = 5,  // altitude or airspeed, from the selector
};

// The avionics choice: what the avionics selector marks and whether the
// grid shows the altitude or airspeed table.
enum eAvionicsChoice : int {
    AVIONICS_ALTITUDE = 0,
    AVIONICS_AIRSPEED = 1,
    AVIONICS_PICKED = 2,
    AVIONICS_NONE = 5,
};

constexpr unsigned kUnitsRows = 8;
constexpr int kUnitsPages = 3;

// The unit code of a row (0..7) of a list's page; 93 (no unit) for an empty
// row. The avionics lists take the altitude table for units kind 1 and the
// airspeed table otherwise; lists with one page ignore the page.
unsigned UnitsPageUnit(int list, int unitsKind, int page, unsigned row);

// The caller screen's reset command and the menu index the units dialog
// returns to after an accepted unit (screens outside its table: the
// measure screen's).
struct sUnitsCaller {
    int screen;
    int resetCommand;
    int menuIndex;
};
const sUnitsCaller& UnitsCallerOf(int screen);

// The command a unit is sent with: slots 1 and 2 the auxiliary units,
// otherwise kind 5 the temperature unit, everything else the main unit.
int UnitsSettingCommand(int displaySlot, int unitsKind);

class cInputUnits : public cInputBase {
public:
    static constexpr int kInputId = 13;

    // Registers the dialog's commands on all five channels.
    explicit cInputUnits(const WindowAttributes& attributes);
    ~cInputUnits() override;

    // The screen current when the dialog opens.
    void SetCallerApp(int screenId) { m_callerScreen = screenId; }
    // Channel, units kind and display slot (the index) from the message;
    // the list and selectors for them; the kept page shown. Registers the
    // commands again: never call it from one of its handlers.
    bool Open(const cMessage& message);
    // The page's units in the grid; false and nothing changed for a page of
    // 3 or more.
    bool ShowPage(int page);
    // Unit list x 10 + page.
    int GetPageInfo() const { return m_unitList * 10 + m_page; }

    // 1 and 4: the whole dialog; 10: the selectors that are shown; 48: the
    // grid and the page buttons. True.
    bool HandleEvent(int code, int param) override;

    // Select functors: the row of the channel's unit on the shown page (8:
    // none), the list selector's button, the avionics selector's button.
    int CurrentChoice();
    int CurrentCategory();
    int CurrentAvionics();

    // The unit's text in the current language.
    const cMString* RowText(bool pressed, unsigned row);

    int GetPage() const { return m_page; }
    int GetUnitList() const { return m_unitList; }
    int GetUnitsKind() const { return m_unitsKind; }
    int GetAvionicsChoice() const { return m_avionicsChoice; }
    int GetCallerApp() const { return m_callerScreen; }
    cGRadioButtons& UnitGrid() { return m_grid; }
    cGRadioButtons& ListSelector() { return m_listSelector; }
    cGRadioButtons& AvionicsSelector() { return m_avionicsSelector; }

private:
    void RegisterCommands();
    // CMD_INPUT_UNITS_EX: the row's unit sent; accepted, the caller reset
    // and the menu back on it. The units command's response.
    const cResponse* OnSelect(cMessage& message);
    // CMD_INPUT_UNITS_PG: the next page, after the last the first; 48.
    const cResponse* OnPage(cMessage& message);
    // CMD_INPUT_UNITS_CATEGORY (0 Imperial, 1 Metric) and
    // CMD_INPUT_UNITS_CATEGORY_AVIONICS (0 altitude, 1 airspeed): the list
    // switched on the kept page; 10 either way.
    const cResponse* OnCategory(cMessage& message);
    const cResponse* OnCategoryAvionics(cMessage& message);

    // The unit of a grid row as the dialog stands.
    unsigned RowUnit(unsigned row) const;
    // The unit kind the marking reads for the shown list.
    unsigned MarkedKind() const;
    bool AvionicsOption() const;
    void ShowSelector(cGRadioButtons& selector, bool shown);
    // The list, the paging and the page bar after a selector press.
    const cResponse* SwitchList(int list, bool paging);

    cGRadioButtons m_grid;
    cGRadioButtons m_listSelector;
    cGRadioButtons m_avionicsSelector;
    cMessage m_unitsMessage;
    cResponse m_unitsResponse;
    cMString m_rowText;
    int m_page = 0;
    int m_channel = 0;
    int m_displaySlot = 0;
    int m_unitsKind = 0;
    int m_unitList = UNIT_LIST_IMPERIAL;
    int m_avionicsChoice = AVIONICS_ALTITUDE;
    int m_callerScreen = 0;
};
