// The measurement screen's frames: their layout, the display formats, a
// frame's channel, the air-data layouts of the instrument modes, and the
// frames' buttons as the channels' measure types and presence set them.
#include <initializer_list>

#include "command/command.h"
#include "gui/icon-table.h"
#include "screens/app/app-measure.h"
#include "screens/screen-style.h"
#include "utility/channel-names.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

// Every window of the six slots, in screen pixels: the screen-percent
// layout of the frames (one below the other, 1 % apart, under the title
// bar) converted once.
constexpr sMeasureFrameGeometry kFrameGeometry[cAppMeasure::kFrameSlots] = {
    {{0, 49, 538, 430}, {4, 54, 530, 38}, {53, 145, 485, 154}, {4, 100, 80, 32}, {272, 299, 154, 31},
     {426, 299, 107, 31}, {{271, 344, 263, 31}, {271, 390, 263, 31}, {271, 435, 263, 31}}},
    {{0, 49, 538, 213}, {4, 50, 256, 31}, {115, 73, 422, 113}, {4, 81, 80, 32}, {272, 191, 154, 31},
     {426, 191, 107, 31}, {{4, 191, 263, 31}, {4, 227, 263, 31}, {271, 227, 263, 31}}},
    {{0, 266, 538, 213}, {4, 267, 256, 31}, {115, 290, 422, 113}, {4, 298, 80, 32}, {272, 408, 154, 31},
     {426, 408, 107, 31}, {{4, 408, 263, 31}, {4, 444, 263, 31}, {271, 444, 263, 31}}},
    {{0, 49, 538, 140}, {4, 50, 256, 31}, {269, 49, 264, 67}, {4, 81, 80, 32}, {272, 119, 154, 31},
     {426, 119, 107, 31}, {{4, 119, 263, 31}, {4, 152, 263, 31}, {271, 152, 263, 31}}},
    {{0, 194, 538, 140}, {4, 195, 256, 31}, {269, 194, 264, 67}, {4, 226, 80, 32}, {272, 264, 154, 31},
     {426, 264, 107, 31}, {{4, 264, 263, 31}, {4, 297, 263, 31}, {271, 297, 263, 31}}},
    {{0, 339, 538, 140}, {4, 340, 256, 31}, {269, 339, 264, 67}, {4, 371, 80, 32}, {272, 408, 154, 31},
     {426, 408, 107, 31}, {{4, 408, 263, 31}, {4, 442, 263, 31}, {271, 442, 263, 31}}},
};

// The slots of each display format: the first and how many.
struct sFormatSlots {
    // Index into m_frames of the format's leftmost slot in the table; the format's slots follow it
    // without a gap.
    int first;
    int count;
};
// Format 0 uses slot 0, format 1 slots 1 and 2, format 2 slots 3 to 5. The ranges don't overlap,
// so each format keeps its own channels while another one is on show.
constexpr sFormatSlots kFormatSlots[cAppMeasure::kFormats] = {{0, 1}, {1, 2}, {3, 3}};

// The reading's font grows with the frame: one frame, two, three.
TextStyle ReadingStyle(int slot)
{
    // The slot alone tells how many frames share the screen: 0 stands alone, 1 and 2 are a pair, 3
    // to 5 a set of three.
    if (slot == 0)
        return TextStyleFont24Right();
    return slot < 3 ? TextStyleFont23Right() : TextStyleFont21Right();
}

constexpr IconId kIconZero = 88;
constexpr TextId kTextTareMark = 379;  // "T"

// The tare button's pressed look.
constexpr Colour kTarePressedFill = 0xff3f3f00;
constexpr Colour kTarePressedText = 0xff000000;

// Window ids in a frame's panel (the console keys that press them).
constexpr int kZeroId = 122;
constexpr int kTareId = 116;
// Slot 0 has the ids 82 to 84, slot 1 has 85 to 87, and so on up to 97 to 99 for slot 5.
constexpr int kFirstLineId = 82;  // + 3 x slot + line
constexpr int kUnitsId = 117;     // + slot
constexpr int kMeasureTypeId = 116;  // + slot

