/*
 * Lets the user pick a unit for one channel and display slot from a paged grid of eight rows. Open
 * derives the units kind and from it the list in m_unitList; ShowPage then fills the grid through
 * RowUnit, which maps list, kind, page and row to a unit number. The two selectors change list or
 * kind and go through SwitchList, which fills and draws the grid again. A picked row reaches
 * OnSelect, which sends the setting command and, if it is accepted, resets the calling screen and
 * opens the menu.
 */
#include "screens/input/input-units.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/app/app-leaktest.h"
#include "screens/app/app-linearize.h"
#include "screens/app/app-measure.h"
#include "screens/app/app-onepoint.h"
#include "screens/app/app-sensor.h"
#include "screens/app/app-settings.h"
#include "screens/app/app-twopoint.h"
#include "screens/display-codes.h"
#include "screens/input/grid-cells.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

constexpr TextId kUnitsTitle = 233;
constexpr IconId kUnitsTitleIcon = 42;
constexpr TextId kTextImperial = 630;
constexpr TextId kTextMetric = 629;
constexpr TextId kTextAltitude = 79;
constexpr TextId kTextAirspeed = 80;
constexpr unsigned kUnitsNone = UNIT_NONE;
// One past the last row; CurrentChoice returns it when the unit in force is not on the page shown.
constexpr unsigned kUnitsNoRow = kUnitsRows;
constexpr int kSelectorNone = 2;

// The unit tables, a page of eight rows each; 93 marks an empty row.
using tUnitsPage = unsigned[kUnitsRows];
// Indexed by page, then row, in screen order: page 1, row 2 is unit 2. A unit may stand in both
// pressure lists, as 26, 27, 39 and 40 do.
constexpr tUnitsPage kImperialPages[kUnitsPages] = {
    {0, 5, 6, 7, 8, 9, 10, 11},
    {12, 13, 2, 1, 3, 4, 14, 26},
    {27, 44, 39, 40, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone},
};
constexpr tUnitsPage kMetricPages[kUnitsPages] = {
    {16, 17, 18, 19, 20, 21, 29, 30},
    {31, 32, 33, 34, 35, 23, 24, 25},
    {26, 27, 22, 36, 37, 38, 39, 40},
};
constexpr tUnitsPage kAltitudePage = {48, 50, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone};
constexpr tUnitsPage kAirspeedPage = {52, 53, 56, 55, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone};
// M15S (92) only with the rate option.
constexpr tUnitsPage kRateTimePage = {58, 59, 60, 61, UNIT_M15S, kUnitsNone, kUnitsNone, kUnitsNone};
constexpr tUnitsPage kTemperaturePage = {63, 62, 64, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone, kUnitsNone};

// After an accepted unit; the last row serves every other screen.
constexpr sUnitsCaller kUnitsCallers[] = {
    {cAppSettings::kScreenId, CMD_APP_SETTINGS_RESET, cAppSettings::kScreenId},
    {cAppSensor::kScreenId, CMD_APP_SENSORS_RESET, cAppSensor::kScreenId},
    {cAppLeakTest::kScreenId, CMD_APP_LEAKTEST_RESET, cAppLeakTest::kScreenId},
    {cAppOnePoint::kScreenId, CMD_APP_ONEPT_RESET, cAppOnePoint::kScreenId},
    {cAppTwoPoint::kScreenId, CMD_APP_TWOPT_RESET, cAppTwoPoint::kScreenId},
    {cAppLinearize::kScreenId, CMD_APP_LINEARIZE_RESET_SETUP, cAppLinearize::kScreenId},
    {cAppMeasure::kScreenId, CMD_APP_MEASURE_RESET, cAppMeasure::kScreenId},
};

