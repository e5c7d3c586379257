// The linearization screen: construction, commands, events, the setup page
// and the restore and clear confirmations.
#include "screens/app/app-linearize.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "language/unit-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/option.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

constexpr IconId kLinearizeTitleIcon = 34;
constexpr TextId kLinearizeTitle = 580;
constexpr IconId kBackIcon = 4;

constexpr TextId kTextOn = 219;
constexpr TextId kTextOff = 220;
constexpr TextId kTextChannelA = 53;
// Label ids above this are no channel label.
constexpr unsigned kLastLabelText = 879;

constexpr TextId kRestoreQuestion = 563;
constexpr TextId kRestoreDone = 564;
constexpr TextId kRestoreFailed = 565;
constexpr TextId kClearDone = 566;
constexpr TextId kClearFailed = 567;
// A reset the module took and did not save, told as the other such boxes tell it.
constexpr TextId kClearNotSaved = 882;    // "Linearity not saved\nin module"
constexpr TextId kRestoreNotSaved = 883;  // "Restore factory cal\nnot saved in module"
constexpr TextId kClearQuestion = 569;

// The rows of the setup page: label, release command while selected,
// message index, window id (the row's console key).
struct sSetupRow {
    TextId label;
    int command;
    int index;
    int windowId;
};
// The order must match eSetupRow, since SetUpSetupRow() uses one number both as index here and as
// the switch value: row 3 is ROW_POINTS and so picks the entry with label 538 and
// CMD_APP_LINEARIZE_NUMERIC. Rows 5 and 9 have label 0 and no command because they are kept
// hidden.
constexpr sSetupRow kSetupRows[cAppLinearize::kSetupRowCount] = {
    {59, CMD_INPUT_CHANNEL, 0, '!'},
    {233, CMD_INPUT_UNITS, 1, 'u'},
    {585, CMD_NONE, 2, ' '},
    {538, CMD_APP_LINEARIZE_NUMERIC, 3, '@'},
    {270, CMD_INPUT_LINEARITY_DIRECTION, 4, '#'},
    {0, CMD_NONE, 5, ' '},
    {555, CMD_APP_LINEARIZE_RESTORE, 0, '('},
    {568, CMD_APP_LINEARIZE_CLEAR, 0, ')'},
    {157, CMD_APP_LINEARIZE_DATA, 8, '$'},
    {0, CMD_NONE, 9, ' '},
};
// Unscoped, so the names convert to the unsigned row numbers the button list takes and can be
// compared with the row number carried in a message's second index.
enum eSetupRow : unsigned {
    ROW_CHANNEL = 0,
    ROW_UNITS = 1,
    ROW_NOT_AVAILABLE = 2,
    ROW_POINTS = 3,
    ROW_DIRECTION = 4,
    ROW_SPARE_5 = 5,
    ROW_RESTORE = 6,
    ROW_CLEAR = 7,
    ROW_START = 8,
    ROW_SPARE_9 = 9,
};

// The direction row's message names the command the direction dialog
// posts and the query it reads.
constexpr int kDirectionIndex = CMD_APP_LINEARIZE_DIRECTION;
constexpr int kDirectionIndex2 = QRY_LINEARITY_DIRECTION;

// Buttons that press only while touched; lists whose one button stays down.
constexpr ButtonFlags kHoldFlags = {true, false, false, false, false};
constexpr ButtonFlags kListFlags = {false, false, true, false, false};

// Shared by the setup list, which is one column with margin 2 and a row gap of 4, and the data
// grid, which has no margin and gaps of 1. The single margin is used for both axes.
ButtonCollectionLayout ListLayout(unsigned rows, unsigned columns, int margin, int xGap, int yGap)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = columns;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = margin;
    layout.yMargin = margin;
    layout.xGap = xGap;
    layout.yGap = yGap;
    layout.flags = kListFlags;
    layout.exclusive = true;
    return layout;
}

constexpr WindowAttributes ClearLook(float x, float y, float width, float height)
{
    return {ScreenPercentToGeometry(x, y, width, height), ColoursClear(), FrameStyleNone()};
}

