#include "screens/app/app-twopoint.h"

#include <cstdlib>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/app/app-twopoint-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

constexpr IconId kTwoPointTitleIcon = 82;
constexpr TextId kTwoPointTitle = 541;
constexpr IconId kMarkerIcon = 29;
constexpr TextId kTextEnter = 428;
constexpr TextId kTextNewValue = 573;
constexpr TextId kTextSaveQuestion = 561;
constexpr int kKeypadType = 0;
constexpr unsigned kKeypadLength = 7;
constexpr int kFocusDialog = 3;
constexpr int kOutOfRangeCode = 8;
constexpr const char* kOutOfRange = "OUT OF RANGE";
// The row of the channel line, and the marker beside "Low Reading".
constexpr unsigned kHeaderRow = 0;
constexpr unsigned kMarkerRow = 3;

struct sRow {
    TextId label;
    int command;
    int index;
    char hotKey;
};

constexpr sRow kChannelTable[cAppTwoPoint::kChannelRows] = {
    {59, CMD_APP_TWOPT_HEADER, 0, '!'},  // Channel
    {0, CMD_NONE, 0, ' '},
    {0, CMD_NONE, 0, ' '},
    {0, CMD_NONE, 0, ' '},
};

constexpr sRow kActionTable[cAppTwoPoint::kActionRows] = {
    {545, CMD_APP_TWOPT_NUMERIC, 0, '@'},  // High Reference
    {546, CMD_APP_TWOPT_NUMERIC, 1, '#'},  // High Reading
    {543, CMD_APP_TWOPT_NUMERIC, 2, '$'},  // Low Reference
    {544, CMD_APP_TWOPT_NUMERIC, 3, '%'},  // Low Reading
    {190, CMD_APP_TWOPT_ADJ, 4, '^'},      // Adjust
    {138, CMD_APP_TWOPT_SAVE, 5, '&'},     // Save
};

// The set command of each entry row and the query that reads it back.
struct sEntry {
    int set;
    int query;
};
constexpr sEntry kEntries[] = {
    {CMD_HIGH_POINT_REFERENCE, QRY_HIGH_POINT_REFERENCE},
    {CMD_HIGH_POINT_READING, QRY_HIGH_POINT_READING},
    {CMD_LOW_POINT_REFERENCE, QRY_LOW_POINT_REFERENCE},
    {CMD_LOW_POINT_READING, QRY_LOW_POINT_READING},
};
constexpr int kEntryRows = static_cast<int>(sizeof kEntries / sizeof kEntries[0]);

// The keypad's limit line: each end is base + factor x span, the base one
// of the range ends or a reference, plus the zero adjustment for readings.
enum eBase { kRangeMin, kRangeMax, kHighRef, kLowRef };
struct sEnd {
    eBase base;
    double factor;       // of the base when it is a reference, else 0
    double spanFactor;   // of the span
    int adjustment;      // QRY_MIN_ZERO_ADJ / QRY_MAX_ZERO_ADJ added, or 0
};
struct sLimits {
    sEnd minimum;
    sEnd maximum;
};
constexpr sLimits kLimits[kEntryRows] = {
    {{kRangeMin, 0.0, 0.5, 0}, {kRangeMax, 0.0, 0.01, 0}},                              // High Reference
    {{kHighRef, 0.99, 0.0, QRY_MIN_ZERO_ADJ}, {kHighRef, 1.01, 0.0, QRY_MAX_ZERO_ADJ}},  // High Reading
    {{kRangeMin, 0.0, -0.01, 0}, {kRangeMin, 0.0, 0.5, 0}},                             // Low Reference
    {{kLowRef, 0.99, 0.0, QRY_MIN_ZERO_ADJ}, {kLowRef, 1.01, 0.0, QRY_MAX_ZERO_ADJ}},    // Low Reading
};

// Two program-wide flags of the copy-button rule, never reset.
bool s_copyFirstTime = true;
bool s_copyLastWanted = true;

ButtonCollectionLayout GroupLayout(unsigned rows)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 4;
    layout.yMargin = 2;
    layout.xGap = 4;
    layout.yGap = 3;
    layout.exclusive = true;
    return layout;
}

