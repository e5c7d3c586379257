/*
 * Shows and edits the settings behind the head-pressure correction, one button row per setting,
 * while the values themselves stay with the command bus and are asked for again at each draw. An
 * activation releases the rows and rebuilds them from the current channel and medium. A touched
 * row runs its table command, which either toggles a setting at once or opens the keypad, whose
 * entry comes back as a second command. m_message is shared by nearly all of this: it is
 * selection, query argument and template for the row commands in one, so its channel, index,
 * parameter and units must be set before use and cleared after.
 */
#include "screens/app/app-headpressure.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kTitle = 600;
constexpr IconId kTitleIcon = 82;
constexpr int kDialogLevel = 3;

constexpr TextId kTextPneumatic = 604;
constexpr TextId kTextHydraulic = 606;
constexpr TextId kTextNitrogen = 615;
constexpr TextId kTextDryAir = 616;
constexpr TextId kTextMetric = 629;
constexpr TextId kTextImperial = 630;
// A literal and not a language text, so the channel row reads the same in every language.
constexpr const char* kAll = "ALL";

// Answers of the category, medium and gas-type queries.
constexpr int kMetric = 1;
// Both media and both gas types are told apart by comparing with one value: an answer other than 1
// counts as gas here, and as nitrogen for the gas type.
constexpr int kLiquid = 1;
constexpr int kDryAir = 1;

// Keypads: unsigned decimals of up to 8 characters; the height takes a sign.
constexpr int kSignedDecimal = 0;
constexpr int kUnsignedDecimal = 2;
constexpr unsigned kEntryLength = 8;

// The rows: label, picture, the command a release runs while the row is
// selected, its index and its console key. A release on a row already
// selected brings the menu back on the head-pressure item.
struct sHeadRow {
    // 0 means no label; GetRowLabel then leaves the text empty.
    TextId label;
    IconId icon;
    int command;
    // Sent with the row's command. For the keypad rows it is the row number, by which OnNumeric
    // and OnNumericDone find the title and the setting.
    int index;
    int windowId;
};
// The position in this table is the row number: BuildRows reads the record by row and compares the
// same number with the row constants, so a record moved here needs its constant moved too.
constexpr sHeadRow kHeadRows[cAppHeadPressure::kRows] = {
    {620, kNoIcon, CMD_APP_HEADPRESS_NUMERIC, cAppHeadPressure::kGravityRow, 94},      // Local Gravity
    {59, kNoIcon, CMD_INPUT_HEADPRESS_CHANNEL, 0, 33},                                  // Channel
    {602, kNoIcon, CMD_APP_HEADPRESS_MEDIA, 0, 64},                                     // Media
    {610, kNoIcon, CMD_APP_HEADPRESS_NUMERIC, cAppHeadPressure::kHeightRow, 35},       // Height
    {613, kNoIcon, CMD_APP_HEADPRESS_DENSITY, cAppHeadPressure::kDensityRow, 36},      // Media Density
    {625, kNoIcon, CMD_APP_HEADPRESS_NUMERIC, cAppHeadPressure::kTemperatureRow, 37},  // Media Temperature
    {0, kNoIcon, CMD_NONE, 0, 32},
    {0, 29, CMD_NONE, 0, 32},
    {0, kNoIcon, CMD_NONE, 0, 32},
    {233, kNoIcon, CMD_APP_HEADPRESS_UNITS, 0, 38},  // Units
};

// The keypad titles of the rows that take a value.
struct sKeypadTitle {
    int row;
    TextId title;
};
// A row that opens the keypad needs an entry here, because OnNumeric sets a title only for a row
// it finds in this list.
constexpr sKeypadTitle kKeypadTitles[] = {
    {cAppHeadPressure::kGravityRow, 620},
    {cAppHeadPressure::kHeightRow, 609},
    {cAppHeadPressure::kDensityRow, 613},
    {cAppHeadPressure::kTemperatureRow, 625},
};