// The page widgets, in percent of the screen.
constexpr float kLeft = AppPanelLeftPct();
constexpr float kTop = AppPanelTopPct();
// The title bar is laid out left to right from kLeft: back button at +0.5, title at +6, reading at
// +33 (6 + 25 + 2) and unit at +48.25 (33 + 15 + 0.25). The unit window takes the rest of the
// panel width, so widening an earlier piece narrows it.
constexpr float kBarTop = kTop + 0.5f;
constexpr float kBarHeight = 6.2f;
constexpr float kBackLeft = kLeft + 0.5f;
constexpr float kTitleLeft = kBackLeft + 5.5f;
constexpr float kTitleWidth = 25.0f;
constexpr float kReadingLeft = kTitleLeft + kTitleWidth + 2.0f;
constexpr float kReadingWidth = 15.0f;
constexpr float kUnitLeft = kReadingLeft + kReadingWidth + 0.25f;
constexpr float kLabelWidth = 5.0f;
constexpr float kGridLeft = kLeft + kLabelWidth;
constexpr float kGridWidth = AppPanelWidthPct() - kLabelWidth;
constexpr float kHeaderTop = kTop + kBarHeight + 0.5f;
// Two bar heights put the grid at kTop + 12.4. kGridHeight takes the same 12.4 off the panel
// height, so the grid ends at the panel's lower edge; the two must change together.
constexpr float kGridTop = kTop + 2 * kBarHeight;
constexpr float kGridHeight = AppPanelHeightPct() - 2 * kBarHeight;

TableLayout TextTable(int rows, int columns)
{
    TableLayout layout;
    layout.rows = rows;
    layout.columns = columns;
    layout.cellFrame = FrameStyleNone();
    return layout;
}

// The error graph as built: band on, black band, steel-blue line, ranges
// set each time it is shown.
XYGraphStyle GraphStyle()
{
    XYGraphStyle style = DefaultXYGraphStyle;
    style.bandOn = 1;
    // The steel blue is not set here: the constructor gives it through SetLineColour() once the
    // graph exists.
    style.lineColour = 0;
    style.colour2 = 0;
    style.colour3 = 0;
    style.bandColour = 0;
    style.margin = 1;
    style.xMin = -100.0;
    style.xMax = 100.0;
    style.yMin = -100.0;
    style.yMax = 100.0;
    style.band = BandParameters();
    return style;
}
constexpr int kGraphMargin = 2;

} // namespace

