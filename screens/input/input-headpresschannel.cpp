/*
 * Offers a fixed table of four rows and sends the picked one to whatever command the caller has
 * set. Open labels the rows from the table, asks the command bus which channels are present and
 * which selection is in force, and marks the matching row. OnSelect goes back to the same table
 * through the row that is down, runs the caller's command and, on success, brings up the menu. The
 * caller's command and screen must be set before a pick, since OnSelect reads both.
 */
#include "screens/input/input-headpresschannel.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-headpressure.h"
#include "screens/display-codes.h"
#include "screens/input/grid-cells.h"
#include "screens/input/input-channel.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

constexpr TextId kHeadChannelTitle = 59;
constexpr const char* kHeadChannelAll = "ALL";

// The label columns: no option 11, option 11, options 11 and 44.
enum eHeadChannelLabels { HEAD_LABELS_PLAIN, HEAD_LABELS_ADTS, HEAD_LABELS_ADTS_QC, HEAD_LABEL_COLUMNS };

struct sHeadPressChannelRow {
    bool all;
    TextId labels[HEAD_LABEL_COLUMNS];
    int channel;
    int key;
};
// The order here is the order on screen: Open fills grid row n from entry n, and OnSelect uses the
// down button's row as the index, so entries and grid rows must stay in step.
constexpr sHeadPressChannelRow kHeadChannelRows[cInputHeadPressChannel::kRows] = {
    {true, {58, 58, 58}, kChannelA, '0'},    // All
    {false, {60, 70, 70}, kChannelA, '1'},   // Channel A, Ps, Ps
    {false, {61, 72, 71}, kChannelB, '2'},   // Channel B, Qc, Pt
    {false, {62, 62, 62}, kChannelC, '3'},   // Channel C
};

// Option 44 counts only together with option 11; alone it leaves the plain labels. With both set
// the column is 2, so row 1 shows text 70 and row 2 shows text 71.
int HeadChannelLabelColumn()
{
    const cOption& options = *cOption::GetInstance();
    if (!options.IsSet(OPTION_ADTS))
        return HEAD_LABELS_PLAIN;
    return options.IsSet(OPTION_VIRTUAL_QC) ? HEAD_LABELS_ADTS_QC : HEAD_LABELS_ADTS;
}

} // namespace

cInputHeadPressChannel::cInputHeadPressChannel(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_rows({GeomDialogRows({kRows, 1}), ColoursDefault(), FrameStyleNone()}, ChannelDialogLayout(kRows), 0)
{
    m_headMessage.SetSource(SOURCE_LOCAL);
    RegisterOnEveryChannel(this, CMD_INPUT_HEADPRESS_CHANNEL_EX, &cInputHeadPressChannel::OnSelect);
    SetTitle(kHeadChannelTitle);
    SetTitleIcon(kNoIcon);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);
    Add(&m_rows, 0);
}

cInputHeadPressChannel::~cInputHeadPressChannel() { cCommand::Forget(this); }

bool cInputHeadPressChannel::Open(const cMessage& message)
{
    cInputBase::Open(message);
    // Kept for later: OnSelect takes the menu index from it, and a channel event opens the dialog
    // again with it.
    m_openMessage = message;
    m_headMessage = message;
    cCommand* command = cCommand::Instance();
    const int column = HeadChannelLabelColumn();
    for (unsigned row = 0; row < kRows; ++row) {
        const sHeadPressChannelRow& record = kHeadChannelRows[row];
        const TextId label = record.labels[column];
        m_rows.SetButtonTextStyle(row, 0, TextStyleFont3Left());
        m_rows.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
        m_rows.SetButtonText(row, 0, label, 0);
        m_rows.SetButtonTextTransparent(row, 0, true);
        m_rows.SetButtonId(row, 0, record.key);
        // The parameter is the label in English whatever the display language is; only the
        // button's own text follows the language.
        m_headMessage.SetParam(cLanguage::EnglishText(label));
        m_headMessage.SetChannel(record.channel);
        m_rows.SetButtonReleaseCommand(row, 0, CMD_INPUT_HEADPRESS_CHANNEL_EX, m_headMessage, cGButton::kDown);
        // The "All" row is shown without asking; the others show only if QRY_PRESENT answers true
        // for the channel just put in the message.
        ShowGridCell(m_rows, row, 0,
                     record.all || command->Execute(QRY_PRESENT, m_headMessage)->GetFieldBool(0));
    }
    const int selected = command->Execute(QRY_HEADPRESS_CHAN, m_headMessage)->GetNumber();
    const bool all = command->Execute(QRY_HEADPRESS_CHAN_ALL, m_headMessage)->GetFieldBool(0);
    for (unsigned row = 0; row < kRows; ++row) {
        const sHeadPressChannelRow& record = kHeadChannelRows[row];
        // "All" suppresses the single channels. With all true and channel A selected, only row 0
        // is marked, although row 1 matches the channel; with all false and channel B selected,
        // only row 2 is.
        const bool marked = record.all ? all : !all && record.channel == selected;
        m_rows.SetButtonState(row, 0, marked ? cGButton::kDown : cGButton::kUp);
    }
    return true;
}

const cResponse* cInputHeadPressChannel::OnSelect(cMessage& message)
{
    m_headMessage = message;
    cCommand* command = cCommand::Instance();
    const sHeadPressChannelRow& record = kHeadChannelRows[m_rows.GetDownButton().row];
    if (record.all) {
        // "All" has no channel of its own, so the message goes out on channel A and the parameter
        // "ALL" carries the choice.
        m_headMessage.SetChannel(kChannelA);
        m_headMessage.SetParam(kHeadChannelAll);
    } else {
        // The channel must be set before QRY_CHAN_TO_TEXT runs, because the query takes this same
        // message and its text becomes the parameter.
        m_headMessage.SetChannel(record.channel);
        m_headMessage.SetParam(command->Execute(QRY_CHAN_TO_TEXT, m_headMessage)->GetTextUpperTrimmed());
    }
    m_headResponse = *command->Execute(m_returnCommand, m_headMessage);
    // A refused choice skips the reset and the menu; the caller's command's answer is returned
    // either way.
    if (m_headResponse.IsOk()) {
        if (m_callerScreen == cAppHeadPressure::kScreenId) {
            command->Execute(CMD_APP_HEADPRESS_RESET, m_headMessage);
            m_headMessage.SetIndex(cAppHeadPressure::kScreenId);
        } else {
            // Any other caller gets the menu with the index its opening message carried.
            m_headMessage.SetIndex(m_openMessage.GetIndex());
        }
        command->Execute(CMD_INPUT_MENU, m_headMessage);
    }
    return &m_headResponse;
}

bool cInputHeadPressChannel::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_CHANNEL: {
        // Open assigns its argument to m_openMessage, so it is given a copy instead of the member
        // itself.
        const cMessage reopen = m_openMessage;
        Open(reopen);
        m_rows.Draw(false);
        break;
    }
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    default:
        break;
    }
    return true;
}
