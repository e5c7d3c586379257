// What the measurement screen's frames show: the reading, the texts of the
// channel, units and measure-type buttons, the three auxiliary lines of
// each frame and the calibration display (zero and tare buttons), with the
// commands and settings behind them and the new-reading event.
#include "command/command.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/display-codes.h"
#include "screens/app/app-measure.h"
#include "screens/screen-style.h"
#include "utility/display-field.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

// Catalogue texts the frames compose.
constexpr TextId kTextSlash = 403;
constexpr TextId kTextAltitude = 79;
constexpr TextId kTextAirspeed = 80;
constexpr TextId kTextDifferential = 239;
constexpr TextId kTextArrowDown = 416;
constexpr TextId kTextArrowUp = 414;
constexpr TextId kTextStart = 157;
constexpr TextId kTextNone = 218;
constexpr TextId kTextTare = 534;
constexpr TextId kTextZero = 527;

// The peak line's texts in the smaller font above this resolution.
constexpr int kFineResolution = 6;

// The leak lines: "Start" until a channel's first is drawn, then the state
// of the 15-second test or its last result taken.
bool g_leakStart[kChannelCount] = {true, true, true, true, true};
// One text per channel, held outside the object. LeakText hands out a pointer to its channel's
// entry and leaves the entry alone when it has nothing new, so the last text stays on the line
// until ForgetLeakLines empties it.
cMString g_leakText[kChannelCount];

const char* const kLeakUnit = " /LTM";
const char* const kLeakRunning = "In Process... /LTM";

// A reading without a value: nine characters, as a reading is padded.
const char* const kNoReading = "         ";
// With BARATRON_ZERO, ReadingText gives this for a channel that is not present. Eight blanks and
// the mark make the same nine characters as the empty reading.
const char* const kNoModuleMarked = "        ?";
// Stands for channel A's reading under BARATRON_ZERO while QRY_MSERROR is true, again nine
// characters wide.
const char* const kModuleErrorMarked = "        >";

// Line types 0 to 6 (and what they show) and the calibration display's
// words.
constexpr int kLineTemperature = 5;

// Finds the word anywhere in the text, so a keyword may hold more than one word. A null word
// matches nothing, which lets a table row leave a word out. The search is case-sensitive: the text
// has to come in upper case.
bool Holds(const std::string& text, const char* word) { return word && text.find(word) != std::string::npos; }

cMString Text(TextId id) { return cLanguage::Text(id); }

// What a line type needs besides its keyword.
enum eLineCondition { LINE_ALWAYS, LINE_TEMPERATURE, LINE_LEAK_OPTION };

// A rate that shows nothing but zeros shows no sign either: -0.2 at no
// decimals reads "0", not "-0", whatever form the value came in. A padded
// field keeps its width; the overflow mark (dashes, no digit) stays.
std::string WithoutMinusZero(std::string text)
{
    // The sign is looked for behind the padding. Empty or all-blank text gives npos and comes back
    // unchanged.
    const size_t minus = text.find_first_not_of(' ');
    // There must be a minus in front, a 0 after it, and no other digit from 1 to 9 and no second
    // dash. "  -0.00" qualifies, "-0.01" fails on its 1, and "-----" fails because it has no 0.
    const bool signedZero = minus != std::string::npos && text[minus] == '-' &&
                            text.find('0', minus) != std::string::npos &&
                            text.find_first_of("123456789-", minus + 1) == std::string::npos;
    if (!signedZero)
        return text;
    text.erase(minus, 1);
    // Only a padded field gets its width back: "  -0" becomes "   0", still four characters, while
    // "-0" shrinks to "0".
    if (minus > 0)
        text.insert(0, 1, ' ');
    return text;
}

} // namespace

// The auxiliary line types, in keyword order (first match wins): the name
// QRY_AUXDISP answers, the words a CMD_AUXDISP keyword holds, and how a line
// of the type looks and acts. A line with two texts shows them left and
// right (the peak's minimum and maximum); one text stands right.
struct cAppMeasure::sAuxLineType {
    TextId name;
    // Either word selects the type; a null entry matches nothing.
    const char* words[2];
    // Checked by AuxLineType when a keyword is looked up. SetAuxLine does not check it, so whoever
    // passes a type number directly has to decide whether the channel can show it.
    eLineCondition condition;
    // Member functions attached to the button as its text sources. A null first entry means the
    // line has no text at all.
    tLineText texts[2];
    bool fineFont;  // the smaller font at a fine resolution
    bool framed;    // framed and in the button colours, else plain in the value colours
    bool enabled;
    bool hold;      // every press runs the down-state command
    int downCommand;
    int upCommand;
    bool located;   // the commands tell the slot and the line
};