// The buttons' behaviour: the toggle (a press down, the next up), or held
// down while touched, every press running the down-state command.
constexpr ButtonFlags kToggle = {};
constexpr ButtonFlags kHold = {true, false, false, false, false};

// ---- the layouts of the instrument modes ----

constexpr unsigned Modes(std::initializer_list<unsigned> modes)
{
    // One bit per mode, so a row can serve several: Modes({1, 3}) gives binary 1010. A mode must
    // be below 32 to fit the set.
    unsigned set = 0;
    for (unsigned mode : modes)
        set |= 1u << mode;
    return set;
}

// Fills an option place that asks for nothing; ModeLayout takes it as met without a look-up.
constexpr int kNoOption = -1;

// The first row whose modes hold the mode and whose options are installed
// gives the format and, by name, the channels of its slots in order; a mode
// without a row keeps the layout. Mode 0 needs BARATRON_ZERO, whose channel
// names VAC and DUT are A and C.
struct sModeLayout {
    unsigned modes;
    // Both places must be met for the row to apply.
    int options[2];
    // Index into kFormatSlots, which also says how many of the names below are read.
    int format;
    // A row with one name leaves the second null, which is never read because its format has a
    // single slot. There is room for two names, so a row for the three-frame format would need a
    // longer array.
    const char* channels[2];
};
// The order matters for mode 1: with OPTION_PTQCONLY and OPTION_VIRTUAL_QC both installed, the PT
// row must be met before the QC row, which asks for the first option alone. The row without
// options comes after them as the fallback, since it would match every time.
constexpr sModeLayout kModeLayouts[] = {
    {Modes({0}), {OPTION_BARATRON_ZERO, kNoOption}, 1, {"VAC", "DUT"}},
    {Modes({1}), {OPTION_PSONLY, kNoOption}, 0, {"PS"}},
    {Modes({1}), {OPTION_PTQCONLY, OPTION_VIRTUAL_QC}, 0, {"PT"}},
    {Modes({1}), {OPTION_PTQCONLY, kNoOption}, 0, {"QC"}},
    {Modes({1, 3}), {kNoOption, kNoOption}, 1, {"PS", "QC"}},
    {Modes({2, 9, 10, 11}), {kNoOption, kNoOption}, 1, {"PS", "PT"}},
    {Modes({4, 7}), {kNoOption, kNoOption}, 0, {"PS"}},
    {Modes({5}), {kNoOption, kNoOption}, 0, {"PT"}},
    {Modes({6, 8}), {kNoOption, kNoOption}, 0, {"QC"}},
};

// Finds the layout row for an instrument mode, or null when no row fits. The pointer is into the
// constant table, so it stays valid.
const sModeLayout* ModeLayout(int mode)
{
    // The cast turns a negative mode into a large number, so one test refuses both ends and keeps
    // the shift below within the width of the set.
    if (static_cast<unsigned>(mode) >= 32)
        return nullptr;
    for (const sModeLayout& layout : kModeLayouts) {
        bool installed = true;
        for (int option : layout.options)
            installed = installed && (option == kNoOption || cOption::IsInstalled(option));
        // Both conditions are needed: a row for the right mode whose options are missing is passed
        // over and the search goes on to the next one.
        if ((layout.modes & (1u << mode)) && installed)
            return &layout;
    }
    return nullptr;
}

} // namespace

// The slot is not checked here, so the caller must keep it within the table.
const sMeasureFrameGeometry& MeasureFrameGeometry(int slot) { return kFrameGeometry[slot]; }

// Gives every window default attributes and no icon or text, and leaves the panel empty;
// BuildFrame configures the windows and fills the panel later.
sMeasureFrame::sMeasureFrame()
    : panel(DefaultWindowAttributes),
      channelButton(DefaultWindowAttributes, DefaultTextStyle(), 0),
      reading(DefaultWindowAttributes, DefaultTextStyle(), 0),
      zeroButton(DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle()),
      tareButton(DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle()),
      lines{{DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle()},
            {DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle()},
            {DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle()}},
      unitsButton(DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle()),
      measureTypeButton(DefaultWindowAttributes, kNoIcon, kNoIcon, DefaultTextStyle())
{
}

