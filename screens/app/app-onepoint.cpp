#include "screens/app/app-onepoint.h"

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

constexpr IconId kOnePointTitleIcon = 82;
constexpr TextId kOnePointTitle = 540;
constexpr IconId kMarkerIcon = 29;
constexpr TextId kTextNewValue = 573;
constexpr TextId kTextSaveQuestion = 561;
constexpr int kKeypadType = 0;
constexpr unsigned kKeypadLength = 7;
constexpr int kFocusDialog = 3;
constexpr unsigned kMarkerRow = 7;

// How a row starts on each activation.
enum eRowState { kHidden, kChannelLine, kEnabled, kMarker, kDimmed };

struct sRow {
    TextId label;
    IconId icon;
    int command;
    int index;
    char hotKey;
    eRowState state;
};

constexpr sRow kRowTable[cAppOnePoint::kRows] = {
    {59, kNoIcon, CMD_APP_ONEPT_NUMERIC, 0, '!', kChannelLine},  // Channel
    {0, kNoIcon, CMD_NONE, 0, ' ', kHidden},
    {0, kNoIcon, CMD_NONE, 0, ' ', kHidden},
    {0, kNoIcon, CMD_NONE, 0, ' ', kHidden},
    {0, kNoIcon, CMD_NONE, 0, ' ', kHidden},
    {577, kNoIcon, CMD_APP_ONEPT_NUMERIC, 5, '@', kEnabled},     // Reference
    {0, kNoIcon, CMD_NONE, 0, ' ', kHidden},
    {0, kMarkerIcon, CMD_NONE, 0, ' ', kMarker},
    {0, kNoIcon, CMD_NONE, 0, ' ', kHidden},
    {138, kNoIcon, CMD_APP_ONEPT_SAVE, 0, '&', kDimmed},         // Save
};


constexpr WindowAttributes Clear(float x, float y, float width, float height, const FrameStyle& frame)
{
    return {ScreenPercentToGeometry(x, y, width, height), ColoursClear(), frame};
}

constexpr ButtonFlags kOnePressOnly = {false, false, false, true, false};

} // namespace

cAppOnePoint::cAppOnePoint(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_calPanel(StyleAppPanel()),
      m_rows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 4, 2, 4, 3), 0),
      m_reading(Clear(1.5f, 19.7f, 64.4f, 16.0f, FrameStyleNone()), TextStyleFont21Right(), 0),
      m_unitButton(Clear(29.9f, 35.7f, 20.0f, 9.0f, FrameStyleRoundBlack()), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_absGauge(Clear(49.9f, 35.7f, 16.0f, 9.0f, FrameStyleRoundBlack()), kNoIcon, kNoIcon, TextStyleFont3Left()),
      m_prompt(StyleSideList()),
      m_keypad(StyleSideArea())
{
    SetTitleIcon(kOnePointTitleIcon);
    SetTitleText(kOnePointTitle);
    m_work.SetSource(SOURCE_LOCAL);
    m_work.SetChannel(m_channel);
    m_calPanel.SetColours(ColoursAmberText());
    m_unitButton.SetTextTransparent(true);
    m_unitButton.SetFlags(kOnePressOnly);
    m_absGauge.SetTextTransparent(true);
    m_absGauge.SetFlags(kOnePressOnly);
    m_absGauge.Disable();
    m_calPanel.Add(&m_rows, 0);
    m_calPanel.Add(&m_reading, 0);
    m_calPanel.Add(&m_unitButton, 0);
    m_calPanel.Add(&m_absGauge, 0);
    Add(&m_calPanel, 0);
    RegisterCommands();
}

cAppOnePoint::~cAppOnePoint() { cCommand::Forget(this); }

void cAppOnePoint::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_CHAN, &cAppOnePoint::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_RESET, &cAppOnePoint::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_UNITS, &cAppOnePoint::OnUnits);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_NUMERIC, &cAppOnePoint::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_NUMERIC_EX, &cAppOnePoint::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_SAVE, &cAppOnePoint::OnSave);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_SAVE_OK, &cAppOnePoint::OnSaveOk);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_SAVE_CANCEL, &cAppOnePoint::OnSaveCancel);
}

