/*
 * Builds the common frame of an app screen, a title bar with status indicators above a content
 * panel, and keeps the indicators in step with the instrument. A new-reading event makes
 * HandleEvent poll the indicators: all but the error one get their state by running a query
 * through cCommand with m_message, while the error one asks cError. Each refresh compares the
 * answer with what the button already shows and draws only on a difference, so polling on every
 * reading stays cheap. Because m_message is kept between calls, a message put there for one
 * refresh also shapes the later queries.
 */
#include "screens/app/app-base.h"

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "utility/channels.h"

namespace {

// The title a screen has until SetTitleText replaces it.
constexpr TextId kTextMeasure = 197;

// Pictures of the indicators: a blank pixel while off, no picture at all
// for the USB indicator without a stick.
constexpr IconId kIconBlank = 5;
constexpr IconId kIconErrors = 15;
constexpr IconId kIconHeadPressure = 22;
constexpr IconId kIconKeypadLock = 38;
constexpr IconId kIconRemote = 71;
constexpr IconId kIconUsbStick = 90;

// The indicators in the title bar, in the order they are built: left edge
// in percent of the screen width and the pictures they start with. They
// are 6.5 % apart, the rightmost 0.25 % inside the title bar.
struct sIndicator {
    float xPercent;
    IconId icon;
    // Doubles as the lit picture: FollowQuery lights an indicator by putting its button in the
    // down state.
    IconId pressedIcon;
};
constexpr sIndicator kRemote = {40.95f, kIconBlank, kIconRemote};
constexpr sIndicator kKeypadLock = {47.45f, kIconBlank, kIconKeypadLock};
constexpr sIndicator kErrors = {53.95f, kIconBlank, kIconErrors};
constexpr sIndicator kUsb = {34.45f, kIconBlank, kIconUsbStick};
constexpr sIndicator kHeadPressure = {60.45f, kIconBlank, kIconHeadPressure};

constexpr float kIndicatorWidthPct = 6.5f;
constexpr float kIndicatorHeightPct = 7.5f;

constexpr WindowAttributes IndicatorAttributes(float xPercent)
{
    // Half the height left over goes above the indicator, which centres it in the title bar: a bar
    // 10 % high would give (10 - 7.5) / 2 = 1.25 %.
    return {ScreenPercentToGeometry(xPercent, (TitleHeightPct() - kIndicatorHeightPct) / 2, kIndicatorWidthPct,
                                    kIndicatorHeightPct),
            ColoursTitle(), FrameStyleNone()};
}

// The content panel, one point below the title bar.
constexpr WindowAttributes kPanel = {
    ScreenPercentToGeometry(0.0f, TitleHeightPct() + 1.0f, TitleWidthPct(), StatusColumnHeightPct()),
    ColoursDefault(), FrameStyleRoundClear()};

// The error indicator only arms the press lockout; the USB indicator is held
// while pressed.
constexpr ButtonFlags kErrorFlags = {false, false, false, false, true};
constexpr ButtonFlags kUsbFlags = {true, false, false, false, false};

} // namespace

cAppBase::cAppBase(const WindowAttributes& attributes)
    : cGWinCollection(attributes),
      m_title(StyleTitleBar(), kNoIcon, kNoIcon, DefaultTextStyle()),
      m_panel(kPanel),
      m_remoteIcon(IndicatorAttributes(kRemote.xPercent), kRemote.icon, kRemote.pressedIcon, DefaultTextStyle()),
      m_lockIcon(IndicatorAttributes(kKeypadLock.xPercent), kKeypadLock.icon, kKeypadLock.pressedIcon,
                 DefaultTextStyle()),
      m_errorIcon(IndicatorAttributes(kErrors.xPercent), kErrors.icon, kErrors.pressedIcon, DefaultTextStyle()),
      m_usbIcon(IndicatorAttributes(kUsb.xPercent), kUsb.icon, kUsb.pressedIcon, DefaultTextStyle()),
      m_headIcon(IndicatorAttributes(kHeadPressure.xPercent), kHeadPressure.icon, kHeadPressure.pressedIcon,
                 DefaultTextStyle())
{
    m_message.SetChannel(kChannelA);
    m_message.SetSource(SOURCE_LOCAL);

    m_title.SetTextStyle(TextStyleFont4Left(), 0);
    m_title.SetTextOffset(kTitleTextOffset, 0, 0);
    m_title.SetText(kTextMeasure);

    m_errorIcon.SetFlags(kErrorFlags);
    // The parameter goes on a copy, so it reaches the error button's command and not the queries
    // that run with m_message.
    cMessage errorList = m_message;
    errorList.SetParam("ERROR");
    m_errorIcon.SetPressCommand(CMD_APP_TROUBLESHOOT, errorList, cGButton::kDown);
    m_message.SetParam("");
    if (cError::HasErrors()) {
        m_errorIcon.Enable();
    } else {
        m_errorIcon.SetState(cGButton::kUp);
        m_errorIcon.Disable();
    }
    // Forces the first RefreshErrorIcon to draw. With errors already pending the button is enabled
    // here but still has its blank picture, and without this flag neither branch there would run.
    m_refreshErrorIcon = true;

    m_usbIcon.SetFlags(kUsbFlags);
    m_usbIcon.SetPressCommand(CMD_APP_UPGRADE, m_message, cGButton::kDown);
    m_usbIcon.Disable();
    // RefreshUsbIcon takes kNoIcon to mean that no stick is shown. The blank picture from
    // construction would match neither of its branches, and the indicator would never appear.
    m_usbIcon.SetIcon(kNoIcon, kNoIcon);

    // Disabled buttons still change picture, since FollowQuery sets their state directly.
    for (cGIconButton* indicator : {&m_lockIcon, &m_remoteIcon, &m_headIcon})
        indicator->Disable();

    Add(&m_title, 0);
    Add(&m_remoteIcon, 0);
    Add(&m_lockIcon, 0);
    Add(&m_errorIcon, 0);
    Add(&m_usbIcon, kUsbKey);
    Add(&m_headIcon, 0);
    Add(&m_panel, 0);
}