// ---- building and formats ----

void cAppMeasure::BuildFrames()
{
    for (int slot = 0; slot < kFrameSlots; ++slot)
        BuildFrame(slot);
}

// Configures one slot's windows from its geometry row and the channel it holds, then puts them
// into the panel. The press commands and text functors are not set here but in SetFrameChannel, so
// a frame needs both before its buttons work.
void cAppMeasure::BuildFrame(int slot)
{
    sMeasureFrame& frame = m_frames[slot];
    const sMeasureFrameGeometry& at = kFrameGeometry[slot];
    const unsigned channel = static_cast<unsigned>(frame.channel);

    // Emptied first so that building the slot again does not add its windows a second time.
    frame.panel.RemoveAll();
    frame.panel.SetAttributes({at.panel, ChannelPanelColours(channel), FrameStyleRoundClear()});
    // Only slot 0 gets the look of a button, because the channel can be chosen only there; in the
    // other slots the label looks like a plain value.
    frame.channelButton.Configure(
        {at.channel, slot == 0 ? ChannelButtonColours(channel) : ChannelValueColours(channel), FrameStyleNone()},
        TextStyleFont2Left(), ChannelNameTextId(frame.channel));
    frame.reading.Configure({at.reading, ChannelReadingColours(channel), FrameStyleNone()}, ReadingStyle(slot), 0);
    for (int line = 0; line < kAuxiliaryLines; ++line) {
        frame.lines[line].Configure({at.lines[line], ChannelValueColours(channel), FrameStyleNone()}, kNoIcon,
                                    kNoIcon, TextStyleFont3Right());
        frame.lines[line].SetFlags(kToggle);
    }
    // Zero and tare are configured on the same rectangle, so they occupy one place in the frame.
    frame.zeroButton.Configure({at.zeroAndTare, ChannelValueColours(channel), FrameStyleRoundClear2()}, kIconZero,
                               kIconZero, TextStyleFont3Left());
    frame.tareButton.Configure({at.zeroAndTare, ChannelValueColours(channel), FrameStyleRoundClear2()}, kNoIcon,
                               kNoIcon, TextStyleFont3Centre(), kTextTareMark);
    frame.tareButton.SetPressedColours(kTarePressedFill, kTarePressedText);
    frame.unitsButton.Configure({at.units, ChannelButtonColours(channel), FrameStyleRoundBlack()}, kNoIcon, kNoIcon,
                                TextStyleFont3Right());
    frame.measureTypeButton.Configure({at.measureType, ChannelValueColours(channel), FrameStyleRoundClear2()},
                                      kNoIcon, kNoIcon, TextStyleFont3Left());

    frame.channelButton.SetTextTransparent(true);
    for (cGIconButton* button :
         {&frame.zeroButton, &frame.tareButton, &frame.unitsButton, &frame.measureTypeButton}) {
        button->SetTextTransparent(true);
        button->SetFlags(kToggle);
    }

    frame.panel.Add(&frame.channelButton, 0);
    frame.panel.Add(&frame.reading, 0);
    frame.panel.Add(&frame.zeroButton, kZeroId);
    frame.panel.Add(&frame.tareButton, kTareId);
    // A channel whose unit is an altitude has no zero button on show. The button stays in the
    // panel either way and is only hidden.
    if (GetUnitCategory(frame.channel, 0) == UNIT_KIND_ALTITUDE)
        frame.zeroButton.Hide();
    else
        frame.zeroButton.Show();
    for (int line = 0; line < kAuxiliaryLines; ++line)
        frame.panel.Add(&frame.lines[line], kFirstLineId + kAuxiliaryLines * slot + line);
    frame.panel.Add(&frame.unitsButton, kUnitsId + slot);
    frame.panel.Add(&frame.measureTypeButton, kMeasureTypeId + slot);
}

int cAppMeasure::FirstSlot() const
{
    // An invalid format gives 0 here and 0 from EndSlot, an empty range, so loops from FirstSlot
    // to EndSlot do nothing.
    return static_cast<unsigned>(m_displayFormat) < kFormats ? kFormatSlots[m_displayFormat].first : 0;
}

