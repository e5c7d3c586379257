#include "screens/app/app-usage.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kTextUsage = 864;
constexpr IconId kIconUsage = 76;
constexpr TextId kTextReset = 250;
constexpr TextId kTextHours = 465;
constexpr IconId kUsageNoIcon = 119;

// The hour figure's room, as the 40-byte buffer it was printed into held it.
constexpr size_t kHoursLength = 39;

// The information panel takes three quarters of the title's width, the
// side panel the last quarter; the button sits in the side panel's middle.
constexpr float kUsageTopPct = TitleHeightPct() + 1.0f;
constexpr float kInfoWidthPct = TitleWidthPct() * 3.0f / 4.0f;
constexpr float kSideWidthPct = TitleWidthPct() / 4.0f;
constexpr float kResetWidthPct = 15.0f;
constexpr float kResetHeightPct = 8.0f;

constexpr Geometry kInfoPanelAt = ScreenPercentToGeometry(0.0f, kUsageTopPct, kInfoWidthPct, ContentHeightPct());
constexpr Geometry kSidePanelAt = ScreenPercentToGeometry(kInfoWidthPct, kUsageTopPct, kSideWidthPct, ContentHeightPct());
constexpr Geometry kResetButtonAt =
    ScreenPercentToGeometry(kInfoWidthPct + kSideWidthPct / 2.0f - kResetWidthPct / 2.0f,
                            kUsageTopPct + ContentHeightPct() / 2.0f - kResetHeightPct / 2.0f, kResetWidthPct,
                            kResetHeightPct);

TableLayout UsageCellLayout(bool textCells)
{
    TableLayout layout;
    layout.cellFrame = FrameStyleNone();
    layout.textCells = textCells;
    return layout;
}

// The usage text's lines: label, and the query of the value; the counters
// are minutes shown as hours.
struct sUsageLine {
    TextId label;
    int query;
    bool hours;
};
constexpr sUsageLine kUsageLines[] = {
    {505, QRY_MODEL, false},                  // Model
    {512, QRY_SERIAL_NUMBER, false},          // S/N
    {515, QRY_DOM, false},                    // Date of Manufacture
    {865, QRY_TOTAL_OPERATING_TIME, true},    // Lifetime operating time
    {866, QRY_RESET_OPERATING_TIME, true},    // Operating time since reset
};

} // namespace

cAppUsage::cAppUsage(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_infoPanel({kInfoPanelAt, PanelColoursGreen(), FrameStyleLine()}, UsageCellLayout(false)),
      m_sidePanel({kSidePanelAt, ColoursDefault(), FrameStyleLine()}, UsageCellLayout(true)),
      m_resetButton({kResetButtonAt, ColoursButton(), FrameStyleRoundBlack()}, kUsageNoIcon, kUsageNoIcon, TextStyleFont15Centre(), kTextReset,
                    kTextReset)
{
    SetTitleIcon(kIconUsage);
    SetTitleText(kTextUsage);
    m_usageMessage.SetSource(SOURCE_LOCAL);
    m_usageMessage.SetUnitsTo(kUnitsNoConversion);
    Add(&m_infoPanel, 0);
    Add(&m_sidePanel, 0);
    m_sidePanel.Add(&m_resetButton, 0);
    RegisterOnEveryChannel(this, CMD_APP_USAGE_RESET, &cAppUsage::OnReset);
}

cAppUsage::~cAppUsage() { cCommand::Forget(this); }

void cAppUsage::Activate(const cMessage& message)
{
    m_usageMessage = message;
    m_usageMessage.Reset();

    cGIconWindow* cell = m_infoPanel.GetIconCell(0, 0);
    AttachTextFunctor(*cell, this, &cAppUsage::GetUsageText, m_usageMessage);
    cell->SetTextStyle(TextStyleFont1Left(), 0);
    m_infoPanel.SetCellColours(0, 0, PanelColoursGreen());

    // A plain push button: it asks for the prompt as it goes down.
    m_resetButton.SetTextTransparent(true);
    m_resetButton.SetFlags(ButtonFlags{true, false, false, false, false});
    m_resetButton.SetPressCommand(CMD_APP_USAGE_RESET_NAG, m_usageMessage, cGButton::kDown);
    m_resetButton.SetState(cGButton::kUp);
}

bool cAppUsage::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
    case DCODE_RESET:
        Draw(false);
        break;
    case DCODE_BUTTONS:
        m_sidePanel.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

std::string cAppUsage::HoursText(double minutes)
{
    // The classic locale: the figure keeps its '.' in every language.
    std::ostringstream hours;
    hours.imbue(std::locale::classic());
    hours << std::fixed << std::setprecision(2) << std::setw(10) << minutes / 60.0;
    return hours.str().substr(0, kHoursLength);
}

const cMString* cAppUsage::GetUsageText(cMessage& message)
{
    m_usageText = cMString();
    for (const sUsageLine& line : kUsageLines) {
        if (&line != kUsageLines)
            m_usageText += cMString("\n");
        m_usageText += cLanguage::Text(line.label);
        m_usageText += cLanguage::Text(kTextColon);
        m_usageText += cLanguage::Text(kTextBlank);
        const cResponse* reply = cCommand::Instance()->Execute(line.query, message);
        if (line.hours) {
            m_usageText += cMString(HoursText(reply->GetDouble()));
            m_usageText += cLanguage::Text(kTextBlank);
            m_usageText += cLanguage::Text(kTextHours);
        } else {
            m_usageText += cMString(reply->GetText());
        }
    }
    return &m_usageText;
}

// CMD_APP_USAGE_RESET: the screen set up again; 47 redraws it.
const cResponse* cAppUsage::OnReset(cMessage& message)
{
    Activate(message);
    return RedrawAnswer(m_usageResponse);
}
