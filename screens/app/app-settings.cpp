/*
 * Shows the instrument-wide settings and runs the commands behind them. The base gets the row
 * table and asks back through RowMessage, RowLabelText and RowValueText. Values are queried with
 * the shared m_message, so a field changed for one query is put back after it. A multiplier takes
 * two commands: OnNumeric notes the setting command and opens the keypad, OnNumericDone runs it
 * with the typed message. Load, save and default go through RunConfiguration, whose box leads to
 * OnConfigOk.
 */
#include "screens/app/app-settings.h"

#include <cstdio>

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

constexpr int kSettingsDialogLevel = 3;

constexpr TextId kSettingsTextUnits = 233;
constexpr TextId kSettingsTextOn = 219;
constexpr TextId kSettingsTextOff = 220;
constexpr TextId kSettingsTextInformation = 16;
constexpr int kSettingsLoudVolume = 50;

// The rows: label, console key, the command a release runs while the row
// is down and its message index. The barometer row carries channel 3 and
// units kind 0 instead of its label.
constexpr unsigned kSettingsBaroRow = 7;
// The position in the table is the row number RowValueText switches on and that
// kUser1MultiplierRow (4), kUser2MultiplierRow (6), kSettingsBaroRow (7) and kInstrumentModeRow
// (8) name; moving an entry means changing those too.
constexpr sAppRow kSettingsRows[cAppSettings::kRows] = {
    {17, 'l', CMD_INPUT_LANGUAGE, 0},                                          // Language
    {321, 'b', CMD_INPUT_BRIGHTNESS, 0},                                       // Brightness
    {322, 'v', CMD_INPUT_LOUDNESS, 0},                                         // Volume
    {665, '!', CMD_INPUT_USER_BASE, 0},                                        // User 1 base units
    {666, '@', CMD_APP_SETTINGS_NUMERIC, cAppSettings::kUser1MultiplierRow},  // User 1 multiplier
    {668, '#', CMD_INPUT_USER_BASE, 1},                                        // User 2 base units
    {669, '$', CMD_APP_SETTINGS_NUMERIC, cAppSettings::kUser2MultiplierRow},  // User 2 multiplier
    {kTextBarometer, '%', CMD_INPUT_UNITS, 0},                                 // Barometer Units
    {78, 'i', CMD_INPUT_INSTMODE, 1},                                          // Instrument Mode
    {135, 's', CMD_INPUT_CONFIG, 1},                                           // Configuration
};

// Every event that may change a value draws the rows.
constexpr sRowsScreen kSettingsScreen = {
    cAppSettings::kScreenId, 11, 78, kSettingsRows, cAppSettings::kRows, 2, 2, 0, 4, CMD_APP_SETTINGS_RESET,
    DCODE_RESET, true, 0,
    EventSet({DCODE_REDRAW, DCODE_DEFAULTS, DCODE_LANGUAGE, DCODE_INSTRUMENT_MODE, DCODE_USER_UNIT, DCODE_RESET}), 0};

// The multipliers' keypad: a positive decimal of at most 8 characters; the
// range labels only inform, the setting command checks.
constexpr int kSettingsEntryType = 2;
// Eight characters are enough for both ends of the range: 0.000001 takes all eight, 1000000 takes
// seven.
constexpr unsigned kSettingsEntryLength = 8;
constexpr double kMultiplierMin = 0.000001;
constexpr double kMultiplierMax = 1000000.0;
// The keypad's title is the text whose id is the setting command less this.
constexpr int kMultiplierTitleOffset = 542;

// The instrument-mode row: the mode's text and what follows it.
struct sSettingsMode {
    TextId mode;
    TextId first;
    TextId second;
};
constexpr TextId kModePs = 70;
constexpr TextId kModeQc = 72;
constexpr TextId kModeAltitude = 79;
constexpr TextId kModeAirspeed = 80;
constexpr TextId kModeAirData = 85;
constexpr TextId kModePressure = 120;
// Air data is left out because its texts depend on the installed options; ModeTexts handles it
// after this table. For mode 79 the row reads text 70, a blank, then text 79.
constexpr sSettingsMode kSettingsModes[] = {
    {kModePs, kModePs, kModePressure},
    {71, 71, kModePressure},  // Pt
    {kModeQc, kModeQc, kModePressure},
    {kModeAltitude, kModePs, kModeAltitude},
    {kModeAirspeed, kModeQc, kModeAirspeed},
};