// A row's position is its type number, and that number is what the settings store. Moving or
// inserting a row would change the meaning of stored settings, and kLineTemperature has to stay
// the position of the TEMP row.
const cAppMeasure::sAuxLineType cAppMeasure::kAuxLineTypes[] = {
    {kTextNone, {nullptr, nullptr}, LINE_ALWAYS, {nullptr, nullptr}, false, false, false, false, CMD_NONE, CMD_NONE,
     false},
    {243, {"PEAK", nullptr}, LINE_ALWAYS, {&cAppMeasure::PeakMinText, &cAppMeasure::PeakMaxText}, true, true, true,
     true, CMD_PEAKRESET, CMD_NONE, false},
    {256, {"RATE", nullptr}, LINE_ALWAYS, {&cAppMeasure::RateText, nullptr}, false, true, true, false,
     CMD_APP_MEASURE_RATE_UNITS, CMD_INPUT_MENU, true},
    {233, {"UNIT", "PRESS"}, LINE_ALWAYS, {&cAppMeasure::SecondaryReadingText, nullptr}, false, true, true, false,
     CMD_APP_MEASURE_SUB_UNITS, CMD_INPUT_MENU, true},
    {522, {"UNC", nullptr}, LINE_ALWAYS, {&cAppMeasure::UncertaintyText, nullptr}, false, false, false, false,
     CMD_NONE, CMD_NONE, false},
    {523, {"TEMP", nullptr}, LINE_TEMPERATURE, {&cAppMeasure::TemperatureText, nullptr}, false, true, true, false,
     CMD_APP_MEASURE_TEMPERATURE_UNITS, CMD_INPUT_MENU, true},
    {174, {"LEAK", nullptr}, LINE_LEAK_OPTION, {&cAppMeasure::LeakText, nullptr}, false, true, true, true,
     CMD_APP_MEASURE_LEAK_TEST_MIN15S_START, CMD_INPUT_MENU, true},
};

// Gives the type number for a keyword in upper case. A keyword that matches nothing and a type
// whose condition is not met both end as 0: "TEMP" on a channel without a temperature gives 0, not
// 5.
int cAppMeasure::AuxLineType(const std::string& keyword, bool hasTemperature)
{
    // Row 0 has no words to match and is the fallback, so the search starts at 1.
    for (int type = 1; type < kAuxLineTypeCount; ++type) {
        const sAuxLineType& row = kAuxLineTypes[type];
        const bool met = row.condition == LINE_ALWAYS || (row.condition == LINE_TEMPERATURE && hasTemperature) ||
                         (row.condition == LINE_LEAK_OPTION && cOption::IsInstalled(OPTION_RATE_MIN15S));
        // A row whose condition fails does not end the search; a later row may still match another
        // word of the keyword.
        if (met && (Holds(keyword, row.words[0]) || Holds(keyword, row.words[1])))
            return type;
    }
    return 0;
}

// ---- auxiliary lines ----

