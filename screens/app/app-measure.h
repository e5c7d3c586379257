// The measurement screen (ScreenId 0): one, two or three frames of channel
// readings with their auxiliary display lines.
//
// Stub until the screen is built (screens/app/app-stub.h): its title, its
// reset command and a record of its calls; it keeps the frame layout (set
// by the screen manager's display commands and by tests), the start-up
// flag and the three auxiliary line settings of each channel, and serves
// QRY_AUXDISP and CMD_AUXDISP (and the display's ids of the same lines,
// QRY_ and CMD_GUI_AUXILIARY_DISPLAY) on all five channels; its auxiliary
// reload, calibration display and tare commands are recorded and answer
// ok. The screen manager keeps the one object.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-stub.h"
#include "utility/channels.h"

class cAppMeasure : public cAppStub {
public:
    static constexpr int kScreenId = 0;
    static constexpr int kAuxiliaryLines = 3;
    static constexpr int kFrameSlots = 6;
    static constexpr int kFormats = 3;

    // Registers the screen's commands on all five channels.
    explicit cAppMeasure(const WindowAttributes& attributes);

    // 0 one frame, 1 two frames, 2 three frames.
    int GetDisplayFormat() const { return m_displayFormat; }
    // The channel of a frame slot (0 for one frame, 1 and 2 for two, 3 to 5
    // for three); 0 outside the slots.
    int GetFrameChannel(int slot) const;
    void SetStartup(bool startup);
    bool IsStartup() const { return m_startup; }

    // The layout the screen shows: a format outside 0..2, a slot outside
    // 0..5, are refused (false, nothing changes).
    bool SetDisplayFormat(int format);
    bool SetFrameChannel(int slot, int channel);
    // Recorded; the layout of the air-data modes waits for the screen:
    // false, nothing changes.
    bool ApplyInstrumentMode(int mode);
    // Recorded: the auxiliary lines and calibration display of every frame
    // from the settings, and their copy between configurations.
    void RestoreSettings();
    void CopySettings(int from, int to);

private:
    // CMD_AUXDISP_RELOAD, CMD_CALDISP, CMD_APP_MEASURE_TARE: recorded with
    // the channel and the parameter, ok.
    const cResponse* OnRecorded(cMessage& message);
    // QRY_AUXDISP, QRY_GUI_AUXILIARY_DISPLAY: the setting of the auxiliary
    // line in the message's index for the message's channel, as text.
    const cResponse* OnAuxiliaryQuery(cMessage& message);
    // CMD_AUXDISP, CMD_GUI_AUXILIARY_DISPLAY: that setting from the
    // parameter.
    const cResponse* OnAuxiliarySet(cMessage& message);
    static bool IsLine(const cMessage& message);

    bool m_startup = true;
    int m_displayFormat = 0;
    int m_frameChannels[kFrameSlots] = {0, 0, 1, 0, 1, 2};
    std::string m_auxiliary[kChannelCount][kAuxiliaryLines];
};
