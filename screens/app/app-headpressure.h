// The head-pressure screen (ScreenId 17): the head correction of the
// selected head-pressure channel, or of all of them together: the local
// gravity, the channel, the medium, the height, the density or gas type,
// the temperature and the unit category the values are shown and typed in.
//
// The screen holds no setting: its rows are rebuilt from the sensor
// managers' queries at every activation and every event 24, 46 and 47, and
// every change is a command. Under ALL a row shows a value only where the
// present head-pressure channels agree. The selection is that of the
// source the screen was opened with (the panel's or a host's).
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-base.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

// A head-correction setting: the unit the sensor manager keeps it in, the
// units and texts the screen shows it in per category, the decimals of its
// value and of its keypad limits, and its commands.
struct sHeadSetting {
    int row;
    unsigned internalUnit;
    unsigned metricUnit;
    unsigned imperialUnit;
    TextId metricText;
    TextId imperialText;
    int metricFormat;
    int imperialFormat;
    int metricLimitFormat;
    int imperialLimitFormat;
    int valueQuery;
    int lowerQuery;
    int upperQuery;
    int setCommand;
};

// The setting a row edits; null for a row without one.
const sHeadSetting* HeadSettingOfRow(int row);

class cAppHeadPressure : public cAppBase {
public:
    static constexpr int kScreenId = 17;
    static constexpr unsigned kRows = 10;
    static constexpr int kGravityRow = 0;
    static constexpr int kChannelRow = 1;
    static constexpr int kMediaRow = 2;
    static constexpr int kHeightRow = 3;
    static constexpr int kDensityRow = 4;
    static constexpr int kTemperatureRow = 5;
    static constexpr int kUnitsRow = 9;

    // Registers the screen's commands on all five channels.
    explicit cAppHeadPressure(const WindowAttributes& attributes);
    ~cAppHeadPressure() override;

    // The screen manager's show entry: the message (and its source) kept,
    // the rows up and rebuilt.
    void Activate(const cMessage& message);
    // The base's handling, then: 24 the rows rebuilt and drawn; 46 the same
    // and the panel; 47 the panel, then the rows. True.
    bool HandleEvent(int code, int param) override;

    // The selected head-pressure channel (0 under ALL) and whether the
    // selection is ALL, for the source of the screen's message.
    int GetChannel();
    bool IsAllChannels();
    // True unless the selection is ALL and the present head-pressure
    // channels hold different values of the row's setting.
    bool IsRowCommon(int row);

    // The value in its display unit with the unit's text ("20.0 °C"),
    // written in the row's format for the category.
    static cMString DisplayValue(const sHeadSetting& setting, bool metric, double internalValue);

    // Text functors.
    const cMString* GetRowLabel(bool pressed, unsigned row);
    const cMString* GetRowValue(bool pressed, unsigned row);
    const cMString* GetKeypadMinText(bool pressed, unsigned row);
    const cMString* GetKeypadMaxText(bool pressed, unsigned row);

    cGRadioButtons& Rows() { return m_rows; }
    cInputNumeric& Keypad() { return m_keypad; }

private:
    void RegisterCommands();
    // CMD_APP_HEADPRESS_CHAN: the selection (a channel name or "ALL") set.
    const cResponse* OnChannel(cMessage& message);
    // CMD_APP_HEADPRESS_RESET: every row up; ok, 47.
    const cResponse* OnReset(cMessage& message);
    // CMD_APP_HEADPRESS_NUMERIC: the keypad of the gravity, height, density
    // or temperature.
    const cResponse* OnNumeric(cMessage& message);
    // CMD_APP_HEADPRESS_NUMERIC_EX: the typed value applied in its display
    // unit; accepted, the rows up and the menu back.
    const cResponse* OnNumericDone(cMessage& message);
    // The medium, gas type and category toggles, and the density row.
    const cResponse* OnMedia(cMessage& message);
    const cResponse* OnGasType(cMessage& message);
    const cResponse* OnDensity(cMessage& message);
    const cResponse* OnUnits(cMessage& message);

    void BuildRows(const cMessage& message);
    // The setting's answers of every present head-pressure channel agree.
    bool SettingAgrees(int query, bool number);
    bool IsMetric();
    int Medium(const cMessage& message);
    const cMString* KeypadLimit(unsigned row, bool upper);
    // The toggle's command run, the screen rebuilt; the command's ok flag
    // with display code 47.
    const cResponse* Toggle(int command, const char* parameter);
    const cResponse* Run(int id);
    // A value asked or set as the panel does, in the sensor manager's own
    // unit; the selection stays that of the screen's source.
    const cResponse* RunAsPanel(int id);

    cGWinCollection m_headPanel;
    cGRadioButtons m_rows;
    cInputNumeric m_keypad;
    cResponse m_headResponse;
    cMString m_labelText;
    cMString m_valueText;
    cMString m_keypadText;
};
