/*
 * Collects port traffic and error history into two line rings and shows the ring of the chosen
 * view. Collecting hangs on drawing: each RowText call first runs Collect, then reads its line
 * from the ring m_view selects. A new reading starts this, by a redraw when the screen has the
 * focus, or by a bare RowText call when it is hidden, so lines gather in both cases. The rings are
 * static and so outlive a screen object; ClearRings empties them.
 */
#include "screens/app/app-troubleshoot.h"

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/channel-names.h"

namespace {

constexpr TextId kTroubleTitle = 185;
constexpr IconId kTroubleIcon = 17;
constexpr TextId kTroubleError = 436;
constexpr TextId kTroubleStatus = 181;
constexpr TextId kTroubleRemote = 15;
// A record of this code names no channel on its line.
constexpr int kTroubleCodeNoChannel = 16;
constexpr int kTroubleCodeStatus = 17;
// Channel labels that take no ':' after them.
constexpr TextId kTroubleBareLabels[] = {0, 1, 218};

// The view buttons: label, console key; the index is the column.
struct sTroubleView {
    TextId label;
    char key;
};
// OnMenu takes the column as the new view, so the order here has to agree with VIEW_ERRORS and
// VIEW_REMOTE.
constexpr sTroubleView kTroubleViews[] = {{kTroubleError, 'e'}, {kTroubleRemote, 'r'}};

// The port kinds in the order their traffic is collected, by message source.
struct sTroublePort {
    int source;
    const char* name;
};
// Within one round of Collect the lines enter the ring in this order, whatever order the traffic
// really had between ports.
constexpr sTroublePort kTroublePorts[] = {
    {SOURCE_GPIB, "GPIB"}, {SOURCE_RS232, "RS232"}, {SOURCE_USB, "USB"}, {SOURCE_ETHERNET, "ENET"}};

constexpr ButtonFlags kTroubleViewFlags = {false, false, true, false, false};
constexpr int kTroubleLevelScreen = 2;

// The list in the screen's own colours, its rows outlined: rows without a
// line yet look empty, not lit.
WindowAttributes TroubleListAttributes()
{
    return {ScreenPercentToGeometry(AppPanelLeftPct(), AppPanelTopPct(), AppPanelWidthPct(),
                                    cAppTroubleshoot::kLines * RowHeightPct()),
            ColoursDefault(), FrameStyleLine()};
}

TableLayout TroubleListLayout()
{
    TableLayout layout;
    layout.rows = cAppTroubleshoot::kLines;
    layout.columns = 1;
    layout.cellFrame = FrameStyleLine();
    return layout;
}

WindowAttributes TroubleViewAttributes()
{
    // The bar's top is the panel's bottom less the bar height, so the buttons end flush with the
    // panel.
    return {ScreenPercentToGeometry(AppPanelLeftPct(), AppPanelTopPct() + AppPanelHeightPct() - BarHeightPct(),
                                    AppPanelWidthPct(), BarHeightPct()),
            ColoursDefault(), FrameStyleNone()};
}

ButtonCollectionLayout TroubleViewLayout()
{
    ButtonCollectionLayout layout;
    layout.rows = 1;
    layout.columns = 2;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.flags = kTroubleViewFlags;
    layout.exclusive = true;
    return layout;
}

bool IsBareLabel(TextId id)
{
    for (TextId bare : kTroubleBareLabels)
        if (id == bare)
            return true;
    return false;
}

} // namespace

cAppTroubleshoot::cLineRing cAppTroubleshoot::s_errorRing;
cAppTroubleshoot::cLineRing cAppTroubleshoot::s_remoteRing;

void cAppTroubleshoot::ClearRings()
{
    // A fresh ring also resets the write position and the wrapped mark, not just the texts.
    s_errorRing = cLineRing();
    s_remoteRing = cLineRing();
}

