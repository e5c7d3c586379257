// The calibration-data screen (ScreenId 13): the calibration record of one
// channel's sensor, a row each: the channel with its range, serial number,
// zero, span, date of calibration, calibration interval and certificate,
// and the restore of the factory calibration.
//
// The record lives in the channel's sensor manager: every row asks its
// value at each draw, and every change is a sensor-manager command whose
// display code 24 redraws the rows. The date and the interval are typed on
// the screen's own keypad, the certificate on its own keyboard; the restore
// and the save (CMD_APP_CALDATA_SAVE, which no row sends) are confirmed on
// its own prompt. Each way out opens the menu on this screen's item.
//
// The screen keeps its channel between showings; only its channel command
// (which the channel dialog posts) changes it. The prompt's keys carry
// channel 0, so every handler puts the screen's channel back first.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-rows-base.h"
#include "screens/input/input-alpha.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cAppCalData : public cAppRowsBase {
public:
    static constexpr int kScreenId = 13;
    static constexpr unsigned kRows = 10;

    explicit cAppCalData(const WindowAttributes& attributes);

    // The screen manager's show entry: every row set up again from the
    // screen's channel (the message's channel is not used). Draws nothing.
    void Activate(const cMessage& message);
    // The base's handling; 1, 4: the whole screen drawn; 24: the rows; 47:
    // the panel. True.
    bool HandleEvent(int code, int param) override;

    int GetChannel() const { return m_channel; }

    // The rows' texts (one buffer each, rebuilt at every call): the channel
    // row's label with the range.
    const cMString* RowLabelText(bool pressed, unsigned row) override;
    const cMString* RowValueText(bool pressed, unsigned row) override;
    // The interval keypad's range line.
    const cMString* GetKeypadMinText(bool pressed, unsigned row);
    const cMString* GetKeypadMaxText(bool pressed, unsigned row);

    // The numeric format of the zero for the sensor's decimal places.
    static int ZeroFormat(int decimalPlaces);

    cInputNumeric& Keypad() { return m_keypad; }
    cInputAlpha& Keyboard() { return m_keyboard; }
    cInputNag& Prompt() { return m_prompt; }

private:
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnSave(cMessage& message);
    const cResponse* OnSaveOk(cMessage& message);
    const cResponse* OnSaveCancel(cMessage& message);
    const cResponse* OnRestore(cMessage& message);
    const cResponse* OnRestoreOk(cMessage& message);
    const cResponse* OnRestoreCancel(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* OnCertificate(cMessage& message);
    const cResponse* OnCertificateOk(cMessage& message);
    const cResponse* OnCertificateCancel(cMessage& message);

    // The screen's message becomes the incoming one on the screen's channel.
    void TakeMessage(const cMessage& message);
    // The prompt on show with the question and its two commands.
    void OpenPrompt(TextId question, int okCommand, int cancelCommand);
    // The cancels' way out: rows up, the menu on this screen's item; ok,
    // display code 47.
    const cResponse* LeaveToMenu();
    // CMD_INPUT_MENU on this screen's item with the screen's message.
    void OpenMenu();
    // The query's answer to the screen's message.
    const cResponse* Ask(int query);
    bool AskBool(int query);
    // The response ok with the display code.
    const cResponse* Answer(bool ok, int code);

    cGWinCollection m_calPanel;
    cInputNag m_prompt;
    cInputNumeric m_keypad;
    cInputAlpha m_keyboard;
    int m_channel = 0;
    // The number of channels with a sensor, at the last activation.
    int m_sensorChannels = 0;
    cMessage m_calMessage;
    cResponse m_calResponse;
};