constexpr WindowAttributes Clear(float x, float y, float width, float height, const FrameStyle& frame)
{
    return {ScreenPercentToGeometry(x, y, width, height), ColoursClear(), frame};
}

constexpr ButtonFlags kOnePressOnly = {false, false, false, true, false};
constexpr ButtonFlags kHoldOnly = {true, false, false, false, false};

} // namespace

cAppTwoPoint::cAppTwoPoint(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_calPanel(StyleAppPanel()),
      m_channelGroup(Clear(1.0f, 9.7f, 65.4f, 36.0f, FrameStyleNone()), GroupLayout(kChannelRows), 0),
      m_actionGroup(Clear(7.0f, 45.7f, 59.4f, 54.0f, FrameStyleNone()), GroupLayout(kActionRows), 0),
      m_markerColumn(Clear(1.0f, 45.7f, 6.0f, 54.0f, FrameStyleNone()), GroupLayout(kActionRows), 0),
      m_readingButton(Clear(1.5f, 19.7f, 64.4f, 16.0f, FrameStyleNone()), TextStyleFont21Right(), 0),
      m_unitButton(Clear(29.9f, 35.7f, 20.0f, 9.0f, FrameStyleRoundBlack()), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_absGauge(Clear(49.9f, 35.7f, 16.0f, 9.0f, FrameStyleRoundBlack()), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_prompt(StyleSideList()),
      m_keypad(StyleSideArea())
{
    SetTitleIcon(kTwoPointTitleIcon);
    SetTitleText(kTwoPointTitle);
    m_work.SetSource(SOURCE_LOCAL);
    m_work.SetChannel(m_channel);
    m_calPanel.SetColours(ColoursAmberText());
    m_unitButton.SetTextTransparent(true);
    m_unitButton.SetFlags(kOnePressOnly);
    m_absGauge.SetTextTransparent(true);
    m_absGauge.SetFlags(kOnePressOnly);
    m_absGauge.Disable();
    // The reading is no button until a reading row is selected.
    m_readingButton.Disable();
    m_calPanel.Add(&m_channelGroup, 0);
    m_calPanel.Add(&m_actionGroup, 0);
    m_calPanel.Add(&m_markerColumn, 0);
    m_calPanel.Add(&m_readingButton, 0);
    m_calPanel.Add(&m_unitButton, 0);
    m_calPanel.Add(&m_absGauge, 0);
    Add(&m_calPanel, 0);
    RegisterCommands();
}

cAppTwoPoint::~cAppTwoPoint() { cCommand::Forget(this); }

void cAppTwoPoint::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_CHAN, &cAppTwoPoint::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_RESET, &cAppTwoPoint::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_UNITS, &cAppTwoPoint::OnUnits);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_HEADER, &cAppTwoPoint::OnHeader);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_NUMERIC, &cAppTwoPoint::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_NUMERIC_EX, &cAppTwoPoint::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_ADJ, &cAppTwoPoint::OnAdjust);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_SAVE, &cAppTwoPoint::OnSave);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_SAVE_OK, &cAppTwoPoint::OnSaveOk);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_SAVE_CANCEL, &cAppTwoPoint::OnSaveCancel);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_COPY_READING_TO_ACTUAL, &cAppTwoPoint::OnCopyReadingToActual);
}

// ---- Activation -------------------------------------------------------------

