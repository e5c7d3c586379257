/*
 * Shows the present channels in a fixed column and hands the picked one to the command the caller
 * has set. Return command and caller screen must be set before Open, because Offered decides the
 * rows by the return command and OnSelect needs both. A pick runs the return command first; when
 * that is ok, the reset and the menu follow, looked up by caller screen. One message member serves
 * the queries, the pick and the menu, so its channel and index change meaning along the way.
 */
#include "screens/input/input-channel.h"

#include <iterator>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-caldata.h"
#include "screens/app/app-frames.h"
#include "screens/app/app-leaktest.h"
#include "screens/app/app-linearize.h"
#include "screens/app/app-measure.h"
#include "screens/app/app-onepoint.h"
#include "screens/app/app-sensor.h"
#include "screens/app/app-twopoint.h"
#include "screens/display-codes.h"
#include "screens/input/grid-cells.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/channels.h"
#include "utility/option.h"

namespace {

constexpr TextId kChannelTitle = 59;

// The label columns: no option, option 11, options 11 and 44, option 64.
enum eChannelLabels { LABELS_PLAIN, LABELS_ADTS, LABELS_ADTS_QC, LABELS_BARATRON, LABEL_COLUMNS };

// Ties a channel to its text id in each label column and to its hot key.
struct sChannelRow {
    int channel;
    TextId labels[LABEL_COLUMNS];
    int key;
};
// Table order has to equal the channel number, since SetChannel marks the row whose index is the
// channel.
constexpr sChannelRow kChannelRows[cInputChannel::kRows] = {
    {kChannelA, {60, 70, 70, 69}, '1'},             // Channel A, Ps, Ps, VAC
    {kChannelB, {61, 72, 71, 71}, '2'},             // Channel B, Qc, Pt, Pt
    {kChannelC, {62, 62, 62, 759}, '3'},            // Channel C, ..., DUT
    {kChannelBarometric, {65, 65, 65, 65}, '4'},    // Barometer
    {kChannelComputed, {63, 71, 72, 72}, '5'},      // Delta, Pt, Qc, Qc
};

// After an accepted channel; the last row serves every other screen.
constexpr sChannelCaller kChannelCallers[] = {
    {cAppMeasure::kScreenId, CMD_APP_MEASURE_RESET, cAppMeasure::kScreenId},
    {cAppFrames::kScreenId, CMD_APP_FRAMES_RESET, cAppFrames::kScreenId},
    {cAppSensor::kScreenId, CMD_APP_SENSORS_RESET, cAppSensor::kScreenId},
    {cAppLeakTest::kScreenId, CMD_APP_LEAKTEST_RESET, cAppLeakTest::kScreenId},
    {cAppCalData::kScreenId, CMD_APP_CALDATA_RESET, cAppCalData::kScreenId},
    {cAppOnePoint::kScreenId, CMD_APP_ONEPT_RESET, cAppOnePoint::kScreenId},
    {cAppTwoPoint::kScreenId, CMD_APP_TWOPT_RESET, cAppTwoPoint::kScreenId},
    {cAppLinearize::kScreenId, CMD_APP_LINEARIZE_RESET_SETUP, cAppLinearize::kScreenId},
    {-1, CMD_NONE, cAppMeasure::kScreenId},
};

// The callers that calibrate a sensor: the computed channel is not theirs.
bool CalibratesSensor(int returnCommand)
{
    return returnCommand == CMD_APP_CALDATA_CHAN || returnCommand == CMD_APP_ONEPT_CHAN ||
           returnCommand == CMD_APP_TWOPT_CHAN || returnCommand == CMD_APP_LINEARIZE_CHAN;
}

// OPTION_ADTS is tested first and outranks OPTION_BARATRON_ZERO; OPTION_VIRTUAL_QC counts only
// beside it. With ADTS and virtual QC both set, channel B shows text 71 instead of 72.
int ChannelLabelColumn(const cOption& options)
{
    if (options.IsSet(OPTION_ADTS))
        return options.IsSet(OPTION_VIRTUAL_QC) ? LABELS_ADTS_QC : LABELS_ADTS;
    return options.IsSet(OPTION_BARATRON_ZERO) ? LABELS_BARATRON : LABELS_PLAIN;
}

} // namespace

ButtonCollectionLayout ChannelDialogLayout(unsigned rows)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack2();
    layout.xMargin = 2;
    layout.yMargin = 2;
    layout.xGap = 0;
    layout.yGap = 4;
    layout.flags = ButtonFlags{false, false, true, false, false};
    layout.exclusive = true;
    return layout;
}

// An unlisted screen gets the last row: no reset, and the menu on the measure screen. The
// reference points into a constant table, so it stays valid.
const sChannelCaller& ChannelCallerOf(int screen)
{
    for (const sChannelCaller& caller : kChannelCallers)
        if (caller.screen == screen)
            return caller;
    return kChannelCallers[std::size(kChannelCallers) - 1];
}

