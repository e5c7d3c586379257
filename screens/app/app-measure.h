// The measurement screen (ScreenId 0), the instrument's main display: the
// live pressure of up to three channels at once.
//
// Six frame slots make three display formats: 0 one large frame (slot 0),
// 1 two stacked frames (slots 1 and 2), 2 three (slots 3, 4 and 5). Only
// the panels of the current format are children of the screen; the other
// slots keep their windows, channels and lines until their format returns.
// A frame shows its channel's label and range, the reading, the unit and
// measure type, a zero or a tare button and three auxiliary lines (none,
// peak, rate, secondary reading, uncertainty, temperature, the 15-second
// leak result). Every text is asked for at each drawing through the
// windows' text functors; a reading is drawn two characters a new reading
// of its channel.
//
// The line types and the calibration display (zero and tare buttons) are
// per channel, in the settings store (settings 96 to 98, 212 and 213), and
// go to every frame showing the channel whenever a frame gets a channel.
//
// The screen manager builds the one screen with StyleAppArea, shows it
// (Activate) and sets its format and frame channels; everything else goes
// through the screen's commands, registered on every channel.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-base.h"
#include "screens/app/app-measure-frame.h"
#include "screens/input/input-numeric.h"
#include "utility/channels.h"
#include "utility/mstring.h"
#include "utility/zero-log.h"

class cAppMeasure : public cAppBase {
public:
    static constexpr int kScreenId = 0;
    static constexpr int kFrameSlots = 6;
    static constexpr int kAuxiliaryLines = kMeasureAuxLines;
    static constexpr int kFormats = 3;

    // Builds every frame and registers the screen's commands on all five
    // channels; the format and the frames' channels come later from the
    // screen manager.
    explicit cAppMeasure(const WindowAttributes& attributes);
    ~cAppMeasure() override;

    // The show entry: the message (no conversion, channel 0) through the
    // reset command's handler.
    void Activate(const cMessage& message);

    // 0 one frame, 1 two, 2 three.
    int GetDisplayFormat() const { return m_displayFormat; }
    // Shows the format's frames and sets each of them to its channel again;
    // after start-up an unchanged format does nothing, and a change made on
    // this screen brings the menu back beside it. A format outside 0..2 is
    // refused (false, nothing changes). Nothing is drawn.
    bool SetDisplayFormat(int format);
    // The channel of a slot 0 to 5 (0 for any other slot).
    int GetFrameChannel(int slot) const;
    // The slot shows the channel: colours, button commands, the channel
    // button pressable in slot 0 while two channels are present, and the
    // stored lines and calibration display of every channel again. A slot
    // outside 0..5 or a channel outside 0..4 is refused (false).
    bool SetFrameChannel(int slot, int channel);
    // The format and channels of an air-data instrument mode; false when
    // the mode sets none (nothing changed).
    bool ApplyInstrumentMode(int mode);
    // The slot belongs to the current format.
    bool IsFrameSlotUsed(int slot) const;

    // The start-up flag, set when the program starts and cleared by the
    // instrument manager at the end of its start-up: meanwhile an unchanged
    // format is shown again, the menu is never reopened and the measure-type
    // buttons are never drawn on their own.
    static void SetStartup(bool startup);
    static bool IsStartup();
    // Tests: what the screens share for the program's run (the start-up
    // flag, the leak lines, the zero's count and vacuum stopwatch) as at its
    // start.
    static void ResetForTests();

    // The stored line types and calibration display of every channel to the
    // frames showing it (a temperature line only while the module reports a
    // temperature; none of the two buttons on the computed channel). True.
    bool RestoreSettings();
    // The line types and calibration display of every channel from one
    // configuration to another; into configuration 0 they are applied to
    // the frames as well. True.
    bool CopySettings(int from, int to);

    // 1, 4, 6, 26, 47 and 24 draw the whole screen (24 re-attaches the lines
    // first); 10, 13 and 27 rebuild the frames; 12 draws the channel's new
    // reading. False while a reading has characters still to draw.
    bool HandleEvent(int code, int param) override;
    // The whole screen, the frames' readings at once: the present reading
    // of each channel shown, whole.
    bool Draw(bool pressed) override;

