// The two-point calibration screen (ScreenId 15): the zero and span of one
// channel's sensor fitted from two points. For each point the operator
// enters the reference (the true pressure) and the reading the instrument
// showed at it, on the screen's own keypad or by a touch on the present
// reading; Adjust asks the sensor manager for the fit, which it writes
// into the module whole or not at all; Save, after its prompt, makes it
// permanent there.
//
// The screen checks nothing itself: the set commands of the four values
// and the fit refuse what lies outside their windows, and the limit line
// of the keypad only shows those windows. Every number shown is asked at
// draw time, in the unit in force, and a change of the unit draws the
// screen's values again.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "screens/app/app-calibration-base.h"
#include "utility/mstring.h"

class cAppTwoPoint : public cAppCalibrationBase {
public:
    static constexpr int kScreenId = 15;
    static constexpr unsigned kChannelRows = 4;
    static constexpr unsigned kActionRows = 6;
    // The action rows.
    enum eRow : unsigned { kHighReference, kHighReading, kLowReference, kLowReading, kAdjust, kSave };

    explicit cAppTwoPoint(const WindowAttributes& attributes);
    ~cAppTwoPoint() override;

    // The reading button acts while a reading row is selected; a change is
    // reported.
    bool UpdateCopyButton();

    // Text sources.
    const cMString* ChannelRowText(bool pressed, unsigned row);
    const cMString* EmptyText(bool pressed);
    const cMString* RowLabelText(bool pressed, unsigned row);
    const cMString* RowValueText(bool pressed, unsigned row);

    cGRadioButtons& ChannelGroup() { return m_channelGroup; }
    cGRadioButtons& ActionGroup() { return m_actionGroup; }
    cGTextButton& ReadingButton() { return m_readingButton; }

private:
    // Every activation starts with the references at the range ends and
    // the readings to enter.
    void StartCalibration() override;
    void SetUpReading() override;
    void SetUpRows() override;
    // The channel row stays down through one reset while its dialog is open.
    void ResetRows() override;
    void ReleaseRows(int keptActionRow) override;
    // The reading redrawn; the reading button follows the selected row.
    void OnNewReading() override;
    std::string LimitText(unsigned row, bool highest) override;

    void RegisterCommands();
    const cResponse* OnHeader(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* OnAdjust(cMessage& message);
    const cResponse* OnCopyReadingToActual(cMessage& message);

    // The two limits of the row's window in the display unit.
    bool Limits(unsigned row, double& minimum, double& maximum);
    double AskNumber(int query);

    cGRadioButtons m_channelGroup;
    cGRadioButtons m_actionGroup;
    cGRadioButtons m_markerColumn;
    cGTextButton m_readingButton;
    bool m_lowReferenceEntered = false;
    bool m_lowReadingEntered = false;
    bool m_highReferenceEntered = false;
    bool m_highReadingEntered = false;
    int m_editRow = 0;
    int m_headerRow = -1;
    // One buffer per text source, so that two texts of a draw do not meet.
    cMString m_channelLine;
    cMString m_label;
    cMString m_value;
};