// ---- Activation -------------------------------------------------------------

int cAppOnePoint::Activate(const cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    m_sensorCount = std::atoi(cCommand::Instance()->Execute(CMD_ENTER_CAL_SCREEN, m_work)->GetText().c_str());
    m_zeroed = false;
    OnReset(m_work);

    const unsigned channel = static_cast<unsigned>(m_channel);
    m_unitButton.SetColours(ChannelButtonColours(channel));
    AttachTextFunctor(m_unitButton, this, &cAppOnePoint::UnitButtonText, channel);
    cMessage menu = m_work;
    menu.SetIndex(kScreenId);
    m_unitButton.SetPressCommand(CMD_APP_ONEPT_UNITS, m_work, cGButton::kDown);
    m_unitButton.SetPressCommand(CMD_INPUT_MENU, menu, cGButton::kUp);

    m_absGauge.SetColours(ColoursClear());
    AttachTextFunctor(m_absGauge, this, &cAppOnePoint::AbsGaugeText, channel);
    m_absGauge.Disable();

    AttachTextFunctor(m_reading, this, &cAppOnePoint::ReadingText, m_work);

    SetUpRows();

    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetSensorSelected(true);
    m_work.SetSensor(0);
    m_work.SetChannel(m_channel);
    m_calPanel.SetColours(ChannelPanelColours(channel));
    return 1;
}