void cAppMeasure::SetAuxLine(int slot, int line, int type)
{
    // Neither slot nor line is checked here. The callers loop within the bounds or have checked
    // the line themselves.
    sMeasureFrame& frame = m_frames[slot];
    cGIconButton& button = frame.lines[line];
    const unsigned channel = static_cast<unsigned>(frame.channel);
    // The cast turns a negative number into a large one, so this one test catches both ends before
    // the table is indexed.
    if (static_cast<unsigned>(type) >= kAuxLineTypeCount)
        type = 0;
    const sAuxLineType& row = kAuxLineTypes[type];
    m_message.SetChannel(frame.channel);

    if (!row.texts[0]) {
        button.SetText(0);
    } else {
        // The smaller font needs a row that allows it, here the peak line, and then either HIGHRES
        // with a resolution above 6 or a true QRY_BELOWQVBREAKPT, which counts without the option
        // too.
        const bool fine = row.fineFont && ((cOption::IsInstalled(OPTION_HIGHRES) &&
                                            Ask(QRY_RES, m_message)->GetInt() > kFineResolution) ||
                                           Ask(QRY_BELOWQVBREAKPT, m_message)->GetFieldBool(0));
        // The first text is attached and the second added after it; the style indexes 0 and 1
        // below follow that order.
        AttachTextFunctor(button, this, row.texts[0], channel);
        if (row.texts[1]) {
            AddTextFunctor(button, this, row.texts[1], channel);
            button.SetTextStyle(fine ? TextStyleFont2Left() : TextStyleFont3Left(), 0);
            button.SetTextStyle(fine ? TextStyleFont2Right() : TextStyleFont3Right(), 1);
        } else {
            button.SetTextStyle(TextStyleFont3Right(), 0);
        }
    }
    button.SetFrameStyle(row.framed ? FrameStyleRoundBlack() : FrameStyleNone());
    button.SetColours(row.framed ? ChannelButtonColours(channel) : ChannelValueColours(channel));
    // Every type but "none" draws its text transparent.
    button.SetTextTransparent(type != 0);
    if (row.enabled)
        button.Enable();
    else
        button.Disable();
    button.SetFlags(row.hold ? ButtonFlags{true, false, false, false, false} : ButtonFlags());

    // Index carries the slot and Index2 the line. For the other types both are left as they stand
    // in m_message.
    if (row.located) {
        m_message.SetIndex(slot);
        m_message.SetIndex2(line);
    }
    // The down command is set while the message still holds the slot. Index goes back to 0 before
    // the up command is set, so that CMD_INPUT_MENU gets index 0 and not a slot number. Keep this
    // order.
    button.SetPressCommand(row.downCommand, m_message, cGButton::kDown);
    m_message.SetIndex(0);
    button.SetPressCommand(row.upCommand, m_message, cGButton::kUp);
    // Cleared so that the line number does not travel on with the next use of the shared
    // m_message.
    m_message.SetIndex2(0);
    // Remembered after the range check, so that ReapplyAuxLines can build the line again without
    // reading the settings.
    frame.lineTypes[line] = type;
}

// Builds the lines of the slots in view again from their remembered types. This repeats the font
// choice and picks up each frame's present channel.
void cAppMeasure::ReapplyAuxLines()
{
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
        for (int line = 0; line < kAuxiliaryLines; ++line)
            SetAuxLine(slot, line, m_frames[slot].lineTypes[line]);
}

// Sets one auxiliary line of a channel from a keyword: the keyword becomes a type number, each
// frame with that channel is rebuilt, and the number is stored.
const cResponse* cAppMeasure::OnAuxDisplay(cMessage& message)
{
    TakeMessage(message);
    m_response.Clear();
    // Taken unsigned so that a negative index is refused together with one that is too high. The
    // answer is then the cleared response, without SetOk, and nothing is stored.
    const unsigned line = static_cast<unsigned>(message.GetIndex());
    if (line >= kAuxiliaryLines)
        return &m_response;
    const int channel = message.GetChannel();
    const int type = AuxLineType(message.GetParamUpperTrimmed(),
                                 Ask(QRY_HAS_TEMPERATURE, m_message)->GetFieldBool(0));
    // Goes through all frame slots and not only those from FirstSlot to EndSlot, so frames outside
    // the present view stay in step with the setting.
    for (int slot = 0; slot < kFrameSlots; ++slot)
        if (ShowsChannel(slot, channel))
            SetAuxLine(slot, static_cast<int>(line), type);
    // Stored even if no frame shows the channel. Adding the line to the first setting's number
    // relies on the three auxiliary settings being consecutive.
    cPowerOn::GetInstance()->SetByte(SETTING_AUX_DISPLAY_1 + static_cast<int>(line), static_cast<uint8_t>(type),
                                     channel);
    m_response.SetOk(true);
    m_response.SetDCode(DCODE_DISPLAY_SETTING);
    return &m_response;
}