// The selectors' buttons: label and console key, left to right.
struct sUnitsSelectorButton {
    TextId label;
    int key;
};
// The column is sent as the message index and taken by OnCategory as the list number, and
// CurrentCategory returns the list number as the column to mark, so the order here must agree with
// the UNIT_LIST values.
constexpr sUnitsSelectorButton kListButtons[] = {{kTextImperial, 'a'}, {kTextMetric, 'b'}};
constexpr sUnitsSelectorButton kAvionicsButtons[] = {{kTextAltitude, 'a'}, {kTextAirspeed, 'b'}};

// The grid ignores a press on its down row; the selectors take one press
// at a time.
constexpr ButtonFlags kUnitsRowFlags = {false, false, true, false, false};
constexpr ButtonFlags kUnitsSelectorFlags = {false, false, false, true, false};

// The selectors span the side column above its bottom edge: the list
// selector lowest, the avionics selector 0.5 % above it.
constexpr float kListSelectorTopPct = 99.9f - TitleHeightPct();
constexpr float kAvionicsSelectorTopPct = kListSelectorTopPct - TitleHeightPct() - 0.5f;

ButtonCollectionLayout UnitsLayout(unsigned rows, unsigned columns, const ButtonFlags& flags)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = columns;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 2;
    layout.yMargin = 2;
    layout.xGap = 0;
    layout.yGap = 4;
    layout.flags = flags;
    layout.exclusive = true;
    return layout;
}

WindowAttributes UnitsSelectorAttributes(float topPct)
{
    return {ScreenPercentToGeometry(SideLeftPct(), topPct, SideWidthPct(), TitleHeightPct()), ColoursDefault(),
            FrameStyleNone()};
}

// Decides by exclusion: a kind unknown here counts as pressure, matching the default branch in
// Open.
bool IsPressureKind(int kind)
{
    return kind != static_cast<int>(UNIT_KIND_ALTITUDE) && kind != static_cast<int>(UNIT_KIND_SPEED) &&
           kind != static_cast<int>(UNIT_KIND_TIME) && kind != static_cast<int>(UNIT_KIND_TEMPERATURE);
}

} // namespace

// Gives UNIT_NONE for a row or list out of range and, for the two pressure lists, for a page out
// of range. Only the avionics lists look at unitsKind, where anything but speed means altitude.
unsigned UnitsPageUnit(int list, int unitsKind, int page, unsigned row)
{
    if (row >= kUnitsRows)
        return kUnitsNone;
    const bool pressurePage = page >= 0 && page < kUnitsPages;
    switch (list) {
    case UNIT_LIST_IMPERIAL:
        return pressurePage ? kImperialPages[page][row] : kUnitsNone;
    case UNIT_LIST_METRIC:
        return pressurePage ? kMetricPages[page][row] : kUnitsNone;
    case UNIT_LIST_AVIONICS:
    case UNIT_LIST_AVIONICS_PICKED:
        return unitsKind == static_cast<int>(UNIT_KIND_SPEED) ? kAirspeedPage[row] : kAltitudePage[row];
    case UNIT_LIST_RATE_TIME:
        return kRateTimePage[row];
    case UNIT_LIST_TEMPERATURE:
        return kTemperaturePage[row];
    default:
        return kUnitsNone;
    }
}

// The fallback is taken by position, so an entry added after the measure screen would replace it
// for unlisted screens.
const sUnitsCaller& UnitsCallerOf(int screen)
{
    for (const sUnitsCaller& caller : kUnitsCallers)
        if (caller.screen == screen)
            return caller;
    return kUnitsCallers[std::size(kUnitsCallers) - 1];
}

// The order matters: slots 1 and 2 have commands of their own for whatever kind, so slot 1 with a
// temperature kind still gives CMD_SUB_UNITS.
int UnitsSettingCommand(int displaySlot, int unitsKind)
{
    if (displaySlot == 1)
        return CMD_SUB_UNITS;
    if (displaySlot == 2)
        return CMD_SUB_UNITS_AUX_TWO;
    if (unitsKind == static_cast<int>(UNIT_KIND_TEMPERATURE))
        return CMD_TEMPERATURE_UNITS;
    return CMD_UNITS;
}

