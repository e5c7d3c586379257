// The application-screen base: the frame every screen in the left 67.4 %
// of the display shares. A title bar with an optional picture and a title
// text, five status indicators inside it, the content panel below the
// title (where a screen puts its windows) and the screen's work message.
//
// The indicators follow the instrument at every new reading (event 12):
// each asks its state and is drawn again only when that changed. An
// indicator that is on is its button down, showing the pressed picture; the
// error and USB indicators change their pictures instead. Only two can be
// pressed: the error indicator, while errors are pending, opens the
// troubleshoot screen on its error list, and the USB indicator (console key
// '?'), while a stick is mounted, the upgrade screen.
//
// The screen manager builds each screen once with StyleAppArea and shows it
// at focus level 2. A derived screen overrides HandleEvent and calls this
// one from it.
#pragma once

#include "command/message.h"
#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "utility/error.h"

class cAppBase : public cGWinCollection {
public:
    // The console key of the USB indicator.
    static constexpr int kUsbKey = '?';
    // The x offset of the title text: room for the title picture.
    static constexpr int kTitleTextOffset = 48;

    explicit cAppBase(const WindowAttributes& attributes);
    ~cAppBase() override;

    // 1 and 4: the whole screen drawn; 12: the indicators brought up to
    // date; any other code nothing. True.
    bool HandleEvent(int code, int param) override;

    // The title's picture (its pressed picture none) and text; nothing is drawn.
    void SetTitleIcon(IconId icon);
    void SetTitleText(TextId id);

    // The indicators in the order USB, errors, keypad lock, remote, head
    // pressure, asked with the work message as it stands. True.
    bool RefreshStatusIcons();
    // The head-pressure indicator alone, asked with the message (units-to
    // 93, channel 0), which becomes the work message. True.
    bool RefreshHeadPressureIcon(const cMessage& message);

protected:
    // A screen's list of rows: one column of round-framed buttons in the
    // button colours, at most one down, with the screen's own spacing.
    static ButtonCollectionLayout RowsLayout(unsigned rows, int xMargin, int yMargin, int xGap, int yGap);
    // The answer of a screen's reset or set-up: the response cleared, its
    // outcome, and display code 47, on which the screen redraws.
    static const cResponse* RedrawAnswer(cResponse& response, bool ok = true);
    // A failed command whose write into the module is in effect all the
    // same (taken without a word, or not saved there): the screen says it
    // is not saved in the module, not that it was not done.
    static bool IsNotSavedInModule(const cResponse& response)
    {
        return !response.IsOk() && response.GetErrorCode() == ERR_COMMUNICATION &&
               IsModuleWriteInEffect(response.GetNumber());
    }

    cError m_error;
    cGIconWindow m_title;
    cGWinCollection m_panel;
    // The indicators, in the order they are built. A screen that takes the
    // USB indicator out of its children keeps it out: the refresh hides it
    // only while it is a child.
    cGIconButton m_remoteIcon;
    cGIconButton m_lockIcon;
    cGIconButton m_errorIcon;
    cGIconButton m_usbIcon;
    cGIconButton m_headIcon;
    // Channel 0, source 1 (the front panel); the screen's commands and the
    // indicators' queries go with it. Its response is the collection's.
    cMessage m_message;

private:
    void RefreshUsbIcon();
    void RefreshErrorIcon();
    // An on/off indicator: down while the query answers true.
    void FollowQuery(cGIconButton& indicator, int query);
    // The first field of the query's answer to the work message.
    bool Ask(int query);

    // Set at construction: the next refresh draws the error indicator
    // whatever the list holds.
    bool m_refreshErrorIcon = true;
};