// m_next is the slot the next line goes to. Once the last slot is filled it returns to 0, and from
// then on each write replaces the oldest line.
void cAppTroubleshoot::cLineRing::Write(const cMString& line)
{
    m_lines[m_next] = line;
    if (++m_next == kLines) {
        m_next = 0;
        m_wrapped = true;
    }
}

// Row 0 is the oldest line. Until the ring wraps, rows and slots are the same; afterwards the
// oldest line sits at m_next. With ten lines, say, twelve writes leave m_next at 2: row 0 reads
// slot 2, the third line written, and row 9 reads slot 1, the newest.
const cMString& cAppTroubleshoot::cLineRing::Line(unsigned row) const
{
    return m_lines[m_wrapped ? (row + m_next) % kLines : row % kLines];
}

cAppTroubleshoot::cAppTroubleshoot(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_viewButtons(TroubleViewAttributes(), TroubleViewLayout(), 0),
      m_lineList(TroubleListAttributes(), TroubleListLayout())
{
    m_troubleMessage.SetSource(SOURCE_LOCAL);
    for (int row = 0; row < kLines; ++row) {
        // Marking puts the cell among those RedrawMarkedCells draws; the functor's argument tells
        // RowText which row it is drawing.
        m_lineList.MarkCell(row, 0);
        m_lineList.SetCellTextStyle(row, 0, TextStyleFont2Left());
        AttachTextFunctor(*m_lineList.GetTextCell(row, 0), this, &cAppTroubleshoot::RowText,
                          static_cast<unsigned>(row));
    }
    cMessage viewMessage;
    for (unsigned column = 0; column < 2; ++column) {
        const sTroubleView& view = kTroubleViews[column];
        m_viewButtons.SetButtonText(0, column, view.label, view.label);
        m_viewButtons.SetButtonTextStyle(0, column, TextStyleFont3Centre());
        m_viewButtons.SetButtonTextTransparent(0, column, true);
        m_viewButtons.SetButtonId(0, column, view.key);
        viewMessage.SetParam(cLanguage::EnglishText(view.label));
        viewMessage.SetIndex(static_cast<int>(column));
        // Both states carry the command, so a release reports the view whichever state the button
        // is in.
        for (int state : {cGButton::kDown, cGButton::kUp})
            m_viewButtons.SetButtonReleaseCommand(0, column, CMD_APP_TROUBLESHOOT_MENU, viewMessage, state);
    }
    SetSelectFunctor(&m_viewButtons, this, &cAppTroubleshoot::CurrentView);
    RegisterOnEveryChannel(this, CMD_APP_TROUBLESHOOT_MENU, &cAppTroubleshoot::OnMenu);
    SetTitleIcon(kTroubleIcon);
    SetTitleText(kTroubleTitle);
    Add(&m_viewButtons, 0);
    Add(&m_lineList, 0);
}

// The registered handler is bound to this object, so the registration must go before the object
// does.
cAppTroubleshoot::~cAppTroubleshoot() { cCommand::Forget(this); }

void cAppTroubleshoot::Activate(const cMessage& message)
{
    m_troubleMessage = message;
    // A parameter containing ERROR opens the error view; with any other the view chosen last
    // stays.
    if (message.GetParam().find("ERROR") != std::string::npos)
        m_view = VIEW_ERRORS;
    cError::ClearAll();
}

bool cAppTroubleshoot::HandleEvent(int code, int param)
{
    // The base draws the whole screen at 1 and 4 and brings the indicators
    // up to date at a reading; a hidden screen draws none of it.
    if (cGWinCollection::GetFocus(kTroubleLevelScreen) == this)
        cAppBase::HandleEvent(code, param);
    if (code != DCODE_NEW_READING)
        return true;
    // The activity flag is cleared by the question, so it is always asked.
    if (AskBool(QRY_REMOTE_ACTIVITY) || cError::HasHistory()) {
        // On show, the redraw collects through RowText. Hidden, RowText is called for its
        // collecting alone and the returned text is dropped.
        if (IsFocused(this))
            m_lineList.RedrawMarkedCells();
        else
            RowText(false, 0);
    }
    return true;
}

// Builds label, colon, channel, colon, message. Code 17 takes the status label and may name a
// channel; code 16 takes the status label and goes straight to the message; other codes take the
// error label. Channel labels listed in kTroubleBareLabels get no second colon.
cMString cAppTroubleshoot::ErrorLine(int code, bool hasChannel, int channel, const std::string& message)
{
    const bool status = code == kTroubleCodeNoChannel || code == kTroubleCodeStatus;
    cMString line = cLanguage::Text(status ? kTroubleStatus : kTroubleError);
    line += cLanguage::Text(kTextColon);
    if (code != kTroubleCodeNoChannel && hasChannel) {
        const TextId label = static_cast<TextId>(ChannelNameTextId(channel));
        line += cLanguage::Text(label);
        if (!IsBareLabel(label))
            line += cLanguage::Text(kTextColon);
    }
    line += cMString(message);
    return line;
}

// Text ABC received on SOURCE_USB gives "USB RECV:ABC". A source not in kTroublePorts gives an
// empty line.
cMString cAppTroubleshoot::TrafficLine(int source, bool received, const std::string& text)
{
    for (const sTroublePort& port : kTroublePorts)
        if (port.source == source) {
            cMString line(port.name);
            line += cMString(received ? " RECV:" : " SEND:");
            line += cMString(text);
            return line;
        }
    return cMString();
}

// Takes at most one input and one output line per port and one history record per call. A redraw
// of the list calls it once per row, so a backlog of records drains over several calls.
void cAppTroubleshoot::Collect()
{
    for (const sTroublePort& port : kTroublePorts) {
        // The queries carry the port in the message's source, so it is set before they are asked
        // and returned to SOURCE_LOCAL after the loop.
        m_troubleMessage.SetSource(port.source);
        if (AskBool(QRY_NEW_INPUT))
            s_remoteRing.Write(TrafficLine(port.source, true, AskText(QRY_LAST_INPUT)));
        if (AskBool(QRY_NEW_OUTPUT))
            s_remoteRing.Write(TrafficLine(port.source, false, AskText(QRY_LAST_OUTPUT)));
    }
    m_troubleMessage.SetSource(SOURCE_LOCAL);

    if (cError::HasHistory() && m_history.PeekHistory()) {
        // The line is built from the peeked record before PopHistory takes that record away.
        s_errorRing.Write(ErrorLine(m_history.GetHistoryCode(), m_history.HasHistoryChannel(),
                                    m_history.GetHistoryChannel(), cError::PeekHistoryLine()));
        m_history.PopHistory();
    }
}

const cMString* cAppTroubleshoot::RowText(bool, unsigned row)
{
    // One text for the program's run: the cell draws it at once.
    static cMString s_rowText;
    // Collected before the ring is read, so a line that has just come in can already show in this
    // row.
    Collect();
    if (m_view == VIEW_ERRORS)
        s_rowText = s_errorRing.Line(row);
    else if (m_view == VIEW_REMOTE)
        s_rowText = s_remoteRing.Line(row);
    return &s_rowText;
}

const cResponse* cAppTroubleshoot::OnMenu(cMessage& message)
{
    // Stored before the redraw, because RowText picks the ring by m_view. An index that is neither
    // view draws nothing, yet the answer is still ok.
    m_view = message.GetIndex();
    if (m_view == VIEW_ERRORS || m_view == VIEW_REMOTE)
        m_lineList.RedrawMarkedCells();
    m_troubleResponse.Clear();
    m_troubleResponse.SetOk(true);
    return &m_troubleResponse;
}

bool cAppTroubleshoot::AskBool(int query)
{
    return cCommand::Instance()->Execute(query, m_troubleMessage)->GetFieldBool(0);
}

// Returned by value, so the text does not depend on the response once the next query runs.
std::string cAppTroubleshoot::AskText(int query)
{
    return cCommand::Instance()->Execute(query, m_troubleMessage)->GetText();
}
