/*
 * Builds and runs the side column shared by the input dialogs. The constructor puts only the title
 * bar and menu button into the side collection; the Show methods and SetPageBar later move the
 * paging controls, filler and status line in and out, and membership there decides what gets
 * drawn. Events arrive through HandleEvent, where a new reading takes the path through
 * RefreshStatusLine, which compares remembered pixels and text before drawing. The shared
 * m_message carries the opener's request and is also the working message of the barometer queries,
 * so its fields change as readings are shown.
 */
#include "screens/input/input-base.h"

#include "command/command.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

constexpr TextId kTextMenu = 9;
constexpr TextId kTextSpace = 407;

constexpr IconId kIconPageCurrent = 11;
constexpr IconId kIconPageOther = 12;
constexpr IconId kIconPageForward = 14;  // a triangle pointing down
constexpr IconId kIconMenu = 42;         // a 2 x 3 grid of squares
constexpr IconId kIconPageBack = 86;     // a triangle pointing up

// CMD_INPUT_MENU's index that reopens the main menu on the screen on show.
constexpr int kMenuKeepScreen = 25;

// The side column's windows, in percent of the screen. The three small
// buttons are one point lower than the title bar and 0.5 % inside it (the
// back button at the bottom: 100 - 8.2 - 0.5); the status line starts at
// the side grid, two points narrower than the column, and ends at 99.9 %.
constexpr float kButtonWidthPct = 5.0f;
constexpr float kButtonHeightPct = 8.2f;
constexpr float kButtonInsetPct = 0.5f;
constexpr float kPagingLeftPct = 94.9f;

constexpr WindowAttributes kTitle = {ScreenPercentToGeometry(SideLeftPct(), 0.0f, SideWidthPct(), TitleHeightPct()),
                                     ColoursTitle(), FrameStyleRoundClear()};
constexpr WindowAttributes kMenuButton = {
    ScreenPercentToGeometry(SideLeftPct(), kButtonInsetPct, kButtonWidthPct, kButtonHeightPct), ColoursButton(),
    FrameStyleRoundBlack()};
constexpr WindowAttributes kForwardButton = {
    ScreenPercentToGeometry(kPagingLeftPct, kButtonInsetPct, kButtonWidthPct, kButtonHeightPct), ColoursButton(),
    FrameStyleRoundBlack()};
constexpr WindowAttributes kBackButton = {ScreenPercentToGeometry(kPagingLeftPct, 91.3f, kButtonWidthPct, kButtonHeightPct),
                                          ColoursButton(), FrameStyleRoundBlack()};
constexpr WindowAttributes kPageMarks = {ScreenPercentToGeometry(95.9f, 46.0f, 4.0f, 14.0f), ColoursDefault(),
                                         FrameStyleRoundClear()};
constexpr WindowAttributes kFiller = {ScreenPercentToGeometry(kPagingLeftPct, 0.0f, kButtonWidthPct, 65.0f),
                                      ColoursDefault(), FrameStyleNone()};
constexpr WindowAttributes kStatusLine = {ScreenPercentToGeometry(SideGridLeftPct(), 90.7f, 30.5f, TitleHeightPct()),
                                          ColoursDefault(), FrameStyleNone()};

// The menu, forward and back buttons arm the touch panel's press lockout.
constexpr ButtonFlags kBaseLockoutFlags = {false, false, false, false, true};

constexpr int kPageMarkRows = 3;

ButtonCollectionLayout PageMarksLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = kPageMarkRows;
    layout.columns = 1;
    layout.colours = ColoursClear();
    layout.frame = FrameStyleNone();
    layout.yGap = 5;
    layout.exclusive = true;
    return layout;
}

