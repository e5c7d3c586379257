// The one-point calibration screen (ScreenId 14): the zero of one channel's
// sensor moved so that the present reading shows the reference entered,
// which must lie within 1 % of the span around that reading (CMD_ZERO
// checks; the keypad's limit line only shows the window). The zero goes
// to the module at once; Save, after its prompt, makes it permanent there.
//
// It shares the channel line, reading, unit button and absolute/gauge label
// of the two-point screen (screens/app/app-twopoint-texts.h) and has one
// row list: the channel, the reference and Save, which stays dimmed on each
// visit until a reference was accepted.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "gui/gui-wincoll.h"
#include "gui/text-window.h"
#include "screens/app/app-base.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cAppOnePoint : public cAppBase {
public:
    static constexpr int kScreenId = 14;
    static constexpr unsigned kRows = 10;
    static constexpr unsigned kChannelRow = 0;
    static constexpr unsigned kReferenceRow = 5;
    static constexpr unsigned kSaveRow = 9;

    explicit cAppOnePoint(const WindowAttributes& attributes);
    ~cAppOnePoint() override;

    // The calibration state entered for the screen's channel, Save dimmed;
    // no calibration value is sent. The message's channel is not used. 1.
    int Activate(const cMessage& message);
    // The base's handling (1, 4: the whole screen); 10: the unit button; 12:
    // the reading; 47: the panel. True.
    bool HandleEvent(int code, int param) override;
    int GetChannel() const { return m_channel; }

    // Text sources.
    const cMString* RowLabelText(bool pressed, unsigned row);
    const cMString* RowValueText(bool pressed, unsigned row);
    const cMString* UnitButtonText(bool pressed, unsigned channel);
    const cMString* AbsGaugeText(bool pressed, unsigned channel);
    const cMString* ReadingText(cMessage& message);
    const cMString* KeypadMinText(bool pressed);
    const cMString* KeypadMaxText(bool pressed);

    cGRadioButtons& Rows() { return m_rows; }
    cGTextWindow& ReadingDisplay() { return m_reading; }
    cGIconButton& UnitButton() { return m_unitButton; }
    cInputNumeric& Keypad() { return m_keypad; }
    cInputNag& Prompt() { return m_prompt; }

private:
    void RegisterCommands();
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnReset(cMessage& message);
    const cResponse* OnUnits(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* OnSave(cMessage& message);
    const cResponse* OnSaveOk(cMessage& message);
    const cResponse* OnSaveCancel(cMessage& message);

    void SetUpRows();
    // Every down row but the kept one set up and drawn.
    void ReleaseRows(int keptRow);
    void ReleaseUnitButton();
    void ReturnToMenu();
    // A query's reply with units 91 -> 88 in the display decimals.
    cMString DisplayText(int query);
    const cResponse* Answer(bool ok, int code = 0);

    cGWinCollection m_calPanel;
    cGRadioButtons m_rows;
    cGTextWindow m_reading;
    cGIconButton m_unitButton;
    cGIconButton m_absGauge;
    cInputNag m_prompt;
    cInputNumeric m_keypad;
    bool m_zeroed = false;
    int m_channel = 0;
    int m_sensorCount = 0;
    cMessage m_work;
    cResponse m_answer;
    cMString m_label;
    cMString m_value;
    cMString m_unitText;
    cMString m_absGaugeText;
    cMString m_readingText;
    cMString m_minText;
    cMString m_maxText;
};