const cMString& SettingsText(TextId id) { return cLanguage::Text(id); }

} // namespace

// The instrument-mode row is there or not for the run: option 11 decides
// at construction.
cAppSettings::cAppSettings(const WindowAttributes& attributes)
    : cAppRowsBase(attributes, kSettingsScreen),
      m_options(cOption::GetInstance()),
      m_keypad(StyleSideArea()),
      m_box(StyleSidePanel())
{
    RegisterCommands();
    FillRows(m_message);
    if (!m_options->IsSet(OPTION_ADTS))
        m_rows.HideButton(kInstrumentModeRow, 0);
    m_panel.Add(&m_rows, 0);
}

void cAppSettings::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_NUMERIC, &cAppSettings::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_NUMERIC_EX, &cAppSettings::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_SAVE_CONFIG, &cAppSettings::OnSaveConfig);
    // The three OK commands share one handler, since the way back from the box is the same
    // whichever store command ran.
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_SAVE_CONFIG_OK, &cAppSettings::OnConfigOk);
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_LOAD_CONFIG, &cAppSettings::OnLoadConfig);
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_LOAD_CONFIG_OK, &cAppSettings::OnConfigOk);
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_DEFAULT_CONFIG, &cAppSettings::OnDefaultConfig);
    RegisterOnEveryChannel(this, CMD_APP_SETTINGS_DEFAULT_CONFIG_OK, &cAppSettings::OnConfigOk);
}

// Points the barometer row's message at the barometric channel and units kind 0, with an empty
// parameter; the messages of the other rows pass through unchanged.
void cAppSettings::RowMessage(unsigned row, cMessage& message)
{
    if (row != kSettingsBaroRow)
        return;
    message.SetChannel(kChannelBarometric);
    message.SetUnitsKind(0);
    message.SetParam("");
}

// ---- Activation ---------------------------------------------------------------

void cAppSettings::Activate(const cMessage& message)
{
    // RowValueText sends this copy with its queries, so units and channel are set on it before
    // OnReset brings the rows up. The caller's message stays as it was.
    m_message = message;
    m_message.SetUnitsTo(UNIT_NONE);
    m_message.SetChannel(kChannelA);
    OnReset(m_message);
}

// Looks in the table first, then settles air data by option; OPTION_PSONLY is tested first and
// wins if both are set. Mode 85 gives {70, 79} with OPTION_PSONLY, {72, 80} with OPTION_PTQCONLY
// and no OPTION_VIRTUAL_QC, else {85, 0}. A mode not known here also comes back alone, with second
// 0.
cAppSettings::sModeTexts cAppSettings::ModeTexts(TextId mode, const cOption& options)
{
    for (const sSettingsMode& known : kSettingsModes)
        if (known.mode == mode)
            return {known.first, known.second};
    if (mode == kModeAirData) {
        if (options.IsSet(OPTION_PSONLY))
            return {kModePs, kModeAltitude};
        if (options.IsSet(OPTION_PTQCONLY) && !options.IsSet(OPTION_VIRTUAL_QC))
            return {kModeQc, kModeAirspeed};
    }
    return {mode, 0};
}

// ---- Text functors ------------------------------------------------------------

const cResponse* cAppSettings::Run(int id) { return cCommand::Instance()->Execute(id, m_message); }

// The result points to m_labelText, which the next call overwrites. A row past the table gives an
// empty text instead of reading beyond kSettingsRows.
const cMString* cAppSettings::RowLabelText(bool, unsigned row)
{
    m_labelText = cMString();
    if (row >= kRows)
        return &m_labelText;
    m_labelText = SettingsText(kSettingsRows[row].label);
    if (row == kSettingsBaroRow) {
        m_labelText += SettingsText(kTextBlank);
        m_labelText += SettingsText(kSettingsTextUnits);
    }
    return &m_labelText;
}

