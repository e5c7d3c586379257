/*
 * Offers DAT or CSV as the file format for whichever setting the opener names. Open keeps the
 * opener's two command numbers: the second asks for the current format, the first sets the picked
 * one. OnSelect then leads back to the logging screen if that was the caller and the command was
 * taken.
 */
#include "screens/input/input-grapherformat.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-logging.h"
#include "screens/display-codes.h"

namespace {

constexpr ChoiceRow kGrapherFormatRows[] = {
    {0, cAppLogging::kFormatDat, kNoIcon, kNoIcon, '1'},
    {1, cAppLogging::kFormatCsv, kNoIcon, kNoIcon, '2'},
};

sChoiceDialog GrapherFormatDialog()
{
    sChoiceDialog dialog;
    dialog.title = 860;  // File Format
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kGrapherFormatRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kGrapherFormatRows));
    dialog.applyCommand = CMD_INPUT_GRAPHER_FORMAT_EX;
    dialog.take = TAKE_ROW;
    dialog.redrawEvents = EventSet({DCODE_REDRAW});
    dialog.fillAtOpen = true;
    dialog.look.margin = 0;
    return dialog;
}

} // namespace

cInputGrapherFormat::cInputGrapherFormat(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, GrapherFormatDialog())
{
}

cInputGrapherFormat::~cInputGrapherFormat() = default;

bool cInputGrapherFormat::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_dialogMessage = message;
    // Filled once the whole opener's message is in place, so that the row messages carry its
    // index.
    FillRows();
    m_setCommand = message.GetIndex();
    m_queryCommand = message.GetIndex2();
    return true;
}

// The queried number serves directly as the row: 0 is DAT, 1 is CSV.
int cInputGrapherFormat::CurrentChoice() { return Query(m_queryCommand).GetNumber(); }

// English whatever the display language, so the set command gets the same word.
std::string cInputGrapherFormat::RowParameter(const ChoiceRow& row) { return cLanguage::EnglishTextUpper(row.text); }

// The menu comes last in every case; after a refusal its index is still
// the opener's, which keeps the screen on show.
const cResponse* cInputGrapherFormat::OnSelect(cMessage& row)
{
    cCommand* command = cCommand::Instance();
    m_dialogMessage = row;
    m_choiceResponse = *command->Execute(m_setCommand, m_dialogMessage);
    // Keeps the set command's display code out of the dialog's own answer.
    m_choiceResponse.SetDCode(DCODE_NONE);
    if (m_choiceResponse.IsOk() && m_caller == cAppLogging::kScreenId) {
        command->Execute(CMD_APP_LOGGING_RESET, m_dialogMessage);
        m_dialogMessage.SetIndex(cAppLogging::kScreenId);
    }
    command->Execute(CMD_INPUT_MENU, m_dialogMessage);
    return &m_choiceResponse;
}