const cResponse* cAppMeasure::OnAuxDisplayReload(cMessage& message)
{
    ReapplyAuxLines();
    const cResponse* current = Ask(QRY_CURRENT_APP, message);
    // The lines are rebuilt in any case, but the resolution event is handled only while this
    // screen is the current one.
    if (current->IsOk() && current->GetInt() == kScreenId)
        HandleEvent(DCODE_RESOLUTION, message.GetChannel());
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppMeasure::QueryAuxDisplay(cMessage& message)
{
    m_response.Clear();
    unsigned line = static_cast<unsigned>(message.GetIndex());
    if (line >= kAuxiliaryLines)
        line = 0;
    // GetByte's result is not looked at; if it writes nothing, the 0 set here stands and the
    // answer is "none".
    uint8_t type = 0;
    cPowerOn::GetInstance()->GetByte(SETTING_AUX_DISPLAY_1 + static_cast<int>(line), type, message.GetChannel());
    // The stored byte is checked before it indexes the table. A number past the table answers an
    // empty text and the id of "none", while the number itself is still reported as stored.
    if (type < kAuxLineTypeCount) {
        m_response.SetText(cLanguage::EnglishText(kAuxLineTypes[type].name));
        m_response.SetTextId(kAuxLineTypes[type].name);
    } else {
        m_response.SetText("");
        m_response.SetTextId(kTextNone);
    }
    m_response.SetNumber(type);
    m_response.SetOk(true);
    return &m_response;
}

// ---- stored lines and calibration display ----

const char* cAppMeasure::CalDisplayParameter(bool zero, bool tare)
{
    // Tare is tested first: with both flags set the word is "TARE". With neither, the empty text
    // makes OnCalDisplay show no button.
    if (tare)
        return "TARE";
    return zero ? "ZERO" : "";
}

// Replays the stored display settings, channel by channel, through SetAuxLine and OnCalDisplay,
// the same paths the commands take.
bool cAppMeasure::RestoreSettings()
{
    cPowerOn* powerOn = cPowerOn::GetInstance();
    const bool baratron = cOption::IsInstalled(OPTION_BARATRON_ZERO);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        bool temperature = false;
        // Channels beyond C are not asked and count as having no temperature. The query gets a
        // fresh message, so nothing left in m_message reaches it.
        if (channel <= kChannelC) {
            cMessage fresh;
            fresh.SetChannel(channel);
            temperature = Ask(QRY_HAS_TEMPERATURE, fresh)->GetFieldBool(0);
        }
        uint8_t types[kAuxiliaryLines] = {};
        uint8_t zero = 0;
        uint8_t tare = 0;
        for (int line = 0; line < kAuxiliaryLines; ++line)
            powerOn->GetByte(SETTING_AUX_DISPLAY_1 + line, types[line], channel);
        powerOn->GetByte(SETTING_CAL_DISPLAY_1, zero, channel);
        powerOn->GetByte(SETTING_CAL_DISPLAY_2, tare, channel);
        // A temperature line without a temperature is shown as "none". Only the local copy
        // changes: SetAuxLine does not store, so the setting still says temperature at the next
        // restore.
        for (uint8_t& type : types)
            if (type == kLineTemperature && !temperature)
                type = 0;
        // The computed channel gets neither button, whatever is stored for it.
        if (channel == kChannelComputed)
            zero = tare = 0;

        bool shown = false;
        for (int slot = 0; slot < kFrameSlots; ++slot) {
            if (!ShowsChannel(slot, channel))
                continue;
            shown = true;
            for (int line = 0; line < kAuxiliaryLines; ++line)
                SetAuxLine(slot, line, types[line]);
        }
        // OnCalDisplay writes settings and can end a tare, so it is not run for a channel that no
        // frame shows.
        if (!shown)
            continue;
        const char* display = CalDisplayParameter(zero != 0, tare != 0);
        // With BARATRON_ZERO the display of A and C is fixed: no button on A, the zero button on
        // C. As OnCalDisplay stores what it is given, the stored flags of these channels are
        // overwritten as well.
        if (baratron && channel == kChannelA)
            display = "NONE";
        if (baratron && channel == kChannelC)
            display = "ZERO";
        // Set anew for each channel, since SetAuxLine and OnCalDisplay both work on m_message and
        // change it.
        m_message.SetChannel(channel);
        m_message.SetParam(display);
        OnCalDisplay(m_message);
    }
    return true;
}

// Copies each channel's five display settings from one stored configuration to another. If the
// target is 0, the frames are updated as well.
bool cAppMeasure::CopySettings(int from, int to)
{
    cPowerOn* powerOn = cPowerOn::GetInstance();
    // SetAuxLine and OnCalDisplay overwrite m_message on the way, so the caller's state is put
    // back at the end.
    const cMessage kept = m_message;
    // The order counts below: entries 0 to 2 are the line types, used with the line number as
    // index, 3 is the zero flag and 4 the tare flag.
    const int settings[] = {SETTING_AUX_DISPLAY_1, SETTING_AUX_DISPLAY_2, SETTING_AUX_DISPLAY_3, SETTING_CAL_DISPLAY_1,
                            SETTING_CAL_DISPLAY_2};
    constexpr int kCount = sizeof settings / sizeof settings[0];
    for (int channel = 0; channel < kChannelCount; ++channel) {
        uint8_t values[kCount] = {};
        // Selecting the source can fail too, and that failure is carried through the reads. Both
        // configurations are selected again for every channel, because the loop switches between
        // them.
        bool read = powerOn->SetConfiguration(from);
        for (int i = 0; i < kCount; ++i)
            read = powerOn->GetByte(settings[i], values[i], channel) && read;
        // What could not be read is not copied over what is there.
        if (!powerOn->SetConfiguration(to) || !read)
            continue;
        for (int i = 0; i < kCount; ++i)
            powerOn->SetByte(settings[i], values[i], channel);
        if (to != 0)
            continue;
        // Into the working set: the frames showing the channel follow.
        bool shown = false;
        for (int slot = 0; slot < kFrameSlots; ++slot) {
            if (!ShowsChannel(slot, channel))
                continue;
            shown = true;
            for (int line = 0; line < kAuxiliaryLines; ++line)
                SetAuxLine(slot, line, values[line]);
        }
        if (shown) {
            m_message.SetChannel(channel);
            m_message.SetParam(CalDisplayParameter(values[3] != 0, values[4] != 0));
            OnCalDisplay(m_message);
        }
    }
    // Configuration 0 is selected again whatever from and to were, also after channels that were
    // skipped; otherwise later reads and writes of settings would go to the copy's target.
    powerOn->SetConfiguration(0);
    m_message = kept;
    return true;
}

