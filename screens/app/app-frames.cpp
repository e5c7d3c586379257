#include "screens/app/app-frames.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

namespace {

constexpr TextId kTextFrames = 12;
constexpr IconId kIconFrames = 20;
// The names of formats 0, 1 and 2.
constexpr TextId kFormatNames[] = {38, 39, 40};
constexpr int kFormats = static_cast<int>(sizeof kFormatNames / sizeof kFormatNames[0]);

// The item of the Frames screen in the menu, which a second touch on a row
// returns to.
constexpr int kMenuItem = cAppFrames::kScreenId;

// The rows: label, picture, the command a touch runs, its index (a frame
// slot for the channel rows), and the console key. Rows without a command
// are blank and hidden.
struct sFramesRow {
    TextId text;
    IconId icon;
    int command;
    int index;
    char hotKey;
};
constexpr sFramesRow kFramesRows[cAppFrames::kRows] = {
    {37, kNoIcon, CMD_INPUT_FRAME_FORMAT, 0, '!'},  // Frame format
    {0, kNoIcon, CMD_NONE, 0, ' '},
    {38, kNoIcon, CMD_INPUT_CHANNEL, 0, '@'},       // Frame single
    {0, kNoIcon, CMD_NONE, 0, ' '},
    {41, kNoIcon, CMD_INPUT_CHANNEL, 1, '#'},       // Frame dual top
    {42, kNoIcon, CMD_INPUT_CHANNEL, 2, '$'},       // Frame dual bottom
    {0, kNoIcon, CMD_NONE, 0, ' '},
    {43, kNoIcon, CMD_INPUT_CHANNEL, 3, '%'},       // Frame triple top
    {44, kNoIcon, CMD_INPUT_CHANNEL, 4, '^'},       // Frame triple middle
    {45, kNoIcon, CMD_INPUT_CHANNEL, 5, '&'},       // Frame triple bottom
};
constexpr unsigned kFormatRow = 0;
constexpr int kSlots = 6;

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

cAppFrames::cAppFrames(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_rows({GeomAppRows({cAppFrames::kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 4, 2, 4, 3), 0)
{
    RegisterOnEveryChannel(this, CMD_APP_FRAMES_CHAN, &cAppFrames::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_FRAMES_RESET, &cAppFrames::OnReset);
    m_framesMessage.SetSource(SOURCE_LOCAL);
    m_framesMessage.SetChannel(0);
    SetTitleIcon(kIconFrames);
    SetTitleText(kTextFrames);

    m_rows.SetButtonState(kFormatRow, 0, cGButton::kDown);
    for (unsigned row = 0; row < kRows; ++row) {
        const sFramesRow& record = kFramesRows[row];
        cGIconButton* button = m_rows.GetButton(row, 0);
        button->SetIcon(record.icon, kNoIcon);
        button->SetText(record.text);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppFrames::RowValueText, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        button->SetTextTransparent(true);
        m_rows.SetButtonId(row, 0, record.hotKey);
        // The row's own command on a touch that selects it; a touch on a row
        // already selected brings the menu back.
        m_framesMessage.SetParam(cLanguage::EnglishText(record.text));
        m_framesMessage.SetIndex(record.index);
        button->SetReleaseCommand(record.command, m_framesMessage, cGButton::kDown);
        m_framesMessage.SetIndex(kMenuItem);
        button->SetReleaseCommand(CMD_INPUT_MENU, m_framesMessage, cGButton::kUp);
        if (record.command == CMD_NONE)
            button->Hide();
    }
    m_framesMessage.SetParam("");
    m_framesMessage.SetIndex(0);
    Add(&m_rows, 0);
}

cAppFrames::~cAppFrames() { cCommand::Forget(this); }

void cAppFrames::Activate(const cMessage& message)
{
    m_framesMessage = message;
    Refresh();
    OnReset(m_framesMessage);
}

bool cAppFrames::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_CHANNEL:
    case DCODE_LANGUAGE:
        Refresh();
        Draw(false);
        break;
    case DCODE_DEFAULTS:
    case DCODE_INSTRUMENT_MODE:
    case DCODE_RESET:
        Refresh();
        m_rows.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

void cAppFrames::Refresh()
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

const cResponse* cAppFrames::OnReset(cMessage&)
{
    m_rows.ReleaseAll();
    return RedrawAnswer(m_framesResponse);
}