cInputUnits::cInputUnits(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_grid({GeomDialogRows({kUnitsRows, 1}), ColoursDefault(), FrameStyleNone()},
             UnitsLayout(kUnitsRows, 1, kUnitsRowFlags), 0),
      m_listSelector(UnitsSelectorAttributes(kListSelectorTopPct), UnitsLayout(1, 2, kUnitsSelectorFlags), 0),
      m_avionicsSelector(UnitsSelectorAttributes(kAvionicsSelectorTopPct), UnitsLayout(1, 2, kUnitsSelectorFlags), 0)
{
    // Filled before the forward command and the selector buttons are given it. Open replaces it as
    // a whole, but the selector messages are not rebuilt; their handlers read only the index, and
    // the channel comes from m_channel.
    m_unitsMessage.SetSource(SOURCE_LOCAL);
    m_unitsMessage.SetChannel(kChannelA);
    RegisterCommands();
    SetTitleIcon(kUnitsTitleIcon);
    SetTitle(kUnitsTitle);
    SetForwardCommand(CMD_INPUT_UNITS_PG, m_unitsMessage);
    ShowPaging(true);
    ShowStatusLine(false);
    SetMenuButton(true);

    const struct {
        cGRadioButtons& selector;
        const sUnitsSelectorButton* buttons;
        int command;
        bool onPress;
    } selectors[] = {
        {m_listSelector, kListButtons, CMD_INPUT_UNITS_CATEGORY, false},
        {m_avionicsSelector, kAvionicsButtons, CMD_INPUT_UNITS_CATEGORY_AVIONICS, true},
    };
    for (const auto& s : selectors) {
        for (unsigned column = 0; column < 2; ++column) {
            const sUnitsSelectorButton& button = s.buttons[column];
            s.selector.SetButtonText(0, column, button.label, 0);
            s.selector.SetButtonTextStyle(0, column, TextStyleFont3Centre());
            s.selector.SetButtonTextTransparent(0, column, true);
            s.selector.SetButtonIcon(0, column, kNoIcon, kNoIcon);
            s.selector.SetButtonId(0, column, button.key);
            cMessage message = m_unitsMessage;
            message.SetParam(cLanguage::EnglishText(button.label));
            message.SetIndex(static_cast<int>(column));
            if (s.onPress) {
                s.selector.SetButtonPressCommand(0, column, s.command, message, cGButton::kDown);
            } else {
                s.selector.SetButtonReleaseCommand(0, column, s.command, message, cGButton::kDown);
                s.selector.SetButtonReleaseCommand(0, column, s.command, message, cGButton::kUp);
            }
        }
    }
    SetSelectFunctor(&m_listSelector, this, &cInputUnits::CurrentCategory);
    SetSelectFunctor(&m_avionicsSelector, this, &cInputUnits::CurrentAvionics);
    // Only the grid is a fixed child; Open adds or removes the selectors through ShowSelector.
    Add(&m_grid, 0);
}

cInputUnits::~cInputUnits() { cCommand::Forget(this); }

// Run by the constructor and again by each opening, so that the ids lead to the dialog opened
// last.
void cInputUnits::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_INPUT_UNITS_PG, &cInputUnits::OnPage);
    RegisterOnEveryChannel(this, CMD_INPUT_UNITS_EX, &cInputUnits::OnSelect);
    RegisterOnEveryChannel(this, CMD_INPUT_UNITS_CATEGORY, &cInputUnits::OnCategory);
    RegisterOnEveryChannel(this, CMD_INPUT_UNITS_CATEGORY_AVIONICS, &cInputUnits::OnCategoryAvionics);
}

bool cInputUnits::AvionicsOption() const { return cOption::GetInstance()->IsSet(OPTION_AVIONIC_UNITS); }

// The Contains test keeps a selector from being added twice when the dialog is opened again with
// it still in place.
void cInputUnits::ShowSelector(cGRadioButtons& selector, bool shown)
{
    if (!shown)
        Remove(&selector);
    else if (!Contains(&selector))
        Add(&selector, 0);
}

