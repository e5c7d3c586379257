#include "screens/app/app-frames.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

namespace {

// The names of formats 0, 1 and 2.
constexpr TextId kFormatNames[] = {38, 39, 40};
constexpr int kFormats = static_cast<int>(sizeof kFormatNames / sizeof kFormatNames[0]);

// The rows: label, console key, the command a touch runs and its index (a
// frame slot for the channel rows). Rows without a command are blank and
// hidden.
constexpr sAppRow kFramesRows[cAppFrames::kRows] = {
    {37, '!', CMD_INPUT_FRAME_FORMAT, 0},  // Frame format
    {0, ' ', CMD_NONE, 0},
    {38, '@', CMD_INPUT_CHANNEL, 0},       // Frame single
    {0, ' ', CMD_NONE, 0},
    {41, '#', CMD_INPUT_CHANNEL, 1},       // Frame dual top
    {42, '$', CMD_INPUT_CHANNEL, 2},       // Frame dual bottom
    {0, ' ', CMD_NONE, 0},
    {43, '%', CMD_INPUT_CHANNEL, 3},       // Frame triple top
    {44, '^', CMD_INPUT_CHANNEL, 4},       // Frame triple middle
    {45, '&', CMD_INPUT_CHANNEL, 5},       // Frame triple bottom
};
constexpr unsigned kFormatRow = 0;
constexpr int kSlots = 6;

// Rows coloured, then the whole screen drawn at 1, 3 and 4, the rows at 2,
// 6 and 47.
constexpr sRowsScreen kFramesScreen = {
    cAppFrames::kScreenId, 12, 20, kFramesRows, cAppFrames::kRows, 4, 2, 4, 3, CMD_APP_FRAMES_RESET, DCODE_RESET, false,
    EventSet({DCODE_REDRAW, DCODE_CHANNEL, DCODE_LANGUAGE}),
    EventSet({DCODE_DEFAULTS, DCODE_INSTRUMENT_MODE, DCODE_RESET}), 0};

bool IsSlotRow(unsigned row) { return row < cAppFrames::kRows && kFramesRows[row].command == CMD_INPUT_CHANNEL; }

// The row of a frame slot.
unsigned SlotRow(int slot)
{
    for (unsigned row = 0; row < cAppFrames::kRows; ++row)
        if (IsSlotRow(row) && kFramesRows[row].index == slot)
            return row;
    return kFormatRow;
}


} // namespace

cAppFrames::cAppFrames(const WindowAttributes& attributes) : cAppRowsBase(attributes, kFramesScreen)
{
    RegisterOnEveryChannel(this, CMD_APP_FRAMES_CHAN, &cAppFrames::OnChannel);
    m_framesMessage.SetSource(SOURCE_LOCAL);
    m_framesMessage.SetChannel(0);
    m_rows.SetButtonState(kFormatRow, 0, cGButton::kDown);
    FillRows(m_framesMessage);
    Add(&m_rows, 0);
}

void cAppFrames::Activate(const cMessage& message)
{
    m_framesMessage = message;
    RefreshRows();
    OnReset(m_framesMessage);
}

void cAppFrames::RefreshRows()
{
    m_framesMessage.SetSource(SOURCE_INTERNAL);
    cCommand* command = cCommand::Instance();
    for (int slot = 0; slot < kSlots; ++slot) {
        m_framesMessage.SetIndex(slot);
        const cResponse* answer = command->Execute(QRY_DISPLAY_CHANNEL, m_framesMessage);
        if (answer->IsOk())
            m_rows.SetButtonColours(SlotRow(slot), 0, ChannelButtonColours(static_cast<unsigned>(answer->GetNumber())));
    }
}

const cMString* cAppFrames::RowValueText(bool, unsigned row)
{
    static cMString text;
    text = cMString();
    m_framesMessage.SetChannel(0);
    cCommand* command = cCommand::Instance();
    if (row == kFormatRow) {
        const cResponse* answer = command->Execute(QRY_DISPLAY_FORMAT, m_framesMessage);
        const int format = answer->GetNumber();
        if (answer->IsOk() && format >= 0 && format < kFormats)
            text = cLanguage::Text(kFormatNames[format]);
    } else if (IsSlotRow(row)) {
        m_framesMessage.SetIndex(kFramesRows[row].index);
        const cResponse* answer = command->Execute(QRY_DISPLAY_CHANNEL_TEXT, m_framesMessage);
        if (answer->IsOk())
            text = cLanguage::Text(answer->GetNumber());
    }
    return &text;
}

const cResponse* cAppFrames::OnChannel(cMessage& message)
{
    cCommand::Instance()->Execute(CMD_DISPLAY_CHANNEL, message);
    Activate(message);
    m_framesResponse.Clear();
    m_framesResponse.SetOk(true);
    return &m_framesResponse;
}