    // The reading a frame shows for the message's channel, always in the
    // front panel's form whoever asks: the display reading padded to 9
    // characters (the overflow mark of 8 when it does not fit), blanks
    // without a module (with BARATRON_ZERO "?" last), ">" last on channel A
    // in error with BARATRON_ZERO.
    cMString ReadingText(const cMessage& message) const;
    // The channel's frames offer a choice of measure type: a sensor channel
    // (C only with ADTS) showing a pressure unit other than % of range.
    static bool HasMeasureTypeChoice(int channel);
    // The line type a CMD_AUXDISP keyword chooses: the first row of the
    // type table whose words the keyword holds and whose condition is met.
    static int AuxLineType(const std::string& keyword, bool hasTemperature);

    // Windows of the frames by channel, for the first slot of the current
    // format that shows it, or of the given slot when it shows it; a window
    // of size 0 x 0 that draws nothing otherwise.
    cGTextWindow& FindReadingWindow(int channel);
    cGIconButton& FindZeroButton(int channel);
    cGTextWindow& SlotReadingWindow(int channel, int slot);
    cGIconButton& SlotAuxLine(int channel, int line, int slot);

    // The vacuum of channel A against which channel C is zeroed under
    // BARATRON_ZERO; VACUUM_NONE without the option.
    enum eVacuumState { VACUUM_NONE, VACUUM_TOO_HIGH, VACUUM_TOO_LOW, VACUUM_UNSTABLE, VACUUM_GOOD };
    int GetVacuumState();
    // The value lies in the zero window, both limits widened by a
    // ten-millionth of the range span and both counting.
    static bool IsInZeroWindow(double value, double lower, double upper, double span);
    // The screen's own keypad, on which an absolute zero's value is typed.
    cInputNumeric& ZeroKeypad() { return m_zeroKeypad; }

private:
    // The run's leak lines and zero state at the program's start.
    static void ForgetLeakLines();
    static void ForgetZero();
    enum eAsker { ASKER_UNITS_BUTTON, ASKER_LINE };
    // The text of a window, asked with the channel at each drawing.
    using tLineText = const cMString* (cAppMeasure::*)(bool, unsigned);
    // The auxiliary line types 0 to 6 (app-measure-lines.cpp).
    static constexpr int kAuxLineTypeCount = 7;
    struct sAuxLineType;
    static const sAuxLineType kAuxLineTypes[kAuxLineTypeCount];

    // ---- frames (app-measure-frames.cpp) ----
    void BuildFrames();
    void BuildFrame(int slot);
    // The slots of the current format: the first and one past the last.
    int FirstSlot() const;
    int EndSlot() const;
    bool ShowsChannel(int slot, int channel) const;
    void RebuildFrame(int slot);
    void RefreshMeasureTypeButton(int slot);
    // The zero button of a slot set for the channel's measure type: an
    // absolute sensor's opens the entry of the zero value (unless its
    // command is kept), a gauge sensor's zeroes to 0 at every press.
    void ConfigureZeroButton(int slot, bool absolute, bool keepDownCommand);
    bool CurrentMenuIsThis();

    // ---- lines, readings and calibration display (app-measure-lines.cpp) ----
    void SetAuxLine(int slot, int line, int type);
    void ReapplyAuxLines();
    // The channel's calibration display in every frame showing it.
    void ShowCalibrationDisplay(int channel, bool zero, bool tare);
    void DrawNewReading(int channel, bool& pending);
    // Each shown frame's reading drawn whole (after the frames were drawn).
    void DrawReadings();
    static const char* CalDisplayParameter(bool zero, bool tare);

    // ---- commands (app-measure.cpp) ----
    void RegisterCommands();
    // A command's message taken as the screen's own, which stays the front
    // panel's (source 1) whoever sent the command: what the screen asks and
    // what its buttons run are the screen's.
    void TakeMessage(const cMessage& message);
    const cResponse* OnReset(cMessage& message);
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnUnits(cMessage& message);
    const cResponse* OnRateUnits(cMessage& message);
    const cResponse* OnSubUnits(cMessage& message);
    const cResponse* OnTemperatureUnits(cMessage& message);
    const cResponse* OnMeasureType(cMessage& message);
    const cResponse* OnTare(cMessage& message);
    // The units dialog, after the other down buttons of the shown frames are
    // put up: of the units buttons (but the asking one) or of the lines.
    const cResponse* OpenUnits(const cMessage& message, eAsker asker, int unitsKind, int index);

