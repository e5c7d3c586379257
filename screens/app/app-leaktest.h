// The leak-test screen (ScreenId 6): the dwell leak test of one channel.
// Ten rows (the channel, the dwell time, the pass rate, the status line and
// the start/stop button), the live reading, the units and measure-type
// buttons and a 3 x 2 table of the last result over the hidden rows 1 to 3.
//
// The channel manager runs the test; the screen only sends the leak-test
// commands and, while its button reads "Stop", asks the test's state at
// every new reading (event 12). A host's start reaches the screen through
// its own commands (channel, show, button), so a remote test shows the same
// way. The screen keeps its channel between showings and moves to the first
// present channel when its own is absent.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "gui/gui-table.h"
#include "gui/gui-wincoll.h"
#include "gui/text-window.h"
#include "screens/app/app-base.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cAppLeakTest : public cAppBase {
public:
    static constexpr int kScreenId = 6;
    static constexpr unsigned kRows = 10;
    // The rows that take a keypad value, the status line and the button.
    static constexpr int kDwellRow = 4;
    static constexpr int kPassRateRow = 5;
    static constexpr int kStatusRow = 8;
    static constexpr int kStartStopButton = 9;

    // Registers the screen's commands on all five channels.
    explicit cAppLeakTest(const WindowAttributes& attributes);
    ~cAppLeakTest() override;

    // The screen manager's show entry: every row, button and cell rebuilt
    // for the screen's own channel (the message's channel is not used).
    void Activate(const cMessage& message);
    // The base's handling, then: 1, 4 the whole screen; 10 the panel, every
    // value in the new unit, and the measure-type button brought up to
    // date; 12 the reading and, while a
    // test of the screen's runs, the completion poll; 47 the panel; 49 the
    // rows (the panel while a test runs: its status may have changed
    // length). True.
    bool HandleEvent(int code, int param) override;

    int GetChannel() const { return m_channel; }
    // True while the button reads "Stop": a test the screen started and has
    // not yet seen complete.
    bool IsRunning() const { return m_running; }

    // Whole seconds left of a test: the dwell at its start less the time
    // elapsed, both replies read as whole numbers; 0 once elapsed is larger.
    static unsigned RemainingSeconds(const std::string& dwellReply, const std::string& elapsedReply);

    // Text functors.
    const cMString* GetReadingText(cMessage& message);
    const cMString* GetRowLabel(bool pressed, unsigned row);
    const cMString* GetRowValue(bool pressed, unsigned row);
    const cMString* GetStatusText(bool pressed, unsigned row);
    // The cell of the row in the message's index and the column in its
    // second index.
    const cMString* GetResultText(cMessage& message);
    const cMString* GetUnitsButtonText(bool pressed, unsigned channel);
    const cMString* GetMeasureTypeText(cMessage& message);
    const cMString* GetKeypadMinText(bool pressed, unsigned row);
    const cMString* GetKeypadMaxText(bool pressed, unsigned row);

    // For tests and the probe: the widgets as the screen set them up.
    cGRadioButtons& Rows() { return m_rows; }
    cGTable& ResultTable() { return m_results; }
    cGIconButton& UnitsButton() { return m_unitsButton; }
    cGIconButton& MeasureTypeButton() { return m_measureTypeButton; }
    cInputNumeric& Keypad() { return m_keypad; }

private:
    void RegisterCommands();
    // CMD_APP_LEAKTEST_CHAN: a running test of the screen's channel stopped,
    // then the message's channel shown.
    const cResponse* OnChannel(cMessage& message);
    // QRY_APP_LEAKTEST_CHAN: the English label of the screen's channel in
    // capitals.
    const cResponse* QueryChannel(cMessage& message);
    // CMD_APP_LEAKTEST_RESET: the units button and the rows up; ok, 47.
    const cResponse* OnReset(cMessage& message);
    // CMD_APP_LEAKTEST_UNITS: the rows up, then the command in the index.
    const cResponse* OnUnits(cMessage& message);
    // CMD_APP_LEAKTEST_NUMERIC: the keypad for the dwell or the pass rate.
    const cResponse* OnNumeric(cMessage& message);
    // CMD_APP_LEAKTEST_NUMERIC_EX: a keypad value applied, or the test
    // started or stopped (index 9).
    const cResponse* OnNumericDone(cMessage& message);

    // The test's state seen at a new reading: complete, or still running.
    void PollCompletion();
    // The button to "Start" or "Stop" and the running flag with it.
    void SetRunning(bool running);
    // The dwell, the pass rate, the units and the measure-type buttons
    // locked while a test runs, free otherwise, and drawn so.
    void ApplyRunLock();
    // The same without drawing; true when it set the measure-type button.
    bool LockSettings();
    bool HasMeasureTypeChoice();
    void RefreshMeasureTypeButton();
    // Row 8: "Status" on the left, the time left and the delta on the right.
    void ShowStatus();
    // The test's end, completed or stopped (here or by a host): row 8 green
    // for a pass, red otherwise, with its status.
    void ShowEnd();

    // The first field of the query's reply to the work message.
    bool Ask(int query);
    const cResponse* Run(int id);
    int DecimalPlaces();
    void AllRowsUp();
    const cResponse* Answer(bool ok, int dcode);

    cGWinCollection m_leakPanel;
    cGRadioButtons m_rows;
    cGTable m_results;
    cGTextWindow m_reading;
    cGIconButton m_unitsButton;
    cGIconButton m_measureTypeButton;
    cInputNumeric m_keypad;
    int m_channel = 0;
    bool m_running = false;
    cResponse m_leakResponse;
    // The one text buffer of each functor.
    cMString m_readingText;
    cMString m_labelText;
    cMString m_valueText;
    cMString m_statusText;
    cMString m_resultText;
    cMString m_unitsText;
    cMString m_measureTypeText;
    cMString m_keypadText;
};
