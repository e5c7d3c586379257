// The input-dialog base: what every dialog shows in the side column (the
// right 32.5 % of the screen) and does when it opens.
//
// The side collection, a child of the dialog, holds a title bar with the
// menu button at its left end (console key 'M': back to the main menu,
// keeping the screen on show), and, as the dialog asks for them, the paging
// controls at the right edge (forward button 'F', three page marks, back
// button 'B'), or a filler that blanks that strip, and a status line at
// the bottom with the barometric reading. A derived dialog adds its own
// windows to the dialog, registers its commands, calls Open from its own
// opening operation and overrides HandleEvent, calling this one from it.
//
// The screen manager builds each dialog once and shows it at focus level 3.
// Adding and removing always test membership first: no window is ever in
// the side collection twice. Only SetPageBar with redraw,
// ReleasePageButtons and HandleEvent draw.
#pragma once

#include "command/message.h"
#include "gui/gui-button.h"
#include "gui/gui-radio.h"
#include "gui/drawn-memo.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/mstring.h"

class cInputBase : public cGWinCollection {
public:
    // Console keys of the menu, forward and back buttons.
    static constexpr int kMenuKey = 'M';
    static constexpr int kForwardKey = 'F';
    static constexpr int kBackKey = 'B';
    // The x offset of the title text: room for the menu button.
    static constexpr int kTitleTextOffset = 48;

    explicit cInputBase(const WindowAttributes& attributes);
    ~cInputBase() override;

    // The dialog message becomes the opener's, with units-to 93 and channel
    // 0; the menu, forward and back buttons are set up. True.
    bool Open(const cMessage& message);

    void SetTitle(TextId id);
    // The title's picture (its pressed picture none).
    void SetTitleIcon(IconId icon);
    // Slot 0's style; once taken, the text 48 pixels in and on a transparent
    // background. The toolkit's answer.
    bool SetTitleStyle(const TextStyle& style);
    // Shown: the rounded frame. Hidden: no text, no picture, no frame. Both
    // in the title colours.
    void ShowTitle(bool show);
    // Enabled: the rounded black frame and the blue button colours, unless
    // it has that frame already. Disabled: no frame, the title colours (part
    // of the title bar), unless it has no frame already.
    void SetMenuButton(bool enabled);
    void HideMenuButton();

    // Forward button and page marks in, filler out (or the reverse); the
    // back button leaves either way and its flag is cleared.
    void ShowPaging(bool on);
    // The flag set and the back button in, or both out.
    void ShowBackButton(bool on);
    void ShowStatusLine(bool on);
    // The page marks of a page count of 1 to 3 (any other count leaves them);
    // with redraw, the paging area as the dialog has it.
    void SetPageBar(int page, int pageCount, bool redraw);
    // What a press of the forward or back button runs.
    void SetForwardCommand(int id, const cMessage& message);
    void SetBackwardCommand(int id, const cMessage& message);
    // The menu button up, and the forward and back buttons that are shown.
    void ReleaseButtons();
    // The forward and back buttons that are shown: up, and drawn.
    void ReleasePageButtons();

    // 1 and 4: the whole dialog drawn; 12: the status line's text, then as
    // 10; 10: the paging controls that are shown. True for every code.
    bool HandleEvent(int code, int param) override;

    // The status line: the barometric reading in the barometric channel's
    // display unit, " ", the unit's short name and " A" (none for % of
    // range); empty without a barometer. One text shared by every dialog.
    // The dialog message keeps channel 3, units-from 16 and the reading's
    // numeric format afterwards.
    const cMString* BaroStatusText(bool pressed, unsigned argument);

protected:
    bool InSide(const cGWindow& window) const { return m_side.Contains(&window); }
    void AddToSide(cGWindow& window, int id);
    void RemoveFromSide(cGWindow& window);
    // The page marks, forward and back buttons that are shown.
    void DrawPagingControls();
    // After a new reading of the channel: the status line's text (when the
    // line is shown), then the paging controls. What would put the same
    // pixels back is not drawn.
    void RefreshStatusLine(int channel);
    std::string PagingLook() const;
    bool PagingControlsUnchanged() const;
    void NotePagingControls();
    const cGWindow* PagingControl(size_t index) const;

    cGWinCollection m_side;
    cGIconWindow m_title;
    cGIconButton m_menuButton;
    cGIconButton m_forwardButton;
    cGIconButton m_backButton;
    cGRadioButtons m_pageMarks;
    cGTextWindow m_statusLine;
    cGTextWindow m_filler;
    cDrawnMemo m_statusDrawn;
    // The page marks, forward and back buttons as last drawn after a reading.
    static constexpr size_t kPagingControls = 3;
    cDrawnMemo m_pagingDrawn[kPagingControls];
    unsigned m_pagingChanges = 0;
    // Whether the back button belongs to the paging controls.
    bool m_backShown = false;
    // The opener's message; source 1 until the first Open. The dialog's
    // response is the collection's.
    cMessage m_message;
    cError m_error;
    cLog m_log;
};