// The head-correction settings in the sensor managers' units, and the
// units the screen shows them in.
constexpr sHeadSetting kHeadSettings[] = {
    {cAppHeadPressure::kGravityRow, UNIT_M_S2, UNIT_M_S2, 81, 845, 843, FORMAT_FIXED_5, FORMAT_FIXED_4,
     FORMAT_FIXED_5, FORMAT_FIXED_4, QRY_LGRAVITY, QRY_LGRAVITY_LOWERLIMIT, QRY_LGRAVITY_UPPERLIMIT, CMD_LGRAVITY},
    {cAppHeadPressure::kHeightRow, UNIT_METER, UNIT_CENTIMETER, UNIT_INCH, 829, 827, FORMAT_FIXED_1, FORMAT_FIXED_1,
     FORMAT_FIXED_1, FORMAT_FIXED_1, QRY_HEADHEIGHT, QRY_HEADHEIGHT_LOWERLIMIT, QRY_HEADHEIGHT_UPPERLIMIT,
     CMD_HEADHEIGHT},
    {cAppHeadPressure::kDensityRow, UNIT_GRAMS_LITER, UNIT_KG_M3, UNIT_LBS_CUFT, 842, 840, FORMAT_FIXED_3,
     FORMAT_FIXED_5, FORMAT_FIXED_3, FORMAT_FIXED_3, QRY_MEDIADENSITY, QRY_MEDIADENSITY_LOWERLIMIT,
     QRY_MEDIADENSITY_UPPERLIMIT, CMD_MEDIADENSITY},
    {cAppHeadPressure::kTemperatureRow, UNIT_CELSIUS, UNIT_CELSIUS, UNIT_FAHRENHEIT, 825, 824, FORMAT_FIXED_1,
     FORMAT_FIXED_1, FORMAT_FIXED_1, FORMAT_FIXED_1, QRY_MEDIATEMP, QRY_MEDIATEMP_LOWERLIMIT,
     QRY_MEDIATEMP_UPPERLIMIT, CMD_MEDIATEMP},
};

// The one place that picks between the two display units. Values shown, limits and typed entries
// all go through it, so an entry is read in the same unit as the value and limits beside it.
// Gravity has m/s² for both.
unsigned DisplayUnit(const sHeadSetting& setting, bool metric)
{
    return metric ? setting.metricUnit : setting.imperialUnit;
}


const cMString& Text(TextId id) { return cLanguage::Text(id); }

} // namespace

// Null for a row without a numeric setting, such as the media or units row, so a caller that may
// get such a row must check before using the result.
const sHeadSetting* HeadSettingOfRow(int row)
{
    for (const sHeadSetting& setting : kHeadSettings)
        if (setting.row == row)
            return &setting;
    return nullptr;
}

cAppHeadPressure::cAppHeadPressure(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_headPanel(StyleAppPanel()),
      m_rows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 2, 2, 0, 4), 0),
      m_keypad(StyleSideArea())
{
    RegisterCommands();
    SetTitleIcon(kTitleIcon);
    SetTitleText(kTitle);
    // Until the first activation brings a real message, queries run as from the panel itself.
    m_message.SetSource(SOURCE_LOCAL);
    m_headPanel.Add(&m_rows, 0);
    Add(&m_headPanel, 0);
}

// The handlers are registered with this object's pointer, so the registrations must not outlive
// it.
cAppHeadPressure::~cAppHeadPressure() { cCommand::Forget(this); }

// The rows reach these handlers by command id over the bus, not by direct call, so an id put in
// the row table for this screen to answer must be registered here as well. The channel row's
// CMD_INPUT_HEADPRESS_CHANNEL is not among them; the choice arrives as CMD_APP_HEADPRESS_CHAN.
void cAppHeadPressure::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_CHAN, &cAppHeadPressure::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_RESET, &cAppHeadPressure::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_NUMERIC, &cAppHeadPressure::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_NUMERIC_EX, &cAppHeadPressure::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_MEDIA, &cAppHeadPressure::OnMedia);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_GAS_TYPE, &cAppHeadPressure::OnGasType);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_DENSITY, &cAppHeadPressure::OnDensity);
    RegisterOnEveryChannel(this, CMD_APP_HEADPRESS_UNITS, &cAppHeadPressure::OnUnits);
}