    const cResponse* OnAuxDisplay(cMessage& message);
    const cResponse* OnAuxDisplayReload(cMessage& message);
    const cResponse* QueryAuxDisplay(cMessage& message);
    const cResponse* OnCalDisplay(cMessage& message);
    const cResponse* QueryCalDisplay(cMessage& message);
    const cResponse* OnLeakTest15sStart(cMessage& message);

    // ---- text functors: each keeps its own text (app-measure-lines.cpp) ----
    const cMString* ChannelButtonText(bool pressed, unsigned slot);
    const cMString* UnitsButtonText(bool pressed, unsigned channel);
    const cMString* MeasureTypeButtonText(bool pressed, unsigned channel);
    const cMString* PeakMinText(bool pressed, unsigned channel);
    const cMString* PeakMaxText(bool pressed, unsigned channel);
    // A peak in the display unit at the channel's decimals, then its arrow.
    cMString PeakText(unsigned channel, int query, TextId arrow);
    const cMString* RateText(bool pressed, unsigned channel);
    const cMString* SecondaryReadingText(bool pressed, unsigned channel);
    const cMString* UncertaintyText(bool pressed, unsigned channel);
    const cMString* TemperatureText(bool pressed, unsigned channel);
    const cMString* LeakText(bool pressed, unsigned channel);
    // The functors' queries go with a message of their own, so that drawing
    // never changes what the screen's commands send.
    cMessage& TextMessage(unsigned channel);
    const cResponse* Ask(int query, const cMessage& message) const;

    // ---- the zero procedure (app-measure-zero.cpp) ----
    // The zero waiting for its channel's readings to settle.
    struct sPendingZero {
        bool pending = false;
        int channel = 0;
        cMString label;         // the box's channel line
        std::string valueText;  // the value to zero to, in the display unit
    };
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* Zero(cMessage& message);
    const cResponse* OnZeroOk(cMessage& message);
    const cResponse* OnZeroOutOfRange(cMessage& message);
    const cResponse* OnZeroLogClear(cMessage& message);
    const cResponse* QueryZeroLog(cMessage& message);
    void ClearZero();
    void LockZeroButtons(bool lock);
    // A new reading of the channel counted towards the pending zero; the
    // seventh after arming runs it.
    void CountZeroReading(int channel);
    void CompleteZero();
    std::string ZeroLogLine();
    // The information box titled "Information" with the message's text and
    // label, its OK running the command (none for CMD_NONE), opened.
    const cResponse* OpenInformationBox(cMessage& box, int okCommand);
    const cMString* ZeroMinText(bool pressed, unsigned channel);
    const cMString* ZeroMaxText(bool pressed, unsigned channel);
    cMString ZeroLimitText(int query, unsigned channel);
    double VacuumPressure();
    bool IsVacuumInTolerance();
    bool IsInformationBoxOpen();
    // What a new reading of channel A or C shows of the vacuum.
    void ShowVacuum(int channel);

    sMeasureFrame m_frames[kFrameSlots];
    int m_displayFormat = 0;
    int m_primaryChannel = kChannelA;
    // Per channel: the zero and the tare button are part of its frames; the
    // last 15-second leak result has been taken into its leak lines.
    bool m_zeroShown[kChannelCount] = {};
    bool m_tareShown[kChannelCount] = {};
    bool m_leakResultShown[kChannelCount] = {};
    cMessage m_textMessage;
    // What the look-ups give for a channel no frame shows: windows of size
    // 0 x 0, never added anywhere, into which drawing draws nothing.
    cGTextWindow m_placeholderText;
    cGIconButton m_placeholderButton;
    cInputNumeric m_zeroKeypad;
    sPendingZero m_pendingZero;
    cZeroLog m_zeroLog;
};