int cAppTwoPoint::Activate(const cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetChannel(m_channel);
    m_sensorCount = std::atoi(command->Execute(CMD_ENTER_CAL_SCREEN, m_work)->GetText().c_str());

    m_lowReferenceEntered = m_highReferenceEntered = true;
    m_lowReadingEntered = m_highReadingEntered = false;

    // Every calibration starts with the references at the ends of the range.
    const double minimum = AskNumber(QRY_RANGEMIN);
    const double maximum = AskNumber(QRY_RANGEMAX);
    m_work.SetUnitsFrom(UNIT_DISPLAY0);
    m_work.SetUnitsTo(UNIT_BASE);
    m_work.SetParam(minimum);
    command->Execute(CMD_LOW_POINT_REFERENCE, m_work);
    m_work.SetParam(maximum);
    command->Execute(CMD_HIGH_POINT_REFERENCE, m_work);
    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetParam("");

    OnReset(m_work);

    const unsigned channel = static_cast<unsigned>(m_channel);
    m_unitButton.SetColours(ChannelButtonColours(channel));
    AttachTextFunctor(m_unitButton, this, &cAppTwoPoint::UnitButtonText, channel);
    cMessage menu = m_work;
    menu.SetIndex(kScreenId);
    m_unitButton.SetPressCommand(CMD_APP_TWOPT_UNITS, m_work, cGButton::kDown);
    m_unitButton.SetPressCommand(CMD_INPUT_MENU, menu, cGButton::kUp);

    m_absGauge.SetColours(ColoursClear());
    AttachTextFunctor(m_absGauge, this, &cAppTwoPoint::AbsGaugeText, channel);
    m_absGauge.Disable();

    m_readingButton.SetFlags(kHoldOnly);
    m_readingButton.SetReleaseCommand(CMD_APP_TWOPT_COPY_READING_TO_ACTUAL, m_work, cGButton::kDown);
    m_readingButton.SetReleaseCommand(CMD_APP_TWOPT_COPY_READING_TO_ACTUAL, m_work, cGButton::kUp);
    AttachTextFunctor(m_readingButton, this, &cAppTwoPoint::ReadingText, m_work);

    SetUpRows();

    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetSensorSelected(true);
    m_work.SetSensor(0);
    m_work.SetChannel(m_channel);
    m_calPanel.SetColours(ChannelPanelColours(channel));
    return 1;
}

cMessage cAppTwoPoint::RowMessage(TextId label, int index) const
{
    cMessage message = m_work;
    message.SetChannel(m_channel);
    message.SetIndex(index);
    message.SetParam(label ? cLanguage::EnglishText(label) : "");
    return message;
}