// Records which buttons a channel shows and adds or removes them in its frames. The channel
// indexes the two arrays unchecked, so it must already be in range, as OnCalDisplay makes sure.
void cAppMeasure::ShowCalibrationDisplay(int channel, bool zero, bool tare)
{
    // These flags outlive the call: DrawNewReading consults the zero flag before it shows a hidden
    // zero button again, and QueryCalDisplay answers from both.
    m_zeroShown[channel] = zero;
    m_tareShown[channel] = tare;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
        if (!ShowsChannel(slot, channel))
            continue;
        sMeasureFrame& frame = m_frames[slot];
        const struct {
            cGIconButton* button;
            bool shown;
        } buttons[] = {{&frame.zeroButton, zero}, {&frame.tareButton, tare}};
        for (const auto& b : buttons) {
            // The panel is asked first, so repeating the same display neither adds a button twice
            // nor removes one that is not there.
            const bool there = frame.panel.Contains(b.button);
            if (b.shown && !there)
                frame.panel.Add(b.button, 0);
            else if (!b.shown && there)
                frame.panel.Remove(b.button);
        }
    }
}

const cResponse* cAppMeasure::OnCalDisplay(cMessage& message)
{
    TakeMessage(message);
    const std::string text = message.GetParamUpper();
    // A channel number of kChannelCount or more is taken as channel A.
    const int channel = message.GetChannel() < kChannelCount ? message.GetChannel() : kChannelA;
    // The barometric channel never gets the tare button, even if the keyword asks for it.
    const bool tare = Holds(text, "TARE") && channel != kChannelBarometric;
    // Tested apart from tare, so a keyword holding both words shows both buttons.
    const bool zero = Holds(text, "ZERO");
    ShowCalibrationDisplay(channel, zero, tare);
    cPowerOn* powerOn = cPowerOn::GetInstance();
    powerOn->SetByte(SETTING_CAL_DISPLAY_2, tare ? 1 : 0, channel);
    powerOn->SetByte(SETTING_CAL_DISPLAY_1, zero ? 1 : 0, channel);
    // A display without the tare button ends a tare that is on; a tare that
    // is off is left alone, since switching it off again resets the peaks
    // (the frames replay the stored display at every change of view).
    m_message.SetChannel(channel);
    if (!Holds(text, "TARE") && Ask(QRY_TARE_EN, m_message)->GetFieldBool(0)) {
        m_message.SetParam("FALSE");
        cCommand::Instance()->Execute(CMD_TARE, m_message);
    }
    m_response.Clear();
    m_response.SetOk(true);
    m_response.SetDCode(DCODE_DISPLAY_SETTING);
    return &m_response;
}