// The marks of rows 0, 1 and 2 by page count and page; the first row that
// fits applies, and a count that none fits leaves the marks as they are.
constexpr int kAnyPage = -1;
// One rule of the lookup: pageCount must match exactly, while page may be kAnyPage to match
// whatever page is asked for.
struct sPageMarks {
    int pageCount;
    int page;
    IconId rows[kPageMarkRows];
};
// Order matters, since a kAnyPage row placed before the numbered rows of its count would hide
// them. For page 2 of 3 the rows for pages 0 and 1 fail and the last row marks the third place;
// page 5 of 2 falls to the blank row.
constexpr sPageMarks kPageMarkTable[] = {
    {1, kAnyPage, {kNoIcon, kNoIcon, kNoIcon}},
    {2, 0, {kIconPageCurrent, kIconPageOther, kNoIcon}},
    {2, 1, {kIconPageOther, kIconPageCurrent, kNoIcon}},
    {2, kAnyPage, {kNoIcon, kNoIcon, kNoIcon}},
    {3, 0, {kIconPageCurrent, kIconPageOther, kIconPageOther}},
    {3, 1, {kIconPageOther, kIconPageCurrent, kIconPageOther}},
    {3, kAnyPage, {kIconPageOther, kIconPageOther, kIconPageCurrent}},
};

// The result points into the constant table and is null for a count such as 0 or 4, which the
// caller must test.
const sPageMarks* PageMarksOf(int page, int pageCount)
{
    for (const sPageMarks& marks : kPageMarkTable)
        if (marks.pageCount == pageCount && (marks.page == page || marks.page == kAnyPage))
            return &marks;
    return nullptr;
}

} // namespace

cInputBase::cInputBase(const WindowAttributes& attributes)
    : cGWinCollection(attributes),
      m_side(StyleSideArea()),
      m_title(kTitle, kNoIcon, kNoIcon, DefaultTextStyle()),
      m_menuButton(kMenuButton, kNoIcon, kNoIcon, DefaultTextStyle()),
      m_forwardButton(kForwardButton, kNoIcon, kNoIcon, DefaultTextStyle()),
      m_backButton(kBackButton, kNoIcon, kNoIcon, DefaultTextStyle()),
      m_pageMarks(kPageMarks, PageMarksLayout(), 0),
      m_statusLine(kStatusLine, TextStyleFont2Left(), 0),
      m_filler(kFiller, TextStyleFont2Centre(), 0)
{
    // Set before the message is handed to the menu button's press command below.
    m_message.SetSource(SOURCE_LOCAL);

    m_title.SetIcon(kNoIcon, kNoIcon);
    m_title.SetTextStyle(TextStyleFont3Left(), 0);
    m_title.SetTextOffset(kTitleTextOffset, 0, 0);
    m_title.SetText(kTextMenu);

    m_forwardButton.SetIcon(kIconPageForward, kNoIcon);
    m_forwardButton.SetFlags(kBaseLockoutFlags);
    m_backButton.SetIcon(kIconPageBack, kNoIcon);
    m_backButton.SetFlags(kBaseLockoutFlags);

    // The marks only show the page: no console key selects them (the back
    // button's 'B' would otherwise reach the second mark first).
    for (unsigned row = 0; row < kPageMarkRows; ++row)
        m_pageMarks.SetButtonId(row, 0, 0);
    // Gives the marks a first look, page 0 of 2. Without redraw the call returns before it touches
    // the side collection, so no paging control is added or drawn here.
    SetPageBar(0, 2, false);

    m_menuButton.SetIcon(kIconMenu, kNoIcon);
    m_menuButton.SetFlags(kBaseLockoutFlags);
    // The index is 25 only while the menu command is registered and goes back to 0 afterwards, so
    // the dialog message does not keep it.
    m_message.SetIndex(kMenuKeepScreen);
    m_menuButton.SetPressCommand(CMD_INPUT_MENU, m_message, cGButton::kDown);
    m_message.SetIndex(0);

    // The menu button lies inside the title bar's area, at the same left edge; the title text's
    // offset keeps the two apart.
    m_side.Add(&m_title, 0);
    m_side.Add(&m_menuButton, kMenuKey);
    Add(&m_side, 0);

    AttachTextFunctor(m_statusLine, this, &cInputBase::BaroStatusText, 0u);
    m_backShown = false;
}