// ---- Queries ------------------------------------------------------------------

const cResponse* cAppHeadPressure::Run(int id) { return cCommand::Instance()->Execute(id, m_message); }

// A host's message (the screen shown by APP HEAD) would bring the values in
// the host's units, and the screen converts them for display itself.
const cResponse* cAppHeadPressure::RunAsPanel(int id)
{
    // Changing a copy leaves m_message with the source it came with, while units and channel
    // already set in it still go along.
    cMessage panel = m_message;
    panel.SetSource(SOURCE_LOCAL);
    return cCommand::Instance()->Execute(id, panel);
}

int cAppHeadPressure::GetChannel()
{
    return cCommand::Instance()->Execute(QRY_HEADPRESS_CHAN, m_message)->GetNumber();
}

bool cAppHeadPressure::IsAllChannels()
{
    return cCommand::Instance()->Execute(QRY_HEADPRESS_CHAN_ALL, m_message)->GetFieldBool(0);
}

bool cAppHeadPressure::IsMetric() { return Run(QRY_HEADUNITSCATEGORY)->GetNumber() == kMetric; }

// Takes the message as an argument so that a caller can ask about a channel other than the one in
// m_message, as IsRowCommon and the toggles do.
int cAppHeadPressure::Medium(const cMessage& message)
{
    return cCommand::Instance()->Execute(QRY_HEADPRESSUREMED, message)->GetNumber();
}

// Values are compared exactly, each channel's with the one before it.
bool cAppHeadPressure::SettingAgrees(int query, bool number)
{
    cCommand* command = cCommand::Instance();
    // The flag keeps the starting 0.0 from being taken for a channel's value; without it a first
    // channel at 0.5 would count as a disagreement.
    bool first = true;
    double previous = 0.0;
    for (int channel = kChannelA; channel <= kChannelC; ++channel) {
        cMessage message;
        message.SetChannel(channel);
        message.SetNumericFormat(FORMAT_FULL);
        // Channels that are absent or not used for head pressure are passed over. With A at 0.5, B
        // absent and C at 0.5, C is compared with A and the setting agrees. With one channel left,
        // or none, the result is true.
        if (!IsHeadPressureChannel(channel) || !command->Execute(QRY_PRESENT, message)->GetFieldBool(0))
            continue;
        const cResponse* answer = command->Execute(query, message);
        const double value = number ? answer->GetNumber() : answer->GetDouble();
        if (!first && value != previous)
            return false;
        previous = value;
        first = false;
    }
    return true;
}

// Tells whether one value can stand for the whole selection. A single channel agrees with itself;
// under ALL the present channels are compared. The answer decides whether a row shows a value,
// whether the temperature is offered and whether OnDensity first changes the media.
bool cAppHeadPressure::IsRowCommon(int row)
{
    if (!IsAllChannels())
        return true;
    switch (row) {
    case kMediaRow:
        return SettingAgrees(QRY_HEADPRESSUREMED, true);
    case kDensityRow: {
        // The density row means a density for liquid and a gas type for gas, so with A on liquid
        // and B on gas there is nothing to compare and the row is not common.
        if (!SettingAgrees(QRY_HEADPRESSUREMED, true))
            return false;
        cMessage first;
        first.SetChannel(kChannelA);
        // The media agree at this point, so the first channel that answers as present can speak
        // for all of them.
        for (int channel = kChannelA; channel <= kChannelC; ++channel) {
            first.SetChannel(channel);
            if (cCommand::Instance()->Execute(QRY_PRESENT, first)->GetFieldBool(0))
                break;
        }
        return Medium(first) == kLiquid ? SettingAgrees(QRY_MEDIADENSITY, false)
                                        : SettingAgrees(QRY_HEADPRESSUREGASTYPE, true);
    }
    case kHeightRow:
        return SettingAgrees(QRY_HEADHEIGHT, false);
    case kTemperatureRow:
        return SettingAgrees(QRY_MEDIATEMP, false);
    default:
        return true;
    }
}

