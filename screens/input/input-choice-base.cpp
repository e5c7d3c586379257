/*
 * Runs a choice dialog from a data record: it builds the grid, gives each row a message to send
 * and carries a pick back to the owner screen. A row's release reaches Apply and through it the
 * virtual OnSelect, which merges the row message into m_dialogMessage; ApplySetting then runs the
 * setting command and ReturnToOwner. Row filling, queries and commands share m_dialogMessage, so
 * what one step writes there the next one sees. Marking runs the other way: the grid asks
 * CurrentChoice for its row.
 */
#include "screens/input/input-choice-base.h"

#include "command/command.h"
#include "gui/gui-radio.h"
#include "gui/gui-slider.h"
#include "language/language.h"
#include "screens/screen-commands.h"

namespace {

ButtonCollectionLayout ChoiceGridLayout(const sChoiceDialog& dialog)
{
    ButtonCollectionLayout layout;
    layout.rows = dialog.rowCount;
    layout.columns = 1;
    layout.colours = dialog.look.buttons;
    layout.frame = dialog.look.buttonFrame;
    layout.xMargin = dialog.look.margin;
    layout.yMargin = dialog.look.margin;
    layout.xGap = 0;
    layout.yGap = dialog.look.rowGap;
    layout.flags = dialog.look.rowFlags;
    // Rows release one another; slider segments must not, as several are lit together.
    layout.exclusive = dialog.look.kind == GRID_ROWS;
    return layout;
}

std::unique_ptr<cGSelectGrid> MakeChoiceGrid(const sChoiceDialog& dialog)
{
    const GridSize size = {static_cast<int32_t>(dialog.rowCount), 1};
    if (dialog.look.kind == GRID_SLIDER)
        return std::make_unique<cGSlider>(WindowAttributes{GeomDialogSmallRows(size), dialog.look.fill, FrameStyleNone()},
                                          ChoiceGridLayout(dialog));
    return std::make_unique<cGRadioButtons>(WindowAttributes{GeomDialogRows(size), dialog.look.fill, FrameStyleNone()},
                                            ChoiceGridLayout(dialog), 0);
}

constexpr const char* kNoneParameter = "None";

} // namespace

// The record is copied but the row table behind its pointer is not, so the table must outlive the
// dialog.
cInputChoiceBase::cInputChoiceBase(const WindowAttributes& attributes, const sChoiceDialog& dialog)
    : cInputBase(attributes), m_dialog(dialog), m_grid(MakeChoiceGrid(dialog))
{
    m_dialogMessage.SetSource(SOURCE_LOCAL);

    SetTitle(m_dialog.title);
    SetTitleIcon(m_dialog.titleIcon);
    if (m_dialog.titleStyle)
        SetTitleStyle(*m_dialog.titleStyle);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);

    Add(m_grid.get(), 0);
    if (!m_dialog.fillAtOpen)
        FillRows();
    SetSelectFunctor(m_grid.get(), this, &cInputChoiceBase::CurrentChoice);
    RegisterOnEveryChannel(this, m_dialog.applyCommand, &cInputChoiceBase::Apply);
}

// Withdraws the apply handlers registered in the constructor, which would otherwise refer to a
// destroyed object.
cInputChoiceBase::~cInputChoiceBase() { cCommand::Forget(this); }

bool cInputChoiceBase::Open(const cMessage& message) { return cInputBase::Open(message); }

bool cInputChoiceBase::HandleEvent(int code, int)
{
    // An event in both sets counts as a redraw. IsStale, which asks CurrentChoice, is evaluated
    // only for an event of the stale set.
    if (InEventSet(m_dialog.redrawEvents, code)) {
        BeforeRedraw();
        Draw(false);
    } else if (InEventSet(m_dialog.staleEvents, code) && IsStale()) {
        Draw(false);
    }
    return true;
}

// ---- Rows -------------------------------------------------------------------

std::string cInputChoiceBase::RowParameter(const ChoiceRow& row)
{
    return row.text != 0 ? cLanguage::EnglishText(row.text) : "";
}

void cInputChoiceBase::FillRow(unsigned gridRow, unsigned tableRow)
{
    const ChoiceRow& row = m_dialog.rows[tableRow];
    cGSelectGrid& grid = *m_grid;
    grid.SetButtonTextStyle(gridRow, 0, m_dialog.look.rowText);
    grid.SetButtonText(gridRow, 0, row.text, 0);
    grid.SetButtonTextTransparent(gridRow, 0, true);
    grid.SetButtonIcon(gridRow, 0, row.icon, row.pressedIcon);
    // The cast keeps a character code above 127 from turning negative where char is signed.
    grid.SetButtonId(gridRow, 0, static_cast<unsigned char>(row.hotKey));
    // Parameter and index stay in the dialog message after the call, so a member can set a further
    // command for the same row straight away.
    m_dialogMessage.SetParam(RowParameter(row));
    if (m_dialog.rowValueAsIndex)
        m_dialogMessage.SetIndex(row.value);
    SetRowCommand(gridRow, m_dialog.applyCommand, m_dialogMessage);
}

