// The usage screen (ScreenId 19): the instrument's model, serial number
// and date of manufacture, its lifetime operating time and the operating
// time since the last reset, in hours; and the Reset button.
//
// The counters live in the instrument core and are asked again at every
// draw of the text, so the screen shows them as they were at its last
// draw. The Reset button only asks the screen manager for its confirmation
// prompt; the reset and the way back to the menu are the manager's.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-table.h"
#include "screens/app/app-base.h"
#include "utility/mstring.h"

class cAppUsage : public cAppBase {
public:
    static constexpr int kScreenId = 19;

    explicit cAppUsage(const WindowAttributes& attributes);
    ~cAppUsage() override;

    // The screen manager's show entry and the screen's reset: the text and
    // the button set up again. Draws nothing.
    void Activate(const cMessage& message);
    // The base's handling; 1, 4, 47: the whole screen; 49: the side panel
    // and its button. True.
    bool HandleEvent(int code, int param) override;

    // The five lines, built into the screen's one text at every call.
    const cMString* GetUsageText(cMessage& message);
    // Minutes as hours: "%10.2f" with '.' whatever the language.
    static std::string HoursText(double minutes);

    cGTable& InfoPanel() { return m_infoPanel; }
    cGIconButton& ResetButton() { return m_resetButton; }

private:
    const cResponse* OnReset(cMessage& message);

    cGTable m_infoPanel;
    cGTable m_sidePanel;
    cGIconButton m_resetButton;
    cMessage m_usageMessage;
    cResponse m_usageResponse;
    cMString m_usageText;
};