// Answers from the flags of what is shown, not from the settings: 1 for tare, 2 for zero, 0 for
// none. With both buttons shown, tare is the answer.
const cResponse* cAppMeasure::QueryCalDisplay(cMessage& message)
{
    const int channel = message.GetChannel() < kChannelCount ? message.GetChannel() : kChannelA;
    struct sAnswer {
        TextId text;
        int number;
    };
    const sAnswer answer = m_tareShown[channel] ? sAnswer{kTextTare, 1}
                           : m_zeroShown[channel] ? sAnswer{kTextZero, 2}
                                                  : sAnswer{kTextNone, 0};
    m_response.Clear();
    m_response.SetText(cLanguage::EnglishText(answer.text));
    m_response.SetTextId(answer.text);
    m_response.SetNumber(answer.number);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppMeasure::OnLeakTest15sStart(cMessage& message)
{
    m_response.Clear();
    // Cleared before the start, so that LeakText takes the new test's result once it is complete;
    // while the flag is set it keeps the old text.
    m_leakResultShown[message.GetChannel() < kChannelCount ? message.GetChannel() : kChannelA] = false;
    // The reply of the started command is copied, so the caller sees whether the start itself
    // succeeded.
    m_response = *cCommand::Instance()->Execute(CMD_LEAK_TEST_MIN15S_START, message);
    return &m_response;
}

// ---- the reading ----

cMString cAppMeasure::ReadingText(const cMessage& argument) const
{
    // A copy, because the source is changed to local and the argument is the caller's.
    cMessage message = argument;
    message.SetSource(SOURCE_LOCAL);
    const bool baratron = cOption::IsInstalled(OPTION_BARATRON_ZERO);
    // Asked before the presence test, so for channel A the error mark wins over the mark for a
    // missing module.
    if (baratron && message.GetChannel() == kChannelA && Ask(QRY_MSERROR, message)->GetFieldBool(0))
        return cMString(kModuleErrorMarked);
    if (!Ask(QRY_PRESENT, message)->GetFieldBool(0))
        return cMString(baratron ? kNoModuleMarked : kNoReading);
    return cMString(Ask(QRY_DISPLAY_READING, message)->GetText());
}

// Brings a channel's frames up to date after a new reading: colours first, then the zero button,
// the reading with its auxiliary lines, the measure-type buttons and last the zero count. The flag
// pending is only ever set here, so the caller has to clear it beforehand.
void cAppMeasure::DrawNewReading(int channel, bool& pending)
{
    // The number is used as an array index further down, so one out of range ends the call here.
    if (static_cast<unsigned>(channel) >= kChannelCount)
        return;
    const unsigned hue = static_cast<unsigned>(channel);
    m_message.SetChannel(channel);
    const bool error = Ask(QRY_MSERROR, m_message)->GetFieldBool(0);
    cGTextWindow& reading = FindReadingWindow(channel);
    if (!error) {
        // The colours are set only when the text colour differs, so an unchanged window is left
        // alone.
        if (ColourDiffers(reading.GetColours().text, ChannelReadingColours(hue).text))
            reading.SetColours(ChannelReadingColours(hue));
        // Has to follow the normal colours: for channels A and C it may put green or amber over
        // them, and the other order would wipe that out again.
        if (cOption::IsInstalled(OPTION_BARATRON_ZERO))
            ShowVacuum(channel);
    } else if (!(cOption::IsInstalled(OPTION_BARATRON_ZERO) && channel == kChannelA)) {
        // Amber marks a module error. Channel A under BARATRON_ZERO is left out, as ReadingText
        // puts a mark in place of its reading.
        if (ColourDiffers(reading.GetColours().text, ColoursAmberText().text))
            reading.SetColours(ColoursAmberText());
    }

    cGIconButton& zero = FindZeroButton(channel);
    const unsigned category = GetUnitCategory(channel, 0);
    // A hidden zero button comes back only if the channel's calibration display includes it and
    // the unit is neither an altitude nor a speed.
    if (zero.IsHidden() && m_zeroShown[channel] && category != UNIT_KIND_ALTITUDE && category != UNIT_KIND_SPEED) {
        zero.SetFrameStyle(FrameStyleRoundBlack());
        zero.SetColours(ChannelButtonColours(hue));
        zero.Show();
        zero.Draw(false);
    }

    // Two characters of the reading a new reading; a window takes the next
    // reading only when it has drawn the last.
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
        if (!ShowsChannel(slot, channel))
            continue;
        // Set again for each slot, because calls made above, ShowVacuum among them, work on
        // m_message too.
        m_message.SetChannel(channel);
        if (SlotReadingWindow(channel, slot).DrawStringChars(ReadingText(m_message), 0, 2))
            pending = true;
        for (int line = 0; line < kAuxiliaryLines; ++line)
            SlotAuxLine(channel, line, slot).RedrawText(false);
    }
    // A reading on a channel up to C refreshes the button of every slot in view, not only those
    // that show this channel.
    if (channel <= kChannelC)
        for (int slot = FirstSlot(); slot < EndSlot(); ++slot)
            RefreshMeasureTypeButton(slot);
    // Comes last, so the frames are drawn before a waiting zero is completed and its box opens.
    // Six calls raise the count from 0 to 6; the seventh finds 6 and runs CompleteZero. Readings
    // of other channels do not count.
    CountZeroReading(channel);
}