// Returns m_valueText, good until the next call. The queries share m_message, so a case that sets
// its parameter or channel must restore it, or the next row would ask with the wrong one.
const cMString* cAppSettings::RowValueText(bool, unsigned row)
{
    m_valueText = cMString();
    switch (row) {
    case 0:  // the language's own name, the text the answer's number names
        m_message.SetParam(false);
        m_valueText = SettingsText(static_cast<TextId>(Run(QRY_LANGUAGE)->GetNumber()));
        m_message.SetParam("");
        break;
    case 1:
        m_valueText = cMString(Run(QRY_DISPLAY_BRIGHT)->GetText());
        m_valueText += cMString("%");
        break;
    case 2:
        // The volume is shown as a switch: 50 and above reads On, 49 reads Off.
        m_valueText = SettingsText(Run(QRY_SPEAKER_VOLUME)->GetInt() >= kSettingsLoudVolume ? kSettingsTextOn
                                                                                             : kSettingsTextOff);
        break;
    case 3:
        m_valueText = cMString(Run(QRY_USER1B)->GetText());
        break;
    case 4:
        m_valueText = cMString("x ");
        m_valueText += cMString(Run(QRY_USER1S)->GetText());
        break;
    case 5:
        m_valueText = cMString(Run(QRY_USER2B)->GetText());
        break;
    case 6:
        m_valueText = cMString("x ");
        m_valueText += cMString(Run(QRY_USER2S)->GetText());
        break;
    case kSettingsBaroRow:
        // The barometer's unit is asked on its own channel; channel A is put back because the
        // other rows are asked on it.
        m_message.SetChannel(kChannelBarometric);
        m_valueText = cMString(Run(QRY_UNITS)->GetText());
        m_message.SetChannel(kChannelA);
        break;
    case kInstrumentModeRow: {
        const sModeTexts texts = ModeTexts(static_cast<TextId>(Run(QRY_INSTRUMENT_MODE)->GetTextId()), *m_options);
        m_valueText = SettingsText(texts.first);
        // A second id of 0 means a single text, so no blank is left trailing after it.
        if (texts.second != 0) {
            m_valueText += SettingsText(kTextBlank);
            m_valueText += SettingsText(texts.second);
        }
        break;
    }
    default:  // the configuration row shows no value
        break;
    }
    return &m_valueText;
}

// Both limit functors fill m_keypadText, so a returned text holds until either of them is called
// again.
const cMString* cAppSettings::GetKeypadMinText(bool, unsigned)
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "|<  %.1f", kMultiplierMin);
    m_keypadText = cMString(limit);
    return &m_keypadText;
}

const cMString* cAppSettings::GetKeypadMaxText(bool, unsigned)
{
    char limit[32];
    // The width 7 is a minimum: the nine characters of 1000000.0 are printed in full before the
    // end mark.
    std::snprintf(limit, sizeof limit, "%7.1f >|", kMultiplierMax);
    m_keypadText = cMString(limit);
    return &m_keypadText;
}

// ---- Commands -----------------------------------------------------------------

