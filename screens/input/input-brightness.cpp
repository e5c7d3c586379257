/*
 * Offers the backlight level as a slider whose segments act twice: the press runs
 * CMD_DISPLAY_BRIGHT with the level as text, the release runs the dialog's own apply command.
 * OnSelect therefore sends no setting and only goes back to the owner screen. Grid rows follow
 * table order, so the row CurrentChoice finds by value can be marked directly.
 */
#include "screens/input/input-brightness.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "screens/app/app-settings.h"

namespace {

// Value: the level in percent.
constexpr ChoiceRow kBrightnessRows[] = {
    {100, 0, 69, 58, 'A'}, {90, 0, 68, 57, '9'}, {80, 0, 67, 56, '8'}, {70, 0, 66, 55, '7'},
    {60, 0, 65, 54, '6'},  {50, 0, 64, 53, '5'}, {40, 0, 63, 52, '4'}, {30, 0, 62, 51, '3'},
    {20, 0, 61, 50, '2'},  {10, 0, 60, 49, '1'}, {5, 0, 59, 48, '0'},
};

sChoiceDialog BrightnessDialog()
{
    sChoiceDialog dialog;
    dialog.title = 321;
    dialog.rows = kBrightnessRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kBrightnessRows));
    dialog.applyCommand = CMD_INPUT_BRIGHTNESS_EX;
    dialog.ownerReset = CMD_APP_SETTINGS_RESET;
    dialog.ownerScreen = cAppSettings::kScreenId;
    dialog.answer = ANSWER_OK;
    dialog.redrawEvents = EventSet({1});
    dialog.upStateCommand = false;
    dialog.look.kind = GRID_SLIDER;
    dialog.look.buttons = ColoursDefault();
    dialog.look.buttonFrame = FrameStyleNone();
    dialog.look.margin = 0;
    dialog.look.rowGap = 0;
    dialog.look.rowFlags = {false, false, false, false, true};
    return dialog;
}

} // namespace

cInputBrightness::cInputBrightness(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, BrightnessDialog())
{
    // Filled again with the level as parameter; each segment's press sets
    // that level, its release returns the menu.
    for (unsigned row = 0; row < Dialog().rowCount; ++row) {
        // The base constructor could only reach its own RowParameter, which gives an empty text
        // here. FillRow leaves the new parameter in m_dialogMessage, so it must precede the press
        // command: row 3 sends "70".
        FillRow(row, row);
        Grid().SetButtonPressCommand(row, 0, CMD_DISPLAY_BRIGHT, m_dialogMessage, cGButton::kDown);
    }
}

cInputBrightness::~cInputBrightness() = default;

// A level of 70 gives row 3; 75 matches no row and gives 11, the none index.
int cInputBrightness::CurrentChoice() { return RowOfValue(Query(QRY_DISPLAY_BRIGHT).GetInt()); }

const cResponse* cInputBrightness::OnSelect(cMessage& row)
{
    // Set before the copy, which would otherwise replace the dialog's channel with the row's.
    row.SetChannel(m_dialogMessage.GetChannel());
    m_dialogMessage = row;
    AnswerOk();
    ReturnToOwner();
    return &m_choiceResponse;
}

std::string cInputBrightness::RowParameter(const ChoiceRow& row) { return std::to_string(row.value); }