cInputBase::~cInputBase() = default;

bool cInputBase::Open(const cMessage& message)
{
    // The whole message is replaced first, because the units and channel set next would otherwise
    // be overwritten by the opener's.
    m_message = message;
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetChannel(kChannelA);
    // All three buttons are put up whether or not they are in the side column, so one added later
    // does not appear pressed.
    for (cGIconButton* button : {&m_menuButton, &m_forwardButton, &m_backButton})
        button->SetState(cGButton::kUp);
    // A changed count makes the noted look of the paging controls stale, so the next reading draws
    // them again.
    ++m_pagingChanges;
    return true;
}

void cInputBase::SetTitle(TextId id) { m_title.SetText(id); }

void cInputBase::SetTitleIcon(IconId icon) { m_title.SetIcon(icon, kNoIcon); }

bool cInputBase::SetTitleStyle(const TextStyle& style)
{
    if (!m_title.SetTextStyle(style, 0))
        return false;
    // The accepted style is read back so that only the placement and transparency change. If the
    // toolkit refuses the style, the method has already returned and the placement is not applied.
    TextStyle placed = m_title.GetTextStyle(0);
    placed.xOffset = kTitleTextOffset;
    placed.yOffset = 0;
    placed.transparent = 1;
    return m_title.SetTextStyle(placed, 0);
}

// Hiding discards the text and picture, and showing restores only the frame and colours; a caller
// that shows the title again has to set both anew.
void cInputBase::ShowTitle(bool show)
{
    if (show) {
        m_title.SetFrameStyle(FrameStyleRoundClear());
    } else {
        m_title.SetText(0);
        m_title.SetIcon(kNoIcon, kNoIcon);
        m_title.SetFrameStyle(FrameStyleNone());
    }
    m_title.SetColours(ColoursTitle());
}

void cInputBase::SetMenuButton(bool enabled)
{
    const FrameStyle frame = enabled ? FrameStyleRoundBlack() : FrameStyleNone();
    // The frame doubles as the record of whether the button is enabled, so a repeated call changes
    // nothing. The button is built with the rounded black frame, so a first call with true returns
    // here and keeps the colours it was built with.
    if (!FrameStyleDiffers(m_menuButton.GetFrameStyle(), frame))
        return;
    m_menuButton.SetFrameStyle(frame);
    m_menuButton.SetColours(enabled ? ColoursBlueButton() : ColoursTitle());
    if (enabled)
        m_menuButton.Enable();
    else
        m_menuButton.Disable();
}

void cInputBase::HideMenuButton() { m_menuButton.Hide(); }

// The filler covers the strip where the forward button and marks sit, so one goes in as the other
// comes out. The back button is dropped in both cases; a dialog that wants it calls ShowBackButton
// after this, not before.
void cInputBase::ShowPaging(bool on)
{
    ++m_pagingChanges;
    m_backShown = false;
    RemoveFromSide(m_backButton);
    if (on) {
        AddToSide(m_forwardButton, kForwardKey);
        AddToSide(m_pageMarks, 0);
        RemoveFromSide(m_filler);
    } else {
        RemoveFromSide(m_forwardButton);
        RemoveFromSide(m_pageMarks);
        AddToSide(m_filler, 0);
    }
}

void cInputBase::ShowBackButton(bool on)
{
    ++m_pagingChanges;
    // The flag outlives the membership: SetPageBar uses it to put the back button back in when it
    // redraws the paging area.
    m_backShown = on;
    if (on)
        AddToSide(m_backButton, kBackKey);
    else
        RemoveFromSide(m_backButton);
}

void cInputBase::ShowStatusLine(bool on)
{
    if (on)
        AddToSide(m_statusLine, 0);
    else
        RemoveFromSide(m_statusLine);
}