// Converts, formats and adds the unit's text. A height of 1.5 m, for example, becomes 150.0 in
// centimetres or 59.1 in inches, at one decimal.
cMString cAppHeadPressure::DisplayValue(const sHeadSetting& setting, bool metric, double internalValue)
{
    const double shown = ConvertUnits(kChannelA, setting.internalUnit, DisplayUnit(setting, metric), internalValue);
    cResponse value;
    value.SetValue(SOURCE_LOCAL, metric ? setting.metricFormat : setting.imperialFormat, shown);
    cMString text(value.GetText());
    text += Text(kTextBlank);
    text += Text(metric ? setting.metricText : setting.imperialText);
    return text;
}

// ---- Activation and events ----------------------------------------------------

void cAppHeadPressure::Activate(const cMessage& message)
{
    m_message = message;
    // With no target unit set, answers are not converted by the bus; DisplayValue does the
    // conversion once.
    m_message.SetUnitsTo(UNIT_NONE);
    OnReset(m_message);
    BuildRows(m_message);
}

void cAppHeadPressure::BuildRows(const cMessage& message)
{
    // The argument is often m_message itself, as in Activate and HandleEvent, so nothing in
    // m_message may be changed before this copy.
    m_message = message;
    m_message.SetChannel(GetChannel());
    const bool all = IsAllChannels();
    const bool liquid = Medium(m_message) == kLiquid;
    // The temperature row is live only when the selection is gas throughout. A single gas channel
    // offers it; a liquid channel, or ALL with A on liquid and B on gas, does not.
    const bool offerTemperature = !liquid && IsRowCommon(kMediaRow);
    const ColourSet colours = all ? ColoursButton() : ChannelButtonColours(static_cast<unsigned>(m_message.GetChannel()));

    // Each pass sets up label, value, commands and look together, so a row that was disabled for
    // one medium comes back complete when the medium changes.
    for (unsigned row = 0; row < kRows; ++row) {
        const sHeadRow& record = kHeadRows[row];
        cGIconButton* button = m_rows.GetButton(row, 0);
        AttachTextFunctor(*button, this, &cAppHeadPressure::GetRowLabel, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppHeadPressure::GetRowValue, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        button->SetIcon(record.icon, record.icon);
        button->SetTextTransparent(true);
        m_rows.SetButtonId(row, 0, record.windowId);
        // The label goes along as the parameter in English, whatever language is on display. It is
        // cleared after the loop so that later commands on m_message do not carry it.
        m_message.SetParam(cLanguage::EnglishText(record.label));
        m_message.SetIndex(record.index);
        button->SetReleaseCommand(record.command, m_message, cGButton::kDown);
        // The index has two meanings here: the row's own for its command, this screen's number for
        // the menu. It must be set before each of the two calls and is put back to 0 for the next
        // use.
        m_message.SetIndex(kScreenId);
        button->SetReleaseCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);
        m_message.SetIndex(0);

        const int kind = static_cast<int>(row);
        // Gravity and channel keep the neutral button colours and no frame. The other live rows
        // take the selected channel's colours, or the neutral ones under ALL.
        const bool plain = kind == kGravityRow || kind == kChannelRow;
        const bool setting = kind == kMediaRow || kind == kHeightRow || kind == kDensityRow || kind == kUnitsRow ||
                             (kind == kTemperatureRow && offerTemperature);
        if (plain || setting) {
            button->Show();
            button->Enable();
            button->SetFrameStyle(plain ? FrameStyleNone() : FrameStyleRoundBlack());
            button->SetColours(plain ? ColoursButton() : colours);
        } else {
            button->Disable();
            button->SetFrameStyle(FrameStyleNone());
            button->SetColours(ColoursClear());
            // A disabled row with a picture stays visible, so the picture still shows; one without
            // a picture is hidden.
            if (record.icon == kNoIcon)
                button->Hide();
            else
                button->Show();
        }
    }
    m_message.SetParam("");
}