// Builds the widgets of all three pages but puts only the setup list on the panel, so Page()
// reports Setup from the start. The title bar gets its texts and commands in Activate(), the setup
// rows theirs in OnSetup().
cAppLinearize::cAppLinearize(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_keypad(StyleSideArea()),
      m_prompt(StyleSideList()),
      m_setupList({GeomAppRows({static_cast<int32_t>(kSetupRowCount), 1}), ColoursClear(), FrameStyleNone()},
                  ListLayout(kSetupRowCount, 1, 2, 0, 4), 0),
      m_titleWindow(ClearLook(kTitleLeft, kBarTop, kTitleWidth, kBarHeight), TextStyleFont2Left(), 0),
      m_readingButton(ClearLook(kReadingLeft, kBarTop, kReadingWidth, kBarHeight), TextStyleFont2Right(), 0),
      m_unitWindow(ClearLook(kUnitLeft, kBarTop, kLeft + AppPanelWidthPct() - kUnitLeft, kBarHeight),
                   TextStyleFont2Left(), 0),
      m_backButton({ScreenPercentToGeometry(kBackLeft, kBarTop, 4.8f, kBarHeight), ColoursClear(),
                    FrameStyleRoundBlack()},
                   kBackIcon, kBackIcon, DefaultTextStyle()),
      m_header(ClearLook(kGridLeft, kHeaderTop, kGridWidth, kBarHeight), TextTable(1, kGridColumns)),
      m_rowLabels(ClearLook(kLeft, kGridTop, kLabelWidth, kGridHeight), TextTable(kMaxPoints, 1)),
      m_grid({ScreenPercentToGeometry(kGridLeft, kGridTop, kGridWidth, kGridHeight), ColoursClear(), FrameStyleNone()},
             ListLayout(kMaxPoints, kGridColumns, 0, 1, 1), 0),
      m_graph({ScreenPercentToGeometry(kLeft + 0.5f, kTop + 7.5f, AppPanelWidthPct() - 1.0f,
                                       AppPanelHeightPct() - 8.0f),
               ColoursDefault(), FrameStyleRoundClear()},
              GraphStyle())
{
    m_panel.SetAttributes(StyleAppPanel());
    RegisterCommands();
    SetTitleIcon(kLinearizeTitleIcon);
    SetTitleText(kLinearizeTitle);
    m_message.SetSource(SOURCE_LOCAL);
    m_message.SetChannel(0);
    m_message.SetSensor(0);
    m_message.SetIndex(0);
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_titleWindow.SetTextTransparent(true);
    m_readingButton.SetTextTransparent(true);
    m_unitWindow.SetTextTransparent(true);
    m_backButton.SetTextTransparent(true);
    m_graph.SetMargin(kGraphMargin);
    m_graph.SetLineColour(NamedColourSteelBlue());
    m_panel.Add(&m_setupList, 0);
}

// The handlers were registered with this object's pointer, so they have to go before the object
// does.
cAppLinearize::~cAppLinearize() { cCommand::Forget(this); }

void cAppLinearize::RegisterCommands()
{
    using tHandler = const cResponse* (cAppLinearize::*)(cMessage&);
    // Only ids and member pointers are stored, so one static table serves; the object itself is
    // added in the loop below. A new command for this screen needs an entry here as well as its
    // handler.
    static const struct {
        int id;
        tHandler handler;
    } kCommands[] = {
        {CMD_APP_LINEARIZE_RESET, &cAppLinearize::OnReset},
        {CMD_APP_LINEARIZE_RESET_SETUP, &cAppLinearize::OnResetSetup},
        {CMD_APP_LINEARIZE_CHAN, &cAppLinearize::OnChannel},
        {CMD_APP_LINEARIZE_SETUP, &cAppLinearize::OnSetup},
        {CMD_APP_LINEARIZE_GOBACK, &cAppLinearize::OnGoBack},
        {CMD_APP_LINEARIZE_DATA, &cAppLinearize::OnData},
        {CMD_APP_LINEARIZE_GRAPH, &cAppLinearize::OnGraph},
        {CMD_APP_LINEARIZE_ADJ, &cAppLinearize::OnAdjust},
        {CMD_APP_LINEARIZE_SAVE, &cAppLinearize::OnSave},
        {CMD_APP_LINEARIZE_BUTTON_OK, &cAppLinearize::OnButtonOk},
        {CMD_APP_LINEARIZE_NUMERIC, &cAppLinearize::OnNumeric},
        {CMD_APP_LINEARIZE_NUMERIC_EX, &cAppLinearize::OnNumericDone},
        {CMD_APP_LINEARIZE_DIRECTION, &cAppLinearize::OnDirection},
        {CMD_APP_LINEARIZE_RESTORE, &cAppLinearize::OnRestore},
        {CMD_APP_LINEARIZE_RESTORE_OK, &cAppLinearize::OnRestoreOk},
        {CMD_APP_LINEARIZE_CLEAR, &cAppLinearize::OnClear},
        {CMD_APP_LINEARIZE_CLEAR_OK, &cAppLinearize::OnClearOk},
        {CMD_APP_LINEARIZE_SETUP_CANCEL, &cAppLinearize::OnSetupCancel},
        {CMD_APP_LINEARIZE_COPY_READING_TO_ACTUAL, &cAppLinearize::OnCopyReadingToActual},
    };
    for (const auto& command : kCommands)
        RegisterOnEveryChannel(this, command.id, command.handler);
}

// ---- Helpers -----------------------------------------------------------------

cAppLinearize::ePage cAppLinearize::Page() const
{
    // The page is not stored anywhere: it is read from what the panel holds. Changing page
    // therefore means changing the panel's contents, and a panel with none of the three widgets,
    // as between RemoveAll() and Add(), gives None.
    if (m_panel.Contains(&m_setupList))
        return ePage::Setup;
    if (m_panel.Contains(&m_grid))
        return ePage::Data;
    if (m_panel.Contains(&m_graph))
        return ePage::Graph;
    return ePage::None;
}

// Returns its own copy and does not write m_response, so a handler can ask questions while an
// answer is being prepared. Run() is the counterpart that keeps the result in m_response.
cResponse cAppLinearize::Ask(int id, const cMessage& message) const
{
    return *cCommand::Instance()->Execute(id, message);
}

// The reference returned is to the shared m_response, so the next Run() or Answer() overwrites it.
// A caller that needs the result for longer takes a copy, as Confirmed() does.
const cResponse& cAppLinearize::Run(int id, const cMessage& message)
{
    m_response = *cCommand::Instance()->Execute(id, message);
    return m_response;
}

// Clears first so that nothing from the last command is left in the answer. The pointer is to
// m_response and holds this answer only until the next handler or Run() writes there.
const cResponse* cAppLinearize::Answer(bool ok, int dcode)
{
    m_response.Clear();
    m_response.SetOk(ok);
    m_response.SetDCode(dcode);
    return &m_response;
}

void cAppLinearize::AimMessage(bool sensorSelected)
{
    m_message.SetChannel(m_channel);
    m_message.SetSensor(0);
    m_message.SetSensorSelected(sensorSelected);
}

bool cAppLinearize::TwoDirections(const cMessage& message) const
{
    return Ask(QRY_LINEARITY_DIRECTION, message).GetFieldBool(0);
}

unsigned cAppLinearize::PointCount(const cMessage& message) const
{
    return Ask(QRY_LINEARITY_POINTS, message).GetUInt();
}

int cAppLinearize::DecimalsFormat(const cMessage& message) const { return Ask(QRY_DECPT, message).GetInt(); }

double cAppLinearize::ToBase(double display) const
{
    return cCommand::ConvertUnits(m_channel, UNIT_DISPLAY0, UNIT_BASE, display);
}

double cAppLinearize::ToDisplay(double base) const
{
    return cCommand::ConvertUnits(m_channel, UNIT_BASE, UNIT_DISPLAY0, base);
}

// ---- Activation and events ---------------------------------------------------------

void cAppLinearize::Activate(const cMessage& message)
{
    m_message = message;
    // The screen's own channel wins over the caller's, so the screen comes back on the channel it
    // last showed. OnChannel() is the handler that takes a channel from the message instead.
    m_message.SetChannel(m_channel);
    Run(CMD_ENTER_CAL_SCREEN, m_message);

    m_panel.RemoveAll();
    m_panel.Add(&m_setupList, 0);

    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetSensorSelected(true);
    m_message.SetParam(false);

    // The title and unit texts use m_channel at the time they are fetched, the title by way of
    // FunctorMessage(), so a later channel change does not need them attached again.
    AttachTextFunctor(m_titleWindow, this, &cAppLinearize::GetTitleText, m_message);
    AttachTextFunctor(m_unitWindow, this, &cAppLinearize::GetUnitWindowText, m_message);

    m_readingButton.SetFlags(kHoldFlags);
    // Bound for both the down and the up state, so the reading is copied whichever state the
    // button is in at release.
    m_readingButton.SetReleaseCommand(CMD_APP_LINEARIZE_COPY_READING_TO_ACTUAL, m_message, cGButton::kDown);
    m_readingButton.SetReleaseCommand(CMD_APP_LINEARIZE_COPY_READING_TO_ACTUAL, m_message, cGButton::kUp);
    AttachTextFunctor(m_readingButton, this, &cAppLinearize::GetReadingText, m_message);

    m_backButton.SetFlags(kHoldFlags);
    UpdateBackButton();

    // OnSetup() assigns its argument to m_message and then alters m_message, so it is handed a
    // separate copy. It must run before OnReset(), which chooses what to raise by Page() and here
    // has to find the setup page.
    cMessage setup = m_message;
    OnSetup(setup);
    cMessage reset = m_message;
    OnReset(reset);
}

bool cAppLinearize::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    const ePage page = Page();
    switch (code) {
    case DCODE_UNITS:
        if (page == ePage::Data) {
            m_titleWindow.Draw(false);
        } else if (page == ePage::Setup) {
            // Both rows show units: the units row by name, the channel row through its range,
            // which is converted to display units. Their texts are therefore fetched again before
            // the rows are drawn.
            for (unsigned row : {ROW_UNITS, ROW_CHANNEL}) {
                m_setupList.GetButton(row, 0)->RedrawText(false);
                m_setupList.RedrawButton(row, 0);
            }
            // The points row is visible only if the last OnSetup() found a linearity correction,
            // so its visibility answers for the direction and start rows too, without another
            // query. Without the correction all three stay hidden.
            const bool points = m_setupList.GetButton(ROW_POINTS, 0)->IsVisible();
            for (unsigned row : {ROW_POINTS, ROW_DIRECTION, ROW_START}) {
                if (points)
                    m_setupList.RedrawButton(row, 0);
                else
                    m_setupList.HideButton(row, 0);
            }
        }
        break;
    case DCODE_NEW_READING:
        if (page == ePage::Data) {
            m_readingButton.RedrawText(false);
            if (UpdateCopyButton()) {
                m_readingButton.Draw(false);
                m_panel.Draw(false);
            }
        }
        // Called for every new reading whatever the page, unlike the redraw above, which is for
        // the data page.
        FollowReading(param);
        break;
    case DCODE_SETTING:
    case DCODE_BUTTONS:
        if (page == ePage::Data) {
            // Only the selected cell is redrawn, and with two directions also column 3 of its row
            // when the cell is in column 1 or 2. A selection at row 4, column 2 redraws (4,2) and
            // (4,3); one in column 0 redraws itself alone.
            const GridCell cell = m_grid.GetDownButton();
            m_grid.RedrawButton(cell.row, cell.column);
            if ((cell.column == 1 || cell.column == 2) && TwoDirections(m_message))
                m_grid.RedrawButton(cell.row, 3);
        } else if (page == ePage::Setup) {
            for (unsigned row = 0; row < kSetupRowCount; ++row)
                if (m_setupList.GetButton(row, 0)->IsVisible())
                    m_setupList.RedrawButton(row, 0);
        }
        break;
    case DCODE_RESET:
        m_panel.Draw(false);
        break;
    case DCODE_LINEARITY_POINT:
        AfterValueEntry();
        break;
    default:
        break;
    }
    return true;
}

