#include "screens/app/app-options.h"

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/option.h"

namespace {

constexpr TextId kOptionsTitle = 863;
constexpr IconId kOptionsIcon = 76;
constexpr TextId kOptionsOn = 219;
constexpr TextId kOptionsOff = 220;
// Events that redraw the row that is down.
constexpr int kOptionsRowEvents[] = {16, 17};

} // namespace

const cAppOptions::sOptionRow cAppOptions::kOptionTable[kRows] = {
    {629, 5},   // Metric
    {868, 16},  // High resolution
    {873, 61},  // Averaging filter
    {1, kNoOption}, {1, kNoOption}, {1, kNoOption}, {1, kNoOption}, {1, kNoOption},
};

cAppOptions::cAppOptions(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_optionRows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 0, 0, 0, 4), 0),
      m_rowList{}
{
    m_optionsMessage.SetSource(SOURCE_LOCAL);
    RegisterOnEveryChannel(this, CMD_APP_OPTIONS_RESET, &cAppOptions::OnReset);
    SetTitleIcon(kOptionsIcon);
    SetTitleText(kOptionsTitle);
    Add(&m_optionRows, 0);
}

cAppOptions::~cAppOptions() { cCommand::Forget(this); }

void cAppOptions::Activate(const cMessage& message)
{
    m_optionsMessage = message;
    m_optionsMessage.SetUnitsTo(kUnitsNoConversion);
    for (unsigned row = 0; row < kRows; ++row)
        m_rowList[row] = kOptionTable[row];

    for (unsigned row = 0; row < kRows; ++row) {
        cGIconButton& button = *m_optionRows.GetButton(row, 0);
        m_optionsMessage.SetIndex(static_cast<int>(row));
        AttachTextFunctor(button, this, &cAppOptions::RowName, m_optionsMessage);
        button.SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(button, this, &cAppOptions::RowState, m_optionsMessage);
        button.SetTextStyle(TextStyleFont3Right(), 1);
        button.SetTextTransparent(true);
        m_optionRows.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
        m_optionsMessage.SetIndex2(m_rowList[row].option);
        m_optionRows.SetButtonReleaseCommand(row, 0, CMD_INPUT_OPTION, m_optionsMessage, cGButton::kDown);
        m_optionsMessage.SetIndex(kScreenId);
        m_optionRows.SetButtonReleaseCommand(row, 0, CMD_INPUT_MENU, m_optionsMessage, cGButton::kUp);
        if (m_rowList[row].option == kNoOption)
            m_optionRows.HideButton(row, 0);
        else
            m_optionRows.ShowButton(row, 0);
    }
    m_optionsMessage.SetIndex(0);
    m_optionsMessage.SetIndex2(0);
    OnReset(m_optionsMessage);
    RefreshHeadPressureIcon(m_optionsMessage);
}

bool cAppOptions::HandleEvent(int code, int param)
{
    // The base draws the whole screen at 1 and 4.
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_RESET:
        Draw(false);
        break;
    case DCODE_BUTTONS:
        m_optionRows.Draw(false);
        break;
    default:
        for (int event : kOptionsRowEvents)
            if (code == event) {
                const GridCell down = m_optionRows.GetDownButton();
                m_optionRows.RedrawButton(down.row, down.column);
            }
        break;
    }
    return true;
}

const cAppOptions::sOptionRow& cAppOptions::RowOf(const cMessage& message) const
{
    const unsigned row = static_cast<unsigned>(message.GetIndex());
    return m_rowList[row < kRows ? row : kRows - 1];
}

const cMString* cAppOptions::RowName(cMessage& message)
{
    static cMString s_name;
    s_name = cLanguage::Text(RowOf(message).text);
    return &s_name;
}

const cMString* cAppOptions::RowState(cMessage& message)
{
    static cMString s_state;
    // Only the 66 flags of the store are read; a row without an option is hidden.
    const int option = RowOf(message).option;
    const bool on = option < kNoOption && cOption::GetInstance()->IsSet(option);
    s_state = cLanguage::Text(on ? kOptionsOn : kOptionsOff);
    return &s_state;
}

const cResponse* cAppOptions::OnReset(cMessage&)
{
    m_optionRows.ReleaseAll();
    m_optionsResponse.Clear();
    m_optionsResponse.SetOk(true);
    m_optionsResponse.SetDCode(DCODE_BUTTONS);
    return &m_optionsResponse;
}