bool cAppHeadPressure::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    switch (code) {
    // A changed setting can alter more than its text: a new medium turns the temperature row on or
    // off, so the rows are rebuilt and not just drawn.
    case DCODE_SETTING:
        BuildRows(m_message);
        m_rows.Draw(false);
        break;
    case DCODE_USER_UNIT:
        BuildRows(m_message);
        m_rows.Draw(false);
        m_headPanel.Draw(false);
        break;
    case DCODE_RESET:
        m_headPanel.Draw(false);
        BuildRows(m_message);
        m_rows.Draw(false);
        break;
    default:
        break;
    }
    // True for every code, whether or not it was handled here and whatever the base returned.
    return true;
}

// ---- Commands -----------------------------------------------------------------

const cResponse* cAppHeadPressure::OnChannel(cMessage& message)
{
    // Only passes the choice on. The rows are not rebuilt here; that is left to an activation or
    // to the events in HandleEvent.
    m_headResponse = *cCommand::Instance()->Execute(CMD_HEADPRESS_CHAN, message);
    return &m_headResponse;
}

const cResponse* cAppHeadPressure::OnReset(cMessage&)
{
    // With all rows up, the next touch selects a row and its release runs the row's command; on a
    // row left down it would bring back the menu.
    m_rows.ReleaseAll();
    m_message.SetIndex(0);
    return RedrawAnswer(m_headResponse);
}

const cResponse* cAppHeadPressure::OnNumeric(cMessage& message)
{
    m_message = message;
    const int row = m_message.GetIndex();
    m_keypad.Reset();
    m_keypad.SetType(row == kHeightRow ? kSignedDecimal : kUnsignedDecimal);
    m_keypad.SetMaxLength(kEntryLength);
    for (const sKeypadTitle& title : kKeypadTitles)
        if (title.row == row) {
            m_keypad.SetTitle(title.title);
            m_keypad.SetTitleStyle(row == kTemperatureRow ? TextStyleFont1Left() : TextStyleFont3Left());
        }
    // The message still holds the row as its index, and the keypad's command takes it to
    // OnNumericDone, which picks the setting by it.
    m_keypad.SetCommands(CMD_NONE, CMD_APP_HEADPRESS_NUMERIC_EX, CMD_NONE, CMD_NONE, m_message);
    cGIconWindow& range = m_keypad.RangeWindow();
    // The range line carries two texts: the lower limit on the left as text 0 and the upper on the
    // right as text 1. Attach comes before Add, and the style numbers follow that order.
    AttachTextFunctor(range, this, &cAppHeadPressure::GetKeypadMinText, static_cast<unsigned>(row));
    range.SetTextStyle(TextStyleFont1Left(), 0);
    AddTextFunctor(range, this, &cAppHeadPressure::GetKeypadMaxText, static_cast<unsigned>(row));
    range.SetTextStyle(TextStyleFont1Right(), 1);
    cGWinCollection::SetFocus(&m_keypad, kDialogLevel);
    m_keypad.Draw(false);
    m_headResponse.Clear();
    m_headResponse.SetOk(true);
    return &m_headResponse;
}

// The value arrives as typed, in the unit the screen shows; the bus takes
// it to the sensor manager's unit.
const cResponse* cAppHeadPressure::OnNumericDone(cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(UNIT_NONE);
    m_message.SetChannel(GetChannel());
    m_message.SetNumericFormat(FORMAT_FULL);
    const bool metric = IsMetric();
    const sHeadSetting* setting = HeadSettingOfRow(m_message.GetIndex());
    // An index without a numeric setting changes nothing and gives back a cleared response that is
    // not marked ok.
    if (!setting) {
        m_headResponse.Clear();
        return &m_headResponse;
    }
    // For a height typed as 150 on a metric screen the message says from centimetres to metres, so
    // 1.5 is what should be stored.
    m_message.SetUnitsFrom(static_cast<int>(DisplayUnit(*setting, metric)));
    m_message.SetUnitsTo(static_cast<int>(setting->internalUnit));
    m_headResponse = *RunAsPanel(setting->setCommand);
    // The units are cleared before the result is tested, so a refused entry does not leave a
    // conversion behind for later queries either.
    m_message.SetUnitsFrom(UNIT_NONE);
    m_message.SetUnitsTo(UNIT_NONE);
    // A refused value is answered with the setting command's own response, and neither the reset
    // nor the menu is run.
    if (!m_headResponse.IsOk())
        return &m_headResponse;
    m_message.SetParam("");
    // The reset comes back to OnReset, which sets the index to 0 and uses m_headResponse. The
    // menu's index is therefore set after it, and the final ok is written last.
    Run(CMD_APP_HEADPRESS_RESET);
    m_message.SetIndex(kScreenId);
    Run(CMD_INPUT_MENU);
    m_message.SetIndex(0);
    m_headResponse.Clear();
    m_headResponse.SetOk(true);
    return &m_headResponse;
}