// ---- Resets and the setup page -------------------------------------------------------

const cResponse* cAppLinearize::OnReset(cMessage& message)
{
    // On the graph page, or with no page on the panel, this cleared response is the whole answer:
    // no button is changed and no display code is set.
    m_response.Clear();
    switch (Page()) {
    case ePage::Setup:
        return OnResetSetup(message);
    case ePage::Data:
        for (unsigned row = 0; row < kMaxPoints; ++row)
            for (unsigned column = 0; column < 3; ++column)
                m_grid.SetButtonState(row, column, cGButton::kUp);
        return Answer(true, DCODE_BUTTONS);
    default:
        return &m_response;
    }
}

void cAppLinearize::SetupRowsUp()
{
    for (unsigned row = 0; row < kSetupRowCount; ++row)
        m_setupList.SetButtonState(row, 0, cGButton::kUp);
}

const cResponse* cAppLinearize::OnResetSetup(cMessage&)
{
    // The rows are only marked as up here. HandleEvent() draws the visible ones when it gets
    // DCODE_BUTTONS, the code this answers with.
    SetupRowsUp();
    return Answer(true, DCODE_BUTTONS);
}

const cResponse* cAppLinearize::OnChannel(cMessage& message)
{
    // Must be set before OnSetup(), whose AimMessage(), colours and row bindings all read
    // m_channel. The calibration command is run again because it is given the channel being
    // entered.
    m_channel = message.GetChannel();
    m_message = message;
    Run(CMD_ENTER_CAL_SCREEN, m_message);
    cMessage setup = m_message;
    OnSetup(setup);
    return Answer(true, DCODE_NONE);
}