void cInputChoiceBase::FillRows()
{
    for (unsigned row = 0; row < m_dialog.rowCount; ++row)
        FillRow(row, row);
}

void cInputChoiceBase::ShowRow(unsigned row, bool shown)
{
    // Disabled as well: the exclusive grid would otherwise release the
    // marked row for the hot key of a hidden one.
    if (shown) {
        m_grid->ShowButton(row, 0);
        m_grid->EnableButton(row, 0);
    } else {
        m_grid->HideButton(row, 0);
        m_grid->DisableButton(row, 0);
    }
}

bool cInputChoiceBase::IsRowShown(unsigned row) { return m_grid->GetButton(row, 0)->IsVisible(); }

void cInputChoiceBase::SetRowCommand(unsigned row, int id, const cMessage& message)
{
    m_grid->SetButtonReleaseCommand(row, 0, id, message, cGButton::kDown);
    m_grid->SetButtonReleaseCommand(row, 0, m_dialog.upStateCommand ? id : 0, message, cGButton::kUp);
}

// ---- Marking ----------------------------------------------------------------

cResponse cInputChoiceBase::Query(int id) { return *cCommand::Instance()->Execute(id, m_dialogMessage); }

// Among equal values the lowest table row wins. The result serves as a grid row only while rows
// are filled in place; a member that closes its rows up has to count the shown ones itself.
int cInputChoiceBase::RowOfValue(int value) const
{
    for (unsigned row = 0; row < m_dialog.rowCount; ++row)
        if (m_dialog.rows[row].value == value)
            return static_cast<int>(row);
    return NoneIndex();
}

bool cInputChoiceBase::IsStale()
{
    const GridCell down = m_grid->GetDownButton();
    return static_cast<int>(down.row) != CurrentChoice();
}

// ---- Applying ---------------------------------------------------------------

const cResponse* cInputChoiceBase::Apply(cMessage& row) { return OnSelect(row); }

const cResponse* cInputChoiceBase::OnSelect(cMessage& row)
{
    switch (m_dialog.take) {
    case TAKE_ROW_WITH_CHANNEL:
        // Written into the row first, since the assignment below replaces the whole dialog
        // message, channel included.
        row.SetChannel(m_dialogMessage.GetChannel());
        m_dialogMessage = row;
        break;
    case TAKE_ROW:
        m_dialogMessage = row;
        break;
    case TAKE_ROW_LOCAL:
        m_dialogMessage = row;
        m_dialogMessage.SetSource(SOURCE_LOCAL);
        break;
    case TAKE_PARAM_AND_INDEX:
        // Everything else in the dialog message survives, such as units or a sensor the member set
        // at its opening.
        m_dialogMessage.SetParam(row.GetParam());
        m_dialogMessage.SetIndex(row.GetIndex());
        break;
    }
    if (m_dialog.noneRule)
        ApplyNoneRule(row);
    return ApplySetting();
}

void cInputChoiceBase::ApplyNoneRule(const cMessage& row)
{
    const bool none = row.GetParserCode() == 1 || m_dialogMessage.GetParam().find('N') != std::string::npos;
    if (none)
        m_dialogMessage.SetParam(kNoneParameter);
    // A message with parser code 1 changes only the parameter; the grid is left as it is.
    if (row.GetParserCode() == 1)
        return;
    // With none true, row 0 compares true with true and is skipped while rows 1 and up are
    // released; with none false only row 0 is released.
    for (unsigned i = 0; i < m_dialog.rowCount; ++i)
        if ((i == 0) != none) {
            m_grid->SetButtonState(i, 0, cGButton::kUp);
            m_grid->DrawButton(i, 0);
        }
}

// After a refusal with testsResult set, neither reset nor menu runs. With ANSWER_OK the stored
// response is overwritten at the end, so even a refusal is answered as ok.
const cResponse* cInputChoiceBase::ApplySetting()
{
    PrepareSetting(m_dialogMessage);
    // Copied at once: the reset and the menu run through the same dispatcher.
    m_choiceResponse = *cCommand::Instance()->Execute(SettingCommand(), m_dialogMessage);
    const bool ok = m_choiceResponse.IsOk();
    if (ok || !m_dialog.testsResult)
        ReturnToOwner();
    if (m_dialog.answer == ANSWER_OK)
        return AnswerOk();
    return &m_choiceResponse;
}

void cInputChoiceBase::ReturnToOwner()
{
    cCommand* command = cCommand::Instance();
    // The reset comes first because the next step overwrites the index in the message it is given.
    command->Execute(OwnerReset(), m_dialogMessage);
    m_dialogMessage.SetIndex(OwnerScreen());
    command->Execute(CMD_INPUT_MENU, m_dialogMessage);
}

// Clearing first drops whatever the setting command answered. The pointer leads to a member, so
// its content lasts only until the next apply.
const cResponse* cInputChoiceBase::AnswerOk()
{
    m_choiceResponse.Clear();
    m_choiceResponse.SetOk(true);
    return &m_choiceResponse;
}
