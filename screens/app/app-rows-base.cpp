/*
 * Runs a screen that is a single column of rows, with its title, layout, commands and redraw rules
 * taken from one sRowsScreen record. FillRows binds texts and release commands to the buttons,
 * OnReset lets the rows up, and HandleEvent redraws as much as an event code calls for. Derived
 * classes add their part by overriding RowValueText, RowMessage and AfterReset.
 */
#include "screens/app/app-rows-base.h"

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

// FillRows is left to the derived class: it calls the virtual RowMessage, which from this
// constructor would reach only the empty base version.
cAppRowsBase::cAppRowsBase(const WindowAttributes& attributes, const sRowsScreen& screen)
    : cAppBase(attributes),
      m_screen(screen),
      m_rows({GeomAppRows({static_cast<int32_t>(screen.rowCount), 1}), ColoursClear(), FrameStyleNone()},
             RowsLayout(screen.rowCount, screen.xMargin, screen.yMargin, screen.xGap, screen.yGap), 0)
{
    SetTitleIcon(screen.titleIcon);
    SetTitleText(screen.title);
    m_message.SetSource(SOURCE_LOCAL);
    RegisterOnEveryChannel(this, screen.resetCommand, &cAppRowsBase::OnReset);
}

cAppRowsBase::~cAppRowsBase() { cCommand::Forget(this); }

void cAppRowsBase::FillRows(const cMessage& message)
{
    for (unsigned row = 0; row < m_screen.rowCount; ++row) {
        const sAppRow& record = m_screen.rows[row];
        cGIconButton& button = *m_rows.GetButton(row, 0);
        if (m_screen.liveLabels)
            AttachTextFunctor(button, this, &cAppRowsBase::RowLabelText, row);
        else
            button.SetText(record.label);
        button.SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(button, this, &cAppRowsBase::RowValueText, row);
        button.SetTextStyle(TextStyleFont3Right(), 1);
        button.SetTextTransparent(true);
        button.SetIcon(kNoIcon, kNoIcon);
        m_rows.SetButtonId(row, 0, record.key);
        // A fresh copy for each row keeps one row's RowMessage changes out of the next.
        cMessage rowMessage = message;
        rowMessage.SetParam(cLanguage::EnglishText(record.label));
        rowMessage.SetIndex(record.index);
        // Runs after the parameter and index are set, so an override may replace them.
        RowMessage(row, rowMessage);
        button.SetReleaseCommand(record.command, rowMessage, cGButton::kDown);
        // Only the index changes for the up command. On the options screen, row 1 sends index 1
        // when down and 20, the screen id, when up.
        rowMessage.SetIndex(m_screen.screenId);
        button.SetReleaseCommand(CMD_INPUT_MENU, rowMessage, cGButton::kUp);
        if (record.command == CMD_NONE)
            button.Hide();
        else
            button.Show();
    }
}

void cAppRowsBase::RowMessage(unsigned, cMessage&) {}

bool cAppRowsBase::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    const bool screen = InEventSet(m_screen.drawScreen, code);
    const bool rows = InEventSet(m_screen.drawRows, code);
    const bool downRow = InEventSet(m_screen.drawDownRow, code);
    if (screen || rows || downRow)
        RefreshRows();
    // The widest redraw wins when a code is in several sets.
    if (screen) {
        Draw(false);
    } else if (rows) {
        m_rows.Draw(false);
    } else if (downRow) {
        const GridCell down = m_rows.GetDownButton();
        m_rows.RedrawButton(down.row, down.column);
    }
    return true;
}

const cMString* cAppRowsBase::RowLabelText(bool, unsigned row)
{
    m_label = row < m_screen.rowCount ? cLanguage::Text(m_screen.rows[row].label) : cMString();
    return &m_label;
}

const cMString* cAppRowsBase::RowValueText(bool, unsigned)
{
    m_value = cMString();
    return &m_value;
}

// AfterReset may execute commands of its own, so the answer is filled in after it.
const cResponse* cAppRowsBase::OnReset(cMessage&)
{
    m_rows.ReleaseAll();
    AfterReset();
    m_rowsResponse.Clear();
    m_rowsResponse.SetOk(true);
    m_rowsResponse.SetDCode(m_screen.resetCode);
    return &m_rowsResponse;
}