int cAppMeasure::EndSlot() const
{
    // Checked before the table is read; the end returned below is one past the last slot, for
    // example 3 for format 1 with its slots 1 and 2.
    if (static_cast<unsigned>(m_displayFormat) >= kFormats)
        return 0;
    return kFormatSlots[m_displayFormat].first + kFormatSlots[m_displayFormat].count;
}

bool cAppMeasure::IsFrameSlotUsed(int slot) const { return slot >= FirstSlot() && slot < EndSlot(); }

bool cAppMeasure::ShowsChannel(int slot, int channel) const
{
    // True for any of the six slots, on show or not; callers that need a visible frame limit the
    // slot to the format's range themselves.
    return static_cast<unsigned>(slot) < kFrameSlots && m_frames[slot].channel == channel;
}

int cAppMeasure::GetFrameChannel(int slot) const
{
    // A slot out of range answers channel A rather than failing, so the result can't be used to
    // test whether the slot exists.
    return static_cast<unsigned>(slot) < kFrameSlots ? m_frames[slot].channel : kChannelA;
}

// Swaps the panels on the screen for those of the format, then applies each new frame's stored
// channel again. False only for a format out of range; asking for the current one succeeds without
// work.
bool cAppMeasure::SetDisplayFormat(int format)
{
    if (static_cast<unsigned>(format) >= kFormats)
        return false;
    // During startup the shortcut is skipped, so the panels are added even when the format asked
    // for equals the stored one.
    if (!IsStartup() && format == m_displayFormat)
        return true;
    // Stored before the loops below, since FirstSlot and EndSlot read it.
    m_displayFormat = format;
    // Goes through all six slots instead of the old format's, which the line above has already
    // overwritten; Contains limits the removal to panels that are really children.
    for (sMeasureFrame& frame : m_frames)
        if (Contains(&frame.panel))
            Remove(&frame.panel);
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
        Add(&m_frames[slot].panel, 0);
    // Sets each frame's own channel again, which refreshes its colours, texts, commands and tare
    // state from the instrument, as these may have changed while the slot was off the screen.
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
        SetFrameChannel(slot, m_frames[slot].channel);
    // The menu is only brought back when this screen is the current one; at startup, or with
    // another screen in front, the work ends here.
    if (IsStartup() || !CurrentMenuIsThis())
        return true;
    // The menu back beside the new frames.
    Ask(QRY_INPUT_MENU_GO_TO_INFO, m_message);
    m_message.SetIndex(0);
    cCommand::Instance()->Execute(CMD_INPUT_MENU, m_message);
    // Set after the menu command has run, so that the response left behind is a plain ok for the
    // format change.
    m_response.Clear();
    m_response.SetOk(true);
    return true;
}