const cResponse* cAppLinearize::OnSetup(cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    // Has to come before the query, so that presence is asked for the screen's channel even when
    // the message came with another one, such as the channel 0 of the prompt's keys.
    AimMessage(true);
    const bool present = Ask(QRY_LINEARITY_PRESENT, m_message).GetFieldBool(0);

    // Whatever page was showing is taken off, which is how the data and graph pages are left.
    // Drawing waits until every row has been set up and raised.
    m_panel.RemoveAll();
    m_panel.Add(&m_setupList, 0);
    m_panel.SetColours(ChannelPanelColours(static_cast<unsigned>(m_channel)));
    m_setupList.SetColours(ChannelValueColours(static_cast<unsigned>(m_channel)));

    for (unsigned row = 0; row < kSetupRowCount; ++row)
        SetUpSetupRow(row, present);

    m_keypad.SetType(5);
    SetupRowsUp();
    m_panel.Draw(false);
    return Answer(true, DCODE_LINEARIZE);
}

// m_message is refilled between the calls below, and each binding is given it as it stands at that
// moment. The order of setters and bindings is therefore part of the result, and moving a setter
// changes what a row sends.
void cAppLinearize::SetUpSetupRow(unsigned row, bool present)
{
    const sSetupRow& spec = kSetupRows[row];
    const ColourSet buttonColours = ChannelButtonColours(static_cast<unsigned>(m_channel));
    cGIconButton* button = m_setupList.GetButton(row, 0);
    // Each row starts shown and enabled, since an earlier pass for another channel may have hidden
    // it. The switch below then takes away what this channel does not offer.
    m_setupList.ShowButton(row, 0);
    m_setupList.EnableButton(row, 0);

    m_message.SetIndex(kScreenId);
    // Releasing a row into the up state brings back the menu for this screen. The switch adds the
    // command for the down state, so selecting a row starts its action and deselecting it returns
    // to the menu.
    m_setupList.SetButtonReleaseCommand(row, 0, CMD_INPUT_MENU, m_message, cGButton::kUp);
    m_message.SetIndex(spec.index);
    // The second index carries the row number, by which GetSetupRowLabel() and GetSetupRowValue()
    // know the row they are asked about.
    m_message.SetIndex2(static_cast<int32_t>(row));
    AttachTextFunctor(*button, this, &cAppLinearize::GetSetupRowLabel, m_message);
    m_setupList.SetButtonTextStyleOfSlot(row, 0, TextStyleFont3Left(), 0);
    // The label is attached first and the value added second, which makes them slots 0 and 1. The
    // text styles rely on that: label to the left, value to the right.
    AddTextFunctor(*button, this, &cAppLinearize::GetSetupRowValue, m_message);
    m_setupList.SetButtonTextStyleOfSlot(row, 0, TextStyleFont3Right(), 1);
    m_setupList.SetButtonTextTransparent(row, 0, true);
    m_setupList.SetButtonId(row, 0, spec.windowId);
    m_message.SetParam(cLanguage::EnglishText(spec.label));

    // Rows a sensor without a linearity correction does not offer.
    const auto offer = [&](bool shown) {
        if (shown) {
            m_setupList.ShowButton(row, 0);
            m_setupList.EnableButton(row, 0);
            m_setupList.SetButtonColours(row, 0, buttonColours);
        } else {
            m_setupList.DisableButton(row, 0);
            m_setupList.HideButton(row, 0);
        }
    };
    switch (row) {
    case ROW_CHANNEL:
        // Bound whether or not a correction is present, so that another channel can still be
        // chosen from a channel that has none.
        m_setupList.SetButtonReleaseCommand(row, 0, spec.command, m_message, cGButton::kDown);
        m_setupList.EnableButton(row, 0);
        m_setupList.SetButtonColours(row, 0, buttonColours);
        break;
    case ROW_UNITS:
        if (present) {
            // The units command is given index 0, not the 1 from the row table; the table's value
            // is put back once the command is bound.
            m_message.SetIndex(0);
            m_message.SetUnitsKind(0);
            m_setupList.SetButtonReleaseCommand(row, 0, spec.command, m_message, cGButton::kDown);
            m_message.SetIndex(1);
        }
        offer(present);
        break;
    case ROW_NOT_AVAILABLE:
        // This row is the reverse of the others: it shows only when there is no linearity
        // correction, and then just as text, disabled and without button colours.
        m_setupList.DisableButton(row, 0);
        if (present)
            m_setupList.HideButton(row, 0);
        else
            m_setupList.SetButtonColours(row, 0, ColoursClear());
        break;
    case ROW_POINTS:
    case ROW_START:
        if (present) {
            // Replaces the label text set as the parameter above. The two rows share this case
            // because they differ only in the command taken from the table.
            m_message.SetParam(true);
            m_setupList.SetButtonReleaseCommand(row, 0, spec.command, m_message, cGButton::kDown);
        }
        offer(present);
        break;
    case ROW_DIRECTION:
        if (present) {
            // The dialog's command leads back to OnDirection(). Setting the second index gives up
            // the row number, so the text functors, which need it, have to be attached before this
            // point.
            m_message.SetIndex(kDirectionIndex);
            m_message.SetIndex2(kDirectionIndex2);
            m_setupList.SetButtonReleaseCommand(row, 0, spec.command, m_message, cGButton::kDown);
        }
        offer(present);
        break;
    case ROW_RESTORE:
    case ROW_CLEAR:
        if (present) {
            // The command's own id replaces the table's index 0, so the message for the restore
            // row differs from that for the clear row.
            m_message.SetIndex(spec.command);
            m_setupList.SetButtonReleaseCommand(row, 0, spec.command, m_message, cGButton::kDown);
        }
        offer(present);
        break;
    default:
        m_setupList.HideButton(row, 0);
        break;
    }
}