void cAppMeasure::DrawReadings()
{
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
        sMeasureFrame& frame = m_frames[slot];
        // The whole text is drawn in one go here, from position 0 to its full length, not two
        // characters at a time as for a new reading.
        const cMString text = ReadingText(TextMessage(static_cast<unsigned>(frame.channel)));
        frame.reading.DrawStringChars(text, 0, static_cast<int>(text.Length()));
    }
}

// ---- text functors ----

cMessage& cAppMeasure::TextMessage(unsigned channel)
{
    // All text functions share this one message. The reference returned is good only until the
    // next call, which wipes the units and format set on it.
    m_textMessage.Reset();
    m_textMessage.SetSource(SOURCE_LOCAL);
    m_textMessage.SetChannel(static_cast<int>(channel));
    return m_textMessage;
}

const cResponse* cAppMeasure::Ask(int query, const cMessage& message) const
{
    // Read or copy the reply before the next command: the handlers of this class answer in the one
    // m_response, so a later call can overwrite what an earlier pointer shows.
    return cCommand::Instance()->Execute(query, message);
}

const cMString* cAppMeasure::ChannelButtonText(bool, unsigned slot)
{
    // Static because the caller receives a pointer to it. Each call overwrites the text of the one
    // before, whichever slot that was for.
    static cMString text;
    // The argument is a slot and not a channel, so the text follows whatever channel the frame
    // shows now. A slot out of range reads as channel A.
    const int channel = slot < kFrameSlots ? m_frames[slot].channel : kChannelA;
    cMessage& message = TextMessage(static_cast<unsigned>(channel));
    text = Text(Ask(QRY_CHAN_TO_TEXT, message)->GetNumber());
    if (channel == kChannelBarometric)
        return &text;
    if (!cOption::IsInstalled(OPTION_ADTS)) {
        text += Text(kTextColon);
        if (channel == kChannelComputed) {
            text += cMString(Ask(QRY_DELTAF, message)->GetText());
            return &text;
        }
        // Set once for both limits, so the low and the high end appear in the same unit and with
        // the same decimals.
        message.SetUnitsFrom(UNIT_BAR);
        message.SetUnitsTo(UNIT_DISPLAY0);
        message.SetNumericFormat(Ask(QRY_DECPT, message)->GetInt());
        text += cMString(Ask(QRY_RANGEMIN, message)->GetText());
        text += cMString("...");
        text += cMString(Ask(QRY_RANGEMAX, message)->GetText());
        return &text;
    }
    // Air data: the quantity an altitude or a speed unit shows.
    const unsigned category = GetUnitCategory(channel, 0);
    // Staying 0 means no quantity is added and the button shows the channel name alone, as for a
    // pressure unit or for an altitude unit on the computed channel.
    TextId quantity = 0;
    if (category == UNIT_KIND_ALTITUDE && channel != kChannelComputed)
        quantity = kTextAltitude;
    else if (category == UNIT_KIND_SPEED)
        quantity = kTextAirspeed;
    if (quantity != 0) {
        text += Text(kTextColon);
        text += Text(quantity);
    }
    return &text;
}

const cMString* cAppMeasure::UnitsButtonText(bool, unsigned channel)
{
    static cMString text;
    text = GetActiveUnitText(static_cast<int>(channel), 0);
    return &text;
}

const cMString* cAppMeasure::MeasureTypeButtonText(bool, unsigned channel)
{
    static cMString text;
    // The computed channel is differential by definition here, so QRY_ABSOLUTE is asked only for
    // the others.
    if (channel == kChannelComputed)
        text = Text(kTextDifferential);
    else
        text = Text(Ask(QRY_ABSOLUTE, TextMessage(channel))->GetFieldBool(0) ? kTextAbsolute : kTextGauge);
    return &text;
}

cMString cAppMeasure::PeakText(unsigned channel, int query, TextId arrow)
{
    cMessage& message = TextMessage(channel);
    // Kept aside because the message's format is switched to full precision for the overflow test
    // and then back to these decimals for the text.
    const int decimals = Ask(QRY_DECPT, message)->GetInt();
    message.SetUnitsFrom(UNIT_BASE);
    message.SetUnitsTo(UNIT_DISPLAY0);
    // The reply at the display's decimals is cut to the field: a peak too
    // wide for it, asked at full precision, shows the reading's overflow
    // mark instead.
    message.SetNumericFormat(FORMAT_FULL);
    const double peak = Ask(query, message)->GetDouble();
    cMString text;
    if (DisplayFieldOverflows(peak, decimals)) {
        text = cMString(DisplayOverflowMark(peak));
    } else {
        message.SetNumericFormat(decimals);
        text = cMString(Ask(query, message)->GetTrimmedText());
    }
    text += Text(arrow);
    return text;
}

