// The measurement screen: its construction, commands and events. The frames
// are in app-measure-frames.cpp, what they show in app-measure-lines.cpp.
#include "screens/app/app-measure.h"

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

constexpr IconId kIconMeasure = 41;
constexpr TextId kTextMeasure = 197;

// Set while the program starts (program-wide, as the instrument manager
// clears it once).
bool g_startup = true;

// A window of no size anywhere: the look-ups' answer for a channel no
// frame shows.
constexpr WindowAttributes kPlaceholder = {{0, 0, 0, 0}, ColoursClear(), FrameStyleNone()};

// A button that is down put up and drawn.
template <class tButton>
void PutUp(tButton& button)
{
    // Only a button that is down is redrawn, so sweeping a whole frame with this costs nothing for
    // the buttons already up.
    if (!button.IsDown())
        return;
    button.SetState(cGButton::kUp);
    button.Draw(false);
}

} // namespace

// The two placeholder windows and the keypad are built here and are not put in any frame slot. The
// frames are built last, and channel A is only the starting primary channel; OnChannel replaces
// it.
cAppMeasure::cAppMeasure(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_placeholderText(kPlaceholder, TextStyleFont1Centre(), 0),
      m_placeholderButton(kPlaceholder, kNoIcon, kNoIcon, TextStyleFont1Centre()),
      m_zeroKeypad(StyleSideArea())
{
    m_message.SetSource(SOURCE_LOCAL);
    RegisterCommands();
    SetTitleIcon(kIconMeasure);
    SetTitleText(kTextMeasure);
    BuildFrames();
    m_primaryChannel = kChannelA;
}

// RegisterCommands hands out this object's pointer for every row and channel, so the registrations
// must go before the screen does, or a later command would call into a destroyed object.
cAppMeasure::~cAppMeasure() { cCommand::Forget(this); }

void cAppMeasure::RegisterCommands()
{
    using tHandler = const cResponse* (cAppMeasure::*)(cMessage&);
    struct sRow {
        int id;
        tHandler handler;
    };
    // One handler may serve several ids: the auxiliary display's command and query each appear
    // under two. A new screen command needs only a row here.
    static const sRow kRows[] = {
        {CMD_APP_MEASURE_RESET, &cAppMeasure::OnReset},
        {CMD_APP_MEASURE_CHAN, &cAppMeasure::OnChannel},
        {CMD_APP_MEASURE_UNITS, &cAppMeasure::OnUnits},
        {CMD_APP_MEASURE_RATE_UNITS, &cAppMeasure::OnRateUnits},
        {CMD_APP_MEASURE_SUB_UNITS, &cAppMeasure::OnSubUnits},
        {CMD_APP_MEASURE_TEMPERATURE_UNITS, &cAppMeasure::OnTemperatureUnits},
        {CMD_APP_MEASURE_MTYPE, &cAppMeasure::OnMeasureType},
        {CMD_APP_MEASURE_TARE, &cAppMeasure::OnTare},
        {CMD_AUXDISP_RELOAD, &cAppMeasure::OnAuxDisplayReload},
        {CMD_AUXDISP, &cAppMeasure::OnAuxDisplay},
        {QRY_AUXDISP, &cAppMeasure::QueryAuxDisplay},
        // The emulation's peak line sets and reads the same lines through
        // the display's own ids.
        {CMD_GUI_AUXILIARY_DISPLAY, &cAppMeasure::OnAuxDisplay},
        {QRY_GUI_AUXILIARY_DISPLAY, &cAppMeasure::QueryAuxDisplay},
        {CMD_CALDISP, &cAppMeasure::OnCalDisplay},
        {QRY_CALDISP, &cAppMeasure::QueryCalDisplay},
        {CMD_APP_MEASURE_NUMERIC, &cAppMeasure::OnNumeric},
        {CMD_APP_MEASURE_NUMERIC_EX, &cAppMeasure::OnNumericDone},
        {CMD_APP_MEASURE_ZERO, &cAppMeasure::Zero},
        {CMD_APP_MEASURE_ZERO_OK, &cAppMeasure::OnZeroOk},
        {CMD_APP_MEASURE_ZERO_OUT_OF_RANGE, &cAppMeasure::OnZeroOutOfRange},
        {CMD_ZERO_LOG_CLEAR, &cAppMeasure::OnZeroLogClear},
        {QRY_ZERO_LOG, &cAppMeasure::QueryZeroLog},
        {CMD_APP_MEASURE_LEAK_TEST_MIN15S_START, &cAppMeasure::OnLeakTest15sStart},
    };
    cCommand* command = cCommand::Instance();
    // The same handler is registered for each channel, 23 rows times five channels, so a handler
    // learns which channel is meant from the message alone.
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (const sRow& row : kRows)
            command->RegisterCmd(channel, row.id, this, row.handler);
}

void cAppMeasure::TakeMessage(const cMessage& message)
{
    m_message = message;
    // Set after the copy, which brings the sender's source with it.
    m_message.SetSource(SOURCE_LOCAL);
}

void cAppMeasure::SetStartup(bool startup) { g_startup = startup; }

bool cAppMeasure::IsStartup() { return g_startup; }

// Touches only state shared by all screens, so it needs no object and leaves the frames of an
// existing screen as they are.
void cAppMeasure::ResetForTests()
{
    g_startup = true;
    ForgetLeakLines();
    ForgetZero();
}

void cAppMeasure::Activate(const cMessage& message)
{
    // A copy, because the caller's message is const while the handler takes one it may change. The
    // handler's response is dropped here, so its DCODE_RESET does not reach HandleEvent by this
    // path.
    cMessage shown = message;
    shown.SetUnitsTo(kUnitsNoConversion);
    shown.SetChannel(kChannelA);
    OnReset(shown);
}

// ---- drawing and events ----

bool cAppMeasure::Draw(bool pressed)
{
    const bool drawn = cAppBase::Draw(pressed);
    // After the base, so that the readings lie on top of the freshly drawn frames.
    DrawReadings();
    return drawn;
}

// The base handles every code first and its result is ignored. The answer is true except for a new
// reading that still has characters to draw.
bool cAppMeasure::HandleEvent(int code, int param)
{
    // The base draws the whole screen for 1 and 4.
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_INSTRUMENT_MODE:
    case DCODE_DISPLAY_SETTING:
    case DCODE_RESET:
        Draw(false);
        break;
    case DCODE_SETTING:
        // A calibration change: the lines' texts attached again.
        ReapplyAuxLines();
        Draw(false);
        break;
    case DCODE_UNITS:
    case DCODE_RESOLUTION:
    case DCODE_DELTA_FUNCTION:
        // Only the current format's slots are rebuilt: in format 1 these are slots 1 and 2.
        for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
            RebuildFrame(slot);
        break;
    case DCODE_NEW_READING: {
        bool pending = false;
        DrawNewReading(param, pending);
        return !pending;
    }
    default:
        break;
    }
    return true;
}