bool cInputUnits::Open(const cMessage& message)
{
    // Kept whole because later steps send it on: the sensor type query, the row messages and the
    // caller's reset.
    m_unitsMessage = message;
    m_channel = message.GetChannel();
    m_unitsKind = message.GetUnitsKind();
    // The barometer, and channel C without the avionics option, have
    // pressure units only.
    const bool avionics = AvionicsOption();
    const bool pressureOnly = m_channel == kChannelBarometric || (m_channel == kChannelC && !avionics);
    // Kinds from UNIT_KIND_ALTITUDE to UNIT_KIND_UNUSED fall back to pressure here; a kind outside
    // that range stays as it came.
    if (pressureOnly && m_unitsKind >= static_cast<int>(UNIT_KIND_ALTITUDE) &&
        m_unitsKind <= static_cast<int>(UNIT_KIND_UNUSED))
        m_unitsKind = static_cast<int>(UNIT_KIND_PRESSURE);
    m_displaySlot = message.GetIndex();
    cInputBase::Open(m_unitsMessage);
    RegisterCommands();

    const int pressureList = IsMetricUnit(GetActiveUnit(m_channel, m_displaySlot)) ? UNIT_LIST_METRIC
                                                                                      : UNIT_LIST_IMPERIAL;
    bool lists = false;
    switch (m_unitsKind) {
    case UNIT_KIND_ALTITUDE:
    case UNIT_KIND_SPEED:
        m_unitList = UNIT_LIST_AVIONICS;
        if (avionics) {
            m_avionicsChoice = m_unitsKind == static_cast<int>(UNIT_KIND_SPEED) ? AVIONICS_AIRSPEED : AVIONICS_ALTITUDE;
            lists = true;
        }
        break;
    case UNIT_KIND_TIME:
        m_unitList = UNIT_LIST_RATE_TIME;
        break;
    case UNIT_KIND_TEMPERATURE:
        m_unitList = UNIT_LIST_TEMPERATURE;
        break;
    default:
        m_unitList = pressureList;
        lists = true;
        break;
    }
    const bool paging = IsPressureKind(m_unitsKind);
    if (avionics) {
        // RowUnit and ShowPage test the avionics choice ahead of m_unitList, so a choice left from
        // an earlier opening would put altitude or airspeed units in the place of this list.
        if (m_unitList != UNIT_LIST_AVIONICS)
            m_avionicsChoice = AVIONICS_NONE;
        ShowSelector(m_listSelector, lists);
        ShowSelector(m_avionicsSelector, lists);
        // An absolute sensor has altitude units, any other airspeed units.
        const bool absolute = cCommand::Instance()->Execute(QRY_MSPTYPE, m_unitsMessage)->GetRawText().find('A') !=
                              std::string::npos;
        ShowGridCell(m_avionicsSelector, 0, 0, absolute);
        ShowGridCell(m_avionicsSelector, 0, 1, !absolute);
    } else {
        ShowSelector(m_listSelector, lists);
        ShowSelector(m_avionicsSelector, false);
    }
    // ShowPage sets the paging again for the lists it tests; this call counts for the avionics
    // list without the option, which it passes over.
    ShowPaging(paging);
    // Last, because it reads the list, kind and choice set above. The page itself is not reset, so
    // the dialog opens on the page it showed before.
    ShowPage(m_page);
    return true;
}

// The one place that decides what a row holds; filling, text and marking all ask it, so the three
// agree.
unsigned cInputUnits::RowUnit(unsigned row) const
{
    if (AvionicsOption() && m_avionicsChoice < AVIONICS_NONE)
        return UnitsPageUnit(UNIT_LIST_AVIONICS, m_unitsKind, m_page, row);
    return UnitsPageUnit(m_unitList, m_unitsKind, m_page, row);
}