// Sends a new value and rebuilds the screen, also when the command fails, so that the rows show
// what is really set. The result is kept in a local because Activate runs further commands before
// the answer is made.
const cResponse* cAppHeadPressure::Toggle(int command, const char* parameter)
{
    m_message.SetParam(parameter);
    const bool ok = Run(command)->IsOk();
    m_message.SetParam("");
    Activate(m_message);
    return RedrawAnswer(m_headResponse, ok);
}

const cResponse* cAppHeadPressure::OnMedia(cMessage& message)
{
    // The copy keeps the message as it arrived. The present medium is read with that message's
    // channel, while the change goes out on m_message with the channel from GetChannel.
    const cMessage incoming = message;
    m_message = incoming;
    m_message.SetChannel(GetChannel());
    // Sends the opposite of the present medium: an answer of 1, liquid, sends GAS, and 0 sends
    // LIQUID.
    return Toggle(CMD_HEADPRESSUREMED, Medium(incoming) != 0 ? "GAS" : "LIQUID");
}

const cResponse* cAppHeadPressure::OnGasType(cMessage& message)
{
    const cMessage incoming = message;
    m_message = incoming;
    m_message.SetChannel(GetChannel());
    const bool dryAir = cCommand::Instance()->Execute(QRY_HEADPRESSUREGASTYPE, incoming)->GetNumber() == kDryAir;
    return Toggle(CMD_HEADPRESSUREGASTYPE, dryAir ? "NITROGEN" : "DRYAIR");
}

// Under ALL with media that differ, every channel becomes gas first: the
// row then toggles one gas type for all.
const cResponse* cAppHeadPressure::OnDensity(cMessage& message)
{
    cMessage incoming = message;
    m_message = incoming;
    m_message.SetChannel(GetChannel());
    if (IsAllChannels() && !IsRowCommon(kMediaRow)) {
        m_message.SetParam("GAS");
        Run(CMD_HEADPRESSUREMED);
        m_message.SetParam("");
    }
    // Asked after the change above, so mixed media that have just been set to gas go on to the gas
    // type and not to the keypad.
    if (Medium(incoming) == kLiquid) {
        // OnNumeric takes the row from the index, so it is set here and does not depend on what
        // the sender put in.
        incoming.SetIndex(kDensityRow);
        return OnNumeric(incoming);
    }
    return OnGasType(incoming);
}

const cResponse* cAppHeadPressure::OnUnits(cMessage& message)
{
    m_message = message;
    m_message.SetChannel(GetChannel());
    m_message.SetParam(IsMetric() ? "IMPERIAL" : "METRIC");
    m_headResponse = *Run(CMD_HEADUNITSCATEGORY);
    m_message.SetParam("");
    // On failure the rows are left as they were, since the category they were built for still
    // holds.
    if (!m_headResponse.IsOk())
        return &m_headResponse;
    Activate(m_message);
    return RedrawAnswer(m_headResponse);
}

// ---- Text functors ------------------------------------------------------------

const cMString* cAppHeadPressure::GetRowLabel(bool, unsigned row)
{
    // The label has a buffer of its own, apart from the value's, because one button carries both
    // texts. The pointer returned is good until the next label is asked for.
    m_labelText = cMString();
    if (row < kRows && kHeadRows[row].label != 0)
        m_labelText = Text(kHeadRows[row].label);
    return &m_labelText;
}