void cAppOnePoint::SetUpRows()
{
    const unsigned channel = static_cast<unsigned>(m_channel);
    for (unsigned row = 0; row < kRows; ++row) {
        const sRow& record = kRowTable[row];
        cGIconButton* button = m_rows.GetButton(row, 0);
        button->SetText(0);
        AttachTextFunctor(*button, this, &cAppOnePoint::RowLabelText, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppOnePoint::RowValueText, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        button->SetIcon(record.icon, kNoIcon);
        button->SetTextTransparent(true);
        m_rows.SetButtonId(row, 0, record.hotKey);
        cMessage rowMessage = m_work;
        rowMessage.SetChannel(m_channel);
        rowMessage.SetParam(record.label ? cLanguage::EnglishText(record.label) : "");
        rowMessage.SetIndex(record.index);
        button->SetReleaseCommand(record.command, rowMessage, cGButton::kDown);
        rowMessage.SetIndex(kScreenId);
        button->SetReleaseCommand(CMD_INPUT_MENU, rowMessage, cGButton::kUp);

        switch (record.state) {
        case kHidden:
            m_rows.HideButton(row, 0);
            break;
        case kChannelLine:
            m_rows.ShowButton(row, 0);
            if (m_sensorCount >= 2) {
                m_rows.SetButtonColours(row, 0, ChannelButtonColours(channel));
                m_rows.EnableButton(row, 0);
            } else {
                m_rows.SetButtonColours(row, 0, ColoursClear());
                m_rows.DisableButton(row, 0);
            }
            break;
        case kEnabled:
            m_rows.ShowButton(row, 0);
            m_rows.SetButtonColours(row, 0, ChannelButtonColours(channel));
            m_rows.EnableButton(row, 0);
            break;
        case kMarker:
            m_rows.ShowButton(row, 0);
            m_rows.SetButtonColours(row, 0, ChannelValueColours(channel));
            button->SetFrameStyle(FrameStyleNone());
            m_rows.DisableButton(row, 0);
            break;
        case kDimmed:
            m_rows.ShowButton(row, 0);
            m_rows.SetButtonColours(row, 0, ColoursDimmed());
            m_rows.DisableButton(row, 0);
            break;
        }
    }
}

// ---- Events -----------------------------------------------------------------

bool cAppOnePoint::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    // 1 and 4, the whole screen, are the base's.
    switch (code) {
    case DCODE_UNITS:
        m_unitButton.Draw(false);
        break;
    case DCODE_NEW_READING:
        // Any channel's reading: the argument is not looked at.
        m_reading.RedrawText(false);
        break;
    case DCODE_RESET:
        m_calPanel.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

// ---- Texts --------------------------------------------------------------------

const cMString* cAppOnePoint::RowLabelText(bool, unsigned row)
{
    if (row == kChannelRow) {
        m_work.SetChannel(m_channel);
        m_label = CalibrationTexts::ChannelLine(m_work);
        m_work.SetUnitsTo(kUnitsNoConversion);
    } else {
        m_label = row < kRows ? cLanguage::Text(kRowTable[row].label) : cMString();
    }
    return &m_label;
}

const cMString* cAppOnePoint::RowValueText(bool, unsigned row)
{
    m_value = row == kReferenceRow ? cLanguage::Text(kTextNewValue) : cMString();
    return &m_value;
}

const cMString* cAppOnePoint::UnitButtonText(bool, unsigned channel)
{
    m_unitText = GetActiveUnitText(static_cast<int>(channel), 0);
    return &m_unitText;
}

const cMString* cAppOnePoint::AbsGaugeText(bool, unsigned channel)
{
    cMessage message = m_work;
    message.SetChannel(static_cast<int>(channel));
    m_absGaugeText = CalibrationTexts::AbsoluteOrGauge(message);
    return &m_absGaugeText;
}

const cMString* cAppOnePoint::ReadingText(cMessage& message)
{
    m_readingText = CalibrationTexts::Reading(message);
    return &m_readingText;
}

cMString cAppOnePoint::DisplayText(int query)
{
    m_work.SetChannel(m_channel);
    CalibrationTexts::SetDisplayDecimals(m_work);
    const cMString text(CalibrationTexts::DisplayValue(query, m_work));
    m_work.SetUnitsTo(kUnitsNoConversion);
    return text;
}

const cMString* cAppOnePoint::KeypadMinText(bool)
{
    m_minText = cLanguage::Text(kTextDown);
    m_minText += DisplayText(QRY_MIN_ZERO_PRESS);
    return &m_minText;
}

const cMString* cAppOnePoint::KeypadMaxText(bool)
{
    m_maxText = DisplayText(QRY_MAX_ZERO_PRESS);
    m_maxText += cLanguage::Text(kTextUp);
    return &m_maxText;
}

// ---- Commands -----------------------------------------------------------------

const cResponse* cAppOnePoint::Answer(bool ok, int code)
{
    m_answer.Clear();
    m_answer.SetOk(ok);
    m_answer.SetDCode(code);
    return &m_answer;
}

void cAppOnePoint::ReturnToMenu()
{
    m_work.SetIndex(kScreenId);
    cCommand::Instance()->Execute(CMD_INPUT_MENU, m_work);
    m_work.SetIndex(0);
}

const cResponse* cAppOnePoint::OnChannel(cMessage& message)
{
    m_channel = message.GetChannel();
    Activate(message);
    return Answer(true);
}

const cResponse* cAppOnePoint::OnReset(cMessage&)
{
    m_unitButton.SetState(cGButton::kUp);
    m_absGauge.SetState(cGButton::kUp);
    m_rows.ReleaseAll();
    return Answer(true, DCODE_RESET);
}

void cAppOnePoint::ReleaseUnitButton()
{
    if (!m_unitButton.IsDown())
        return;
    m_unitButton.SetState(cGButton::kUp);
    m_unitButton.Draw(false);
}

void cAppOnePoint::ReleaseRows(int keptRow)
{
    for (unsigned row = 0; row < kRows; ++row)
        if (static_cast<int>(row) != keptRow && m_rows.GetButtonState(row, 0) == cGButton::kDown) {
            m_rows.SetButtonState(row, 0, cGButton::kUp);
            m_rows.DrawButton(row, 0);
        }
}

const cResponse* cAppOnePoint::OnUnits(cMessage& message)
{
    ReleaseRows(-1);
    cMessage request = message;
    request.SetUnitsKind(static_cast<int>(GetUnitCategory(message.GetChannel(), 0)));
    request.SetIndex(0);
    m_answer = *cCommand::Instance()->Execute(CMD_INPUT_UNITS, request);
    return &m_answer;
}

const cResponse* cAppOnePoint::OnNumeric(cMessage& message)
{
    const int row = message.GetIndex();
    m_keypad.Reset();
    ReleaseUnitButton();
    // The row pressed is the one with the index.
    ReleaseRows(row == 0 ? static_cast<int>(kChannelRow) : static_cast<int>(kReferenceRow));
    if (row == static_cast<int>(kChannelRow)) {
        cMessage request = message;
        m_answer = *cCommand::Instance()->Execute(CMD_INPUT_CHANNEL, request);
        return &m_answer;
    }
    if (row == static_cast<int>(kReferenceRow)) {
        m_keypad.SetTitle(kTextNewValue);
        m_keypad.SetType(kKeypadType);
        m_keypad.SetMaxLength(kKeypadLength);
        cGIconWindow& limits = m_keypad.RangeWindow();
        limits.SetText(0);
        AttachTextFunctor(limits, this, &cAppOnePoint::KeypadMinText);
        limits.SetTextStyle(TextStyleFont1Left(), 0);
        AddTextFunctor(limits, this, &cAppOnePoint::KeypadMaxText);
        limits.SetTextStyle(TextStyleFont1Right(), 1);
        m_keypad.SetCommands(CMD_NONE, CMD_APP_ONEPT_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    }
    cGWinCollection::SetFocus(&m_keypad, kFocusDialog);
    m_keypad.Draw(false);
    return Answer(true);
}

const cResponse* cAppOnePoint::OnNumericDone(cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    cResponse result(false);
    if (message.GetIndex() == static_cast<int>(kReferenceRow)) {
        m_work.SetChannel(m_channel);
        m_work.SetParam(m_keypad.GetValueText());
        // The reference goes in bar: the zero commands work in bar.
        m_work.SetUnitsFrom(UNIT_DISPLAY0);
        m_work.SetUnitsTo(UNIT_BAR);
        result = *command->Execute(CMD_ZERO, m_work);
        if (result.IsOk())
            m_zeroed = true;
        m_work.SetUnitsTo(kUnitsNoConversion);
    }
    if (m_zeroed) {
        m_rows.SetButtonColours(kSaveRow, 0, ChannelButtonColours(static_cast<unsigned>(m_channel)));
        m_rows.EnableButton(kSaveRow, 0);
    }
    if (result.IsOk()) {
        command->Execute(CMD_APP_ONEPT_RESET, m_work);
        ReturnToMenu();
        result.SetDCode(DCODE_NONE);
    }
    m_answer = result;
    return &m_answer;
}

const cResponse* cAppOnePoint::OnSave(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    ReleaseRows(-1);
    ReleaseUnitButton();
    m_prompt.Open(m_work);
    cGWinCollection::SetFocus(&m_prompt, kFocusDialog);
    m_prompt.MessageWindow().SetText(kTextSaveQuestion);
    m_prompt.SetCommands(CMD_APP_ONEPT_SAVE_OK, CMD_APP_ONEPT_SAVE_CANCEL);
    m_prompt.Draw(false);
    return &RESPONSE_OK;
}

const cResponse* cAppOnePoint::OnSaveOk(cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetChannel(m_channel);
    FlushScreen();
    const cResponse saved = *command->Execute(CMD_SAVE_CAL, m_work);
    if (saved.IsOk()) {
        command->Execute(CMD_APP_ONEPT_RESET, m_work);
        ReturnToMenu();
    }
    m_answer = saved;
    return &m_answer;
}

const cResponse* cAppOnePoint::OnSaveCancel(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    FlushScreen();
    const cResponse reset = *cCommand::Instance()->Execute(CMD_APP_ONEPT_RESET, m_work);
    ReturnToMenu();
    m_answer = reset;
    return &m_answer;
}