void cInputBase::SetPageBar(int page, int pageCount, bool redraw)
{
    ++m_pagingChanges;
    // An unmatched count leaves the icons alone, but the redraw below still takes place.
    if (const sPageMarks* marks = PageMarksOf(page, pageCount))
        for (unsigned row = 0; row < kPageMarkRows; ++row)
            m_pageMarks.SetButtonIcon(row, 0, marks->rows[row], kNoIcon);
    if (!redraw)
        return;
    // The marks' membership stands for paging being on. If they are in, the filler is removed and
    // the buttons are put back; if not, the filler takes the strip and both buttons go.
    if (InSide(m_pageMarks)) {
        RemoveFromSide(m_filler);
        AddToSide(m_forwardButton, kForwardKey);
        if (m_backShown)
            AddToSide(m_backButton, kBackKey);
        m_pageMarks.Draw(false);
        m_forwardButton.Draw(false);
        if (m_backShown)
            m_backButton.Draw(false);
    } else {
        RemoveFromSide(m_forwardButton);
        RemoveFromSide(m_backButton);
        AddToSide(m_filler, 0);
        m_filler.Draw(false);
    }
}

void cInputBase::SetForwardCommand(int id, const cMessage& message)
{
    m_forwardButton.SetPressCommand(id, message, cGButton::kDown);
}

void cInputBase::SetBackwardCommand(int id, const cMessage& message)
{
    m_backButton.SetPressCommand(id, message, cGButton::kDown);
}

// Changes states without asking for a draw itself, and leaves a forward or back button outside the
// side column untouched.
void cInputBase::ReleaseButtons()
{
    ++m_pagingChanges;
    m_menuButton.SetState(cGButton::kUp);
    for (cGIconButton* button : {&m_forwardButton, &m_backButton})
        if (InSide(*button))
            button->SetState(cGButton::kUp);
}

void cInputBase::ReleasePageButtons()
{
    ++m_pagingChanges;
    // A button the dialog does not show is not drawn over its neighbours.
    for (cGIconButton* button : {&m_forwardButton, &m_backButton}) {
        // The state is reset even for a button outside the side column; only the drawing depends
        // on membership.
        button->SetState(cGButton::kUp);
        if (InSide(*button))
            button->Draw(false);
    }
}

bool cInputBase::HandleEvent(int code, int param)
{
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_NEW_READING:
        // For this code the parameter is the channel the reading came from.
        RefreshStatusLine(param);
        break;
    case DCODE_UNITS:
        DrawPagingControls();
        break;
    default:
        break;
    }
    return true;
}

const cMString* cInputBase::BaroStatusText(bool, unsigned)
{
    // One static text serves all calls, so the returned pointer shows the new content after the
    // next call. It is emptied first, which is what a missing barometer leaves.
    static cMString text;
    text = cMString();
    cCommand* command = cCommand::Instance();
    if (!command->Execute(QRY_BARO_PRESENT, m_message)->GetFieldBool(0))
        return &text;
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetSensorSelected(false);
    m_message.SetChannel(kChannelBarometric);
    // The format is queried while units-to still means no conversion, and is stored in the message
    // before the pressure query that uses the same message.
    m_message.SetNumericFormat(command->Execute(QRY_DECPT, m_message)->GetInt());
    const unsigned unit = GetActiveUnit(kChannelBarometric, 0);
    // From here the message asks for a conversion from bar to the display unit. A pressure text of
    // 1.013 with the unit name bar ends up as "1.013 bar A".
    m_message.SetUnitsFrom(UNIT_BAR);
    m_message.SetUnitsTo(static_cast<int>(unit));
    text = cMString(command->Execute(QRY_BARO_PRESS, m_message)->GetText());
    // Conversion is switched off again so that later commands run with this message do not inherit
    // the barometer's display unit.
    m_message.SetUnitsTo(kUnitsNoConversion);
    text += cLanguage::Text(kTextSpace);
    text += GetActiveUnitShortText(kChannelBarometric, 0);
    if (unit != UNIT_PERCENT_RANGE)
        text += cMString(" A");
    return &text;
}