bool cInputUnits::ShowPage(int page)
{
    if (page < 0 || page >= kUnitsPages)
        return false;
    m_page = page;
    const bool rateOption = cOption::GetInstance()->IsSet(OPTION_RATE_MIN15S);
    for (unsigned row = 0; row < kUnitsRows; ++row) {
        m_grid.SetButtonTextStyle(row, 0, TextStyleFont3Left());
        m_grid.SetButtonTextTransparent(row, 0, true);
        m_grid.SetButtonId(row, 0, '1' + static_cast<int>(row));
        const unsigned unit = RowUnit(row);
        // Without the rate option row 4 of the rate list is empty, while rows 0 to 3 stay.
        const bool shown =
            unit != kUnitsNone && !(m_unitList == UNIT_LIST_RATE_TIME && unit == UNIT_M15S && !rateOption);
        ShowGridCell(m_grid, row, 0, shown);
        if (!shown)
            continue;
        AttachTextFunctor(*m_grid.GetButton(row, 0), this, &cInputUnits::RowText, row);
        m_grid.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
        cMessage message = m_unitsMessage;
        message.SetParam(GetUnitKeyword(unit));
        // The setting command gets both: the first metric row sends index 16 with the keyword of
        // unit 16.
        message.SetIndex(static_cast<int>(unit));
        m_grid.SetButtonReleaseCommand(row, 0, CMD_INPUT_UNITS_EX, message, cGButton::kDown);
        m_grid.SetButtonReleaseCommand(row, 0, CMD_INPUT_UNITS_EX, message, cGButton::kUp);
    }
    // The same test as in RowUnit, so the paging controls go by the units really shown.
    if (AvionicsOption() && m_avionicsChoice < AVIONICS_NONE)
        ShowPaging(false);
    else if (m_unitList == UNIT_LIST_IMPERIAL || m_unitList == UNIT_LIST_METRIC)
        ShowPaging(true);
    else if (m_unitList == UNIT_LIST_RATE_TIME || m_unitList == UNIT_LIST_TEMPERATURE)
        ShowPaging(false);
    SetSelectFunctor(&m_grid, this, &cInputUnits::CurrentChoice);
    SetPageBar(m_page, kUnitsPages, true);
    return true;
}

// All rows share m_rowText, so the pointer holds a row's text only until the next call.
const cMString* cInputUnits::RowText(bool, unsigned row)
{
    m_rowText = GetUnitText(RowUnit(row));
    return &m_rowText;
}

// Goes by the list shown, because OnCategory leaves m_unitsKind alone: after altitude and then
// Metric the kind is still altitude, yet the pressure unit must be marked.
unsigned cInputUnits::MarkedKind() const
{
    switch (m_unitList) {
    case UNIT_LIST_AVIONICS:
    case UNIT_LIST_AVIONICS_PICKED:
        return m_unitsKind == static_cast<int>(UNIT_KIND_SPEED) ? UNIT_KIND_SPEED : UNIT_KIND_ALTITUDE;
    case UNIT_LIST_RATE_TIME:
        return UNIT_KIND_TIME;
    case UNIT_LIST_TEMPERATURE:
        return UNIT_KIND_TEMPERATURE;
    default:
        return UNIT_KIND_PRESSURE;
    }
}

// Compares with the page shown only: with unit 14 in force the imperial list marks row 6 on page
// 1, and page 0 marks none.
int cInputUnits::CurrentChoice()
{
    const unsigned unit = GetUnit(m_channel, m_displaySlot, MarkedKind());
    for (unsigned row = 0; row < kUnitsRows; ++row)
        if (RowUnit(row) == unit)
            return static_cast<int>(row);
    return static_cast<int>(kUnitsNoRow);
}

int cInputUnits::CurrentCategory() { return m_unitList; }

int cInputUnits::CurrentAvionics()
{
    // An opening with the avionics option sets a choice other than PICKED, so no avionics button
    // is marked until one is pressed.
    if (m_avionicsChoice != AVIONICS_PICKED)
        return kSelectorNone;
    return m_unitsKind == static_cast<int>(UNIT_KIND_SPEED) ? 1 : 0;
}

