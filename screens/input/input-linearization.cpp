/*
 * Builds a column of action buttons and a separate table button whose presses run commands of the
 * linearization screen. Captions, keys and commands are fixed once in the constructor; opening
 * puts the two widgets into the window and raises their buttons. A pressed button stays down until
 * the reset command or the next opening raises it.
 */
#include "screens/input/input-linearization.h"

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/input/grid-cells.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

namespace {

constexpr TextId kLinearizationTitle = 580;
constexpr IconId kLinearizationTitleIcon = 42;
constexpr IconId kIconTable = 30;

// The action rows; a row without a command is hidden in its place.
struct sLinearizationActionRow {
    TextId text;
    int command;
    int key;
};
// Indexed by grid row, so the length is tied to kRows. The empty records at 0 and 2 act as
// spacers, which puts "Adjust" on row 1 and "Save" on row 3.
constexpr sLinearizationActionRow kLinearizationActions[cInputLinearization::kRows] = {
    {0, CMD_NONE, ' '},
    {190, CMD_APP_LINEARIZE_ADJ, '0'},  // Adjust
    {0, CMD_NONE, ' '},
    {138, CMD_APP_LINEARIZE_SAVE, '1'},  // Save
};

constexpr WindowAttributes kTableButton = {ScreenPercentToGeometry(87.75f, 88.75f, 9.0f, 10.8f), ColoursButton(),
                                           FrameStyleRoundBlack()};
constexpr ButtonFlags kTableButtonFlags = {false, false, false, false, true};

ButtonCollectionLayout LinearizationActionsLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = cInputLinearization::kRows;
    layout.columns = 1;
    layout.colours = ColoursButton2();
    layout.frame = FrameStyleRoundBlack();
    layout.yGap = 4;
    layout.flags = ButtonFlags{false, false, false, true, false};
    layout.exclusive = true;
    return layout;
}

} // namespace

cInputLinearization::cInputLinearization(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_actions({GeomDialogRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, LinearizationActionsLayout(), 0),
      m_tableButton(kTableButton, kIconTable, kIconTable, DefaultTextStyle())
{
    // Set before the message is handed to the buttons below, so the source is in place however
    // they hold it.
    m_panelMessage.SetSource(SOURCE_LOCAL);
    RegisterOnEveryChannel(this, CMD_INPUT_LINEARIZATION_RESET, &cInputLinearization::OnReset);
    for (unsigned row = 0; row < kRows; ++row) {
        const sLinearizationActionRow& action = kLinearizationActions[row];
        m_actions.SetButtonId(row, 0, action.key);
        // A row without a command is hidden and skipped by the rest of the loop, but it still
        // takes up its place in the column.
        ShowGridCell(m_actions, row, 0, action.command != CMD_NONE);
        if (action.command == CMD_NONE)
            continue;
        m_actions.SetButtonText(row, 0, action.text, 0);
        m_actions.SetButtonTextStyle(row, 0, TextStyleFont3Left());
        m_actions.SetButtonTextTransparent(row, 0, true);
        m_actions.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
        m_actions.SetButtonPressCommand(row, 0, action.command, m_panelMessage, cGButton::kDown);
    }
    m_tableButton.SetFlags(kTableButtonFlags);
    m_tableButton.SetPressCommand(CMD_APP_LINEARIZE_DATA, m_panelMessage, cGButton::kDown);
}

// The constructor registered a handler bound to this object; a reset command must not reach it
// once the panel is gone.
cInputLinearization::~cInputLinearization() { cCommand::Forget(this); }

bool cInputLinearization::Open(const cMessage& message)
{
    SetTitleIcon(kLinearizationTitleIcon);
    SetTitle(kLinearizationTitle);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);
    // Opening can happen many times on one object, so a widget is added just when the window does
    // not hold it yet.
    if (!Contains(&m_actions))
        Add(&m_actions, 0);
    if (!Contains(&m_tableButton))
        Add(&m_tableButton, 0);
    m_tableButton.SetState(cGButton::kUp);
    for (unsigned row = 0; row < kRows; ++row)
        if (!m_actions.GetButton(row, 0)->IsHidden())
            m_actions.SetButtonState(row, 0, cGButton::kUp);
    return cInputBase::Open(message);
}

const cResponse* cInputLinearization::OnReset(cMessage&)
{
    // The constructor does not add the widgets, so a reset that comes before the first opening
    // finds neither, draws nothing and still answers ok.
    if (Contains(&m_actions))
        for (unsigned row = 0; row < kRows; ++row) {
            cGIconButton* button = m_actions.GetButton(row, 0);
            if (!button->IsHidden() && button->IsDown()) {
                button->SetState(cGButton::kUp);
                m_actions.DrawButton(row, 0);
            }
        }
    if (Contains(&m_tableButton) && !m_tableButton.IsHidden() && m_tableButton.IsDown()) {
        m_tableButton.SetState(cGButton::kUp);
        m_tableButton.Draw(false);
    }
    // The answer is a member, so the returned pointer outlives the call; the next reset overwrites
    // it.
    m_panelResponse.Clear();
    m_panelResponse.SetOk(true);
    m_panelResponse.SetDCode(DCODE_NONE);
    return &m_panelResponse;
}

bool cInputLinearization::HandleEvent(int code, int)
{
    if (code == DCODE_REDRAW || code == DCODE_LANGUAGE)
        Draw(false);
    return true;
}
