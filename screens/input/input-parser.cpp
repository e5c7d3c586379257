/*
 * Offers the command sets for the remote ports as a choice dialog built from a fixed row table.
 * The base gets its description from ParserDialog; the code here decides which optional rows show
 * and which row is marked.
 */
#include "screens/input/input-parser.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-remote.h"
#include "utility/option.h"

namespace {

// Value: the command-set kind.
constexpr ChoiceRow kParserRows[] = {
    {0, 471, kNoIcon, kNoIcon, '1'},   // Zentar
    {2, 474, kNoIcon, kNoIcon, '2'},   // SCPI Tovo
    {12, 476, kNoIcon, kNoIcon, '3'},  // SCPI GE (PACE)
    {10, 485, kNoIcon, kNoIcon, '4'},  // RWS6400
};

// The rows an option shows.
struct sParserOptionRow {
    unsigned row;
    int option;
};
// The first member is a position in kParserRows, not a kind: row 2 holds kind 12 and row 3 kind
// 10, so moving a row there means changing this table too.
constexpr sParserOptionRow kParserOptionRows[] = {{2, OPTION_SCPI_GE}, {3, OPTION_DQUARTZ}};

sChoiceDialog ParserDialog()
{
    sChoiceDialog dialog;
    dialog.title = 470;
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kParserRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kParserRows));
    dialog.applyCommand = CMD_INPUT_PARSER_EX;
    dialog.setting = CMD_CMDSET;
    dialog.ownerReset = CMD_APP_REMOTE_RESET;
    dialog.ownerScreen = cAppRemote::kScreenId;
    dialog.rowValueAsIndex = true;
    dialog.look.fill = ColoursClear();
    return dialog;
}

} // namespace

cInputParser::cInputParser(const WindowAttributes& attributes) : cInputChoiceBase(attributes, ParserDialog())
{
    m_dialogMessage.SetUnitsTo(kUnitsNoConversion);
}

cInputParser::~cInputParser() = default;

bool cInputParser::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    for (const sParserOptionRow& entry : kParserOptionRows)
        ShowRow(entry.row, cOption::GetInstance()->IsSet(entry.option));
    return true;
}

// The kind is looked up among the row values, as order and value differ: 10 gives row 3.
int cInputParser::CurrentChoice() { return RowOfValue(Query(QRY_CMDSET).GetNumber()); }