const cResponse* cInputUnits::OnSelect(cMessage& message)
{
    cMessage unit = message;
    unit.SetSource(SOURCE_LOCAL);
    unit.SetChannel(m_channel);
    unit.SetUnitsTo(kUnitsNone);
    cCommand* command = cCommand::Instance();
    // Copied, as two more commands may be executed before this answer is returned.
    m_unitsResponse = *command->Execute(UnitsSettingCommand(m_displaySlot, m_unitsKind), unit);
    // A refused unit leaves the dialog as it is and only returns the answer.
    if (m_unitsResponse.IsOk()) {
        const sUnitsCaller& caller = UnitsCallerOf(m_callerScreen);
        command->Execute(caller.resetCommand, m_unitsMessage);
        // Changed only after the reset, which is sent with the opener's own index.
        m_unitsMessage.SetIndex(caller.menuIndex);
        command->Execute(CMD_INPUT_MENU, m_unitsMessage);
    }
    return &m_unitsResponse;
}

const cResponse* cInputUnits::OnPage(cMessage&)
{
    m_unitsResponse.Clear();
    // Wraps round: pages go 0, 1, 2 and back to 0.
    m_unitsResponse.SetOk(ShowPage(m_page < kUnitsPages - 1 ? m_page + 1 : 0));
    m_unitsResponse.SetDCode(DCODE_PAGE);
    return &m_unitsResponse;
}

// Keeps the page number, so page 2 of Imperial leads to page 2 of Metric. The paging is set again
// after ShowPage, which has no case of its own for UNIT_LIST_AVIONICS_PICKED.
const cResponse* cInputUnits::SwitchList(int list, bool paging)
{
    m_unitList = list;
    m_unitsResponse.SetOk(ShowPage(m_page));
    m_grid.Draw(false);
    ShowPaging(paging);
    SetPageBar(m_page, kUnitsPages, true);
    return &m_unitsResponse;
}

const cResponse* cInputUnits::OnCategory(cMessage& message)
{
    m_unitsResponse.Clear();
    const int list = message.GetIndex();
    if (list >= 0 && list < UNIT_LIST_AVIONICS_PICKED) {
        // Cleared before SwitchList, or RowUnit could go on giving avionics units.
        m_avionicsChoice = AVIONICS_NONE;
        SwitchList(list, list == UNIT_LIST_IMPERIAL || list == UNIT_LIST_METRIC);
    }
    m_unitsResponse.SetDCode(DCODE_UNITS);
    return &m_unitsResponse;
}

const cResponse* cInputUnits::OnCategoryAvionics(cMessage& message)
{
    m_unitsResponse.Clear();
    const int choice = message.GetIndex();
    if (choice >= 0 && choice < AVIONICS_NONE) {
        m_avionicsChoice = AVIONICS_PICKED;
        // Must be set before SwitchList: the kind picks the altitude or airspeed table and the
        // unit to mark.
        m_unitsKind = static_cast<int>(choice == AVIONICS_AIRSPEED ? UNIT_KIND_SPEED : UNIT_KIND_ALTITUDE);
        SwitchList(UNIT_LIST_AVIONICS_PICKED, false);
    }
    // Set for an index out of range too, so the selectors are drawn again from the state that
    // still holds.
    m_unitsResponse.SetDCode(DCODE_UNITS);
    return &m_unitsResponse;
}

bool cInputUnits::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_UNITS:
        // SwitchList has drawn the grid already, so only the selectors now in the dialog are left
        // to draw.
        for (cGRadioButtons* selector : {&m_listSelector, &m_avionicsSelector})
            if (Contains(selector))
                selector->Draw(false);
        break;
    case DCODE_PAGE:
        m_grid.Draw(false);
        ReleasePageButtons();
        break;
    default:
        break;
    }
    return true;
}
