// What the two-point and one-point calibration screens share: one channel
// of their own, the calibration state entered on every activation, the
// unit button and the absolute/gauge label under the reading, the keypad
// with its limit line, the "Save Cal Data?" prompt and the way back to the
// menu on the screen's own item.
//
// A screen gives its command ids as data and fills in its rows, its
// reading, what an activation starts with, what a new reading does and the
// numbers of the keypad's limit line. Its constructor builds its windows,
// then FinishPanel adds the shared ones after them.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-base.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

// One row of a calibration screen's table: its label (English in the
// row's message), picture, the command of a touch while it is up with its
// index, and its console key.
struct sCalibrationRow {
    TextId label;
    IconId icon;
    int command;
    int index;
    char hotKey;
};

// A calibration screen's number, title and the commands it answers alike.
struct sCalibrationScreen {
    int screenId;
    TextId title;
    int channelCommand;
    int resetCommand;
    int unitsCommand;
    int saveCommand;
    int saveOkCommand;
    int saveCancelCommand;
};

class cAppCalibrationBase : public cAppBase {
public:
    // The marker picture beside the row of the reading.
    static constexpr IconId kMarkerIcon = 29;

    ~cAppCalibrationBase() override;

    // A new calibration of the screen's channel: the calibration state
    // entered, the rows set up afresh. The message's channel is not used. 1.
    int Activate(const cMessage& message);
    // The base's handling (1, 4: the whole screen); 10: the panel, every
    // value in the new unit; 12: the reading (any channel's); 47: the
    // panel. True.
    bool HandleEvent(int code, int param) override;
    int GetChannel() const { return m_channel; }

    // Text sources.
    const cMString* UnitButtonText(bool pressed, unsigned channel);
    const cMString* AbsGaugeText(bool pressed, unsigned channel);
    const cMString* ReadingText(cMessage& message);
    // The keypad's limit line for the row: "↓" and the lowest value, the
    // highest and "↑".
    const cMString* KeypadMinText(bool pressed, unsigned row);
    const cMString* KeypadMaxText(bool pressed, unsigned row);

    cGIconButton& UnitButton() { return m_unitButton; }
    cInputNumeric& Keypad() { return m_keypad; }
    cInputNag& Prompt() { return m_prompt; }

protected:
    cAppCalibrationBase(const WindowAttributes& attributes, const sCalibrationScreen& screen);

    // What an activation presets before the reset.
    virtual void StartCalibration() = 0;
    // The reading's window and the rows, set up on each activation.
    virtual void SetUpReading() = 0;
    virtual void SetUpRows() = 0;
    // Every row up, for the reset (nothing drawn).
    virtual void ResetRows() = 0;
    // Every down row but the kept one set up and drawn.
    virtual void ReleaseRows(int keptRow) = 0;
    // Event 12, after the base's.
    virtual void OnNewReading() = 0;
    // The number at one end of the row's limit line, "" when the row has none.
    virtual std::string LimitText(unsigned row, bool highest) = 0;

    // The shared windows added to the panel after the screen's own, and
    // the panel to the screen.
    void FinishPanel();
    // A row of a group as its table gives it, its texts dropped for the
    // screen's text sources.
    cGIconButton* SetUpRow(cGRadioButtons& group, unsigned row, const sCalibrationRow& record);
    // The channel row: live with two or more sensors, else disabled in clear colours.
    void SetUpChannelRow(cGRadioButtons& group, unsigned row);
    // The marker on a row, fixed in the channel's value colours.
    void SetUpMarker(cGRadioButtons& group, unsigned row);
    // A row live in the channel's colours or dimmed.
    void EnableRow(cGRadioButtons& group, unsigned row, bool enabled);
    // Every down row of the group but the kept one set up and drawn.
    static void ReleaseGroup(cGRadioButtons& group, int keptRow);
    void ReleaseUnitButton();

    // The keypad for the row, its OK the command: title "New Value", the
    // screen's entry type and length, the row's limit line.
    void SetUpKeypad(const cMessage& message, unsigned row, int okCommand);
    void ShowKeypad();

    // The unit button, the label and the rows up (nothing drawn).
    void ResetButtons();
    // The screen's reset, then the menu on its item.
    void ResetAndReturnToMenu();
    // CMD_INPUT_MENU with the screen's item, with the work message.
    void ReturnToMenu();
    // The keypad's answer to an entry: accepted, the reset and the menu.
    const cResponse* FinishEntry(cResponse result);
    const cResponse* Answer(bool ok, int code = 0);

    cGWinCollection m_calPanel;
    cGIconButton m_unitButton;
    cGIconButton m_absGauge;
    cInputNag m_prompt;
    cInputNumeric m_keypad;
    int m_channel = 0;
    int m_sensorCount = 0;
    cMessage m_work;
    cResponse m_answer;

private:
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnReset(cMessage& message);
    const cResponse* OnUnits(cMessage& message);
    const cResponse* OnSave(cMessage& message);
    const cResponse* OnSaveOk(cMessage& message);
    const cResponse* OnSaveCancel(cMessage& message);

    const sCalibrationScreen& m_screen;
    // One buffer per text source, so that two texts of a draw do not meet.
    cMString m_unitText;
    cMString m_absGaugeText;
    cMString m_readingText;
    cMString m_minText;
    cMString m_maxText;
};