const cResponse* cAppLinearize::OnGoBack(cMessage& message)
{
    cMessage setup = message;
    OnSetup(setup);
    // Copied after OnSetup(), which has left m_message aimed at the screen's channel. The answer
    // is made last because Run() overwrites m_response.
    cMessage menu = m_message;
    menu.SetIndex(kScreenId);
    Run(CMD_INPUT_MENU, menu);
    return Answer(true, DCODE_LINEARIZE);
}

const cResponse* cAppLinearize::OnDirection(cMessage& message)
{
    cMessage direction = message;
    direction.SetChannel(m_channel);
    // On failure the command's own response is passed on and the rows keep their state; only a
    // direction that was accepted raises them.
    if (!Run(CMD_LINEARITY_DIRECTION, direction).IsOk())
        return &m_response;
    return OnResetSetup(message);
}

// ---- Restore and clear -------------------------------------------------------------

// The prompt in the order it expects: opened, focused, its text and keys, drawn.
void cAppLinearize::Prompt(TextId text, int okCommand, int cancelCommand)
{
    m_prompt.Open(m_message);
    cGWinCollection::SetFocus(&m_prompt, 3);
    m_prompt.MessageWindow().SetText(text);
    m_prompt.SetCommands(okCommand, cancelCommand);
    m_prompt.Draw(false);
}