cAppBase::~cAppBase() = default;

// Returns true for codes it ignores as well.
bool cAppBase::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_NEW_READING:
        RefreshStatusIcons();
        break;
    default:
        break;
    }
    return true;
}

void cAppBase::SetTitleIcon(IconId icon) { m_title.SetIcon(icon, kNoIcon); }

void cAppBase::SetTitleText(TextId id) { m_title.SetText(id); }

bool cAppBase::RefreshStatusIcons()
{
    RefreshUsbIcon();
    RefreshErrorIcon();
    FollowQuery(m_lockIcon, QRY_KLOCK);
    FollowQuery(m_remoteIcon, QRY_REMOTE_STATE);
    FollowQuery(m_headIcon, QRY_HEADEN_ANY_CHAN);
    return true;
}

// Replaces m_message for good: later status queries run with this message too, its channel and
// units overwritten here.
bool cAppBase::RefreshHeadPressureIcon(const cMessage& message)
{
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetChannel(kChannelA);
    FollowQuery(m_headIcon, QRY_HEADEN_ANY_CHAN);
    return true;
}

void cAppBase::RefreshUsbIcon()
{
    // The answer is the response's ok flag, not its first field as in Ask.
    const bool mounted = cCommand::Instance()->Execute(QRY_USB_DETECTED, m_message)->IsOk();
    if (mounted && m_usbIcon.GetIcon() == kNoIcon) {
        m_usbIcon.SetIcon(kIconUsbStick, kIconUsbStick);
        m_usbIcon.Enable();
        m_usbIcon.Draw(false);
    } else if (!mounted && m_usbIcon.GetIcon() == kIconUsbStick && Contains(&m_usbIcon)) {
        m_usbIcon.SetIcon(kNoIcon, kNoIcon);
        m_usbIcon.Disable();
        m_usbIcon.Draw(false);
    }
}

// Whether the button is enabled records what was last drawn, so a repeated poll with the same
// answer does nothing. The error picture is set as the up picture, unlike the indicators
// FollowQuery drives, which show theirs when down.
void cAppBase::RefreshErrorIcon()
{
    const bool pending = cError::HasErrors();
    if (pending && (m_errorIcon.IsDisabled() || m_refreshErrorIcon)) {
        m_errorIcon.SetState(cGButton::kUp);
        m_errorIcon.SetIcon(kIconErrors, kIconBlank);
        m_errorIcon.Draw(false);
        m_errorIcon.Enable();
        m_refreshErrorIcon = false;
    } else if (!pending && (m_errorIcon.IsEnabled() || m_refreshErrorIcon)) {
        m_errorIcon.SetState(cGButton::kUp);
        m_errorIcon.SetIcon(kIconBlank, kIconBlank);
        m_errorIcon.Draw(false);
        m_errorIcon.Disable();
        m_refreshErrorIcon = false;
    }
}

// The button's own down state is the memory of the last answer, so no separate flag is needed and
// an unchanged answer costs no drawing.
void cAppBase::FollowQuery(cGIconButton& indicator, int query)
{
    const bool on = Ask(query);
    if (on == indicator.IsDown())
        return;
    indicator.SetState(on ? cGButton::kDown : cGButton::kUp);
    indicator.Draw(false);
}

bool cAppBase::Ask(int query) { return cCommand::Instance()->Execute(query, m_message)->GetFieldBool(0); }

// With a single column, rows is also the number of cells.
ButtonCollectionLayout cAppBase::RowsLayout(unsigned rows, int xMargin, int yMargin, int xGap, int yGap)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = xMargin;
    layout.yMargin = yMargin;
    layout.xGap = xGap;
    layout.yGap = yGap;
    layout.exclusive = true;
    return layout;
}

// Fills the caller's response and returns its address, so the result lives only as long as that
// object. Clearing comes first because the flag and code are set on the emptied response.
const cResponse* cAppBase::RedrawAnswer(cResponse& response, bool ok)
{
    response.Clear();
    response.SetOk(ok);
    response.SetDCode(DCODE_RESET);
    return &response;
}