cInputChannel::cInputChannel(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_rows({GeomDialogRows({kRows, 1}), ColoursDefault(), FrameStyleNone()}, ChannelDialogLayout(kRows), 0)
{
    m_channelMessage.SetSource(SOURCE_LOCAL);
    RegisterOnEveryChannel(this, CMD_INPUT_CHANNEL_EX, &cInputChannel::OnSelect);
    SetTitle(kChannelTitle);
    SetTitleIcon(kNoIcon);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);

    const int column = ChannelLabelColumn(*cOption::GetInstance());
    for (unsigned row = 0; row < kRows; ++row) {
        const sChannelRow& record = kChannelRows[row];
        const TextId label = record.labels[column];
        m_rows.SetButtonText(row, 0, label, 0);
        m_rows.SetButtonTextStyle(row, 0, TextStyleFont3Left());
        m_rows.SetButtonTextTransparent(row, 0, true);
        m_rows.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
        m_rows.SetButtonId(row, 0, record.key);
        cMessage message;
        message.SetSource(SOURCE_LOCAL);
        message.SetChannel(record.channel);
        // The message carries English whatever language the button shows, so the parameter does
        // not vary with the display language.
        message.SetParam(cLanguage::EnglishText(label));
        message.SetIndex(0);
        m_rows.SetButtonReleaseCommand(row, 0, CMD_INPUT_CHANNEL_EX, message, cGButton::kDown);
        m_rows.SetButtonState(row, 0, cGButton::kUp);
    }
    Add(&m_rows, 0);
}

cInputChannel::~cInputChannel() { cCommand::Forget(this); }

void cInputChannel::SetChannel(int channel)
{
    // With channel 2 only row 2 goes down; -1 or 5 matches no row and leaves them all up.
    for (unsigned row = 0; row < kRows; ++row)
        m_rows.SetButtonState(row, 0, static_cast<int>(row) == channel ? cGButton::kDown : cGButton::kUp);
}

// The dialog message serves as scratch for the queries.
bool cInputChannel::Offered(int channel)
{
    cCommand* command = cCommand::Instance();
    m_channelMessage.SetChannel(channel);
    // The barometer has its own presence query, whose answer is final; the option and caller rules
    // below do not touch it.
    if (channel == kChannelBarometric)
        return command->Execute(QRY_BARO_PRESENT, m_channelMessage)->GetFieldBool(0);
    const cOption& options = *cOption::GetInstance();
    // Has to come before the presence query, which could otherwise hide channel C.
    if (channel == kChannelC && options.IsSet(OPTION_BARATRON_ZERO))
        return true;
    if (!command->Execute(QRY_PRESENT, m_channelMessage)->GetFieldBool(0))
        return false;
    if (channel == kChannelComputed && CalibratesSensor(m_returnCommand))
        return false;
    // The channel is present by now; channel A is still withheld when OPTION_BARATRON_ZERO is set
    // and the leak test is the caller.
    return !(channel == kChannelA && options.IsSet(OPTION_BARATRON_ZERO) && m_returnCommand == CMD_APP_LEAKTEST_CHAN);
}

bool cInputChannel::Open(const cMessage& message)
{
    cInputBase::Open(message);
    // Kept apart because the pick and the menu overwrite the index in m_channelMessage; OnSelect
    // and HandleEvent restore it from here.
    m_frameIndex = message.GetIndex();
    for (unsigned row = 0; row < kRows; ++row) {
        ShowGridCell(m_rows, row, 0, Offered(kChannelRows[row].channel));
    }
    return true;
}

const cResponse* cInputChannel::OnSelect(cMessage& message)
{
    // Replaces whatever channel the queries left behind. The row's own index is 0, so the frames
    // screen needs its slot put back.
    m_channelMessage = message;
    if (m_callerScreen == cAppFrames::kScreenId)
        m_channelMessage.SetIndex(m_frameIndex);
    cCommand* command = cCommand::Instance();
    // A refusal goes no further: neither reset nor menu runs, and the refusal itself is the
    // answer.
    m_channelResponse = *command->Execute(m_returnCommand, m_channelMessage);
    if (m_channelResponse.IsOk()) {
        const sChannelCaller& caller = ChannelCallerOf(m_callerScreen);
        if (caller.resetCommand != CMD_NONE)
            command->Execute(caller.resetCommand, m_channelMessage);
        // Done only after the reset, which still gets the index the return command got; from here
        // on the index selects the menu screen.
        m_channelMessage.SetIndex(caller.menuIndex);
        command->Execute(CMD_INPUT_MENU, m_channelMessage);
    }
    return &m_channelResponse;
}

bool cInputChannel::HandleEvent(int code, int)
{
    switch (code) {
    case DCODE_CHANNEL: {
        m_channelMessage.SetIndex(m_frameIndex);
        // A copy, because Open takes a reference and Offered meanwhile rewrites the member's
        // channel row by row.
        const cMessage reopen = m_channelMessage;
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