const cMString* cAppHeadPressure::GetRowValue(bool, unsigned row)
{
    // Drawing writes to m_message: the channel is read afresh, and units and format are set for
    // unconverted values, so a draw does not depend on what the last command left there.
    m_message.SetChannel(GetChannel());
    m_message.SetUnitsTo(UNIT_NONE);
    m_message.SetNumericFormat(FORMAT_FULL);
    const bool metric = IsMetric();
    const int kind = static_cast<int>(row);
    m_valueText = cMString();
    const sHeadSetting* setting = HeadSettingOfRow(kind);
    // Both lambdas use setting without a check, so they may be called only in the cases of rows
    // that have one. For the channel, media and units rows it is null.
    auto value = [&] { return DisplayValue(*setting, metric, RunAsPanel(setting->valueQuery)->GetDouble()); };
    auto unitOnly = [&] { return Text(metric ? setting->metricText : setting->imperialText); };

    switch (kind) {
    case kGravityRow:
        m_valueText = value();
        break;
    case kChannelRow:
        if (IsAllChannels())
            m_valueText = cMString(kAll);
        else
            m_valueText = Text(static_cast<TextId>(Run(QRY_CHAN_TO_TEXT)->GetNumber()));
        break;
    case kMediaRow:
        if (IsRowCommon(kMediaRow))
            m_valueText = Text(Medium(m_message) == kLiquid ? kTextHydraulic : kTextPneumatic);
        break;
    case kHeightRow:
    case kTemperatureRow:
        // Under ALL with heights of 0.5 m on A and 0.7 m on B no single number is right, so only
        // the unit's text is shown.
        m_valueText = IsRowCommon(kind) ? value() : unitOnly();
        break;
    case kDensityRow:
        // Differing media, densities or gas types leave the row's value empty.
        if (!IsRowCommon(kDensityRow))
            break;
        if (Medium(m_message) == kLiquid)
            m_valueText = value();
        else
            m_valueText = Text(Run(QRY_HEADPRESSUREGASTYPE)->GetNumber() == kDryAir ? kTextDryAir : kTextNitrogen);
        break;
    case kUnitsRow:
        m_valueText = Text(metric ? kTextMetric : kTextImperial);
        break;
    default:
        break;
    }
    m_message.SetParam("");
    m_message.SetUnitsTo(UNIT_NONE);
    return &m_valueText;
}

// A row without limits shows "?".
const cMString* cAppHeadPressure::KeypadLimit(unsigned row, bool upper)
{
    m_message.SetChannel(GetChannel());
    const bool metric = IsMetric();
    std::string limit = "?";
    if (const sHeadSetting* setting = HeadSettingOfRow(static_cast<int>(row))) {
        // Formatted for the panel; the selection's source stays the screen's.
        cMessage query = m_message;
        query.SetSource(SOURCE_LOCAL);
        // Unlike the row values, limits are converted by the bus, because they are wanted as
        // finished text. An upper limit of 50 °C would come back as 122.0 on an imperial screen.
        query.SetUnitsFrom(static_cast<int>(setting->internalUnit));
        query.SetUnitsTo(static_cast<int>(DisplayUnit(*setting, metric)));
        query.SetNumericFormat(metric ? setting->metricLimitFormat : setting->imperialLimitFormat);
        limit = cCommand::Instance()->Execute(upper ? setting->upperQuery : setting->lowerQuery, query)->GetText();
    }
    // The arrow text stands on the outer side of the number: before the lower limit, after the
    // upper.
    m_keypadText = upper ? cMString() : Text(kTextDown);
    m_keypadText += cMString(limit);
    if (upper)
        m_keypadText += Text(kTextUp);
    return &m_keypadText;
}

const cMString* cAppHeadPressure::GetKeypadMinText(bool, unsigned row) { return KeypadLimit(row, false); }

const cMString* cAppHeadPressure::GetKeypadMaxText(bool, unsigned row) { return KeypadLimit(row, true); }
