// The one-point calibration screen (ScreenId 14): the zero of one channel's
// sensor moved so that the present reading shows the reference entered,
// which must lie within 1 % of the span around that reading (CMD_ZERO
// checks; the keypad's limit line only shows the window). The zero goes
// to the module at once; Save, after its prompt, makes it permanent there.
//
// It shares with the two-point screen its base (the unit button, the
// label, the keypad and the save prompt) and the channel line and reading
// texts (screens/app/app-twopoint-texts.h), and has one row list: the
// channel, the reference and Save, which stays dimmed on each visit until
// a reference was accepted.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "gui/text-window.h"
#include "screens/app/app-calibration-base.h"
#include "utility/mstring.h"

class cAppOnePoint : public cAppCalibrationBase {
public:
    static constexpr int kScreenId = 14;
    static constexpr unsigned kRows = 10;
    static constexpr unsigned kChannelRow = 0;
    static constexpr unsigned kReferenceRow = 5;
    static constexpr unsigned kSaveRow = 9;

    explicit cAppOnePoint(const WindowAttributes& attributes);
    ~cAppOnePoint() override;

    // Text sources.
    const cMString* RowLabelText(bool pressed, unsigned row);
    const cMString* RowValueText(bool pressed, unsigned row);

    cGRadioButtons& Rows() { return m_rows; }
    cGTextWindow& ReadingDisplay() { return m_reading; }

private:
    // Save dimmed until a reference is accepted; no calibration value is sent.
    void StartCalibration() override;
    void SetUpReading() override;
    void SetUpRows() override;
    void ResetRows() override;
    void ReleaseRows(int keptRow) override;
    // The reading redrawn.
    void OnNewReading() override;
    // The zero window around the present reading.
    std::string LimitText(unsigned row, bool highest) override;

    void RegisterCommands();
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);

    cGRadioButtons m_rows;
    cGTextWindow m_reading;
    bool m_zeroed = false;
    cMString m_label;
    cMString m_value;
};