const cMString* cAppMeasure::PeakMinText(bool, unsigned channel)
{
    // The minimum and the maximum each have their own buffer: both stand on the same button, and a
    // shared one would show the later text twice.
    static cMString text;
    text = PeakText(channel, QRY_PEAKMIN, kTextArrowDown);
    return &text;
}

const cMString* cAppMeasure::PeakMaxText(bool, unsigned channel)
{
    static cMString text;
    text = PeakText(channel, QRY_PEAKMAX, kTextArrowUp);
    return &text;
}

const cMString* cAppMeasure::RateText(bool, unsigned channel)
{
    static cMString text;
    cMessage& message = TextMessage(channel);
    // Rates take their decimals from QRY_RDECPT, not from the QRY_DECPT that readings and peaks
    // use.
    message.SetNumericFormat(Ask(QRY_RDECPT, message)->GetInt());
    text = cMString(WithoutMinusZero(Ask(QRY_DISPLAY_RATE, message)->GetText()));
    text += Text(kTextBlank);
    text += Text(kTextSlash);
    text += GetUnitTextOfKind(static_cast<int>(channel), 0, UNIT_KIND_TIME);
    return &text;
}

const cMString* cAppMeasure::SecondaryReadingText(bool, unsigned channel)
{
    static cMString text;
    cMessage& message = TextMessage(channel);
    // Trimmed, so that exactly one blank separates the value from its unit.
    text = cMString(Ask(QRY_AUXILIARY_DISPLAY_READING, message)->GetTextUpperTrimmed());
    text += Text(kTextBlank);
    text += cMString(Ask(QRY_SUB_UNITS, message)->GetText());
    return &text;
}

const cMString* cAppMeasure::UncertaintyText(bool, unsigned channel)
{
    static cMString text;
    cMessage& message = TextMessage(channel);
    message.SetParam(channel);
    message.SetNumericFormat(Ask(QRY_DECPT, message)->GetInt());
    message.SetUnitsFrom(UNIT_BASE);
    message.SetUnitsTo(UNIT_DISPLAY0);
    text = cMString(Ask(QRY_UNCERTAINTY, message)->GetText());
    text += Text(kTextBlank);
    message.SetUnitsTo(UNIT_NONE);
    text += cMString(Ask(QRY_UNITS, message)->GetText());
    return &text;
}

const cMString* cAppMeasure::TemperatureText(bool, unsigned channel)
{
    static cMString text;
    cMessage& message = TextMessage(channel);
    // One fixed decimal, whatever decimals the channel's reading has.
    message.SetNumericFormat(FORMAT_FIXED_1);
    text = cMString(Ask(QRY_TEMPERATURE, message)->GetText());
    text += Text(kTextBlank);
    text += GetUnitTextOfKind(static_cast<int>(channel), 0, UNIT_KIND_TEMPERATURE);
    return &text;
}

// Puts every channel's leak line back to its first state, so the next LeakText call shows "Start"
// again.
void cAppMeasure::ForgetLeakLines()
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        g_leakStart[channel] = true;
        g_leakText[channel] = cMString();
    }
}

const cMString* cAppMeasure::LeakText(bool, unsigned channel)
{
    // The channel indexes the arrays below, so one out of range is taken as A.
    if (channel >= kChannelCount)
        channel = kChannelA;
    cMString& text = g_leakText[channel];
    cMessage& message = TextMessage(channel);
    // The branches go by priority. The first call shows "Start" even if a test is running; after
    // that a running test replaces whatever stood there, and a finished one gives its result. If
    // none applies, the text stays as it was.
    if (g_leakStart[channel]) {
        text = Text(kTextStart);
        text += cMString(kLeakUnit);
        g_leakStart[channel] = false;
    } else if (Ask(QRY_LEAK_TEST_MIN15S_IN_PROCESS, message)->GetFieldBool(0)) {
        text = cMString(kLeakRunning);
    } else if (!m_leakResultShown[channel] && Ask(QRY_LEAK_TEST_MIN15S_COMPLETE, message)->GetFieldBool(0)) {
        message.SetNumericFormat(Ask(QRY_RDECPT, message)->GetInt());
        text = cMString(WithoutMinusZero(Ask(QRY_RATE_LTM, message)->GetText()));
        text += Text(kTextBlank);
        text += Text(kTextSlash);
        text += cMString("LTM");
        // The result is taken once per test. Later calls skip the query and keep this text until
        // OnLeakTest15sStart clears the flag.
        m_leakResultShown[channel] = true;
    }
    return &text;
}