// Ties a slot to a channel: colours, texts, tare state and the command of every button except
// zero. The slot need not be on show, which lets ApplyInstrumentMode prepare frames before it
// switches the format. The shared m_message is refilled before each use, so the order of its Set
// calls and the SetPressCommand calls matters.
bool cAppMeasure::SetFrameChannel(int slot, int channel)
{
    // Both numbers are checked before anything is stored, so a refused call leaves the frame as it
    // was.
    if (static_cast<unsigned>(slot) >= kFrameSlots || static_cast<unsigned>(channel) >= kChannelCount)
        return false;
    sMeasureFrame& frame = m_frames[slot];
    const unsigned hue = static_cast<unsigned>(channel);
    frame.channel = channel;
    m_message.SetChannel(channel);
    // Follows slot 0 alone; channels set in the frames of the other formats leave it unchanged.
    if (slot == 0)
        m_primaryChannel = channel;

    // This text is bound to the slot, while the units and measure-type texts below are bound to
    // the channel and so must be attached again whenever the channel changes.
    AttachTextFunctor(frame.channelButton, this, &cAppMeasure::ChannelButtonText, static_cast<unsigned>(slot));

    frame.panel.SetColours(ChannelPanelColours(hue));
    frame.channelButton.SetColours(slot == 0 ? ChannelButtonColours(hue) : ChannelValueColours(hue));
    for (cGIconButton& line : frame.lines)
        line.SetColours(ChannelButtonColours(hue));
    frame.zeroButton.SetColours(ChannelButtonColours(hue));
    frame.tareButton.SetColours(ChannelButtonColours(hue));
    frame.reading.SetColours(ChannelReadingColours(hue));
    frame.tareButton.SetPressedColours(kTarePressedFill, kTarePressedText);

    // The button takes the instrument's tare state, so that its next press runs the matching
    // command: with tare on it is down, and the press that raises it sends "FALSE".
    frame.tareButton.SetState(Ask(QRY_TARE_EN, m_message)->GetFieldBool(0) ? cGButton::kDown : cGButton::kUp);

    frame.unitsButton.SetColours(ChannelButtonColours(hue));
    RefreshMeasureTypeButton(slot);

    m_message.SetChannel(channel);
    // Pressed down, the button passes its slot as the index; going up, it runs the menu command
    // with index 0.
    m_message.SetIndex(slot);
    frame.channelButton.SetPressCommand(CMD_INPUT_CHANNEL, m_message, cGButton::kDown);
    m_message.SetIndex(0);
    frame.channelButton.SetPressCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);

    // The channel can be chosen in the single frame while there is a choice.
    int present = 0;
    // Asks about every channel, the frame's own included, so a count of 2 means there is at least
    // one other to choose. The loop overwrites the message's channel, which is why it is put back
    // afterwards.
    for (int other = 0; other < kChannelCount; ++other) {
        m_message.SetChannel(other);
        if (Ask(QRY_PRESENT, m_message)->GetFieldBool(0))
            ++present;
    }
    m_message.SetChannel(channel);
    if (slot == 0 && present >= 2) {
        frame.channelButton.Enable();
        frame.channelButton.SetFrameStyle(FrameStyleRoundBlack());
    } else {
        frame.channelButton.Disable();
    }

    m_message.SetParam("TRUE");
    frame.tareButton.SetPressCommand(CMD_TARE, m_message, cGButton::kDown);
    m_message.SetParam("FALSE");
    frame.tareButton.SetPressCommand(CMD_TARE, m_message, cGButton::kUp);
    // Cleared so that the commands set up below don't carry the tare's parameter.
    m_message.SetParam("");

    m_message.SetIndex(slot);
    frame.unitsButton.SetPressCommand(CMD_APP_MEASURE_UNITS, m_message, cGButton::kDown);
    m_message.SetIndex(0);
    frame.unitsButton.SetPressCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);

    AttachTextFunctor(frame.unitsButton, this, &cAppMeasure::UnitsButtonText, hue);
    AttachTextFunctor(frame.measureTypeButton, this, &cAppMeasure::MeasureTypeButtonText, hue);

    // The index carries the measure-type command the button runs.
    m_message.SetIndex(CMD_MEASURE_TYPE_EMULATED);
    // Down stands for the emulated type and up for the native one, the same meaning
    // RefreshMeasureTypeButton uses when it sets the state from QRY_EMULATION.
    frame.measureTypeButton.SetPressCommand(CMD_APP_MEASURE_MTYPE, m_message, cGButton::kDown);
    m_message.SetIndex(CMD_MEASURE_TYPE_NATIVE);
    frame.measureTypeButton.SetPressCommand(CMD_APP_MEASURE_MTYPE, m_message, cGButton::kUp);
    m_message.SetIndex(0);

    RestoreSettings();
    return true;
}

// Lays the screen out for an instrument mode and returns whether a row was found. Without one,
// channels and format stay as they are, but the measure-type buttons are still refreshed.
bool cAppMeasure::ApplyInstrumentMode(int mode)
{
    const sModeLayout* layout = ModeLayout(mode);
    if (layout) {
        const int first = kFormatSlots[layout->format].first;
        // Mode 2, for example, has format 1, whose first slot is 1: PS goes to slot 1 and PT to
        // slot 2.
        for (int i = 0; i < kFormatSlots[layout->format].count; ++i)
            SetFrameChannel(first + i, ChannelFromName(layout->channels[i]));
        // Comes after the channels because it shows the stored ones. It returns early when the
        // format is unchanged, so it could not be relied on to apply new channels itself.
        SetDisplayFormat(layout->format);
    }
    // Covers the hidden slots too, so their buttons are right when their format is chosen; only
    // those on show are drawn.
    for (int slot = 0; slot < kFrameSlots; ++slot)
        RefreshMeasureTypeButton(slot);
    return layout != nullptr;
}

