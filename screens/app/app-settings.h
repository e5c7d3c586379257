// The settings screen (ScreenId 1): the instrument-wide settings as ten
// live rows (language, brightness, volume, the two user units' bases and
// multipliers, the barometer's unit, the instrument mode, the stored
// configurations). A row opens the dialog of its setting; the multipliers
// are typed on the screen's own keypad. The load, save and default of the
// four stored configurations, which the configuration dialog asks for, run
// here and report their outcome in the information box, whose OK brings the
// configuration dialog back.
//
// Every value is asked again at each draw: the screen keeps nothing but the
// keypad's pending setting command.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-rows-base.h"
#include "screens/input/input-information.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cOption;

class cAppSettings : public cAppRowsBase {
public:
    static constexpr int kScreenId = 1;
    static constexpr unsigned kRows = 10;
    // The rows the keypad edits (the message index of CMD_APP_SETTINGS_NUMERIC).
    static constexpr int kUser1MultiplierRow = 4;
    static constexpr int kUser2MultiplierRow = 6;
    static constexpr int kInstrumentModeRow = 8;

    // Builds the rows (the instrument-mode row shown only with option 11)
    // and registers the screen's commands on all five channels.
    explicit cAppSettings(const WindowAttributes& attributes);

    // The screen manager's show entry: the message kept (no conversion,
    // channel 0), the rows up.
    void Activate(const cMessage& message);

    // The two text ids the instrument-mode row shows for the text id that
    // QRY_INSTRUMENT_MODE answers, with the installed options; second 0
    // when the row shows one text.
    struct sModeTexts {
        TextId first;
        TextId second;
    };
    static sModeTexts ModeTexts(TextId mode, const cOption& options);

    // Text functors: the rows' (the barometer's label with "Units"), and
    // the keypad's.
    const cMString* RowLabelText(bool pressed, unsigned row) override;
    const cMString* RowValueText(bool pressed, unsigned row) override;
    const cMString* GetRowLabel(bool pressed, unsigned row) { return RowLabelText(pressed, row); }
    const cMString* GetRowValue(bool pressed, unsigned row) { return RowValueText(pressed, row); }
    const cMString* GetKeypadMinText(bool pressed, unsigned row);
    const cMString* GetKeypadMaxText(bool pressed, unsigned row);

    cInputNumeric& Keypad() { return m_keypad; }
    int GetPendingCommand() const { return m_pending; }

private:
    void RegisterCommands();
    // The barometer row asks its channel and units kind.
    void RowMessage(unsigned row, cMessage& message) override;

    // CMD_APP_SETTINGS_NUMERIC: the keypad of a multiplier row (4 or 6).
    const cResponse* OnNumeric(cMessage& message);
    // CMD_APP_SETTINGS_NUMERIC_EX: the typed multiplier applied; accepted,
    // the rows up and the menu back on this screen.
    const cResponse* OnNumericDone(cMessage& message);
    // Load, save and default of the stored configurations, each reported
    // in the information box.
    const cResponse* OnLoadConfig(cMessage& message);
    const cResponse* OnSaveConfig(cMessage& message);
    const cResponse* OnDefaultConfig(cMessage& message);
    // The box's OK of the three: back to the configuration dialog.
    const cResponse* OnConfigOk(cMessage& message);

    // The store command run with the message, the box prepared with the
    // success or failure text and the OK command, and opened; the store
    // command's answer.
    const cResponse* RunConfiguration(const cMessage& message, int storeCommand, TextId success, TextId failure,
                                      int okCommand);
    const cResponse* Run(int id);

    cOption* m_options;
    cInputNumeric m_keypad;
    cInputInformation m_box;
    cResponse m_settingsResponse;
    // CMD_USER1S or CMD_USER2S while a multiplier is typed, else 0.
    int m_pending = 0;
    cMString m_labelText;
    cMString m_valueText;
    cMString m_keypadText;
};
