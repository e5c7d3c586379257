// The measurement screen: one, two or three frames of channel readings with
// their auxiliary display lines.
//
// Stand-in until the screens are built: it draws nothing; it keeps the
// frame layout (set by tests), the start-up flag and the three auxiliary
// line settings of each channel, serves QRY_AUXDISP and CMD_AUXDISP (and
// the display's ids of the same lines, QRY_ and CMD_GUI_AUXILIARY_DISPLAY)
// on all five channels and records its calls in the stand-in journal. The screen
// manager keeps the one object.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "utility/channels.h"

class cAppMeasure {
public:
    static constexpr int kAuxiliaryLines = 3;
    static constexpr int kFrameSlots = 6;

    // Registers the screen's commands on all five channels.
    cAppMeasure();
    cAppMeasure(const cAppMeasure&) = delete;
    cAppMeasure& operator=(const cAppMeasure&) = delete;

    // 0 one frame, 1 two frames, 2 three frames.
    int GetDisplayFormat() const { return m_displayFormat; }
    // The channel of a frame slot (0 for one frame, 1 and 2 for two, 3 to 5
    // for three); 0 outside the slots.
    int GetFrameChannel(int slot) const;
    void SetStartup(bool startup);
    bool IsStartup() const { return m_startup; }

    // Stand-in: the layout the screen shows.
    void SetDisplayFormat(int format) { m_displayFormat = format; }
    void SetFrameChannel(int slot, int channel);

private:
    // QRY_AUXDISP, QRY_GUI_AUXILIARY_DISPLAY: the setting of the auxiliary
    // line in the message's index for the message's channel, as text.
    const cResponse* OnAuxiliaryQuery(cMessage& message);
    // CMD_AUXDISP, CMD_GUI_AUXILIARY_DISPLAY: that setting from the
    // parameter.
    const cResponse* OnAuxiliarySet(cMessage& message);
    static bool IsLine(const cMessage& message);

    cResponse m_response;
    bool m_startup = true;
    int m_displayFormat = 0;
    int m_frameChannels[kFrameSlots] = {0, 0, 1, 0, 1, 2};
    std::string m_auxiliary[kChannelCount][kAuxiliaryLines];
};