// ---- the frames following the instrument ----

void cAppMeasure::RebuildFrame(int slot)
{
    // A slot outside the current format is left alone, since its panel is not on the screen.
    if (!IsFrameSlotUsed(slot))
        return;
    sMeasureFrame& frame = m_frames[slot];
    m_message.SetChannel(frame.channel);
    const bool absolute = Ask(QRY_ABSOLUTE, m_message)->GetFieldBool(0);
    AttachTextFunctor(frame.channelButton, this, &cAppMeasure::ChannelButtonText, static_cast<unsigned>(slot));
    frame.channelButton.Draw(false);
    frame.unitsButton.Draw(false);
    // In absolute mode the zero button is a toggle and could have stayed down; it is raised before
    // it is drawn.
    if (absolute && frame.zeroButton.IsDown())
        frame.zeroButton.SetState(cGButton::kUp);
    // Drawn only when the window is visible and the flag for its channel is set; the tare button,
    // which shares the rectangle, has its own flag.
    if (frame.zeroButton.IsVisible() && m_zeroShown[frame.channel])
        frame.zeroButton.Draw(false);
    if (frame.tareButton.IsVisible() && m_tareShown[frame.channel])
        frame.tareButton.Draw(false);
    m_message.SetChannel(frame.channel);
    RefreshMeasureTypeButton(slot);
    // Type 0 marks a line without content, which is not drawn.
    for (int line = 0; line < kAuxiliaryLines; ++line)
        if (frame.lineTypes[line] != 0)
            frame.lines[line].Draw(false);
}

// Tells whether a channel may switch between native and emulated measure type.
// RefreshMeasureTypeButton hides the button when it may not, except for the barometric channel.
bool cAppMeasure::HasMeasureTypeChoice(int channel)
{
    if (channel != kChannelA && channel != kChannelB && channel != kChannelC)
        return false;
    // With this option installed only channel C can still have the choice.
    if (cOption::IsInstalled(OPTION_ADTS) && channel != kChannelC)
        return false;
    const unsigned unit = GetActiveUnit(channel, 0);
    // The two percent units are excluded by name, in addition to the test for a pressure category.
    return GetUnitCategory(channel, 0) == UNIT_KIND_PRESSURE && unit != UNIT_PERCENT_RANGE &&
           unit != UNIT_PERCENT_SPAN;
}

void cAppMeasure::RefreshMeasureTypeButton(int slot)
{
    sMeasureFrame& frame = m_frames[slot];
    cGIconButton& button = frame.measureTypeButton;
    // A local message, because SetFrameChannel calls this while it is still filling m_message.
    cMessage message;
    message.SetChannel(frame.channel);
    const unsigned hue = static_cast<unsigned>(frame.channel);
    // Collects whether any step altered the look, so that the button is drawn once at the end at
    // most, and not at all when nothing changed.
    bool changed = false;
    const auto show = [&] {
        if (button.IsHidden()) {
            button.Show();
            changed = true;
        }
    };
    // Compares before setting, so that a repeated refresh with the same look does not cause a
    // redraw.
    const auto look = [&](const FrameStyle& frameStyle, const ColourSet& colours) {
        if (FrameStyleDiffers(button.GetFrameStyle(), frameStyle)) {
            button.SetFrameStyle(frameStyle);
            changed = true;
        }
        if (ColourSetDiffers(button.GetColours(), colours)) {
            button.SetColours(colours);
            changed = true;
        }
    };

    // The barometric channel keeps the button visible as a plain label: clear colours and no
    // presses.
    if (frame.channel == kChannelBarometric) {
        show();
        button.SetColours(ColoursClear());
        button.Disable();
    } else if (HasMeasureTypeChoice(frame.channel)) {
        show();
        // The type can be emulated against the barometer only.
        if (Ask(QRY_BARO_PRESENT, message)->GetFieldBool(0)) {
            if (button.IsDisabled()) {
                button.Enable();
                changed = true;
            }
            look(FrameStyleRoundBlack(), ChannelButtonColours(hue));
        } else {
            if (button.IsEnabled()) {
                button.Disable();
                changed = true;
            }
            look(FrameStyleRoundClear2(), ChannelValueColours(hue));
        }
        // Set from the instrument even when the button is disabled, so it still shows which type
        // is in force.
        const int state = Ask(QRY_EMULATION, message)->GetFieldBool(0) ? cGButton::kDown : cGButton::kUp;
        if (button.GetState() != state) {
            button.SetState(state);
            changed = true;
        }
    } else if (button.IsVisible()) {
        button.Hide();
    }

    // The cheap tests come first, so the current-menu query runs only when there is a change to
    // draw in a frame on show.
    if (!IsStartup() && changed && IsFrameSlotUsed(slot) && CurrentMenuIsThis())
        button.Draw(false);
}