// Shown at once on the dialog level, not through the screen manager.
const cResponse* cAppSettings::OnNumeric(cMessage& message)
{
    // A row other than 4 or 6 gets this cleared response, without SetOk, and leaves the keypad and
    // the pending command as they were.
    m_settingsResponse.Clear();
    const int row = message.GetIndex();
    if (row != kUser1MultiplierRow && row != kUser2MultiplierRow)
        return &m_settingsResponse;
    // Set before the title, whose text id is computed from it.
    m_pending = row == kUser1MultiplierRow ? CMD_USER1S : CMD_USER2S;
    m_keypad.Reset();
    m_keypad.SetTitle(static_cast<TextId>(m_pending - kMultiplierTitleOffset));
    m_keypad.SetTitleStyle(TextStyleFont2Left());
    m_keypad.SetType(kSettingsEntryType);
    m_keypad.SetMaxLength(kSettingsEntryLength);
    cGIconWindow& range = m_keypad.RangeWindow();
    // One window carries both limits: the minimum is text 0, set left, the maximum text 1, set
    // right. The order of attaching has to match these style indexes.
    AttachTextFunctor(range, this, &cAppSettings::GetKeypadMinText, static_cast<unsigned>(row));
    range.SetTextStyle(TextStyleFont1Left(), 0);
    AddTextFunctor(range, this, &cAppSettings::GetKeypadMaxText, static_cast<unsigned>(row));
    range.SetTextStyle(TextStyleFont1Right(), 1);
    // The one command set here leads to OnNumericDone, which finishes the entry with the pending
    // setting command.
    m_keypad.SetCommands(CMD_NONE, CMD_APP_SETTINGS_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    cGWinCollection::SetFocus(&m_keypad, kSettingsDialogLevel);
    m_keypad.Draw(false);
    m_settingsResponse.SetOk(true);
    return &m_settingsResponse;
}

// A refused value stays on the keypad, and so does the pending command.
const cResponse* cAppSettings::OnNumericDone(cMessage& message)
{
    // Run sends m_message, so the keypad's message has to be in it before the setting command goes
    // out.
    m_message = message;
    m_settingsResponse = *Run(m_pending);
    if (!m_settingsResponse.IsOk())
        return &m_settingsResponse;
    // Copied rather than kept as a pointer, because CMD_INPUT_MENU runs before the answer is
    // returned and could change the response behind it.
    const cResponse reset = *OnReset(m_message);
    // The menu is told this screen's id through the index, which goes back to 0 so that later row
    // queries do not carry it.
    m_message.SetIndex(kScreenId);
    Run(CMD_INPUT_MENU);
    m_message.SetIndex(0);
    m_pending = 0;
    m_settingsResponse = reset;
    return &m_settingsResponse;
}

const cResponse* cAppSettings::RunConfiguration(const cMessage& message, int storeCommand, TextId success,
                                                TextId failure, int okCommand)
{
    m_message = message;
    // Kept by value because CMD_INPUT_INFORMATION runs before the return: the caller learns how
    // the store command went, not how the box opened.
    const cResponse stored = *Run(storeCommand);
    // The box gets its text and OK command before it is opened. A failure takes the same path;
    // just the text differs.
    m_box.SetTextFields(kSettingsTextInformation, stored.IsOk() ? success : failure, cMString());
    m_box.SetCommands(okCommand, CMD_NONE, CMD_NONE);
    // Cleared so that the store command's parameter does not go on to the information command.
    m_message.SetParam("");
    Run(CMD_INPUT_INFORMATION);
    m_settingsResponse = stored;
    return &m_settingsResponse;
}

const cResponse* cAppSettings::OnLoadConfig(cMessage& message)
{
    return RunConfiguration(message, CMD_LOAD, 874, 875, CMD_APP_SETTINGS_LOAD_CONFIG_OK);
}

const cResponse* cAppSettings::OnSaveConfig(cMessage& message)
{
    return RunConfiguration(message, CMD_SAVE, 876, 877, CMD_APP_SETTINGS_SAVE_CONFIG_OK);
}

const cResponse* cAppSettings::OnDefaultConfig(cMessage& message)
{
    return RunConfiguration(message, CMD_DEFAULT, 878, 879, CMD_APP_SETTINGS_DEFAULT_CONFIG_OK);
}

// The menu's go-to-info flag keeps the box's closing menu away, so the
// dialog stays on show.
const cResponse* cAppSettings::OnConfigOk(cMessage& message)
{
    // The flag goes up before the configuration dialog is opened below; the parameter is then
    // cleared, as the row queries use the same message.
    m_message.SetParam(true);
    Run(CMD_INPUT_MENU_GO_TO_INFO);
    m_message.SetParam("");
    m_settingsResponse = *cCommand::Instance()->Execute(CMD_INPUT_CONFIG, message);
    return &m_settingsResponse;
}