// Nothing is changed in the module yet. Restore, for example, goes from OnRestore() to this
// question, its OK posts CMD_APP_LINEARIZE_RESTORE_OK, and only OnRestoreOk() runs the restore
// through Confirmed(). Cancel goes to OnSetupCancel().
const cResponse* cAppLinearize::AskToConfirm(TextId question, int okCommand)
{
    AimMessage(false);
    Prompt(question, okCommand, CMD_APP_LINEARIZE_SETUP_CANCEL);
    return Answer(true, DCODE_NONE);
}

const cResponse* cAppLinearize::Confirmed(const cMessage& keys, int command, unsigned row, const sOutcomeTexts& told)
{
    // The prompt's keys carry channel 0: the screen's channel goes back first.
    m_message = keys;
    AimMessage(false);
    FlushScreen();
    // Kept in a local because the outcome is needed after the prompt has been opened and drawn; it
    // is put back into m_response at the end, so the caller gets the command's result and not the
    // prompt's.
    const cResponse outcome = Run(command, m_message);
    // The row is raised whatever the outcome, so a failed restore or clear does not leave it
    // selected.
    m_setupList.SetButtonState(row, 0, cGButton::kUp);
    m_setupList.RedrawButton(row, 0);

    // The outcome has OK only. Its keys carry index 0, so its OK runs the
    // setup's own return, which reopens the menu on this screen's item.
    Prompt(outcome.IsOk() ? told.done : IsNotSavedInModule(outcome) ? told.notSaved : told.failed,
           CMD_APP_LINEARIZE_SETUP_CANCEL, CMD_NONE);
    m_response = outcome;
    return &m_response;
}

const cResponse* cAppLinearize::OnRestore(cMessage&)
{
    return AskToConfirm(kRestoreQuestion, CMD_APP_LINEARIZE_RESTORE_OK);
}

const cResponse* cAppLinearize::OnRestoreOk(cMessage& message)
{
    return Confirmed(message, CMD_LINEARITY_RESTORE_FACTORY, ROW_RESTORE,
                     {kRestoreDone, kRestoreNotSaved, kRestoreFailed});
}

const cResponse* cAppLinearize::OnClear(cMessage&) { return AskToConfirm(kClearQuestion, CMD_APP_LINEARIZE_CLEAR_OK); }

const cResponse* cAppLinearize::OnClearOk(cMessage& message)
{
    // The command's outcome picks the text: 566 if it succeeded, 882 if the module took the change
    // without saving it, 567 for any other failure.
    return Confirmed(message, CMD_LINEARITY_SET_DEFAULT, ROW_CLEAR, {kClearDone, kClearNotSaved, kClearFailed});
}

const cResponse* cAppLinearize::OnSetupCancel(cMessage& message)
{
    m_response.Clear();
    FlushScreen();
    cMessage rows = message;
    // Copied before the menu command, because Run() replaces m_response; the caller is still to
    // receive DCODE_BUTTONS.
    const cResponse answer = *OnResetSetup(rows);
    // m_message is used and not the message passed in, as it was aimed at the screen's channel
    // before the prompt opened.
    m_message.SetIndex(kScreenId);
    Run(CMD_INPUT_MENU, m_message);
    m_response = answer;
    return &m_response;
}

// ---- Setup texts ------------------------------------------------------------------

cMessage& cAppLinearize::FunctorMessage(const cMessage& bound)
{
    // The bound message is left as it was and the work is done on one shared member. Each call
    // refills that member, so a text method that calls another passes a copy or fetches the
    // message again afterwards.
    m_functorMessage = bound;
    m_functorMessage.SetChannel(m_channel);
    m_functorMessage.SetSensor(0);
    m_functorMessage.SetSensorSelected(false);
    return m_functorMessage;
}