void cAppMeasure::ConfigureZeroButton(int slot, bool absolute, bool keepDownCommand)
{
    cGIconButton& zero = m_frames[slot].zeroButton;
    // In absolute mode a zero value is typed: down opens the entry for this slot, up goes back to
    // the menu. Otherwise the button zeroes at once on every press, with 0.0 as the parameter and
    // no command on the way up.
    if (absolute) {
        zero.SetFlags(kToggle);
        // With keepDownCommand the command already on the button's down state is left in place.
        if (!keepDownCommand) {
            m_message.SetIndex(slot);
            zero.SetPressCommand(CMD_APP_MEASURE_NUMERIC, m_message, cGButton::kDown);
        }
        m_message.SetIndex(0);
        zero.SetPressCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);
    } else {
        zero.SetFlags(kHold);
        m_message.SetParam(0.0);
        zero.SetPressCommand(CMD_NONE, m_message, cGButton::kUp);
        zero.SetPressCommand(CMD_APP_MEASURE_ZERO, m_message, cGButton::kDown);
        // Cleared again because m_message is shared, and the next command set up with it would
        // otherwise carry the 0.0.
        m_message.SetParam("");
    }
}

bool cAppMeasure::CurrentMenuIsThis()
{
    const cResponse* current = Ask(QRY_CURRENT_MENU, cMessage());
    // A failed query counts as not being the current menu, whatever number it holds.
    return current->IsOk() && current->GetInt() == kScreenId;
}

// ---- look-ups ----

cGTextWindow& cAppMeasure::FindReadingWindow(int channel)
{
    // Searches only the frames on show and returns the first match when two show the same channel.
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
        if (ShowsChannel(slot, channel))
            return m_frames[slot].reading;
    // The placeholder stands in when no frame shows the channel, so callers get a valid window and
    // need no null check.
    return m_placeholderText;
}

cGIconButton& cAppMeasure::FindZeroButton(int channel)
{
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
        if (ShowsChannel(slot, channel))
            return m_frames[slot].zeroButton;
    return m_placeholderButton;
}

cGTextWindow& cAppMeasure::SlotReadingWindow(int channel, int slot)
{
    // Unlike FindReadingWindow, this looks at one given slot, on show or not, and answers only if
    // that slot still holds the channel.
    if (static_cast<unsigned>(slot) < kFrameSlots && ShowsChannel(slot, channel))
        return m_frames[slot].reading;
    return m_placeholderText;
}

cGIconButton& cAppMeasure::SlotAuxLine(int channel, int line, int slot)
{
    // Slot and line are checked before the arrays are indexed; a bad number or a slot that has
    // moved to another channel yields the placeholder button.
    if (static_cast<unsigned>(slot) < kFrameSlots && static_cast<unsigned>(line) < kAuxiliaryLines &&
        ShowsChannel(slot, channel))
        return m_frames[slot].lines[line];
    return m_placeholderButton;
}
