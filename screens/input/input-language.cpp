/*
 * Shows sixteen languages on two pages of eight that share one grid, and sends the picked one to
 * the language command. The page number is the shared state: Open fills the grid from it,
 * CurrentChoice searches only that page, and OnPage advances it. A page turn refills the rows at
 * once and draws them later, when the display code in OnPage's answer comes back to HandleEvent.
 */
#include "screens/input/input-language.h"

#include <array>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-settings.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"

namespace {

// The pages: each row's language and console key. German and French of
// Switzerland are not offered.
struct sLanguageRow {
    int language;
    char key;
};

// The keys repeat from page to page, which works because the grid holds one page at a time. Each
// language stands here once, so at most one row can be the current one.
constexpr sLanguageRow kLanguagePages[cInputLanguage::kPages][cInputLanguage::kRowsPerPage] = {
    {{0, '1'}, {3, '2'}, {5, '3'}, {8, '4'}, {10, '5'}, {17, '6'}, {15, '7'}, {16, '8'}},
    {{2, '1'}, {1, '2'}, {6, '3'}, {9, '4'}, {13, '5'}, {11, '6'}, {12, '7'}, {14, '8'}},
};
constexpr unsigned kLanguageRows = cInputLanguage::kPages * cInputLanguage::kRowsPerPage;

constexpr TextId kLanguageTitle = 17;
constexpr int kLanguageDialogRussian = 14;
// Room for the flag before the name.
constexpr int kLanguageTextOffset = 48;

// Splits a running row number into page and place: row 11 is page 1, place 3, which is language 9
// with key '4'.
const sLanguageRow& LanguageRowAt(unsigned tableRow)
{
    return kLanguagePages[tableRow / cInputLanguage::kRowsPerPage][tableRow % cInputLanguage::kRowsPerPage];
}

// Both pages as choice rows, flag and name from the catalogue's language
// table; the value is the name's text id, which a row sends as its index.
const ChoiceRow* LanguageChoiceRows()
{
    // Built once, at the first call, and kept for the rest of the program, so the pointer handed
    // to the dialog stays valid.
    static const std::array<ChoiceRow, kLanguageRows> rows = [] {
        std::array<ChoiceRow, kLanguageRows> table{};
        for (unsigned row = 0; row < kLanguageRows; ++row) {
            const sLanguageRow& page = LanguageRowAt(row);
            const TextId name = cLanguage::GetNameTextIdOf(page.language);
            const IconId flag = cLanguage::GetFlagIconOf(page.language);
            table[row] = {name, name, flag, flag, page.key};
        }
        return table;
    }();
    return rows.data();
}

sChoiceDialog LanguageDialog()
{
    sChoiceDialog dialog;
    dialog.title = kLanguageTitle;
    dialog.rows = LanguageChoiceRows();
    // The number of grid rows, not of table rows: the table holds sixteen, and Open chooses which
    // eight to show.
    dialog.rowCount = cInputLanguage::kRowsPerPage;
    dialog.applyCommand = CMD_INPUT_LANGUAGE_EX;
    dialog.setting = CMD_LANGUAGE;
    dialog.ownerReset = CMD_APP_SETTINGS_RESET;
    dialog.ownerScreen = cAppSettings::kScreenId;
    dialog.take = TAKE_ROW;
    dialog.redrawEvents = EventSet({DCODE_REDRAW});
    dialog.upStateCommand = false;
    dialog.rowValueAsIndex = true;
    dialog.fillAtOpen = true;
    return dialog;
}

} // namespace

cInputLanguage::cInputLanguage(const WindowAttributes& attributes) : cInputChoiceBase(attributes, LanguageDialog())
{
    ShowPaging(true);
    SetPageBar(m_page, kPages, false);
    SetForwardCommand(CMD_INPUT_LANGUAGE_PG, m_dialogMessage);
    RegisterOnEveryChannel(this, CMD_INPUT_LANGUAGE_PG, &cInputLanguage::OnPage);
    // Fills the rows of page 0 already at construction.
    Open(m_dialogMessage);
}

cInputLanguage::~cInputLanguage() = default;

bool cInputLanguage::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_dialogMessage.SetSource(SOURCE_LOCAL);
    // Chosen at each opening from the language then in force, and used for every row whatever
    // language the row names.
    const TextStyle& style = cLanguage::GetCurrentLanguage() == kLanguageDialogRussian ? TextStyleFont1Left() : TextStyleFont2Left();
    cGSelectGrid& grid = Grid();
    for (unsigned row = 0; row < kRowsPerPage; ++row) {
        // The grid row stays 0 to 7 while the table row moves with the page: on page 1, grid row 3
        // takes table row 11.
        FillRow(row, static_cast<unsigned>(m_page) * kRowsPerPage + row);
        grid.SetButtonTextStyle(row, 0, style);
        grid.GetButton(row, 0)->SetTextOffset(kLanguageTextOffset, 0, 0);
    }
    return true;
}

bool cInputLanguage::HandleEvent(int code, int param)
{
    cInputChoiceBase::HandleEvent(code, param);
    // The answer to a page turn carries this code. The rows were already refilled by OnPage, so
    // only the grid is drawn and the page keys are let go.
    if (code == DCODE_PAGE) {
        Grid().Draw(false);
        ReleasePageButtons();
    }
    return true;
}

int cInputLanguage::CurrentChoice()
{
    const int current = cLanguage::GetCurrentLanguage();
    // With language 9 in force, page 0 gives none and page 1 gives row 3.
    for (unsigned row = 0; row < kRowsPerPage; ++row)
        if (kLanguagePages[m_page][row].language == current)
            return static_cast<int>(row);
    return NoneIndex();
}

// English whatever the display language is, so the language command receives the same word for a
// row every time.
std::string cInputLanguage::RowParameter(const ChoiceRow& row) { return cLanguage::EnglishTextUpper(row.text); }

const cResponse* cInputLanguage::OnSelect(cMessage& row)
{
    cInputChoiceBase::OnSelect(row);
    // The base leaves the command's answer in m_choiceResponse. Only a success loses its display
    // code; a failed answer is passed on unchanged.
    if (m_choiceResponse.IsOk())
        m_choiceResponse.SetDCode(DCODE_NONE);
    return &m_choiceResponse;
}

const cResponse* cInputLanguage::OnPage(cMessage&)
{
    // Wraps from the last page to the first: 0, 1, 0. It must change before Open, which fills the
    // rows from it.
    m_page = (m_page + 1) % kPages;
    Open(m_dialogMessage);
    SetPageBar(m_page, kPages, true);
    // The member is used again at each page turn, so what the last one left is cleared first.
    m_pageResponse.Clear();
    m_pageResponse.SetOk(true);
    m_pageResponse.SetDCode(DCODE_PAGE);
    return &m_pageResponse;
}