cMString cAppLinearize::ChannelLabel(cMessage& message) const
{
    const unsigned number = static_cast<unsigned>(Ask(QRY_CHAN_TO_TEXT, message).GetNumber());
    TextId label = static_cast<TextId>(number);
    // A number of 879 is used as it stands, while 880 or more falls back to the label of channel
    // A. The barometer's label is exchanged for kTextBaro.
    if (number > kLastLabelText)
        label = kTextChannelA;
    else if (label == kTextBarometer)
        label = kTextBaro;
    return cLanguage::Text(label);
}

const cMString* cAppLinearize::GetTitleText(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    m_titleText = ChannelLabel(message);
    m_titleText += cLanguage::Text(kTextColon);
    m_titleText += cLanguage::Text(kTextBlank);
    m_titleText += cLanguage::Text(kTextBlank);
    m_titleText += cMString(Ask(QRY_MSSN, message).GetText());
    return &m_titleText;
}

const cMString* cAppLinearize::GetChannelRowText(cMessage& bound)
{
    // Comes before FunctorMessage() because GetTitleText() refills the same shared message. The
    // range is appended to a separate string, so the title text itself stays without it.
    m_channelRowText = *GetTitleText(bound);
    cMessage& message = FunctorMessage(bound);
    m_channelRowText += cLanguage::Text(kTextBlank);
    // Replaces the no-conversion setting of the caller, so the limits appear in display units. A
    // range of 0 to 100 reads "0 ...100", then a space and the short unit.
    message.SetUnitsFrom(UNIT_BASE);
    message.SetUnitsTo(UNIT_DISPLAY0);
    message.SetNumericFormat(DecimalsFormat(message));
    m_channelRowText += cMString(Ask(QRY_RANGEMIN, message).GetText());
    m_channelRowText += cMString(" ...");
    m_channelRowText += cMString(Ask(QRY_RANGEMAX, message).GetText());
    m_channelRowText += cMString(" ");
    m_channelRowText += GetActiveUnitShortText(m_channel, 0);
    return &m_channelRowText;
}

const cMString* cAppLinearize::GetSetupRowLabel(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    message.SetUnitsTo(kUnitsNoConversion);
    const unsigned row = static_cast<unsigned>(message.GetIndex2());
    switch (row) {
    case ROW_CHANNEL: {
        message.SetParam(true);
        // GetChannelRowText() refills the shared message that this reference points to, so it is
        // given a copy to start from.
        cMessage copy = message;
        m_setupLabelText = *GetChannelRowText(copy);
        break;
    }
    case ROW_SPARE_5:
    case ROW_SPARE_9:
        break;
    default:
        // Guards the table access. A negative second index is caught as well, since the cast to
        // unsigned turns it into a very large number.
        if (row < kSetupRowCount)
            m_setupLabelText = cLanguage::Text(kSetupRows[row].label);
        break;
    }
    return &m_setupLabelText;
}

const cMString* cAppLinearize::GetSetupRowValue(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    message.SetUnitsTo(kUnitsNoConversion);
    switch (message.GetIndex2()) {
    case ROW_POINTS:
        message.SetNumericFormat(FORMAT_FIXED_0);
        m_setupValueText = cMString(Ask(QRY_LINEARITY_POINTS, message).GetText());
        break;
    case ROW_DIRECTION:
        m_setupValueText = cLanguage::Text(TwoDirections(message) ? kTextOn : kTextOff);
        break;
    case ROW_UNITS: {
        cMessage copy = message;
        m_setupValueText = *GetUnitsRowText(copy);
        break;
    }
    default:
        // The string is shared by all rows, so it is emptied here; otherwise a row without a value
        // would show that of the row asked before it.
        m_setupValueText = cMString();
        break;
    }
    return &m_setupValueText;
}

const cMString* cAppLinearize::GetUnitsRowText(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    m_unitsRowText = GetActiveUnitText(m_channel, 0);
    // The mark is the first character of the absolute text for an absolute reading, else that of
    // the gauge text. The space stays only when the reading is not absolute and OPTION_TOVO is
    // set.
    uint16_t mark = ' ';
    if (Ask(QRY_ABSOLUTE, message).GetFieldBool(0))
        mark = cLanguage::Text(kTextAbsolute)[0];
    else if (!cOption::GetInstance()->IsSet(OPTION_TOVO))
        mark = cLanguage::Text(kTextGauge)[0];
    m_unitsRowText += cMString(mark);
    return &m_unitsRowText;
}

const cMString* cAppLinearize::GetUnitWindowText(cMessage&)
{
    m_unitWindowText = GetActiveUnitShortText(m_channel, 0);
    return &m_unitWindowText;
}