// ---- commands ----

const cResponse* cAppMeasure::OnReset(cMessage& message)
{
    m_response.Clear();
    TakeMessage(message);
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
        sMeasureFrame& frame = m_frames[slot];
        // The states are set without drawing; the DCODE_RESET in the response leads to a full Draw
        // in HandleEvent.
        for (cGButton* button : {static_cast<cGButton*>(&frame.channelButton), static_cast<cGButton*>(&frame.zeroButton),
                                 static_cast<cGButton*>(&frame.unitsButton)})
            button->SetState(cGButton::kUp);
        // The queries below must ask about this frame's channel, not the sender's. After the loop
        // m_message keeps the channel of the last slot.
        m_message.SetChannel(frame.channel);
        if (frame.channel != kChannelComputed) {
            const bool absolute = Ask(QRY_ABSOLUTE, m_message)->GetFieldBool(0);
            // With ADTS an absolute channel has no zero button while it shows an altitude. Show is
            // needed as well, because an earlier reset may have hidden the button.
            if (absolute && cOption::IsInstalled(OPTION_ADTS)) {
                if (GetUnitCategory(frame.channel, 0) == UNIT_KIND_ALTITUDE)
                    frame.zeroButton.Hide();
                else
                    frame.zeroButton.Show();
            }
            // Under BARATRON_ZERO the vacuum decides what channel C's zero does.
            const bool keepCommand = cOption::IsInstalled(OPTION_BARATRON_ZERO) && frame.channel == kChannelC;
            ConfigureZeroButton(slot, absolute, keepCommand);
        }
        // Unlike the buttons above, the tare button is a lasting state, so it is set from the
        // instrument's answer instead of being put up.
        frame.tareButton.SetState(Ask(QRY_TARE_EN, m_message)->GetFieldBool(0) ? cGButton::kDown : cGButton::kUp);
        for (cGIconButton& line : frame.lines)
            line.SetState(cGButton::kUp);
        RefreshMeasureTypeButton(slot);
    }
    m_response.SetOk(true);
    m_response.SetDCode(DCODE_RESET);
    return &m_response;
}

const cResponse* cAppMeasure::OnChannel(cMessage& message)
{
    TakeMessage(message);
    m_primaryChannel = message.GetChannel();
    m_message.SetIndex(0);
    // Copied into the screen's own response so that its display code can be replaced below: the
    // caller gets the command's outcome but no redraw code.
    m_response = *cCommand::Instance()->Execute(CMD_DISPLAY_CHANNEL, m_message);
    m_message.SetIndex(0);
    m_response.SetDCode(DCODE_NONE);
    return &m_response;
}