void cAppTwoPoint::SetUpRows()
{
    const unsigned channel = static_cast<unsigned>(m_channel);
    // What a row of either group takes from its table record; its texts
    // are dropped, for the caller's text sources.
    const auto setUp = [this](cGRadioButtons& group, unsigned row, const sRow& record) {
        cGIconButton* button = group.GetButton(row, 0);
        button->SetText(0);
        button->SetIcon(kNoIcon, kNoIcon);
        button->SetTextTransparent(true);
        group.SetButtonId(row, 0, record.hotKey);
        button->SetReleaseCommand(record.command, RowMessage(record.label, record.index), cGButton::kDown);
        button->SetReleaseCommand(CMD_INPUT_MENU, RowMessage(record.label, kScreenId), cGButton::kUp);
        return button;
    };

    for (unsigned row = 0; row < kChannelRows; ++row) {
        cGIconButton* button = setUp(m_channelGroup, row, kChannelTable[row]);
        AttachTextFunctor(*button, this, &cAppTwoPoint::ChannelRowText, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppTwoPoint::EmptyText);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        if (row != kHeaderRow)
            m_channelGroup.HideButton(row, 0);
    }
    m_channelGroup.SetButtonColours(kHeaderRow, 0, ChannelButtonColours(channel));
    if (m_sensorCount < 2) {
        m_channelGroup.DisableButton(kHeaderRow, 0);
        m_channelGroup.SetButtonColours(kHeaderRow, 0, ColoursClear());
    } else {
        m_channelGroup.EnableButton(kHeaderRow, 0);
    }

    for (unsigned row = 0; row < kActionRows; ++row) {
        cGIconButton* button = setUp(m_actionGroup, row, kActionTable[row]);
        AttachTextFunctor(*button, this, &cAppTwoPoint::RowLabelText, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppTwoPoint::RowValueText, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        EnableActionRow(row, row < kAdjust);
    }

    for (unsigned row = 0; row < kActionRows; ++row) {
        m_markerColumn.SetButtonText(row, 0, 0, 0);
        m_markerColumn.SetButtonTextStyleOfSlot(row, 0, TextStyleFont3Left(), 0);
        m_markerColumn.SetButtonTextStyleOfSlot(row, 0, TextStyleFont3Right(), 1);
        m_markerColumn.SetButtonId(row, 0, ' ');
        if (row != kMarkerRow) {
            m_markerColumn.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
            m_markerColumn.HideButton(row, 0);
            continue;
        }
        m_markerColumn.SetButtonIcon(row, 0, kMarkerIcon, kNoIcon);
        m_markerColumn.SetButtonColours(row, 0, ChannelValueColours(channel));
        m_markerColumn.GetButton(row, 0)->SetFrameStyle(FrameStyleNone());
        m_markerColumn.DisableButton(row, 0);
    }
}

void cAppTwoPoint::EnableActionRow(unsigned row, bool enabled)
{
    if (enabled) {
        m_actionGroup.SetButtonColours(row, 0, ChannelButtonColours(static_cast<unsigned>(m_channel)));
        m_actionGroup.EnableButton(row, 0);
    } else {
        m_actionGroup.SetButtonColours(row, 0, ColoursDimmed());
        m_actionGroup.DisableButton(row, 0);
    }
}

// ---- Events -----------------------------------------------------------------

bool cAppTwoPoint::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    // 1 and 4, the whole screen, are the base's.
    switch (code) {
    case DCODE_UNITS:
        m_unitButton.Draw(false);
        break;
    case DCODE_NEW_READING:
        // Any channel's reading: the argument is not looked at.
        m_readingButton.RedrawText(m_readingButton.IsDown());
        if (UpdateCopyButton()) {
            m_readingButton.Draw(false);
            m_calPanel.Draw(false);
        }
        break;
    case DCODE_RESET:
        m_calPanel.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

bool cAppTwoPoint::UpdateCopyButton()
{
    // With no row down the toolkit reports row 0, which is no reading row.
    const unsigned down = m_actionGroup.GetDownButton().row;
    const bool wanted = down == kHighReading || down == kLowReading;
    if (!s_copyFirstTime && wanted == s_copyLastWanted)
        return false;
    s_copyFirstTime = false;
    s_copyLastWanted = wanted;
    if (wanted && m_readingButton.IsDisabled()) {
        m_readingButton.Enable();
        m_readingButton.SetFrameStyle(FrameStyleRoundBlack());
        m_readingButton.SetColours(ChannelButtonColours(static_cast<unsigned>(m_channel)));
    } else if (!wanted && m_readingButton.IsEnabled()) {
        m_readingButton.SetState(cGButton::kUp);
        m_readingButton.SetFrameStyle(FrameStyleNone());
        m_readingButton.SetColours(ColoursClear());
        m_readingButton.Disable();
    }
    return true;
}

// ---- Texts --------------------------------------------------------------------

const cMString* cAppTwoPoint::ChannelRowText(bool, unsigned row)
{
    if (row == kHeaderRow) {
        m_work.SetChannel(m_channel);
        m_channelLine = CalibrationTexts::ChannelLine(m_work);
        m_work.SetUnitsTo(kUnitsNoConversion);
    } else {
        m_channelLine = cLanguage::Text(kChannelTable[row < kChannelRows ? row : 0].label);
    }
    return &m_channelLine;
}

const cMString* cAppTwoPoint::EmptyText(bool)
{
    static const cMString empty;
    return &empty;
}

const cMString* cAppTwoPoint::RowLabelText(bool, unsigned row)
{
    m_label = row < kActionRows ? cLanguage::Text(kActionTable[row].label) : cMString();
    return &m_label;
}

const cMString* cAppTwoPoint::RowValueText(bool, unsigned row)
{
    m_work.SetChannel(m_channel);
    m_work.SetUnitsFrom(UNIT_BASE);
    m_work.SetUnitsTo(UNIT_DISPLAY0);
    CalibrationTexts::SetDisplayDecimals(m_work);
    const auto reference = [this](bool entered, int query) {
        return entered ? cMString(CalibrationTexts::DisplayValue(query, m_work)) : cLanguage::Text(kTextEnter);
    };
    switch (row) {
    case kHighReference:
        m_value = reference(m_highReferenceEntered, QRY_HIGH_POINT_REFERENCE);
        break;
    case kLowReference:
        m_value = reference(m_lowReferenceEntered, QRY_LOW_POINT_REFERENCE);
        break;
    case kHighReading:
        m_value = m_highReadingEntered ? m_highReadingText : cLanguage::Text(kTextEnter);
        break;
    case kLowReading:
        m_value = m_lowReadingEntered ? m_lowReadingText : cLanguage::Text(kTextEnter);
        break;
    default:
        m_value = cMString();
        break;
    }
    m_work.SetParam("");
    m_work.SetUnitsTo(kUnitsNoConversion);
    return &m_value;
}

const cMString* cAppTwoPoint::UnitButtonText(bool, unsigned channel)
{
    m_unitText = GetActiveUnitText(static_cast<int>(channel), 0);
    return &m_unitText;
}

const cMString* cAppTwoPoint::AbsGaugeText(bool, unsigned channel)
{
    cMessage message = m_work;
    message.SetChannel(static_cast<int>(channel));
    m_absGaugeText = CalibrationTexts::AbsoluteOrGauge(message);
    return &m_absGaugeText;
}

const cMString* cAppTwoPoint::ReadingText(cMessage& message)
{
    m_readingText = CalibrationTexts::Reading(message);
    return &m_readingText;
}

const cMString* cAppTwoPoint::KeypadMinText(bool, unsigned row)
{
    double minimum = 0.0;
    double maximum = 0.0;
    m_minText = cLanguage::Text(kTextDown);
    if (Limits(row, minimum, maximum))
        m_minText += cMString(CalibrationTexts::Number(minimum, m_work.GetNumericFormat()));
    return &m_minText;
}

const cMString* cAppTwoPoint::KeypadMaxText(bool, unsigned row)
{
    double minimum = 0.0;
    double maximum = 0.0;
    m_maxText = cMString();
    if (Limits(row, minimum, maximum))
        m_maxText = cMString(CalibrationTexts::Number(maximum, m_work.GetNumericFormat()));
    m_maxText += cLanguage::Text(kTextUp);
    return &m_maxText;
}

bool cAppTwoPoint::Limits(unsigned row, double& minimum, double& maximum)
{
    if (row >= static_cast<unsigned>(kEntryRows))
        return false;
    m_work.SetChannel(m_channel);
    CalibrationTexts::SetDisplayDecimals(m_work);
    const double bases[] = {AskNumber(QRY_RANGEMIN), AskNumber(QRY_RANGEMAX), AskNumber(QRY_HIGH_POINT_REFERENCE),
                            AskNumber(QRY_LOW_POINT_REFERENCE)};
    const double span = bases[kRangeMax] - bases[kRangeMin];
    const auto end = [&](const sEnd& e) {
        const bool reference = e.base == kHighRef || e.base == kLowRef;
        const double base = reference ? bases[e.base] * e.factor : bases[e.base];
        return base + e.spanFactor * span + (e.adjustment ? AskNumber(e.adjustment) : 0.0);
    };
    minimum = end(kLimits[row].minimum);
    maximum = end(kLimits[row].maximum);
    m_work.SetUnitsTo(kUnitsNoConversion);
    return true;
}

double cAppTwoPoint::AskNumber(int query)
{
    // At full precision and with a point, whatever the display shows.
    const int format = m_work.GetNumericFormat();
    m_work.SetNumericFormat(FORMAT_FULL);
    m_work.SetUnitsFrom(UNIT_BASE);
    m_work.SetUnitsTo(UNIT_DISPLAY0);
    const double value = cCommand::Instance()->Execute(query, m_work)->GetDouble();
    m_work.SetNumericFormat(format);
    return value;
}

// ---- Commands -----------------------------------------------------------------

const cResponse* cAppTwoPoint::Answer(bool ok, int code)
{
    m_answer.Clear();
    m_answer.SetOk(ok);
    m_answer.SetDCode(code);
    return &m_answer;
}

void cAppTwoPoint::ReturnToMenu()
{
    m_work.SetIndex(kScreenId);
    cCommand::Instance()->Execute(CMD_INPUT_MENU, m_work);
    m_work.SetIndex(0);
}

const cResponse* cAppTwoPoint::OnChannel(cMessage& message)
{
    m_channel = message.GetChannel();
    Activate(message);
    return Answer(true);
}

const cResponse* cAppTwoPoint::OnReset(cMessage&)
{
    m_unitButton.SetState(cGButton::kUp);
    m_absGauge.SetState(cGButton::kUp);
    for (unsigned row = 0; row < kChannelRows; ++row)
        if (static_cast<int>(row) != m_headerRow)
            m_channelGroup.SetButtonState(row, 0, cGButton::kUp);
    m_headerRow = -1;
    for (unsigned row = 0; row < kActionRows; ++row)
        m_actionGroup.SetButtonState(row, 0, cGButton::kUp);
    return Answer(true, DCODE_RESET);
}

void cAppTwoPoint::ReleaseUnitButton()
{
    if (!m_unitButton.IsDown())
        return;
    m_unitButton.SetState(cGButton::kUp);
    m_unitButton.Draw(false);
}

void cAppTwoPoint::ReleaseRows(int keptActionRow)
{
    for (unsigned row = 0; row < kChannelRows; ++row)
        if (m_channelGroup.GetButtonState(row, 0) == cGButton::kDown) {
            m_channelGroup.SetButtonState(row, 0, cGButton::kUp);
            m_channelGroup.DrawButton(row, 0);
        }
    for (unsigned row = 0; row < kActionRows; ++row)
        if (static_cast<int>(row) != keptActionRow && m_actionGroup.GetButtonState(row, 0) == cGButton::kDown) {
            m_actionGroup.SetButtonState(row, 0, cGButton::kUp);
            m_actionGroup.DrawButton(row, 0);
        }
}

const cResponse* cAppTwoPoint::OnUnits(cMessage& message)
{
    ReleaseRows(-1);
    cMessage request = message;
    request.SetUnitsKind(static_cast<int>(GetUnitCategory(message.GetChannel(), 0)));
    request.SetIndex(0);
    const cResponse* response = cCommand::Instance()->Execute(CMD_INPUT_UNITS, request);
    m_answer = *response;
    return &m_answer;
}

const cResponse* cAppTwoPoint::OnHeader(cMessage& message)
{
    if (message.GetIndex() != 0)
        return Answer(true);
    cMessage request = message;
    const cResponse* response = cCommand::Instance()->Execute(CMD_INPUT_CHANNEL, request);
    m_answer = *response;
    if (m_answer.IsOk()) {
        // The Channel row stays down while the dialog is open.
        m_headerRow = static_cast<int>(kHeaderRow);
        cResponse opened = m_answer;
        OnReset(request);
        m_answer = opened;
    }
    return &m_answer;
}

const cResponse* cAppTwoPoint::OnNumeric(cMessage& message)
{
    const int row = message.GetIndex();
    ReleaseUnitButton();
    ReleaseRows(row);
    m_editRow = row;

    m_keypad.Reset();
    m_keypad.SetTitle(kTextNewValue);
    m_keypad.SetType(kKeypadType);
    m_keypad.SetMaxLength(kKeypadLength);
    cGIconWindow& limits = m_keypad.RangeWindow();
    limits.SetText(0);
    const unsigned limitRow = static_cast<unsigned>(row);
    AttachTextFunctor(limits, this, &cAppTwoPoint::KeypadMinText, limitRow);
    limits.SetTextStyle(TextStyleFont1Left(), 0);
    AddTextFunctor(limits, this, &cAppTwoPoint::KeypadMaxText, limitRow);
    limits.SetTextStyle(TextStyleFont1Right(), 1);
    m_keypad.SetCommands(CMD_NONE, CMD_APP_TWOPT_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    cGWinCollection::SetFocus(&m_keypad, kFocusDialog);
    m_keypad.Draw(false);
    return Answer(true);
}

const cResponse* cAppTwoPoint::OnNumericDone(cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetChannel(m_channel);
    m_work.SetIndex(m_editRow);
    cResponse result(false);
    CalibrationTexts::SetDisplayDecimals(m_work);
    if (m_editRow >= 0 && m_editRow < kEntryRows) {
        const sEntry& entry = kEntries[m_editRow];
        m_work.SetParam(m_keypad.GetValueText());
        m_work.SetUnitsFrom(UNIT_DISPLAY0);
        m_work.SetUnitsTo(UNIT_BASE);
        result = *command->Execute(entry.set, m_work);
        if (result.IsOk()) {
            switch (m_editRow) {
            case kHighReference:
                m_highReferenceEntered = true;
                break;
            case kLowReference:
                m_lowReferenceEntered = true;
                break;
            case kHighReading:
                m_highReadingText = cMString(CalibrationTexts::DisplayValue(entry.query, m_work));
                m_highReadingEntered = true;
                break;
            case kLowReading:
                m_lowReadingText = cMString(CalibrationTexts::DisplayValue(entry.query, m_work));
                m_lowReadingEntered = true;
                break;
            default:
                break;
            }
        }
        m_work.SetUnitsTo(kUnitsNoConversion);
    }
    if (m_lowReferenceEntered && m_lowReadingEntered && m_highReferenceEntered && m_highReadingEntered)
        EnableActionRow(kAdjust, true);
    if (result.IsOk()) {
        command->Execute(CMD_APP_TWOPT_RESET, m_work);
        ReturnToMenu();
        result.SetDCode(DCODE_NONE);
    }
    m_answer = result;
    return &m_answer;
}

const cResponse* cAppTwoPoint::OnCopyReadingToActual(cMessage& message)
{
    m_answer.Clear();
    FlushScreen();
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetUnitsFrom(UNIT_BASE);
    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetChannel(m_channel);
    CalibrationTexts::SetDisplayDecimals(m_work);
    const std::string reading = command->Execute(QRY_DISPLAY_READING, m_work)->GetText();
    m_work.SetParam(reading);
    m_keypad.SetText(cMString(cMessage::Trim(reading)));
    const bool ok = command->Execute(CMD_INPUT_NUMERIC_KEY_OK, m_work)->IsOk();
    if (ok)
        ReturnToMenu();
    return Answer(ok);
}

const cResponse* cAppTwoPoint::OnAdjust(cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetChannel(m_channel);
    const double lowReference = AskNumber(QRY_LOW_POINT_REFERENCE);
    const double lowReading = AskNumber(QRY_LOW_POINT_READING);
    const double highReference = AskNumber(QRY_HIGH_POINT_REFERENCE);
    const double highReading = AskNumber(QRY_HIGH_POINT_READING);
    m_work.SetParam(lowReference, lowReading, highReference, highReading);
    m_work.SetUnitsFrom(UNIT_DISPLAY0);
    m_work.SetUnitsTo(UNIT_BASE);
    const bool fitted = command->Execute(CMD_2PT, m_work)->IsOk();
    if (!fitted) {
        command->Execute(CMD_APP_TWOPT_RESET, m_work);
        m_error.SetChannel(m_channel);
        m_error.SetMessage(kOutOfRange);
        m_error.SetCode(kOutOfRangeCode);
        m_error.Push();
        return Answer(false);
    }
    command->Execute(CMD_SENDZERO, m_work);
    command->Execute(CMD_SENDSPAN, m_work);
    EnableActionRow(kSave, true);
    m_work.SetUnitsTo(kUnitsNoConversion);
    m_lowReadingEntered = m_highReadingEntered = false;
    EnableActionRow(kAdjust, false);
    command->Execute(CMD_APP_TWOPT_RESET, m_work);
    ReturnToMenu();
    return Answer(true);
}

const cResponse* cAppTwoPoint::OnSave(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    ReleaseRows(-1);
    ReleaseUnitButton();
    m_prompt.Open(m_work);
    cGWinCollection::SetFocus(&m_prompt, kFocusDialog);
    m_prompt.MessageWindow().SetText(kTextSaveQuestion);
    m_prompt.SetCommands(CMD_APP_TWOPT_SAVE_OK, CMD_APP_TWOPT_SAVE_CANCEL);
    m_prompt.Draw(false);
    return &RESPONSE_OK;
}

const cResponse* cAppTwoPoint::OnSaveOk(cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetChannel(m_channel);
    FlushScreen();
    const cResponse saved = *command->Execute(CMD_SAVE_CAL, m_work);
    if (saved.IsOk()) {
        command->Execute(CMD_APP_TWOPT_RESET, m_work);
        ReturnToMenu();
    }
    m_answer = saved;
    return &m_answer;
}

const cResponse* cAppTwoPoint::OnSaveCancel(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    FlushScreen();
    const cResponse reset = *cCommand::Instance()->Execute(CMD_APP_TWOPT_RESET, m_work);
    ReturnToMenu();
    m_answer = reset;
    return &m_answer;
}
