// The two-point calibration screen (ScreenId 15): the zero and span of one
// channel's sensor fitted from two points. For each point the operator
// enters the reference (the true pressure) and the reading the instrument
// showed at it, on the screen's own keypad or by a touch on the present
// reading; Adjust asks the sensor manager for the fit and writes zero and
// span to the module; Save, after its prompt, makes them permanent there.
//
// The screen checks nothing itself: the set commands of the four values
// and the fit refuse what lies outside their windows, and the limit line
// of the keypad only shows those windows. Every number shown is asked at
// draw time, but an entered reading keeps the text read back when it was
// accepted (in the unit then in force).
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-base.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cAppTwoPoint : public cAppBase {
public:
    static constexpr int kScreenId = 15;
    static constexpr unsigned kChannelRows = 4;
    static constexpr unsigned kActionRows = 6;
    // The action rows.
    enum eRow : unsigned { kHighReference, kHighReading, kLowReference, kLowReading, kAdjust, kSave };

    explicit cAppTwoPoint(const WindowAttributes& attributes);
    ~cAppTwoPoint() override;

    // A new calibration of the screen's channel: the calibration state
    // entered, the references preset to the range ends, the readings to
    // enter, Adjust and Save dimmed. The message's channel is not used. 1.
    int Activate(const cMessage& message);
    // The base's handling (1, 4: the whole screen); 10: the unit button; 12:
    // the reading, and the reading button when the copy rule changes it;
    // 47: the panel. True.
    bool HandleEvent(int code, int param) override;
    int GetChannel() const { return m_channel; }

    // The reading button acts while a reading row is selected; a change is
    // reported.
    bool UpdateCopyButton();

    // Text sources.
    const cMString* ChannelRowText(bool pressed, unsigned row);
    const cMString* EmptyText(bool pressed);
    const cMString* RowLabelText(bool pressed, unsigned row);
    const cMString* RowValueText(bool pressed, unsigned row);
    const cMString* UnitButtonText(bool pressed, unsigned channel);
    const cMString* AbsGaugeText(bool pressed, unsigned channel);
    const cMString* ReadingText(cMessage& message);
    const cMString* KeypadMinText(bool pressed, unsigned row);
    const cMString* KeypadMaxText(bool pressed, unsigned row);

    cGRadioButtons& ChannelGroup() { return m_channelGroup; }
    cGRadioButtons& ActionGroup() { return m_actionGroup; }
    cGTextButton& ReadingButton() { return m_readingButton; }
    cGIconButton& UnitButton() { return m_unitButton; }
    cInputNumeric& Keypad() { return m_keypad; }
    cInputNag& Prompt() { return m_prompt; }

private:
    void RegisterCommands();
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnReset(cMessage& message);
    const cResponse* OnUnits(cMessage& message);
    const cResponse* OnHeader(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* OnAdjust(cMessage& message);
    const cResponse* OnSave(cMessage& message);
    const cResponse* OnSaveOk(cMessage& message);
    const cResponse* OnSaveCancel(cMessage& message);
    const cResponse* OnCopyReadingToActual(cMessage& message);

    // The row's message: the screen's channel, the index, the English label.
    cMessage RowMessage(TextId label, int index) const;
    void SetUpRows();
    // Every down row set up and drawn, but the one of the action group kept.
    void ReleaseRows(int keptActionRow);
    void ReleaseUnitButton();
    void EnableActionRow(unsigned row, bool enabled);
    // CMD_INPUT_MENU with this screen's item, with the work message.
    void ReturnToMenu();
    // The two limits of the row's window in the display unit.
    bool Limits(unsigned row, double& minimum, double& maximum);
    double AskNumber(int query);
    const cResponse* Answer(bool ok, int code = 0);

    cGWinCollection m_calPanel;
    cGRadioButtons m_channelGroup;
    cGRadioButtons m_actionGroup;
    cGRadioButtons m_markerColumn;
    cGTextButton m_readingButton;
    cGIconButton m_unitButton;
    cGIconButton m_absGauge;
    cInputNag m_prompt;
    cInputNumeric m_keypad;
    cMString m_lowReadingText;
    cMString m_highReadingText;
    bool m_lowReferenceEntered = false;
    bool m_lowReadingEntered = false;
    bool m_highReferenceEntered = false;
    bool m_highReadingEntered = false;
    int m_editRow = 0;
    int m_headerRow = -1;
    int m_channel = 0;
    int m_sensorCount = 0;
    cMessage m_work;
    cResponse m_answer;
    // One buffer per text source, so that two texts of a draw do not meet.
    cMString m_channelLine;
    cMString m_label;
    cMString m_value;
    cMString m_unitText;
    cMString m_absGaugeText;
    cMString m_readingText;
    cMString m_minText;
    cMString m_maxText;
};