// The message's index is the asking slot and its second index the asking line. If slot 2 asks by
// its units button in format 1, slot 1's units button goes up and slot 2's stays down. If a line
// asks, all units buttons go up and only the line number is compared.
const cResponse* cAppMeasure::OpenUnits(const cMessage& message, eAsker asker, int unitsKind, int index)
{
    TakeMessage(message);
    const int askingSlot = message.GetIndex();
    const int askingLine = message.GetIndex2();
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
        sMeasureFrame& frame = m_frames[slot];
        PutUp(frame.channelButton);
        PutUp(frame.zeroButton);
        if (asker != ASKER_UNITS_BUTTON || slot != askingSlot)
            PutUp(frame.unitsButton);
        for (int line = 0; line < kAuxiliaryLines; ++line)
            if (asker != ASKER_LINE || line != askingLine)
                PutUp(frame.lines[line]);
    }
    m_message.SetUnitsKind(unitsKind);
    // From here the index no longer means a slot: the dialog gets the caller's value, 1 for the
    // secondary reading and 0 otherwise.
    m_message.SetIndex(index);
    m_response = *cCommand::Instance()->Execute(CMD_INPUT_UNITS, m_message);
    // Index and units kind go back to their defaults, since m_message is also used for later
    // commands and queries.
    m_message.SetIndex(0);
    m_message.SetUnitsKind(UNIT_KIND_PRESSURE);
    return &m_response;
}

const cResponse* cAppMeasure::OnUnits(cMessage& message)
{
    // The dialog offers the units of the channel's current category.
    const unsigned category = GetUnitCategory(message.GetChannel(), 0);
    // Altitude, speed and time open their own lists; any other category falls back to the pressure
    // units.
    const bool ownKind = category == UNIT_KIND_ALTITUDE || category == UNIT_KIND_SPEED || category == UNIT_KIND_TIME;
    return OpenUnits(message, ASKER_UNITS_BUTTON, static_cast<int>(ownKind ? category : UNIT_KIND_PRESSURE), 0);
}

const cResponse* cAppMeasure::OnRateUnits(cMessage& message)
{
    return OpenUnits(message, ASKER_LINE, UNIT_KIND_TIME, 0);
}

// The secondary reading's unit is display 1's.
const cResponse* cAppMeasure::OnSubUnits(cMessage& message)
{
    return OpenUnits(message, ASKER_LINE, UNIT_KIND_PRESSURE, 1);
}

const cResponse* cAppMeasure::OnTemperatureUnits(cMessage& message)
{
    return OpenUnits(message, ASKER_LINE, UNIT_KIND_TEMPERATURE, 0);
}

const cResponse* cAppMeasure::OnMeasureType(cMessage& message)
{
    TakeMessage(message);
    m_response.Clear();
    // The index carries the measure-type command, and nothing else runs.
    const int command = message.GetIndex();
    // The command id comes from the message, so anything but these two ids is turned away with the
    // cleared response before a button moves.
    if (command != CMD_MEASURE_TYPE_EMULATED && command != CMD_MEASURE_TYPE_NATIVE)
        return &m_response;
    // Held by value, as the query and the menu command below run before it is returned. On failure
    // the buttons stay as they are and no menu opens.
    const cResponse answer = *cCommand::Instance()->Execute(command, m_message);
    if (!answer.IsOk()) {
        m_response = answer;
        return &m_response;
    }
    const int channel = message.GetChannel();
    // Asked after the command has run, so the zero button is configured for the new measure type.
    const bool absolute = Ask(QRY_ABSOLUTE, m_message)->GetFieldBool(0);
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
        sMeasureFrame& frame = m_frames[slot];
        PutUp(frame.zeroButton);
        PutUp(frame.channelButton);
        PutUp(frame.unitsButton);
        // Buttons go up in every shown frame, but only frames showing the changed channel get a
        // new zero button setup.
        if (ShowsChannel(slot, channel))
            ConfigureZeroButton(slot, absolute, false);
        for (int line = 0; line < kAuxiliaryLines; ++line)
            if (line != message.GetIndex2())
                PutUp(frame.lines[line]);
    }
    // The index still holds the measure-type command id, which must not go along to the menu
    // command.
    m_message.SetParam("");
    m_message.SetIndex(0);
    cCommand::Instance()->Execute(CMD_INPUT_MENU, m_message);
    // The menu's return resets the screen through its own response.
    m_response = answer;
    return &m_response;
}

const cResponse* cAppMeasure::OnTare(cMessage& message)
{
    TakeMessage(message);
    m_response.Clear();
    const int state = message.GetFieldBool(0) ? cGButton::kDown : cGButton::kUp;
    // All six slots, not just the current format's, so a frame that is hidden now has the right
    // tare state when its format returns. Nothing is drawn here.
    for (int slot = 0; slot < kFrameSlots; ++slot)
        if (ShowsChannel(slot, message.GetChannel()))
            m_frames[slot].tareButton.SetState(state);
    m_response.SetOk(true);
    return &m_response;
}