// Readings come many times a second, from every channel; only the
// barometer's can change the text. A redraw that would put the same pixels
// back is skipped; if anything else drew over the line, it is redrawn. The
// pixels are noted once the paging controls are drawn, as the back button
// reaches into the line.
void cInputBase::RefreshStatusLine(int channel)
{
    // Without a status line no comparison is made: the paging controls are drawn at every reading.
    if (!InSide(m_statusLine)) {
        DrawPagingControls();
        return;
    }
    // The cheap tests come first: a reading from another channel with the line's pixels intact
    // skips the barometer queries needed to build the text.
    if (channel == kChannelBarometric || !m_statusDrawn.PixelsUnchanged(m_statusLine)) {
        const std::string text = BaroStatusText(false, 0)->ToUtf8();
        if (!m_statusDrawn.Unchanged(m_statusLine, text)) {
            m_statusLine.RedrawText(false);
            DrawPagingControls();
            NotePagingControls();
            m_statusDrawn.Note(m_statusLine, text);
            return;
        }
    }
    // Reached when the line itself needs no drawing; the paging controls may still have changed or
    // been drawn over, so they are checked on their own.
    if (!PagingControlsUnchanged()) {
        DrawPagingControls();
        NotePagingControls();
    }
}

// What the paging controls' look depends on: the changes this base made to
// them, the input offered to the windows, and each control's membership
// and state.
std::string cInputBase::PagingLook() const
{
    // With 7 changes, 42 inputs, the forward button in and the back button out, both in state 0,
    // enabled and visible, and the marks in, the result is "7 42s0ev-0evm". Any method that alters
    // the marks' icons must raise m_pagingChanges, as the icons are not part of the text.
    std::string look = std::to_string(m_pagingChanges) + ' ' + std::to_string(WindowInputCount());
    for (const cGIconButton* button : {&m_forwardButton, &m_backButton})
        look += std::string(1, InSide(*button) ? 's' : '-') + std::to_string(button->GetState()) +
                (button->IsEnabled() ? 'e' : 'd') + (button->IsVisible() ? 'v' : 'h');
    look += InSide(m_pageMarks) ? 'm' : '-';
    return look;
}

bool cInputBase::PagingControlsUnchanged() const
{
    const std::string look = PagingLook();
    // Controls outside the side column are skipped, so with none of them in it the answer is true
    // and nothing is drawn.
    for (size_t i = 0; i < kPagingControls; ++i)
        if (InSide(*PagingControl(i)) && !m_pagingDrawn[i].Unchanged(*PagingControl(i), look))
            return false;
    return true;
}

// To be called right after the controls are drawn; noting them earlier would record pixels that
// the drawing then replaces.
void cInputBase::NotePagingControls()
{
    const std::string look = PagingLook();
    for (size_t i = 0; i < kPagingControls; ++i)
        if (InSide(*PagingControl(i)))
            m_pagingDrawn[i].Note(*PagingControl(i), look);
}

const cGWindow* cInputBase::PagingControl(size_t index) const
{
    // The position here is also the slot in m_pagingDrawn, so the order must stay fixed and the
    // index must be below kPagingControls.
    const cGWindow* const controls[kPagingControls] = {&m_pageMarks, &m_forwardButton, &m_backButton};
    return controls[index];
}

void cInputBase::AddToSide(cGWindow& window, int id)
{
    // A window already in the collection keeps the key it was first added with; the id of a
    // repeated call is ignored.
    if (!InSide(window))
        m_side.Add(&window, id);
}

void cInputBase::RemoveFromSide(cGWindow& window)
{
    if (InSide(window))
        m_side.Remove(&window);
}

void cInputBase::DrawPagingControls()
{
    // Draws without any comparison and without noting the result; RefreshStatusLine calls
    // NotePagingControls itself where it wants the look remembered.
    for (cGWindow* control : {static_cast<cGWindow*>(&m_pageMarks), static_cast<cGWindow*>(&m_forwardButton),
                              static_cast<cGWindow*>(&m_backButton)})
        if (InSide(*control))
            control->Draw(false);
}
